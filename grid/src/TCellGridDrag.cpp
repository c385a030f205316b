// TCellGrid's drag and drop. Not built yet: the settings are stored and nothing registers.
#include "grid/GridDragDrop.h"
#include "grid/TCellGrid.h"

namespace grid {

void TCellGrid::SetOleDropTarget(bool value)
{
    DragDropSettings.OleDropTarget = value;
}

void TCellGrid::SetOleDropRTF(bool value)
{
    DragDropSettings.OleDropRTF = value;
}

bool TCellGrid::OleDropTargetRegistered() const
{
    return false;
}

} // namespace grid
