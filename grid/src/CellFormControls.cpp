// The editors of the HTML form controls in cells.
#include "grid/CellFormControls.h"

#include "platform/Messages.h"

namespace grid {

// ---- FormControlSession

void FormControlSession::start(TWinControl& control, const TRect& rect, TFormControlDone done)
{
    // A set callback marks the session open; finish and closingKey test it.
    m_done = std::move(done);
    control.SetBoundsRect(rect);
    control.SetEnabled(true);
    control.SetVisible(true);
    if (control.CanFocus())
        control.SetFocus();
}

void FormControlSession::finish(TWinControl& control, bool commit, const std::string& value)
{
    // Returns at once when no session is open.
    if (!m_done)
        return;
    // Cleared first: the exit that hiding the focused editor brings closes nothing again.
    TFormControlDone done = std::move(m_done);
    // A moved-from std::function has an unspecified state, so it is emptied explicitly.
    m_done = nullptr;
    control.SetVisible(false);
    control.SetEnabled(false);
    // The callback runs only on commit, after the editor is hidden.
    if (commit)
        done(value);
}

bool FormControlSession::closingKey(WORD key, bool& commit) const noexcept
{
    if (!m_done)
        return false;
    // Enter and Tab commit, Escape cancels; commit is written for any key, but only the return
    // value says whether it applies.
    commit = key != VK_ESCAPE;
    return key == VK_RETURN || key == VK_TAB || key == VK_ESCAPE;
}

// ---- TControlEdit

TControlEdit::TControlEdit(TComponent* owner)
    : TEdit(owner)
{
    SetVisible(false);
    SetEnabled(false);
}

void TControlEdit::Open(const TRect& rect, const std::string& value, TFormControlDone done)
{
    SetText(value);
    start(*this, rect, std::move(done));
    // Selected after focus, so typing replaces the old value.
    SelectAll();
}

void TControlEdit::Commit()
{
    finish(*this, true, TEdit::Text());
}

void TControlEdit::Cancel()
{
    finish(*this, false, {});
}

void TControlEdit::KeyDown(WORD& key, TShiftState shift)
{
    TEdit::KeyDown(key, shift);
    bool commit = false;
    // A key the base handler already consumed, left as 0, is skipped.
    if (key && closingKey(key, commit)) {
        key = 0;
        commit ? Commit() : Cancel();
    }
}

void TControlEdit::DoExit()
{
    TEdit::DoExit();
    // Leaving focus commits; if the session was already closed this does nothing.
    Commit();
}

// ---- TControlCombo

TControlCombo::TControlCombo(TComponent* owner)
    : TCellComboBox(owner)
{
    SetVisible(false);
    SetEnabled(false);
}

void TControlCombo::Open(const TRect& rect, const std::string& value,
    const std::vector<std::string>& values, bool editable, int dropCount, TFormControlDone done)
{
    // Editable combos take typed text; the others allow only list entries.
    SetStyle(editable ? csDropDown : csDropDownList);
    Items().Clear();
    for (const std::string& item : values)
        Items().Add(item);
    // A count of 0 or less keeps the current drop-down count.
    if (dropCount > 0)
        SetDropDownCount(dropCount);
    SetText(value);
    start(*this, rect, std::move(done));
}

void TControlCombo::Commit()
{
    finish(*this, true, TComboBox::Text());
}

void TControlCombo::Cancel()
{
    finish(*this, false, {});
}

void TControlCombo::KeyDown(WORD& key, TShiftState shift)
{
    TCellComboBox::KeyDown(key, shift);
    bool commit = false;
    // While the list is open these keys are left to it.
    if (key && !DroppedDown() && closingKey(key, commit)) {
        key = 0;
        commit ? Commit() : Cancel();
    }
}

void TControlCombo::DoExit()
{
    TCellComboBox::DoExit();
    Commit();
}

void TControlCombo::Change()
{
    TCellComboBox::Change();
    // In list-only style a pick commits at once.
    if (Style() == csDropDownList)
        Commit();
}

} // namespace grid
