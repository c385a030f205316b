// The layer's own text editor: the text, the selection and the caret, their keys and mouse, the
// clipboard messages, and its painting over the lines the text breaks into.
#include "platform/TInplaceEdit.h"

#include "GuiPrivate.h"
#include "platform/Clipboard.h"
#include "platform/Strings.h"
#include "platform/TShapedWindow.h"

#include <QLineEdit>

namespace {

bool isHigh(char16_t c) noexcept
{
    return c >= 0xD800 && c <= 0xDBFF;
}

bool isLow(char16_t c) noexcept
{
    return c >= 0xDC00 && c <= 0xDFFF;
}

// Low surrogates are not counted, so each surrogate pair counts once. Example: 'a' followed by a
// pair is 3 units and 2 code points.
int codePoints(std::u16string_view s) noexcept
{
    int n = 0;
    for (const char16_t c : s)
        n += isLow(c) ? 0 : 1;
    return n;
}

// The first count code points of s.
std::u16string_view firstCodePoints(std::u16string_view s, int count) noexcept
{
    std::size_t i = 0;
    // A high surrogate does not use up the count, so the loop stops just after the low half that
    // completes the last code point. A low surrogate found right at the cut is taken along with
    // it.
    for (; i < s.size() && count > 0; ++i) {
        if (!isHigh(s[i]))
            --count;
    }
    if (i < s.size() && isLow(s[i]))
        ++i;
    return s.substr(0, i);
}

std::u16string codePointText(char32_t ch)
{
    if (ch <= 0xFFFF)
        return std::u16string(1, char16_t(ch));
    ch -= 0x10000;
    // Above U+FFFF the remaining 20 bits are split into a high 10 and a low 10. Example: U+1F600
    // minus 0x10000 is 0xF600, which gives 0xD83D and 0xDE00.
    return { char16_t(0xD800 + (ch >> 10)), char16_t(0xDC00 + (ch & 0x3FF)) };
}

} // namespace

// Qt's masked editing, kept out of sight: the editor hands it each change and shows its text.
struct TInplaceEdit::MaskEngine {
    QLineEdit edit;
};

TInplaceEdit::TInplaceEdit(TComponent* owner)
    : TCustomControl(owner)
{
    SetTabStop(true);
    SetColor(clWindow);
}

TInplaceEdit::~TInplaceEdit() = default;

std::string TInplaceEdit::Text() const
{
    // With a mask, Text is the engine's text(), while m_text holds its displayText with the
    // blanks, so the two can differ.
    if (m_mask)
        return m_mask->edit.text().toStdString();
    return Utf16ToUtf8(m_text);
}

void TInplaceEdit::SetText(std::string_view text)
{
    if (m_mask) {
        m_mask->edit.setText(QString::fromUtf8(text.data(), qsizetype(text.size())));
        fromEngine();
        return;
    }
    m_text = Utf8ToUtf16(text);
    // After new text the caret sits at the end, and nothing is selected.
    m_caret = m_anchor = static_cast<int>(m_text.size());
    textChanged();
}

void TInplaceEdit::SetEditMask(std::string_view qtMask)
{
    if (qtMask == m_editMask)
        return;
    // The text is read before the mask changes and set again afterwards, so the new mask, or the
    // lack of one, formats the same text.
    const std::string text = Text();
    m_editMask = qtMask;
    // An empty mask, or no Qt GUI, drops the engine, and the editor goes back to working on its
    // own m_text.
    if (m_editMask.empty() || !HasQtGui())
        m_mask.reset();
    else {
        if (!m_mask)
            m_mask = std::make_unique<MaskEngine>();
        m_mask->edit.setInputMask(QString::fromStdString(m_editMask));
    }
    SetText(text);
}

bool TInplaceEdit::MaskFilled() const
{
    if (!m_mask)
        return false;
    // Every place filled: no blank shows where text() has none.
    return m_mask->edit.hasAcceptableInput()
        && m_mask->edit.displayText().size() == m_mask->edit.text().size();
}

void TInplaceEdit::toEngine()
{
    QLineEdit& edit = m_mask->edit;
    // The selection is passed as the anchor plus a signed length, so a selection made leftwards
    // keeps the engine's cursor on the left, where m_caret is.
    if (SelLength() > 0)
        edit.setSelection(m_anchor, m_caret - m_anchor);
    else
        edit.setCursorPosition(m_caret);
}

