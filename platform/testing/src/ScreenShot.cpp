// Screen pictures with the pointer drawn in.
#include "platform/testing/ScreenShot.h"

#include <QApplication>
#include <QCursor>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPixmap>
#include <QScreen>
#include <QWidget>

namespace {

// The cursor showing at the pointer: an application-wide override wins over the widget's.
QCursor cursorAtPointer(const QPoint& at)
{
    if (const QCursor* override = QGuiApplication::overrideCursor())
        return *override;
    if (const QWidget* widget = QApplication::widgetAt(at))
        return widget->cursor();
    return QCursor(Qt::ArrowCursor);
}

// The toolkit's own shapes come from the X server and have no pixmap to read: a plain arrow
// marks the pointer's place instead.
void drawArrow(QPainter& painter, const QPoint& tip)
{
    QPainterPath arrow;
    arrow.moveTo(0, 0);
    arrow.lineTo(0, 16);
    arrow.lineTo(4, 12);
    arrow.lineTo(8, 19);
    arrow.lineTo(10, 18);
    arrow.lineTo(7, 11);
    arrow.lineTo(12, 11);
    arrow.closeSubpath();
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(tip);
    painter.setPen(QPen(Qt::white, 1));
    painter.setBrush(Qt::black);
    painter.drawPath(arrow);
}

} // namespace

bool GrabScreenPng(const std::string& path, bool withCursor)
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    QPixmap shot = screen->grabWindow(0);
    if (shot.isNull())
        return false;
    if (withCursor) {
        const QPoint at = QCursor::pos(screen) - screen->geometry().topLeft();
        const QCursor cursor = cursorAtPointer(QCursor::pos(screen));
        QPainter painter(&shot);
        const QPixmap picture = cursor.pixmap();
        if (!picture.isNull())
            painter.drawPixmap(at - cursor.hotSpot(), picture);
        else
            drawArrow(painter, at);
    }
    return shot.save(QString::fromStdString(path), "PNG");
}
