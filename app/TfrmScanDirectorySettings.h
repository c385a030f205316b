// The "Directory Scan Settings" dialog: the directory, the file types, the inclusion and
// exclusion terms and whether to go into subdirectories; its OK walks the directory with the
// progress window showing and keeps what it finds. Adding the finds is the caller's.
#pragma once

#include "platform/TForm.h"
#include "platform/TStringList.h"

#include <cstdint>
#include <functional>
#include <string>
#include <vector>

class TBevel;
class TButton;
class TCheckBox;
class TEdit;
class TLabel;
class TOVStatusDialog;
class TStatusBar;
struct TMessageMeasure;

// Shown modally for one scan and freed at once. OK scans and closes with mrOk; Cancel (the
// button, Escape or the close box), also in the middle of a scan, stops it and closes with
// mrCancel. Owns its controls and FoundFiles. Main thread only.
class TfrmScanDirectorySettings : public TForm {
public:
    explicit TfrmScanDirectorySettings(TComponent* owner);

    TLabel* Label1 = nullptr;
    TLabel* lblPath = nullptr;
    TLabel* Label5 = nullptr;
    TLabel* Label6 = nullptr;
    TEdit* edtFileTypes = nullptr;
    TLabel* Label3 = nullptr;
    TEdit* edtInclude = nullptr;
    TLabel* Label4 = nullptr;
    TEdit* edtExclude = nullptr;
    TCheckBox* cbxSubdirectories = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TOVStatusDialog* dlgStatus = nullptr;
    TStatusBar* StatusBar1 = nullptr;
    TBevel* Bevel1 = nullptr;
    TBevel* Bevel2 = nullptr;

    // The full paths the last scan kept, in the order found.
    TStringList FoundFiles;
    // The directories the last scan could not read.
    std::vector<std::string> Unreadable;

    // Runs after every entry the scan meets; the window's message pump. Unset, the dialog
    // pumps the application's messages itself, at most every 16 ms.
    std::function<void()> OnPump;

    void btnOKClick(TObject& Sender);

private:
    void alignFields();
    void pump();
    std::uint32_t m_lastPump = 0;
    std::uint32_t m_lastProgress = 0;
};

// The report of what failed, as every failure message of the window gives it: "n <what>:", then
// the first ten paths one to a line, each shortened in its middle to the line's room, then
// "and n more." for the rest. one and many are the singular and plural forms of what follows
// the count. Fitted to the message box's lines unless measure says otherwise.
std::string FailedPathsText(
    const std::vector<std::string>& paths, const std::string& one, const std::string& many);
std::string FailedPathsText(const std::vector<std::string>& paths, const std::string& one,
    const std::string& many, const TMessageMeasure& measure);
