// Canvas drawing on Qt's painter; pens, brushes, fonts and system colours.
#include "platform/TCanvas.h"

#include "BitmapImpl.h"
#include "CanvasImpl.h"
#include "GuiPrivate.h"
#include "platform/Exceptions.h"

#include <QFontMetrics>
#include <QGuiApplication>
#include <QPalette>
#include <QPolygon>
#include <QTextLayout>
#include <algorithm>
#include <climits>
#include <cstdint>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <string>
#include <unordered_map>
#include <utility>

namespace {

// When not empty, this family replaces every font's own name in toQFont; PinFontFamily sets it.
QString g_pinnedFamily;

// Fonts by name, height and style, for every canvas of the process (main thread only). A
// program uses a handful; the bound only keeps markup that names many fonts from growing it.
using FontCache = std::unordered_map<std::string, std::unique_ptr<CachedFont>>;
constexpr std::size_t FontCacheLimit = 256;
// Grows whenever the cache is emptied, so canvases do not keep fonts it freed.
std::uint64_t g_fontCacheGeneration = 1;

// One cache for all canvases, built on first use.
FontCache& fontCache()
{
    static FontCache cache;
    return cache;
}

// The C0 controls the toolkit looks up in fonts as characters: all but tab, line feed, form feed
// and carriage return, which it lays out itself.
constexpr std::uint32_t GlyphControls
    = ~std::uint32_t((1u << 9) | (1u << 10) | (1u << 12) | (1u << 13));
// The c < 0x20 test comes first, which also keeps the shift below 32 bits.
constexpr bool isGlyphControl(char16_t c)
{
    return c < 0x20 && (GlyphControls >> c & 1u);
}

// Text as the canvas hands it to the toolkit to lay out. Many fonts map U+0000 (some other
// controls too) to an empty glyph, which the system's font lists leave out of the characters the
// toolkit picks fallback fonts by; yet a fallback font it has loaded is asked for them too. Such
// a control showed as the missing-glyph box until another character loaded the font, and as
// nothing after, so a text measured again came out narrower. A noncharacter, which no font
// maps, shows the box whatever is loaded.
QString withoutGlyphControls(QString text)
{
    // Each glyph control becomes U+FFFF in the copy; tab, line feed, form feed and carriage return
    // are left alone.
    for (QChar& c : text) {
        if (isGlyphControl(c.unicode()))
            c = QChar(0xFFFF);
    }
    return text;
}
// Whether text holds a byte below 0x20 (tabs and line breaks too), eight bytes at a time: every
// text the canvas lays out is looked through.
bool holdsControlBytes(std::string_view text)
{
    constexpr std::uint64_t Ones = 0x0101010101010101u, Highs = 0x8080808080808080u;
    std::size_t i = 0;
    // Example: a byte 0x1F minus 0x20 borrows and sets its high bit, and its inverse has the high
    // bit set too, so the word is flagged; 0x41 gives 0x21 with no high bit; 0x90 keeps its high
    // bit after the subtraction but its inverse clears it. memcpy reads the eight bytes whatever
    // their alignment.
    for (; i + 8 <= text.size(); i += 8) {
        std::uint64_t word;
        std::memcpy(&word, text.data() + i, 8);
        // A borrow starts only at a byte below 0x20, and a byte of 0x80 or more is masked.
        if ((word - Ones * 0x20) & ~word & Highs)
            return true;
    }
    // The last zero to seven bytes are checked one at a time.
    for (; i < text.size(); ++i) {
        if (static_cast<unsigned char>(text[i]) < 0x20)
            return true;
    }
    return false;
}
QString toCanvasText(std::string_view text)
{
    // Text without control bytes is converted unchanged; holdsControlBytes also flags tabs and
    // line breaks, which withoutGlyphControls then leaves as they are.
    return holdsControlBytes(text) ? withoutGlyphControls(toQString(text)) : toQString(text);
}
QString toCanvasText(std::u16string_view text)
{
    // UTF-16 text is checked for glyph controls only, so tabs and line breaks alone skip the
    // rewrite.
    const bool controls = std::any_of(text.begin(), text.end(), isGlyphControl);
    return controls ? withoutGlyphControls(toQString(text)) : toQString(text);
}

// Classic values, used when no GUI runs to ask the palette.
TColor fixedSystemColor(int index)
{
    switch (index) {
    case COLOR_WINDOW:
    case COLOR_BTNHIGHLIGHT:
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_CAPTIONTEXT:
        return RGB(255, 255, 255);
    case COLOR_WINDOWTEXT:
    case COLOR_BTNTEXT:
    case COLOR_MENUTEXT:
    case COLOR_WINDOWFRAME:
    case COLOR_INFOTEXT:
    case COLOR_INACTIVECAPTIONTEXT:
        return RGB(0, 0, 0);
    case COLOR_HIGHLIGHT:
    case COLOR_ACTIVECAPTION:
    case COLOR_MENUHILIGHT:
    case COLOR_HOTLIGHT:
        return RGB(0, 120, 215);
    case COLOR_BTNSHADOW:
    case COLOR_GRAYTEXT:
    case COLOR_APPWORKSPACE:
        return RGB(128, 128, 128);
    case COLOR_3DDKSHADOW:
        return RGB(64, 64, 64);
    case COLOR_3DLIGHT:
        return RGB(227, 227, 227);
    case COLOR_INFOBK:
        return RGB(255, 255, 225);
    // Every other index, button face among them, is the classic light grey.
    default:
        return RGB(240, 240, 240);
    }
}

TColor paletteColor(int index)
{
    // Colours come from the palette's active group, except grey text, which is the disabled
    // group's text colour.
    const QPalette palette = QGuiApplication::palette();
    auto role
        = [&](QPalette::ColorRole r) { return fromQColor(palette.color(QPalette::Active, r)); };
    switch (index) {
    case COLOR_WINDOW:
        return role(QPalette::Base);
    case COLOR_WINDOWTEXT:
    case COLOR_INACTIVECAPTIONTEXT:
        return role(QPalette::Text);
    case COLOR_MENUTEXT:
    case COLOR_WINDOWFRAME:
        return role(QPalette::WindowText);
    case COLOR_BTNFACE:
    case COLOR_SCROLLBAR:
    case COLOR_ACTIVEBORDER:
    case COLOR_INACTIVEBORDER:
        return role(QPalette::Button);
    case COLOR_MENU:
    case COLOR_MENUBAR:
    case COLOR_BACKGROUND:
        return role(QPalette::Window);
    case COLOR_BTNTEXT:
        return role(QPalette::ButtonText);
    case COLOR_BTNSHADOW:
    case COLOR_APPWORKSPACE:
    case COLOR_INACTIVECAPTION:
    case COLOR_GRADIENTINACTIVECAPTION:
        return role(QPalette::Mid);
    case COLOR_BTNHIGHLIGHT:
        return role(QPalette::Light);
    case COLOR_3DDKSHADOW:
        return role(QPalette::Shadow);
    case COLOR_3DLIGHT:
        return role(QPalette::Midlight);
    case COLOR_HIGHLIGHT:
    case COLOR_ACTIVECAPTION:
    case COLOR_GRADIENTACTIVECAPTION:
    case COLOR_MENUHILIGHT:
        return role(QPalette::Highlight);
    case COLOR_HIGHLIGHTTEXT:
    case COLOR_CAPTIONTEXT:
        return role(QPalette::HighlightedText);
    case COLOR_GRAYTEXT:
        return fromQColor(palette.color(QPalette::Disabled, QPalette::Text));
    case COLOR_INFOTEXT:
        return role(QPalette::ToolTipText);
    case COLOR_INFOBK:
        return role(QPalette::ToolTipBase);
    case COLOR_HOTLIGHT:
        return role(QPalette::Link);
    // Indices with no palette role fall back to the classic values.
    default:
        return fixedSystemColor(index);
    }
}

QPen toQPen(const TPen& pen)
{
    if (pen.Style() == psClear)
        return QPen(Qt::NoPen);
    QPen p(toQColor(pen.Color()));
    // Qt measures dash patterns in pen widths, so a 2-pixel psDash runs 12 pixels on and 4 off.
    p.setWidth(pen.Width());
    p.setJoinStyle(Qt::MiterJoin);
    switch (pen.Style()) {
    case psDot:
        // Every other pixel: a pattern of one on, one off.
        p.setCapStyle(Qt::FlatCap);
        p.setDashPattern({ 1.0, 1.0 });
        break;
    case psDash:
        // Flat caps keep each dash its set length instead of growing it at both ends.
        p.setCapStyle(Qt::FlatCap);
        p.setDashPattern({ 6.0, 2.0 });
        break;
    case psDashDot:
        p.setCapStyle(Qt::FlatCap);
        p.setDashPattern({ 6.0, 2.0, 1.0, 2.0 });
        break;
    case psDashDotDot:
        p.setCapStyle(Qt::FlatCap);
        p.setDashPattern({ 6.0, 2.0, 1.0, 2.0, 1.0, 2.0 });
        break;
    default:
        // A solid line keeps square caps, which reach half the pen width past each end.
        p.setCapStyle(Qt::SquareCap);
        break;
    }
    return p;
}

QBrush toQBrush(const TBrush& brush)
{
    const QColor c = toQColor(brush.Color());
    // Every style not listed, bsSolid included, becomes a solid brush.
    switch (brush.Style()) {
    case bsClear:
        return QBrush(Qt::NoBrush);
    case bsHorizontal:
        return QBrush(c, Qt::HorPattern);
    case bsVertical:
        return QBrush(c, Qt::VerPattern);
    case bsFDiagonal:
        return QBrush(c, Qt::FDiagPattern);
    case bsBDiagonal:
        return QBrush(c, Qt::BDiagPattern);
    case bsCross:
        return QBrush(c, Qt::CrossPattern);
    case bsDiagCross:
        return QBrush(c, Qt::DiagCrossPattern);
    default:
        return QBrush(c);
    }
}

// "&x" marks a prefix character: the "&" goes, "&&" leaves one "&".
QString stripPrefix(const QString& text)
{
    // Unlike TActionBar's shownCaption, a trailing "&" is dropped here: "Save &As&" becomes "Save
    // As".
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text[i] == u'&' && i + 1 < text.size())
            ++i;
        else if (text[i] == u'&')
            continue;
        out.append(text[i]);
    }
    return out;
}

