// The timer component: OnTimer every Interval milliseconds while Enabled.
#pragma once

#include "platform/Messages.h"
#include "platform/TComponent.h"

#include <cstdint>
#include <functional>

// Runs on the replaceable clock (GetTickCount) through the message loop, like window timers.
// Main thread only.
class TTimer : public TComponent {
public:
    explicit TTimer(TComponent* owner);
    ~TTimer() override;

    bool Enabled() const noexcept { return m_enabled; }
    void SetEnabled(bool value);
    UINT Interval() const noexcept { return m_interval; }
    // Restarts the count; 0 stops the timer.
    void SetInterval(UINT value);

    std::function<void(TObject& sender)> OnTimer;

private:
    void update();

    bool m_enabled = true;
    UINT m_interval = 1000;
    std::uint64_t m_key;
};
