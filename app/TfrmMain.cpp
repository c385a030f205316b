// The main window's stand-in layout and its File menu.
#include "TfrmMain.h"

#include "platform/Application.h"

TfrmMain::TfrmMain(TComponent* owner)
    : TForm(owner)
    , mgrActions(new TActionManager(this))
    , actFileExit(new TAction(this))
    , mnuMain(new TMainMenu(this))
    , m_content(new TCustomControl(this))
{
    SetCaption(Application->Title());
    SetBounds(100, 100, 800, 600);

    mgrActions->SetName("mgrActions");
    actFileExit->SetName("actFileExit");
    actFileExit->SetCaption("Exit");
    actFileExit->SetActionList(mgrActions);
    actFileExit->OnExecute = [this](TObject& sender) { actFileExitExecute(sender); };

    mnuMain->SetName("mnuMain");
    auto* file = new TMenuItem(this);
    file->SetCaption("&File");
    mnuMain->Items()->Add(file);
    auto* exit = new TMenuItem(this);
    exit->SetAction(actFileExit);
    exit->SetCaption("&Exit");
    file->Add(exit);
    SetMenu(mnuMain);

    m_content->SetName("pnlContent");
    m_content->SetParent(this);
    m_content->SetAlign(alClient);
    m_content->SetColor(clWindow);
}

void TfrmMain::actFileExitExecute(TObject&)
{
    Close();
}
