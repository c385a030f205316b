// The grid's control editors, one per editor type that has one, made on first use, and the
// editors of the HTML form controls in cells.
#include "grid/CellFormControls.h"
#include "grid/GridControlEditors.h"
#include "grid/GridSpin.h"
#include "grid/HTMLMarkup.h"
#include "grid/PopupButton.h"
#include "grid/TCellGrid.h"
#include "grid/TCellRichEdit.h"

namespace grid {

// Editor types not listed yield nullptr. The rich edit hands back the editor inside a new
// TCellRichEdit, while the four spin types all get the one spin from SpinEdit rather than a new
// object.
CellControlEditor* TCellGrid::CreateControlEditor(TEditorType type)
{
    switch (type) {
    case edRichEdit:
        return &(new TCellRichEdit(*this))->Editor();
    case edSpinEdit:
    case edFloatSpinEdit:
    case edTimeSpinEdit:
    case edDateSpinEdit:
        // One spin for the four, so the range the owner gives it holds for each.
        return &SpinEdit();
    case edComboEdit:
    case edComboList:
        return new TGridCombo(*this, type);
    case edEditBtn:
    case edNumericEditBtn:
    case edFloatEditBtn:
        return new TGridEditBtn(*this, type);
    case edUnitEditBtn:
        return new TGridUnitEditBtn(*this);
    case edCheckBox:
        return new TGridCheckBox(*this);
    case edDateEdit:
    case edDateEditUpDown:
    case edTimeEdit:
        return new TGridDatePicker(*this, type);
    case edButton:
        return new TGridButton(*this);
    default:
        return nullptr;
    }
}

// Made on the first call; every later call returns that same spin.
TGridSpin& TCellGrid::SpinEdit()
{
    if (!m_spin)
        m_spin = new TGridSpin(*this);
    return *m_spin;
}

// Likewise made once, on the first call, and reused after.
TPopupButton& TCellGrid::PopupButton()
{
    if (!m_popupButton)
        m_popupButton = new TPopupButton(this);
    return *m_popupButton;
}

// Only one form control is open at a time: the combo's pending value, then the edit's own, are
// committed before the edit is reopened for the new cell.
void TCellGrid::ShowControlEdit(
    int col, int row, const std::string& ctrlId, const TRect& rect, const std::string& value)
{
    if (!m_controlEdit) {
        m_controlEdit = new TControlEdit(this);
        m_controlEdit->SetParent(this);
    }
    if (m_controlCombo)
        m_controlCombo->Commit();
    m_controlEdit->Commit();
    m_controlEdit->SetMaxLength(MaxEditLength());
    // Kept as a real index so the callback reads and writes the same stored cell; controlEditDone
    // turns it back into a display index for the event.
    const int realCol = RealColIndex(col);
    m_controlEdit->Open(rect, value, [this, realCol, row, ctrlId](const std::string& newValue) {
        controlEditDone(realCol, row, ctrlId, newValue);
    });
}

void TCellGrid::ShowControlCombo(int col, int row, const std::string& ctrlId, const TRect& rect,
    const std::string& value, const std::vector<std::string>& values, bool editable, int dropCount)
{
    if (!m_controlCombo) {
        m_controlCombo = new TControlCombo(this);
        m_controlCombo->SetParent(this);
    }
    // Same order as ShowControlEdit: the other control commits first, then this one, before it
    // opens with its list of values.
    if (m_controlEdit)
        m_controlEdit->Commit();
    m_controlCombo->Commit();
    m_controlCombo->SetMaxLength(MaxEditLength());
    const int realCol = RealColIndex(col);
    m_controlCombo->Open(rect, value, values, editable, dropCount,
        [this, realCol, row, ctrlId](
            const std::string& newValue) { controlEditDone(realCol, row, ctrlId, newValue); });
}

void TCellGrid::controlEditDone(
    int col, int row, const std::string& ctrlId, const std::string& value)
{
    // An editor losing the focus while the grid goes has no cell left to write.
    if (ComponentState().Contains(csDestroying) || row >= RowCount())
        return;
    // The control's value is replaced inside the cell's text; the cell is rewritten only when
    // ReplaceControlValue returns true, but the event fires either way.
    std::string text = GetCellText(col, row);
    if (ReplaceControlValue(text, ctrlId, value))
        SetCellText(col, row, std::move(text));
    if (OnControlEditDone)
        OnControlEditDone(*this, row, DisplColIndex(col), ctrlId, value);
}

} // namespace grid
