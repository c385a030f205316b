// Markup to lines of placed pieces. One walk over the prepared markup keeps the drawing state
// (font, brush, flags, list level, anchor) and collects each line's pieces at offsets from the
// line's start; a line ends at BR, HR, a closing P, a wrap or the end, and is then measured,
// aligned and placed below the one before.
//
//   LayoutHTML ─► prepare (the "<#" escape, CR to a break, LF dropped)
//              └► walk: text runs ─► words or whole runs ─► pieces of the open line
//                       tags ─────► state changes, pictures, controls, line ends
//                       endLine ──► height, alignment, indent ─► pieces placed, next line
#include "grid/DrawHTMLText.h"
#include "grid/HTMLMarkup.h"
#include "platform/FileIcons.h"

#include <algorithm>
#include <cmath>
#include <cstdint>

namespace {

// Coordinates built from untrusted numbers are summed in 64 bits and kept within this bound,
// so no sum overflows whatever the markup holds.
constexpr std::int64_t CoordLimit = 1 << 28;

// Narrows a 64-bit coordinate to int after pinning it to plus or minus CoordLimit. Every Box and
// Line value stored in the output therefore fits an int, even when an indent, a picture size or a
// long line pushes the sum far out.
int clampCoord(std::int64_t v)
{
    return int(std::clamp<std::int64_t>(v, -CoordLimit, CoordLimit));
}

// Case-insensitive prefix test that runs FindNoCase over only the first prefix.size() bytes. It is
// false when the text is shorter than the prefix.
bool startsNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && FindNoCase(text.substr(0, prefix.size()), prefix) == 0;
}

// "<#" shows as text: its "<" and the first ">" after it go (the first one only); CR becomes a
// break and LF goes. One pass.
std::string prepare(std::string_view html)
{
    std::string out;
    out.reserve(html.size() + 16);
    // Only the first "<#" is escaped. Its "<" and the next ">" are both skipped in the loop below,
    // so "<#b>" comes out as "#b". When no ">" follows, escapeClose is npos and only the "<" is
    // dropped.
    const std::size_t escape = html.find("<#");
    const std::size_t escapeClose
        = escape == std::string_view::npos ? escape : html.find('>', escape + 2);
    for (std::size_t i = 0; i < html.size(); ++i) {
        if (i == escape || i == escapeClose)
            continue;
        // The "<BR>" put in here goes through the same tag walk as a written break, so a CR ends a
        // line and adds "\r\n" to PlainText.
        if (html[i] == '\r')
            out += "<BR>";
        else if (html[i] != '\n')
            out += html[i];
    }
    return out;
}

// Byte length of the UTF-8 character starting at text[i].
std::size_t charLength(std::string_view text, std::size_t i)
{
    // Lead bytes from 0xF0, 0xE0 and 0xC0 up give 4, 3 and 2 bytes. ASCII and stray continuation
    // bytes count as 1, so the loop in elide always advances. The min keeps a character cut short
    // at the end of text from stepping past it.
    const auto c = static_cast<unsigned char>(text[i]);
    std::size_t n = c < 0x80 ? 1 : c >= 0xF0 ? 4 : c >= 0xE0 ? 3 : c >= 0xC0 ? 2 : 1;
    return std::min(n, text.size() - i);
}

// Layout pass made for one LayoutHTML call. run walks the markup once, and tags change the canvas
// font and brush and the fields below. Text and boxes collect in m_pending, endLine turns them
// into placed pieces, and finish fills the summary and puts the canvas back.
class Layouter {
public:
    // Remembers the canvas font and brush as they are on entry; closing tags fall back to them and
    // finish restores them. The output starts with the input rectangle, and the first line starts
    // at its top.
    Layouter(TCanvas& canvas, const DrawHTMLTextInput& input, HTMLLayout& out)
        : m_canvas(canvas)
        , m_in(input)
        , m_out(out)
        , m_baseFont(canvas.Font())
        , m_baseBrush(canvas.Brush())
    {
        m_out.Rect = input.Rect;
        m_y = input.Rect.Top;
    }

