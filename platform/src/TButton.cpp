// The push button on a QPushButton, whose clicks, Return and Escape, and focus come back to the
// control.
#include "platform/TButton.h"

#include "GuiPrivate.h"
#include "NativeControl.h"
#include "platform/TForm.h"

#include <QKeyEvent>
#include <QPushButton>

namespace {

// Reports focus changes to the TButton and turns the widget's clicked signal into TButton::Click
// through toControl.
class PushButton final : public FocusReportingWidget<QPushButton, TButton> {
public:
    explicit PushButton(TButton& control)
        : FocusReportingWidget(control)
    {
        connect(this, &QAbstractButton::clicked, this,
            [this] { toControl([](TButton& button) { button.Click(); }); });
    }

protected:
    void keyPressEvent(QKeyEvent* event) override
    {
        // The keypad modifier alone does not count, so the keypad's Enter acts like Return; any
        // other modifier sends the key to QPushButton's own handling.
        const bool modifiers
            = (event->modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)).toInt() != 0;
        switch (modifiers ? 0 : event->key()) {
        case Qt::Key_Return:
        case Qt::Key_Enter:
            // The focused button is the one Return presses.
            event->accept();
            toControl([](TButton& button) { button.Click(); });
            return;
        case Qt::Key_Escape:
            event->accept();
            // Escape becomes a CM_DIALOGKEY message to the parent form; without a form it does
            // nothing.
            toControl([](TButton& button) {
                if (TForm* form = GetParentForm(button))
                    form->Perform(CM_DIALOGKEY, VK_ESCAPE, 1);
            });
            return;
        default:
            QPushButton::keyPressEvent(event);
            return;
        }
    }
};

} // namespace

TButton::TButton(TComponent* owner)
    : TNativeControl(owner)
{
    SetBounds(0, 0, 75, 25);
    SetTabStop(true);
}

void TButton::SetCaption(std::string value)
{
    if (value == m_caption)
        return;
    m_caption = std::move(value);
    // Before the widget exists only the field changes; CreateWnd applies the caption later.
    if (auto* button = native().widget<QPushButton>())
        button->setText(toQString(m_caption));
    Perform(CM_TEXTCHANGED);
}

void TButton::SetDefault(bool value)
{
    m_default = value;
    if (auto* button = native().widget<QPushButton>())
        button->setDefault(value);
}

void TButton::Click()
{
    // The modal result reaches the parent form before the base click handling runs.
    if (m_modalResult != mrNone)
        if (TForm* form = GetParentForm(*this))
            form->SetModalResult(m_modalResult);
    TWinControl::Click();
}

void TButton::CreateWnd()
{
    TNativeControl::CreateWnd();
    auto* button = new PushButton(*this);
    button->setText(toQString(m_caption));
    // Auto-default is off, so only SetDefault decides which button is the default one.
    button->setAutoDefault(false);
    button->setDefault(m_default);
    native().show(button, QPalette::ButtonText);
}

void TButton::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_DIALOGKEY:
        // Return is taken by the default button and Escape by the cancel button, and only while
        // the button can take focus; Result 1 reports the key as handled.
        if (((message.WParam == VK_RETURN && m_default)
                || (message.WParam == VK_ESCAPE && m_cancel))
            && CanFocus()) {
            message.Result = 1;
            Click(); // may free the button
            return;
        }
        TNativeControl::WndProc(message);
        return;
    default:
        TNativeControl::WndProc(message);
        return;
    }
}
