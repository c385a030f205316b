// The full-screen view of the preview's picture: a window of its own that closes on a double
// click and frees itself when closed.
#pragma once

#include "PictureView.h"
#include "platform/TForm.h"

#include <string>

// Frameless, black, above other windows, maximized; its picture stretched with proportions
// kept and centred. Keys do nothing: only a double click on the picture closes it. Owned by
// the main window until it closes, then freed. Main thread only.
class TfrmFullScreen : public TForm {
public:
    explicit TfrmFullScreen(TComponent* owner);

    PictureView* imgFullScreen;
    // The file whose picture this view shows, or waits for while it is decoded.
    std::string FileName;

    void imgFullScreenDblClick(TObject& Sender);
    void FormClose(TObject& Sender, TCloseAction& Action);
};