    void run()
    {
        // The prepared copy lives in html for the whole walk, because text and every substring
        // passed to tag and textRun are views into it.
        const std::string html = prepare(m_in.HTML);
        const std::string_view text = html;
        std::size_t i = 0;
        while (i < text.size()) {
            if (text[i] == '<') {
                // A "<" with no ">" after it takes the rest of the markup as its tag, and i then
                // moves past the end, which ends the loop.
                std::size_t close = text.find('>', i + 1);
                if (close == std::string_view::npos)
                    close = text.size();
                tag(text.substr(i + 1, close - i - 1));
                i = close + 1;
            } else {
                std::size_t open = text.find('<', i);
                if (open == std::string_view::npos)
                    open = text.size();
                // Entities are decoded per run before measuring, so "&lt;" in text draws "<" and
                // is never taken for a tag.
                textRun(DecodeHTMLEntities(text.substr(i, open - i)));
                i = open;
            }
        }
        // The last line is closed even when it is empty, so the output holds at least one line,
        // even for empty markup.
        endLine();
        finish();
    }

private:
    // A piece of the open line whose vertical place is not yet known. x is settled now; the box
    // top and bottom are set in endLine once the line height is known.
    struct Pending {
        HTMLPiece piece;
        std::int64_t x = 0; // from the line's start
        int width = 0;
        int height = 0; // the text height or the picture's height
        int shift = 0; // + lowered, - raised (text); alignment for pictures
        // Only Image pieces use align. Top and Middle come from the IMG ALIGN attribute; every
        // other piece sits on the line's bottom.
        enum { Bottom, Top, Middle } align = Bottom;
    };

    // ---- state

    TFont& font() { return m_canvas.Font(); }

    // Line height of the current canvas font: its height plus its external leading.
    int textHeight()
    {
        const TTextMetric m = m_canvas.TextMetrics();
        return m.Height + m.ExternalLeading;
    }

    // Room for the open line: the rectangle width less the paragraph indent, e.g. width 200 with
    // INDENT=20 leaves 180. It is signed 64-bit, so a large indent gives negative room instead of
    // wrapping round.
    std::int64_t limit() const { return std::int64_t(m_in.Rect.Width()) - m_indent; }

    // ---- text

    void textRun(const std::string& text)
    {
        // PlainText gets every run, including hidden (Z) runs and runs that draw nothing.
        m_out.PlainText += text;
        if (m_hidden || text.empty())
            return;
        // Without word wrap the whole run is one piece. When EndEllipsis is set, that piece is cut
        // to the room left on the line.
        if (!m_in.WordWrap) {
            addText(text, false);
            return;
        }
        // A piece is a word with the blanks that follow it; blanks at the start are one of
        // their own.
        std::size_t i = 0;
        while (i < text.size()) {
            // e.g. "ab  cd" gives the pieces "ab  " and "cd", each with word length 2; " ab" gives
            // " " with word length 0, then "ab".
            std::size_t end = i;
            while (end < text.size() && text[end] != ' ')
                ++end;
            const std::size_t wordEnd = end;
            while (end < text.size() && text[end] == ' ')
                ++end;
            // The run's first word joins the previous piece without a break when the line's text
            // so far did not end in a blank, as in "<B>bo</B>ld". A style change inside a word
            // therefore never wraps it apart.
            const bool continues = i == 0 && wordEnd > 0 && !m_afterBlank;
            addWord(std::string_view(text).substr(i, end - i), wordEnd - i, continues);
            i = end;
        }
    }

    void addWord(std::string_view piece, std::size_t wordLength, bool continues)
    {
        // Only the word is measured, not its trailing blanks, so blanks may hang past the right
        // edge without forcing a wrap.
        const int wordWidth = m_canvas.TextWidth(piece.substr(0, wordLength));
        const bool fits = m_x + wordWidth <= limit();
        // Wraps only when the line already holds something and the word is narrower than the whole
        // rectangle; a word too wide for any line stays where it is. e.g. width 100, m_x 80, word
        // 30: 110 > 100, so the line ends and the word starts the next one at 0.
        if (!fits && !continues && !m_pending.empty() && wordWidth < m_in.Rect.Width())
            endLine();
        addText(std::string(piece), true);
    }

