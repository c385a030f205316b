// Drawing: pen, brush and font, and the canvas that draws with them on a bitmap or, while it
// paints, on a control. Coordinates are pixels; rectangles exclude their Right and Bottom.
#pragma once

#include "platform/EnumSet.h"
#include "platform/Messages.h"
#include "platform/TObject.h"
#include "platform/Types.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <span>
#include <string>
#include <string_view>

class TBitmap;

// A system colour resolved through the palette of the running GUI (fixed classic values when
// there is none); any other colour unchanged.
TColor ColorToRGB(TColor color);

enum TPenStyle { psSolid, psDash, psDot, psDashDot, psDashDotDot, psClear, psInsideFrame };

class TPen {
public:
    TColor Color() const noexcept { return m_color; }
    void SetColor(TColor value) noexcept { m_color = value; }
    int Width() const noexcept { return m_width; }
    void SetWidth(int value) noexcept { m_width = value < 1 ? 1 : value; }
    // psDot draws every other pixel, as a one-pixel dotted line should look.
    TPenStyle Style() const noexcept { return m_style; }
    void SetStyle(TPenStyle value) noexcept { m_style = value; }
    bool operator==(const TPen&) const = default;

private:
    TColor m_color = clBlack;
    int m_width = 1;
    TPenStyle m_style = psSolid;
};

enum TBrushStyle {
    bsSolid,
    bsClear,
    bsHorizontal,
    bsVertical,
    bsFDiagonal,
    bsBDiagonal,
    bsCross,
    bsDiagCross
};

class TBrush {
public:
    TColor Color() const noexcept { return m_color; }
    // Setting a colour on a clear brush makes it solid again.
    void SetColor(TColor value) noexcept
    {
        m_color = value;
        if (m_style == bsClear)
            m_style = bsSolid;
    }
    TBrushStyle Style() const noexcept { return m_style; }
    void SetStyle(TBrushStyle value) noexcept { m_style = value; }
    bool operator==(const TBrush&) const = default;

private:
    TColor m_color = clWhite;
    TBrushStyle m_style = bsSolid;
};

enum TFontStyle { fsBold, fsItalic, fsUnderline, fsStrikeOut };
using TFontStyles = EnumSet<TFontStyle>;

// A font by name, size and style. Height is in pixels: negative for the character height, as
// fonts are usually given; Size is in points at 96 pixels per inch. A height of 0 (size 0)
// draws at the smallest size, one pixel. Orientation turns text counter-clockwise in tenths of
// a degree. OnChange fires after every change (not copied with the font).
class TFont {
public:
    static constexpr int PixelsPerInch = 96;

    TFont() = default;
    TFont(const TFont& other) { copyValues(other); }
    TFont& operator=(const TFont& other)
    {
        Assign(other);
        return *this;
    }

    const std::string& Name() const noexcept { return m_name; }
    void SetName(std::string value);
    int Height() const noexcept { return m_height; }
    void SetHeight(int value);
    int Size() const noexcept;
    void SetSize(int points);
    TColor Color() const noexcept { return m_color; }
    void SetColor(TColor value);
    TFontStyles Style() const noexcept { return m_style; }
    void SetStyle(TFontStyles value);
    int Orientation() const noexcept { return m_orientation; }
    void SetOrientation(int tenthsOfDegree);
    void Assign(const TFont& other);
    // Same name, height, colour, style and orientation.
    bool SameAs(const TFont& other) const noexcept
    {
        return m_name == other.m_name && m_height == other.m_height && m_color == other.m_color
            && m_style == other.m_style && m_orientation == other.m_orientation;
    }

    std::function<void(TFont& sender)> OnChange;

private:
    void copyValues(const TFont& other) noexcept
    {
        m_name = other.m_name;
        m_height = other.m_height;
        m_color = other.m_color;
        m_style = other.m_style;
        m_orientation = other.m_orientation;
    }
    void changed();

    std::string m_name = "DejaVu Sans";
    int m_height = -12;
    TColor m_color = clWindowText;
    TFontStyles m_style;
    int m_orientation = 0;
};

// The measures of a font, in pixels: Height = Ascent + Descent; ExternalLeading is the room the
// font asks for between lines.
struct TTextMetric {
    int Height = 0;
    int Ascent = 0;
    int Descent = 0;
    int ExternalLeading = 0;
};

// DrawText formats.
enum : UINT {
    DT_TOP = 0x0000,
    DT_LEFT = 0x0000,
    DT_CENTER = 0x0001,
    DT_RIGHT = 0x0002,
    DT_VCENTER = 0x0004,
    DT_BOTTOM = 0x0008,
    DT_WORDBREAK = 0x0010,
    DT_SINGLELINE = 0x0020,
    DT_EXPANDTABS = 0x0040,
    DT_NOCLIP = 0x0100,
    DT_CALCRECT = 0x0400,
    DT_NOPREFIX = 0x0800,
    DT_EDITCONTROL = 0x2000,
    DT_PATH_ELLIPSIS = 0x4000,
    DT_END_ELLIPSIS = 0x8000,
    DT_RTLREADING = 0x20000,
    DT_WORD_ELLIPSIS = 0x40000,
    DT_HIDEPREFIX = 0x100000,
};

// An 8 x 8 monochrome pattern, one byte per row, the high bit leftmost.
using TMonoPattern = std::array<std::uint8_t, 8>;

// The pixels of a bitmap canvas for direct reading and writing: Height rows of Width 32-bit
// pixels (blue, green, red, alpha in memory; colours premultiplied by alpha), Stride pixels
// apart, top row first. Pixel (0, 0) lies at canvas point Origin.
struct TPixelData {
    std::uint32_t* Bits = nullptr;
    int Width = 0;
    int Height = 0;
    int Stride = 0;
    int BitsPerPixel = 0;
    TPoint Origin;
};

