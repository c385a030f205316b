// Private to the layer: the timers of windows and TTimer components, driven by GetTickCount.
// Due timers fire when the message loop pumps (FireDueTimers); the GUI part arms a wake-up for
// the next due time through the schedule hook. Main thread only.
#pragma once

#include <cstdint>
#include <functional>
#include <optional>

namespace TimerQueue {

// Window timers use the window handle as key; other users take a key from NewKey.
std::uint64_t NewKey();
// Starts or restarts timer (key, id): fire runs every interval milliseconds (at least 10).
void Set(std::uint64_t key, std::uintptr_t id, std::uint32_t interval, std::function<void()> fire);
bool Kill(std::uint64_t key, std::uintptr_t id);
void KillAll(std::uint64_t key);
// Fires every timer that is due now, each once, through the exception boundary. True when any
// fired.
bool FireDueTimers();
// The earliest due time, if any timer runs.
std::optional<std::uint64_t> NextDue();
// Called whenever the earliest due time may have changed.
void SetScheduleHook(void (*hook)());

} // namespace TimerQueue
