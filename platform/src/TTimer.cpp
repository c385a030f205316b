// The timer component on the layer's timer queue.
#include "platform/TTimer.h"

#include "TimerQueue.h"

// Each property change runs update, which kills and re-creates this timer's one queue entry under
// id 0, so the countdown restarts; when disabled or the interval is 0, no entry is left.
TTimer::TTimer(TComponent* owner)
    : TComponent(owner)
    , m_key(TimerQueue::NewKey())
{
    update();
}

TTimer::~TTimer()
{
    Destroying();
    // Removes every queue entry under this key, so the queued callback, which captures this,
    // cannot run after destruction.
    TimerQueue::KillAll(m_key);
}

void TTimer::SetEnabled(bool value)
{
    if (value == m_enabled)
        return;
    m_enabled = value;
    update();
}

void TTimer::SetInterval(UINT value)
{
    if (value == m_interval)
        return;
    m_interval = value;
    update();
}

void TTimer::update()
{
    TimerQueue::Kill(m_key, 0);
    if (m_enabled && m_interval > 0)
        TimerQueue::Set(m_key, 0, m_interval, [this] {
            if (OnTimer)
                OnTimer(*this);
        });
}
