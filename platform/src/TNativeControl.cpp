// The Qt widget over the client area of the standard controls: shown, fitted, given the font,
// and cut loose before the window goes.
#include "platform/TNativeControl.h"

#include "EditingWidget.h"
#include "GuiPrivate.h"
#include "NativeControl.h"
#include "WindowData.h"
#include "platform/Clipboard.h"
#include "platform/TShapedWindow.h"

TNativeControl::TNativeControl(TComponent* owner)
    : TWinControl(owner)
    , m_native(std::make_unique<Native>(*this))
{
}

TNativeControl::~TNativeControl()
{
    // Here rather than in TWinControl's destructor, so that this class's DestroyWnd still runs
    // and cuts the widget loose. The controls above keep nothing the window needs on its way.
    Destroying();
    DestroyHandle();
}

void TNativeControl::DestroyWnd()
{
    m_native->drop();
    TWinControl::DestroyWnd();
}

void TNativeControl::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_FONTCHANGED:
        TWinControl::WndProc(message);
        m_native->applyFont();
        return;
    case WM_SIZE:
        TWinControl::WndProc(message);
        m_native->fit();
        return;
    case WM_KEYDOWN:
    case WM_SYSKEYDOWN:
        // The key the handlers left, 0 when they took it, for the widget that asked.
        TWinControl::WndProc(message);
        message.Result = LRESULT(message.WParam);
        return;
    case WM_CHAR:
        // KeyPress holds one UTF-16 unit: a code point beyond goes past it, whole.
        if (message.WParam <= 0xFFFF)
            TWinControl::WndProc(message);
        message.Result = LRESULT(message.WParam);
        if (auto* link = editing(); link && message.WParam && !link->handlingKey()) {
            if (!link->typeText(codePointText(char32_t(message.WParam))))
                NativeAccess::Beep(*this);
        }
        return;
    case WM_PASTE:
        if (auto* link = editing()) {
            const std::string text = ClipboardText();
            if (!text.empty() && !link->insertText(toQString(text)))
                NativeAccess::Beep(*this);
        }
        return;
    case WM_COPY:
    case WM_CUT:
        if (auto* link = editing()) {
            const QString text = link->copyableText();
            if (text.isEmpty())
                return;
            SetClipboardText(text.toStdString());
            if (message.Msg == WM_CUT)
                link->removeSelection();
        }
        return;
    case WM_CLEAR:
        if (auto* link = editing())
            link->removeSelection();
        return;
    default:
        TWinControl::WndProc(message);
        return;
    }
}

EditingLink* TNativeControl::editing() const
{
    return dynamic_cast<EditingLink*>(m_native->m_widget.data());
}

void TNativeControl::Beep()
{
    NativeAccess::Beep(*this);
}

void NativeAccess::Beep(TNativeControl& control)
{
    ++control.m_native->m_beeps;
    ::Beep();
}

void TNativeControl::Native::show(QWidget* widget, QPalette::ColorRole textRole)
{
    m_textRole = textRole;
    attach(widget);
}

void TNativeControl::Native::show(QWidget* widget)
{
    m_textRole.reset();
    attach(widget);
}

void TNativeControl::Native::attach(QWidget* widget)
{
    m_widget = widget;
    applyFont();
    auto& d = WindowAccess::Data(m_control);
    widget->setParent(d.client);
    if (widget->focusPolicy() != Qt::NoFocus)
        d.client->setFocusProxy(widget);
    fit();
    widget->show();
}

void TNativeControl::Native::applyFont()
{
    if (!m_widget || !m_textRole)
        return;
    const TFont& font = m_control.Font();
    m_widget->setFont(toQFont(font));
    QPalette palette = m_widget->palette();
    // Disabled text keeps the palette's grey.
    const QColor color = toQColor(font.Color());
    palette.setColor(QPalette::Active, *m_textRole, color);
    palette.setColor(QPalette::Inactive, *m_textRole, color);
    m_widget->setPalette(palette);
}

void TNativeControl::Native::fit()
{
    if (m_widget)
        m_widget->setGeometry(0, 0, m_control.ClientWidth(), m_control.ClientHeight());
}

void TNativeControl::Native::drop()
{
    if (auto* link = dynamic_cast<NativeLink*>(m_widget.data()))
        link->detach();
    m_widget.clear();
}
