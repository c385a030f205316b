// The "Options" dialog: the one option, whether to look for updates when the program starts.
#pragma once

#include "platform/TForm.h"

class TBevel;
class TButton;
class TCheckBox;
class TStatusBar;

// Shown modally by the main window and freed at once; OK stores the box into
// AutoCheckForUpdates, Cancel leaves it. Owns its controls. Main thread only.
class TfrmSystemOptions : public TForm {
public:
    explicit TfrmSystemOptions(TComponent* owner);

    TCheckBox* cbxAutoCheckForUpdate = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TBevel* Bevel1 = nullptr;
    TBevel* Bevel2 = nullptr;

    void FormCreate(TObject& Sender);
    void btnOKClick(TObject& Sender);
};
