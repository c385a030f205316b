/*
 * Paints the tree view's icon set. LoadTreeIcons hands loadIcons a lambda that picks a painter for
 * each index: folder and album painters take an open flag, so one painter serves each closed/open
 * pair, image files get a picture, and any other index gets a page with lines of text. Each
 * painter draws on a 16-pixel canvas that loadIcons has already filled with the transparent
 * colour. Painters set the brush and pen themselves before each shape, so no drawing state carries
 * over from one icon to the next.
 */
#include "resources/TreeIcons.h"

#include "IconPainting.h"

#include <array>

namespace resources {

namespace {

using namespace icons;

constexpr TColor FolderFill = 0x40C8F0;
constexpr TColor FolderDark = 0x1880B0;
constexpr TColor AlbumFill = 0xD08040;
constexpr TColor AlbumDark = 0x804010;
constexpr TColor Paper = 0xFFFFFF;
constexpr TColor Outline = 0x606060;

void folder(TCanvas& c, bool open, TColor face, TColor edge)
{
    // The tab goes first so the body, which starts at y=5, covers its lower edge.
    box(c, { 1, 3, 7, 6 }, face, edge); // the tab
    if (!open) {
        box(c, { 1, 5, 15, 14 }, face, edge);
        return;
    }
    // Open, the body stops at x=13 so the flap drawn over it can reach x=15: its top edge is
    // shifted right and its bottom edge left.
    box(c, { 1, 5, 13, 14 }, face, edge);
    // The front flap, tilted open.
    const std::array<TPoint, 4> flap { TPoint { 3, 8 }, TPoint { 15, 8 }, TPoint { 13, 13 },
        TPoint { 1, 13 } };
    c.Brush().SetColor(face);
    c.Pen().SetColor(edge);
    c.Polygon(flap);
}

void album(TCanvas& c, bool open)
{
    if (!open) {
        box(c, { 2, 1, 14, 15 }, AlbumFill, AlbumDark);
        fill(c, { 4, 1, 5, 15 }, AlbumDark); // the spine
        box(c, { 7, 4, 12, 8 }, Paper, AlbumDark); // the label
        return;
    }
    // Open, two pages side by side meet at x=8.
    box(c, { 0, 3, 8, 14 }, Paper, AlbumDark);
    box(c, { 8, 3, 16, 14 }, Paper, AlbumDark);
    fill(c, { 2, 5, 6, 9 }, AlbumFill); // a photo on each page
    fill(c, { 10, 7, 14, 11 }, AlbumFill);
}

void page(TCanvas& c)
{
    // The edge from (10,1) to (13,4) cuts the top-right corner off diagonally.
    const std::array<TPoint, 5> sheet { TPoint { 3, 1 }, TPoint { 10, 1 }, TPoint { 13, 4 },
        TPoint { 13, 15 }, TPoint { 3, 15 } };
    c.Brush().SetColor(Paper);
    c.Pen().SetColor(Outline);
    c.Polygon(sheet);
}

void picture(TCanvas& c)
{
    // Order matters: the sky covers the sheet's inside, then the hill and the sun are drawn over
    // the sky.
    page(c);
    fill(c, { 4, 5, 13, 14 }, 0xF0C080); // sky
    const std::array<TPoint, 3> hill { TPoint { 4, 14 }, TPoint { 8, 8 }, TPoint { 12, 14 } };
    c.Brush().SetColor(0x409040);
    c.Pen().SetColor(0x307030);
    c.Polygon(hill);
    fill(c, { 10, 6, 12, 8 }, 0x30D0F0); // sun
}

void otherFile(TCanvas& c)
{
    page(c);
    // y takes 5, 7, 9 and 11, giving four one-pixel lines with a gap between each.
    for (int y = 5; y <= 12; y += 2)
        fill(c, { 5, y, 11, y + 1 }, 0xA0A0A0); // lines of text
}

} // namespace

void LoadTreeIcons(TImageList& list)
{
    // LibraryFolderOpen and AlbumOpen pass true. Every index not named here, up to TreeIconCount,
    // falls through to the plain page.
    loadIcons(list, TreeIconCount, [](TCanvas& c, int index) {
        switch (index) {
        case LibraryFolder:
        case LibraryFolderOpen:
            folder(c, index == LibraryFolderOpen, FolderFill, FolderDark);
            break;
        case Album:
        case AlbumOpen:
            album(c, index == AlbumOpen);
            break;
        case ImageFile:
            picture(c);
            break;
        default:
            otherFile(c);
            break;
        }
    });
}

} // namespace resources
