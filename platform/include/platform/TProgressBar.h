// The progress bar.
#pragma once

#include "platform/TControl.h"

#include <memory>

// A bar filled in proportion to Position between Min and Max. Position always lies within
// Min..Max: a value outside is taken as the nearer end, and moving an end takes Position
// along. Moving Min above Max moves Max along, and moving Max below Min moves Min along, so
// the ends can be set in either order. With Min equal to Max the bar is empty. Main thread only.
class TProgressBar : public TWinControl {
public:
    explicit TProgressBar(TComponent* owner);
    ~TProgressBar() override;

    int Min() const noexcept { return m_min; }
    void SetMin(int value);
    int Max() const noexcept { return m_max; }
    void SetMax(int value);
    int Position() const noexcept { return m_position; }
    void SetPosition(int value);

    void WndProc(TMessage& message) override;

protected:
    void CreateWnd() override;
    void DestroyWnd() override;

private:
    void changed();

    struct Impl;
    std::unique_ptr<Impl> m_impl;
    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
};
