// The address-ordered selection array: search, merging added nodes, removal and compaction.
#include "treeview/NodeSelection.h"

#include "AddressSort.h"

#include <algorithm>

namespace treeview {

bool NodeSelection::Find(
    PTreeNode node, std::size_t& index, std::ptrdiff_t low, std::ptrdiff_t high) const
{
    settle();
    if (m_entries.empty() || !node)
        return false;
    if (low < 0)
        low = 0;
    if (high < 0 || high >= static_cast<std::ptrdiff_t>(m_entries.size()))
        high = static_cast<std::ptrdiff_t>(m_entries.size()) - 1;
    auto key = reinterpret_cast<std::uintptr_t>(node);
    auto first = m_entries.begin() + low;
    auto last = m_entries.begin() + high + 1;
    if (first >= last)
        return false;
    auto it = std::lower_bound(first, last, key);
    if (it == last || *it != key)
        return false;
    index = static_cast<std::size_t>(it - m_entries.begin());
    return true;
}

void NodeSelection::Merge(std::vector<PTreeNode> nodes)
{
    if (nodes.empty())
        return;
    ++m_changeStamp;
    const bool first = m_added.empty();
    // Room for the few entries a big batch often meets, so that they merge into it in place.
    if (first)
        m_added.reserve(nodes.size() + OneByOne);
    for (PTreeNode n : nodes)
        m_added.push_back(reinterpret_cast<std::uintptr_t>(n));
    // A big batch is put in order now, while it is in the cache, if that takes one pass (see
    // orderRuns): the next read, often a single step of the range it came from, then finds it
    // sorted.
    m_addedSorted = first && m_added.size() > OneByOne && orderRuns();
}

void NodeSelection::mergeAdded() const
{
    // A few nodes are placed one by one, each costing a shift of the entries after it; more
    // are sorted and merged with the array in one pass from the back.
    if (m_added.size() <= OneByOne) {
        for (std::uintptr_t key : m_added)
            m_entries.insert(std::lower_bound(m_entries.begin(), m_entries.end(), key), key);
        m_added.clear();
        return;
    }
    if (!m_addedSorted && !orderRuns())
        SortByAddress(m_added);
    m_addedSorted = false;
    if (m_entries.empty()) {
        // The batch is the whole store: no merge, and no second array to fault in.
        m_entries.swap(m_added);
    } else if (m_entries.back() < m_added.front()) {
        m_entries.insert(m_entries.end(), m_added.begin(), m_added.end());
    } else {
        // The smaller array is merged into the larger one, which a big batch has room for.
        if (m_entries.size() < m_added.size())
            m_entries.swap(m_added);
        std::size_t old = m_entries.size();
        m_entries.resize(old + m_added.size());
        std::size_t i = old, j = m_added.size(), k = m_entries.size();
        while (j > 0) {
            if (i > 0 && m_entries[i - 1] > m_added[j - 1])
                m_entries[--k] = m_entries[--i];
            else
                m_entries[--k] = m_added[--j];
        }
    }
    m_added.clear();
    m_added.shrink_to_fit();
}

bool NodeSelection::orderRuns() const
{
    // A range of rows comes in tree order, which for nodes made in that order is address order
    // within each chunk of the node store, the chunks themselves lying anywhere. Such a batch is
    // a few ascending runs over disjoint address spans: putting the runs in order is a pass over
    // the batch, where sorting it element by element takes tens of milliseconds for a million.
    struct Run {
        std::size_t Begin, End;
    };
    std::vector<Run> runs;
    const std::size_t count = m_added.size();
    const std::size_t fewRuns = count / 64 + 1;
    // A run ends where the addresses jump: chunks that happen to lie in ascending order are
    // runs of their own, and so cannot span a chunk that comes later in the batch.
    constexpr std::uintptr_t RunStep = 4096;
    for (std::size_t begin = 0; begin < count;) {
        std::size_t end = begin + 1;
        while (end < count && m_added[end - 1] < m_added[end]
            && m_added[end] - m_added[end - 1] <= RunStep)
            ++end;
        runs.push_back({ begin, end });
        if (runs.size() > fewRuns)
            return false;
        begin = end;
    }
    if (runs.size() <= 1)
        return true;
    std::sort(runs.begin(), runs.end(),
        [this](const Run& a, const Run& b) { return m_added[a.Begin] < m_added[b.Begin]; });
    for (std::size_t r = 1; r < runs.size(); ++r) {
        if (m_added[runs[r - 1].End - 1] > m_added[runs[r].Begin])
            return false;
    }
    // Runs that came in the order of their spans are the sorted batch already.
    bool ascending = true;
    for (std::size_t r = 1; r < runs.size() && ascending; ++r)
        ascending = runs[r - 1].Begin < runs[r].Begin;
    if (ascending)
        return true;
    // Runs in descending order of their spans (chunks mapped downwards) turn in place: the whole
    // batch reversed, then each run back.
    bool descending = true;
    for (std::size_t r = 1; r < runs.size() && descending; ++r)
        descending = runs[r - 1].Begin > runs[r].Begin;
    if (descending) {
        std::reverse(m_added.begin(), m_added.end());
        for (const Run& run : runs)
            std::reverse(m_added.begin() + static_cast<std::ptrdiff_t>(count - run.End),
                m_added.begin() + static_cast<std::ptrdiff_t>(count - run.Begin));
        return true;
    }
    std::vector<std::uintptr_t> sorted;
    sorted.reserve(count);
    for (const Run& run : runs)
        sorted.insert(sorted.end(), m_added.begin() + static_cast<std::ptrdiff_t>(run.Begin),
            m_added.begin() + static_cast<std::ptrdiff_t>(run.End));
    m_added.swap(sorted);
    return true;
}

bool NodeSelection::Remove(PTreeNode node)
{
    std::size_t index;
    if (!Find(node, index))
        return false;
    m_entries.erase(m_entries.begin() + static_cast<std::ptrdiff_t>(index));
    ++m_changeStamp;
    return true;
}

bool NodeSelection::MarkRemoved(PTreeNode node)
{
    std::size_t index;
    if (!Find(node, index))
        return false;
    m_entries[index] |= 1;
    ++m_marked;
    ++m_changeStamp;
    return true;
}

std::size_t NodeSelection::Pack()
{
    if (m_marked > 0) {
        std::erase_if(m_entries, [](std::uintptr_t e) { return IsMarked(e); });
        m_marked = 0;
    }
    return Count();
}

void NodeSelection::Clear() noexcept
{
    m_entries.clear();
    m_entries.shrink_to_fit();
    m_added.clear();
    m_added.shrink_to_fit();
    m_addedSorted = false;
    m_marked = 0;
    ++m_changeStamp;
}

} // namespace treeview
