// The label on a QLabel.
#include "platform/TLabel.h"

#include "GuiPrivate.h"
#include "NativeControl.h"
#include "WindowData.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

struct TLabel::Impl {
    QPointer<QLabel> label;
};

TLabel::TLabel(TComponent* owner)
    : TWinControl(owner)
    , m_impl(std::make_unique<Impl>())
{
    SetParentColor(true);
    SetBounds(0, 0, 65, 17);
    adjustSize();
}

TLabel::~TLabel()
{
    Destroying();
    DestroyHandle();
}

void TLabel::SetCaption(std::string value)
{
    if (value == m_caption)
        return;
    m_caption = std::move(value);
    if (QLabel* label = m_impl->label)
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

void TLabel::syncFont()
{
    if (m_impl->label)
        NativeControl::ApplyFont(m_impl->label, Font(), QPalette::WindowText);
}

void TLabel::CreateWnd()
{
    TWinControl::CreateWnd();
    NativeControl::MakeTransparent(*this);
    auto* label = new QLabel;
    label->setTextFormat(Qt::PlainText);
    label->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    label->setText(toQString(m_caption));
    m_impl->label = label;
    syncFont();
    NativeControl::Attach(*this, label);
}

void TLabel::DestroyWnd()
{
    m_impl->label.clear();
    TWinControl::DestroyWnd();
}

void TLabel::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_ERASEBKGND:
        // Transparent: the parent's background shows through.
        message.Result = 1;
        return;
    case CM_FONTCHANGED:
        TWinControl::WndProc(message);
        syncFont();
        adjustSize();
        return;
    case WM_SIZE:
        TWinControl::WndProc(message);
        NativeControl::Fit(*this, m_impl->label);
        return;
    default:
        TWinControl::WndProc(message);
        return;
    }
}