void requireGui()
{
    // Measuring and drawing text need fonts, which exist only once the Qt GUI does.
    if (!HasQtGui())
        throw EInvalidOperation("Text cannot be measured or drawn before the GUI is started.");
}

} // namespace

// r is in canvas coordinates: the current transform maps it to the device, and the clip set so far
// is intersected with it, so it can only shrink.
void CanvasAccess::NarrowClip(TCanvas& canvas, QPainter& p, const QRect& r)
{
    // Both clips are in device coordinates once the transform is taken off.
    Unprepare(canvas);
    const QTransform t = p.transform();
    p.resetTransform();
    p.setClipRect(t.mapRect(r), Qt::IntersectClip);
    // The transform is put back for the drawing that follows.
    p.setTransform(t);
}

// Returns the painter to draw with, set up for this canvas: a painter lent from outside comes
// first, otherwise one is opened lazily on the bound image. A canvas with neither throws, and a
// null image gives nullptr, which every caller takes as nothing to draw on.
QPainter* CanvasAccess::Prepare(TCanvas& canvas)
{
    TCanvas::Impl& d = *canvas.m_impl;
    QPainter* p = d.lent;
    QRect clip;
    if (!p) {
        if (!d.image)
            throw EInvalidOperation("Canvas does not allow drawing");
        if (d.image->isNull())
            return nullptr;
        if (!d.ownPainter)
            d.ownPainter = std::make_unique<QPainter>(d.image);
        p = d.ownPainter.get();
        clip = d.image->rect();
        // Each use of the own painter bumps the revision, which is how BitmapAccess::DrawImage
        // notices the image may have changed.
        ++d.revision;
    } else
        clip = d.deviceClip;
    // Canvas point (0, 0) lands on the device at this shift: with device origin (10, 20) and
    // window origin (5, 0) it is (5, 20).
    const QPoint shift = d.deviceOrigin - QPoint(d.windowOrg.X, d.windowOrg.Y);
    if (d.userClip)
        clip &= toQRect(*d.userClip).translated(shift);
    // With painter, clip and shift unchanged the painter is returned as it is, so pens, fonts and
    // composition modes left by earlier calls persist; every drawing call sets what it uses.
    if (d.prepared == p && d.preparedClip == clip && d.preparedShift == shift)
        return p;
    d.prepared = p;
    d.preparedClip = clip;
    d.preparedShift = shift;
    // The transform is reset before the clip is set so that the clip is taken in device
    // coordinates.
    p->resetTransform();
    p->setClipRect(clip);
    p->setTransform(QTransform::fromTranslate(shift.x(), shift.y()));
    p->setRenderHint(QPainter::Antialiasing, false);
    p->setRenderHint(QPainter::TextAntialiasing, true);
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
    p->setOpacity(1.0);
    d.raster.Take(*p, clip);
    return p;
}