void TInplaceEdit::fromEngine()
{
    const QLineEdit& edit = m_mask->edit;
    const QString shown = edit.displayText();
    // m_text mirrors the engine's displayed text, blanks included, so painting and caret positions
    // match what the engine holds.
    const std::u16string text(reinterpret_cast<const char16_t*>(shown.utf16()), shown.size());
    const bool changed = text != m_text;
    m_text = text;
    // Any selection is dropped: caret and anchor both take the engine's cursor position.
    m_caret = m_anchor = edit.cursorPosition();
    if (changed)
        textChanged();
    else
        Invalidate();
}

int TInplaceEdit::nextPos(int pos) const noexcept
{
    const int size = static_cast<int>(m_text.size());
    if (pos >= size)
        return size;
    ++pos;
    // The step passes over a whole surrogate pair, so a position never lands between its halves.
    if (pos < size && isLow(m_text[pos]))
        ++pos;
    return pos;
}

int TInplaceEdit::prevPos(int pos) const noexcept
{
    if (pos <= 0)
        return 0;
    --pos;
    if (pos > 0 && isLow(m_text[pos]))
        --pos;
    return pos;
}

void TInplaceEdit::moveCaret(int pos, bool extend)
{
    pos = std::clamp(pos, 0, static_cast<int>(m_text.size()));
    // A position on a low surrogate is pulled back to its high half.
    if (pos > 0 && pos < static_cast<int>(m_text.size()) && isLow(m_text[pos]))
        --pos;
    m_caret = pos;
    if (!extend)
        m_anchor = pos;
    Invalidate();
}

void TInplaceEdit::SetSelStart(int value)
{
    moveCaret(value, false);
}

void TInplaceEdit::SetSelLength(int value)
{
    // The length counts UTF-16 units from the current SelStart, and a negative length acts as 0.
    const int start = SelStart();
    m_anchor = start;
    moveCaret(start + std::max(value, 0), true);
}

void TInplaceEdit::SelectAll()
{
    m_anchor = 0;
    moveCaret(static_cast<int>(m_text.size()), true);
}

std::string TInplaceEdit::SelText() const
{
    return Utf16ToUtf8(std::u16string_view(m_text).substr(SelStart(), SelLength()));
}

void TInplaceEdit::ReplaceSelection(std::u16string_view text)
{
    if (m_mask) {
        toEngine();
        const QString before = m_mask->edit.displayText();
        if (text.empty() && SelLength() > 0)
            m_mask->edit.del();
        else
            m_mask->edit.insert(QString::fromUtf16(text.data(), qsizetype(text.size())));
        // When the engine refuses an insert the display stays the same and the editor beeps;
        // deletes never beep.
        if (!text.empty() && m_mask->edit.displayText() == before)
            Beep();
        fromEngine();
        return;
    }
    const int start = SelStart();
    m_text.replace(start, SelLength(), text);
    m_caret = m_anchor = start + static_cast<int>(text.size());
    textChanged();
}

bool TInplaceEdit::InsertText(std::string_view text)
{
    std::u16string wide = Utf8ToUtf16(text);
    // A single-line editor drops every CR and LF from the inserted text.
    if (!m_multiLine)
        std::erase_if(wide, [](char16_t c) { return c == u'\r' || c == u'\n'; });
    std::u16string_view fits = wide;
    if (m_lengthLimit > 0) {
        // Room is the limit minus the code points left once the selection is replaced. Example:
        // limit 10, text 8, selection 3 gives room 5, so at most 5 code points of the insert go
        // in.
        const int room = m_lengthLimit - codePoints(m_text)
            + codePoints(std::u16string_view(m_text).substr(SelStart(), SelLength()));
        fits = room > 0 ? firstCodePoints(wide, room) : std::u16string_view();
    }
    // An insert that is not empty but has nothing that fits returns false so that the caller can
    // beep. An empty insert still deletes the selection.
    if (fits.empty() && !wide.empty())
        return false;
    ReplaceSelection(fits);
    return true;
}

void TInplaceEdit::textChanged()
{
    // Line breaks depend on the text, so the cached lines are rebuilt at the next lines() call.
    m_linesValid = false;
    Invalidate();
    Change();
}

void TInplaceEdit::SetMultiLine(bool value)
{
    m_multiLine = value;
    m_linesValid = false;
    Invalidate();
}

