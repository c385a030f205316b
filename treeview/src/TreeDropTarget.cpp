// The rules of a drop on a tree and the state of the drag over it.
#include "treeview/TreeDropTarget.h"

#include "treeview/TreeDragSource.h"

#include <utility>

namespace treeview {

// Starts from allowed and narrows it to move for a drag inside this tree, or copy from elsewhere,
// when allowed has that bit. A key choice then wins if allowed: Alt or Ctrl+Shift links, Shift
// moves, Ctrl copies. Example: Ctrl inside this tree with move and copy allowed gives copy.
std::uint32_t TreeDropTarget::SuggestedEffect(
    std::uint32_t allowed, bool fromThisTree, TShiftState shift) noexcept
{
    std::uint32_t effect = allowed;
    const std::uint32_t preferred = fromThisTree ? DROPEFFECT_MOVE : DROPEFFECT_COPY;
    if (allowed & preferred)
        effect = preferred;
    const bool ctrl = shift.Contains(ssCtrl), alt = shift.Contains(ssAlt);
    const bool shiftKey = shift.Contains(ssShift);
    std::uint32_t asked = DROPEFFECT_NONE;
    if (alt || (ctrl && shiftKey))
        asked = DROPEFFECT_LINK;
    else if (shiftKey)
        asked = DROPEFFECT_MOVE;
    else if (ctrl)
        asked = DROPEFFECT_COPY;
    if (asked != DROPEFFECT_NONE && (allowed & asked))
        effect = asked;
    return effect;
}

TDropMode TreeDropTarget::ModeAt(
    bool onContent, bool showDropmark, int y, int top, int bottom) noexcept
{
    if (onContent || !showDropmark)
        return dmOnNode;
    // The upper half of the row gives dmAbove: with top 10 and bottom 30, y 19 is above and y 20
    // below.
    return y < top + (bottom - top) / 2 ? dmAbove : dmBelow;
}

void TreeDropTarget::Enter(std::shared_ptr<IDataObject> data) noexcept
{
    m_active = true;
    m_data = std::move(data);
}

// Clears the data, node and effect too, so nothing from the ended drag remains.
void TreeDropTarget::Leave() noexcept
{
    m_active = false;
    m_data.reset();
    m_node = nullptr;
    m_effect = DROPEFFECT_NONE;
}

TBaseTree* TreeDropTarget::SourceTree() const noexcept
{
    return TreeDragSource::TreeFromDataObject(m_data.get());
}

} // namespace treeview
