// TTreeDragManager: what every data drag of a tree goes through, as the drop target of the
// tree's window and as the source of the tree's own drags. The owner may supply its own manager
// (OnCreateDragManager); the tree's state of its drags stays the tree's (TreeDragSource,
// TreeDropTarget) whichever manager it has.
#pragma once

#include "platform/DataDrag.h"
#include "platform/TBitmap.h"
#include "platform/Types.h"
#include "treeview/TreeTypes.h"

#include <cstdint>
#include <functional>
#include <memory>

class TWinControl;

namespace treeview {

// The tree's own handling of each step of a data drag over it (drop target and mode,
// OnDragOver, OnDragDrop). A manager hands the steps on to it; each step reads the layer's
// record (the pointer in screen coordinates) and sets its Effect.
class ITreeDragTarget {
public:
    virtual ~ITreeDragTarget() = default;
    virtual void DragEnter(TDataDragRec& rec) = 0;
    virtual void DragOver(TDataDragRec& rec) = 0;
    virtual void DragLeave() = 0;
    virtual void Drop(TDataDragRec& rec) = 0;
};

// A tree's drag manager. The tree passes itself with every call, so a manager keeps no hold on
// a tree and may outlive it (or serve several). Main thread only.
class ITreeDragManager {
public:
    virtual ~ITreeDragManager() = default;

    // As drop target: the steps of a data drag over tree's window, each setting rec.Effect.
    virtual void DragEnter(ITreeDragTarget& tree, TDataDragRec& rec) = 0;
    virtual void DragOver(ITreeDragTarget& tree, TDataDragRec& rec) = 0;
    virtual void DragLeave(ITreeDragTarget& tree) = 0;
    virtual void Drop(ITreeDragTarget& tree, TDataDragRec& rec) = 0;
    // As drop source: runs the modal drag of data from source (the tree's window) with the
    // effects allowed and the picture held at hotSpot; the effect the drop took, none for a
    // cancel.
    virtual std::uint32_t DoDragDrop(TWinControl& source, const std::shared_ptr<IDataObject>& data,
        std::uint32_t allowedEffects, const TBitmap& image, TPoint hotSpot)
        = 0;

    // The data of the drag over the tree, from its enter to its leave or drop.
    virtual std::shared_ptr<IDataObject> DataObject() const = 0;
    // The tree of this process whose nodes that data carries, while it lives.
    virtual TBaseTree* DragSource() const = 0;
    virtual bool IsDropTarget() const = 0;
};

// The manager a tree makes for itself: it keeps the drag over the tree and hands every step to
// the tree; the tree's own drags run in the layer's drag loop. Derive from it to watch or bend
// single steps.
class TTreeDragManager : public ITreeDragManager {
public:
    void DragEnter(ITreeDragTarget& tree, TDataDragRec& rec) override;
    void DragOver(ITreeDragTarget& tree, TDataDragRec& rec) override;
    void DragLeave(ITreeDragTarget& tree) override;
    void Drop(ITreeDragTarget& tree, TDataDragRec& rec) override;
    std::uint32_t DoDragDrop(TWinControl& source, const std::shared_ptr<IDataObject>& data,
        std::uint32_t allowedEffects, const TBitmap& image, TPoint hotSpot) override;

    std::shared_ptr<IDataObject> DataObject() const override { return m_data; }
    TBaseTree* DragSource() const override;
    bool IsDropTarget() const override { return m_isDropTarget; }

private:
    std::shared_ptr<IDataObject> m_data;
    bool m_isDropTarget = false;
};

// The owner may supply the tree's drag manager, asked once when the tree first needs one; left
// empty, the tree makes a TTreeDragManager. The tree keeps it for its life, shared with the
// owner if the owner keeps it too.
using TTreeCreateDragManagerEvent
    = std::function<void(TBaseTree& Sender, std::shared_ptr<ITreeDragManager>& DragManager)>;

} // namespace treeview
