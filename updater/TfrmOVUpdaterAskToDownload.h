// The "Update Available" dialog: the two versions, the notes as plain text, the home-page link
// and the choice to download.
#pragma once

#include "platform/TForm.h"

#include <string>
#include <vector>

class TBevel;
class TButton;
class TLabel;
class TStatusBar;

// Filled by the updater component before it shows; owns its controls. Main thread only.
class TfrmOVUpdaterAskToDownload : public TForm {
public:
    explicit TfrmOVUpdaterAskToDownload(TComponent* owner);

    TLabel* lblAppName = nullptr;
    TLabel* Label1 = nullptr;
    TLabel* Label2 = nullptr;
    TLabel* lblYourVersion = nullptr;
    TLabel* Label3 = nullptr;
    TLabel* lblUpdateVersion = nullptr;
    TLabel* lblHomePage = nullptr;
    // The notes, shown as they stand (no markup).
    TLabel* mmoNotes = nullptr;
    TButton* btnDownload = nullptr;
    TButton* btnDoNotDownload = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TBevel* Bevel1 = nullptr;
    TBevel* Bevel2 = nullptr;

    void SetNotes(const std::vector<std::string>& lines);
    // Opens the home page, and only a web address.
    void lblHomePageClick(TObject& Sender);
    void FormShow(TObject& Sender);
};