namespace {

QRgb toQRgb(TColor color)
{
    const TColor c = ColorToRGB(color);
    return qRgb(GetRValue(c), GetGValue(c), GetBValue(c));
}

// Accepts corners in any order; right and bottom are exclusive, so (10, 5, 2, 8) gives a 8 x 3
// rectangle at (2, 5).
QRect normalized(int left, int top, int right, int bottom)
{
    if (right < left)
        std::swap(left, right);
    if (bottom < top)
        std::swap(top, bottom);
    return QRect(left, top, right - left, bottom - top);
}

} // namespace

// ---- colours

TColor ColorToRGB(TColor color)
{
    // A system colour keeps its index in the low byte.
    if (!IsSystemColor(color))
        return color;
    const int index = int(color & 0xFF);
    // With a running GUI the palette answers; otherwise the classic values do.
    return HasQtGui() ? paletteColor(index) : fixedSystemColor(index);
}

QColor toQColor(TColor color)
{
    return QColor(toQRgb(color));
}

TColor fromQColor(const QColor& color)
{
    return RGB(color.red(), color.green(), color.blue());
}

void PinFontFamily(const QString& family)
{
    g_pinnedFamily = family;
    // Cached fonts were made with the old family; the generation bump makes every canvas drop its
    // pointer into the cache.
    fontCache().clear();
    ++g_fontCacheGeneration;
}

QFont toQFont(const TFont& font)
{
    QFont f(g_pinnedFamily.isEmpty() ? QString::fromStdString(font.Name()) : g_pinnedFamily);
    // A negative height is the character height in pixels and is used as it is.
    int pixels = std::abs(font.Height());
    if (font.Height() > 0) {
        // A positive height is the whole cell (ascent plus descent), not the character height.
        QFont probe = f;
        probe.setPixelSize(100);
        const QFontMetrics m(probe);
        // With Height 20 and a probe whose ascent plus descent is 117 pixels, 20 * 100 / 117 + 0.5
        // = 17.59 gives a 17-pixel font.
        pixels = std::max(1,
            int(double(font.Height()) * 100.0 / double(std::max(1, m.ascent() + m.descent()))
                + 0.5));
    }
    // A zero height also ends up as a 1-pixel font.
    f.setPixelSize(std::max(1, pixels));
    const TFontStyles s = font.Style();
    f.setBold(s.Contains(fsBold));
    f.setItalic(s.Contains(fsItalic));
    f.setUnderline(s.Contains(fsUnderline));
    f.setStrikeOut(s.Contains(fsStrikeOut));
    return f;
}

// ---- TFont

void TFont::changed()
{
    // Listeners are optional; the setters below call this only when a value actually changes.
    if (OnChange)
        OnChange(*this);
}

void TFont::SetName(std::string value)
{
    if (value == m_name)
        return;
    m_name = std::move(value);
    changed();
}

void TFont::SetHeight(int value)
{
    if (value == m_height)
        return;
    m_height = value;
    changed();
}

int TFont::Size() const noexcept
{
    const int h = m_height < 0 ? -m_height : m_height;
    // Rounded to the nearest point; at 96 pixels per inch a height of -16 gives (1152 + 48) / 96 =
    // 12.
    return (h * 72 + PixelsPerInch / 2) / PixelsPerInch;
}

void TFont::SetSize(int points)
{
    // The inverse, stored negative so it is a character height: 12 points at 96 pixels per inch
    // gives -(1152 + 36) / 72 = -16.
    SetHeight(-((points * PixelsPerInch + 36) / 72));
}

void TFont::SetColor(TColor value)
{
    if (value == m_color)
        return;
    m_color = value;
    changed();
}

void TFont::SetStyle(TFontStyles value)
{
    if (value == m_style)
        return;
    m_style = value;
    changed();
}

void TFont::SetOrientation(int tenthsOfDegree)
{
    if (tenthsOfDegree == m_orientation)
        return;
    m_orientation = tenthsOfDegree;
    changed();
}

void TFont::Assign(const TFont& other)
{
    // An equal font neither copies nor notifies.
    if (SameAs(other))
        return;
    copyValues(other);
    changed();
}

// ---- CanvasAccess

void CanvasAccess::Lend(
    TCanvas& canvas, QPainter* painter, QPoint origin, QRect clip, QRegion region)
{
    // A painter lent for one paint: origin and clip are in device coordinates, and the user clip
    // and window origin start afresh; clearing prepared makes the next Prepare set the painter up
    // again.
    TCanvas::Impl& d = *canvas.m_impl;
    d.prepared = nullptr;
    d.lent = painter;
    d.deviceOrigin = origin;
    d.deviceClip = clip;
    d.deviceRegion = std::move(region);
    d.userClip.reset();
    d.windowOrg = {};
}

void CanvasAccess::Detach(TCanvas& canvas)
{
    // Afterwards drawing goes back to the bound image, if there is one.
    TCanvas::Impl& d = *canvas.m_impl;
    d.prepared = nullptr;
    d.lent = nullptr;
    d.deviceRegion = {};
    d.userClip.reset();
    d.windowOrg = {};
}

void CanvasAccess::BindImage(TCanvas& canvas, QImage* image)
{
    // The own painter belongs to the old image and must end before the canvas points elsewhere.
    EndPainting(canvas);
    canvas.m_impl->image = image;
}

void CanvasAccess::EndPainting(TCanvas& canvas)
{
    TCanvas::Impl& d = *canvas.m_impl;
    d.prepared = nullptr;
    if (d.ownPainter) {
        d.ownPainter->end();
        d.ownPainter.reset();
    }
}

// Returns the canvas's font from the shared cache; the pointer kept in the canvas is reused only
// while the cache generation and the font's values are unchanged.
const CachedFont& CanvasAccess::Cached(TCanvas& canvas)
{
    TCanvas::Impl& d = *canvas.m_impl;
    if (d.font && d.fontGeneration == g_fontCacheGeneration && d.fontValues.SameAs(canvas.m_font))
        return *d.font;
    const TFont& f = canvas.m_font;
    std::string key = f.Name();
    // The key is the name, a NUL, the height, "/" and the style bits, such as the name then
    // "-13/0"; the NUL keeps the name apart from the digits after it.
    key += '\0';
    key += std::to_string(f.Height());
    key += '/';
    key += std::to_string(f.Style().Bits());
    FontCache& cache = fontCache();
    auto it = cache.find(key);
    if (it == cache.end()) {
        if (cache.size() >= FontCacheLimit) {
            // Other canvases may point into the cache: make them look their fonts up again.
            cache.clear();
            ++g_fontCacheGeneration;
        }
        const QFont font = toQFont(f);
        it = cache
                 .emplace(std::move(key),
                     std::make_unique<CachedFont>(
                         CachedFont { font, QFontMetrics(font), {}, nullptr }))
                 .first;
    }
    // A copy of the values lets the fast path above spot any later change to the canvas font.
    d.fontValues = f;
    d.font = it->second.get();
    d.fontGeneration = g_fontCacheGeneration;
    return *d.font;
}

