#include <gtest/gtest.h>

// Keeps the test binary buildable until the grid's first tests join it.
TEST(GridLibraryTest, Links)
{
    SUCCEED();
}
