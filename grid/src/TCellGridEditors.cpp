// The grid's control editors, one per editor type that has one, made on first use.
#include "grid/TCellGrid.h"

namespace grid {

CellControlEditor* TCellGrid::CreateControlEditor(TEditorType)
{
    return nullptr;
}

} // namespace grid
