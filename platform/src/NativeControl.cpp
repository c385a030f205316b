// Qt widgets over the client area of the standard controls.
#include "NativeControl.h"

#include "GuiPrivate.h"
#include "WindowData.h"

#include <QPalette>

namespace NativeControl {

void Attach(TWinControl& control, QWidget* widget)
{
    auto& d = WindowAccess::Data(control);
    // The widget lives in the client area. A focusable widget becomes the client's focus proxy, so
    // focus given to the control goes to it.
    widget->setParent(d.client);
    if (widget->focusPolicy() != Qt::NoFocus)
        d.client->setFocusProxy(widget);
    Fit(control, widget);
    widget->show();
}

void Fit(TWinControl& control, QWidget* widget)
{
    // Fills the client area from its own origin. A null widget is ignored.
    if (widget)
        widget->setGeometry(0, 0, control.ClientWidth(), control.ClientHeight());
}

void MakeTransparent(TWinControl& control)
{
    auto& d = WindowAccess::Data(control);
    // Both host and client stop painting an opaque background, so the parent shows through.
    for (QWidget* w : { static_cast<QWidget*>(d.host), static_cast<QWidget*>(d.client) }) {
        w->setAttribute(Qt::WA_OpaquePaintEvent, false);
        w->setAttribute(Qt::WA_NoSystemBackground, false);
        w->setAutoFillBackground(false);
    }
}

void ApplyFont(QWidget* widget, const TFont& font, QPalette::ColorRole role)
{
    widget->setFont(toQFont(font));
    QPalette palette = widget->palette();
    // Disabled text keeps the palette's grey.
    const QColor color = toQColor(font.Color());
    // Only the Active and Inactive groups get the font's colour.
    palette.setColor(QPalette::Active, role, color);
    palette.setColor(QPalette::Inactive, role, color);
    widget->setPalette(palette);
}

} // namespace NativeControl
