// The grid's side of cell editing: the hooks the program and subclasses override, handed on to
// GridEditor, which keeps the state of edits.
#include "grid/TCellGrid.h"

namespace grid {

void TCellGrid::EndControlEdit()
{
    m_editor.End();
}

bool TCellGrid::ValidateCell(const std::string& value)
{
    return m_editor.Validate(value);
}

} // namespace grid
