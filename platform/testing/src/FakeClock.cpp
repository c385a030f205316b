// The clock tests move by hand.
#include "platform/testing/FakeClock.h"

FakeClock::FakeClock(std::uint64_t start)
    : m_now(start)
{
    SetTickClock(this);
}

FakeClock::~FakeClock() { SetTickClock(nullptr); }
