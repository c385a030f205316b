// The scan dialog's layout and its OK: the three comma texts read as lists, the walk with the
// progress window showing its current directory, and the directories it could not read
// reported once at the end.
#include "TfrmScanDirectorySettings.h"

#include "dialogs/TOVStatusDialog.h"
#include "model/DirectoryScan.h"
#include "platform/Application.h"
#include "platform/Clock.h"
#include "platform/FormControls.h"
#include "platform/Prompts.h"
#include "platform/Strings.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"
#include "platform/TStatusBar.h"

#include <algorithm>

namespace {

// The progress line changes at most this often, so a scan of many small directories is not
// slowed by repainting them all.
constexpr std::uint32_t ProgressInterval = 16;
// The least room between a label and the field it names.
constexpr int FieldGap = 6;
// Paths a failure message names before it counts the rest.
constexpr std::size_t ListedPaths = 10;

} // namespace

TfrmScanDirectorySettings::TfrmScanDirectorySettings(TComponent* owner)
    : TForm(owner)
{
    SetUpDialogForm(*this, "frmScanDirectorySettings", "Directory Scan Settings", 467, 205);

    auto place = [this](auto* control, const char* name, int left, int top, int width, int height) {
        PlaceControl(*this, *control, name, left, top, width, height);
        return control;
    };
    Bevel1 = place(new TBevel(this), "Bevel1", 4, 4, 459, 142);
    Label1 = place(new TLabel(this), "Label1", 12, 12, 30, 14);
    Label1->SetCaption("Path:");
    lblPath = place(new TLabel(this), "lblPath", 100, 12, 355, 14);
    lblPath->SetAutoSize(false);
    Label5 = place(new TLabel(this), "Label5", 100, 30, 200, 14);
    Label5->SetCaption("Separate Terms With , (Comma)");
    Label6 = place(new TLabel(this), "Label6", 12, 51, 80, 14);
    Label6->SetCaption("File Types:");
    edtFileTypes = place(new TEdit(this), "edtFileTypes", 100, 48, 355, 21);
    edtFileTypes->SetText("jpg,jpeg,bmp");
    Label3 = place(new TLabel(this), "Label3", 12, 75, 80, 14);
    Label3->SetCaption("Inclusion Terms:");
    edtInclude = place(new TEdit(this), "edtInclude", 100, 72, 355, 21);
    Label4 = place(new TLabel(this), "Label4", 12, 99, 80, 14);
    Label4->SetCaption("Exclusion Terms:");
    edtExclude = place(new TEdit(this), "edtExclude", 100, 96, 355, 21);
    cbxSubdirectories = place(new TCheckBox(this), "cbxSubdirectories", 100, 123, 200, 17);
    cbxSubdirectories->SetCaption("Scan Subdirectories");
    cbxSubdirectories->SetChecked(true);
    alignFields();
    Bevel2 = place(new TBevel(this), "Bevel2", 4, 150, 459, 2);
    btnOK = place(new TButton(this), "btnOK", 307, 157, 75, 25);
    btnOK->SetCaption("OK");
    btnOK->SetDefault(true);
    btnOK->OnClick = [this](TObject& sender) { btnOKClick(sender); };
    btnCancel = place(new TButton(this), "btnCancel", 388, 157, 75, 25);
    btnCancel->SetCaption("Cancel");
    btnCancel->SetModalResult(mrCancel);
    btnCancel->SetCancel(true);
    StatusBar1 = new TStatusBar(this);
    StatusBar1->SetName("StatusBar1");
    StatusBar1->SetParent(this);
    StatusBar1->SetAlign(alBottom);

    dlgStatus = new TOVStatusDialog(this);
    dlgStatus->SetName("dlgStatus");
    dlgStatus->SetCaption("Progress");
    dlgStatus->SetStatusText("Scanning...");
    dlgStatus->SetShowTimeStart(true);
    dlgStatus->SetShowTimeElapsed(true);
    dlgStatus->SetShowProgressBar(false);
}

void TfrmScanDirectorySettings::alignFields()
{
    // The labels are as wide as their text, and the font standing in for Arial may be wider
    // than Arial: the fields then start right of the widest label, still ending where they did.
    int column = lblPath->Left();
    for (TLabel* label : { Label1, Label6, Label3, Label4 })
        column = std::max(column, label->Left() + label->Width() + FieldGap);
    if (column == lblPath->Left())
        return;
    for (TControl* field :
        std::initializer_list<TControl*> { lblPath, edtFileTypes, edtInclude, edtExclude }) {
        const int right = field->Left() + field->Width();
        field->SetBounds(column, field->Top(), right - column, field->Height());
    }
    for (TControl* control : std::initializer_list<TControl*> { Label5, cbxSubdirectories })
        control->SetLeft(column);
}

void TfrmScanDirectorySettings::pump()
{
    if (OnPump) {
        OnPump();
        return;
    }
    const std::uint32_t now = GetTickCount();
    if (now - m_lastPump < ProgressInterval)
        return;
    m_lastPump = now;
    Application->ProcessMessages();
}

void TfrmScanDirectorySettings::btnOKClick(TObject&)
{
    TStringList fileTypes, inclusionTerms, exclusionTerms;
    fileTypes.SetCommaText(edtFileTypes->Text());
    inclusionTerms.SetCommaText(edtInclude->Text());
    exclusionTerms.SetCommaText(edtExclude->Text());
    DirectoryScan scan(
        ScanRules(fileTypes, inclusionTerms, exclusionTerms), cbxSubdirectories->Checked());

    bool first = true;
    scan.OnDirectory = [&](const std::string& directory) {
        const std::uint32_t now = GetTickCount();
        if (!first && now - m_lastProgress < ProgressInterval)
            return;
        first = false;
        m_lastProgress = now;
        dlgStatus->SetStatusTextExtra(directory);
    };
    // Cancel, Escape and the close box set the result while the scan pumps: it stops there.
    scan.OnEntry = [this] {
        pump();
        return ModalResult() == mrNone;
    };

    bool finished;
    {
        // OK stays off and the progress window up for the walk, however it ends.
        struct Scanning {
            TfrmScanDirectorySettings& form;
            explicit Scanning(TfrmScanDirectorySettings& f)
                : form(f)
            {
                form.btnOK->SetEnabled(false);
                form.dlgStatus->Show();
            }
            ~Scanning()
            {
                form.dlgStatus->Close();
                form.btnOK->SetEnabled(true);
            }
        } scanning(*this);
        finished = scan.Run(lblPath->Caption(), FoundFiles);
    }
    Unreadable = scan.Unreadable();
    if (!finished)
        return;
    if (!Unreadable.empty())
        MessageDlg(FailedPathsText(
                       Unreadable, "directory could not be read", "directories could not be read"),
            mtWarning, TMsgDlgButtons { mbOK });
    SetModalResult(mrOk);
}

std::string FailedPathsText(
    const std::vector<std::string>& paths, const std::string& one, const std::string& many)
{
    return FailedPathsText(paths, one, many, MessageMeasure());
}

std::string FailedPathsText(const std::vector<std::string>& paths, const std::string& one,
    const std::string& many, const TMessageMeasure& measure)
{
    std::string text = std::to_string(paths.size()) + " " + (paths.size() == 1 ? one : many) + ":";
    for (std::size_t i = 0; i < paths.size() && i < ListedPaths; ++i)
        text += "\n" + ShortenMiddle(paths[i], measure.Room, measure.Width);
    if (paths.size() > ListedPaths)
        text += "\nand " + std::to_string(paths.size() - ListedPaths) + " more.";
    return text;
}
