// GridDragDrop: the state of the grid's drags and drops.
#include "grid/GridDragDrop.h"

#include <algorithm>

namespace grid {

// Returns the parts of a that b does not cover, with inclusive bounds. The top and bottom strips
// span a's full width and the side strips span only the overlap's rows, so the pieces never
// overlap. Example: a = {0,0,9,9} minus b = {3,3,5,5} gives {0,0,9,2}, {0,6,9,9}, {0,3,2,5} and
// {6,3,9,5}. When b covers all of a, the vector is empty.
std::vector<TGridRect> GridRectMinus(const TGridRect& a, const TGridRect& b)
{
    const int top = std::max(a.Top, b.Top), bottom = std::min(a.Bottom, b.Bottom);
    const int left = std::max(a.Left, b.Left), right = std::min(a.Right, b.Right);
    // No overlap at all, so a is returned whole.
    if (top > bottom || left > right)
        return { a };
    std::vector<TGridRect> rest;
    if (a.Top < top)
        rest.push_back({ a.Left, a.Top, a.Right, top - 1 });
    if (bottom < a.Bottom)
        rest.push_back({ a.Left, bottom + 1, a.Right, a.Bottom });
    if (a.Left < left)
        rest.push_back({ a.Left, top, left - 1, bottom });
    if (right < a.Right)
        rest.push_back({ right + 1, top, a.Right, bottom });
    return rest;
}

// The owner must be non-null, because m_target is built from *m_owner.
GridDragDrop::GridDragDrop(std::unique_ptr<IGridDragOwner> owner)
    : m_owner(std::move(owner))
    , m_target(*m_owner)
{
}

void GridDragDrop::BeginDrag(
    std::shared_ptr<TSourceDataObject> data, std::optional<TGridRect> dragged)
{
    m_data = std::move(data);
    m_dragged = dragged;
    m_pasted.reset();
    m_source.Forget();
}

void GridDragDrop::EndDrag() noexcept
{
    m_data.reset();
    m_dragged.reset();
    m_pasted.reset();
}

void GridDragDrop::RowsInserted(int row, int count) noexcept
{
    // Only an insertion at or above the dragged rectangle's top moves it, and an insertion inside
    // it leaves it as it is. Example: with Top 4 and Bottom 6, inserting 2 rows at row 4 gives
    // 6..8, while inserting at row 5 changes nothing.
    if (!m_dragged || row > m_dragged->Top)
        return;
    m_dragged->Top += count;
    m_dragged->Bottom += count;
}

} // namespace grid
