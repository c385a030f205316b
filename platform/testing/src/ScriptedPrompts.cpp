// Scripted prompts: answers in order, every prompt recorded, surprises fail the test.
#include "platform/testing/ScriptedPrompts.h"

#include "platform/Messages.h"
#include "platform/TForm.h"

#include <algorithm>
#include <gtest/gtest.h>

namespace {

// Folder, and any other kind not listed, falls through the default case to "folder dialog".
const char* kindName(PromptKind kind)
{
    switch (kind) {
    case PromptKind::Message:
        return "message box";
    case PromptKind::Input:
        return "input box";
    case PromptKind::Open:
        return "open dialog";
    case PromptKind::Save:
        return "save dialog";
    case PromptKind::PickOne:
        return "pick-one dialog";
    case PromptKind::About:
        return "about box";
    case PromptKind::Splash:
        return "splash";
    case PromptKind::Form:
        return "dialog form";
    default:
        return "folder dialog";
    }
}

std::string withArticle(PromptKind kind)
{
    const std::string name = kindName(kind);
    // "an" goes before the names that start with a vowel: input, open and about.
    return (kind == PromptKind::Input || kind == PromptKind::Open || kind == PromptKind::About
                   ? "an "
                   : "a ")
        + name;
}

bool offered(TMsgDlgButtons buttons, int result)
{
    // A result counts only if the box shows that button. An empty button set accepts mrOk, and any
    // result other than these four is refused.
    switch (result) {
    case mrYes:
        return buttons.Contains(mbYes);
    case mrNo:
        return buttons.Contains(mbNo);
    case mrOk:
        return buttons.Contains(mbOK) || buttons.Empty();
    case mrCancel:
        return buttons.Contains(mbCancel);
    default:
        return false;
    }
}

} // namespace

// Installs this object as the prompt handler and the modal form hook, keeping the previous ones to
// put back later.
ScriptedPrompts::ScriptedPrompts()
    : m_previous(SetPrompts(this))
    , m_previousFormHook(SetModalFormHook([this](TForm& form) { return showForm(form); }))
{
}

ScriptedPrompts::~ScriptedPrompts()
{
    // The previous hook and handler are put back in the reverse order of installing, then each
    // answer never used becomes its own failure.
    SetModalFormHook(std::move(m_previousFormHook));
    SetPrompts(m_previous);
    for (const Answer& a : m_script)
        ADD_FAILURE() << "The scripted answer for " << withArticle(a.kind)
                      << " was never asked for.";
}

