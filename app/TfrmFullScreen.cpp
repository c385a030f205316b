// The full-screen window: its frame, its picture, and closing on a double click.
#include "TfrmFullScreen.h"

#include "platform/TScreen.h"

#include <string>
#include <vector>

TfrmFullScreen::TfrmFullScreen(TComponent* owner)
    : TForm(owner)
{
    // A view opened while another is still open takes the next free name, as a form made again
    // from its layout does.
    std::string name = "frmFullScreen";
    for (int n = 1; owner && owner->FindComponent(name); ++n)
        name = "frmFullScreen_" + std::to_string(n);
    SetName(name);
    SetCaption("Full Screen View");
    SetBorderStyle(bsNone);
    SetBorderIcons({});
    SetFormStyle(fsStayOnTop);
    SetColor(clBlack);
    // Maximizing is the desktop's to grant: without a window manager the window keeps its own
    // bounds, so they cover the primary display too (a window of no size is never shown).
    const std::vector<TRect> displays = Screen->MonitorRects();
    if (!displays.empty())
        SetBoundsRect(displays.front());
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
