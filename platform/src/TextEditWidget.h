// Qt's multi-line text edits (QTextEdit, QPlainTextEdit) in the layer's terms, shared by TMemo
// and TRichEdit: the selection as a start and a length in UTF-16 units kept inside the document,
// and the editing widget's calls both make the same way.
#pragma once

#include "EditingWidget.h"

#include <QKeyEvent>
#include <QMenu>
#include <QTextCursor>
#include <QTextDocument>
#include <algorithm>

template <class Edit> int TextSelStart(const Edit* edit)
{
    return edit ? edit->textCursor().selectionStart() : 0;
}

template <class Edit> int TextSelLength(const Edit* edit)
{
    if (!edit)
        return 0;
    const QTextCursor cursor = edit->textCursor();
    return cursor.selectionEnd() - cursor.selectionStart();
}

template <class Edit> void SetTextSelStart(Edit* edit, int value)
{
    if (!edit)
        return;
    QTextCursor cursor = edit->textCursor();
    cursor.setPosition(std::clamp(value, 0, edit->document()->characterCount() - 1));
    edit->setTextCursor(cursor);
}

template <class Edit> void SetTextSelLength(Edit* edit, int value)
{
    if (!edit)
        return;
    QTextCursor cursor = edit->textCursor();
    const int start = cursor.selectionStart();
    cursor.setPosition(start);
    cursor.setPosition(std::clamp(start + value, 0, edit->document()->characterCount() - 1),
        QTextCursor::KeepAnchor);
    edit->setTextCursor(cursor);
}

// The editing widget of control C (with WantTabs and WantReturns) on the text edit W.
template <class W, class C> class TextEditWidget : public EditingWidget<W, C> {
public:
    using EditingWidget<W, C>::EditingWidget;

    void removeSelection() override
    {
        if (this->isReadOnly())
            return;
        QTextCursor cursor = this->textCursor();
        cursor.removeSelectedText();
        this->setTextCursor(cursor);
    }

protected:
    QMenu* standardMenu() override { return this->createStandardContextMenu(); }
    QString contents() const override { return this->toPlainText(); }

    bool typesTab() const override
    {
        const auto* control = static_cast<const C*>(this->m_control);
        return control && control->WantTabs() && !this->isReadOnly();
    }

    // A plain Return is the form's (its default button) unless the control wants returns.
    bool keyForForm(const QKeyEvent& key) const override
    {
        const auto* control = static_cast<const C*>(this->m_control);
        return control && !control->WantReturns()
            && (key.key() == Qt::Key_Return || key.key() == Qt::Key_Enter)
            && (key.modifiers() & ~Qt::KeyboardModifiers(Qt::KeypadModifier)) == 0;
    }
};
