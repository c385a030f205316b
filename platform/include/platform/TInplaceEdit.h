// A text editor the layer draws itself: typing, a selection, the caret keys, one line or several
// (with word wrap), a password character, text margins and a length limit. It knows nothing of
// where it sits; the string grid puts one over the cell it edits.
#pragma once

#include "platform/TCustomControl.h"
#include "platform/TMenu.h"

#include <algorithm>
#include <cstdlib>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Holds its text as UTF-16; the caret and the selection step by whole characters (code points),
// so they never stand inside a surrogate pair. Text reads it as UTF-8. Every change of the text
// fires OnChange. Paste, copy and cut (Ctrl+V/C/X, Shift+Insert, Ctrl+Insert, Shift+Delete) come
// as WM_PASTE, WM_COPY and WM_CUT, whose handlers move the text through the clipboard (WM_CLEAR
// removes the selection); a derived editor vetoes one by not passing it on. Main thread only.
enum TTextLayout { tlTop, tlCenter, tlBottom };

class TInplaceEdit : public TCustomControl {
public:
    explicit TInplaceEdit(TComponent* owner);
    ~TInplaceEdit() override;

    std::string Text() const;
    // Replaces the text and puts the caret at its end, with nothing selected.
    void SetText(std::string_view text);
    // The selection runs from SelStart for SelLength UTF-16 units; the caret is at its moving end.
    int SelStart() const noexcept { return std::min(m_anchor, m_caret); }
    int SelLength() const noexcept { return std::abs(m_caret - m_anchor); }
    // Puts the caret there (moved off a low surrogate) with nothing selected.
    void SetSelStart(int value);
    // Selects from SelStart on.
    void SetSelLength(int value);
    void SelectAll();
    std::string SelText() const;
    // The caret, in UTF-16 units from the start, and the text's length in them.
    int CaretPos() const noexcept { return m_caret; }
    int TextLength() const noexcept { return static_cast<int>(m_text.size()); }
    // Puts text in place of the selection as typing would, cut to the length limit; false when
    // nothing of it fit.
    bool InsertText(std::string_view text);
    // Types one character as a key would, through the editor's filter.
    void TypeChar(char32_t ch) { CharTyped(ch, 0); }
    // Puts the caret at the character nearest to a client point.
    void SetCaretAt(int x, int y);
    // Whether the caret is on the first (last) line shown; always for one line.
    bool CaretOnFirstLine();
    // The lines the text shows in (1 for one line), and the height of one.
    int LineCount() { return static_cast<int>(lines().size()); }
    int LineHeight();
    bool CaretOnLastLine();

    // The longest text in characters (code points) typing and pasting make; 0: no limit. A
    // longer text already there stays until edited.
    int LengthLimit() const noexcept { return m_lengthLimit; }
    void SetLengthLimit(int value) { m_lengthLimit = value < 0 ? 0 : value; }
    // Several lines: the text breaks at its line breaks, and with WordWrap at the width.
    bool MultiLine() const noexcept { return m_multiLine; }
    void SetMultiLine(bool value);
    bool WordWrap() const noexcept { return m_wordWrap; }
    void SetWordWrap(bool value);
    // Each line ends at the right margin; a line wider than the room starts at the left one.
    bool RightAligned() const noexcept { return m_rightAligned; }
    void SetRightAligned(bool value);
    // Where one line stands in the height: below MarginTop, in the middle of the room below
    // MarginTop, or at the bottom, as a cell's text is drawn. Several lines start at MarginTop.
    TTextLayout Layout() const noexcept { return m_layout; }
    void SetLayout(TTextLayout value);
    // Shown in place of each character; 0 shows the text.
    char32_t PasswordChar() const noexcept { return m_passwordChar; }
    void SetPasswordChar(char32_t value);
    // The room between the client edge and the text.
    int MarginLeft = 2;
    int MarginTop = 2;
    int MarginRight = 2;
    // A Qt input mask (platform/EditMask.h makes one of the class library's); "" for none. With
    // a mask the editor shows the literals and the blanks of the places not yet filled, typing
    // fills the places that take the character (one line, no limit but the mask's), and Text
    // reads the text without the blanks.
    const std::string& EditMask() const noexcept { return m_editMask; }
    void SetEditMask(std::string_view qtMask);
    // Every place of the mask is filled (false without a mask).
    bool MaskFilled() const;
    // Warning sounds the editor gave (a refused key, an empty paste); tests read the count.
    int BeepCount() const noexcept { return m_beeps; }

    void WndProc(TMessage& message) override;
    // The menu the editor shows on a right click (or the menu key) when it has no PopupMenu:
    // Cut, Copy, Paste and Select All, each through the editor's own message. Made on first use.
    TPopupMenu* EditMenu();

    TNotifyEvent OnChange;

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void Paint() override;
    virtual void Change();
    // One typed character (a whole code point) with the key data of its key: Backspace, or a
    // character put in place of the selection. Control characters other than Backspace (and a
    // line break in a multi-line editor) are the host's.
    virtual void CharTyped(char32_t ch, LPARAM keyData);
    // The clipboard's part: paste puts its text in place of the selection, copy takes the
    // selection (none with a password character), cut takes it and removes it.
    virtual void PasteFromClipboard();
    virtual void CopyToClipboard();
    virtual void CutToClipboard();
    // Sounds the warning and counts it.
    void Beep();
    // Replaces the selection with text as it is (no limit) and fires OnChange.
    void ReplaceSelection(std::u16string_view text);
    const std::u16string& Text16() const noexcept { return m_text; }

private:
    struct Line {
        int start; // first unit
        int end; // past the last unit shown (the break excluded)
    };
    const std::vector<Line>& lines();
    int lineOf(int pos);
    // Where a line's text starts, after its alignment.
    int lineLeft(const Line& line);
    // Where the first line's top stands, after the layout.
    int firstLineTop();
    int xOf(int pos);
    int posAt(int lineIndex, int x);
    std::u16string shown(int from, int to) const;
    int nextPos(int pos) const noexcept;
    int prevPos(int pos) const noexcept;
    void moveCaret(int pos, bool extend);
    void textChanged();
    // The masked text's engine (an unshown line edit): ours goes in, its text comes back.
    struct MaskEngine;
    void toEngine();
    void fromEngine();
    std::unique_ptr<MaskEngine> m_mask;
    TPopupMenu* m_editMenu = nullptr; // owned as a component
    std::string m_editMask;

    std::u16string m_text;
    int m_caret = 0;
    int m_anchor = 0;
    int m_lengthLimit = 0;
    bool m_multiLine = false;
    bool m_wordWrap = false;
    bool m_rightAligned = false;
    TTextLayout m_layout = tlTop;
    char32_t m_passwordChar = 0;
    int m_beeps = 0;
    char16_t m_highSurrogate = 0;
    std::vector<Line> m_lines;
    bool m_linesValid = false;
    int m_linesWidth = -1;
};