// Draws on a bitmap (always) or on a control while it paints. Outside painting a control's
// canvas still measures text with its Font but raises EInvalidOperation when asked to draw.
// Text runs draw on an opaque background in the brush colour unless the brush is clear.
// Main thread only.
class TCanvas : public TObject {
public:
    TCanvas();
    TCanvas(const TCanvas&) = delete;
    TCanvas& operator=(const TCanvas&) = delete;
    ~TCanvas() override;

    TPen& Pen() noexcept { return m_pen; }
    TBrush& Brush() noexcept { return m_brush; }
    TFont& Font() noexcept { return m_font; }
    void SetFont(const TFont& font) { m_font.Assign(font); }
    TPoint PenPos() const noexcept { return m_penPos; }
    void SetPenPos(TPoint p) noexcept { m_penPos = p; }
    // True while the canvas has something to draw on.
    bool HandleAllocated() const noexcept;

    void MoveTo(int x, int y) noexcept { m_penPos = { x, y }; }
    // A line from PenPos up to, but not including, (x, y); PenPos becomes (x, y).
    void LineTo(int x, int y);
    void FillRect(const TRect& rect);
    // A one-pixel frame in the brush colour.
    void FrameRect(const TRect& rect);
    // Outline in the pen, inside filled with the brush.
    void Rectangle(int left, int top, int right, int bottom);
    void Rectangle(const TRect& r) { Rectangle(r.Left, r.Top, r.Right, r.Bottom); }
    void RoundRect(int left, int top, int right, int bottom, int cornerWidth, int cornerHeight);
    void Ellipse(int left, int top, int right, int bottom);
    void Ellipse(const TRect& r) { Ellipse(r.Left, r.Top, r.Right, r.Bottom); }
    void Polygon(std::span<const TPoint> points);
    void Polyline(std::span<const TPoint> points);
    // A dotted frame that a second call with the same rectangle removes again.
    void DrawFocusRect(const TRect& rect);
    // Fills rect with pattern: clear bits in clearColor, set bits in setColor. Pattern cell
    // (0, 0) lies at BrushOrigin (canvas coordinates), so that fills of neighbouring areas join.
    void FillPatternRect(
        const TRect& rect, const TMonoPattern& pattern, TColor clearColor, TColor setColor);
    TPoint BrushOrigin() const noexcept { return m_brushOrigin; }
    void SetBrushOrigin(TPoint origin) noexcept { m_brushOrigin = origin; }
    // Copies the pixels of source's rect to (x, y), replacing what was there (alpha included).
    void CopyRect(int x, int y, TBitmap& source, const TRect& rect);
    // The pixels of a bitmap canvas; false (data cleared) when the canvas draws on a control or
    // on an empty bitmap. The data stays valid until the next drawing on the canvas.
    bool LockPixels(TPixelData& data);

    // Text with its top-left at (x, y); a font with an Orientation turns it about that point.
    // Extents stay those of the unturned text.
    void TextOut(int x, int y, std::u16string_view text);
    void TextOut(int x, int y, std::string_view text);
    // Text at (x, y) clipped to rect; an opaque brush fills rect first.
    void TextRect(const TRect& rect, int x, int y, std::u16string_view text);
    void TextRect(const TRect& rect, int x, int y, std::string_view text);
    int TextWidth(std::u16string_view text);
    int TextWidth(std::string_view text);
    int TextHeight(std::u16string_view text);
    int TextHeight(std::string_view text);
    TSize TextExtent(std::u16string_view text);
    TSize TextExtent(std::string_view text);
    // The measures of the canvas's Font.
    TTextMetric TextMetrics();
    // Formats text in rect by the DT_ flags and returns its height. With DT_CALCRECT nothing is
    // drawn and rect's Right and Bottom are set to fit the text. "&" marks a prefix character
    // (it is dropped, "&&" gives "&") unless DT_NOPREFIX is given. With DT_EDITCONTROL and no
    // DT_SINGLELINE only whole lines show (the first always), a word too long for a line is
    // broken where the room runs out, and the vertical alignment flags are not used.
    int DrawText(std::u16string_view text, TRect& rect, UINT format);
    int DrawText(std::string_view text, TRect& rect, UINT format);

    // Draws bitmap with its top-left at (x, y), leaving out its transparent colour when it is
    // Transparent.
    void Draw(int x, int y, const TBitmap& bitmap);
    void StretchDraw(const TRect& rect, const TBitmap& bitmap);

    // Pixel of a bitmap canvas (clNone outside it, or on a control's canvas).
    TColor Pixels(int x, int y) const;
    void SetPixels(int x, int y, TColor color);

    // The area drawing may reach, in canvas coordinates: the painted area of a control, the
    // whole bitmap, narrowed by SetClipRect.
    TRect ClipRect() const;
    // Whether some of rect lies in the area drawing may reach; while a control paints, in the
    // parts it was asked to paint, which ClipRect only bounds.
    bool RectVisible(const TRect& rect) const;
    // Limits drawing to rect (within the area the canvas may reach at all).
    void SetClipRect(const TRect& rect);
    void ResetClipRect();
    // Canvas coordinates of the device's top-left pixel: drawing at (x, y) lands at
    // (x - WindowOrg.X, y - WindowOrg.Y) on the device.
    TPoint WindowOrg() const noexcept;
    void SetWindowOrg(TPoint origin) noexcept;

private:
    friend struct CanvasAccess;
    struct Impl;

    TPen m_pen;
    TBrush m_brush;
    TFont m_font;
    TPoint m_penPos;
    TPoint m_brushOrigin;
    std::unique_ptr<Impl> m_impl;
};
