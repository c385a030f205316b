// The rich edit: formatted text the user types, held as a TRichDocument.
#pragma once

#include "platform/RichDocument.h"
#include "platform/TNativeControl.h"

#include <functional>
#include <string>
#include <string_view>

// The height in pixels the control needs to show all of its text without scrolling.
using TRichEditResizeEvent = std::function<void(TObject& sender, int height)>;

// Document reads back what SetDocument gave it (in the document's normal form: runs of one
// format merged, at least one paragraph) until the user types; what the user types takes the
// format of the character before the caret. A change by the user or by the program runs
// OnChange. Paste, typing and drops bring plain text only. Return starts a new paragraph unless
// WantReturns is off, and then goes to the form's default button; Tab types a tab only with
// WantTabs, else it moves on. Keys, characters and the clipboard reach the control first (see
// TNativeControl). Main thread only.
class TRichEdit : public TNativeControl {
public:
    explicit TRichEdit(TComponent* owner);

    const TRichDocument& Document() const noexcept { return m_document; }
    void SetDocument(TRichDocument value);
    // The text without formats: paragraphs and line breaks end in "\n" (the last in nothing).
    std::string Text() const;
    // One paragraph in the control's own format per line of value.
    void SetText(std::string_view value);

    bool ReadOnly() const noexcept { return m_readOnly; }
    void SetReadOnly(bool value);
    bool WordWrap() const noexcept { return m_wordWrap; }
    void SetWordWrap(bool value);
    bool WantReturns() const noexcept { return m_wantReturns; }
    void SetWantReturns(bool value) noexcept { m_wantReturns = value; }
    bool WantTabs() const noexcept { return m_wantTabs; }
    void SetWantTabs(bool value) noexcept { m_wantTabs = value; }
    // The most characters (code points) the user may type or paste, 0 for no limit; a paste is
    // cut at the limit.
    int MaxLength() const noexcept { return m_maxLength; }
    void SetMaxLength(int value) noexcept { m_maxLength = value < 0 ? 0 : value; }
    // bsSingle draws a frame, bsNone none.
    TBorderStyle BorderStyle() const noexcept { return m_borderStyle; }
    void SetBorderStyle(TBorderStyle value);
    // Scroll bars show where the text needs more room than the control has; off, none shows
    // and the text scrolls by the caret alone.
    bool ScrollBars() const noexcept { return m_scrollBars; }
    void SetScrollBars(bool value);
    // Pixels kept free between the frame and the text on every side.
    int TextMargin() const noexcept { return m_textMargin; }
    void SetTextMargin(int value);
    // A transparent control draws no background: what lies below shows through its text.
    bool Transparent() const noexcept { return m_transparent; }
    void SetTransparent(bool value);

    // The selection in positions of the text: UTF-16 units, one for each paragraph end.
    int SelStart() const;
    int SelLength() const;
    void SetSelStart(int value);
    void SetSelLength(int value);
    void SelectAll();
    // Puts text in place of the selection as typed text would go; "\n" starts a paragraph.
    void SetSelText(std::string_view text);
    // The format of the character before the caret (of the selection's first one).
    TRichFormat SelFormat() const;
    // Gives the selected text the format.
    void SetSelFormat(const TRichFormat& format);
    // Whether the caret stands on the first (last) line the text shows, wrapped lines counted.
    bool CaretOnFirstLine() const;
    bool CaretOnLastLine() const;
    // The height the control needs for all of its text, frame included (0 without a window).
    int ContentHeight() const;

    TNotifyEvent OnChange;
    // The caret moved or the selection changed, by the user or the program (not by loading a
    // document, which puts the caret at the end).
    TNotifyEvent OnSelectionChange;
    // The height ContentHeight gives changed.
    TRichEditResizeEvent OnResizeRequest;

    void WndProc(TMessage& message) override;

protected:
    void CreateWnd() override;

private:
    friend class RichEditAccess;
    void edited();
    void selectionMoved();
    void heightChanged();
    void applyLook();

    TRichDocument m_document;
    int m_maxLength = 0;
    int m_selStart = -1;
    int m_selLength = -1;
    int m_height = -1;
    int m_textMargin = 4;
    TBorderStyle m_borderStyle = bsSingle;
    bool m_readOnly = false;
    bool m_wordWrap = true;
    bool m_wantReturns = true;
    bool m_wantTabs = false;
    bool m_transparent = false;
    bool m_scrollBars = true;
};
