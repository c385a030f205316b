// The millisecond clock behind timers, delays and time-outs of the controls. Tests replace it
// with a clock they advance by hand, so nothing in them waits for real time to pass.
#pragma once

#include <cstdint>

// A source of milliseconds from an arbitrary start; must only move forwards.
class ITickClock {
public:
    virtual ~ITickClock() = default;
    virtual std::uint64_t Milliseconds() const = 0;
};

// Milliseconds since an arbitrary start; the 32-bit form wraps after about 49 days, as the
// controls expect of it.
std::uint64_t GetTickCount64();
inline std::uint32_t GetTickCount()
{
    return std::uint32_t(GetTickCount64());
}
inline std::uint32_t timeGetTime()
{
    return GetTickCount();
}

// Makes clock the source of GetTickCount (nullptr restores the real clock). The clock must
// outlive its use; it may be read from any thread.
void SetTickClock(const ITickClock* clock);