QFont CanvasAccess::Font(TCanvas& canvas)
{
    return Cached(canvas).font;
}

QSize CanvasAccess::TextExtent(TCanvas& canvas, const QString& text)
{
    requireGui();
    const QFontMetrics& m = Cached(canvas).metrics;
    // The width is the advance, where following text would start, not the bounds of the ink.
    return QSize(m.horizontalAdvance(text), m.height());
}

// Draws unwrapped text with its top-left at (x, y); clip, when given, narrows the painter's clip
// and is also the area the brush fills.
void CanvasAccess::TextOut(TCanvas& canvas, int x, int y, const QString& text, const TRect* clip)
{
    requireGui();
    QPainter* p = CanvasAccess::Prepare(canvas);
    const CachedFont& cached = Cached(canvas);
    const QFont& font = cached.font;
    const QFontMetrics& m = cached.metrics;
    const int width = m.horizontalAdvance(text);
    // The pen position moves to the end of the text even when there is nothing to draw on.
    canvas.m_penPos = { x + width, y };
    if (!p)
        return;
    // Orientation is in tenths of a degree; multiples of 3600 count as upright.
    if (canvas.m_font.Orientation() % 3600 != 0) {
        // Turned about (x, y); the clip rectangle stays upright.
        if (clip)
            CanvasAccess::NarrowClip(canvas, *p, toQRect(*clip));
        CanvasAccess::Unprepare(canvas);
        p->translate(x, y);
        // Qt turns clockwise for positive angles with y pointing down, so the angle is negated;
        // the background box below is filled in the turned frame and turns with the text.
        p->rotate(-canvas.m_font.Orientation() / 10.0);
        if (canvas.m_brush.Style() != bsClear)
            p->fillRect(QRect(0, 0, width, m.height()), toQColor(canvas.m_brush.Color()));
        p->setFont(font);
        p->setPen(toQColor(canvas.m_font.Color()));
        // The baseline sits one ascent below the origin, so (x, y) is the top-left of the text.
        p->drawText(QPoint(0, m.ascent()), text);
        return;
    }
    if (clip)
        CanvasAccess::NarrowClip(canvas, *p, toQRect(*clip));
    // With a clip rectangle, as TextRect passes, the brush fills the whole rectangle, otherwise
    // just the text's box.
    if (canvas.m_brush.Style() != bsClear)
        p->fillRect(clip ? toQRect(*clip) : QRect(x, y, width, m.height()),
            toQColor(canvas.m_brush.Color()));
    p->setFont(font);
    p->setPen(toQColor(canvas.m_font.Color()));
    p->drawText(QPoint(x, y + m.ascent()), text);
}

namespace {

// One shown line: start and length index the caller's text, and width is its advance in pixels.
struct EditLine {
    int start = 0;
    int length = 0;
    int width = 0;
};

// The lines a multi-line edit control shows: broken at line breaks and, with word breaking, at
// blanks within width, a word longer than the width broken where it runs out of room.
std::vector<EditLine> editControlLines(
    const QString& text, const QFont& font, int width, bool wordBreak)
{
    std::vector<EditLine> lines;
    // The layout breaks lines at line separators only; CR LF counts as one break.
    QString laid = text;
    // Example: "a\r\nb" becomes "a\r", a separator and "b"; the CR of a CR LF pair stays and is
    // trimmed from the line below, while a lone CR becomes a separator.
    for (int i = 0; i < laid.size(); ++i) {
        if (laid[i] == u'\n'
            || (laid[i] == u'\r' && (i + 1 == laid.size() || laid[i + 1] != u'\n')))
            laid[i] = QChar::LineSeparator;
    }
    QTextLayout layout(laid, font);
    QTextOption option;
    option.setWrapMode(wordBreak ? QTextOption::WrapAtWordBoundaryOrAnywhere : QTextOption::NoWrap);
    layout.setTextOption(option);
    layout.beginLayout();
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        // At least 1 pixel, so a zero or negative width still yields lines.
        line.setLineWidth(std::max(1, width));
        int start = line.textStart(), length = line.textLength();
        // A line break ends the line and is not shown.
        while (length > 0
            && (laid[start + length - 1] == QChar::LineSeparator
                || laid[start + length - 1] == u'\r'))
            --length;
        lines.push_back({ start, length, 0 });
    }
    layout.endLayout();
    const QFontMetrics m(font);
    // Widths are measured on the caller's text, with the line breaks already left out of each
    // line.
    for (EditLine& l : lines)
        l.width = m.horizontalAdvance(text.mid(l.start, l.length));
    return lines;
}

} // namespace

