// The pick-one dialog component: asks the user to choose one entry of a list of strings.
#pragma once

#include "platform/TComponent.h"
#include "platform/TStringList.h"

#include <string>

// Execute shows a small modal window with Text above a drop-down list of Options, OK and
// Cancel, and returns mrOk (1) or mrCancel (2; closing the window cancels too). Nothing is
// preselected, so OK may come with no choice: ItemIndex is then -1, and callers treat -1 as
// Cancel. After Cancel, ItemIndex still tells what was chosen. The window comes through the
// prompts seam (Prompts().PickOne), which tests answer instead of a user. Options holds copies
// of the caller's strings with the caller's objects attached; the dialog never frees those
// objects. Main thread only.
class TOVComboSelectDialog : public TComponent {
public:
    explicit TOVComboSelectDialog(TComponent* owner);
    ~TOVComboSelectDialog() override;

    // A fixed banner: what is written is kept apart and never read back.
    const std::string& About() const noexcept { return m_about; }
    void SetAbout(std::string value) { m_aboutWritten = std::move(value); }

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value) { m_caption = std::move(value); }
    // The prompt above the list.
    const std::string& Text() const noexcept { return m_text; }
    void SetText(std::string value) { m_text = std::move(value); }
    const TStringList& Options() const noexcept { return m_options; }
    // Copies value's strings and attached objects; the caller's list is left as it was.
    void SetOptions(const TStringList& value) { m_options.Assign(value); }

    // The index in Options of the entry chosen in the last Execute, -1 when none was.
    int ItemIndex() const noexcept { return m_itemIndex; }
    // The object attached to the chosen entry; nullptr when ItemIndex is -1.
    TObject* SelectedObject() const;

    int Execute();

private:
    std::string m_about;
    std::string m_aboutWritten;
    std::string m_caption = "Select";
    std::string m_text = "Please choose from one of these options:";
    TStringList m_options;
    int m_itemIndex = -1;
};
