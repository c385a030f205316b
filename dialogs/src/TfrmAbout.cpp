// The about box's layout, its texts from the version block, the splash and the link.
#include "dialogs/TfrmAbout.h"

#include "dialogs/TFileVersionInfo.h"
#include "platform/Application.h"
#include "platform/Checked.h"
#include "platform/FormControls.h"
#include "platform/Shell.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TLabel.h"
#include "platform/TTimer.h"

namespace {

// These keys go to TFileVersionInfo::GetKeyValue in FormCreate, and each one picks a single entry
// of the program's version block.
constexpr int KeyCompanyName = 2;
constexpr int KeyFileVersion = 4;
constexpr int KeyLegalCopyright = 6;

} // namespace

// Delegates to the two-argument constructor with the running executable, so the box reads the
// program's own version block.
TfrmAbout::TfrmAbout(TComponent* owner)
    : TfrmAbout(owner, TApplication::ExeName())
{
}

// Builds every control in code, wires the click handlers, and only then calls FormCreate, which
// needs the labels to exist before it can fill their captions.
TfrmAbout::TfrmAbout(TComponent* owner, const std::string& programFile)
    : TForm(owner)
{
    SetName("frmAbout");
    SetCaption("About");
    SetBorderStyle(bsDialog);
    SetPosition(poScreenCenter);
    Font().SetSize(8);
    SetClientWidth(264);
    SetClientHeight(170);

    // First, so that everything else lies over it.
    Bevel1 = new TBevel(this);
    Bevel1->SetName("Bevel1");
    Bevel1->SetParent(this);
    Bevel1->SetAlign(alClient);

    lblAppName = PlaceLabel(*this, "lblAppName", 29, 8);
    lblAppName->Font().SetHeight(-19);
    lblAppName->Font().SetStyle({ fsBold });
    lblVersion = PlaceLabel(*this, "lblVersion", 29, 32);
    lblCompany = PlaceLabel(*this, "lblCompany", 29, 56);
    lblCompany->Font().SetHeight(-16);
    lblCompany->Font().SetStyle({ fsBold });
    lblWeb = PlaceLabel(*this, "lblWeb", 29, 75);
    lblWeb->Font().SetColor(clBlue);
    lblWeb->Font().SetStyle({ fsUnderline });
    lblWeb->SetCursor(crHandPoint);
    // Opening the link also ends a splash, because lblWebClick goes on to splashClick.
    lblWeb->OnClick = [this](TObject& sender) { lblWebClick(sender); };
    lblCopyright = PlaceLabel(*this, "lblCopyright", 29, 104);

    // Default and Cancel let both Enter and Escape press OK, whose mrOk result closes the plain
    // box; in a splash the button is hidden, so IsShortCut takes Escape instead.
    btnOK = PlaceButton(*this, "btnOK", 94, 136, 75, 25, "OK", mrOk);
    btnOK->SetDefault(true);
    btnOK->SetCancel(true);

    // Stays disabled in the plain box; only ShowSplash gives it an interval and starts it.
    tmrClose = new TTimer(this);
    tmrClose->SetName("tmrClose");
    tmrClose->SetEnabled(false);
    tmrClose->OnTimer = [this](TObject& sender) { tmrCloseTimer(sender); };

    // A splash ends at a click anywhere on it.
    OnClick = [this](TObject& sender) { splashClick(sender); };
    // lblWeb is left out of this sharing, since its own handler opens the link and then calls
    // splashClick itself.
    Bevel1->OnClick = OnClick;
    for (TLabel* l : { lblAppName, lblVersion, lblCompany, lblCopyright })
        l->OnClick = OnClick;

    FormCreate(programFile);
}

void TfrmAbout::FormCreate(const std::string& programFile)
{
    lblAppName->SetCaption(Application->Title());
    std::string version, company, copyright;
    // When the version block cannot be read, all three strings stay empty, so the labels show
    // "Version: " and two blank lines.
    try {
        const TFileVersionInfo info(programFile);
        version = info.GetKeyValue(KeyFileVersion);
        company = info.GetKeyValue(KeyCompanyName);
        copyright = info.GetKeyValue(KeyLegalCopyright);
    } catch (const EFileVersionInfoError&) {
        // A program built without its version block still shows who made it.
    } catch (const EStreamError&) {
    }
    lblVersion->SetCaption("Version: " + version);
    lblCompany->SetCaption(company);
    lblCopyright->SetCaption(copyright);
}

void TfrmAbout::ShowSplash(int Seconds)
{
    // The height is cut to the button's top, so the button row falls outside the form.
    SetHeight(btnOK->Top());
    // Seconds becomes milliseconds through CheckedMul and RangeChecked; for example, 3 seconds
    // gives an interval of 3000.
    tmrClose->SetInterval(RangeChecked<UINT>(CheckedMul(Seconds, 1000)));
    btnOK->Hide();
    SetBorderStyle(bsNone);
    tmrClose->SetEnabled(true);
    // Set before ShowModal, which blocks until Close, so that clicks and Escape can end the
    // splash.
    m_splash = true;
    ShowModal();
}

std::vector<std::string> TfrmAbout::Lines() const
{
    // Gives the five captions in the order the labels stand, from top to bottom.
    return { lblAppName->Caption(), lblVersion->Caption(), lblCompany->Caption(), lblWeb->Caption(),
        lblCopyright->Caption() };
}

// Escape with no modifier closes a splash; every other key goes to the form's usual shortcut
// handling.
bool TfrmAbout::IsShortCut(WORD key, TShiftState shift)
{
    // The splash has no button to take Escape.
    if (m_splash && key == VK_ESCAPE && shift.Empty()) {
        Close();
        return true;
    }
    return TForm::IsShortCut(key, shift);
}

void TfrmAbout::tmrCloseTimer(TObject&)
{
    Close();
}

void TfrmAbout::lblWebClick(TObject& sender)
{
    ShellOpenURL(lblWeb->Caption());
    splashClick(sender);
}

void TfrmAbout::splashClick(TObject&)
{
    // Outside a splash, clicks on the bevel and labels do nothing.
    if (m_splash)
        Close();
}