// Lays text out the general way, with prefixes, alignment, word breaking, ellipses and measuring;
// returns the text height, and with DT_CALCRECT only resizes the rectangle without drawing.
int CanvasAccess::DrawText(TCanvas& canvas, const QString& rawText, TRect& rect, UINT format)
{
    requireGui();
    // Prefix ampersands are removed unless DT_NOPREFIX is set.
    const QString text = (format & DT_NOPREFIX) ? rawText : stripPrefix(rawText);
    const QFont font = Font(canvas);
    const QFontMetrics m(font);
    // Multi-line edit-control text takes its own path with its own line breaking.
    if ((format & DT_EDITCONTROL) && !(format & DT_SINGLELINE))
        return drawEditControlText(canvas, text, rect, format);
    int flags = 0;
    // DT_CENTER wins over DT_RIGHT.
    if (format & DT_CENTER)
        flags |= Qt::AlignHCenter;
    else if (format & DT_RIGHT)
        flags |= Qt::AlignRight;
    else
        flags |= Qt::AlignLeft;
    if (format & DT_SINGLELINE) {
        flags |= Qt::TextSingleLine;
        if (format & DT_VCENTER)
            flags |= Qt::AlignVCenter;
        else if (format & DT_BOTTOM)
            flags |= Qt::AlignBottom;
        else
            flags |= Qt::AlignTop;
    } else {
        // Multi-line text always starts at the top; vertical centring applies only with
        // DT_SINGLELINE.
        flags |= Qt::AlignTop;
        if (format & DT_WORDBREAK)
            flags |= Qt::TextWordWrap;
    }
    if (format & DT_EXPANDTABS)
        flags |= Qt::TextExpandTabs;
    if (format & DT_NOCLIP)
        flags |= Qt::TextDontClip;

    QRect box = toQRect(rect);
    QString shown = text;
    const bool oneLine = (format & DT_SINGLELINE) || !text.contains(u'\n');
    // Ellipses apply only to a single line without word breaking; DT_PATH_ELLIPSIS cuts the
    // middle, the other two the end.
    if ((format & (DT_END_ELLIPSIS | DT_WORD_ELLIPSIS | DT_PATH_ELLIPSIS)) && oneLine
        && !(format & DT_WORDBREAK)) {
        const Qt::TextElideMode mode
            = (format & DT_PATH_ELLIPSIS) ? Qt::ElideMiddle : Qt::ElideRight;
        shown = m.elidedText(text, mode, std::max(0, box.width()));
    }

    // Without word breaking the room is 1 << 20 pixels each way, so nothing wraps or clips while
    // measuring.
    if (format & DT_CALCRECT) {
        // Measured from the rectangle's left and top; only word breaking uses its width.
        const QRect room((format & DT_WORDBREAK)
                ? QRect(box.left(), box.top(), std::max(1, box.width()), 1 << 20)
                : QRect(box.left(), box.top(), 1 << 20, 1 << 20));
        // Alignment flags are replaced by left and top so the measured box starts at the
        // rectangle's corner.
        const int calcFlags
            = (flags & ~(Qt::AlignHCenter | Qt::AlignRight | Qt::AlignVCenter | Qt::AlignBottom))
            | Qt::AlignLeft | Qt::AlignTop;
        // One line measures by its advance, as TextWidth does; more lines by their layout.
        QRect used = (flags & Qt::TextSingleLine)
                || (!shown.contains(u'\n') && !(flags & Qt::TextWordWrap))
            ? QRect(box.left(), box.top(), m.horizontalAdvance(shown), m.height())
            : m.boundingRect(room, calcFlags, shown);
        // Only Right and Bottom change; the height is also returned.
        rect.Right = rect.Left + used.width();
        rect.Bottom = rect.Top + used.height();
        return used.height();
    }

    // Empty text still counts as one line high, so it returns the line height and fills nothing.
    const QRect used = shown.isEmpty() ? QRect(box.left(), box.top(), 0, m.height())
                                       : m.boundingRect(box, flags, shown);
    QPainter* p = CanvasAccess::Prepare(canvas);
    if (p) {
        if (!(format & DT_NOCLIP))
            CanvasAccess::NarrowClip(canvas, *p, box);
        if (canvas.m_brush.Style() != bsClear && !shown.isEmpty())
            p->fillRect(used, toQColor(canvas.m_brush.Color()));
        p->setFont(font);
        p->setPen(toQColor(canvas.m_font.Color()));
        p->setLayoutDirection((format & DT_RTLREADING) ? Qt::RightToLeft : Qt::LeftToRight);
        p->drawText(box, flags, shown);
        // Restored so later text on the shared painter is laid out left to right.
        p->setLayoutDirection(Qt::LeftToRight);
    }
    // For centred or bottom text the height counts from the box's top to the text's bottom: a box
    // at top 10 and 30 high with a 16-pixel line centred puts the text at 17 to 32, so 23 is
    // returned.
    if (format & (DT_VCENTER | DT_BOTTOM))
        return used.bottom() + 1 - box.top();
    return used.height();
}

// Draws one unbroken line whose width the caller measured, or -1 when left-aligned text on a clear
// brush needs none; the position comes from that width and the font height.
int CanvasAccess::DrawTextLine(
    TCanvas& canvas, std::string_view text, int width, const TRect& rect, UINT format)
{
    const CachedFont& cached = Cached(canvas);
    const QFontMetrics& m = cached.metrics;
    const int height = m.height();
    int x = rect.Left;
    if (format & DT_CENTER)
        x += (rect.Width() - width) / 2;
    else if (format & DT_RIGHT)
        x = rect.Right - width;
    int y = rect.Top;
    if (format & DT_VCENTER)
        y += (rect.Height() - height) / 2;
    else if (format & DT_BOTTOM)
        y = rect.Bottom - height;
    QPainter* p = CanvasAccess::Prepare(canvas);
    if (p) {
        const QRect box = toQRect(rect);
        bool filled = false;
        // With a raster target the background and glyphs are written into the pixels, limited to
        // the rectangle moved into them; DT_NOCLIP sets a limit of a quarter of the int range each
        // way, which limits nothing.
        if (const RasterTarget& raster = canvas.m_impl->raster; raster.bits) {
            // Straight into the pixels: clipping costs nothing there.
            const QRect limit = (format & DT_NOCLIP)
                ? QRect(QPoint(INT_MIN / 4, INT_MIN / 4), QPoint(INT_MAX / 4, INT_MAX / 4))
                : box.translated(raster.origin);
            if (canvas.m_brush.Style() != bsClear) {
                raster.Fill(QRect(x, y, width, height).translated(raster.origin) & limit,
                    RasterTarget::Pixel(toQRgb(canvas.m_brush.Color())));
                filled = true;
            }
            // When the cached glyphs cannot draw the text, the painter path below does it, and the
            // background already filled is not filled twice.
            if (cached.Glyphs().DrawInto(raster, *p, QPoint(x, y + m.ascent()), text,
                    toQRgb(canvas.m_font.Color()), limit))
                return (format & (DT_VCENTER | DT_BOTTOM)) ? y + height - rect.Top : height;
        }
        // A line inside the rectangle needs no clipping (and so no change of the painter's).
        const bool inside
            = width >= 0 && x >= rect.Left && y >= rect.Top && y + height <= rect.Bottom;
        // The horizontal fit is left to the caller: TCanvas::DrawText passes a measured width only
        // when it is at most the rectangle's width, and width -1 counts as not inside.
        if (!(format & DT_NOCLIP) && !inside)
            CanvasAccess::NarrowClip(canvas, *p, box);
        if (canvas.m_brush.Style() != bsClear && !filled)
            p->fillRect(QRect(x, y, width, height), toQColor(canvas.m_brush.Color()));
        p->setPen(toQColor(canvas.m_font.Color()));
        // Drawn from cached glyphs, the text is not shaped and the painter needs no font.
        if (!cached.Glyphs().Draw(*p, QPointF(x, y + m.ascent()), text)) {
            // Only when the glyph cache cannot draw the text does the painter get the font and
            // shape it, with controls replaced as for all canvas text.
            p->setFont(cached.font);
            p->drawText(QPoint(x, y + m.ascent()), toCanvasText(text));
        }
    }
    // Same return rule as DrawText: for centred or bottom text, the distance from the rectangle's
    // top to the text's bottom.
    if (format & (DT_VCENTER | DT_BOTTOM))
        return y + height - rect.Top;
    return height;
}

