// The grid's in-place editor: the type filters, the clipboard with the grid's vetoes, and the
// focus it reports to the grid.
#include "grid/TCellInplaceEdit.h"

#include "grid/CellUtil.h"
#include "grid/NumericInput.h"
#include "grid/TCellGrid.h"
#include "platform/Clipboard.h"
#include "platform/LocaleInfo.h"
#include "platform/Messages.h"
#include "platform/Strings.h"

namespace grid {

namespace {

// Keys that reach the filter as characters and are the host's, never refused.
bool isControlKey(char32_t ch) noexcept
{
    // These are backspace, tab, return and escape; the case filters below let them fall through to
    // the Return handling and the base class instead of inserting them as text.
    return ch == U'\b' || ch == U'\t' || ch == U'\r' || ch == U'\x1b';
}

// Encodes one code point as UTF-8 by way of UTF-16: above 0xFFFF it builds a surrogate pair, e.g.
// U+1F600 gives 0xF600 after the subtraction, so 0xD800 + 0x3D = 0xD83D and 0xDC00 + 0x200 =
// 0xDE00.
std::string utf8(char32_t ch)
{
    std::u16string wide;
    if (ch <= 0xFFFF)
        wide.push_back(char16_t(ch));
    else {
        wide.push_back(char16_t(0xD800 + ((ch - 0x10000) >> 10)));
        wide.push_back(char16_t(0xDC00 + ((ch - 0x10000) & 0x3FF)));
    }
    return Utf16ToUtf8(wide);
}

} // namespace

TCellInplaceEdit::TCellInplaceEdit(TCellGrid& grid)
    : TInplaceEdit(&grid)
    , m_grid(grid)
{
}

void TCellInplaceEdit::WndProc(TMessage& message)
{
    // The base result is kept and only the Tab bit is added to it.
    if (message.Msg == WM_GETDLGCODE) {
        TInplaceEdit::WndProc(message);
        // Tab ends the edit and moves the grid, never the form, where the grid takes Tab.
        if (m_grid.Options().Contains(goTabs))
            message.Result |= DLGC_WANTTAB;
        return;
    }
    // The base handles the focus loss first, then the handler gets the window that receives the
    // focus (WParam of WM_KILLFOCUS), which may be null.
    if (message.Msg == WM_KILLFOCUS) {
        TInplaceEdit::WndProc(message);
        if (OnFocusLost)
            OnFocusLost(*this, reinterpret_cast<HWND>(message.WParam));
        return;
    }
    TInplaceEdit::WndProc(message);
}

void TCellInplaceEdit::CharTyped(char32_t ch, LPARAM keyData)
{
    // A keypad point types the locale's decimal separator where the grid wants it so.
    if (ch == U'.' && (keyData & KF_KEYPAD_BIT) && m_grid.ExcelStyleDecimalSeparator())
        ch = char32_t(static_cast<unsigned char>(LocaleInfo().DecimalSeparator));
    // The filter judges ch against the current text and selection, i.e. where ch would land.
    const std::u16string& text = Text16();
    switch (m_type) {
    case edNumeric:
    case edPositiveNumeric:
    case edFloat:
        // Beep refuses audibly, Drop silently; either way the base class never sees the character.
        switch (FilterNumericChar(m_type, ch, text, SelStart(), SelLength())) {
        case CharVerdict::Accept:
            break;
        case CharVerdict::Beep:
            Beep();
            return;
        case CharVerdict::Drop:
            return;
        }
        break;
    case edCapital:
    case edUpperCase:
        // The converted text is inserted here and the method returns, so the base class never
        // types the original character.
        if (!isControlKey(ch)) {
            const std::string upper = AnsiUpperCase(utf8(ch));
            InsertText(upper);
            return;
        }
        break;
    case edLowerCase:
        if (!isControlKey(ch)) {
            InsertText(AnsiLowerCase(utf8(ch)));
            return;
        }
        break;
    case edMixedCase:
        // Characters below space are also kept out here, not just the four control keys.
        if (!isControlKey(ch) && ch >= U' ') {
            // The caret before insertion is remembered because SetText below rewrites the whole
            // text and loses the caret; typing "a" at 3 gives after = 4 and the caret is put back
            // at 4.
            const int caret = SelStart();
            if (!InsertText(utf8(ch)))
                return;
            const int after = CaretPos();
            SetText(ProperCaseName(Text()));
            SetSelStart(after > caret ? after : caret);
            return;
        }
        break;
    default:
        break;
    }
    // Return is a line break only where the grid wants one (Ctrl+Return in any multi-line
    // text); otherwise the grid's key.
    if (ch == U'\n')
        ch = U'\r';
    // GetKeyState's high bit, which makes the value negative, means the key is down now.
    const bool ctrl = GetKeyState(VK_CONTROL) < 0;
    // Return is swallowed unless the editor is multi-line and either the grid's LineFeedOnEnter is
    // set or Ctrl is held.
    if (ch == U'\r' && !((m_grid.Navigation.LineFeedOnEnter || ctrl) && MultiLine()))
        return;
    TInplaceEdit::CharTyped(ch, keyData);
    // A mask filled to its end moves on as Return would.
    if (m_grid.Navigation.AdvanceAuto && ch >= U' ' && MaskFilled() && CaretPos() == TextLength())
        Perform(WM_KEYDOWN, VK_RETURN, 0);
}

void TCellInplaceEdit::PasteFromClipboard()
{
    std::string value = ClipboardText();
    bool allow = true;
    // The before-paste handler may rewrite value and veto; OnClipboardPaste is asked only while
    // the paste is still allowed.
    if (m_grid.OnClipboardBeforePasteCell)
        m_grid.OnClipboardBeforePasteCell(
            m_grid, m_grid.RealCurrentCol(), m_grid.Row(), value, allow);
    if (allow && m_grid.OnClipboardPaste)
        m_grid.OnClipboardPaste(*this, allow);
    if (!allow)
        return;
    switch (m_type) {
    case edNumeric:
    case edPositiveNumeric:
        // Integer types accept only text for which NumberKind gives 0, and the positive type also
        // refuses any minus sign; edFloat below accepts 0 or 1.
        if (value.empty() || NumberKind(value) != 0
            || (m_type == edPositiveNumeric && value.find('-') != std::string::npos)) {
            Beep();
            return;
        }
        break;
    case edFloat:
        if (value.empty() || NumberKind(value) > 1) {
            Beep();
            return;
        }
        break;
    case edCapital:
    case edUpperCase:
        value = AnsiUpperCase(value);
        break;
    case edLowerCase:
        value = AnsiLowerCase(value);
        break;
    case edMixedCase:
        value = ProperCaseName(value);
        break;
    default:
        break;
    }
    // An empty value, possibly emptied by the case conversion, or a refused insertion beeps
    // instead of pasting.
    if (value.empty() || !InsertText(value))
        Beep();
}

void TCellInplaceEdit::CopyToClipboard()
{
    bool allow = true;
    // The grid's handler may veto the copy; without a handler it always goes ahead.
    if (m_grid.OnClipboardCopy)
        m_grid.OnClipboardCopy(*this, allow);
    if (allow)
        TInplaceEdit::CopyToClipboard();
}

void TCellInplaceEdit::CutToClipboard()
{
    bool allow = true;
    // Likewise the grid may veto the cut, which then leaves the text untouched.
    if (m_grid.OnClipboardCut)
        m_grid.OnClipboardCut(*this, allow);
    if (allow)
        TInplaceEdit::CutToClipboard();
}

void TCellInplaceEdit::KeyUp(WORD& key, TShiftState shift)
{
    TInplaceEdit::KeyUp(key, shift);
    // Arrow keys left and right only move the caret; a cleared key, a hidden editor or an inactive
    // grid edit also need no completion or resizing.
    if (key == 0 || key == VK_LEFT || key == VK_RIGHT || !Visible() || !m_grid.EditActive())
        return;
    // Deleting never completes again what was just deleted.
    if (m_grid.Lookup && key != VK_BACK && key != VK_DELETE)
        completeFromLookup();
    sizeToText();
}

void TCellInplaceEdit::completeFromLookup()
{
    // Completion runs only with nothing selected, the caret at the end and some text typed.
    if (SelLength() > 0 || CaretPos() != TextLength() || TextLength() == 0)
        return;
    const std::string text = Text();
    const bool exact = m_grid.LookupCaseSensitive;
    const std::string key = exact ? text : AnsiUpperCase(text);
    const TStringList& items = m_grid.LookupItems();
    for (int i = 0; i < items.Count(); ++i) {
        const std::string& item = items[i];
        // The first longer item that starts with the text wins; an item of equal length would add
        // nothing.
        if (item.size() <= text.size() || !(exact ? item : AnsiUpperCase(item)).starts_with(key))
            continue;
        const int typed = TextLength();
        // The typed part keeps its own case: "ap" against "Apple" becomes "apple", with "ple"
        // selected (start 2, length 3) so the next keystroke replaces it.
        SetText(text + item.substr(text.size()));
        SetSelStart(typed);
        SetSelLength(TextLength() - typed);
        return;
    }
}

void TCellInplaceEdit::sizeToText()
{
    const int col = m_grid.Col();
    if (m_grid.SizeWhileTyping.Width && !MultiLine()) {
        Canvas().Font().Assign(Font());
        // The 2 pixels are added on top of the margins; the column only ever grows, never shrinks
        // back.
        const int width = Canvas().TextWidth(Text()) + MarginLeft + MarginRight + 2;
        if (width > m_grid.ColWidths(col))
            m_grid.SetColWidths(col, width);
    }
    // A wrapped text grows its row as it is typed; line breaks of their own (Multilinecells)
    // make room as Ctrl+Return types them.
    if (m_grid.SizeWhileTyping.Height && MultiLine() && WordWrap())
        GrowRowToLines(LineCount());
}

void TCellInplaceEdit::GrowRowToLines(int lines)
{
    // With LineHeight 16 and MarginTop 2, three lines ask for 3 × 16 + 4 = 52 pixels; the row only
    // grows.
    const int height = lines * LineHeight() + 2 * MarginTop;
    if (height > m_grid.RowHeights(m_grid.Row()))
        m_grid.SetRowHeights(m_grid.Row(), height);
}

void TCellInplaceEdit::DblClick()
{
    TInplaceEdit::DblClick();
    // Note the handler gets row before column.
    if (m_grid.OnDblClickCell)
        m_grid.OnDblClickCell(m_grid, m_grid.Row(), m_grid.Col());
}

} // namespace grid
