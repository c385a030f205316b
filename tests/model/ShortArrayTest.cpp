// ShortArray against what a std::vector holds after the same changes, across the step from the
// owner's own bytes to the heap; copies and moves leave the two arrays apart.
#include "model/ShortArray.h"

#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <stdexcept>
#include <vector>

namespace {

using Numbers = ShortArray<std::int16_t>;
using Vector = std::vector<std::int16_t>;

} // namespace

// Four numbers fit in the array itself; each change starts inside, full or on the heap and
// may cross between them, also with an element of the array's own block as its argument.
TEST(ShortArray, ChangesLeaveWhatAVectorWould)
{
    static_assert(Numbers::InlineCount == 4);
    static_assert(sizeof(Numbers) == 16);
    struct Case {
        const char* name;
        Vector start;
        std::function<void(Numbers&)> change;
        Vector expected;
    } cases[] = {
        { "grow past the room inside", { 1, 2, 3 }, [](Numbers& a) { a.resize(6); },
            { 1, 2, 3, 0, 0, 0 } },
        { "grow with a value", { 1 }, [](Numbers& a) { a.resize(5, -5); }, { 1, -5, -5, -5, -5 } },
        { "shrink on the heap", { 1, 2, 3, 4, 5, 6 }, [](Numbers& a) { a.resize(2); }, { 1, 2 } },
        { "push to the heap", { 1, 2, 3 },
            [](Numbers& a) {
                for (std::int16_t i = 0; i < 3; ++i)
                    a.push_back(std::int16_t(10 + i));
            },
            { 1, 2, 3, 10, 11, 12 } },
        { "push its own element when full", { 1, 2, 3, 4 }, [](Numbers& a) { a.push_back(a[0]); },
            { 1, 2, 3, 4, 1 } },
        { "insert its own element when full", { 1, 2, 3, 4 },
            [](Numbers& a) { a.insert(a.begin() + 1, a.back()); }, { 1, 4, 2, 3, 4 } },
        { "insert at the front", { 1, 2 }, [](Numbers& a) { a.insert(a.begin(), 7); },
            { 7, 1, 2 } },
        { "insert at the end on the heap", { 1, 2, 3, 4, 5 },
            [](Numbers& a) { a.insert(a.end(), 8); }, { 1, 2, 3, 4, 5, 8 } },
        { "erase the first", { 1, 2, 3 }, [](Numbers& a) { a.erase(a.begin()); }, { 2, 3 } },
        { "erase the last on the heap", { 1, 2, 3, 4, 5 }, [](Numbers& a) { a.erase(a.end() - 1); },
            { 1, 2, 3, 4 } },
        { "assign many", { 1 }, [](Numbers& a) { a.assign(6, 3); }, { 3, 3, 3, 3, 3, 3 } },
        { "assign none", { 1, 2, 3, 4, 5 }, [](Numbers& a) { a.assign(0, 0); }, {} },
        { "list assigned", { 1, 2, 3, 4, 5 },
            [](Numbers& a) {
                a = { 9, 8 };
            },
            { 9, 8 } },
        { "clear then push", { 1, 2, 3, 4, 5 },
            [](Numbers& a) {
                a.clear();
                a.push_back(-1);
            },
            { -1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Numbers array(c.start);
        ASSERT_EQ(array, c.start);
        c.change(array);
        EXPECT_EQ(array, c.expected);
        EXPECT_EQ(Vector(array), c.expected);
        EXPECT_GE(array.capacity(), array.size());
    }
}

TEST(ShortArray, CopiesAndMovesLeaveTheArraysApart)
{
    for (const Vector& start : { Vector { 1, 2 }, Vector { 1, 2, 3, 4, 5, 6, 7 } }) {
        SCOPED_TRACE(start.size());
        Numbers a(start);
        Numbers copy(a);
        copy[0] = 9;
        EXPECT_EQ(a, start);
        Numbers assigned;
        assigned = a;
        a[1] = 8;
        EXPECT_EQ(assigned, start);
        assigned = assigned;
        EXPECT_EQ(assigned, start);

        Numbers moved(std::move(assigned));
        EXPECT_EQ(moved, start);
        EXPECT_TRUE(assigned.empty());
        assigned.push_back(4);
        EXPECT_EQ(assigned, (Vector { 4 }));
        EXPECT_EQ(moved, start);

        Numbers target { 5, 5, 5, 5, 5, 5 };
        target = std::move(moved);
        EXPECT_EQ(target, start);
    }
}

// Taking an element out keeps the room for it, so that putting it back cannot fail for memory.
TEST(ShortArray, EraseKeepsTheRoomAndAtChecksTheIndex)
{
    Numbers a { 1, 2, 3, 4, 5, 6 };
    const std::size_t room = a.capacity();
    const std::int16_t* block = a.data();
    a.erase(a.begin() + 2);
    a.insert(a.begin() + 2, std::int16_t(3));
    EXPECT_EQ(a.capacity(), room);
    EXPECT_EQ(a.data(), block);
    EXPECT_EQ(a, (Vector { 1, 2, 3, 4, 5, 6 }));
    EXPECT_EQ(a.at(5), 6);
    EXPECT_THROW(a.at(6), std::out_of_range);
}
