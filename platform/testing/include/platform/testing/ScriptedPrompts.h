// Scripted answers for every dialog, so that code asking the user runs in tests.
#pragma once

#include "platform/ModalForms.h"
#include "platform/Prompts.h"

#include <deque>
#include <functional>
#include <optional>
#include <string>
#include <vector>

enum class PromptKind { Message, Input, Open, Save, Folder, PickOne, About, Splash, Form };

// One prompt as it was shown.
struct PromptRecord {
    PromptKind Kind = PromptKind::Message;
    std::string Caption; // a form's own caption for a dialog form
    std::string Text; // the message, the input box's prompt, or the about box's lines
    int Seconds = 0; // a splash's time on screen
    TMsgDlgType Type = mtCustom;
    TMsgDlgButtons Buttons;
    std::string Preset;
    TFileDialogOptions Options;
    std::vector<std::string> Items; // the pick-one dialog's options
};

// Installs itself as the prompts for its lifetime. Each prompt takes the next scripted answer
// and is recorded. The test fails when a prompt comes that was not scripted, comes as another
// kind than scripted, shows another text than expected, or is answered with a button it does
// not offer; and, at the end, when a scripted answer was never asked for.
class ScriptedPrompts : public IPrompts {
public:
    ScriptedPrompts();
    ScriptedPrompts(const ScriptedPrompts&) = delete;
    ScriptedPrompts& operator=(const ScriptedPrompts&) = delete;
    ~ScriptedPrompts() override;

    // The next message box is answered with result (mrYes, mrNo, mrOk, mrCancel); with a
    // textPart, the box must show it.
    ScriptedPrompts& AnswerMessage(int result, std::string textPart = {});
    ScriptedPrompts& AnswerInput(std::string text);
    ScriptedPrompts& CancelInput();
    ScriptedPrompts& AnswerOpen(std::vector<std::string> files);
    ScriptedPrompts& AnswerSave(std::optional<std::string> fileName);
    ScriptedPrompts& AnswerFolder(std::optional<std::string> folder);
    // The next pick-one dialog ends with result (mrOk or mrCancel) and itemIndex (-1 for none, or
    // the index of one of its options).
    ScriptedPrompts& AnswerPickOne(int result, int itemIndex);
    // The dialog form captioned caption comes next. It shows for real, and once it shows (after
    // its own OnShow) act plays the user: it sets the controls and clicks OK or Cancel. Prompts
    // the form raises meanwhile take the answers scripted after this one. The test fails when
    // the form is still open after act, which then closes it with Cancel.
    ScriptedPrompts& AnswerForm(std::string caption, std::function<void(TForm&)> act);
    // The about box, or the splash, comes next; it is recorded and not shown.
    ScriptedPrompts& ExpectAbout();
    ScriptedPrompts& ExpectSplash();

    const std::vector<PromptRecord>& Records() const noexcept { return m_records; }
    int Pending() const noexcept { return static_cast<int>(m_script.size()); }

    int MessageDlg(const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons,
        const std::string& caption) override;
    std::string InputBox(
        const std::string& caption, const std::string& prompt, const std::string& preset) override;
    std::vector<std::string> OpenDialog(const TFileDialogOptions& options) override;
    std::optional<std::string> SaveDialog(const TFileDialogOptions& options) override;
    std::optional<std::string> SelectDirectory(
        const std::string& caption, const std::string& initialDir) override;
    std::optional<TPickOneAnswer> PickOne(const std::string& caption, const std::string& text,
        const std::vector<std::string>& options) override;
    void ShowAbout(const TAboutPrompt& about, const std::function<void()>& show) override;

private:
    struct Answer {
        PromptKind kind = PromptKind::Message;
        int result = 0;
        std::string text;
        bool cancelled = false;
        std::vector<std::string> files;
        std::optional<std::string> path;
        int itemIndex = -1;
        std::function<void(TForm&)> act;
    };
    // The scripted answer for a prompt of this kind, or nothing (the test has failed then).
    std::optional<Answer> next(const PromptRecord& record);
    // The modal-form hook: a form answer from the script, or the hook installed before.
    std::optional<TModalResult> showForm(TForm& form);

    IPrompts* m_previous;
    TModalFormHook m_previousFormHook;
    std::deque<Answer> m_script;
    std::vector<PromptRecord> m_records;
};
