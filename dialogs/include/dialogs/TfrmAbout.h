// The about box's window: the application's title and, from the program file's version block,
// its version, company and copyright, with the maker's web address as a link. Shown modally
// with an OK button, or as a splash that closes itself. TOVAboutBox makes, fills and frees it.
#pragma once

#include "platform/TForm.h"

#include <string>
#include <vector>

class TBevel;
class TButton;
class TLabel;
class TTimer;

// Reads the version block when it is made; a program file without one (or one it cannot read)
// leaves the version, company and copyright empty, so the box still shows. A click on the link
// hands its text to the desktop's browser when it is a web address. Owns its controls. Main
// thread only.
class TfrmAbout : public TForm {
public:
    // Takes the version block of the running program's own file, or of programFile.
    explicit TfrmAbout(TComponent* owner);
    TfrmAbout(TComponent* owner, const std::string& programFile);

    TBevel* Bevel1 = nullptr;
    TLabel* lblAppName = nullptr;
    TLabel* lblVersion = nullptr;
    TLabel* lblCompany = nullptr;
    TLabel* lblWeb = nullptr;
    TLabel* lblCopyright = nullptr;
    TButton* btnOK = nullptr;
    TTimer* tmrClose = nullptr;

    // Shows the window modally as a splash: cut off above the button row, without the button
    // and without a frame, until Seconds have passed, a click on it or Escape. Raises
    // ERangeError for a negative Seconds (and EIntOverflow for one too large to count in
    // milliseconds); with 0 only a click or Escape ends it.
    void ShowSplash(int Seconds);

    // The texts shown, top to bottom.
    std::vector<std::string> Lines() const;

    bool IsShortCut(WORD key, TShiftState shift) override;

private:
    void FormCreate(const std::string& programFile);
    void tmrCloseTimer(TObject& sender);
    void lblWebClick(TObject& sender);
    void splashClick(TObject& sender);

    bool m_splash = false;
};
