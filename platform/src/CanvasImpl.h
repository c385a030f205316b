// Private to the layer: what a canvas draws on (a bitmap's image, or a painter lent by a
// control's paint event) and the access the other GUI sources need to it.
#pragma once

#include "CachedGlyphs.h"
#include "RasterTarget.h"
#include "platform/TCanvas.h"

#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QPainter>
#include <QPoint>
#include <QRect>
#include <QRegion>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <unordered_map>

struct TCanvas::Impl {
    QImage* image = nullptr; // bitmap target; drawn on through ownPainter
    std::unique_ptr<QPainter> ownPainter;
    QPainter* lent = nullptr; // a control's painter while it paints
    QPoint deviceOrigin; // where canvas (0, 0) lies on the device, before WindowOrg
    QRect deviceClip; // the part of a lent device that may be drawn on
    // Within deviceClip, the parts a paint asks for (empty: all of deviceClip); rectangles far
    // apart are invalidated together, and a painter may skip what lies between them.
    QRegion deviceRegion;
    std::optional<TRect> userClip; // canvas coordinates
    TPoint windowOrg;
    std::uint64_t revision = 0; // counts drawing on a bitmap, for caches of the picture

    // The painter state Prepare last set (clip, origin, hints), kept while nothing else changed
    // it: a cell's many small fills then cost no state changes.
    QPainter* prepared = nullptr;
    QRect preparedClip;
    QPoint preparedShift;
    // The prepared painter's pixels, when fills and cached glyphs may go straight there; good
    // from one Prepare until anything changes the painter's state.
    RasterTarget raster;

    TFont fontValues; // the font the cached one was made from
    const struct CachedFont* font = nullptr;
    std::uint64_t fontGeneration = 0; // the font cache's generation that font belongs to
};

// A font made once for every canvas that uses the same name, height and style, with its
// measures: making them is the costly part of measuring a short text.
struct CachedFont {
    struct TextHash {
        using is_transparent = void;
        std::size_t operator()(std::string_view text) const noexcept
        {
            return std::hash<std::string_view> {}(text);
        }
    };
    static constexpr std::size_t ShortText = 64; // longer texts are measured every time
    static constexpr std::size_t WidthLimit = 4096;

    QFont font;
    QFontMetrics metrics;
    // Widths of short texts: grids and trees measure the same captions frame after frame,
    // and shaping a text costs far more than finding it here.
    mutable std::unordered_map<std::string, int, TextHash, std::equal_to<>> widths;
    // Lines of plain text a page shows for the first time, placed without shaping them.
    mutable std::unique_ptr<CachedGlyphs> glyphs;
    CachedGlyphs& Glyphs() const
    {
        if (!glyphs)
            glyphs = std::make_unique<CachedGlyphs>(font);
        return *glyphs;
    }
};

struct CanvasAccess {
    // Draws through painter, canvas (0, 0) at origin on its device, limited to clip (device
    // coordinates), until Detach.
    static void Lend(
        TCanvas& canvas, QPainter* painter, QPoint origin, QRect clip, QRegion region = {});
    static void Detach(TCanvas& canvas);
    // Makes the canvas draw on image (a bitmap's); the pointer must stay valid.
    static void BindImage(TCanvas& canvas, QImage* image);
    // Finishes drawing on the bound image so it may be read, replaced or drawn elsewhere.
    static void EndPainting(TCanvas& canvas);
    static std::uint64_t Revision(const TCanvas& canvas) { return canvas.m_impl->revision; }
    static QFont Font(TCanvas& canvas);
    static const CachedFont& Cached(TCanvas& canvas);
    // Readies the painter for one drawing operation; nullptr when drawing goes nowhere (a
    // bitmap without a picture). Raises EInvalidOperation when the canvas cannot draw.
    static QPainter* Prepare(TCanvas& canvas);
    // The painter's state is about to change outside Prepare: the next Prepare sets it again.
    static void Unprepare(TCanvas& canvas) { canvas.m_impl->prepared = nullptr; }
    // Narrows the prepared painter's clip to r (canvas coordinates) for one drawing; the next
    // Prepare sets the clip again.
    static void NarrowClip(TCanvas& canvas, QPainter& p, const QRect& r);
    static int DrawText(TCanvas& canvas, const QString& text, TRect& rect, UINT format);
    // One line of text of the width given (which fits rect; -1 when not measured, for text at
    // the left that is clipped), placed by the format's alignment.
    static int DrawTextLine(
        TCanvas& canvas, std::string_view text, int width, const TRect& rect, UINT format);
    // DT_EDITCONTROL over more than one line: whole lines only, long words broken.
    static int drawEditControlText(TCanvas& canvas, const QString& text, TRect& rect, UINT format);
    static void TextOut(TCanvas& canvas, int x, int y, const QString& text, const TRect* clip);
    static QSize TextExtent(TCanvas& canvas, const QString& text);
};
