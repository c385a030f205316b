// A sequence of move-only values kept in blocks of a few hundred, so that inserting or erasing
// one value moves at most a block and the block starts, not everything behind it. Reading by
// index remembers the block last read, which makes walks in order as quick as a plain vector.
#pragma once

#include <algorithm>
#include <cstddef>
#include <span>
#include <stdexcept>
#include <utility>
#include <vector>

template <class T> class BlockList {
public:
    // Blocks hold up to 2 * Block values; two neighbours together hold more than Block / 2.
    static constexpr std::size_t Block = 512;

    std::size_t size() const noexcept { return m_size; }
    bool empty() const noexcept { return m_size == 0; }

    T& operator[](std::size_t index) noexcept
    {
        Part& part = m_parts[locate(index)];
        return part.values[index - part.start];
    }
    const T& operator[](std::size_t index) const noexcept
    {
        const Part& part = m_parts[locate(index)];
        return part.values[index - part.start];
    }
    T& at(std::size_t index)
    {
        check(index);
        return (*this)[index];
    }
    const T& at(std::size_t index) const
    {
        check(index);
        return (*this)[index];
    }

    // Hands f the values from first up to end (past the last) a block at a time, as (index of
    // the run's first value, its values): a walk in order without a lookup per value.
    template <class F> void forEachRun(std::size_t first, std::size_t end, F f) const
    {
        end = std::min(end, m_size);
        if (first >= end)
            return;
        for (std::size_t b = find(first); b < m_parts.size() && first < end; ++b) {
            const Part& part = m_parts[b];
            const std::size_t from = first - part.start;
            const std::size_t count = std::min(part.values.size() - from, end - first);
            f(first, std::span<const T>(part.values.data() + from, count));
            first += count;
        }
    }

    template <class F> void forEach(F f)
    {
        for (Part& part : m_parts) {
            for (T& value : part.values)
                f(value);
        }
    }

    void push_back(T value)
    {
        if (m_parts.empty() || m_parts.back().values.size() >= Block) {
            m_parts.push_back({ m_size, {} });
            m_parts.back().values.reserve(Block);
        }
        m_parts.back().values.push_back(std::move(value));
        ++m_size;
    }

    // Puts the values before index (index may be size()).
    void insert(std::size_t index, std::vector<T> values)
    {
        if (values.empty())
            return;
        if (index == m_size && (m_parts.empty() || values.size() > Block)) {
            for (T& value : values)
                push_back(std::move(value));
            return;
        }
        if (values.size() > Block) {
            std::vector<T> all = takeAll();
            all.insert(all.begin() + std::ptrdiff_t(index), std::make_move_iterator(values.begin()),
                std::make_move_iterator(values.end()));
            assign(std::move(all));
            return;
        }
        // At the end of a block rather than the start of the next, so appending stays in the last.
        std::size_t b = index == m_size ? m_parts.size() - 1 : find(index);
        std::vector<T>& into = m_parts[b].values;
        into.insert(into.begin() + std::ptrdiff_t(index - m_parts[b].start),
            std::make_move_iterator(values.begin()), std::make_move_iterator(values.end()));
        m_size += values.size();
        if (into.size() > 2 * Block) {
            std::vector<T> tail(std::make_move_iterator(into.begin() + std::ptrdiff_t(Block)),
                std::make_move_iterator(into.end()));
            into.resize(Block);
            m_parts.insert(m_parts.begin() + std::ptrdiff_t(b) + 1, Part { 0, std::move(tail) });
        }
        restart(b);
    }

    // Takes count values out from index on and hands them over in order.
    std::vector<T> erase(std::size_t index, std::size_t count)
    {
        std::vector<T> taken;
        if (index >= m_size || count == 0)
            return taken;
        count = std::min(count, m_size - index);
        taken.reserve(count);
        const std::size_t first = find(index);
        std::size_t b = first;
        std::size_t offset = index - m_parts[b].start;
        while (taken.size() < count) {
            std::vector<T>& from = m_parts[b].values;
            const std::size_t n = std::min(count - taken.size(), from.size() - offset);
            const auto begin = from.begin() + std::ptrdiff_t(offset);
            std::move(begin, begin + std::ptrdiff_t(n), std::back_inserter(taken));
            from.erase(begin, begin + std::ptrdiff_t(n));
            if (from.empty())
                m_parts.erase(m_parts.begin() + std::ptrdiff_t(b));
            else
                ++b;
            offset = 0;
        }
        m_size -= count;
        const std::size_t at = first > 0 ? first - 1 : 0;
        // Only the blocks around the cut can have become small.
        mergeAt(at + 1);
        mergeAt(at);
        restart(at);
        return taken;
    }

    // Takes the values at the ascending indexes out in one pass and hands them over in order.
    std::vector<T> extract(const std::vector<int>& ascendingIndexes)
    {
        std::vector<T> taken;
        taken.reserve(ascendingIndexes.size());
        std::size_t next = 0;
        for (Part& part : m_parts) {
            const std::size_t end = part.start + part.values.size();
            if (next == ascendingIndexes.size() || std::size_t(ascendingIndexes[next]) >= end)
                continue;
            std::size_t write = 0;
            for (std::size_t read = 0; read < part.values.size(); ++read) {
                if (next < ascendingIndexes.size()
                    && std::size_t(ascendingIndexes[next]) == part.start + read) {
                    taken.push_back(std::move(part.values[read]));
                    ++next;
                    continue;
                }
                if (write != read)
                    part.values[write] = std::move(part.values[read]);
                ++write;
            }
            part.values.resize(write);
        }
        m_size -= taken.size();
        // Neighbours that together fit half a block become one: a pass that leaves blocks half
        // full keeps them, as the rows usually come back soon.
        std::vector<Part> kept;
        kept.reserve(m_parts.size());
        for (Part& part : m_parts) {
            if (part.values.empty())
                continue;
            if (!kept.empty() && kept.back().values.size() + part.values.size() <= Block / 2)
                std::move(
                    part.values.begin(), part.values.end(), std::back_inserter(kept.back().values));
            else
                kept.push_back(std::move(part));
        }
        m_parts = std::move(kept);
        restart(0);
        return taken;
    }

    // Puts values in, each at the index it has once all are in (ascending), in one pass. Each
    // block takes the values that land among its own and grows in place, so the room blocks kept
    // when values were taken out serves again (a filter switched off allocates nothing).
    void inject(std::vector<std::pair<int, T>> places)
    {
        if (places.empty())
            return;
        if (m_parts.empty()) {
            for (auto& place : places)
                push_back(std::move(place.second));
            return;
        }
        std::size_t next = 0;
        std::size_t start = 0; // where the block's first value ends up
        for (std::size_t b = 0; b < m_parts.size(); ++b) {
            std::vector<T>& values = m_parts[b].values;
            const std::size_t old = values.size();
            const bool last = b + 1 == m_parts.size();
            std::size_t end = next;
            // A value lands here when it comes before the block's last value; past the end, last.
            while (end < places.size()
                && (last || std::size_t(places[end].first) < start + old + (end - next)))
                ++end;
            if (end > next) {
                values.resize(old + (end - next));
                // From the back: each slot takes the last value left that belongs there.
                std::size_t from = old;
                std::size_t p = end;
                for (std::size_t to = values.size(); to-- > 0;) {
                    if (p > next && (from == 0 || std::size_t(places[p - 1].first) >= start + to))
                        values[to] = std::move(places[--p].second);
                    else
                        values[to] = std::move(values[--from]);
                }
            }
            start += values.size();
            next = end;
        }
        m_size += places.size();
        splitLarge();
        restart(0);
    }

    std::vector<T> takeAll()
    {
        std::vector<T> all;
        all.reserve(m_size);
        forEach([&](T& value) { all.push_back(std::move(value)); });
        clear();
        return all;
    }

    void assign(std::vector<T> values)
    {
        clear();
        for (T& value : values)
            push_back(std::move(value));
    }

    void clear() noexcept
    {
        m_parts.clear();
        m_size = 0;
        m_hit = 0;
    }

private:
    struct Part {
        std::size_t start; // index of the first value
        std::vector<T> values;
    };

    // Small enough to inline into every cell read; the search stays out of line.
    std::size_t locate(std::size_t index) const noexcept
    {
        const Part& hit = m_parts[m_hit];
        if (index - hit.start < hit.values.size()) [[likely]]
            return m_hit;
        return relocate(index);
    }

    // Walks in order step into a neighbour block; other reads search.
    [[gnu::noinline]] std::size_t relocate(std::size_t index) const noexcept
    {
        std::size_t b = m_hit;
        if (b + 1 < m_parts.size() && index - m_parts[b + 1].start < m_parts[b + 1].values.size())
            ++b;
        else if (b > 0 && index - m_parts[b - 1].start < m_parts[b - 1].values.size())
            --b;
        else
            b = find(index);
        m_hit = b;
        return b;
    }

    std::size_t find(std::size_t index) const noexcept
    {
        const auto it = std::upper_bound(m_parts.begin(), m_parts.end(), index,
            [](std::size_t i, const Part& part) { return i < part.start; });
        return std::size_t(it - m_parts.begin()) - 1;
    }

    void check(std::size_t index) const
    {
        if (index >= m_size)
            throw std::out_of_range("BlockList index out of range");
    }

    // Cuts blocks of more than 2 * Block values into blocks of Block (the last one less).
    void splitLarge()
    {
        for (std::size_t b = 0; b < m_parts.size(); ++b) {
            std::vector<T>& values = m_parts[b].values;
            if (values.size() <= 2 * Block)
                continue;
            std::vector<Part> pieces;
            for (std::size_t at = Block; at < values.size(); at += Block) {
                const auto from = values.begin() + std::ptrdiff_t(at);
                const auto to
                    = values.begin() + std::ptrdiff_t(std::min(at + Block, values.size()));
                pieces.push_back({ 0,
                    std::vector<T>(std::make_move_iterator(from), std::make_move_iterator(to)) });
            }
            values.resize(Block);
            const std::size_t count = pieces.size();
            m_parts.insert(m_parts.begin() + std::ptrdiff_t(b) + 1,
                std::make_move_iterator(pieces.begin()), std::make_move_iterator(pieces.end()));
            b += count;
        }
    }

    // Joins block b with the one after it when both fit one block.
    void mergeAt(std::size_t b)
    {
        if (b + 1 >= m_parts.size()
            || m_parts[b].values.size() + m_parts[b + 1].values.size() > Block)
            return;
        std::vector<T>& next = m_parts[b + 1].values;
        std::move(next.begin(), next.end(), std::back_inserter(m_parts[b].values));
        m_parts.erase(m_parts.begin() + std::ptrdiff_t(b) + 1);
    }

    // Sets the starts of block b and all after it.
    void restart(std::size_t b) noexcept
    {
        std::size_t start = 0;
        if (b > 0 && b <= m_parts.size())
            start = m_parts[b - 1].start + m_parts[b - 1].values.size();
        for (std::size_t i = b; i < m_parts.size(); ++i) {
            m_parts[i].start = start;
            start += m_parts[i].values.size();
        }
        m_hit = 0;
    }

    std::vector<Part> m_parts;
    std::size_t m_size = 0;
    mutable std::size_t m_hit = 0; // a block (when there is one) that the last read found
};