    void addText(std::string text, bool wrapping)
    {
        // Wrapped pieces are never elided; the ellipsis applies only to whole runs laid out
        // without wrap.
        if (!wrapping && m_in.EndEllipsis)
            text = elide(text, limit() - m_x);
        if (text.empty()) {
            return;
        }
        int width = m_canvas.TextWidth(text);
        const int height = textHeight();
        Pending p;
        p.piece.Kind = HTMLPieceKind::Text;
        p.piece.Font = font();
        // A clear brush is recorded as clNone, so no background is kept for the piece.
        p.piece.Background
            = m_canvas.Brush().Style() == bsClear ? clNone : m_canvas.Brush().Color();
        p.piece.Shadow = m_shadow;
        p.piece.ErrorMark = m_error;
        p.piece.Anchor = m_anchor;
        p.x = m_x;
        p.height = height;
        // Raised or lowered text moves by a quarter of its height, e.g. height 16 gives shift -4
        // for SUP or +4 for SUB. The line grows above or below by the largest such amount, so the
        // moved text stays inside it.
        if (m_sup) {
            p.shift = -height / 4;
            m_supExtra = std::max(m_supExtra, height / 4);
        } else if (m_sub) {
            p.shift = height / 4;
            m_subExtra = std::max(m_subExtra, height / 4);
        }
        // Orientation is in tenths of a degree. The modulo makes 3600 count as unturned and 4500
        // the same as 900.
        const int orientation = font().Orientation() % 3600;
        if (orientation != 0) {
            turn(p, width, height, orientation);
            width = p.width;
        } else {
            p.width = width;
        }
        p.piece.Text = std::move(text);
        // text is non-empty here, so back() is valid. The flag tells the next run whether its
        // first word may wrap.
        m_afterBlank = p.piece.Text.back() == ' ';
        m_x += width;
        m_pending.push_back(std::move(p));
    }

    // Turned text takes the box round its turned rectangle; Origin is its start point.
    static void turn(Pending& p, int width, int height, int orientation)
    {
        constexpr double pi = 3.14159265358979323846;
        // Tenths of a degree to radians.
        const double a = orientation / 10.0 * pi / 180.0;
        const double c = std::cos(a), s = std::sin(a);
        // Corners of the text turned counter-clockwise about its top-left (y grows down).
        const double xs[4] = { 0, width * c, height * s, width * c + height * s };
        const double ys[4] = { 0, -width * s, height * c, -width * s + height * c };
        // e.g. 900 (90 degrees): c = 0 and s = 1, so xs = {0, 0, h, h} and ys = {0, -w, 0, -w}.
        // The box is h wide and w high, and Origin is (0, w), its bottom left.
        const double minX = *std::min_element(xs, xs + 4), maxX = *std::max_element(xs, xs + 4);
        const double minY = *std::min_element(ys, ys + 4), maxY = *std::max_element(ys, ys + 4);
        p.width = int(std::lround(maxX - minX));
        p.height = int(std::lround(maxY - minY));
        p.piece.Origin = { int(std::lround(-minX)), int(std::lround(-minY)) };
    }

    // The longest start of text that fits room with "..." after it; the whole text when it
    // fits. Only as many characters as could fit at all are measured, so a megabyte-long run
    // costs no more than a short one.
    std::string elide(const std::string& text, std::int64_t room)
    {
        // With no room at all nothing is kept, not even the dots.
        if (room <= 0)
            return {};
        // Up to four bytes per pixel of room, plus 16, bound the bytes looked at, with room capped
        // at 65536. e.g. room 50 gives a cap of 216 bytes.
        const std::size_t cap = std::size_t(std::min<std::int64_t>(room, 1 << 16)) * 4 + 16;
        // A text within the cap that fits whole is returned unchanged, with no dots.
        if (text.size() <= cap && m_canvas.TextWidth(text) <= room)
            return text;
        std::vector<std::size_t> ends; // character boundaries up to the cap
        for (std::size_t i = 0; i < text.size() && i <= cap; i += charLength(text, i))
            ends.push_back(i);
        // The binary search keeps fits(lo) true, while hi either failed or lies past the last
        // boundary tried. ends[0] is 0, so fits(0) checks that "..." alone fits.
        std::size_t lo = 0, hi = ends.size(); // answer: ends[lo] with lo the largest that fits
        const std::string_view all = text;
        auto fits = [&](std::size_t k) {
            std::string candidate(all.substr(0, ends[k]));
            candidate += "...";
            return m_canvas.TextWidth(candidate) <= room;
        };
        // If even "..." is too wide, the piece is dropped.
        if (!fits(0))
            return {};
        while (hi - lo > 1) {
            const std::size_t mid = lo + (hi - lo) / 2;
            if (fits(mid))
                lo = mid;
            else
                hi = mid;
        }
        // The cut always falls on a character boundary, so a multi-byte UTF-8 character is never
        // split.
        return std::string(all.substr(0, ends[lo])) + "...";
    }

    // ---- boxes that are not text

    void addBox(Pending p, int width, int height)
    {
        // Boxes wrap by the same rule as words: only with word wrap on, only when the line already
        // holds something, and only when the box is narrower than the rectangle.
        p.x = m_x;
        p.width = width;
        p.height = height;
        if (m_in.WordWrap && !m_pending.empty() && m_x + width > limit()
            && width < m_in.Rect.Width()) {
            endLine();
            p.x = m_x;
        }
        p.piece.Anchor = m_anchor;
        m_x += width;
        // A box counts as text that did not end in a blank, so the first word of a following run
        // stays joined to it.
        m_afterBlank = false;
        m_pending.push_back(std::move(p));
    }

