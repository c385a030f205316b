// Sorting node addresses, as the selection store keeps them.
#pragma once

#include <algorithm>
#include <bit>
#include <cstddef>
#include <cstdint>
#include <utility>
#include <vector>

namespace treeview {

// Puts addresses (or pointers) in ascending order. A large batch is sorted by radix, eleven of
// the bits that differ across it at a time: a million addresses of a tree take a few passes of
// a few milliseconds, where comparing them one against another takes tens of milliseconds,
// whatever order the nodes lie in.
template <class T> void SortByAddress(std::vector<T>& items)
{
    static_assert(sizeof(T) == sizeof(std::uintptr_t));
    constexpr std::size_t RadixMinimum = 4096;
    auto key = [](T item) { return std::bit_cast<std::uintptr_t>(item); };
    if (items.size() < RadixMinimum) {
        std::sort(items.begin(), items.end(), [&key](T a, T b) { return key(a) < key(b); });
        return;
    }
    // Only the bits that differ somewhere need sorting: alignment zeroes the low ones, and the
    // high ones are alike across one process's heap.
    const std::uintptr_t first = key(items.front());
    std::uintptr_t varying = 0;
    for (T item : items)
        varying |= key(item) ^ first;
    if (!varying)
        return;
    constexpr int DigitBits = 11;
    constexpr std::size_t Buckets = std::size_t(1) << DigitBits;
    const int low = std::countr_zero(varying);
    const int high = std::bit_width(varying);
    const int digits = (high - low + DigitBits - 1) / DigitBits;
    // Every digit's counts come from one pass over the batch.
    std::vector<std::size_t> starts(std::size_t(digits) * Buckets);
    auto digitOf = [&](T item, int digit) {
        return (key(item) >> (low + digit * DigitBits)) & (Buckets - 1);
    };
    for (T item : items) {
        for (int digit = 0; digit < digits; ++digit)
            ++starts[std::size_t(digit) * Buckets + digitOf(item, digit)];
    }
    std::vector<T> buffer;
    for (int digit = 0; digit < digits; ++digit) {
        std::size_t* start = starts.data() + std::size_t(digit) * Buckets;
        // A digit all the addresses share moves nothing.
        if (std::count(start, start + Buckets, items.size()) == 1)
            continue;
        std::size_t next = 0;
        for (std::size_t b = 0; b < Buckets; ++b)
            next += std::exchange(start[b], next);
        buffer.resize(items.size());
        for (T item : items)
            buffer[start[digitOf(item, digit)]++] = item;
        items.swap(buffer);
    }
}

} // namespace treeview
