// Plain Latin-1 lines drawn and measured from glyphs and pair distances shaped once per font.
#include "CachedGlyphs.h"

#include <QFontMetrics>
#include <QFontMetricsF>
#include <QImage>
#include <QList>
#include <QTextLayout>
#include <algorithm>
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

const CachedGlyphs::Glyph& CachedGlyphs::learnGlyph(char16_t c)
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

int CachedGlyphs::learnStep(char16_t first, char16_t second)
{
    std::unique_ptr<StepRow>& row = m_steps[first];
    if (!row) {
        row = std::make_unique<StepRow>();
        row->fill(UnknownStep);
    }
    int& known = (*row)[second];
    if (known != UnknownStep)
        return known;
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
    known = distance;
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
    m_offsets.resize(n);
    int x = 0;
    for (std::size_t i = 0; i < n; ++i) {
        const Glyph& g = glyph(m_chars[i]);
        if (g.state != Glyph::Usable)
            return false;
        m_indexes[i] = g.index;
        m_offsets[i] = x;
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
    drawPlaced(painter, origin);
    return true;
}

void CachedGlyphs::drawPlaced(QPainter& painter, QPointF origin)
{
    m_positions.resize(m_offsets.size());
    for (std::size_t i = 0; i < m_offsets.size(); ++i)
        m_positions[i] = QPointF(m_offsets[i] / 64.0, 0);
    m_run.setRawData(m_indexes.data(), m_positions.data(), int(m_indexes.size()));
    painter.drawGlyphRun(origin, m_run);
}

// ---- straight into the pixels

namespace {

// A painter on a clear image, set up as a canvas sets up its own.
void prepareScratch(QPainter& painter)
{
    painter.setRenderHint(QPainter::Antialiasing, false);
    painter.setRenderHint(QPainter::TextAntialiasing, true);
    painter.setPen(Qt::black);
}

} // namespace

void CachedGlyphs::learnPlaceClasses()
{
    m_placeClassesKnown = true;
    // Round, upright and slanted strokes: a place the toolkit tells apart moves some of them.
    QList<quint32> probe = m_raw.glyphIndexesForString(QStringLiteral("o1lWe/"));
    const QFontMetrics m(m_font);
    const int spacing = m.maxWidth() + m.height();
    QList<QPointF> at;
    for (qsizetype i = 0; i < probe.size(); ++i)
        at.append(QPointF(qreal(spacing * i), 0));
    QGlyphRun run;
    run.setRawFont(m_raw);
    QImage previous;
    int first = 0;
    for (int f = 0; f < Fractions; ++f) {
        QImage image(
            spacing * int(probe.size() + 1), 3 * m.height(), QImage::Format_ARGB32_Premultiplied);
        image.fill(0);
        {
            QPainter painter(&image);
            prepareScratch(painter);
            run.setRawData(probe.constData(), at.constData(), int(probe.size()));
            painter.drawGlyphRun(QPointF(spacing / 2 + f / 64.0, m.height() + m.ascent()), run);
        }
        if (f > 0 && image != previous)
            first = f;
        m_placeClass[std::size_t(f)] = std::uint8_t(first);
        previous = std::move(image);
    }
}

const CachedGlyphs::Mask& CachedGlyphs::learnMask(char16_t c, int fraction)
{
    if (!m_placeClassesKnown)
        learnPlaceClasses();
    std::unique_ptr<MaskRow>& row = m_masks[c];
    if (!row)
        row = std::make_unique<MaskRow>();
    const int place = m_placeClass[std::size_t(fraction)];
    Mask& k = (*row)[std::size_t(place)];
    if (k.known)
        return k;
    k.known = true;
    // The toolkit renders the glyph alone on a clear image: what it leaves is its coverage.
    const QFontMetrics m(m_font);
    const int pad = 2 * m.height() + 8;
    QImage image(2 * pad + m.maxWidth(), 2 * pad + m.height(), QImage::Format_ARGB32_Premultiplied);
    image.fill(0);
    {
        QPainter painter(&image);
        prepareScratch(painter);
        const quint32 index = glyph(c).index;
        const QPointF at(place / 64.0, 0);
        QGlyphRun run;
        run.setRawFont(m_raw);
        run.setRawData(&index, &at, 1);
        painter.drawGlyphRun(QPointF(pad, pad + m.ascent()), run);
    }
    int left = image.width(), top = image.height(), right = -1, bottom = -1;
    for (int y = 0; y < image.height(); ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = 0; x < image.width(); ++x)
            if (qAlpha(line[x]) != 0) {
                left = std::min(left, x);
                right = std::max(right, x);
                top = std::min(top, y);
                bottom = std::max(bottom, y);
            }
    }
    if (right < 0)
        return k;
    k.left = left - pad;
    k.top = top - (pad + m.ascent());
    k.width = right - left + 1;
    k.height = bottom - top + 1;
    k.at = m_coverage.size();
    for (int y = top; y <= bottom; ++y) {
        const auto* line = reinterpret_cast<const QRgb*>(image.constScanLine(y));
        for (int x = left; x <= right; ++x)
            m_coverage.push_back(std::uint8_t(qAlpha(line[x])));
    }
    return k;
}

