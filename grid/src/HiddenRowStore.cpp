// The hidden-row store and its index mapping, by binary search over the ascending real rows.
#include "grid/HiddenRowStore.h"

#include <algorithm>
#include <utility>

namespace grid {

namespace {

bool byIdx(const HiddenRowStore::Item& item, int realRow)
{
    return item.Idx < realRow;
}

} // namespace

bool HiddenRowStore::Contains(int realRow) const noexcept
{
    const auto it = std::lower_bound(m_items.begin(), m_items.end(), realRow, byIdx);
    return it != m_items.end() && it->Idx == realRow;
}

int HiddenRowStore::CountBelow(int realRow) const noexcept
{
    return static_cast<int>(
        std::lower_bound(m_items.begin(), m_items.end(), realRow, byIdx) - m_items.begin());
}

int HiddenRowStore::RealRowIndex(int displayRow) const noexcept
{
    if (displayRow < 0)
        return -1;
    // The k-th stored row (from 0) has Idx - k shown rows before it; those with Idx - k at most
    // the display row all lie before the row sought. The key grows with k, so search it.
    int lo = 0;
    int hi = Count();
    while (lo < hi) {
        const int mid = lo + (hi - lo) / 2;
        if (m_items[mid].Idx - mid <= displayRow)
            lo = mid + 1;
        else
            hi = mid;
    }
    return displayRow + lo;
}

void HiddenRowStore::Add(std::vector<Item> items)
{
    if (items.empty())
        return;
    const auto byIndex = [](const Item& a, const Item& b) { return a.Idx < b.Idx; };
    // Rows usually come in order (the filter's pass, a range): no sort, and into an empty store
    // the vector itself.
    if (!std::is_sorted(items.begin(), items.end(), byIndex))
        std::sort(items.begin(), items.end(), byIndex);
    if (m_items.empty()) {
        m_items = std::move(items);
        return;
    }
    if (m_items.back().Idx < items.front().Idx) {
        std::move(items.begin(), items.end(), std::back_inserter(m_items));
        return;
    }
    std::vector<Item> merged;
    merged.reserve(m_items.size() + items.size());
    std::merge(std::make_move_iterator(m_items.begin()), std::make_move_iterator(m_items.end()),
        std::make_move_iterator(items.begin()), std::make_move_iterator(items.end()),
        std::back_inserter(merged), byIndex);
    m_items = std::move(merged);
}

std::vector<HiddenRowStore::Item> HiddenRowStore::Take(
    int first, int last, const std::uint64_t* group)
{
    std::vector<Item> taken;
    auto begin = std::lower_bound(m_items.begin(), m_items.end(), first, byIdx);
    auto end = std::lower_bound(begin, m_items.end(), last + 1, byIdx);
    auto write = begin;
    for (auto it = begin; it != end; ++it) {
        if (!group || it->Group == *group)
            taken.push_back(std::move(*it));
        else
            *write++ = std::move(*it);
    }
    m_items.erase(write, end);
    return taken;
}

std::vector<HiddenRowStore::Item> HiddenRowStore::TakeAll()
{
    return std::exchange(m_items, {});
}

void HiddenRowStore::ShiftFrom(int realRow, int delta)
{
    auto it = std::lower_bound(m_items.begin(), m_items.end(), realRow, byIdx);
    for (; it != m_items.end(); ++it)
        it->Idx += delta;
}

void HiddenRowStore::RemoveReal(const std::vector<int>& ascendingRemoved)
{
    if (ascendingRemoved.empty())
        return;
    for (Item& item : m_items) {
        const auto below
            = std::lower_bound(ascendingRemoved.begin(), ascendingRemoved.end(), item.Idx)
            - ascendingRemoved.begin();
        item.Idx -= static_cast<int>(below);
    }
}

} // namespace grid
