// The main window. For now a form with its File menu and an empty host control filling it; the
// library trees, grids and thumbnails move in as they are built.
#pragma once

#include "platform/TAction.h"
#include "platform/TCustomControl.h"
#include "platform/TForm.h"
#include "platform/TMenu.h"

class TfrmMain : public TForm {
public:
    explicit TfrmMain(TComponent* owner);

    TActionManager* mgrActions;
    TAction* actFileExit;
    TMainMenu* mnuMain;

private:
    void actFileExitExecute(TObject& sender);

    TCustomControl* m_content;
};
