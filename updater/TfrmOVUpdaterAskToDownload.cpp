// The "Update Available" dialog's layout and its link.
#include "TfrmOVUpdaterAskToDownload.h"

#include "platform/Application.h"
#include "platform/Shell.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TLabel.h"
#include "platform/TScreen.h"
#include "platform/TStatusBar.h"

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

    auto label = [this](const char* name, int left, int top, const char* caption) {
        auto* l = new TLabel(this);
        l->SetName(name);
        l->SetParent(this);
        l->SetLeft(left);
        l->SetTop(top);
        l->SetCaption(caption);
        return l;
    };
    Bevel1 = new TBevel(this);
    Bevel1->SetName("Bevel1");
    Bevel1->SetParent(this);
    Bevel1->SetBounds(4, 4, 361, 81);
    lblAppName = label("lblAppName", 12, 10, "");
    lblAppName->Font().SetStyle({ fsBold });
    Label1 = label("Label1", 12, 28, "An updated version is available for this application.");
    Label2 = label("Label2", 12, 46, "Your Version:");
    lblYourVersion = label("lblYourVersion", 104, 46, "");
    Label3 = label("Label3", 12, 62, "Update Version:");
    lblUpdateVersion = label("lblUpdateVersion", 104, 62, "");
    mmoNotes = label("mmoNotes", 8, 92, "");
    mmoNotes->SetAutoSize(false);
    mmoNotes->SetBounds(8, 92, 353, 120);
    Bevel2 = new TBevel(this);
    Bevel2->SetName("Bevel2");
    Bevel2->SetParent(this);
    Bevel2->SetBounds(4, 236, 361, 2);
    lblHomePage = label("lblHomePage", 8, 216, "");
    lblHomePage->Font().SetColor(clBlue);
    lblHomePage->SetCursor(crHandPoint);
    lblHomePage->OnClick = [this](TObject& sender) { lblHomePageClick(sender); };
    auto button = [this](const char* name, const char* caption, int left, TModalResult result) {
        auto* b = new TButton(this);
        b->SetName(name);
        b->SetParent(this);
        b->SetBounds(left, 244, 115, 25);
        b->SetCaption(caption);
        b->SetModalResult(result);
        return b;
    };
    btnDownload = button("btnDownload", "Download Updates", 126, mrOk);
    btnDownload->SetDefault(true);
    btnDoNotDownload = button("btnDoNotDownload", "Do Not Download", 246, mrCancel);
    btnDoNotDownload->SetCancel(true);
    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName("StatusBar1");
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(alBottom);
    OnShow = [this](TObject& sender) { FormShow(sender); };
}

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
    lblAppName->SetCaption(Application->Title());
}

void TfrmOVUpdaterAskToDownload::lblHomePageClick(TObject&)
{
    ShellOpenURL(lblHomePage->Caption());
}
