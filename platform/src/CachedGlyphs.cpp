// Plain Latin-1 lines drawn and measured from glyphs and pair distances shaped once per font.
#include "CachedGlyphs.h"

#include <QFontMetricsF>
#include <QList>
#include <QTextLayout>
#include <cmath>

namespace {

// Shaping's unit is 1/64 pixel, so its distances come back as exact multiples of it.
int toUnits(qreal pixels)
{
    return int(std::lround(pixels * 64));
}

// The glyph runs shaping gives text on one unbroken line.
QList<QGlyphRun> shaped(const QString& text, const QFont& font)
{
    QTextLayout layout(text, font);
    layout.beginLayout();
    layout.createLine();
    layout.endLayout();
    return layout.glyphRuns();
}

} // namespace

CachedGlyphs::CachedGlyphs(const QFont& font)
    : m_font(font)
    , m_raw(QRawFont::fromFont(font, QFontDatabase::Latin))
{
    // Decorations and spacing are drawn or added by full shaping only.
    m_plainFont = m_raw.isValid() && !font.underline() && !font.strikeOut() && !font.overline()
        && font.letterSpacing() == 0 && font.wordSpacing() == 0
        && font.capitalization() == QFont::MixedCase;
    m_run.setRawFont(m_raw);
}

const CachedGlyphs::Glyph& CachedGlyphs::glyph(char16_t c)
{
    Glyph& g = m_glyphs[c];
    if (g.state != Glyph::Unknown)
        return g;
    g.state = Glyph::Unusable;
    const QString text(QChar { c });
    const QList<QGlyphRun> runs = shaped(text, m_font);
    // A character the font lacks comes from a fallback font: full shaping picks it.
    if (runs.size() != 1 || runs[0].glyphIndexes().size() != 1 || runs[0].rawFont() != m_raw)
        return g;
    g.index = runs[0].glyphIndexes()[0];
    g.advance = toUnits(QFontMetricsF(m_font).horizontalAdvance(text));
    g.state = Glyph::Usable;
    return g;
}

int CachedGlyphs::step(char16_t first, char16_t second)
{
    const std::uint32_t key = std::uint32_t(first) << 16 | second;
    if (const auto it = m_steps.find(key); it != m_steps.end())
        return it->second;
    int distance = NoStep;
    const Glyph& a = glyph(first);
    const Glyph& b = glyph(second);
    const QString pair = QString(QChar { first }) + QChar { second };
    const QList<QGlyphRun> runs = shaped(pair, m_font);
    if (a.state == Glyph::Usable && b.state == Glyph::Usable && runs.size() == 1
        && runs[0].rawFont() == m_raw) {
        const QList<quint32> indexes = runs[0].glyphIndexes();
        const QList<QPointF> at = runs[0].positions();
        // The pair must stay the same two glyphs on one baseline, the second moved only by
        // the first's (kerned) advance: then a line is the sum of its pairs' distances.
        if (indexes.size() == 2 && indexes[0] == a.index && indexes[1] == b.index && at.size() == 2
            && at[0].x() == 0 && at[0].y() == at[1].y()) {
            const int d = toUnits(at[1].x());
            if (d + b.advance == toUnits(QFontMetricsF(m_font).horizontalAdvance(pair)))
                distance = d;
        }
    }
    if (m_steps.size() >= PairLimit)
        m_steps.clear();
    m_steps.emplace(key, distance);
    return distance;
}

bool CachedGlyphs::place(std::string_view text, int& width)
{
    if (!m_plainFont || text.empty())
        return false;
    m_chars.clear();
    for (std::size_t i = 0; i < text.size(); ++i) {
        const auto byte = static_cast<unsigned char>(text[i]);
        char16_t c = byte;
        if (byte >= 0x80) {
            // Two-byte UTF-8 for U+0080..U+00FF; anything else is shaped in full.
            if ((byte != 0xC2 && byte != 0xC3) || i + 1 == text.size())
                return false;
            const auto next = static_cast<unsigned char>(text[++i]);
            if ((next & 0xC0) != 0x80)
                return false;
            c = char16_t((byte & 0x1F) << 6 | (next & 0x3F));
        }
        // Control characters and the soft hyphen (which shaping hides) take full shaping.
        if (c < 0x20 || (c >= 0x7F && c < 0xA0) || c == 0xAD)
            return false;
        m_chars.push_back(c);
    }
    const std::size_t n = m_chars.size();
    m_indexes.resize(n);
    m_positions.resize(n);
    int x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Glyph& g = glyph(m_chars[i]);
        if (g.state != Glyph::Usable)
            return false;
        m_indexes[i] = g.index;
        m_positions[i] = QPointF(x / 64.0, 0);
        if (i + 1 < n) {
            const int d = step(m_chars[i], m_chars[i + 1]);
            if (d == NoStep)
                return false;
            x += d;
        } else
            x += g.advance;
    }
    width = x;
    return true;
}

bool CachedGlyphs::Draw(QPainter& painter, QPointF origin, std::string_view text)
{
    int width = 0;
    if (!place(text, width))
        return false;
    m_run.setRawData(m_indexes.data(), m_positions.data(), int(m_indexes.size()));
    painter.drawGlyphRun(origin, m_run);
    return true;
}

int CachedGlyphs::Width(std::string_view text)
{
    int width = 0;
    if (!place(text, width))
        return -1;
    // As a fixed-point width rounds to whole pixels.
    return ((width + 32) & -64) >> 6;
}
