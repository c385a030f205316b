// The grid's rich-text cells drawn from their documents; see RichTextPainter.h.
//
//   Draw -> entry (the cache: newer generation, else older one, else ReadRtf)
//        -> layOut when the font differs from the layout's: a font per run, the pieces between
//           tabs and line breaks measured, lines with their widths and heights
//        -> per line on view: highlights, then each piece with its run's font and colour
#include "grid/RichTextPainter.h"

#include "grid/Rtf.h"

#include <algorithm>
#include <utility>

namespace grid {

namespace {

// The part of a rectangle inside another.
TRect within(const TRect& r, const TRect& limit)
{
    // Without overlap the result is inverted, which callers catch with IsEmpty.
    return { std::max(r.Left, limit.Left), std::max(r.Top, limit.Top),
        std::min(r.Right, limit.Right), std::min(r.Bottom, limit.Bottom) };
}

} // namespace

// A two-generation cache keyed by the RTF text: a hit in the newer map is returned as it is, a hit
// in the older one moves to the newer, and a miss is parsed and counted in m_reads.
RichTextPainter::Entry& RichTextPainter::entry(std::string_view rtf)
{
    if (const auto it = m_newer.find(rtf); it != m_newer.end())
        return *it->second;
    std::unique_ptr<Entry> e;
    if (const auto it = m_older.find(rtf); it != m_older.end()) {
        e = std::move(it->second);
        m_older.erase(it);
        m_olderBytes -= e->Bytes;
    } else {
        e = std::make_unique<Entry>();
        e->Document = ReadRtf(rtf);
        ++m_reads;
        // A size estimate, not a measurement: the text counted twice, then each paragraph and each
        // run with its font and two pieces.
        std::size_t bytes = sizeof(Entry) + 2 * rtf.size();
        for (const TRichParagraph& p : e->Document.Paragraphs) {
            bytes += sizeof(TRichParagraph);
            for (const TRichRun& run : p.Runs) {
                // Runs points into e->Document; the Entry lives behind a unique_ptr, so moving it
                // between the maps keeps these pointers valid.
                e->Runs.push_back(&run);
                // The run, its font and its pieces.
                bytes += sizeof(TRichRun) + run.Text.size() + run.Format.FontName.size()
                    + sizeof(TFont) + 2 * sizeof(Piece);
            }
        }
        e->Bytes = bytes;
    }
    // When the entry would overflow the byte budget or the entry count, the newer generation
    // becomes the older and the previous older one is freed, so entries unused since the last
    // rollover go.
    if (m_newerBytes + e->Bytes > CacheBudget || m_newer.size() >= CacheEntries) {
        m_older = std::move(m_newer);
        m_olderBytes = m_newerBytes;
        m_newer = Map {};
        m_newerBytes = 0;
    }
    m_newerBytes += e->Bytes;
    // The key cannot already be in the newer map, as the lookup above missed, so emplace always
    // inserts.
    return *m_newer.emplace(std::string(rtf), std::move(e)).first->second;
}

const TRichDocument& RichTextPainter::Document(std::string_view rtf)
{
    return entry(rtf).Document;
}

void RichTextPainter::layOut(Entry& e, TCanvas& canvas, const TFont& font, int zoom)
{
    // A layout is reused while font name, height and zoom match; a change of colour or style alone
    // does not redo it.
    if (e.LaidOut && e.FontName == font.Name() && e.FontHeight == font.Height() && e.Zoom == zoom)
        return;
    e.LaidOut = true;
    e.FontName = font.Name();
    e.FontHeight = font.Height();
    e.Zoom = zoom;
    e.Fonts.clear();
    e.Ascents.clear();
    e.Pieces.clear();
    e.Lines.clear();
    e.Size = {};

    std::vector<int> descents;
    for (const TRichRun* run : e.Runs) {
        const TRichFormat& f = run->Format;
        TFont runFont;
        runFont.SetName(f.FontName.empty() ? font.Name() : f.FontName);
        if (f.HalfPoints > 0) {
            // Half points at 96 pixels per inch, grown by the zoom step's points.
            const int halfPoints = std::max(2, f.HalfPoints + 2 * zoom);
            // Rounded to the nearest pixel: 20 half points at zoom 0 give (1920 + 72) / 144 = 13
            // pixels, and at zoom 1 (22 half points) 2184 / 144 = 15.
            runFont.SetHeight(-std::min(MaxFontPixels, (halfPoints * 96 + 72) / 144));
        } else {
            // Runs without a size take the base font's height, clamped to MaxFontPixels either
            // way.
            runFont.SetHeight(std::clamp(font.Height(), -MaxFontPixels, MaxFontPixels));
        }
        TFontStyles style;
        if (f.Bold)
            style += TFontStyles { fsBold };
        if (f.Italic)
            style += TFontStyles { fsItalic };
        if (f.Underline)
            style += TFontStyles { fsUnderline };
        if (f.StrikeOut)
            style += TFontStyles { fsStrikeOut };
        runFont.SetStyle(style);
        canvas.SetFont(runFont);
        const TTextMetric metric = canvas.TextMetrics();
        e.Fonts.push_back(std::move(runFont));
        e.Ascents.push_back(metric.Ascent);
        descents.push_back(metric.Descent);
    }
    canvas.SetFont(font);
    const TTextMetric plain = canvas.TextMetrics();

    Line line;
    int x = 0;
    // Closes the line with the pieces added since its First; a line that showed nothing takes the
    // base font's metrics so it keeps a height, and the next line inherits the alignment.
    auto endLine = [&] {
        line.Count = std::uint32_t(e.Pieces.size()) - line.First;
        line.Width = x;
        if (line.Ascent == 0 && line.Descent == 0) {
            line.Ascent = plain.Ascent;
            line.Descent = plain.Descent;
        }
        e.Size.cx = std::max(e.Size.cx, x);
        e.Size.cy += line.Ascent + line.Descent;
        e.Lines.push_back(line);
        line = Line { std::uint32_t(e.Pieces.size()), 0, 0, 0, 0, line.Alignment };
        x = 0;
    };
    std::uint32_t runIndex = 0;
    for (const TRichParagraph& paragraph : e.Document.Paragraphs) {
        line.Alignment = paragraph.Alignment;
        for (const TRichRun& run : paragraph.Runs) {
            const std::uint32_t r = runIndex++;
            canvas.SetFont(e.Fonts[r]);
            const std::string_view text = run.Text;
            std::size_t start = 0;
            // The loop runs even for an empty text, and once more after a trailing tab or break,
            // so the run's font still reaches the line height.
            while (start <= text.size()) {
                std::size_t end = text.find_first_of("\t\n", start);
                if (end == std::string_view::npos)
                    end = text.size();
                if (end > start) {
                    const std::string_view piece = text.substr(start, end - start);
                    const int width = canvas.TextWidth(piece);
                    e.Pieces.push_back({ r, piece, x, width,
                        piece.find_first_not_of(' ') == std::string_view::npos });
                    x += width;
                }
                // A run's font counts for the line's height where it shows anything.
                line.Ascent = std::max(line.Ascent, e.Ascents[r]);
                line.Descent = std::max(line.Descent, descents[r]);
                if (end == text.size())
                    break;
                if (text[end] == '\t')
                    x = (x / TabWidth + 1) * TabWidth;
                else
                    endLine();
                start = end + 1;
            }
        }
        // Each paragraph closes its last line, so a document gets at least one line per paragraph.
        endLine();
    }
}

void RichTextPainter::Draw(TCanvas& canvas, std::string_view rtf, const TRect& rect,
    const TFont& font, int zoom, TVAlignment vAlign, bool plainColors)
{
    const TRect previousClip = canvas.ClipRect();
    const TRect clip = within(rect, previousClip);
    if (clip.IsEmpty())
        return;
    // The font may be the canvas's own, which drawing changes.
    const TFont base = font;
    // The canvas's font and brush are saved here and restored at the end.
    const TFont canvasFont = canvas.Font();
    const TBrush brush = canvas.Brush();
    Entry& e = entry(rtf);
    layOut(e, canvas, base, zoom);

    int y = rect.Top;
    // Centred or bottom-aligned text taller than the rectangle starts above its top; the clip
    // hides the overflow.
    if (vAlign == vtaCenter)
        y += (rect.Height() - e.Size.cy) / 2;
    else if (vAlign == vtaBottom)
        y = rect.Bottom - e.Size.cy;
    // The rectangle clips as it clips a plain text, glyphs reaching past their advance
    // included.
    canvas.SetClipRect(clip);

    for (const Line& line : e.Lines) {
        const int height = line.Ascent + line.Descent;
        // Lines past the bottom end the loop, while lines above the top are skipped but still
        // advance y.
        if (y >= rect.Bottom)
            break;
        if (y + height <= rect.Top) {
            y += height;
            continue;
        }
        int left = rect.Left;
        if (line.Alignment == raCenter)
            left += (rect.Width() - line.Width) / 2;
        else if (line.Alignment == raRight)
            left = rect.Right - line.Width;
        const int baseline = y + line.Ascent;
        for (std::uint32_t i = line.First; i < line.First + line.Count; ++i) {
            const Piece& piece = e.Pieces[i];
            const int x = left + piece.X;
            // Pieces lie left to right within a line, so the first one past the right edge ends
            // the line.
            if (x >= rect.Right)
                break;
            if (x + piece.Width <= rect.Left)
                continue;
            const TRichFormat& format = e.Runs[piece.Run]->Format;
            // The highlight fills the whole line height across the piece, before the text is drawn
            // over it.
            if (!plainColors && format.Highlight != clNone) {
                canvas.Brush().SetColor(format.Highlight);
                canvas.FillRect({ x, y, x + piece.Width, y + height });
            }
            // Blank pieces need drawing only for their underline or strike-out line.
            if (piece.Blank && !format.Underline && !format.StrikeOut)
                continue;
            canvas.SetFont(e.Fonts[piece.Run]);
            canvas.Font().SetColor(
                plainColors || format.Color == clNone ? base.Color() : format.Color);
            canvas.Brush().SetStyle(bsClear);
            // The box runs from the run's ascent down to the shared baseline, so runs of different
            // sizes line up; DT_NOCLIP lets descenders pass below, and only the clip rectangle
            // bounds them.
            TRect box { x, baseline - e.Ascents[piece.Run], x + piece.Width, baseline };
            canvas.DrawText(piece.Text, box, DT_SINGLELINE | DT_NOPREFIX | DT_NOCLIP);
        }
        y += height;
    }

    canvas.SetClipRect(previousClip);
    canvas.SetFont(canvasFont);
    canvas.Brush() = brush;
}

// Lays out without drawing: the width of the widest line and the sum of all line heights, with the
// canvas's font put back.
TSize RichTextPainter::Extent(TCanvas& canvas, std::string_view rtf, const TFont& font, int zoom)
{
    const TFont base = font;
    const TFont canvasFont = canvas.Font();
    Entry& e = entry(rtf);
    layOut(e, canvas, base, zoom);
    canvas.SetFont(canvasFont);
    return e.Size;
}

} // namespace grid
