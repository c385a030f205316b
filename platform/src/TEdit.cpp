// The edit box on a QLineEdit. The user's edits come back through the exception boundary; the
// control keeps the text it was given until then, so bytes that are not UTF-8 survive a dialog
// nobody typed into.
#include "platform/TEdit.h"

#include "EditingWidget.h"
#include "GuiPrivate.h"

#include <QLineEdit>
#include <QPointer>
#include <QProxyStyle>

// Lets the widget's textEdited handler reach the control's private edited.
class EditAccess {
public:
    static void Edited(TEdit& edit, std::string text) { edit.edited(std::move(text)); }
};

namespace {

// Qt draws its own password character; this style names ours.
class PasswordStyle final : public QProxyStyle {
public:
    // The style is a child of owner, so it goes with the widget unless it is deleted first.
    PasswordStyle(char16_t ch, QObject* owner)
        : m_char(ch)
    {
        setParent(owner);
    }

    int styleHint(StyleHint hint, const QStyleOption* option, const QWidget* widget,
        QStyleHintReturn* returnData) const override
    {
        // Only the password character is replaced; every other hint comes from the proxied style.
        if (hint == SH_LineEdit_PasswordCharacter)
            return m_char;
        return QProxyStyle::styleHint(hint, option, widget, returnData);
    }

private:
    char16_t m_char;
};

class LineEdit final : public EditingWidget<QLineEdit, TEdit> {
public:
    explicit LineEdit(TEdit& control)
        : EditingWidget(control)
    {
        // textEdited fires for the user's edits and not for setText, so text the program sets is
        // never sent back to the control.
        connect(this, &QLineEdit::textEdited, this, [this](const QString& text) {
            toControl([&](TEdit& edit) { EditAccess::Edited(edit, text.toStdString()); });
        });
    }

    void showPassword(char16_t ch)
    {
        // The widget is moved off the old style before that style is deleted, so it never holds a
        // deleted one. The QPointer is null after the delete, and deleting null does nothing.
        setStyle(nullptr);
        delete m_style;
        // A zero character turns password echo off and leaves the default style in place.
        if (ch) {
            m_style = new PasswordStyle(ch, this);
            setStyle(m_style);
            setEchoMode(QLineEdit::Password);
        } else {
            setEchoMode(QLineEdit::Normal);
        }
    }

    QString fitting(const QString& text) const override
    {
        const auto* edit = static_cast<const TEdit*>(m_control);
        // Under an input mask the mask governs what fits, so the text passes unchanged, as it does
        // with no control.
        if (!edit || !inputMask().isEmpty())
            return text;
        // The limit is the control's MaxLength, weighed against the current text and the selection
        // an insertion would replace.
        return fitToLimit(text, edit->MaxLength(), this->text(), selectedText());
    }

    bool insertText(const QString& text) override
    {
        if (isReadOnly())
            return false;
        const QString fits = fitting(text);
        // When nothing fits, nothing is inserted and the call reports no change.
        if (fits.isEmpty())
            return false;
        const QString before = this->text();
        insert(fits);
        return this->text() != before;
    }

