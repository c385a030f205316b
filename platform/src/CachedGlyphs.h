// Private to the layer: one line of Latin-1 text placed from glyphs and pair distances shaped
// once per font, so that drawing or measuring a text never seen before costs no shaping.
#pragma once

#include "RasterTarget.h"

#include <QFont>
#include <QGlyphRun>
#include <QPainter>
#include <QPointF>
#include <QRawFont>
#include <array>
#include <climits>
#include <cstdint>
#include <memory>
#include <string_view>
#include <vector>

// Shaping a line of plain Latin text adds, glyph after glyph, the distance the font sets
// between each glyph and the next (its advance, kerned against the next). Those distances are
// learnt once a pair by shaping the pair, and a pair whose shaping does anything else (joins
// the glyphs, moves one off the line) sends every text holding it to full shaping. Texts are
// UTF-8. Main thread only; one per cached font.
//
// Drawn straight into a raster target, each glyph blends a coverage mask the toolkit rendered
// once for it at the glyph's sub-pixel place, as its raster engine blends its own cached
// masks. The first text drawn so on each kind of device (widgets, images) is drawn by the
// painter as well and compared: a toolkit that blends text otherwise (LCD sub-pixel text on a
// desktop, say) keeps drawing this font there itself.
class CachedGlyphs {
public:
    explicit CachedGlyphs(const QFont& font);
    CachedGlyphs(const CachedGlyphs&) = delete;
    CachedGlyphs& operator=(const CachedGlyphs&) = delete;

    // Draws text with its baseline's left end at origin, as QPainter::drawText would; false
    // (nothing drawn) when the text needs full shaping.
    bool Draw(QPainter& painter, QPointF origin, std::string_view text);
    // Draws text in color as Draw would through painter, the baseline's left end at origin
    // (the painter's coordinates), straight into target (painter's pixels) within limit (image
    // coordinates); false (nothing drawn) when the text needs full shaping or only the painter
    // may draw it.
    bool DrawInto(const RasterTarget& target, QPainter& painter, QPoint origin,
        std::string_view text, QRgb color, const QRect& limit);
    // Texts any font has blended straight into pixels so far, for tests of that path.
    static std::uint64_t BlendedTexts() { return m_blendedTexts; }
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
    static constexpr int UnknownStep = INT32_MAX;
    using StepRow = std::array<int, 256>; // distances from one character to each next one
    // A glyph's coverage (0..255) as the toolkit renders it at one sub-pixel place, left and
    // top counted from the pixel its origin falls in.
    struct Mask {
        bool known = false;
        int left = 0, top = 0, width = 0, height = 0;
        std::size_t at = 0; // first byte in m_coverage, rows of width bytes
    };
    static constexpr int Fractions = 64; // sub-pixel places, as distances are kept
    using MaskRow = std::array<Mask, Fractions>; // one character's masks by place
    enum class Check : std::uint8_t { Unchecked, Same, Differs };

    // Fills m_chars and m_offsets; false when text needs full shaping. Returns the whole
    // advance in width.
    bool place(std::string_view text, int& width);
    // Each met once per font, then found in a table.
    const Glyph& glyph(char16_t c)
    {
        const Glyph& g = m_glyphs[c];
        return g.state != Glyph::Unknown ? g : learnGlyph(c);
    }
    int step(char16_t first, char16_t second)
    {
        const StepRow* row = m_steps[first].get();
        const int known = row ? (*row)[second] : UnknownStep;
        return known != UnknownStep ? known : learnStep(first, second);
    }
    const Mask& mask(char16_t c, int fraction)
    {
        if (const MaskRow* row = m_masks[c].get(); row && m_placeClassesKnown) {
            const Mask& k = (*row)[m_placeClass[std::size_t(fraction)]];
            if (k.known)
                return k;
        }
        return learnMask(c, fraction);
    }
    const Glyph& learnGlyph(char16_t c);
    int learnStep(char16_t first, char16_t second);
    const Mask& learnMask(char16_t c, int fraction);
    // Which sub-pixel places the toolkit renders alike: m_placeClass gives each the first.
    void learnPlaceClasses();
    // Draws the placed text through painter.
    void drawPlaced(QPainter& painter, QPointF origin);
    // Where the placed glyph i's mask lies with the text's origin at origin.
    QRect maskRect(std::size_t i, QPoint origin) const;
    // Blends the placed masks, the text's origin at origin, into pixels within area.
    void blend(std::uint32_t* bits, qsizetype stride, QPoint origin, std::uint32_t color,
        const QRect& area);

    QFont m_font;
    QRawFont m_raw;
    bool m_plainFont = false;
    std::array<Glyph, 256> m_glyphs {};
    std::array<std::unique_ptr<StepRow>, 256> m_steps; // by first character, made when met
    std::vector<char16_t> m_chars;
    std::vector<int> m_offsets; // of each glyph from the text's origin, 1/64 pixel
    std::vector<quint32> m_indexes;
    std::vector<QPointF> m_positions;
    QGlyphRun m_run;
    std::array<std::unique_ptr<MaskRow>, 256> m_masks; // by character, made when met
    std::vector<std::uint8_t> m_coverage;
    std::vector<const Mask*> m_placed; // the placed text's masks
    std::array<std::uint8_t, Fractions> m_placeClass {};
    bool m_placeClassesKnown = false;
    std::array<Check, 2> m_checks {}; // images, widgets
    static inline std::uint64_t m_blendedTexts = 0;
    std::vector<std::uint32_t> m_before; // pixels under a text being compared
    // Blends of m_blendColor onto m_blendUnder by coverage.
    std::array<std::uint32_t, 256> m_blends {};
    std::uint32_t m_blendColor = 0, m_blendUnder = 0;
    bool m_blendsKnown = false;
};
