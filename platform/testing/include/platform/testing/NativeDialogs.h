// The toolkit's own modal dialogs (message boxes, file dialogs) answered from a timer that fires
// inside their modal loop, for tests of the real prompts rather than the scripted ones.
#pragma once

#include "platform/Types.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// What a modal dialog of the toolkit shows.
struct NativeDialogView {
    bool FileDialog = false;
    std::string Title;
    std::string Text; // a message box's text
    std::vector<std::string> Buttons; // a message box's buttons, left to right, without "&"
    std::vector<std::string> NameFilters; // a file dialog's filters, as shown
    std::string SelectedNameFilter;
    std::string Directory; // the folder a file dialog shows
    TRect Bounds; // the dialog's window, frame included, in screen coordinates
    TRect ScreenArea; // the area for windows of the screen it shows on
    bool TextScrolls = false; // a message box's text is taller than the box shows of it
    int TextLines = 0; // the lines a message box's text is laid out in, wrapped ones counted
};

// Answers the next modal dialog the toolkit shows: a timer of the toolkit looks for one every
// few milliseconds and, once it shows, runs answer once with what it shows, from inside the
// dialog's own loop. The answer acts on the dialog through the functions below. A dialog still
// open after timeoutMs is rejected and the test fails, so a broken answer cannot hang it.
class NativeDialogAnswer {
public:
    explicit NativeDialogAnswer(
        std::function<void(const NativeDialogView&)> answer, int timeoutMs = 5000);
    NativeDialogAnswer(const NativeDialogAnswer&) = delete;
    NativeDialogAnswer& operator=(const NativeDialogAnswer&) = delete;
    ~NativeDialogAnswer();

    bool Answered() const noexcept;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// Escape pressed and released on the modal dialog that shows, where the keyboard focus is.
void EscapeNativeDialog();
// Points at the message box's button captioned caption (without "&") and clicks it there, as
// a user does; the test fails when the box has no such button or it is out of the user's reach
// (outside the box or the screen's area, or under another part of the box).
void ClickNativeDialogButton(const std::string& caption);
// Types fileName into the name box of the file dialog that shows and presses Return there.
void AcceptNativeFileDialog(const std::string& fileName);
