// The selection of Qt's multi-line text edits (QTextEdit, QPlainTextEdit) in the layer's terms:
// a start and a length in UTF-16 units, kept inside the document. Shared by TMemo and TRichEdit.
#pragma once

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
