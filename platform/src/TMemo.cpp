// The memo on a QPlainTextEdit, its edits coming back through the exception boundary.
#include "platform/TMemo.h"

#include "EditingWidget.h"
#include "GuiPrivate.h"
#include "TextEditWidget.h"

#include <QPlainTextEdit>
#include <QSignalBlocker>
#include <QTextCursor>
#include <algorithm>

// Gives code outside TMemo a way into edited(), the path by which the widget's text reaches
// m_text.
class MemoAccess {
public:
    static void Edited(TMemo& memo, std::string text) { memo.edited(std::move(text)); }
};

namespace {

// Qt's selections end paragraphs with U+2029.
QString plain(QString text)
{
    // For example, a selection "a<U+2029>b" is copied as "a\nb".
    return text.replace(QChar(0x2029), QLatin1Char('\n'));
}

class MemoWidget final : public TextEditWidget<QPlainTextEdit, TMemo> {
public:
    explicit MemoWidget(TMemo& control)
        : TextEditWidget(control)
    {
        // Tab is the control's to decide (typesTab), never Qt's.
        setTabChangesFocus(true);
        // textChanged also fires on setPlainText, so SetText and CreateWnd block signals while
        // they set the text; otherwise their own writes would come back here.
        connect(this, &QPlainTextEdit::textChanged, this, [this] {
            toControl([&](TMemo& memo) { MemoAccess::Edited(memo, toPlainText().toStdString()); });
        });
    }

    QString fitting(const QString& text) const override
    {
        const auto* memo = static_cast<const TMemo*>(m_control);
        if (!memo)
            return text;
        return fitToLimit(text, memo->MaxLength(), toPlainText(), textCursor().selectedText());
    }

    bool insertText(const QString& text) override
    {
        if (isReadOnly())
            return false;
        const QString fits = fitting(text);
        // An empty fit means nothing is inserted, and false tells the caller so.
        if (fits.isEmpty())
            return false;
        insertPlainText(fits);
        return true;
    }

    QString copyableText() const override { return plain(textCursor().selectedText()); }
};

} // namespace

TMemo::TMemo(TComponent* owner)
    : TNativeControl(owner)
{
    SetBounds(0, 0, 185, 89);
    SetTabStop(true);
    SetColor(clWindow);
}

void TMemo::SetText(std::string value)
{
    // The same text again changes nothing and does not fire OnChange.
    if (value == m_text)
        return;
    m_text = std::move(value);
    if (auto* memo = native().widget<QPlainTextEdit>()) {
        // Blocked so that writing the text does not call edited() as if the user had typed it.
        const QSignalBlocker quiet(memo);
        memo->setPlainText(toQString(m_text));
    }
    // OnChange fires for text set in code as well as for user edits.
    if (OnChange)
        OnChange(*this);
}

void TMemo::SetReadOnly(bool value)
{
    // The value is kept even without a widget, so CreateWnd can apply it when the window is made
    // later.
    m_readOnly = value;
    if (auto* memo = native().widget<QPlainTextEdit>())
        memo->setReadOnly(value);
}

void TMemo::SetWordWrap(bool value)
{
    m_wordWrap = value;
    if (auto* memo = native().widget<QPlainTextEdit>())
        memo->setLineWrapMode(value ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
}

int TMemo::SelStart() const
{
    return TextSelStart(native().widget<QPlainTextEdit>());
}

int TMemo::SelLength() const
{
    return TextSelLength(native().widget<QPlainTextEdit>());
}

void TMemo::SetSelStart(int value)
{
    SetTextSelStart(native().widget<QPlainTextEdit>(), value);
}

void TMemo::SetSelLength(int value)
{
    SetTextSelLength(native().widget<QPlainTextEdit>(), value);
}

void TMemo::SelectAll()
{
    if (auto* memo = native().widget<QPlainTextEdit>())
        memo->selectAll();
}

void TMemo::edited(std::string text)
{
    // Text the widget reports that matches m_text is ignored, so OnChange fires only on a real
    // difference.
    if (text == m_text)
        return;
    m_text = std::move(text);
    if (OnChange)
        OnChange(*this);
}

void TMemo::CreateWnd()
{
    TNativeControl::CreateWnd();
    auto* memo = new MemoWidget(*this);
    {
        const QSignalBlocker quiet(memo);
        memo->setPlainText(toQString(m_text));
    }
    memo->setReadOnly(m_readOnly);
    memo->setLineWrapMode(m_wordWrap ? QPlainTextEdit::WidgetWidth : QPlainTextEdit::NoWrap);
    // The caret starts after the last character.
    memo->moveCursor(QTextCursor::End);
    native().show(memo, QPalette::Text);
}
