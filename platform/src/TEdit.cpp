// The edit box on a QLineEdit. The user's edits come back through the exception boundary; the
// control keeps the text it was given until then, so bytes that are not UTF-8 survive a dialog
// nobody typed into.
#include "platform/TEdit.h"

#include "EditingWidget.h"
#include "GuiPrivate.h"

#include <QLineEdit>

class EditAccess {
public:
    static void Edited(TEdit& edit, std::string text) { edit.edited(std::move(text)); }
};

namespace {

class LineEdit final : public EditingWidget<QLineEdit, TEdit> {
public:
    explicit LineEdit(TEdit& control)
        : EditingWidget(control)
    {
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
            toControl([&](TEdit& edit) { EditAccess::Edited(edit, text.toStdString()); });
        });
    }

    bool insertText(const QString& text) override
    {
        if (isReadOnly())
            return false;
        const QString before = this->text();
        insert(text);
        return this->text() != before;
    }

    QString copyableText() const override
    {
        return echoMode() == QLineEdit::Normal ? selectedText() : QString();
    }

    void removeSelection() override
    {
        if (!isReadOnly() && hasSelectedText())
            del();
    }

protected:
    QMenu* standardMenu() override { return createStandardContextMenu(); }
    QString contents() const override { return text(); }
};

} // namespace

TEdit::TEdit(TComponent* owner)
    : TNativeControl(owner)
{
    SetBounds(0, 0, 121, 21);
    SetTabStop(true);
    SetColor(clWindow);
}

void TEdit::SetText(std::string value)
{
    if (value == m_text)
        return;
    m_text = std::move(value);
    if (auto* edit = native().widget<QLineEdit>()) {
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

void TEdit::CreateWnd()
{
    TNativeControl::CreateWnd();
    auto* edit = new LineEdit(*this);
    edit->setText(toQString(m_text));
    native().show(edit, QPalette::Text);
}