    void image(std::string_view tagText)
    {
        const std::string src = HTMLAttribute(tagText, "SRC");
        const int w = HTMLNumber(HTMLAttribute(tagText, "WIDTH"));
        const int h = HTMLNumber(HTMLAttribute(tagText, "HEIGHT"));
        const std::string align = HTMLAttribute(tagText, "ALIGN");
        Pending p;
        p.piece.Kind = HTMLPieceKind::Image;
        int ownW = 0, ownH = 0;
        // "IDX:n" picks image n of the input's image list, at the list's own size. HTMLNumber
        // reads a negative as 0, so the "-" test is what keeps such an index from selecting image
        // 0.
        if (startsNoCase(src, "IDX:")) {
            const int n = HTMLNumber(std::string_view(src).substr(4));
            const bool negative = src.find('-') != std::string::npos;
            if (m_in.Images && !negative && n < m_in.Images->Count()) {
                p.piece.ImageIndex = n;
                ownW = m_in.Images->Width();
                ownH = m_in.Images->Height();
            }
        } else if (startsNoCase(src, "SSYS:") || startsNoCase(src, "LSYS:")) {
            auto icon = std::make_unique<TBitmap>();
            // SSYS and LSYS fetch the icon of the path after the five-character prefix, and LSYS
            // asks for the large one. The bitmap moves into OwnedPictures, so the raw pointer in
            // the piece stays valid as long as the layout does.
            if (GetFileIcon(src.substr(5), startsNoCase(src, "LSYS:"), *icon)) {
                p.piece.Picture = icon.get();
                m_out.OwnedPictures.push_back(std::move(icon));
            }
        } else {
            p.piece.Picture = picture(src);
        }
        // A picture from either source gives its own size; an IDX image keeps the list size set
        // above.
        if (p.piece.Picture) {
            ownW = p.piece.Picture->Width();
            ownH = p.piece.Picture->Height();
        }
        // WIDTH and HEIGHT replace the picture's own size only when both are positive. Otherwise
        // its own size is used, which is 0 by 0 when nothing was found, so a missing picture takes
        // no room.
        const bool stretched = w > 0 && h > 0;
        if (SameTextAscii(align, "TOP"))
            p.align = Pending::Top;
        else if (SameTextAscii(align, "MIDDLE"))
            p.align = Pending::Middle;
        addBox(std::move(p), stretched ? w : ownW, stretched ? h : ownH);
    }

    // A container name (no ":") or an address ("://"); the source may raise.
    const TBitmap* picture(const std::string& src)
    {
        // A value with no ":" is looked up by name and one with "://" by address; any other value
        // with ":" gives no picture.
        if (!m_in.Pictures || src.empty())
            return nullptr;
        try {
            if (src.find(':') == std::string::npos)
                return m_in.Pictures->PictureByName(src);
            if (src.find("://") != std::string::npos)
                return m_in.Pictures->PictureByURL(src);
        } catch (...) {
            // A picture that cannot be had draws nothing.
        }
        return nullptr;
    }

    void control(std::string_view tagText)
    {
        // ParseControlTag upper-cases TYPE, so the comparisons below match any case written in the
        // markup.
        const HTMLControlTag c = ParseControlTag(tagText);
        Pending p;
        p.piece.Kind = HTMLPieceKind::Control;
        p.piece.ControlType = c.Type;
        p.piece.ControlID = c.ID;
        p.piece.Text = c.Value;
        p.piece.Font = font();
        const int height = textHeight();
        // A positive WIDTH wins. HTMLNumber gives 0 for a negative or missing width, which falls
        // through to the defaults.
        int width = HTMLNumber(c.Width);
        if (width <= 0) {
            // CHECK and RADIO get a square as wide as the text height. Other types get the value's
            // width plus 8, and COMBO adds another text height, e.g. a value 40 wide at height 16
            // gives 64.
            if (c.Type == "CHECK" || c.Type == "RADIO")
                width = height;
            else
                width = m_canvas.TextWidth(c.Value) + 8 + (c.Type == "COMBO" ? height : 0);
        }
        addBox(std::move(p), width, height);
    }

    // ---- lines

