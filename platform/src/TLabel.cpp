// The label on a QLabel.
#include "platform/TLabel.h"

#include "GuiPrivate.h"
#include "NativeControl.h"
#include "WindowData.h"

#include <QFontMetrics>
#include <QLabel>

namespace {

// Lets the parent show through the control's window, where the widget does not paint.
void makeTransparent(TWinControl& control)
{
    auto& d = WindowAccess::Data(control);
    for (QWidget* w : { static_cast<QWidget*>(d.host), static_cast<QWidget*>(d.client) }) {
        w->setAttribute(Qt::WA_OpaquePaintEvent, false);
        w->setAttribute(Qt::WA_NoSystemBackground, false);
        w->setAutoFillBackground(false);
    }
}

} // namespace

TLabel::TLabel(TComponent* owner)
    : TNativeControl(owner)
{
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
    adjustSize();
}

void TLabel::SetCaption(std::string value)
{
    if (value == m_caption)
        return;
    m_caption = std::move(value);
    if (auto* label = native().widget<QLabel>())
        label->setText(toQString(m_caption));
    adjustSize();
    Perform(CM_TEXTCHANGED);
}

void TLabel::SetAutoSize(bool value)
{
    if (value == m_autoSize)
        return;
    m_autoSize = value;
    adjustSize();
}

void TLabel::adjustSize()
{
    // Measuring needs the fonts of a running GUI; without one the size waits for the next
    // change.
    if (!m_autoSize || !HasQtGui())
        return;
    const QFontMetrics metrics(toQFont(Font()));
    const QString text = toQString(m_caption);
    QSize size = metrics.size(0, text);
    if (text.isEmpty())
        size = QSize(0, metrics.height());
    SetBounds(Left(), Top(), size.width() + Width() - ClientWidth(),
        size.height() + Height() - ClientHeight());
}

void TLabel::CreateWnd()
{
    TNativeControl::CreateWnd();
    makeTransparent(*this);
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(toQString(m_caption));
    native().show(label, QPalette::WindowText);
}

void TLabel::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_ERASEBKGND:
        // Transparent: the parent's background shows through.
        message.Result = 1;
        return;
    case CM_FONTCHANGED:
        TNativeControl::WndProc(message);
        adjustSize();
        return;
    default:
        TNativeControl::WndProc(message);
        return;
    }
}