QRect CachedGlyphs::maskRect(std::size_t i, QPoint origin) const
{
    const Mask& k = *m_placed[i];
    return QRect(origin.x() + (m_offsets[i] >> 6) + k.left, origin.y() + k.top, k.width, k.height);
}

void CachedGlyphs::blend(
    std::uint32_t* bits, qsizetype stride, QPoint origin, std::uint32_t color, const QRect& area)
{
    if (area.isEmpty())
        return;
    const int areaRight = area.left() + area.width(), areaBottom = area.top() + area.height();
    // Most pixels a glyph blends lie on the face under the text: blends onto the pixel under
    // the text's origin come from a table made once for that face and colour.
    const QPoint probe = origin - QPoint(0, 1);
    if (area.contains(probe)) {
        const std::uint32_t under = bits[qsizetype(probe.y()) * stride + probe.x()];
        if (!m_blendsKnown || m_blendColor != color || m_blendUnder != under) {
            m_blendsKnown = true;
            m_blendColor = color;
            m_blendUnder = under;
            m_blends[0] = under;
            for (unsigned a = 1; a < 255; ++a)
                m_blends[a] = RasterTarget::Blend(under, color, a);
            m_blends[255] = color;
        }
    }
    // Without a table for this colour, no pixel is taken for the table's face.
    const std::uint32_t* blends = m_blends.data();
    const bool table = m_blendsKnown && m_blendColor == color;
    const auto slow = [&](std::uint32_t under, unsigned a) {
        return a == 0 ? under : a == 255 ? color : RasterTarget::Blend(under, color, a);
    };
    // Glyphs in order, each over what the ones before it left, as the engine blends a run.
    for (std::size_t i = 0; i < m_placed.size(); ++i) {
        const Mask& k = *m_placed[i];
        const int left = origin.x() + (m_offsets[i] >> 6) + k.left, top = origin.y() + k.top;
        const int x0 = std::max(left, area.left()), x1 = std::min(left + k.width, areaRight);
        const int y0 = std::max(top, area.top()), y1 = std::min(top + k.height, areaBottom);
        if (x0 >= x1 || y0 >= y1)
            continue;
        const std::uint8_t* cover = m_coverage.data() + k.at
            + std::size_t(y0 - top) * std::size_t(k.width) + std::size_t(x0 - left);
        std::uint32_t* row = bits + qsizetype(y0) * stride + x0;
        const int n = x1 - x0;
        for (int y = y0; y < y1; ++y, row += stride, cover += k.width) {
            if (table) {
                // The table holds the face itself at coverage 0 and the colour at 255.
                const std::uint32_t face = m_blendUnder;
                for (int x = 0; x < n; ++x) {
                    const std::uint32_t under = row[x];
                    row[x] = under == face ? blends[cover[x]] : slow(under, cover[x]);
                }
            } else {
                for (int x = 0; x < n; ++x)
                    row[x] = slow(row[x], cover[x]);
            }
        }
    }
}

bool CachedGlyphs::DrawInto(const RasterTarget& target, QPainter& painter, QPoint origin,
    std::string_view text, QRgb color, const QRect& limit)
{
    Check& check = m_checks[target.widget ? 1 : 0];
    if (!target.blendsGlyphs || check == Check::Differs)
        return false;
    int width = 0;
    if (!place(text, width))
        return false;
    m_placed.resize(m_chars.size());
    for (std::size_t i = 0; i < m_chars.size(); ++i)
        m_placed[i] = &mask(m_chars[i], m_offsets[i] & (Fractions - 1));
    const QPoint at = origin + target.origin;
    const std::uint32_t pixel = RasterTarget::Pixel(color);
    if (check == Check::Same) {
        for (const QRect& c : target.clip)
            blend(target.bits, target.stride, at, pixel, c & limit);
        ++m_blendedTexts;
        return true;
    }
    // Not yet compared on this kind of device: the painter draws a text lying wholly inside
    // one clip rectangle, and what it drew must be what blending here gives.
    QRect ink;
    for (std::size_t i = 0; i < m_placed.size(); ++i)
        ink |= maskRect(i, at);
    if (ink.isEmpty())
        return true;
    const bool inside = limit.contains(ink)
        && std::any_of(target.clip.begin(), target.clip.end(),
            [&](const QRect& c) { return c.contains(ink); });
    if (!inside)
        return false;
    const int w = ink.width(), h = ink.height();
    m_before.resize(std::size_t(w) * std::size_t(h));
    for (int y = 0; y < h; ++y)
        std::copy_n(target.bits + qsizetype(ink.top() + y) * target.stride + ink.left(), w,
            m_before.begin() + std::ptrdiff_t(y) * w);
    blend(m_before.data(), w, at - ink.topLeft(), pixel, QRect(0, 0, w, h));
    painter.setPen(QColor(color));
    drawPlaced(painter, QPointF(origin));
    bool same = true;
    for (int y = 0; y < h && same; ++y)
        same = std::equal(m_before.begin() + std::ptrdiff_t(y) * w,
            m_before.begin() + std::ptrdiff_t(y + 1) * w,
            target.bits + qsizetype(ink.top() + y) * target.stride + ink.left());
    check = same ? Check::Same : Check::Differs;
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