void TInplaceEdit::SetWordWrap(bool value)
{
    m_wordWrap = value;
    m_linesValid = false;
    Invalidate();
}

void TInplaceEdit::SetRightAligned(bool value)
{
    // Alignment only moves lines sideways and does not change where they break, so the line cache
    // stays valid.
    m_rightAligned = value;
    Invalidate();
}

void TInplaceEdit::SetLayout(TTextLayout value)
{
    m_layout = value;
    Invalidate();
}

int TInplaceEdit::firstLineTop()
{
    // Multi-line text always starts at the top margin. A single line follows m_layout: bottom
    // ignores the margin, and centre splits the room below the margin evenly.
    if (m_multiLine || m_layout == tlTop)
        return MarginTop;
    const int height = LineHeight();
    if (m_layout == tlBottom)
        return ClientHeight() - height;
    return MarginTop + (ClientHeight() - MarginTop - height) / 2;
}

void TInplaceEdit::SetPasswordChar(char32_t value)
{
    m_passwordChar = value;
    // A password character changes the widths that word wrap measures, so the lines are rebuilt.
    m_linesValid = false;
    Invalidate();
}

void TInplaceEdit::Change()
{
    if (OnChange)
        OnChange(*this);
}

void TInplaceEdit::Beep()
{
    // m_beeps counts every beep made through the editor, as well as making the sound.
    ++m_beeps;
    ::Beep();
}

void TInplaceEdit::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_GETDLGCODE:
        // Return and Escape are the editor's (its host's), never the form's buttons'.
        message.Result = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTALLKEYS;
        return;
    case WM_CHAR: {
        // A character arrives whole when posted, as two halves from the keyboard.
        char32_t ch = char32_t(message.WParam);
        // A high half is held until its low half arrives. A low half with no pending high half is
        // dropped.
        if (ch <= 0xFFFF && isHigh(char16_t(ch))) {
            m_highSurrogate = char16_t(ch);
            return;
        }
        if (ch <= 0xFFFF && isLow(char16_t(ch))) {
            if (!m_highSurrogate)
                return;
            // The two halves are joined. Example: 0xD83D then 0xDE00 gives U+1F600.
            ch = 0x10000 + ((char32_t(m_highSurrogate) - 0xD800) << 10) + (ch - 0xDC00);
        }
        m_highSurrogate = 0;
        // Only characters up to U+FFFF go through KeyPress, whose handlers can change the key or
        // set it to 0 to cancel it; larger characters skip that step because a char16_t cannot
        // hold them.
        if (ch <= 0xFFFF) {
            char16_t key = char16_t(ch);
            TCustomControl::KeyPress(key);
            if (key == 0)
                return;
            ch = key;
        }
        CharTyped(ch, message.LParam);
        return;
    }
    case WM_CONTEXTMENU:
        if (ContextPopupHandled(message))
            return;
        // The built-in edit menu is used only when no PopupMenu is set; otherwise the message goes
        // on to the base control.
        if (!PopupMenu()) {
            // An LParam of -1 marks a menu asked for from the keyboard, so it opens at the
            // control's bottom-left corner.
            const TPoint at = message.LParam == -1 ? ClientToScreen({ 0, Height() })
                                                   : PointFromLParam(message.LParam);
            TPopupMenu* menu = EditMenu();
            menu->SetPopupComponent(this);
            menu->Popup(at.X, at.Y);
            message.Result = 1;
            return;
        }
        break;
    case WM_PASTE:
        PasteFromClipboard();
        return;
    case WM_COPY:
        CopyToClipboard();
        return;
    case WM_CUT:
        CutToClipboard();
        return;
    case WM_CLEAR:
        if (SelLength() > 0)
            ReplaceSelection({});
        return;
    default:
        break;
    }
    TCustomControl::WndProc(message);
}

TPopupMenu* TInplaceEdit::EditMenu()
{
    if (m_editMenu)
        return m_editMenu;
    // The menu is built once, on first use, and the same one is returned on later calls.
    m_editMenu = new TPopupMenu(this);
    const auto add = [this](const char* caption, UINT message) {
        auto* item = new TMenuItem(m_editMenu);
        item->SetCaption(caption);
        // Each item sends the same message as its key, so the menu and the keyboard share one
        // path.
        item->OnClick = [this, message](TObject&) { Perform(message); };
        m_editMenu->Items()->Add(item);
    };
    add("Cu&t", WM_CUT);
    add("&Copy", WM_COPY);
    add("&Paste", WM_PASTE);
    auto* all = new TMenuItem(m_editMenu);
    all->SetCaption("Select &All");
    all->OnClick = [this](TObject&) { SelectAll(); };
    m_editMenu->Items()->Add(all);
    return m_editMenu;
}