int CanvasAccess::drawEditControlText(
    TCanvas& canvas, const QString& text, TRect& rect, UINT format)
{
    // Lays the text out with editControlLines and draws it line by line from the top, each line
    // aligned on its own width.
    const QFont font = Font(canvas);
    const QFontMetrics m(font);
    const QRect box = toQRect(rect);
    const std::vector<EditLine> lines
        = editControlLines(text, font, box.width(), format & DT_WORDBREAK);
    const int lineHeight = m.height();
    if (format & DT_CALCRECT) {
        int widest = 0;
        for (const EditLine& l : lines)
            widest = std::max(widest, l.width);
        // With DT_CALCRECT the rectangle becomes as wide as the widest line and as tall as all
        // lines.
        const int height = lineHeight * static_cast<int>(lines.size());
        rect.Right = rect.Left + widest;
        rect.Bottom = rect.Top + height;
        return height;
    }
    // Only whole lines show, the first one always.
    std::size_t shown = 0;
    // Example: a box from top 0 to bottom 49 with 16-pixel lines shows three lines, since a fourth
    // would need 64 pixels.
    while (shown < lines.size()
        && (shown == 0 || box.top() + lineHeight * static_cast<int>(shown + 1) <= box.bottom() + 1))
        ++shown;
    QPainter* p = CanvasAccess::Prepare(canvas);
    if (p && shown > 0) {
        if (!(format & DT_NOCLIP))
            CanvasAccess::NarrowClip(canvas, *p, box);
        p->setFont(font);
        p->setPen(toQColor(canvas.m_font.Color()));
        p->setLayoutDirection((format & DT_RTLREADING) ? Qt::RightToLeft : Qt::LeftToRight);
        for (std::size_t i = 0; i < shown; ++i) {
            const EditLine& l = lines[i];
            int x = box.left();
            // DT_CENTER wins; for DT_RIGHT, box.right() is the last column, so right() + 1 - width
            // ends the line flush with the box.
            if (format & DT_CENTER)
                x += (box.width() - l.width) / 2;
            else if (format & DT_RIGHT)
                x = box.right() + 1 - l.width;
            const int y = box.top() + lineHeight * static_cast<int>(i);
            if (canvas.m_brush.Style() != bsClear && l.length > 0)
                p->fillRect(QRect(x, y, l.width, lineHeight), toQColor(canvas.m_brush.Color()));
            const QString part = text.mid(l.start, l.length);
            // With DT_EXPANDTABS each tab becomes eight spaces, not a tab stop.
            p->drawText(QPoint(x, y + m.ascent()),
                (format & DT_EXPANDTABS) ? QString(part).replace(u'\t', QString(8, u' ')) : part);
        }
        p->setLayoutDirection(Qt::LeftToRight);
    }
    // The height of the lines drawn, which may be less than the whole text needs.
    return lineHeight * static_cast<int>(shown);
}

// ---- TCanvas

TCanvas::TCanvas()
    : m_impl(std::make_unique<Impl>())
{
}

TCanvas::~TCanvas()
{
    CanvasAccess::EndPainting(*this);
}

bool TCanvas::HandleAllocated() const noexcept
{
    // Drawable when a painter is lent or a non-empty image is bound.
    return m_impl->lent || (m_impl->image && !m_impl->image->isNull());
}

void TCanvas::LineTo(int x, int y)
{
    const TPoint from = m_penPos;
    // The pen moves even when nothing is drawn.
    m_penPos = { x, y };
    QPainter* p = CanvasAccess::Prepare(*this);
    if (!p || m_pen.Style() == psClear || (from.X == x && from.Y == y))
        return;
    // The end point itself is not drawn, so that joined lines do not overlap.
    const int dx = x - from.X, dy = y - from.Y;
    const int sx = (dx > 0) - (dx < 0), sy = (dy > 0) - (dy < 0);
    int ex = x, ey = y;
    // Horizontal, vertical and 45-degree lines stop one pixel short of the end: (0, 0) to (5, 0)
    // covers x 0 to 4. Other slopes are drawn to the end point.
    if (dx == 0 || dy == 0 || std::abs(dx) == std::abs(dy))
        ex -= sx, ey -= sy;
    p->setPen(toQPen(m_pen));
    p->setBrush(Qt::NoBrush);
    // A line such as (0, 0) to (1, 0) shrinks to its start and is drawn as one point with a
    // one-pixel pen.
    if (ex == from.X && ey == from.Y && m_pen.Width() == 1)
        p->drawPoint(from.X, from.Y);
    else
        p->drawLine(from.X, from.Y, ex, ey);
}

void TCanvas::FillRect(const TRect& rect)
{
    QPainter* p = CanvasAccess::Prepare(*this);
    if (!p || m_brush.Style() == bsClear || rect.IsEmpty())
        return;
    // Solid fills of a raster target write the pixels directly; patterned brushes go through the
    // painter.
    if (const RasterTarget& raster = m_impl->raster; raster.bits && m_brush.Style() == bsSolid) {
        raster.Fill(
            toQRect(rect).translated(raster.origin), RasterTarget::Pixel(toQRgb(m_brush.Color())));
        return;
    }
    p->fillRect(toQRect(rect), toQBrush(m_brush));
}

void TCanvas::FrameRect(const TRect& rect)
{
    QPainter* p = CanvasAccess::Prepare(*this);
    if (!p || m_brush.Style() == bsClear || rect.IsEmpty())
        return;
    const QRect r = toQRect(rect);
    // The edges are one pixel wide, lie inside the rectangle and take the brush colour, not the
    // pen's.
    const QRect edges[]
        = { { r.left(), r.top(), r.width(), 1 }, { r.left(), r.bottom(), r.width(), 1 },
              { r.left(), r.top(), 1, r.height() }, { r.right(), r.top(), 1, r.height() } };
    if (const RasterTarget& raster = m_impl->raster; raster.bits) {
        const std::uint32_t pixel = RasterTarget::Pixel(toQRgb(m_brush.Color()));
        for (const QRect& e : edges)
            raster.Fill(e.translated(raster.origin), pixel);
        return;
    }
    const QColor c = toQColor(m_brush.Color());
    for (const QRect& e : edges)
        p->fillRect(e, c);
}

void TCanvas::Rectangle(int left, int top, int right, int bottom)
{
    QPainter* p = CanvasAccess::Prepare(*this);
    const QRect r = normalized(left, top, right, bottom);
    if (!p || r.isEmpty())
        return;
    if (m_brush.Style() != bsClear)
        p->fillRect(r, toQBrush(m_brush));
    if (m_pen.Style() != psClear) {
        p->setPen(toQPen(m_pen));
        p->setBrush(Qt::NoBrush);
        // The outline is shrunk by one so a one-pixel pen covers the rectangle's last row and
        // column, not the next: Rectangle(0, 0, 10, 10) touches pixels 0 to 9.
        p->drawRect(r.adjusted(0, 0, -1, -1));
    }
}

