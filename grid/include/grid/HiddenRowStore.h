// The rows a grid has taken out of view, whole (texts, objects, properties, height), kept in
// order of their real row numbers, and the mapping between display and real rows they imply.
// Knows nothing of the grid: the grid hands rows in and takes them back.
#pragma once

#include "platform/TStringGrid.h"

#include <cstdint>
#include <vector>

namespace grid {

class HiddenRowStore {
public:
    struct Item {
        int Idx; // the real row
        TStringGrid::RowHandle Row;
        // Who hid the row: 0 for a plain hide or the filter, else the contracting node's group.
        std::uint64_t Group = 0;
    };

    int Count() const noexcept { return static_cast<int>(m_items.size()); }
    const std::vector<Item>& Items() const noexcept { return m_items; }
    bool Contains(int realRow) const noexcept;
    // The number of stored rows with a real row below realRow.
    int CountBelow(int realRow) const noexcept;
    // The real row of a display row (-1 for a negative one).
    int RealRowIndex(int displayRow) const noexcept;
    int DisplRowIndex(int realRow) const noexcept { return realRow - CountBelow(realRow); }

    // Adds rows whose real numbers are not stored yet; any order.
    void Add(std::vector<Item> items);
    // Takes out the stored rows with real rows first..last whose group matches (any group when
    // group is nullptr), ascending.
    std::vector<Item> Take(int first, int last, const std::uint64_t* group);
    std::vector<Item> TakeAll();
    template <class F> void ForEachRow(F f)
    {
        for (Item& item : m_items)
            f(*item.Row);
    }
    // Real rows from realRow on move by delta (rows were inserted or removed below them).
    void ShiftFrom(int realRow, int delta);
    // Real rows above removed real rows (ascending) move up by the number removed below them.
    void RemoveReal(const std::vector<int>& ascendingRemoved);

private:
    std::vector<Item> m_items; // ascending by Idx
};

} // namespace grid
