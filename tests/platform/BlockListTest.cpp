// The block list against a plain vector: every operation, at block edges and across blocks.
#include "platform/BlockList.h"

#include <gtest/gtest.h>
#include <memory>
#include <numeric>
#include <random>
#include <ranges>
#include <span>
#include <vector>

namespace {

using List = BlockList<std::unique_ptr<int>>;
// B is the list's block size as an int, so the counts below can be built as multiples of a block
// and fall on block edges.
constexpr int B = int(List::Block);

// Builds count owning pointers to consecutive ints, so values(5, 3) holds 5, 6, 7; they come back
// by value because unique_ptr can only be moved.
std::vector<std::unique_ptr<int>> values(int first, int count)
{
    std::vector<std::unique_ptr<int>> out;
    for (int i = 0; i < count; ++i)
        out.push_back(std::make_unique<int>(first + i));
    return out;
}

// Reads the int behind each pointer, so values taken out of the list can be compared with plain
// vectors; every pointer must be non-null.
std::vector<int> plain(const std::vector<std::unique_ptr<int>>& from)
{
    std::vector<int> out;
    for (const auto& v : from)
        out.push_back(*v);
    return out;
}

// Reads the list by index in order, backwards and by a stride, so that the remembered block
// is tried from every side.
void expectSame(const List& list, const std::vector<int>& reference)
{
    ASSERT_EQ(list.size(), reference.size());
    for (std::size_t i = 0; i < reference.size(); ++i)
        ASSERT_EQ(*list[i], reference[i]) << "in order at " << i;
    // The check-then-decrement condition visits size - 1 down to 0 and stops before the unsigned
    // index wraps; an empty reference runs no iteration.
    for (std::size_t i = reference.size(); i-- > 0;)
        ASSERT_EQ(*list[i], reference[i]) << "backwards at " << i;
    for (std::size_t i = 0; i < reference.size(); i += 97)
        ASSERT_EQ(*list[i], reference[i]) << "by stride at " << i;
    // Walks in runs: from inside a block, past the end, and empty.
    const std::size_t first = reference.size() / 3;
    // Three ranges: the whole list, from a third of the way in to five past the end, and the empty
    // range from first to first.
    for (auto [from, end] : { std::pair { std::size_t(0), reference.size() },
             std::pair { first, reference.size() + 5 }, std::pair { first, first } }) {
        std::vector<int> walked;
        std::size_t expectedStart = from;
        list.forEachRun(
            from, end, [&](std::size_t start, std::span<const std::unique_ptr<int>> run) {
                // Runs must arrive in order and touch: each starts where the previous one ended.
                ASSERT_EQ(start, expectedStart);
                ASSERT_FALSE(run.empty());
                for (const auto& v : run)
                    walked.push_back(*v);
                expectedStart += run.size();
            });
        // The expected walk is the reference clipped to its size; with 10 values and first 3, the
        // range 3 to 15 expects values 3 to 9, and 3 to 3 expects nothing.
        const std::size_t stop = std::min(end, reference.size());
        ASSERT_EQ(walked,
            std::vector<int>(reference.begin() + std::ptrdiff_t(std::min(from, stop)),
                reference.begin() + std::ptrdiff_t(stop)))
            << "runs from " << from << " to " << end;
    }
}

TEST(BlockListTest, RandomOperationsMatchAVector)
{
    std::mt19937 random(20);
    List list;
    std::vector<int> reference;
    int nextValue = 0;
    // pick(n) draws uniformly from 0 to n inclusive, so pick(7) gives eight outcomes: cases 0 to 6
    // and 7, which falls to default.
    const auto pick = [&](std::size_t below) {
        return std::uniform_int_distribution<std::size_t>(0, below)(random);
    };
    for (int step = 0; step < 3000; ++step) {
        SCOPED_TRACE(step);
        const std::size_t size = reference.size();
        switch (pick(7)) {
        case 0: { // a few values anywhere
            const std::size_t at = pick(size);
            const int count = int(pick(4)) + 1;
            list.insert(at, values(nextValue, count));
            for (int i = 0; i < count; ++i)
                reference.insert(reference.begin() + std::ptrdiff_t(at + i), nextValue + i);
            nextValue += count;
            break;
        }
        case 1: { // more than a block anywhere
            const std::size_t at = pick(size);
            // From B to 2B values, so every such insert fills at least one whole block.
            const int count = B + int(pick(B));
            list.insert(at, values(nextValue, count));
            for (int i = 0; i < count; ++i)
                reference.insert(reference.begin() + std::ptrdiff_t(at + i), nextValue + i);
            nextValue += count;
            break;
        }
        case 2:
        case 3: { // a short or a long run, possibly over block edges and past the end
            if (size == 0)
                break;
            // at is a valid index, 0 to size - 1, but count may be 0 or reach past the end; the
            // list is expected to return only what exists, so the reference removes n = min(count,
            // size - at).
            const std::size_t at = pick(size - 1);
            const std::size_t count = pick(2) == 0 ? pick(3 * B) : pick(3) + 1;
            const std::vector<int> taken = plain(list.erase(at, count));
            const std::size_t n = std::min(count, size - at);
            const std::vector<int> expected(
                reference.begin() + std::ptrdiff_t(at), reference.begin() + std::ptrdiff_t(at + n));
            EXPECT_EQ(taken, expected);
            reference.erase(
                reference.begin() + std::ptrdiff_t(at), reference.begin() + std::ptrdiff_t(at + n));
            break;
        }
        case 4: { // scattered values in one pass
            // Indexes are built in increasing order, each index kept with chance 1 in 5; extract
            // is given them ascending.
            std::vector<int> indexes;
            for (std::size_t i = 0; i < size; ++i) {
                if (pick(4) == 0)
                    indexes.push_back(int(i));
            }
            std::vector<int> expected;
            std::vector<int> rest;
            std::size_t next = 0;
            for (std::size_t i = 0; i < size; ++i) {
                // One pass with a cursor into the ascending indexes splits the reference into the
                // taken values, in index order, and the kept ones.
                if (next < indexes.size() && std::size_t(indexes[next]) == i) {
                    expected.push_back(reference[i]);
                    ++next;
                } else {
                    rest.push_back(reference[i]);
                }
            }
            reference = rest;
            EXPECT_EQ(plain(list.extract(indexes)), expected);
            break;
        }
        case 5: { // new values among the old ones, each at the index it ends at
            std::vector<std::pair<int, std::unique_ptr<int>>> places;
            std::vector<int> merged;
            // The index recorded is merged.size() before the push, which is the position the new
            // value ends at in the final list, so places holds strictly increasing final indexes.
            const auto place = [&] {
                places.emplace_back(int(merged.size()), std::make_unique<int>(nextValue));
                merged.push_back(nextValue++);
            };
            // A few, or (now and then) many: as showing some or all hidden rows does.
            const std::size_t every
                = pick(4) == 0 && size < 4u * B ? 2 : std::max<std::size_t>(size / 4, 1);
            for (std::size_t old = 0; old < size; ++old) {
                if (pick(every) == 0)
                    place();
                merged.push_back(reference[old]);
            }
            // pick(1) is 0 or 1, so half the time a value is also placed after the last old one.
            if (pick(1) == 0)
                place();
            list.inject(std::move(places));
            reference = merged;
            break;
        }
        case 6:
            list.push_back(std::make_unique<int>(nextValue));
            reference.push_back(nextValue++);
            break;
        default: { // rebuild, as a merge of two lists does
            // takeAll must give back every value in order and leave the list empty; the list is
            // then replaced by move-assignment from one built with push_back.
            const std::vector<int> all = plain(list.takeAll());
            EXPECT_EQ(all, reference);
            EXPECT_TRUE(list.empty());
            List fresh;
            for (int v : all)
                fresh.push_back(std::make_unique<int>(v));
            list = std::move(fresh);
            break;
        }
        }
        // The full check runs every 50 steps, and on every step while the list is shorter than
        // three blocks.
        if (step % 50 == 0 || reference.size() < 3u * B)
            expectSame(list, reference);
    }
    expectSame(list, reference);
}

TEST(BlockListTest, TakingEveryOtherValueSinglyKeepsTheRestInOrder)
{
    // As hiding rows one by one does: every block shrinks and neighbours join.
    List list;
    std::vector<int> reference;
    for (int i = 0; i < 20 * B; ++i) {
        list.push_back(std::make_unique<int>(i));
        reference.push_back(i);
    }
    // Erasing index i shifts the next value into it before i grows, so the loop takes 1, 3, 5 and
    // so on and keeps the even values; reference.size() shrinks with it.
    for (std::size_t i = 1; i < reference.size(); ++i) {
        EXPECT_EQ(*list.erase(i, 1).front(), reference[i]);
        reference.erase(reference.begin() + std::ptrdiff_t(i));
    }
    expectSame(list, reference);
    std::vector<int> all;
    // forEach hands out mutable references in order, checked here against the reference.
    list.forEach([&](std::unique_ptr<int>& v) { all.push_back(*v); });
    EXPECT_EQ(all, reference);
}

TEST(BlockListTest, InjectingIntoFewValuesOrNone)
{
    // Each block grows in place, so many values into a short list make one block to be cut up.
    struct Case {
        const char* name;
        int old; // values there before
        int added; // values put in, spread evenly from index 0
    };
    const Case cases[] = {
        { "into an empty list", 0, 3 * B },
        { "many into one", 1, 5 * B },
        { "a few into several blocks", 3 * B, 7 },
        { "twice the size into several blocks", 3 * B, 6 * B },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        List list;
        for (int v : std::views::iota(0, c.old))
            list.push_back(std::make_unique<int>(v));
        std::vector<int> reference(std::size_t(c.old));
        std::iota(reference.begin(), reference.end(), 0);
        std::vector<std::pair<int, std::unique_ptr<int>>> places;
        const int total = c.old + c.added;
        for (int i = 0; i < c.added; ++i) {
            // at = i * total / added, done in 64 bits so the product cannot overflow int; since
            // total >= added each at exceeds the one before by at least 1, so inserting in order
            // puts each value at its final index, e.g. old 0 gives at = i.
            const int at = int(std::int64_t(i) * total / c.added);
            places.emplace_back(at, std::make_unique<int>(-1 - i));
            // New values are negative, -1 - i, so they never equal an old value 0 to old - 1.
            reference.insert(reference.begin() + at, -1 - i);
        }
        list.inject(std::move(places));
        expectSame(list, reference);
        // Takes one block from the front; the reference takes min(B, total), as erase takes only
        // what exists.
        list.erase(0, std::size_t(B)); // the cut blocks keep working
        reference.erase(reference.begin(), reference.begin() + std::min(B, total));
        expectSame(list, reference);
    }
}

TEST(BlockListTest, AtRefusesAnIndexPastTheEnd)
{
    List list;
    EXPECT_THROW(list.at(0), std::out_of_range);
    list.push_back(std::make_unique<int>(7));
    EXPECT_EQ(*list.at(0), 7);
    EXPECT_THROW(list.at(1), std::out_of_range);
    // An erase starting at the size throws nothing and returns an empty vector, unlike at.
    EXPECT_TRUE(list.erase(1, 3).empty());
}

} // namespace
