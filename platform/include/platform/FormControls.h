// The controls a form lays out in its constructor, each placed in one call.
#pragma once

#include "platform/Types.h"

#include <string>

class TButton;
class TControl;
class TForm;
class TLabel;
class TWinControl;

// A label owned by parent and shown on it, named name, its top-left corner at (left, top) and
// sized to caption.
TLabel* PlaceLabel(
    TWinControl& parent, std::string name, int left, int top, std::string caption = {});
// A button owned by parent and shown on it, named name, with those bounds and caption; clicking
// it gives the form result.
TButton* PlaceButton(TWinControl& parent, std::string name, int left, int top, int width,
    int height, std::string caption, TModalResult result = mrNone);
// Names control, shows it on parent and gives it those bounds.
void PlaceControl(TWinControl& parent, TControl& control, std::string name, int left, int top,
    int width, int height);
// Makes form a fixed-size dialog named name, centred on the screen, with that caption and client
// size, in Arial 8: the font the program's dialogs are laid out for.
void SetUpDialogForm(
    TForm& form, std::string name, std::string caption, int clientWidth, int clientHeight);
