// A clock that stands still until the test moves it.
#pragma once

#include "platform/Clock.h"

#include <atomic>
#include <cstdint>

// Becomes the source of GetTickCount for its lifetime. Timers that fall due by Advance fire the
// next time the message loop is pumped (Application->ProcessMessages).
class FakeClock : public ITickClock {
public:
    explicit FakeClock(std::uint64_t start = 1'000'000);
    FakeClock(const FakeClock&) = delete;
    FakeClock& operator=(const FakeClock&) = delete;
    ~FakeClock() override;

    std::uint64_t Milliseconds() const override { return m_now.load(); }
    void Advance(std::uint64_t milliseconds) { m_now.fetch_add(milliseconds); }

private:
    std::atomic<std::uint64_t> m_now;
};
