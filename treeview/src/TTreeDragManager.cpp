// The drag manager a tree makes for itself: the drag over the tree, handed on step by step, and
// the tree's own drags run in the layer's drag loop.
#include "treeview/TTreeDragManager.h"

#include "platform/ScopeExit.h"
#include "treeview/TreeDragSource.h"

namespace treeview {

void TTreeDragManager::DragEnter(ITreeDragTarget& tree, TDataDragRec& rec)
{
    m_data = rec.Data;
    m_isDropTarget = true;
    tree.DragEnter(rec);
}

void TTreeDragManager::DragOver(ITreeDragTarget& tree, TDataDragRec& rec)
{
    // A move may come without its enter (the drag began over a child window).
    if (!m_isDropTarget) {
        m_data = rec.Data;
        m_isDropTarget = true;
    }
    tree.DragOver(rec);
}

void TTreeDragManager::DragLeave(ITreeDragTarget& tree)
{
    ScopeExit forget([&] {
        m_data.reset();
        m_isDropTarget = false;
    });
    tree.DragLeave();
}

void TTreeDragManager::Drop(ITreeDragTarget& tree, TDataDragRec& rec)
{
    ScopeExit forget([&] {
        m_data.reset();
        m_isDropTarget = false;
    });
    if (!m_isDropTarget) {
        m_data = rec.Data;
        m_isDropTarget = true;
    }
    tree.Drop(rec);
}

std::uint32_t TTreeDragManager::DoDragDrop(TWinControl& source,
    const std::shared_ptr<IDataObject>& data, std::uint32_t allowedEffects, const TBitmap& image,
    TPoint hotSpot)
{
    return DataDragLoop().Run(source, data, allowedEffects, image, hotSpot);
}

TBaseTree* TTreeDragManager::DragSource() const
{
    return TreeDragSource::TreeFromDataObject(m_data.get());
}

} // namespace treeview
