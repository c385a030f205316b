// The progress bar.
#pragma once

#include "platform/TNativeControl.h"

// A bar filled in proportion to Position between Min and Max. Position always lies within
// Min..Max: a value outside is taken as the nearer end, and moving an end takes Position
// along. Moving Min above Max moves Max along, and moving Max below Min moves Min along, so
// the ends can be set in either order. With Min equal to Max the bar is empty. Main thread only.
class TProgressBar : public TNativeControl {
public:
    explicit TProgressBar(TComponent* owner);

    int Min() const noexcept { return m_min; }
    void SetMin(int value);
    int Max() const noexcept { return m_max; }
    void SetMax(int value);
    int Position() const noexcept { return m_position; }
    void SetPosition(int value);

protected:
    void CreateWnd() override;

private:
    void changed();

    int m_min = 0;
    int m_max = 100;
    int m_position = 0;
};