void TCanvas::RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight)
{
    QPainter* p = CanvasAccess::Prepare(*this);
    const QRect r = normalized(left, top, right, bottom);
    if (!p || r.isEmpty())
        return;
    p->setPen(toQPen(m_pen));
    p->setBrush(toQBrush(m_brush));
    // The corner sizes are whole ellipse sizes, halved into radii.
    p->drawRoundedRect(r.adjusted(0, 0, -1, -1), cornerWidth / 2.0, cornerHeight / 2.0);
}

void TCanvas::Ellipse(int left, int top, int right, int bottom)
{
    QPainter* p = CanvasAccess::Prepare(*this);
    const QRect r = normalized(left, top, right, bottom);
    if (!p || r.isEmpty())
        return;
    p->setPen(toQPen(m_pen));
    p->setBrush(toQBrush(m_brush));
    p->drawEllipse(r.adjusted(0, 0, -1, -1));
}

void TCanvas::Polygon(std::span<const TPoint> points)
{
    QPainter* p = CanvasAccess::Prepare(*this);
    if (!p || points.empty())
        return;
    QPolygon poly;
    for (TPoint pt : points)
        poly << QPoint(pt.X, pt.Y);
    p->setPen(toQPen(m_pen));
    p->setBrush(toQBrush(m_brush));
    // Self-crossing polygons are filled by the odd-even rule.
    p->drawPolygon(poly, Qt::OddEvenFill);
}

void TCanvas::Polyline(std::span<const TPoint> points)
{
    if (points.empty())
        return;
    // A single point only moves the pen; each later point draws from the one before, with LineTo's
    // end-point rule.
    m_penPos = points.front();
    for (std::size_t i = 1; i < points.size(); ++i)
        LineTo(points[i].X, points[i].Y);
}

void TCanvas::DrawFocusRect(const TRect& rect)
{
    QPainter* p = CanvasAccess::Prepare(*this);
    if (!p || rect.IsEmpty())
        return;
    // Inverting every other pixel of the frame: drawing it twice restores the picture.
    CanvasAccess::Unprepare(*this);
    // XOR with white inverts every colour channel of the dotted pixels.
    p->setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    QPen pen(Qt::white);
    pen.setCapStyle(Qt::FlatCap);
    pen.setDashPattern({ 1.0, 1.0 });
    p->setPen(pen);
    p->setBrush(Qt::NoBrush);
    p->drawRect(toQRect(rect).adjusted(0, 0, -1, -1));
}

void TCanvas::FillPatternRect(
    const TRect& rect, const TMonoPattern& pattern, TColor clearColor, TColor setColor)
{
    QPainter* p = CanvasAccess::Prepare(*this);
    if (!p || rect.IsEmpty())
        return;
    const QRgb clear = toQColor(clearColor).rgb();
    const QRgb set = toQColor(setColor).rgb();
    QImage tile(8, 8, BitmapAccess::Format);
    for (int y = 0; y < 8; ++y) {
        auto* line = reinterpret_cast<QRgb*>(tile.scanLine(y));
        // Each byte is one row, its top bit the leftmost pixel; a set bit takes setColor.
        for (int x = 0; x < 8; ++x)
            line[x] = (pattern[std::size_t(y)] & (0x80 >> x)) ? set : clear;
    }
    QBrush brush(tile);
    // The painter's transform maps canvas to device coordinates; the brush transform works in
    // canvas coordinates on top of it.
    brush.setTransform(QTransform::fromTranslate(m_brushOrigin.X, m_brushOrigin.Y));
    p->fillRect(toQRect(rect), brush);
}

void TCanvas::CopyRect(int x, int y, TBitmap& source, const TRect& rect)
{
    if (source.Empty() || rect.IsEmpty())
        return;
    // The source image is fetched before this canvas is prepared: fetching ends the source
    // canvas's painter, and that canvas may be this one.
    const QImage& image = BitmapAccess::Image(source);
    QPainter* p = CanvasAccess::Prepare(*this);
    if (!p)
        return;
    // Source composition copies the pixels, alpha included, instead of blending; blending is
    // restored after.
    p->setCompositionMode(QPainter::CompositionMode_Source);
    p->drawImage(QPoint(x, y), image, toQRect(rect));
    p->setCompositionMode(QPainter::CompositionMode_SourceOver);
}

bool TCanvas::LockPixels(TPixelData& data)
{
    data = {};
    Impl& d = *m_impl;
    // Only a bound, non-empty image can be locked; a lent painter gives no pixels here.
    if (d.lent || !d.image || d.image->isNull())
        return false;
    // The own painter is ended before the pixels are handed out, and the revision bump makes a
    // transparent bitmap's keyed copy rebuild.
    CanvasAccess::EndPainting(*this);
    ++d.revision;
    data.Bits = reinterpret_cast<std::uint32_t*>(d.image->bits());
    data.Width = d.image->width();
    data.Height = d.image->height();
    // Stride counts 32-bit pixels, not bytes.
    data.Stride = int(d.image->bytesPerLine() / 4);
    data.BitsPerPixel = d.image->depth();
    // Origin is the negated shift Prepare applies: a pixel's column and row plus Origin give
    // canvas coordinates.
    data.Origin = { d.windowOrg.X - d.deviceOrigin.x(), d.windowOrg.Y - d.deviceOrigin.y() };
    return true;
}

