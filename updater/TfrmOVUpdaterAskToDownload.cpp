// The "Update Available" dialog's layout and its link.
#include "TfrmOVUpdaterAskToDownload.h"

#include "platform/Application.h"
#include "platform/FormControls.h"
#include "platform/Shell.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TLabel.h"
#include "platform/TScreen.h"
#include "platform/TStatusBar.h"

// Builds the whole layout in code. The app name, the two version labels, the notes and the
// home-page label start empty and are filled before the dialog shows.
TfrmOVUpdaterAskToDownload::TfrmOVUpdaterAskToDownload(TComponent* owner)
    : TForm(owner)
{
    SetCaption("Update Available");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    Font().SetName("Arial");
    Font().SetHeight(-11);
    SetClientWidth(369);
    SetClientHeight(296);

    Bevel1 = new TBevel(this);
    Bevel1->SetName("Bevel1");
    Bevel1->SetParent(this);
    Bevel1->SetBounds(4, 4, 361, 81);
    lblAppName = PlaceLabel(*this, "lblAppName", 12, 10);
    lblAppName->Font().SetStyle({ fsBold });
    Label1 = PlaceLabel(
        *this, "Label1", 12, 28, "An updated version is available for this application.");
    Label2 = PlaceLabel(*this, "Label2", 12, 46, "Your Version:");
    lblYourVersion = PlaceLabel(*this, "lblYourVersion", 104, 46);
    Label3 = PlaceLabel(*this, "Label3", 12, 62, "Update Version:");
    lblUpdateVersion = PlaceLabel(*this, "lblUpdateVersion", 104, 62);
    // Autosize is turned off before the bounds are set, so the notes keep a fixed 353 by 120 box
    // instead of resizing to their text.
    mmoNotes = PlaceLabel(*this, "mmoNotes", 8, 92);
    mmoNotes->SetAutoSize(false);
    mmoNotes->SetBounds(8, 92, 353, 120);
    Bevel2 = new TBevel(this);
    Bevel2->SetName("Bevel2");
    Bevel2->SetParent(this);
    Bevel2->SetBounds(4, 236, 361, 2);
    lblHomePage = PlaceLabel(*this, "lblHomePage", 8, 216);
    lblHomePage->Font().SetColor(clBlue);
    lblHomePage->SetCursor(crHandPoint);
    lblHomePage->OnClick = [this](TObject& sender) { lblHomePageClick(sender); };
    // The two buttons close a modal show with mrOk or mrCancel. Download is the default button and
    // Do Not Download the cancel button.
    btnDownload = PlaceButton(*this, "btnDownload", 126, 244, 115, 25, "Download Updates", mrOk);
    btnDownload->SetDefault(true);
    btnDoNotDownload
        = PlaceButton(*this, "btnDoNotDownload", 246, 244, 115, 25, "Do Not Download", mrCancel);
    btnDoNotDownload->SetCancel(true);
    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName("StatusBar1");
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(alBottom);
    OnShow = [this](TObject& sender) { FormShow(sender); };
}

// Lines are joined with a newline between them and none at the end, so {"a","b"} gives "a\nb". A
// newline is added only after text that is not empty, so leading empty lines vanish: {"","b"}
// gives "b".
void TfrmOVUpdaterAskToDownload::SetNotes(const std::vector<std::string>& lines)
{
    std::string text;
    for (const std::string& line : lines) {
        if (!text.empty())
            text += '\n';
        text += line;
    }
    mmoNotes->SetCaption(std::move(text));
}

void TfrmOVUpdaterAskToDownload::FormShow(TObject&)
{
    // Read at each show, so a title set after construction still appears.
    lblAppName->SetCaption(Application->Title());
}

void TfrmOVUpdaterAskToDownload::lblHomePageClick(TObject&)
{
    // Opens whatever the label's caption holds at the time of the click.
    ShellOpenURL(lblHomePage->Caption());
}