    void endLine()
    {
        // The line is as tall as its tallest piece. An empty line, such as two BRs in a row, takes
        // the current font's text height, so it still advances.
        int height = 0;
        for (const Pending& p : m_pending)
            height = std::max(height, p.height);
        if (m_pending.empty())
            height = textHeight();
        // The width is m_x, which counts IND and LI advances as well as pieces.
        const std::int64_t width = m_x;
        std::int64_t left = m_in.Rect.Left;
        // Right alignment puts the line's end at the rectangle's right edge, unless that would
        // start it left of the rectangle. Centering splits the spare room, e.g. a 120-wide line in
        // a 200-wide rectangle starts 40 in. Lines wider than the rectangle stay at its left.
        if (m_align == Align::Right) {
            if (m_in.Rect.Right - width > left)
                left = m_in.Rect.Right - width;
        } else if (m_align == Align::Center) {
            const std::int64_t room = m_in.Rect.Width() - width;
            if (room > 0)
                left += room / 2;
        }
        // The indent is added after alignment, so it shifts right-aligned and centered lines as
        // well.
        left += m_indent;
        const std::int64_t top = m_y;
        // bottom is where unshifted text and boxes end: below the room kept for raised text and
        // above the room for lowered text.
        const std::int64_t bottom = top + m_supExtra + height; // of unshifted text
        const int line = int(m_out.Lines.size());
        // A P BGCOLOR fill spans the whole rectangle width over the full line height and is stored
        // ahead of the line's own pieces.
        if (m_paragraphColor != clNone) {
            HTMLPiece fill;
            fill.Kind = HTMLPieceKind::Fill;
            fill.Background = m_paragraphColor;
            fill.Box = { m_in.Rect.Left, clampCoord(top), m_in.Rect.Right,
                clampCoord(top + m_supExtra + height + m_subExtra) };
            fill.Line = line;
            m_out.Pieces.push_back(std::move(fill));
        }
        for (Pending& p : m_pending) {
            std::int64_t pieceBottom = bottom + p.shift;
            if (p.piece.Kind == HTMLPieceKind::Image && p.align == Pending::Top)
                pieceBottom = top + m_supExtra + p.height;
            else if (p.piece.Kind == HTMLPieceKind::Image && p.align == Pending::Middle)
                pieceBottom = top + m_supExtra + (height + p.height) / 2;
            const std::int64_t x = left + p.x;
            p.piece.Box = { clampCoord(x), clampCoord(pieceBottom - p.height),
                clampCoord(x + p.width), clampCoord(pieceBottom) };
            p.piece.Line = line;
            m_out.Pieces.push_back(std::move(p.piece));
        }
        // The stored height includes the room for raised and lowered text. The stored width
        // includes the indent but not the alignment offset.
        const int lineHeight = height + m_supExtra + m_subExtra;
        m_out.Lines.push_back({ clampCoord(top), lineHeight, clampCoord(width + m_indent) });
        m_maxWidth = std::max(m_maxWidth, width + m_indent);
        m_y = top + lineHeight;
        // Resets for the next line. Alignment, indent and paragraph colour stay set until </P>.
        m_pending.clear();
        m_x = 0;
        m_supExtra = m_subExtra = 0;
        m_afterBlank = true;
    }

    void rule()
    {
        // The line is drawn one pixel below the line it ends, and the next line starts below it.
        HTMLPiece line;
        line.Kind = HTMLPieceKind::Rule;
        line.Background = clBlack;
        line.Box = { m_in.Rect.Left, clampCoord(m_y + 1), m_in.Rect.Right, clampCoord(m_y + 2) };
        // HR always ends a line first, so Lines is non-empty and the rule belongs to the line it
        // ends.
        line.Line = int(m_out.Lines.size()) - 1;
        m_out.Pieces.push_back(std::move(line));
        // The three rows are the gap above the one-pixel line, the line itself and one row below
        // it.
        m_y += RuleHeight;
    }

    void finish()
    {
        m_out.Needed = { clampCoord(m_maxWidth), clampCoord(m_y - m_in.Rect.Top) };
        // One rectangle per anchor, grown to the union of the boxes of all that anchor's pieces,
        // which may span several lines. An anchor with no pieces keeps an empty rectangle.
        m_out.AnchorRects.assign(m_out.Anchors.size(), TRect {});
        for (const HTMLPiece& p : m_out.Pieces) {
            if (p.Anchor < 0 || p.Anchor >= int(m_out.AnchorRects.size()))
                continue;
            TRect& r = m_out.AnchorRects[std::size_t(p.Anchor)];
            // An empty rectangle means no box has been taken yet, so the first box replaces it.
            if (r.IsEmpty())
                r = p.Box;
            else
                r = { std::min(r.Left, p.Box.Left), std::min(r.Top, p.Box.Top),
                    std::max(r.Right, p.Box.Right), std::max(r.Bottom, p.Box.Bottom) };
        }
        // Tags changed the canvas font and brush during the walk; these lines restore the ones
        // seen on entry.
        m_canvas.SetFont(m_baseFont);
        m_canvas.Brush() = m_baseBrush;
    }

