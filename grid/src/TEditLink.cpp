// The program's own cell editor; see TEditLink.h. The grid's side of the road is in
// TCellGridLink.cpp.
#include "grid/TEditLink.h"

#include "grid/TCellGrid.h"
#include "platform/Messages.h"
#include "platform/TForm.h"

namespace grid {

namespace {

// Sets a flag for the length of a scope, back to what it was after.
class FlagScope {
public:
    FlagScope(bool& flag, bool value) noexcept
        : m_flag(flag)
        , m_old(flag)
    {
        m_flag = value;
    }
    FlagScope(const FlagScope&) = delete;
    FlagScope& operator=(const FlagScope&) = delete;
    ~FlagScope() { m_flag = m_old; }

private:
    bool& m_flag;
    bool m_old;
};

} // namespace

TEditLink::TEditLink(TComponent* owner)
    : TComponent(owner)
{
}

TEditLink::~TEditLink()
{
    Destroying();
    if (m_popupForm) {
        m_popupForm->OnDeactivate = nullptr;
        RemoveFreeNotification(m_popupForm);
        delete m_popupForm;
        m_popupForm = nullptr;
    }
    if (m_grid) {
        if (m_grid->EditLink() == this)
            m_grid->SetEditLink(nullptr);
        RemoveFreeNotification(m_grid);
    }
}

void TEditLink::Notification(TComponent* component, TOperation operation)
{
    TComponent::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == m_grid)
        m_grid = nullptr;
    if (component == m_popupForm)
        m_popupForm = nullptr;
}

bool TEditLink::EditLive() const noexcept
{
    return m_grid && m_serial != 0 && m_grid->EditActive() && m_grid->EditSerial() == m_serial
        && m_grid->EditorType() == edCustom;
}

void TEditLink::EditKeyDown(TObject&, WORD& key, TShiftState shift)
{
    bool leaves = false;
    switch (key) {
    case VK_TAB:
        leaves = true;
        break;
    case VK_RETURN:
        leaves = !m_wantKeyReturn;
        break;
    case VK_ESCAPE:
        leaves = !m_wantKeyEscape;
        break;
    case VK_PRIOR:
    case VK_NEXT:
        leaves = !m_wantKeyPriorNext;
        break;
    case VK_END:
        leaves = !m_wantKeyHomeEnd;
        break;
    case VK_LEFT:
    case VK_RIGHT:
        leaves = !m_wantKeyLeftRight;
        break;
    case VK_UP:
    case VK_DOWN:
        leaves = !m_wantKeyUpDown;
        break;
    default:
        // Home moves inside the control, whatever WantKeyHomeEnd says.
        break;
    }
    if (!leaves || !EditLive())
        return;

    TCellGrid& grid = *m_grid;
    const std::uint32_t serial = m_serial;
    const WORD leaving = key;
    // The control is gone once the edit ends: no key of it goes on (a Tab would move the
    // form's focus, a Return reach its default button).
    key = 0;
    {
        // Escape: what the control's exit would commit is dropped instead of written and then
        // undone, so the cell never shows it.
        FlagScope cancel(m_cancelled, leaving == VK_ESCAPE);
        {
            FlagScope keyExit(m_keyExit, true);
            SetFocus(false);
        }
        // A popup form hears of its deactivation when the window system gets round to it,
        // which may be after the edit ended: its value is written here as the deactivation
        // would (nothing when it already was).
        if (m_popupForm && m_serial == serial && !m_cancelled)
            SetCellFromLink(GetEditorValue());
        if (leaving == VK_ESCAPE && m_grid == &grid && m_serial == serial
            && cellText() != m_startText)
            grid.SetCellValue(grid.DisplColIndex(m_col), m_row, m_startText);
        if (grid.EditActive() && grid.EditSerial() == serial)
            grid.EndControlEdit();
    }
    if (m_serial == serial)
        releasePopup();
    if (leaving == VK_RETURN)
        grid.AdvanceEditCell(grid.Col(), grid.Row(), true, true, false);
    else if (leaving == VK_UP || leaving == VK_DOWN)
        grid.HandleEditorKey(leaving, shift);
}

TWinControl* TEditLink::GetEditControl()
{
    return nullptr;
}

void TEditLink::CreateEditor(TWinControl*)
{
}

void TEditLink::DestroyEditor()
{
}

void TEditLink::SetFocus(bool value)
{
    if (value) {
        if (TWinControl* control = GetEditControl(); control && control->CanFocus())
            control->SetFocus();
    } else if (m_grid && m_grid->CanFocus())
        m_grid->SetFocus();
}

void TEditLink::SetRect(const TRect& r)
{
    TWinControl* control = GetEditControl();
    if (!control)
        return;
    const int line = m_grid ? m_grid->GridLineWidth() : 0;
    control->SetBounds(r.Left, r.Top, r.Width() - line, r.Height() - line);
}

void TEditLink::SetVisible(bool value)
{
    if (TWinControl* control = GetEditControl())
        control->SetVisible(value);
}

void TEditLink::ApplyProperties()
{
}

void TEditLink::ApplyCellLook(TColor, const TFont&)
{
}

std::string TEditLink::GetEditorValue()
{
    return {};
}

void TEditLink::SetEditorValue(const std::string&)
{
}

void TEditLink::EditExit()
{
    // The control's exit while this commit ends the edit (it hides) is the same commit.
    if (m_exiting || !EditLive())
        return;
    {
        FlagScope exiting(m_exiting, true);
        // Escape drops the value: it is not even read.
        if (!m_cancelled)
            SetCellFromLink(GetEditorValue());
        if (!m_ending && EditLive())
            m_grid->EndControlEdit();
    }
    // Inside EditorToCell the control is being hidden; its window stays until it is freed.
    if (m_ending)
        return;
    if (TWinControl* control = GetEditControl(); control && control->HandleAllocated())
        SendMessage(control->Handle(), WM_CLOSE);
}

void TEditLink::SetCellFromLink(const std::string& value)
{
    // As every control editor: written once, and only when it changes the cell.
    if (m_cancelled || !EditLive() || value == cellText())
        return;
    m_grid->SetCellValue(m_grid->DisplColIndex(m_col), m_row, value);
}

std::string TEditLink::cellText() const
{
    return m_grid->GetCellText(m_grid->DisplColIndex(m_col), m_row);
}

void TEditLink::PopupExit()
{
    const std::uint32_t serial = m_serial;
    EditExit();
    if (m_serial == serial)
        releasePopup();
}

void TEditLink::PopupDeactivate(TObject&)
{
    if (!EditLive()) {
        // A deactivation after the edit ended writes nothing; the form only goes.
        releasePopup();
        return;
    }
    if (m_keyExit)
        SetCellFromLink(GetEditorValue());
    else
        PopupExit();
}

void TEditLink::releasePopup()
{
    TForm* form = m_popupForm;
    if (!form)
        return;
    m_popupForm = nullptr;
    RemoveFreeNotification(form);
    form->OnDeactivate = nullptr;
    form->Hide();
    // It may be the form whose event runs now.
    form->Release();
}

} // namespace grid
