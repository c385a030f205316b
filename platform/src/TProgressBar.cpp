// The progress bar on a QProgressBar.
#include "platform/TProgressBar.h"

#include "NativeControl.h"

#include <QProgressBar>
#include <algorithm>

namespace {

// Pushes the control's range and position to the bar, the one place both CreateWnd and changed()
// send values to Qt.
void showRange(QProgressBar& bar, int min, int max, int position)
{
    // Qt draws an empty range as a busy indicator and ignores values outside the range.
    if (min == max) {
        // A range such as 5..5 shows as an empty bar, 0..1 at 0, rather than Qt's busy animation.
        bar.setRange(0, 1);
        bar.setValue(0);
    } else {
        bar.setRange(min, max);
        bar.setValue(position);
    }
}

} // namespace

TProgressBar::TProgressBar(TComponent* owner)
    : TNativeControl(owner)
{
    SetBounds(0, 0, 150, 16);
}

void TProgressBar::SetMin(int value)
{
    m_min = value;
    // Raising Min past Max drags Max along so min never exceeds max: SetMin(10) with Max 5 gives
    // 10..10; SetMax does the same the other way.
    m_max = std::max(m_max, value);
    changed();
}

void TProgressBar::SetMax(int value)
{
    m_max = value;
    m_min = std::min(m_min, value);
    changed();
}

void TProgressBar::SetPosition(int value)
{
    m_position = value;
    changed();
}

void TProgressBar::changed()
{
    // Clamping after either bound moves keeps the stored position in range; before the widget
    // exists only the fields change.
    m_position = std::clamp(m_position, m_min, m_max);
    if (auto* bar = native().widget<QProgressBar>())
        showRange(*bar, m_min, m_max, m_position);
}

void TProgressBar::CreateWnd()
{
    TNativeControl::CreateWnd();
    auto* bar = new QProgressBar;
    bar->setTextVisible(false);
    bar->setFocusPolicy(Qt::NoFocus);
    showRange(*bar, m_min, m_max, m_position);
    native().show(bar);
}