void TInplaceEdit::CharTyped(char32_t ch, LPARAM)
{
    if (ch == U'\b' && m_mask) {
        toEngine();
        m_mask->edit.backspace();
        fromEngine();
        return;
    }
    if (ch == U'\b') {
        // With no selection, the anchor moves back one character so that the replace removes it.
        // At position 0 nothing becomes selected and nothing happens.
        if (SelLength() == 0)
            m_anchor = prevPos(m_caret);
        if (SelLength() > 0)
            ReplaceSelection({});
        return;
    }
    // In multi-line mode Return is stored as '\n'; other control characters are ignored.
    if (ch == U'\r' && m_multiLine)
        ch = U'\n';
    if (ch < U' ' && !(ch == U'\n' && m_multiLine))
        return;
    const std::u16string text = codePointText(ch);
    // At the limit, typing can only replace a selection; it cannot add to the text.
    if (m_lengthLimit > 0 && SelLength() == 0 && codePoints(m_text) >= m_lengthLimit)
        return;
    ReplaceSelection(text);
}

void TInplaceEdit::PasteFromClipboard()
{
    const std::string text = ClipboardText();
    // An empty clipboard, or a paste with nothing that fits, beeps.
    if (text.empty() || !InsertText(text))
        Beep();
}

void TInplaceEdit::CopyToClipboard()
{
    // Text behind a password character is never copied or cut.
    if (SelLength() > 0 && m_passwordChar == 0)
        SetClipboardText(SelText());
}

void TInplaceEdit::CutToClipboard()
{
    if (SelLength() == 0 || m_passwordChar != 0)
        return;
    SetClipboardText(SelText());
    ReplaceSelection({});
}

void TInplaceEdit::KeyDown(WORD& key, TShiftState shift)
{
    // The base handler runs first; if it sets the key to 0, the switch reaches default and nothing
    // more happens.
    TCustomControl::KeyDown(key, shift);
    const bool extend = shift.Contains(ssShift);
    const bool ctrl = shift.Contains(ssCtrl);
    const int size = static_cast<int>(m_text.size());
    switch (key) {
    case VK_LEFT:
        // With a selection and no Shift, Left collapses the selection to its start instead of
        // moving the caret, and Right collapses it to its end.
        moveCaret(SelLength() > 0 && !extend ? SelStart() : prevPos(m_caret), extend);
        break;
    case VK_RIGHT:
        moveCaret(SelLength() > 0 && !extend ? SelStart() + SelLength() : nextPos(m_caret), extend);
        break;
    case VK_UP:
    case VK_DOWN: {
        if (!m_multiLine)
            return;
        const int line = lineOf(m_caret) + (key == VK_UP ? -1 : 1);
        if (line < 0 || line >= static_cast<int>(lines().size()))
            return;
        // Up and Down keep the caret's x position and pick the nearest boundary on the next line.
        moveCaret(posAt(line, xOf(m_caret)), extend);
        break;
    }
    case VK_HOME:
        moveCaret(ctrl || !m_multiLine ? 0 : lines()[lineOf(m_caret)].start, extend);
        break;
    case VK_END:
        moveCaret(ctrl || !m_multiLine ? size : lines()[lineOf(m_caret)].end, extend);
        break;
    case VK_DELETE:
        // Shift+Delete cuts, as Shift+Insert pastes and Ctrl+Insert copies.
        if (extend) {
            Perform(WM_CUT);
            break;
        }
        if (m_mask) {
            toEngine();
            m_mask->edit.del();
            fromEngine();
            break;
        }
        if (SelLength() == 0)
            m_anchor = nextPos(m_caret);
        if (SelLength() > 0)
            ReplaceSelection({});
        break;
    case VK_INSERT:
        if (extend)
            Perform(WM_PASTE);
        else if (ctrl)
            Perform(WM_COPY);
        else
            return;
        break;
    case 'A':
    case 'C':
    case 'V':
    case 'X':
        if (!ctrl || shift.Contains(ssAlt))
            return;
        if (key == 'A')
            SelectAll();
        else
            Perform(key == 'C' ? WM_COPY : key == 'V' ? WM_PASTE : WM_CUT);
        break;
    default:
        return;
    }
    // A handled key is set to 0 for the caller; unhandled keys return earlier, unchanged.
    key = 0;
}

