// The push button on a QPushButton. The widget's clicks, Return and Escape, and its focus come
// back to the control through the exception boundary; the control cuts the widget loose when
// its window goes, since a click handler may free the control while Qt still works on the click.
#include "platform/TButton.h"

#include "GuiPrivate.h"
#include "NativeControl.h"
#include "platform/Application.h"
#include "platform/TForm.h"

#include <QKeyEvent>
#include <QPointer>
#include <QPushButton>

namespace {

class PushButton final : public QPushButton {
public:
    explicit PushButton(TButton* control)
        : m_control(control)
    {
        connect(this, &QAbstractButton::clicked, this, [this] {
            GuardedCall([this] {
                if (m_control)
                    m_control->Click();
            });
        });
    }

    void detach() noexcept { m_control = nullptr; }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        const bool modifiers
            = (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)).toInt() != 0;
        switch (modifiers ? 0 : event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The focused button is the one Return presses.
            event->accept();
            GuardedCall([this] {
                if (m_control)
                    m_control->Click();
            });
            return;
        case Qt::Key_Escape:
            event->accept();
            GuardedCall([this] {
                if (!m_control)
                    return;
                if (TForm* form = GetParentForm(*m_control))
                    form->Perform(CM_DIALOGKEY, VK_ESCAPE, 1);
            });
            return;
        default:
            QPushButton::keyPressEvent(event);
            return;
        }
    }

    void focusInEvent(QFocusEvent* event) override
    {
        QPushButton::focusInEvent(event);
        GuardedCall([this] {
            if (m_control)
                m_control->Perform(WM_SETFOCUS);
        });
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QPushButton::focusOutEvent(event);
        GuardedCall([this] {
            if (m_control)
                m_control->Perform(WM_KILLFOCUS);
        });
    }

private:
    TButton* m_control;
};

} // namespace

struct TButton::Impl {
    QPointer<PushButton> button;
};

TButton::TButton(TComponent* owner)
    : TWinControl(owner)
    , m_impl(std::make_unique<Impl>())
{
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

TButton::~TButton()
{
    Destroying();
    DestroyHandle();
}

void TButton::SetCaption(std::string value)
{
    if (value == m_caption)
        return;
    m_caption = std::move(value);
    if (QPushButton* button = m_impl->button)
        button->setText(toQString(m_caption));
    Perform(CM_TEXTCHANGED);
}

void TButton::SetDefault(bool value)
{
    m_default = value;
    if (QPushButton* button = m_impl->button)
        button->setDefault(value);
}

void TButton::Click()
{
    if (m_modalResult != mrNone)
        if (TForm* form = GetParentForm(*this))
            form->SetModalResult(m_modalResult);
    TWinControl::Click();
}

void TButton::syncFont()
{
    if (m_impl->button)
        NativeControl::ApplyFont(m_impl->button, Font(), QPalette::ButtonText);
}

void TButton::CreateWnd()
{
    TWinControl::CreateWnd();
    auto* button = new PushButton(this);
    button->setText(toQString(m_caption));
    button->setAutoDefault(false);
    button->setDefault(m_default);
    m_impl->button = button;
    syncFont();
    NativeControl::Attach(*this, button);
}

void TButton::DestroyWnd()
{
    if (PushButton* button = m_impl->button)
        button->detach();
    m_impl->button.clear();
    TWinControl::DestroyWnd();
}

void TButton::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_DIALOGKEY:
        if (((message.WParam == VK_RETURN && m_default)
                || (message.WParam == VK_ESCAPE && m_cancel))
            && CanFocus()) {
            message.Result = 1;
            Click(); // may free the button
            return;
        }
        TWinControl::WndProc(message);
        return;
    case CM_FONTCHANGED:
        TWinControl::WndProc(message);
        syncFont();
        return;
    case WM_SIZE:
        TWinControl::WndProc(message);
        NativeControl::Fit(*this, m_impl->button);
        return;
    default:
        TWinControl::WndProc(message);
        return;
    }
}
