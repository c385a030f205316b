// The progress bar on a QProgressBar.
#include "platform/TProgressBar.h"

#include "NativeControl.h"

#include <QPointer>
#include <QProgressBar>
#include <algorithm>

struct TProgressBar::Impl {
    QPointer<QProgressBar> bar;
};

TProgressBar::TProgressBar(TComponent* owner)
    : TWinControl(owner)
    , m_impl(std::make_unique<Impl>())
{
    SetBounds(0, 0, 150, 16);
}

TProgressBar::~TProgressBar()
{
    Destroying();
    DestroyHandle();
}

void TProgressBar::SetMin(int value)
{
    m_min = value;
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
    m_position = std::clamp(m_position, m_min, m_max);
    QProgressBar* bar = m_impl->bar;
    if (!bar)
        return;
    // Qt draws an empty range as a busy indicator and ignores values outside the range.
    if (m_min == m_max) {
        bar->setRange(0, 1);
        bar->setValue(0);
    } else {
        bar->setRange(m_min, m_max);
        bar->setValue(m_position);
    }
}

void TProgressBar::CreateWnd()
{
    TWinControl::CreateWnd();
    auto* bar = new QProgressBar;
    bar->setTextVisible(false);
    bar->setFocusPolicy(Qt::NoFocus);
    m_impl->bar = bar;
    changed();
    NativeControl::Attach(*this, bar);
}

void TProgressBar::DestroyWnd()
{
    m_impl->bar.clear();
    TWinControl::DestroyWnd();
}

void TProgressBar::WndProc(TMessage& message)
{
    TWinControl::WndProc(message);
    if (message.Msg == WM_SIZE)
        NativeControl::Fit(*this, m_impl->bar);
}
