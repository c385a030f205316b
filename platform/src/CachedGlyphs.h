// Private to the layer: one line of Latin-1 text placed from glyphs and pair distances shaped
// once per font, so that drawing or measuring a text never seen before costs no shaping.
#pragma once

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <array>
#include <climits>
#include <cstdint>
#include <string_view>
#include <unordered_map>
#include <vector>

// Shaping a line of plain Latin text adds, glyph after glyph, the distance the font sets
// between each glyph and the next (its advance, kerned against the next). Those distances are
// learnt once a pair by shaping the pair, and a pair whose shaping does anything else (joins
// the glyphs, moves one off the line) sends every text holding it to full shaping. Texts are
// UTF-8. Main thread only; one per cached font.
class CachedGlyphs {
public:
    explicit CachedGlyphs(const QFont& font);
    CachedGlyphs(const CachedGlyphs&) = delete;
    CachedGlyphs& operator=(const CachedGlyphs&) = delete;

    // Draws text with its baseline's left end at origin, as QPainter::drawText would; false
    // (nothing drawn) when the text needs full shaping.
    bool Draw(QPainter& painter, QPointF origin, std::string_view text);
    // The text's width rounded as QFontMetrics::horizontalAdvance rounds it; -1 when the text
    // needs full shaping.
    int Width(std::string_view text);

private:
    // Distances in 1/64 pixel, the unit shaping works in.
    struct Glyph {
        quint32 index = 0;
        int advance = 0;
        enum : std::uint8_t { Unknown, Usable, Unusable } state = Unknown;
    };
    static constexpr int NoStep = INT32_MIN; // a pair that needs full shaping
    static constexpr std::size_t PairLimit = 1 << 16;

    // Fills m_indexes and m_positions; false when text needs full shaping. Returns the whole
    // advance in width.
    bool place(std::string_view text, int& width);
    const Glyph& glyph(char16_t c);
    int step(char16_t first, char16_t second);

    QFont m_font;
    QRawFont m_raw;
    bool m_plainFont = false;
    std::array<Glyph, 256> m_glyphs {};
    std::unordered_map<std::uint32_t, int> m_steps;
    std::vector<char16_t> m_chars;
    std::vector<quint32> m_indexes;
    std::vector<QPointF> m_positions;
    QGlyphRun m_run;
};
