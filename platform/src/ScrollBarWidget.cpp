#include "ScrollBarWidget.h"

#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionSlider>

void ScrollBarWidget::sliderChange(SliderChange change)
{
    // A bar that shows itself on a change (transient styles) must still hear of each one.
    if (change != SliderOrientationChange && m_shown && *m_shown == look()
        && !style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this))
        return;
    QScrollBar::sliderChange(change);
}

void ScrollBarWidget::paintEvent(QPaintEvent* event)
{
    if (event->rect().contains(rect()))
        m_shown = look();
    else
        m_shown.reset();
    QScrollBar::paintEvent(event);
}

ScrollBarWidget::Look ScrollBarWidget::look() const
{
    QStyleOptionSlider option;
    initStyleOption(&option);
    const QRect thumb
        = style()->subControlRect(QStyle::CC_ScrollBar, &option, QStyle::SC_ScrollBarSlider, this);
    return { thumb, option.sliderPosition == option.minimum,
        option.sliderPosition == option.maximum };
}
