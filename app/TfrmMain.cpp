// The main window's stand-in layout.
#include "TfrmMain.h"

#include "platform/Application.h"

TfrmMain::TfrmMain(TComponent* owner)
    : TForm(owner)
    , m_content(new TCustomControl(this))
{
    SetCaption(Application->Title());
    SetBounds(100, 100, 800, 600);
    m_content->SetName("pnlContent");
    m_content->SetParent(this);
    m_content->SetAlign(alClient);
    m_content->SetColor(clWindow);
}