void TCanvas::TextOut(int x, int y, std::u16string_view text)
{
    CanvasAccess::TextOut(*this, x, y, toCanvasText(text), nullptr);
}
void TCanvas::TextOut(int x, int y, std::string_view text)
{
    CanvasAccess::TextOut(*this, x, y, toCanvasText(text), nullptr);
}
void TCanvas::TextRect(const TRect& rect, int x, int y, std::u16string_view text)
{
    CanvasAccess::TextOut(*this, x, y, toCanvasText(text), &rect);
}
void TCanvas::TextRect(const TRect& rect, int x, int y, std::string_view text)
{
    CanvasAccess::TextOut(*this, x, y, toCanvasText(text), &rect);
}
int TCanvas::TextWidth(std::u16string_view text)
{
    return CanvasAccess::TextExtent(*this, toCanvasText(text)).width();
}
// Short texts are measured once per font and kept in the font's width table; longer ones are
// measured each time.
int TCanvas::TextWidth(std::string_view text)
{
    if (text.size() > CachedFont::ShortText)
        return CanvasAccess::TextExtent(*this, toCanvasText(text)).width();
    requireGui();
    const CachedFont& font = CanvasAccess::Cached(*this);
    if (const auto it = font.widths.find(text); it != font.widths.end())
        return it->second;
    int width = font.Glyphs().Width(text);
    // A negative width means the glyph cache cannot measure this text.
    if (width < 0)
        width = font.metrics.horizontalAdvance(toCanvasText(text));
    // A full table is emptied whole before the new width goes in.
    if (font.widths.size() >= CachedFont::WidthLimit)
        font.widths.clear();
    font.widths.emplace(std::string(text), width);
    return width;
}
int TCanvas::TextHeight(std::u16string_view text)
{
    return CanvasAccess::TextExtent(*this, toCanvasText(text)).height();
}
int TCanvas::TextHeight(std::string_view text)
{
    return CanvasAccess::TextExtent(*this, toCanvasText(text)).height();
}
TSize TCanvas::TextExtent(std::u16string_view text)
{
    const QSize s = CanvasAccess::TextExtent(*this, toCanvasText(text));
    return { s.width(), s.height() };
}
TSize TCanvas::TextExtent(std::string_view text)
{
    const QSize s = CanvasAccess::TextExtent(*this, toCanvasText(text));
    return { s.width(), s.height() };
}
TTextMetric TCanvas::TextMetrics()
{
    requireGui();
    const QFontMetrics& m = CanvasAccess::Cached(*this).metrics;
    // Height is ascent plus descent; a negative leading is reported as 0.
    return { m.ascent() + m.descent(), m.ascent(), m.descent(), std::max(0, m.leading()) };
}
int TCanvas::DrawText(std::u16string_view text, TRect& rect, UINT format)
{
    return CanvasAccess::DrawText(*this, toCanvasText(text), rect, format);
}
int TCanvas::DrawText(std::string_view text, TRect& rect, UINT format)
{
    // One line that fits, as grid cells mostly are: placed from the cached width and drawn
    // with one shaping, where laying it out would shape it twice more.
    const bool oneLine = (format & DT_SINGLELINE)
        || (!(format & DT_WORDBREAK) && text.find_first_of("\r\n") == std::string_view::npos);
    // Prefixes, tabs, turned fonts, measuring-only calls, right-to-left text and empty text all
    // take the general path.
    const bool plain = oneLine && !(format & (DT_CALCRECT | DT_RTLREADING))
        && ((format & DT_NOPREFIX) || text.find('&') == std::string_view::npos)
        && text.find('\t') == std::string_view::npos && m_font.Orientation() % 3600 == 0
        && !text.empty();
    if (plain) {
        // Left-aligned text on a clear brush is placed without its width: clipping cuts it.
        const bool needWidth
            = (format
                  & (DT_CENTER | DT_RIGHT | DT_END_ELLIPSIS | DT_PATH_ELLIPSIS | DT_WORD_ELLIPSIS))
            || m_brush.Style() != bsClear;
        if (!needWidth)
            return CanvasAccess::DrawTextLine(*this, text, -1, rect, format);
        // A line wider than the rectangle goes the general way, which clips it or adds an
        // ellipsis.
        const int width = TextWidth(text);
        if (width <= rect.Width())
            return CanvasAccess::DrawTextLine(*this, text, width, rect, format);
    }
    return CanvasAccess::DrawText(*this, toCanvasText(text), rect, format);
}

void TCanvas::Draw(int x, int y, const TBitmap& bitmap)
{
    if (bitmap.Empty())
        return;
    // Fetched before this canvas is prepared; for a transparent bitmap it is the keyed copy.
    const QImage& source = BitmapAccess::DrawImage(bitmap);
    QPainter* p = CanvasAccess::Prepare(*this);
    if (p)
        p->drawImage(QPoint(x, y), source);
}

void TCanvas::StretchDraw(const TRect& rect, const TBitmap& bitmap)
{
    if (bitmap.Empty() || rect.IsEmpty())
        return;
    const QImage& source = BitmapAccess::DrawImage(bitmap);
    QPainter* p = CanvasAccess::Prepare(*this);
    if (!p)
        return;
    // Smooth scaling applies to this call only.
    p->setRenderHint(QPainter::SmoothPixmapTransform, true);
    p->drawImage(toQRect(rect), source);
    p->setRenderHint(QPainter::SmoothPixmapTransform, false);
}

TColor TCanvas::Pixels(int x, int y) const
{
    Impl& d = *m_impl;
    // Pixels are read only from a bound image; a lent painter, no image or a point outside the
    // image gives clNone.
    if (!d.image || d.lent)
        return clNone;
    // Canvas to device as in Prepare: subtract the window origin, add the device origin.
    const QPoint at = QPoint(x - d.windowOrg.X, y - d.windowOrg.Y) + d.deviceOrigin;
    if (!d.image->rect().contains(at))
        return clNone;
    const QRgb c = d.image->pixel(at);
    return RGB(qRed(c), qGreen(c), qBlue(c));
}

void TCanvas::SetPixels(int x, int y, TColor color)
{
    QPainter* p = CanvasAccess::Prepare(*this);
    if (!p)
        return;
    // The pixel takes this colour on the painter only; the canvas pen is not changed.
    p->setPen(toQColor(color));
    p->drawPoint(x, y);
}

bool TCanvas::RectVisible(const TRect& rect) const
{
    const Impl& d = *m_impl;
    const QPoint shift = d.deviceOrigin - QPoint(d.windowOrg.X, d.windowOrg.Y);
    QRect r = toQRect(rect);
    // The user clip is in canvas coordinates, so it applies before the shift to device
    // coordinates.
    if (d.userClip)
        r &= toQRect(*d.userClip);
    r.translate(shift);
    // A lent painter with a paint region is tested against that region; otherwise against the
    // device clip or the image.
    if (d.lent && !d.deviceRegion.isEmpty())
        return d.deviceRegion.intersects(r);
    return r.intersects(d.lent ? d.deviceClip : d.image ? d.image->rect() : QRect());
}

TRect TCanvas::ClipRect() const
{
    const Impl& d = *m_impl;
    QRect device;
    if (d.lent)
        device = d.deviceClip;
    else if (d.image)
        device = d.image->rect();
    const QPoint shift = d.deviceOrigin - QPoint(d.windowOrg.X, d.windowOrg.Y);
    QRect r = device.translated(-shift);
    if (d.userClip)
        r &= toQRect(*d.userClip);
    // An empty result comes back as a default TRect.
    return r.isEmpty() ? TRect {} : fromQRect(r);
}

void TCanvas::SetClipRect(const TRect& rect)
{
    // Takes effect at the next drawing call, when Prepare compares the clip.
    m_impl->userClip = rect;
}
void TCanvas::ResetClipRect()
{
    m_impl->userClip.reset();
}
TPoint TCanvas::WindowOrg() const noexcept
{
    return m_impl->windowOrg;
}
void TCanvas::SetWindowOrg(TPoint origin) noexcept
{
    m_impl->windowOrg = origin;
}
