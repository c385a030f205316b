/*
 * Shows a bitmap in a frameless, always-on-top window that takes neither focus nor mouse input.
 * When rectangles are given, the window is clipped to their union. The constructor creates and
 * shows the widget at once and the destructor disposes it. Beep sounds the application bell when a
 * Qt GUI is present.
 */
#include "platform/TShapedWindow.h"

#include "BitmapImpl.h"
#include "GuiPrivate.h"

#include <QApplication>
#include <QPainter>
#include <QRegion>
#include <QWidget>

namespace {

class ShapedWidget : public QWidget {
public:
    // The tool-tip window type with these flags keeps the window from appearing as a separate
    // top-level window the user can focus.
    explicit ShapedWidget(const QImage& image)
        : QWidget(nullptr,
            Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                | Qt::WindowStaysOnTopHint)
        , m_image(image)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        // Clicks and moves go to the window below, which holds the mouse while the marker shows.
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setFocusPolicy(Qt::NoFocus);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.drawImage(0, 0, m_image);
    }

private:
    QImage m_image;
};

} // namespace

struct TShapedWindow::Impl {
    // Stays null when no window was created, which the destructor and Showing check.
    QWidget* widget = nullptr;
};

TShapedWindow::TShapedWindow(const TBitmap& image, const std::vector<TRect>& shape, TPoint topLeft)
    : m_impl(std::make_unique<Impl>())
    , m_bounds { topLeft.X, topLeft.Y, topLeft.X + image.Width(), topLeft.Y + image.Height() }
{
    // The bounds are kept even when no window is made, without a GUI or for an empty image.
    if (!HasQtGui() || image.Empty())
        return;
    auto* widget = new ShapedWidget(BitmapAccess::DrawImage(image));
    widget->setGeometry(toQRect(m_bounds));
    // An empty shape leaves the whole rectangle visible.
    if (!shape.empty()) {
        QRegion region;
        for (const TRect& r : shape)
            region += toQRect(r);
        widget->setMask(region);
    }
    widget->show();
    m_impl->widget = widget;
}

TShapedWindow::~TShapedWindow()
{
    if (m_impl->widget)
        DisposeWidget(m_impl->widget);
}

bool TShapedWindow::Showing() const
{
    return m_impl->widget && m_impl->widget->isVisible();
}

void Beep()
{
    if (HasQtGui())
        QApplication::beep();
}
