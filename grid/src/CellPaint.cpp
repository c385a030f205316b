/*
 * Computes, from plain values alone, what painting a cell needs: DrawText flags for cell text,
 * left edges and rectangles for check boxes and other graphics, the text rectangle left beside or
 * under a graphic, the chosen radio option, the sort glyph's point, band colours, progress percent
 * and fill, the box of turned text and a stepped colour. None of the functions keeps state or
 * draws. CellGraphicRect and CellTextRect read the same alignment kinds: placing a graphic before,
 * after, above or under the text moves the graphic there and shrinks the text rectangle by its
 * size.
 */
#include "grid/CellPaint.h"

#include "platform/TCanvas.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>

namespace grid {

UINT CellTextFlags(bool oneLine, bool wordWrap, bool multiLineCells, bool endEllipsis,
    TAlignment hAlign, TVAlignment vAlign)
{
    // Example: no one-line, no wrap, no multi-line, centred both ways gives DT_EDITCONTROL,
    // DT_NOPREFIX, DT_EXPANDTABS, DT_SINGLELINE, DT_CENTER and DT_VCENTER; left and top add no
    // bit.
    UINT flags = DT_EDITCONTROL;
    if (oneLine && !wordWrap) {
        // One line without wrap replaces the start value, dropping DT_EDITCONTROL.
        flags = DT_SINGLELINE;
        if (endEllipsis)
            flags |= DT_END_ELLIPSIS;
    }
    flags |= DT_NOPREFIX | DT_EXPANDTABS;
    if (wordWrap)
        flags |= DT_EDITCONTROL | DT_WORDBREAK;
    else if (!multiLineCells)
        flags |= DT_SINGLELINE;
    switch (hAlign) {
    case taRightJustify:
        flags |= DT_RIGHT;
        break;
    case taCenter:
        flags |= DT_CENTER;
        break;
    case taLeftJustify:
        break;
    }
    switch (vAlign) {
    case vtaCenter:
        flags |= DT_VCENTER;
        break;
    case vtaBottom:
        flags |= DT_BOTTOM;
        break;
    case vtaTop:
        break;
    }
    return flags;
}

// Examples with cell 0 to 100, size 13 and text 40 wide: centred gives 0 - 13 + 60 / 2 = 17, just
// left of the centred text; right gives 100 - 40 - 13 - 1 = 46; a data box ignores the text width.
int CheckBoxLeft(const TRect& cell, TAlignment hAlign, int size, int textWidth, bool dataBox)
{
    int x = cell.Left + 1;
    switch (hAlign) {
    case taLeftJustify:
        break;
    case taRightJustify:
        x = dataBox ? cell.Right - size - 1 : cell.Right - textWidth - size - 1;
        break;
    case taCenter:
        if (dataBox || textWidth == 0)
            x = cell.Left + std::max(0, cell.Right - size - cell.Left) / 2;
        else
            x = cell.Left - size + std::max(0, cell.Right - textWidth - cell.Left) / 2;
        break;
    }
    // Any x left of the cell goes back to one pixel inside it.
    return x < cell.Left ? cell.Left + 1 : x;
}

TRect CellGraphicRect(const TRect& cell, TCellHAlign hAlign, TCellVAlign vAlign, TSize size,
    TAlignment textAlign, int textWidth)
{
    int x = cell.Left + 1;
    int width = size.cx;
    switch (hAlign) {
    case haLeft:
        break;
    case haRight:
        x = cell.Right - 1 - width;
        break;
    case haCenter:
        // A graphic wider than the cell starts one pixel in rather than off its left; cell 10 to
        // 110 with width 20 gives x 50.
        x = width > cell.Width() ? cell.Left + 1 : cell.Left + (cell.Width() - width) / 2;
        break;
    case haBeforeText:
        if (textAlign != taLeftJustify) {
            x = cell.Right - textWidth - width;
            if (x < cell.Left)
                x = cell.Left + 1;
        }
        break;
    case haAfterText:
        x = textAlign == taRightJustify ? cell.Right - 1 - width : cell.Left + textWidth;
        break;
    case haFull:
        x = cell.Left;
        // Full alignment covers the whole cell, ignoring the graphic's own size.
        width = cell.Width();
        break;
    }
    int y = cell.Top + 1;
    int height = size.cy;
    switch (vAlign) {
    case vaTop:
    case vaAboveText:
        break;
    case vaBottom:
        y = cell.Bottom - 1 - height;
        break;
    case vaCenter:
        y = height > cell.Height() ? cell.Top + 1 : cell.Top + (cell.Height() - height) / 2;
        break;
    case vaUnderText:
        // Under text the graphic sits on the bottom edge, without the one-pixel gap of bottom
        // alignment.
        y = cell.Bottom - height;
        break;
    case vaFull:
        y = cell.Top;
        height = cell.Height();
        break;
    }
    return { x, y, x + width, y + height };
}

TRect CellTextRect(
    const TRect& cell, TPoint textOffset, TCellHAlign hAlign, TCellVAlign vAlign, TSize graphic)
{
    // The offset insets left, top and right but not bottom; cell 0 to 100, offset (2, 2) and a
    // 16-wide graphic before the text give a text rect from 18 to 98.
    TRect r { cell.Left + textOffset.X, cell.Top + textOffset.Y, cell.Right - textOffset.X,
        cell.Bottom };
    if (hAlign == haBeforeText)
        r.Left += graphic.cx;
    else if (hAlign == haAfterText)
        r.Right -= graphic.cx;
    if (vAlign == vaAboveText)
        r.Top += graphic.cy;
    else if (vAlign == vaUnderText)
        r.Bottom -= graphic.cy;
    return r;
}

int RadioOptionOn(const std::vector<std::string>& options, int index, std::string_view text)
{
    // A set index decides alone: one past the list gives -1 without trying the text.
    if (index >= 0)
        return index < static_cast<int>(options.size()) ? index : -1;
    // Otherwise the first option equal to the text wins.
    for (std::size_t i = 0; i < options.size(); ++i) {
        if (options[i] == text)
            return static_cast<int>(i);
    }
    return -1;
}

TPoint SortGlyphPlace(
    const TRect& cell, TAlignment hAlign, TVAlignment vAlign, int textWidth, bool html)
{
    // y is 8 in from top or bottom, or the middle; x is 8 in from the right for HTML, 10 beyond
    // the text's far side for left or right text, and 8 from the left for centred text.
    int y = cell.Top + 8;
    if (vAlign == vtaCenter)
        y = (cell.Top + cell.Bottom) / 2;
    else if (vAlign == vtaBottom)
        y = cell.Bottom - 8;
    int x;
    if (html)
        x = cell.Right - 8;
    else if (hAlign == taRightJustify)
        x = cell.Right - textWidth - 10;
    else if (hAlign == taCenter)
        x = cell.Left + 8;
    else
        x = cell.Left + textWidth + 10;
    return { x, y };
}

TColor BandColor(const TBands& bands, int row, int fixedRows)
{
    const int period = bands.PrimaryLength + bands.SecondaryLength;
    // Inactive bands, no period or a fixed row give clNone.
    if (!bands.Active || period <= 0 || row < fixedRows)
        return clNone;
    // Primary 2, secondary 1, one fixed row: rows 1 and 2 are primary, row 3 secondary, row 4
    // primary again.
    int place = (row - fixedRows) % period;
    return place < bands.PrimaryLength ? bands.PrimaryColor : bands.SecondaryColor;
}

int ProgressPercent(std::string_view text)
{
    // Spaces are trimmed and one leading "+" skipped; the rest must be a whole integer: " 150 "
    // gives 100, "-5" gives 0, and "12.5" or "" gives 0.
    while (!text.empty() && text.front() == ' ')
        text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ')
        text.remove_suffix(1);
    long long value = 0;
    const char* first = text.data();
    if (!text.empty() && text.front() == '+')
        ++first;
    const char* last = text.data() + text.size();
    const auto [end, error] = std::from_chars(first, last, value);
    if (text.empty() || error == std::errc::invalid_argument || end != last)
        return 0;
    // Too large to fit: negative text gives 0, otherwise 100.
    if (error == std::errc::result_out_of_range)
        return first < last && *first == '-' ? 0 : 100;
    return static_cast<int>(std::clamp<long long>(value, 0, 100));
}

int ProgressFill(int percent, int width)
{
    // Rounded half away from zero: 33 percent of 50 pixels is 16.5, so 17.
    return static_cast<int>(std::lround(percent * static_cast<double>(width) / 100.0));
}

RotatedText RotatedTextPlace(int angle, int width, int height)
{
    // Normalised into 0 to 359, so -90 works as 270.
    const double radians = (((angle % 360) + 360) % 360) * 3.14159265358979323846 / 180;
    const double c = std::cos(radians), s = std::sin(radians);
    // The turned corners, y downwards: along the baseline (c, -s), down the text (s, c).
    const double xs[] = { 0, width * c, height * s, width * c + height * s };
    const double ys[] = { 0, -width * s, height * c, -width * s + height * c };
    const auto [minX, maxX] = std::minmax_element(std::begin(xs), std::end(xs));
    const auto [minY, maxY] = std::minmax_element(std::begin(ys), std::end(ys));
    RotatedText place;
    // Extent is the bounding box of the turned corners, origin where the unturned top-left lands
    // in it: at 90 degrees xs {0,0,h,h} and ys {0,-w,0,-w} give extent (h, w) and origin (0, w),
    // so text starts at the box's bottom and runs up.
    place.Extent = { int(std::lround(*maxX - *minX)), int(std::lround(*maxY - *minY)) };
    place.Origin = { int(std::lround(-*minX)), int(std::lround(-*minY)) };
    return place;
}

TColor VornBandColor(int band)
{
    constexpr TColor top = 0xC0C0C0, bottom = 0xFFFFFF;
    TColor result = 0;
    // Each of the three bytes steps linearly from top to bottom over bands 0 to 9: band 3 gives
    // 0xC0 + 63 * 3 / 9 = 0xD5 per byte.
    for (int shift = 0; shift < 24; shift += 8) {
        const int a = (top >> shift) & 0xFF, b = (bottom >> shift) & 0xFF;
        result |= TColor(a + (b - a) * band / 9) << shift;
    }
    return result;
}

} // namespace grid
