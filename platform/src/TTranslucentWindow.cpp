// The translucent window on a Qt tool-tip window: the picture and its alpha become one ARGB image,
// the opacity the window's, the outline a mask.
#include "platform/TTranslucentWindow.h"

#include "BitmapImpl.h"
#include "GuiPrivate.h"

#include <QBitmap>
#include <QPainter>
#include <QPointer>
#include <QWidget>
#include <algorithm>

namespace {

// A frameless tool-tip window that stays on top and never takes focus, activation or mouse input;
// it only shows Image with its top-left at Origin.
class TranslucentWidget : public QWidget {
public:
    TranslucentWidget()
        : QWidget(nullptr,
            Qt::ToolTip | Qt::FramelessWindowHint | Qt::WindowDoesNotAcceptFocus
                | Qt::WindowStaysOnTopHint)
    {
        setAttribute(Qt::WA_ShowWithoutActivating);
        setAttribute(Qt::WA_TransparentForMouseEvents);
        setAttribute(Qt::WA_TranslucentBackground);
        setFocusPolicy(Qt::NoFocus);
    }

    QImage Image;
    QPoint Origin;

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        // Source mode replaces pixels instead of blending them, so the transparent fill clears the
        // last frame and the image's own alpha reaches the window unchanged.
        painter.setCompositionMode(QPainter::CompositionMode_Source);
        painter.fillRect(rect(), Qt::transparent);
        painter.drawImage(Origin, Image);
    }
};

} // namespace

struct TTranslucentWindow::Impl {
    // Qt may have taken the window down with the GUI already.
    QPointer<TranslucentWidget> widget;
};

TTranslucentWindow::TTranslucentWindow()
    : m_impl(std::make_unique<Impl>())
{
}

// The QPointer turns null if Qt has already deleted the widget, so disposal happens only while the
// widget still exists and the GUI is up.
TTranslucentWindow::~TTranslucentWindow()
{
    if (m_impl->widget && HasQtGui())
        DisposeWidget(m_impl->widget.data());
}

void TTranslucentWindow::SetPicture(const TBitmap& picture, std::vector<std::uint8_t> alpha)
{
    m_picture = picture;
    m_alpha = std::move(alpha);
    // The alpha holds one byte per pixel, row by row; any other length is replaced by all 255,
    // fully opaque. A 10×4 picture needs exactly 40 bytes, and 39 makes it opaque.
    if (m_alpha.size() != std::size_t(m_picture.Width()) * std::size_t(m_picture.Height()))
        m_alpha.assign(std::size_t(m_picture.Width()) * std::size_t(m_picture.Height()), 255);
    update(true);
}

void TTranslucentWindow::SetPictureOrigin(TPoint origin)
{
    if (origin == m_origin)
        return;
    m_origin = origin;
    update(true);
}

void TTranslucentWindow::SetBounds(const TRect& bounds)
{
    if (bounds == m_bounds)
        return;
    // Only a change of size rebuilds the mask, because the mask covers the bounds' size; a pure
    // move just repositions the widget.
    const bool resized = bounds.Width() != m_bounds.Width() || bounds.Height() != m_bounds.Height();
    m_bounds = bounds;
    if (m_impl->widget)
        m_impl->widget->setGeometry(toQRect(m_bounds));
    if (resized)
        update(true);
}

void TTranslucentWindow::SetOpacity(int value)
{
    // Stored as 0..255 and given to Qt as a fraction: 128 becomes about 0.502.
    m_opacity = std::clamp(value, 0, 255);
    if (m_impl->widget)
        m_impl->widget->setWindowOpacity(m_opacity / 255.0);
}

void TTranslucentWindow::Show()
{
    m_visible = true;
    // Without a GUI, only the flag is kept. The widget is made on the first Show with the stored
    // bounds, opacity and picture, so setters called earlier still take effect.
    if (!HasQtGui())
        return;
    if (!m_impl->widget) {
        m_impl->widget = new TranslucentWidget;
        m_impl->widget->setGeometry(toQRect(m_bounds));
        m_impl->widget->setWindowOpacity(m_opacity / 255.0);
        update(true);
    }
    m_impl->widget->show();
}

void TTranslucentWindow::Hide()
{
    m_visible = false;
    if (m_impl->widget)
        m_impl->widget->hide();
}

bool TTranslucentWindow::Showing() const
{
    // One read of the guarded pointer: it cannot turn null between the test and the call.
    const QWidget* widget = m_impl->widget.data();
    return widget && widget->isVisible();
}

void TTranslucentWindow::update(bool shape)
{
    TranslucentWidget* widget = m_impl->widget.data();
    // Nothing to draw before the widget exists; Show calls this again once it does.
    if (!widget)
        return;
    const int width = m_picture.Width();
    const int height = m_picture.Height();
    QImage image;
    if (width > 0 && height > 0) {
        // Each ARGB32 pixel reads as 0xAARRGGBB: the loop keeps the colour bits and puts that
        // pixel's alpha byte into the top byte.
        image = BitmapAccess::Image(m_picture).convertToFormat(QImage::Format_ARGB32);
        for (int y = 0; y < height; ++y) {
            auto* line = reinterpret_cast<std::uint32_t*>(image.scanLine(y));
            const std::uint8_t* a = m_alpha.data() + std::size_t(y) * std::size_t(width);
            for (int x = 0; x < width; ++x)
                line[x] = (line[x] & 0x00FFFFFFu) | (std::uint32_t(a[x]) << 24);
        }
    }
    widget->Image = image;
    widget->Origin = QPoint(m_origin.X, m_origin.Y);
    if (shape) {
        // The outline for window systems that do not blend: the pixels at least half covered.
        QImage coverage(
            std::max(1, m_bounds.Width()), std::max(1, m_bounds.Height()), QImage::Format_ARGB32);
        coverage.fill(Qt::transparent);
        if (!image.isNull()) {
            QPainter painter(&coverage);
            painter.setCompositionMode(QPainter::CompositionMode_Source);
            painter.drawImage(widget->Origin, image);
        }
        // The coverage is drawn at the same Origin as the paint, so the mask lines up with what
        // the widget shows.
        widget->setMask(QBitmap::fromImage(coverage.createAlphaMask(Qt::ThresholdAlphaDither)));
    }
    widget->update();
}