    QString copyableText() const override
    {
        // In any echo mode but Normal nothing is copied, so a password cannot leave through the
        // clipboard.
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

private:
    QPointer<PasswordStyle> m_style;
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
    // Setting the same text again changes nothing and raises no OnChange.
    if (value == m_text)
        return;
    m_text = std::move(value);
    if (auto* edit = native().widget<QLineEdit>()) {
        // The blocker keeps the widget's own signals quiet; OnChange below fires for the program's
        // change just as edited fires it for the user's.
        const QSignalBlocker quiet(edit);
        edit->setText(toQString(m_text));
    }
    if (OnChange)
        OnChange(*this);
}

void TEdit::SetMargins(int left, int right)
{
    m_leftMargin = left;
    m_rightMargin = right;
    if (auto* edit = native().widget<QLineEdit>())
        edit->setTextMargins(left, 0, right, 0);
}

void TEdit::SetPasswordChar(char16_t value)
{
    if (value == m_passwordChar)
        return;
    m_passwordChar = value;
    if (auto* edit = native().widget<LineEdit>())
        edit->showPassword(value);
}

void TEdit::SetEditMask(std::string value)
{
    if (value == m_editMask)
        return;
    m_editMask = std::move(value);
    if (auto* edit = native().widget<QLineEdit>()) {
        const QSignalBlocker quiet(edit);
        edit->setInputMask(toQString(m_editMask));
        // A mask can rewrite the shown text, so the stored text is read back to match it; no
        // OnChange is raised for this.
        m_text = edit->text().toStdString();
    }
}

void TEdit::SetReadOnly(bool value)
{
    m_readOnly = value;
    if (auto* edit = native().widget<QLineEdit>())
        edit->setReadOnly(value);
}

void TEdit::SetRightAligned(bool value)
{
    m_rightAligned = value;
    if (auto* edit = native().widget<QLineEdit>())
        edit->setAlignment(
            value ? Qt::AlignRight | Qt::AlignVCenter : Qt::AlignLeft | Qt::AlignVCenter);
}

void TEdit::SetMaxLength(int value)
{
    // Negative limits become 0. The value is not handed to the widget; fitting reads it when text
    // is inserted.
    m_maxLength = value < 0 ? 0 : value;
}

int TEdit::SelStart() const
{
    const auto* edit = native().widget<QLineEdit>();
    if (!edit)
        return m_selStart;
    // With no selection, the caret position counts as the start.
    return edit->hasSelectedText() ? int(edit->selectionStart()) : int(edit->cursorPosition());
}

int TEdit::SelLength() const
{
    const auto* edit = native().widget<QLineEdit>();
    return edit ? int(edit->selectionLength()) : m_selLength;
}

void TEdit::SetSelStart(int value)
{
    // Starting a selection anew drops its length; without a window both values are stored for
    // CreateWnd.
    m_selStart = value < 0 ? 0 : value;
    m_selLength = 0;
    if (auto* edit = native().widget<QLineEdit>())
        edit->setCursorPosition(m_selStart);
}

void TEdit::SetSelLength(int value)
{
    // The start is wherever the selection or caret is now: with the caret at 4, a length of 3
    // selects positions 4 to 7.
    m_selStart = SelStart();
    m_selLength = value < 0 ? 0 : value;
    if (auto* edit = native().widget<QLineEdit>())
        edit->setSelection(m_selStart, m_selLength);
}

void TEdit::SelectAll()
{
    m_selStart = 0;
    // The length is counted in UTF-16 units, as the widget counts positions, not in the bytes of
    // m_text.
    m_selLength = int(toQString(m_text).size());
    if (auto* edit = native().widget<QLineEdit>())
        edit->selectAll();
}

void TEdit::edited(std::string text)
{
    // The user's edits land here through EditAccess, replacing the stored text with the widget's
    // text as UTF-8.
    m_text = std::move(text);
    if (OnChange)
        OnChange(*this);
}

void TEdit::CreateWnd()
{
    TNativeControl::CreateWnd();
    auto* edit = new LineEdit(*this);
    // The mask is set before the text so the text is laid out under the mask.
    edit->setInputMask(toQString(m_editMask));
    edit->setText(toQString(m_text));
    edit->setTextMargins(m_leftMargin, 0, m_rightMargin, 0);
    edit->setReadOnly(m_readOnly);
    if (m_rightAligned)
        edit->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    // Password echo is applied from the stored character after the text is in.
    edit->showPassword(m_passwordChar);
    // Qt leaves the caret after the text unless the program placed it.
    if (m_selLength)
        edit->setSelection(m_selStart, m_selLength);
    else if (m_selStart)
        edit->setCursorPosition(m_selStart);
    native().show(edit, QPalette::Text);
}
