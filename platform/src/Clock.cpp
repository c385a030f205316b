// The replaceable millisecond clock.
#include "platform/Clock.h"

#include <atomic>
#include <chrono>

namespace {

// The clock SetTickClock last installed; null means the real clock, counted from its first
// reading.
std::atomic<const ITickClock*> g_clock { nullptr };

std::uint64_t realMilliseconds()
{
    // Fixed on the first real reading, so real times start near 0 rather than at the system's
    // uptime.
    static const auto start = std::chrono::steady_clock::now();
    return std::uint64_t(std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - start)
                             .count());
}

} // namespace

std::uint64_t GetTickCount64()
{
    // Acquire pairs with SetTickClock's release store, so a clock installed on another thread is
    // seen fully built.
    const ITickClock* clock = g_clock.load(std::memory_order_acquire);
    return clock ? clock->Milliseconds() : realMilliseconds();
}

void SetTickClock(const ITickClock* clock)
{
    g_clock.store(clock, std::memory_order_release);
}
