// Standard controls and window frames as the GUI toolkit shows them, for tests: the list of a
// combo box, the room a control's content asks for, the close box of a window and its sizing,
// driven the way a user's clicks and drags reach the program.
#pragma once

#include "platform/TComboBox.h"
#include "platform/TForm.h"
#include "platform/TRadioGroup.h"

#include <string>
#include <vector>

// Whether the combo box's list is dropped down, and the texts it shows there.
bool NativeComboListShowing(TComboBox& combo);
std::vector<std::string> NativeComboListTexts(TComboBox& combo);
// The width of the list in pixels (0 while the combo box has no window).
int NativeComboListWidth(TComboBox& combo);
// The text the closed combo box shows.
std::string NativeComboText(TComboBox& combo);
// Points at the index-th entry of the dropped-down list, presses the button there and lets it go,
// as a user choosing that entry does (the list must show).
void ClickNativeComboItem(TComboBox& combo, int index);

// Presses the mouse on the index-th option of the radio group and lets it go there, as a user
// choosing it does.
void ClickNativeRadioItem(TRadioGroup& group, int index);

// The size the toolkit asks for to show the control's content whole (a check box's box, gap and
// caption).
TSize NativeContentSize(TWinControl& control);

// How many times the control beeped (at a character its widget refused, say).
int NativeBeepCount(TNativeControl& control);

enum class NativeEditAction { Cut, Copy, Paste };
// Opens the context menu of a control the user types into, as a right click does, and chooses
// action's entry there (which must be enabled).
void ChooseNativeEditMenuEntry(TWinControl& control, NativeEditAction action);

// A click on the window's close box, as the window system reports it.
void ClickNativeCloseBox(TForm& form);
// The window system sizing the form's window, as a user's drag on its frame does; the window
// keeps to the smallest size it told the window system.
void ResizeNativeWindow(TForm& form, int width, int height);
// The smallest size the form's window tells the window system it takes.
TSize NativeMinimumSize(TForm& form);
