// Everything that asks the person at the screen: message boxes, the input box and the file and
// folder dialogs, behind one interface that tests replace with scripted answers.
#pragma once

#include "platform/EnumSet.h"
#include "platform/Types.h"

#include <functional>
#include <limits>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation, mtCustom };
enum TMsgDlgBtn { mbYes, mbNo, mbOK, mbCancel };
using TMsgDlgButtons = EnumSet<TMsgDlgBtn>;

struct TFileDialogOptions {
    std::string Title;
    // "Description|pattern;pattern|Description|pattern..."
    std::string Filter;
    int FilterIndex = 1; // 1-based
    std::string InitialDir;
    // Added to a typed name that has no extension; "ovlib", ".ovlib" and "*.ovlib" all mean
    // ".ovlib".
    std::string DefaultExt;
    std::string FileName;
    bool AllowMultiSelect = false;
};

struct TDialogFilter {
    std::string Description;
    std::vector<std::string> Patterns;
    bool operator==(const TDialogFilter&) const = default;
};
// Splits a filter string into its pairs; a description without patterns gets none.
std::vector<TDialogFilter> ParseDialogFilter(std::string_view filter);
// fileName with the default extension added when its name has no extension.
std::string ApplyDefaultExt(std::string fileName, std::string_view defaultExt);

// How the pick-one dialog ended: its modal result (mrOk or mrCancel) and the index of the
// option chosen, -1 for none.
struct TPickOneAnswer {
    int ModalResult = mrCancel;
    int ItemIndex = -1;
};

// The about box as the prompts see it: the program's own window that only informs, shown
// modally until the user closes it or, as a splash, until its time is up.
struct TAboutPrompt {
    bool Splash = false;
    int Seconds = 0; // a splash's time on screen
    std::string Caption;
    std::vector<std::string> Lines; // the texts shown, top to bottom
};

class IPrompts {
public:
    virtual ~IPrompts() = default;
    // Returns mrYes, mrNo, mrOk or mrCancel for the button chosen (closing the box counts as
    // Cancel, or No when there is no Cancel button).
    virtual int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
        const std::string& caption)
        = 0;
    // The text entered; Cancel returns preset.
    virtual std::string InputBox(
        const std::string& caption, const std::string& prompt, const std::string& preset)
        = 0;
    // The chosen files (one unless AllowMultiSelect); empty when cancelled.
    virtual std::vector<std::string> OpenDialog(const TFileDialogOptions& options) = 0;
    virtual std::optional<std::string> SaveDialog(const TFileDialogOptions& options) = 0;
    virtual std::optional<std::string> SelectDirectory(
        const std::string& caption, const std::string& initialDir)
        = 0;
    // Asked by the pick-one dialog before it shows its own window: an answer stands for the
    // user's, nothing lets the window show (what the Qt dialogs do).
    virtual std::optional<TPickOneAnswer> PickOne(const std::string& caption,
        const std::string& text, const std::vector<std::string>& options)
    {
        (void)caption, (void)text, (void)options;
        return std::nullopt;
    }
    // Shows the about box: show runs the window's modal loop.
    virtual void ShowAbout(const TAboutPrompt& about, const std::function<void()>& show) = 0;
};

// The prompts in use: the Qt dialogs unless SetPrompts installed others.
IPrompts& Prompts();
// Installs prompts (nullptr restores the Qt dialogs); returns the ones installed before.
IPrompts* SetPrompts(IPrompts* prompts);

// How long a line of a message box's text may be: its room before the box wraps it, and the
// width of a text in the box's font, in pixels. For messages that would rather shorten a line
// than see it wrap (a path broken at every "/").
struct TMessageMeasure {
    int Room = std::numeric_limits<int>::max();
    std::function<int(std::string_view)> Width
        = [](std::string_view text) { return static_cast<int>(text.size()); };
};
// The measure of the message box that shows next, on the screen it shows on. Without a GUI the
// message goes to the console, where no line is too long.
TMessageMeasure MessageMeasure();

// Short forms through Prompts(); the caption is the application's title.
int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons);
void ShowMessage(const std::string& text);
std::string InputBox(
    const std::string& caption, const std::string& prompt, const std::string& preset);
