// File and folder icons through Qt's icon provider, which follows the desktop's icon theme and
// falls back to the style's own pictures.
#include "platform/FileIcons.h"

#include "BitmapImpl.h"
#include "GuiPrivate.h"

#include <QApplication>
#include <QFileIconProvider>
#include <QFileInfo>
#include <QIcon>
#include <QPainter>

bool GetFileIcon(const std::string& path, bool large, TBitmap& icon)
{
    if (!HasQtGui() || !qobject_cast<QApplication*>(QCoreApplication::instance()))
        return false;
    const QFileInfo info(QString::fromStdString(path));
    if (path.empty() || !info.exists())
        return false;
    QFileIconProvider provider;
    const QIcon found = provider.icon(info);
    const int size = large ? 32 : 16;
    const QPixmap pixmap = found.pixmap(size, size);
    if (pixmap.isNull())
        return false;
    QImage image(size, size, BitmapAccess::Format);
    image.fill(Qt::transparent);
    {
        QPainter painter(&image);
        painter.drawPixmap(QRect(0, 0, size, size), pixmap);
    }
    BitmapAccess::SetImage(icon, image);
    return true;
}
