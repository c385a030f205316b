// Private to the layer: the scroll bar a window shows beside its client area.
#pragma once

#include <QRect>
#include <QScrollBar>
#include <optional>

// A control sets its scroll position at every line it moves, while on a long range the thumb
// moves a pixel only every so many lines: Qt would repaint the whole bar each time (and again
// for every page and range set to what they were). This bar repaints what its look changed:
// nothing while the thumb keeps its pixels, where the thumb was and is when it moved or changed
// its length, all of it when an end was reached or left (some styles grey that arrow).
class ScrollBarWidget final : public QScrollBar {
public:
    using QScrollBar::QScrollBar;

protected:
    void sliderChange(SliderChange change) override;
    void paintEvent(QPaintEvent* event) override;

private:
    struct Look {
        QRect thumb;
        bool atMinimum = false;
        bool atMaximum = false;
        bool operator==(const Look&) const = default;
    };
    Look look() const;

    // The look the bar shows once the repaints asked for are done; none while unknown.
    std::optional<Look> m_shown;
};
