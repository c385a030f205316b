// TreeDropTarget: a tree's side of drags over it, of both kinds (control drags and data drags):
// the data and the source tree of the drag, where the pointer is, what a control drag's last
// move decided for its drop; and the rules for the drop mode and the suggested effect.
#pragma once

#include "platform/DataDrag.h"
#include "platform/Messages.h"
#include "platform/TDragObject.h"
#include "platform/Types.h"
#include "treeview/TreePaint.h"
#include "treeview/TreeTypes.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace treeview {

// Owned by its tree; holds nodes only between a drag's enter and its leave or drop. Main thread
// only.
class TreeDropTarget {
public:
    // The effect a drop would take before the owner is asked: from allowed, copy for nodes of
    // another tree or other data and move within the tree; Shift alone asks for move, Ctrl
    // alone for copy, Ctrl+Shift or Alt for link, each only when allowed.
    static std::uint32_t SuggestedEffect(
        std::uint32_t allowed, bool fromThisTree, TShiftState shift) noexcept;
    // Where a drop on a node goes: on it when the pointer is over its label or image or no drop
    // mark is shown, else above or below it by the row's middle (y within [top, bottom)).
    static TDropMode ModeAt(bool onContent, bool showDropmark, int y, int top, int bottom) noexcept;

    // A data drag came in (data nullptr for a control drag); the tree is the drop target until
    // Leave.
    void Enter(std::shared_ptr<IDataObject> data) noexcept;
    void Leave() noexcept;
    bool Active() const noexcept { return m_active; }
    const std::shared_ptr<IDataObject>& Data() const noexcept { return m_data; }
    // The tree whose nodes the data carries, while it lives.
    TBaseTree* SourceTree() const noexcept;

    // The pointer during the drag (client coordinates); edge scrolling follows it.
    TPoint Point() const noexcept { return m_point; }
    void SetPoint(TPoint p) noexcept { m_point = p; }

    // What the last move of a control drag decided, for its drop.
    void Remember(PTreeNode node, std::uint32_t effect) noexcept
    {
        m_node = node;
        m_effect = effect;
    }
    PTreeNode RememberedNode() const noexcept { return m_node; }
    std::uint32_t RememberedEffect() const noexcept { return m_effect; }
    void Forget(PTreeNode node) noexcept
    {
        if (m_node == node)
            m_node = nullptr;
    }
    void ForgetAll() noexcept { m_node = nullptr; }

private:
    bool m_active = false;
    std::shared_ptr<IDataObject> m_data;
    TPoint m_point {};
    PTreeNode m_node = nullptr;
    std::uint32_t m_effect = DROPEFFECT_NONE;
};

// The drag events: whether a click on node may start an automatic drag; whether a drop at Pt
// (client coordinates) would be taken, with the effect it would take; the drop itself. Source
// is the dragged control (a tree for nodes of a tree of this program) or nullptr for data from
// elsewhere; DataObject is nullptr for a control drag, whose Formats are empty.
using TTreeDragAllowedEvent
    = std::function<void(TBaseTree& Sender, PTreeNode Node, TColumnIndex Column, bool& Allowed)>;
using TTreeDragOverEvent = std::function<void(TBaseTree& Sender, TObject* Source, TShiftState Shift,
    TDragState State, const TPoint& Pt, TDropMode Mode, std::uint32_t& Effect, bool& Accept)>;
using TTreeDragDropEvent = std::function<void(TBaseTree& Sender, TObject* Source,
    IDataObject* DataObject, const std::vector<TClipFormat>& Formats, TShiftState Shift,
    const TPoint& Pt, std::uint32_t& Effect, TDropMode Mode)>;
// The owner may hand a data drag its own data object; left empty, the tree makes one.
using TTreeCreateDataObjectEvent
    = std::function<void(TBaseTree& Sender, std::shared_ptr<IDataObject>& DataObject)>;

} // namespace treeview
