// The grid's drop-down cell editor; see TOVCellGridCombo.h.
#include "dialogs/TOVCellGridCombo.h"

#include "grid/TCellGrid.h"
#include "platform/LocaleInfo.h"
#include "platform/TThread.h"

#include <utility>

// m_self holds a shared pointer to this link. Queued frees capture only a weak_ptr to it, so once
// the destructor resets it, a queued callback finds nothing and does nothing.
TOVCellGridCombo::TOVCellGridCombo(TComponent* owner)
    : grid::TEditLink(owner)
    , m_self(std::make_shared<TOVCellGridCombo*>(this))
{
}

TOVCellGridCombo::~TOVCellGridCombo()
{
    Destroying();
    // Dropping m_self before freeing makes any still-queued free a no-op. The retired combos are
    // then freed here, because no queued call will reach them.
    m_self.reset();
    freeRetired();
    // A combo still there is its owner's; it only stops calling this link.
    if (m_combo) {
        RemoveFreeNotification(m_combo);
        m_combo->OnExit = nullptr;
        m_combo->OnChange = nullptr;
        m_combo->OnKeyDown = nullptr;
        m_combo = nullptr;
    }
}

// Clears m_combo, and removes any retired entry, for a combo its owner frees. Neither pointer can
// then be used or deleted again.
void TOVCellGridCombo::Notification(TComponent* component, TOperation operation)
{
    grid::TEditLink::Notification(component, operation);
    if (operation != opRemove)
        return;
    if (component == m_combo)
        m_combo = nullptr;
    std::erase(m_retired, component);
}

TWinControl* TOVCellGridCombo::GetEditControl()
{
    return m_combo;
}

void TOVCellGridCombo::CreateEditor(TWinControl*)
{
    grid::TCellGrid* grid = Grid();
    // An earlier combo is hidden now and deleted later from the main-thread queue, not deleted
    // here.
    if (m_combo)
        retire(std::exchange(m_combo, nullptr));
    auto* combo = new TComboBox(grid && grid->Owner() ? grid->Owner() : this);
    m_combo = combo;
    // Lets Notification learn when the owner (the grid's owner, else this link) frees the combo.
    FreeNotification(combo);
    // Events of a combo an edit has left behind are not this edit's.
    combo->OnExit = [this](TObject& sender) { comboExit(sender); };
    combo->OnChange = [this](TObject& sender) { comboChange(sender); };
    combo->OnKeyDown = [this](TObject& sender, WORD& key, TShiftState shift) {
        if (&sender == m_combo)
            EditKeyDown(sender, key, shift);
    };
    combo->SetStyle(csDropDownList);
    // Zero size until SetRect places it over the cell.
    combo->SetBounds(0, 0, 0, 0);
    combo->SetParent(grid && grid->Parent() ? grid->Parent() : grid);
    combo->Items().Assign(m_items);
    SetWantKeyUpDown(true);
}

void TOVCellGridCombo::DestroyEditor()
{
    if (m_combo)
        retire(std::exchange(m_combo, nullptr));
}

void TOVCellGridCombo::SetRect(const TRect& r)
{
    grid::TCellGrid* grid = Grid();
    if (!m_combo || !grid)
        return;
    TPoint at { r.Left, r.Top };
    // The cell rect is in grid client coordinates. When the combo sits on the grid's parent, it is
    // mapped through the screen. For example, a grid at (100, 50) in its parent turns the cell
    // corner (10, 20) into (110, 70).
    if (TWinControl* parent = m_combo->Parent(); parent && parent != grid)
        at = parent->ScreenToClient(grid->ClientToScreen(at));
    grid::TEditLink::SetRect(TRect(at.X, at.Y, at.X + r.Width(), at.Y + r.Height()));
}

std::string TOVCellGridCombo::GetEditorValue()
{
    if (OnGetValue)
        OnGetValue(*this);
    // With no combo or no chosen item, the value last given to SetEditorValue comes back
    // unchanged, so a value missing from the list survives the edit.
    if (!m_combo || m_combo->ItemIndex() < 0)
        return m_given;
    return m_combo->Text();
}

void TOVCellGridCombo::SetEditorValue(const std::string& value)
{
    m_given = value;
    if (!m_combo)
        return;
    // The match ignores case and the first match wins. No match leaves ItemIndex at -1.
    const std::string wanted = AnsiUpperCase(value);
    int index = -1;
    for (int i = 0; i < m_combo->Items().Count() && index < 0; ++i)
        if (AnsiUpperCase(m_combo->Items()[i]) == wanted)
            index = i;
    m_combo->SetItemIndex(index);
}

void TOVCellGridCombo::comboExit(TObject& sender)
{
    if (&sender == m_combo)
        EditExit();
}

void TOVCellGridCombo::comboChange(TObject& sender)
{
    if (&sender != m_combo || !EditLive())
        return;
    // A choice ends the edit as a leaving key does: the grid has the focus afterwards, not
    // whichever control the toolkit finds once the combo hides.
    SetFocus(false);
    EditExit();
}

void TOVCellGridCombo::retire(TComboBox* combo)
{
    combo->Hide();
    m_retired.push_back(combo);
    // Only one free is queued at a time. Later retirements before it runs join the pending list.
    if (m_freeQueued)
        return;
    m_freeQueued = true;
    QueueInMainThread([self = std::weak_ptr<TOVCellGridCombo*>(m_self)] {
        if (const auto link = self.lock())
            (*link)->freeRetired();
    });
}

void TOVCellGridCombo::freeRetired()
{
    // The flag is cleared and the list swapped out first, so a retirement after this point queues
    // a new call.
    m_freeQueued = false;
    std::vector<TComboBox*> retired;
    retired.swap(m_retired);
    for (TComboBox* combo : retired) {
        RemoveFreeNotification(combo);
        delete combo;
    }
}
