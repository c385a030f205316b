// A clock that stands still until the test moves it.
#pragma once

#include "platform/Clock.h"
#include "platform/DateTime.h"

#include <atomic>
#include <cstdint>

// Becomes the source of GetTickCount and of Now for its lifetime; both move together with
// Advance. Timers that fall due by Advance fire the next time the message loop is pumped
// (Application->ProcessMessages).
class FakeClock : public ITickClock, public IDateTimeClock {
public:
    // Now() starts at dateTime, by default 14 March 2024 09:26:53.
    explicit FakeClock(std::uint64_t start = 1'000'000, TDateTime dateTime = DefaultDateTime());
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
    ~FakeClock() override;

    std::uint64_t Milliseconds() const override { return m_now.load(); }
    TDateTime Now() const override
    {
        return m_dateTime + double(m_now.load() - m_start) / MSecsPerDay;
    }
    void Advance(std::uint64_t milliseconds) { m_now.fetch_add(milliseconds); }

    static TDateTime DefaultDateTime();

private:
    const std::uint64_t m_start;
    const TDateTime m_dateTime;
    std::atomic<std::uint64_t> m_now;
};