void TInplaceEdit::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    if (button == mbLeft) {
        if (CanFocus() && !Focused())
            SetFocus();
        const bool extend = shift.Contains(ssShift);
        // The row is the click's offset from the first line divided by the line height, clamped so
        // that a click above or below the text lands on the first or last line.
        const int line = std::clamp((y - firstLineTop()) / std::max(Canvas().TextHeight(u"Wg"), 1),
            0, int(lines().size()) - 1);
        moveCaret(posAt(line, x), extend);
    }
    TCustomControl::MouseDown(button, shift, x, y);
}

void TInplaceEdit::MouseMove(TShiftState shift, int x, int y)
{
    if (shift.Contains(ssLeft)) {
        const int line = std::clamp((y - firstLineTop()) / std::max(Canvas().TextHeight(u"Wg"), 1),
            0, int(lines().size()) - 1);
        moveCaret(posAt(line, x), true);
    }
    TCustomControl::MouseMove(shift, x, y);
}

void TInplaceEdit::SetCaretAt(int x, int y)
{
    const int line = std::clamp(
        (y - firstLineTop()) / std::max(Canvas().TextHeight(u"Wg"), 1), 0, int(lines().size()) - 1);
    moveCaret(posAt(line, x), false);
}

int TInplaceEdit::LineHeight()
{
    // The control's font is assigned first, because the canvas may still hold another font.
    Canvas().Font().Assign(Font());
    return std::max(Canvas().TextHeight(u"Wg"), 1);
}

bool TInplaceEdit::CaretOnFirstLine()
{
    return !m_multiLine || lineOf(m_caret) == 0;
}

bool TInplaceEdit::CaretOnLastLine()
{
    return !m_multiLine || lineOf(m_caret) + 1 >= static_cast<int>(lines().size());
}

std::u16string TInplaceEdit::shown(int from, int to) const
{
    const std::u16string_view part = std::u16string_view(m_text).substr(from, to - from);
    // A password character shows one copy per code point, so a surrogate pair shows as a single
    // character.
    if (m_passwordChar == 0)
        return std::u16string(part);
    std::u16string masked;
    const std::u16string one = codePointText(m_passwordChar);
    for (int i = 0; i < codePoints(part); ++i)
        masked += one;
    return masked;
}

const std::vector<TInplaceEdit::Line>& TInplaceEdit::lines()
{
    const int width = std::max(ClientWidth() - MarginLeft - MarginRight, 1);
    // The cached lines are reused unless the text or an option has changed, or word wrap is on and
    // the width has changed.
    if (m_linesValid && (!m_wordWrap || width == m_linesWidth))
        return m_lines;
    m_lines.clear();
    m_linesWidth = width;
    m_linesValid = true;
    const int size = static_cast<int>(m_text.size());
    if (!m_multiLine) {
        // A single-line editor keeps one line over the whole text.
        m_lines.push_back({ 0, size });
        return m_lines;
    }
    TCanvas& canvas = Canvas();
    canvas.Font().Assign(Font());
    int start = 0;
    while (true) {
        int end = start;
        while (end < size && m_text[end] != u'\n')
            ++end;
        // A CR just before the newline is left out of the line, so CRLF text shows no stray
        // character.
        const int hardEnd = end > start && m_text[end - 1] == u'\r' ? end - 1 : end;
        int from = start;
        // Word wrap breaks after the last space that fits, or inside a word longer than a line.
        while (m_wordWrap && m_passwordChar == 0
            && canvas.TextWidth(std::u16string_view(m_text).substr(from, hardEnd - from)) > width) {
            int fit = from;
            int lastSpace = -1;
            // The prefix is measured one character longer each step: fit ends the longest prefix
            // that fits, and lastSpace is the position just after the last space within it.
            for (int p = from; p < hardEnd; p = nextPos(p)) {
                const int next = nextPos(p);
                if (canvas.TextWidth(std::u16string_view(m_text).substr(from, next - from)) > width)
                    break;
                fit = next;
                if (m_text[p] == u' ')
                    lastSpace = next;
            }
            // Example: with "aa bb", where only "aa b" fits, the break comes at 3, giving "aa "
            // and then "bb". A first character too wide on its own still takes one character, so
            // each pass moves forward.
            const int breakAt = lastSpace > from ? lastSpace : std::max(fit, nextPos(from));
            m_lines.push_back({ from, breakAt });
            from = breakAt;
        }
        m_lines.push_back({ from, hardEnd });
        // Text that ends in a newline gets a last, empty line for the caret.
        if (end >= size)
            break;
        start = end + 1;
    }
    return m_lines;
}

