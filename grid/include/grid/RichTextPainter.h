// RichTextPainter: the grid's rich-text cells drawn from their documents. It keeps the document
// of each cell text it met, read once, with its lines laid out for the font it was last drawn
// in, so a frame reads and measures only texts it has not met lately. The cache has two
// generations of at most CacheBudget bytes (CacheEntries texts) each: a text met again moves to
// the newer one, and when the newer one is full the older one is dropped and the newer one
// takes its place.
//
// Lines break at paragraph ends and line breaks only; tabs stand every TabWidth pixels from the
// line's start. Each paragraph's lines take its alignment, the block of lines the cell's
// vertical alignment, and everything is clipped to the rectangle given.
#pragma once

#include "grid/TBaseGrid.h"
#include "platform/RichDocument.h"
#include "platform/TCanvas.h"

#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>
#include <vector>

namespace grid {

class RichTextPainter {
public:
    static constexpr std::size_t CacheBudget = std::size_t(4) << 20;
    static constexpr std::size_t CacheEntries = 2048;
    static constexpr int TabWidth = 48; // half an inch
    // Runs are drawn at most this many pixels high, whatever size they name: the canvas learns
    // each glyph's coverage on a picture that grows with the square of the size, and a text
    // from a file may name any size.
    static constexpr int MaxFontPixels = 128;

    RichTextPainter() = default;
    RichTextPainter(const RichTextPainter&) = delete;
    RichTextPainter& operator=(const RichTextPainter&) = delete;

    // Draws the text's document into rect. font is the cell's font as painted (zoom included):
    // runs that name no font or size take its name or height, and zoom (the grid's zoom step,
    // in points) grows the sizes runs name. With plainColors (a cell in selection colours) every
    // run takes font's colour and no highlight. The canvas's font and brush are kept.
    void Draw(TCanvas& canvas, std::string_view rtf, const TRect& rect, const TFont& font, int zoom,
        TVAlignment vAlign, bool plainColors);
    // The room the text takes: its widest line and the height of all its lines.
    TSize Extent(TCanvas& canvas, std::string_view rtf, const TFont& font, int zoom);
    // The document of the text, good until the next call.
    const TRichDocument& Document(std::string_view rtf);

    // How many texts were read so far; what the cache holds.
    std::size_t Reads() const noexcept { return m_reads; }
    std::size_t CachedTexts() const noexcept { return m_newer.size() + m_older.size(); }
    std::size_t CachedBytes() const noexcept { return m_newerBytes + m_olderBytes; }

private:
    // A piece of a run's text between tabs and line breaks, x from its line's start.
    struct Piece {
        std::uint32_t Run = 0;
        std::string_view Text;
        int X = 0;
        int Width = 0;
        bool Blank = false; // spaces only: nothing to draw without a line through or under it
    };
    struct Line {
        std::uint32_t First = 0; // pieces First .. First + Count - 1
        std::uint32_t Count = 0;
        int Width = 0;
        int Ascent = 0;
        int Descent = 0;
        TRichAlignment Alignment = raLeft;
    };
    struct Entry {
        TRichDocument Document;
        std::vector<const TRichRun*> Runs; // in document order
        std::size_t Bytes = 0;
        // The layout, for the font it was made with.
        bool LaidOut = false;
        std::string FontName;
        int FontHeight = 0;
        int Zoom = 0;
        std::vector<TFont> Fonts; // one per run
        std::vector<int> Ascents; // one per run
        std::vector<Piece> Pieces;
        std::vector<Line> Lines;
        TSize Size;
    };
    struct Hash {
        using is_transparent = void;
        std::size_t operator()(std::string_view s) const noexcept
        {
            return std::hash<std::string_view> {}(s);
        }
    };
    using Map = std::unordered_map<std::string, std::unique_ptr<Entry>, Hash, std::equal_to<>>;

    Entry& entry(std::string_view rtf);
    void layOut(Entry& e, TCanvas& canvas, const TFont& font, int zoom);

    Map m_newer;
    Map m_older;
    std::size_t m_newerBytes = 0;
    std::size_t m_olderBytes = 0;
    std::size_t m_reads = 0;
};

} // namespace grid
