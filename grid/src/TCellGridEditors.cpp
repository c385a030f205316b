// The grid's control editors, one per editor type that has one, made on first use.
#include "grid/GridSpin.h"
#include "grid/TCellGrid.h"
#include "grid/TCellRichEdit.h"

namespace grid {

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
    default:
        return nullptr;
    }
}

TGridSpin& TCellGrid::SpinEdit()
{
    if (!m_spin)
        m_spin = new TGridSpin(*this);
    return *m_spin;
}

} // namespace grid
