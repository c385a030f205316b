// The grid's control editors, one per editor type that has one, made on first use.
#include "grid/TCellGrid.h"
#include "grid/TCellRichEdit.h"

namespace grid {

CellControlEditor* TCellGrid::CreateControlEditor(TEditorType type)
{
    switch (type) {
    case edRichEdit:
        return &(new TCellRichEdit(*this))->Editor();
    default:
        return nullptr;
    }
}

} // namespace grid
