// The pick-one window: a prompt, a drop-down list, OK and Cancel, in two frames.
// TOVComboSelectDialog fills it in, shows it modally and reads the choice back.
#pragma once

#include "platform/TForm.h"

class TBevel;
class TButton;
class TComboBox;
class TLabel;
class TStatusBar;

// A fixed dialog frame centred on the screen. OK is the default button (Return) and Cancel the
// cancel button (Escape). Owns its controls. Main thread only.
class TfrmComboSelect : public TForm {
public:
    explicit TfrmComboSelect(TComponent* owner);

    TLabel* lblText = nullptr;
    TComboBox* cbxOptions = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TStatusBar* barStatus = nullptr;
    // Frames around the prompt with its list and around the buttons.
    TBevel* Bevel1 = nullptr;
    TBevel* Bevel2 = nullptr;
};
