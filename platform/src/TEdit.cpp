// The edit box on a QLineEdit. The user's edits come back through the exception boundary; the
// control keeps the text it was given until then, so bytes that are not UTF-8 survive a dialog
// nobody typed into.
#include "platform/TEdit.h"

#include "GuiPrivate.h"
#include "NativeControl.h"
#include "platform/Application.h"

#include <QFocusEvent>
#include <QLineEdit>
#include <QPointer>

class EditAccess {
public:
    static void Edited(TEdit& edit, std::string text) { edit.edited(std::move(text)); }
};

namespace {

class LineEdit final : public QLineEdit {
public:
    explicit LineEdit(TEdit* control)
        : m_control(control)
    {
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
            GuardedCall([this, &text] {
                if (m_control)
                    EditAccess::Edited(*m_control, text.toStdString());
            });
        });
    }

    void detach() noexcept { m_control = nullptr; }

protected:
    void focusInEvent(QFocusEvent* event) override
    {
        QLineEdit::focusInEvent(event);
        GuardedCall([this] {
            if (m_control)
                m_control->Perform(WM_SETFOCUS);
        });
    }

    void focusOutEvent(QFocusEvent* event) override
    {
        QLineEdit::focusOutEvent(event);
        GuardedCall([this] {
            if (m_control)
                m_control->Perform(WM_KILLFOCUS);
        });
    }

private:
    TEdit* m_control;
};

} // namespace

struct TEdit::Impl {
    QPointer<LineEdit> edit;
};

TEdit::TEdit(TComponent* owner)
    : TWinControl(owner)
    , m_impl(std::make_unique<Impl>())
{
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetColor(clWindow);
}

TEdit::~TEdit()
{
    Destroying();
    DestroyHandle();
}

void TEdit::SetText(std::string value)
{
    if (value == m_text)
        return;
    m_text = std::move(value);
    if (QLineEdit* edit = m_impl->edit) {
        const QSignalBlocker quiet(edit);
        edit->setText(toQString(m_text));
    }
    if (OnChange)
        OnChange(*this);
}

void TEdit::edited(std::string text)
{
    m_text = std::move(text);
    if (OnChange)
        OnChange(*this);
}

void TEdit::syncFont()
{
    if (m_impl->edit)
        NativeControl::ApplyFont(m_impl->edit, Font(), QPalette::Text);
}

void TEdit::CreateWnd()
{
    TWinControl::CreateWnd();
    auto* edit = new LineEdit(this);
    edit->setText(toQString(m_text));
    m_impl->edit = edit;
    syncFont();
    NativeControl::Attach(*this, edit);
}

void TEdit::DestroyWnd()
{
    if (LineEdit* edit = m_impl->edit)
        edit->detach();
    m_impl->edit.clear();
    TWinControl::DestroyWnd();
}

void TEdit::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_FONTCHANGED:
        TWinControl::WndProc(message);
        syncFont();
        return;
    case WM_SIZE:
        TWinControl::WndProc(message);
        NativeControl::Fit(*this, m_impl->edit);
        return;
    default:
        TWinControl::WndProc(message);
        return;
    }
}