    // ---- tags

    static bool SameTextAscii(std::string_view a, std::string_view b)
    {
        // Whole-string case-insensitive equality: equal length plus a prefix match.
        return a.size() == b.size() && startsNoCase(a, b);
    }

    void setStyle(TFontStyle style, bool on)
    {
        TFontStyles s = font().Style();
        s.Set(style, on);
        font().SetStyle(s);
    }

    void setBrush(TColor color)
    {
        // clNone means no background and sets a clear brush; brushColor reads it back the same
        // way.
        if (color == clNone)
            m_canvas.Brush().SetStyle(bsClear);
        else
            m_canvas.Brush().SetColor(color);
    }

    TColor brushColor() const
    {
        return m_canvas.Brush().Style() == bsClear ? clNone : m_canvas.Brush().Color();
    }

    // The number of a tag like <IND x="20">, or <IND 20>.
    static int tagNumber(std::string_view tagText, std::string_view attribute)
    {
        // The named attribute wins. Otherwise the text after the first blank is read, so <IND 20>
        // and <IND x=20> both give 20, and a bare <IND> gives 0.
        bool found = false;
        const std::string value = HTMLAttribute(tagText, attribute, &found);
        if (found)
            return HTMLNumber(value);
        const std::size_t blank = tagText.find(' ');
        return blank == std::string_view::npos ? 0 : HTMLNumber(tagText.substr(blank + 1));
    }

    void tag(std::string_view tagText)
    {
        const bool closing = !tagText.empty() && tagText.front() == '/';
        std::string_view body = closing ? tagText.substr(1) : tagText;
        // The name ends at a blank, a tab or "/", so "<BR/>" is BR. ASCII letters are upper-cased,
        // so tags match in any case.
        std::size_t nameEnd = 0;
        while (nameEnd < body.size() && body[nameEnd] != ' ' && body[nameEnd] != '\t'
            && body[nameEnd] != '/')
            ++nameEnd;
        std::string name(body.substr(0, nameEnd));
        for (char& c : name)
            c = (c >= 'a' && c <= 'z') ? char(c - 32) : c;
        if (closing)
            closeTag(name);
        else
            openTag(name, body);
    }

