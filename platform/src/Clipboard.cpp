// The clipboard's text through Qt's clipboard.
#include "platform/Clipboard.h"

#include "GuiPrivate.h"

#include <QClipboard>
#include <QGuiApplication>

std::string ClipboardText()
{
    if (!HasQtGui())
        return {};
    return QGuiApplication::clipboard()->text().toStdString();
}

void SetClipboardText(const std::string& text)
{
    if (HasQtGui())
        QGuiApplication::clipboard()->setText(toQString(text));
}