// An empty textPart matches any message text.
ScriptedPrompts& ScriptedPrompts::AnswerMessage(int result, std::string textPart)
{
    Answer a;
    a.kind = PromptKind::Message;
    a.result = result;
    a.text = std::move(textPart);
    m_script.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerInput(std::string text)
{
    Answer a;
    a.kind = PromptKind::Input;
    a.text = std::move(text);
    m_script.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::CancelInput()
{
    Answer a;
    a.kind = PromptKind::Input;
    a.cancelled = true;
    m_script.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerOpen(std::vector<std::string> files)
{
    Answer a;
    a.kind = PromptKind::Open;
    a.files = std::move(files);
    m_script.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerSave(std::optional<std::string> fileName)
{
    Answer a;
    a.kind = PromptKind::Save;
    a.path = std::move(fileName);
    m_script.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerFolder(std::optional<std::string> folder)
{
    Answer a;
    a.kind = PromptKind::Folder;
    a.path = std::move(folder);
    m_script.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerPickOne(int result, int itemIndex)
{
    Answer a;
    a.kind = PromptKind::PickOne;
    a.result = result;
    a.itemIndex = itemIndex;
    m_script.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::AnswerForm(std::string caption, std::function<void(TForm&)> act)
{
    Answer a;
    a.kind = PromptKind::Form;
    a.text = std::move(caption);
    a.act = std::move(act);
    m_script.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectAbout()
{
    Answer a;
    a.kind = PromptKind::About;
    m_script.push_back(std::move(a));
    return *this;
}

ScriptedPrompts& ScriptedPrompts::ExpectSplash()
{
    Answer a;
    a.kind = PromptKind::Splash;
    m_script.push_back(std::move(a));
    return *this;
}

std::optional<ScriptedPrompts::Answer> ScriptedPrompts::next(const PromptRecord& record)
{
    // Every prompt is recorded, even an unexpected one.
    m_records.push_back(record);
    const std::string shown = record.Text.empty() ? record.Caption : record.Text;
    if (m_script.empty()) {
        ADD_FAILURE() << "Unexpected " << kindName(record.Kind) << ": \"" << shown << "\".";
        return std::nullopt;
    }
    // On a mismatch the scripted answer stays at the front, so a later prompt of the right kind
    // can still take it. If none comes, the destructor reports it.
    if (m_script.front().kind != record.Kind) {
        ADD_FAILURE() << "The script expected " << withArticle(m_script.front().kind) << " but "
                      << withArticle(record.Kind) << " came: \"" << shown << "\".";
        return std::nullopt;
    }
    Answer a = std::move(m_script.front());
    m_script.pop_front();
    return a;
}

int ScriptedPrompts::MessageDlg(
    const std::string& text, TMsgDlgType type, TMsgDlgButtons buttons, const std::string& caption)
{
    PromptRecord r;
    r.Kind = PromptKind::Message;
    r.Caption = caption;
    r.Text = text;
    r.Type = type;
    r.Buttons = buttons;
    const std::optional<Answer> a = next(r);
    // Without a usable answer the box returns Cancel if it has that button, else No, else OK; a
    // Yes/No box gives mrNo.
    const int safe = buttons.Contains(mbCancel) ? mrCancel : buttons.Contains(mbNo) ? mrNo : mrOk;
    if (!a)
        return safe;
    // A text mismatch is reported but the scripted result is still returned.
    if (!a->text.empty() && text.find(a->text) == std::string::npos)
        ADD_FAILURE() << "The message box shows \"" << text << "\" instead of \"" << a->text
                      << "\".";
    if (!offered(buttons, a->result)) {
        ADD_FAILURE() << "The scripted answer " << a->result
                      << " is not a button of the message box \"" << text << "\".";
        return safe;
    }
    return a->result;
}

std::string ScriptedPrompts::InputBox(
    const std::string& caption, const std::string& prompt, const std::string& preset)
{
    PromptRecord r;
    r.Kind = PromptKind::Input;
    r.Caption = caption;
    r.Text = prompt;
    r.Preset = preset;
    const std::optional<Answer> a = next(r);
    // With no usable answer, or a cancelled one, the box returns the preset text unchanged.
    return !a || a->cancelled ? preset : a->text;
}

std::vector<std::string> ScriptedPrompts::OpenDialog(const TFileDialogOptions& options)
{
    PromptRecord r;
    r.Kind = PromptKind::Open;
    r.Caption = options.Title;
    r.Options = options;
    const std::optional<Answer> a = next(r);
    if (!a)
        return {};
    // Too many files are reported, but all of them are still returned.
    if (a->files.size() > 1 && !options.AllowMultiSelect)
        ADD_FAILURE() << "The open dialog allows one file, but the script chose " << a->files.size()
                      << ".";
    return a->files;
}

std::optional<std::string> ScriptedPrompts::SaveDialog(const TFileDialogOptions& options)
{
    PromptRecord r;
    r.Kind = PromptKind::Save;
    r.Caption = options.Title;
    r.Options = options;
    const std::optional<Answer> a = next(r);
    if (!a || !a->path)
        return std::nullopt;
    // As the real dialog does with a typed name.
    return ApplyDefaultExt(*a->path, options.DefaultExt);
}

std::optional<std::string> ScriptedPrompts::SelectDirectory(
    const std::string& caption, const std::string& initialDir)
{
    PromptRecord r;
    r.Kind = PromptKind::Folder;
    r.Caption = caption;
    r.Options.InitialDir = initialDir;
    const std::optional<Answer> a = next(r);
    // Without a usable answer the dialog behaves as cancelled and returns no folder.
    return a ? a->path : std::nullopt;
}

std::optional<TPickOneAnswer> ScriptedPrompts::PickOne(
    const std::string& caption, const std::string& text, const std::vector<std::string>& options)
{
    PromptRecord r;
    r.Kind = PromptKind::PickOne;
    r.Caption = caption;
    r.Text = text;
    r.Items = options;
    const std::optional<Answer> a = next(r);
    // Any failure returns a default TPickOneAnswer rather than the scripted one.
    if (!a)
        return TPickOneAnswer {};
    if (a->result != mrOk && a->result != mrCancel) {
        ADD_FAILURE() << "The pick-one dialog \"" << text << "\" ends with OK or Cancel, not "
                      << a->result << ".";
        return TPickOneAnswer {};
    }
    // -1 is accepted as "no item chosen"; anything below it, or past the last option, fails.
    if (a->itemIndex < -1 || a->itemIndex >= static_cast<int>(options.size())) {
        ADD_FAILURE() << "The pick-one dialog \"" << text << "\" has " << options.size()
                      << " options; the script chose " << a->itemIndex << ".";
        return TPickOneAnswer {};
    }
    return TPickOneAnswer { a->result, a->itemIndex };
}

void ScriptedPrompts::ShowAbout(const TAboutPrompt& about, const std::function<void()>&)
{
    PromptRecord r;
    r.Kind = about.Splash ? PromptKind::Splash : PromptKind::About;
    r.Caption = about.Caption;
    // The lines are joined with newlines, with no newline before the first.
    for (std::size_t i = 0; i < about.Lines.size(); ++i)
        r.Text += (i == 0 ? "" : "\n") + about.Lines[i];
    r.Seconds = about.Seconds;
    // The answer is only checked for its kind and order; nothing from it is used, and the callback
    // passed in is ignored.
    next(r);
}

std::optional<TModalResult> ScriptedPrompts::showForm(TForm& form)
{
    // The hook takes over as soon as a form answer waits anywhere in the script, even behind other
    // answers. next() then decides whether this form comes in its turn.
    const bool scripted = std::any_of(m_script.begin(), m_script.end(),
        [](const Answer& a) { return a.kind == PromptKind::Form; });
    if (!scripted)
        return m_previousFormHook ? m_previousFormHook(form) : std::nullopt;
    PromptRecord r;
    r.Kind = PromptKind::Form;
    r.Caption = form.Caption();
    const std::optional<Answer> a = next(r);
    // A form that comes out of turn is closed as cancelled.
    if (!a)
        return mrCancel;
    if (a->text != r.Caption) {
        ADD_FAILURE() << "The script expected the dialog form \"" << a->text << "\" but \""
                      << r.Caption << "\" came.";
        return mrCancel;
    }
    // The form's own OnShow fills it first, as it would for the user.
    form.OnShow = [shown = &form, own = form.OnShow, act = a->act](TObject& sender) {
        // The answer is for this showing only; putting the form's own handler back frees this
        // one, so what it needs is taken out first.
        TForm& dialog = *shown;
        // Copies are taken so that they outlive the handler that holds them.
        const TNotifyEvent ownShow = own;
        const std::function<void(TForm&)> play = act;
        dialog.OnShow = ownShow;
        if (ownShow)
            ownShow(sender);
        if (play)
            play(dialog);
        // An answer that leaves the form open is reported, and the form is closed as cancelled so
        // the test cannot hang.
        if (dialog.ModalResult() == mrNone) {
            ADD_FAILURE() << "The dialog form \"" << dialog.Caption()
                          << "\" is still open after its scripted answer.";
            dialog.SetModalResult(mrCancel);
        }
        // The modal loop wakes up to see the result.
        PostMessage(dialog.Handle(), WM_NULL);
    };
    // The form then goes through its normal modal showing, and its OnShow plays the answer.
    return std::nullopt;
}