    void openTag(const std::string& name, std::string_view t)
    {
        if (name == "A") {
            // The index is taken before the push, so each piece's Anchor is the position of its
            // address in Anchors.
            const int index = int(m_out.Anchors.size());
            bool found = false;
            std::string href = HTMLAttribute(t, "HREF", &found);
            // Without HREF, the text between the first two quotes is the address, as in <A "x">.
            // An unclosed quote runs to the end of the tag.
            if (!found) {
                const std::size_t q1 = t.find('"');
                const std::size_t q2 = q1 == std::string_view::npos ? q1 : t.find('"', q1 + 1);
                if (q1 != std::string_view::npos)
                    href = std::string(t.substr(q1 + 1,
                        q2 == std::string_view::npos ? std::string_view::npos : q2 - q1 - 1));
            }
            m_out.Anchors.push_back(DecodeHTMLEntities(href));
            m_anchor = index;
            // The font colour and brush are saved for </A>; a nested A overwrites them.
            m_anchorFontColor = font().Color();
            m_anchorBrush = brushColor();
            // Links are underlined unless HoverUnderlineOnly is set; then only the hovered link
            // is. Selected cells keep their font colour, and the hovered link may also take its
            // own colour and background.
            if (!m_in.HoverUnderlineOnly || index == m_in.HoverLink)
                setStyle(fsUnderline, true);
            if (!m_in.Selected)
                font().SetColor(m_in.AnchorColor);
            if (index == m_in.HoverLink) {
                if (m_in.HoverFontColor != clNone)
                    font().SetColor(m_in.HoverFontColor);
                if (m_in.HoverColor != clNone)
                    setBrush(m_in.HoverColor);
            }
        } else if (name == "B") {
            setStyle(fsBold, true);
        } else if (name == "BR") {
            // BR and HR add a line break to PlainText as well as ending the line.
            m_out.PlainText += "\r\n";
            endLine();
        } else if (name.starts_with("BL")) {
            if (!m_in.BlinkOff && !m_in.Selected)
                font().SetColor(m_in.BlinkColor);
        } else if (name == "BODY") {
            const std::string color = HTMLAttribute(t, "BGCOLOR");
            // BGCOLOR is taken only in the "cl..." or "#..." forms. BACKGROUND names a picture,
            // which picture() resolves.
            if (startsNoCase(color, "CL") || startsNoCase(color, "#"))
                m_out.BodyColor = HTMLColor(color);
            const std::string background = HTMLAttribute(t, "BACKGROUND");
            if (!background.empty())
                m_out.BodyPicture = picture(background);
        } else if (name == "CONTROL") {
            control(t);
        } else if (name == "E") {
            m_error = true;
        } else if (name == "FONT") {
            bool found = false;
            std::string value = HTMLAttribute(t, "FACE", &found);
            // An empty FACE keeps the current font name.
            if (found && !value.empty())
                font().SetName(value);
            value = HTMLAttribute(t, "COLOR", &found);
            if (found && !m_in.Selected)
                font().SetColor(HTMLColor(value));
            value = HTMLAttribute(t, "BGCOLOR", &found);
            if (found) {
                // The brush in use before BGCOLOR is kept for </FONT>.
                m_fontBrush = brushColor();
                setBrush(HTMLColor(value));
            }
            value = HTMLAttribute(t, "SIZE", &found);
            if (found) {
                const int size = HTMLNumber(value);
                // SIZE 1 to 5 picks a fixed point size, e.g. 3 gives 12. Other values are used as
                // they are, up to 500, and negatives read as 0.
                static constexpr int sizes[] = { 8, 10, 12, 14, 16 };
                font().SetSize(size >= 1 && size <= 5 ? sizes[size - 1] : std::min(size, 500));
            }
        } else if (name == "HI") {
            // HI keeps the colours it replaces, so </HI> can put them back.
            m_hiFontColor = font().Color();
            m_hiBrush = brushColor();
            setBrush(clHighlight);
            font().SetColor(clHighlightText);
        } else if (name == "HR") {
            m_out.PlainText += "\r\n";
            endLine();
            rule();
        } else if (name == "I") {
            setStyle(fsItalic, true);
        } else if (name == "IND") {
            // IND moves the line position forward to x and never back, e.g. at 30, <IND 20> leaves
            // 30.
            const int n = tagNumber(t, "X");
            if (m_x < n)
                m_x = n;
        } else if (name == "IMG") {
            image(t);
        } else if (name == "LI") {
            // Each list level indents 12, the bullet follows, and text starts 12 after it, e.g.
            // level 1 from 0: bullet at 12, text at 24. Odd levels get one mark and even levels
            // "o". The bullet is pushed directly, so it never wraps or elides.
            m_x += std::int64_t(12) * m_listLevel;
            Pending bullet;
            bullet.piece.Kind = HTMLPieceKind::Text;
            bullet.piece.Text = m_listLevel % 2 == 1 ? "\xE2\x80\xA2" : "o";
            bullet.piece.Font = font();
            bullet.piece.Background = brushColor();
            bullet.x = m_x;
            bullet.width = m_canvas.TextWidth(bullet.piece.Text);
            bullet.height = textHeight();
            m_pending.push_back(std::move(bullet));
            m_x += 12;
            // Setting the flag lets the first word after the bullet wrap on its own.
            m_afterBlank = true;
        } else if (name == "P") {
            // endLine reads alignment, indent and colour when a line closes, so they apply to
            // every line closed until </P>, including the one already open.
            const std::string align = HTMLAttribute(t, "ALIGN");
            if (SameTextAscii(align, "RIGHT"))
                m_align = Align::Right;
            else if (SameTextAscii(align, "CENTER"))
                m_align = Align::Center;
            else if (SameTextAscii(align, "LEFT"))
                m_align = Align::Left;
            bool found = false;
            const std::string indent = HTMLAttribute(t, "INDENT", &found);
            if (found)
                m_indent = HTMLNumber(indent);
            const std::string color = HTMLAttribute(t, "BGCOLOR", &found);
            if (found)
                m_paragraphColor = HTMLColor(color);
        } else if (name == "R") {
            // The angle is written in degrees and stored in tenths, e.g. <R 90> gives 900;
            // negatives read as 0.
            font().SetOrientation(tagNumber(t, "A") * 10);
        } else if (name == "S") {
            setStyle(fsStrikeOut, true);
        } else if (name == "SHAD") {
            m_shadow = true;
        } else if (name == "SUB") {
            m_sub = true;
        } else if (name == "SUP") {
            m_sup = true;
        } else if (name == "U") {
            setStyle(fsUnderline, true);
        } else if (name == "UL") {
            // The cap keeps the 12-per-level indent in LI bounded.
            m_listLevel = std::min(m_listLevel + 1, 32767);
        } else if (name == "Z") {
            // Z hides text runs only; pictures, controls and line breaks inside it are still laid
            // out.
            m_hidden = true;
        }
    }

