// Private to the layer: conversions between the layer's values and Qt's, the pinned font
// family, and the safe disposal of widgets whose window went away during event handling.
#pragma once

#include "platform/TCanvas.h"
#include "platform/TScreen.h"
#include "platform/Types.h"

#include <QColor>
#include <QCursor>
#include <QFont>
#include <QImage>
#include <QRect>
#include <QString>
#include <string_view>

class QWidget;

inline QRect toQRect(const TRect& r)
{
    return QRect(r.Left, r.Top, r.Width(), r.Height());
}
inline TRect fromQRect(const QRect& r)
{
    return { r.left(), r.top(), r.left() + r.width(), r.top() + r.height() };
}
inline QString toQString(std::u16string_view s)
{
    return QString::fromUtf16(s.data(), qsizetype(s.size()));
}
inline QString toQString(std::string_view s)
{
    return QString::fromUtf8(s.data(), qsizetype(s.size()));
}

QColor toQColor(TColor color);
TColor fromQColor(const QColor& color);
QFont toQFont(const TFont& font);
QCursor toQCursor(TCursor cursor);

// True once a QApplication exists.
bool HasQtGui();

// Makes every font resolve to family, whatever its name (so text measures the same on every
// machine in tests). An empty family lifts the pin.
void PinFontFamily(const QString& family);

// Number of event handlers of the program running now, through GuardedCall.
int EventDispatchDepth();
// Deletes widget now when no event handler runs, else when the loop is back at the top level,
// so that a window destroyed by its own handler does not pull the widget from under Qt.
void DisposeWidget(QWidget* widget);
// The same for any Qt object (a menu's action, say) that Qt may be working with right now.
void DisposeObject(QObject* object);
void FlushDisposedWidgets();

// Queues a message for the window, delivered by the Qt event loop; callable from any thread.
bool PostToMessageLoop(HWND handle, UINT msg, WPARAM wParam, LPARAM lParam);
// Forgets the custom cursors made for Qt (before the GUI goes away).
void ClearCursorCache();
// Installed on the application by Initialize: key presses in a form's window go to the form's
// shortcuts before the focused control sees them. Freed with parent.
QObject* CreateShortCutFilter(QObject* parent);
// The picture of image index of list (a null image out of range).
class TImageList;
struct ImageListAccess {
    static QImage Image(const TImageList& list, int index);
};
// The dialogs of the running GUI, used while no other prompts are installed.
class IPrompts;
IPrompts& QtPrompts();