int TInplaceEdit::lineOf(int pos)
{
    const std::vector<Line>& all = lines();
    for (std::size_t i = 0; i + 1 < all.size(); ++i) {
        // A position that is both one line's end and the next line's start belongs to the next
        // line, so a caret at a wrap point shows at the start of the next line.
        if (pos < all[i + 1].start)
            return static_cast<int>(i);
    }
    return static_cast<int>(all.size()) - 1;
}

int TInplaceEdit::lineLeft(const Line& line)
{
    if (!m_rightAligned)
        return MarginLeft;
    // A line wider than the room starts at the margin, as a left-aligned one.
    const int width = Canvas().TextWidth(shown(line.start, line.end));
    return std::max(MarginLeft, ClientWidth() - MarginRight - width);
}

int TInplaceEdit::xOf(int pos)
{
    const Line line = lines()[lineOf(pos)];
    Canvas().Font().Assign(Font());
    // Positions past line.end, on a dropped CR or newline, are measured as the line's end.
    return lineLeft(line) + Canvas().TextWidth(shown(line.start, std::min(pos, line.end)));
}

int TInplaceEdit::posAt(int lineIndex, int x)
{
    const Line line = lines()[lineIndex];
    Canvas().Font().Assign(Font());
    const int left = lineLeft(line);
    int best = line.start;
    int bestDistance = std::abs(x - left);
    // The loop picks the boundary whose x is nearest, and a tie keeps the earlier one. The break
    // at line.end is needed because at the end of the text nextPos no longer advances.
    for (int p = nextPos(line.start); p <= line.end; p = nextPos(p)) {
        const int distance = std::abs(x - left - Canvas().TextWidth(shown(line.start, p)));
        if (distance < bestDistance) {
            best = p;
            bestDistance = distance;
        }
        if (p == line.end)
            break;
    }
    return best;
}

void TInplaceEdit::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect client = ClientRect();
    canvas.Brush().SetColor(Color());
    canvas.FillRect(client);
    canvas.Font().Assign(Font());
    const int height = std::max(canvas.TextHeight(u"Wg"), 1);
    const int selFrom = SelStart();
    const int selTo = SelStart() + SelLength();
    const std::vector<Line>& all = lines();
    const int firstTop = firstLineTop();
    int y = firstTop;
    for (const Line& line : all) {
        // Lines that start below the client area are not drawn.
        if (y >= client.Bottom)
            break;
        canvas.Brush().SetColor(Color());
        canvas.Font().SetColor(Font().Color());
        const int left = lineLeft(line);
        canvas.TextRect(client, left, y, shown(line.start, line.end));
        const int from = std::max(selFrom, line.start);
        const int to = std::min(selTo, line.end);
        if (from < to) {
            // The selected part drawn again over the highlight.
            const int x = left + canvas.TextWidth(shown(line.start, from));
            const std::u16string part = shown(from, to);
            canvas.Brush().SetColor(clHighlight);
            canvas.Font().SetColor(clHighlightText);
            const TRect r { x, y, x + canvas.TextWidth(part), y + height };
            canvas.FillRect(r);
            canvas.TextRect(r, x, y, part);
        }
        y += height;
    }
    if (Focused()) {
        const int line = lineOf(m_caret);
        const int x = xOf(m_caret);
        // The caret's top is the line index times the height, matching the rows the loop above
        // painted from firstTop.
        const int top = firstTop + line * height;
        canvas.Brush().SetColor(Font().Color());
        // The caret is 1 pixel wide and reaches 1 pixel above and below its line, kept within the
        // client area.
        canvas.FillRect(
            { x, std::max(top - 1, 0), x + 1, std::min(top + height + 1, client.Bottom) });
    }
}