    void closeTag(const std::string& name)
    {
        if (name == "A") {
            // Undoes A with the saved colours and ends the anchor. The underline is cleared even
            // when a U outside the link had set it.
            setStyle(fsUnderline, false);
            font().SetColor(m_anchorFontColor);
            setBrush(m_anchorBrush);
            m_anchor = -1;
        } else if (name == "B") {
            setStyle(fsBold, false);
        } else if (name.starts_with("BL")) {
            // The blink colour goes back to the base font colour, not to an enclosing FONT colour.
            font().SetColor(m_baseFont.Color());
        } else if (name == "E") {
            m_error = false;
        } else if (name == "FONT") {
            // Back to the base font, not to an enclosing FONT: font settings do not nest.
            font().SetName(m_baseFont.Name());
            font().SetHeight(m_baseFont.Height());
            if (!m_in.Selected)
                font().SetColor(m_baseFont.Color());
            setBrush(m_fontBrush);
        } else if (name == "HI") {
            font().SetColor(m_hiFontColor);
            setBrush(m_hiBrush);
        } else if (name == "I") {
            setStyle(fsItalic, false);
        } else if (name == "P") {
            // The line ends before the paragraph settings reset, so they still apply to it.
            endLine();
            m_paragraphColor = clNone;
            m_align = Align::Left;
            m_indent = 0;
        } else if (name == "R") {
            font().SetOrientation(0);
        } else if (name == "S") {
            setStyle(fsStrikeOut, false);
        } else if (name == "SHAD") {
            m_shadow = false;
        } else if (name == "SUB" || name == "SUP") {
            // Either closing tag clears both flags.
            m_sub = m_sup = false;
        } else if (name == "U") {
            setStyle(fsUnderline, false);
        } else if (name == "UL") {
            // Never below 0, so a stray </UL> does nothing.
            m_listLevel = std::max(0, m_listLevel - 1);
        } else if (name == "Z") {
            m_hidden = false;
        }
    }

    static constexpr int RuleHeight = 3;
    enum class Align { Left, Right, Center };

    TCanvas& m_canvas;
    const DrawHTMLTextInput& m_in;
    HTMLLayout& m_out;
    const TFont m_baseFont;
    const TBrush m_baseBrush;

    std::vector<Pending> m_pending; // the open line
    std::int64_t m_x = 0; // from the line's start
    std::int64_t m_y = 0; // the open line's top
    // Widest line so far, including its indent; it becomes the width in Needed.
    std::int64_t m_maxWidth = 0;
    // Largest raise (SUP) and lowering (SUB) of text on the open line; endLine resets both.
    int m_supExtra = 0;
    int m_subExtra = 0;
    bool m_afterBlank = true; // the open line is empty or its text ended in a blank

    // Paragraph settings from P, read by endLine and reset by </P>.
    Align m_align = Align::Left;
    int m_indent = 0;
    TColor m_paragraphColor = clNone;
    int m_listLevel = 0;
    // Index into Anchors of the open A, or -1 outside any link. Each text piece and box copies it.
    int m_anchor = -1;
    TColor m_anchorFontColor = clNone;
    TColor m_anchorBrush = clNone;
    TColor m_fontBrush = clNone;
    TColor m_hiFontColor = clNone;
    TColor m_hiBrush = clNone;
    bool m_shadow = false;
    bool m_error = false;
    bool m_sub = false;
    bool m_sup = false;
    bool m_hidden = false;
};

} // namespace

// Runs one Layouter pass over the input and returns its layout. The canvas font and brush are also
// saved here, so they can be put back if the pass throws partway.
HTMLLayout LayoutHTML(TCanvas& canvas, const DrawHTMLTextInput& input)
{
    HTMLLayout layout;
    const TFont font = canvas.Font();
    const TBrush brush = canvas.Brush();
    try {
        Layouter(canvas, input, layout).run();
    } catch (...) {
        // Measuring needs the GUI; without it, or on any other failure, nothing is laid out.
        canvas.SetFont(font);
        canvas.Brush() = brush;
        HTMLLayout empty;
        empty.Rect = input.Rect;
        // The failure result keeps the rectangle, plus the plain text and anchors gathered before
        // the throw. It holds one empty rectangle per anchor, so AnchorRects and Anchors stay the
        // same length.
        empty.PlainText = std::move(layout.PlainText);
        empty.Anchors = std::move(layout.Anchors);
        empty.AnchorRects.assign(empty.Anchors.size(), TRect {});
        return empty;
    }
    return layout;
}
