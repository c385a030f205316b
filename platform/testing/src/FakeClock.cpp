// The clock tests move by hand.
#include "platform/testing/FakeClock.h"

// Installs the fake as both clocks; m_now begins at start.
FakeClock::FakeClock(std::uint64_t start, TDateTime dateTime)
    : m_start(start)
    , m_dateTime(dateTime)
    , m_now(start)
{
    SetTickClock(this);
    SetDateTimeClock(this);
}

// Both clocks go back to null, not to any clock installed before this one.
FakeClock::~FakeClock()
{
    SetDateTimeClock(nullptr);
    SetTickClock(nullptr);
}

TDateTime FakeClock::DefaultDateTime()
{
    return EncodeDate(2024, 3, 14) + EncodeTime(9, 26, 53, 0);
}
