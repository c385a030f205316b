#include "ScrollBarWidget.h"

#include <QPaintEvent>
#include <QStyle>
#include <QStyleOptionSlider>
#include <utility>

void ScrollBarWidget::sliderChange(SliderChange change)
{
    const Look now = look();
    const std::optional<Look> before = std::exchange(m_shown, now);
    // A bar that shows itself on a change (transient styles) must still hear of each one.
    if (change == SliderOrientationChange || !before
        || style()->styleHint(QStyle::SH_ScrollBar_Transient, nullptr, this)) {
        QScrollBar::sliderChange(change);
        return;
    }
    if (now == *before)
        return;
    // A thumb that only moved or changed its length changes the pixels where it was and where
    // it is (its outline and shadow reach a little beyond its rectangle); the whole bar
    // repainted costs far more, as the style fills its length with gradients.
    if (now.atMinimum == before->atMinimum && now.atMaximum == before->atMaximum
        && !now.thumb.isEmpty() && !before->thumb.isEmpty()) {
        constexpr int reach = 3;
        update(now.thumb.united(before->thumb).adjusted(-reach, -reach, reach, reach));
        return;
    }
    QScrollBar::sliderChange(change);
}

void ScrollBarWidget::paintEvent(QPaintEvent* event)
{
    // The look changes in other ways too (a thumb dragged without tracking, a new size), each
    // with a repaint: one that cannot have shown the look expected makes it unknown.
    const Look now = look();
    if (event->rect().contains(rect()))
        m_shown = now;
    else if (m_shown && *m_shown != now)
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
