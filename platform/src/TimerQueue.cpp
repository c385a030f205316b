// Window and component timers on the replaceable clock.
#include "TimerQueue.h"

#include "platform/Application.h"
#include "platform/Clock.h"

#include <algorithm>
#include <vector>

namespace {

// Timers may not run faster than this, as on the system the controls were written for.
constexpr std::uint32_t MinimumInterval = 10;

struct Timer {
    std::uint64_t key;
    std::uintptr_t id;
    std::uint32_t interval;
    std::uint64_t due;
    std::uint64_t serial; // keeps the firing order of timers due at the same time
    std::function<void()> fire;
};

std::vector<Timer> g_timers;
std::uint64_t g_nextKey = std::uint64_t(1) << 62;
std::uint64_t g_serial = 0;
void (*g_scheduleHook)() = nullptr;

Timer* find(std::uint64_t key, std::uintptr_t id)
{
    for (Timer& t : g_timers)
        if (t.key == key && t.id == id)
            return &t;
    return nullptr;
}

void scheduleChanged()
{
    if (g_scheduleHook)
        g_scheduleHook();
}

} // namespace

namespace TimerQueue {

std::uint64_t NewKey()
{
    return g_nextKey++;
}

void Set(std::uint64_t key, std::uintptr_t id, std::uint32_t interval, std::function<void()> fire)
{
    interval = std::max(interval, MinimumInterval);
    const std::uint64_t due = GetTickCount64() + interval;
    if (Timer* t = find(key, id)) {
        t->interval = interval;
        t->due = due;
        t->serial = ++g_serial;
        t->fire = std::move(fire);
    } else
        g_timers.push_back({ key, id, interval, due, ++g_serial, std::move(fire) });
    scheduleChanged();
}

bool Kill(std::uint64_t key, std::uintptr_t id)
{
    auto it = std::find_if(g_timers.begin(), g_timers.end(),
        [&](const Timer& t) { return t.key == key && t.id == id; });
    if (it == g_timers.end())
        return false;
    g_timers.erase(it);
    scheduleChanged();
    return true;
}

void KillAll(std::uint64_t key)
{
    std::erase_if(g_timers, [&](const Timer& t) { return t.key == key; });
    scheduleChanged();
}

bool FireDueTimers()
{
    const std::uint64_t now = GetTickCount64();
    struct Due {
        std::uint64_t key;
        std::uintptr_t id;
        std::uint64_t due;
        std::uint64_t serial;
    };
    std::vector<Due> due;
    for (const Timer& t : g_timers)
        if (t.due <= now)
            due.push_back({ t.key, t.id, t.due, t.serial });
    if (due.empty())
        return false;
    std::sort(due.begin(), due.end(), [](const Due& a, const Due& b) {
        return a.due != b.due ? a.due < b.due : a.serial < b.serial;
    });
    for (const Due& d : due) {
        // A handler before this one may have killed, restarted or fired it (nested pumping).
        Timer* t = find(d.key, d.id);
        if (!t || t->due > now)
            continue;
        t->due = now + t->interval;
        std::function<void()> fire = t->fire; // the handler may kill the timer while it runs
        GuardedCall(fire);
    }
    scheduleChanged();
    return true;
}

std::optional<std::uint64_t> NextDue()
{
    std::optional<std::uint64_t> next;
    for (const Timer& t : g_timers)
        if (!next || t.due < *next)
            next = t.due;
    return next;
}

void SetScheduleHook(void (*hook)())
{
    g_scheduleHook = hook;
}

} // namespace TimerQueue
