// The full-screen window: its frame, its picture, and closing on a double click.
#include "TfrmFullScreen.h"

TfrmFullScreen::TfrmFullScreen(TComponent* owner)
    : TForm(owner)
{
    SetName("frmFullScreen");
    SetCaption("Full Screen View");
    SetBorderStyle(bsNone);
    SetBorderIcons({});
    SetFormStyle(fsStayOnTop);
    SetColor(clBlack);
    SetWindowState(wsMaximized);
    imgFullScreen = new PictureView(this);
    imgFullScreen->SetName("imgFullScreen");
    imgFullScreen->SetParent(this);
    imgFullScreen->SetAlign(alClient);
    imgFullScreen->SetColor(clBlack);
    imgFullScreen->SetStretch(true);
    imgFullScreen->SetProportional(true);
    imgFullScreen->SetCenter(true);
    imgFullScreen->OnDblClick = [this](TObject& sender) { imgFullScreenDblClick(sender); };
    OnClose = [this](TObject& sender, TCloseAction& action) { FormClose(sender, action); };
}

void TfrmFullScreen::imgFullScreenDblClick(TObject&)
{
    Close();
}

void TfrmFullScreen::FormClose(TObject&, TCloseAction& Action)
{
    Action = caFree;
}
