// The action icons: small pictograms built from a sheet, a folder, a disk and a few marks.
#include "resources/ActionIcons.h"

#include "IconPainting.h"

#include <array>

namespace resources {

namespace {

using namespace icons;

constexpr TColor Paper = 0xFFFFFF;
constexpr TColor Outline = 0x505050;
constexpr TColor FolderFill = 0x40C8F0;
constexpr TColor FolderDark = 0x1880B0;
constexpr TColor DiskFill = 0xC06030;
constexpr TColor DiskDark = 0x702810;
constexpr TColor Red = 0x2020D0;
constexpr TColor Green = 0x30A030;
constexpr TColor Blue = 0xD07020;
constexpr TColor AlbumFill = 0xD08040;
constexpr TColor AlbumDark = 0x804010;

// The top-right corner is cut diagonally from (9,1) to (12,4). The Paper brush and Outline pen
// stay selected for whatever is drawn next.
void sheet(TCanvas& c)
{
    const std::array<TPoint, 5> points { TPoint { 2, 1 }, TPoint { 9, 1 }, TPoint { 12, 4 },
        TPoint { 12, 15 }, TPoint { 2, 15 } };
    c.Brush().SetColor(Paper);
    c.Pen().SetColor(Outline);
    c.Polygon(points);
}

// The tab is drawn first, so the body drawn over it from y 6 covers the tab's lower edge.
void folder(TCanvas& c)
{
    box(c, { 0, 4, 6, 7 }, FolderFill, FolderDark);
    box(c, { 0, 6, 14, 15 }, FolderFill, FolderDark);
}

// dx shifts the disk right and trims one pixel from its right edge so it stays inside the 16-pixel
// icon. For example, dx 1 gives {2, 1, 15, 15}.
void disk(TCanvas& c, int dx)
{
    box(c, { 1 + dx, 1, 15 + dx - (dx ? 1 : 0), 15 }, DiskFill, DiskDark);
    fill(c, { 4 + dx, 2, 11 + dx, 7 }, Paper); // the label
    fill(c, { 5 + dx, 10, 10 + dx, 14 }, 0xC0C0C0); // the shutter
}

// Two bars about two pixels thick cross at (x, y). For (11, 11), the rectangles span 8..15 across
// and 8..15 down.
void plus(TCanvas& c, int x, int y, TColor colour)
{
    fill(c, { x - 3, y - 1, x + 4, y + 1 }, colour);
    fill(c, { x - 1, y - 3, x + 1, y + 4 }, colour);
}

void minus(TCanvas& c, int x, int y)
{
    fill(c, { x - 3, y - 1, x + 4, y + 1 }, Red);
}

// The width goes back to 1 afterwards, so later lines are not drawn thick. The pen stays red.
void cross(TCanvas& c)
{
    c.Pen().SetColor(Red);
    c.Pen().SetWidth(2);
    c.MoveTo(3, 3);
    c.LineTo(13, 13);
    c.MoveTo(13, 3);
    c.LineTo(3, 13);
    c.Pen().SetWidth(1);
}

// A green strip inside the frame along its bottom edge forms the picture's ground.
void photo(TCanvas& c, TRect r)
{
    box(c, r, 0xF0C080, Outline);
    fill(c, { r.Left + 1, r.Bottom - 3, r.Right - 1, r.Bottom - 1 }, Green);
}

void album(TCanvas& c)
{
    box(c, { 2, 1, 13, 15 }, AlbumFill, AlbumDark);
    fill(c, { 4, 1, 5, 15 }, AlbumDark);
}

// A line is drawn at every second row from top through bottom. For (5, 12) that is y 5, 7, 9 and
// 11, four lines.
void lines(TCanvas& c, int top, int bottom)
{
    for (int y = top; y <= bottom; y += 2)
        fill(c, { 4, y, 10, y + 1 }, 0x909090);
}

// The cases follow ActionIcon's order. The default case draws DeleteAttribute's tag with a minus,
// and any index outside the enum also gets that picture.
void draw(TCanvas& c, int index)
{
    switch (index) {
    case NewLibrary:
        sheet(c);
        plus(c, 11, 11, Green);
        break;
    case OpenLibrary:
        folder(c);
        fill(c, { 9, 1, 12, 4 }, Green); // an arrow out of it
        fill(c, { 8, 2, 13, 3 }, Green);
        break;
    case SaveLibrary:
        disk(c, 0);
        break;
    case SaveLibraryAs:
        disk(c, 0);
        // The disk's lower-right corner is blanked to paper, and a blue diagonal stroke is drawn
        // across it.
        fill(c, { 9, 9, 15, 15 }, Paper);
        c.Pen().SetColor(Blue);
        c.MoveTo(10, 14);
        c.LineTo(14, 10);
        break;
    case ExitProgram:
        box(c, { 2, 1, 10, 15 }, 0x6090C0, Outline); // a door
        fill(c, { 10, 7, 15, 9 }, Red);
        break;
    case RemoveFromLibrary:
        photo(c, { 1, 1, 12, 12 });
        minus(c, 11, 12);
        break;
    case NewQuery:
        c.Brush().SetColor(Paper);
        c.Pen().SetColor(Outline);
        c.Ellipse({ 1, 1, 11, 11 }); // a magnifier
        // The handle is drawn three pixels wide and the width is reset to 1 afterwards, so later
        // drawing is not thick.
        c.Pen().SetWidth(3);
        c.MoveTo(10, 10);
        c.LineTo(14, 14);
        c.Pen().SetWidth(1);
        break;
    case RunQuery: {
        const std::array<TPoint, 3> triangle { TPoint { 4, 2 }, TPoint { 13, 8 },
            TPoint { 4, 14 } };
        c.Brush().SetColor(Green);
        c.Pen().SetColor(0x207020);
        c.Polygon(triangle);
        break;
    }
    case CopyFiles:
        photo(c, { 1, 1, 10, 10 });
        photo(c, { 5, 5, 15, 15 });
        break;
    case CloseTab:
        cross(c);
        break;
    case FileDetails:
        sheet(c);
        lines(c, 5, 12);
        break;
    case Options:
        box(c, { 3, 3, 13, 13 }, 0xA0A0A0, Outline); // a cog
        fill(c, { 7, 0, 9, 16 }, 0xA0A0A0);
        fill(c, { 0, 7, 16, 9 }, 0xA0A0A0);
        box(c, { 6, 6, 10, 10 }, Paper, Outline);
        break;
    case AddFiles:
        photo(c, { 1, 1, 12, 12 });
        plus(c, 11, 12, Green);
        break;
    case AddDirectory:
        folder(c);
        plus(c, 11, 10, Green);
        break;
    case ScanDirectory:
        folder(c);
        c.Brush().SetColor(Paper);
        c.Pen().SetColor(Outline);
        c.Ellipse({ 7, 1, 14, 8 });
        break;
    case NewAlbum:
        album(c);
        plus(c, 11, 11, Green);
        break;
    case RemoveFromAlbum:
        album(c);
        minus(c, 11, 11);
        break;
    case NewAttribute:
        box(c, { 1, 4, 15, 12 }, Paper, Blue); // a tag
        plus(c, 8, 8, Green);
        break;
    default:
        box(c, { 1, 4, 15, 12 }, Paper, Blue);
        minus(c, 8, 8);
        break;
    }
}

} // namespace

void LoadActionIcons(TImageList& list)
{
    // Passing ActionIconCount (19) makes the index handed to draw run from 0 to 18.
    loadIcons(list, ActionIconCount, draw);
}

} // namespace resources
