// The hot-spot cursors: black arrows with a white rim, so that they show on any cell colour.
#include "resources/GridSizeCursors.h"

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

#include <cstdlib>
#include <functional>
#include <map>
#include <memory>

namespace resources {

namespace {

constexpr int Size = 32;
// This magenta is set as the transparent colour in draw, so every pixel left Clear shows through.
constexpr TColor Clear = 0xFF00FF;

using Mask = std::function<bool(int x, int y)>;

// A shaft of 5 pixels ending in a head 17 wide at its base, pointing down to (16, 25).
bool downArrow(int x, int y)
{
    // The shaft covers rows 4..16 at x 14..18. The head narrows row by row: at y 17 its half-width
    // is 8, making it 17 wide, and at y 25 it is the single pixel x 16, which is the hot spot.
    if (y >= 4 && y < 17)
        return std::abs(x - 16) <= 2;
    return y >= 17 && y <= 25 && std::abs(x - 16) <= 25 - y;
}

// Pointing down and right to (25, 25): a thick diagonal and a right-angled head.
bool diagonalArrow(int x, int y)
{
    // The head is the triangle with x and y between 15 and 25 and x + y at least 40, with its
    // corner at (25, 25). The shaft is the band |x - y| <= 2 from 6 to 21.
    if (x > 25 || y > 25)
        return false;
    if (x >= 15 && y >= 15 && x + y >= 40)
        return true;
    return x >= 6 && y >= 6 && x < 22 && y < 22 && std::abs(x - y) <= 2;
}

std::unique_ptr<TBitmap> draw(const Mask& inside)
{
    auto image = std::make_unique<TBitmap>(Size, Size);
    TCanvas& c = image->Canvas();
    c.Brush().SetColor(Clear);
    c.FillRect({ 0, 0, Size, Size });
    // The bounds check makes neighbours beyond the 32 x 32 edge count as outside the shape.
    const auto in
        = [&](int x, int y) { return x >= 0 && y >= 0 && x < Size && y < Size && inside(x, y); };
    for (int y = 0; y < Size; ++y) {
        for (int x = 0; x < Size; ++x) {
            TColor colour = Clear;
            // Shape pixels are black, and any pixel with a 4-neighbour in the shape is white,
            // which gives a one-pixel rim. Every other pixel stays Clear.
            if (in(x, y))
                colour = clBlack;
            else if (in(x - 1, y) || in(x + 1, y) || in(x, y - 1) || in(x, y + 1))
                colour = clWhite;
            if (colour == Clear)
                continue;
            c.Brush().SetColor(colour);
            c.FillRect({ x, y, x + 1, y + 1 });
        }
    }
    image->SetTransparentColor(Clear);
    image->SetTransparent(true);
    return image;
}

struct Cursor {
    std::unique_ptr<TBitmap> image;
    TPoint hotSpot;
};

const Cursor* find(TCursor id)
{
    // The map keeps each cursor for the run, and pointers to its values stay valid when later
    // cursors are inserted.
    static std::map<TCursor, Cursor> made;
    if (auto it = made.find(id); it != made.end())
        return &it->second;
    Cursor cursor;
    // The row cursor calls downArrow with x and y swapped, which mirrors it across the diagonal
    // into a right-pointing arrow with its tip at (25, 16).
    if (id == GridColSelectCursor)
        cursor = { draw(downArrow), { 16, 25 } };
    else if (id == GridRowSelectCursor)
        cursor = { draw([](int x, int y) { return downArrow(y, x); }), { 25, 16 } };
    else if (id == GridAllSelectCursor)
        cursor = { draw(diagonalArrow), { 25, 25 } };
    else
        return nullptr;
    return &made.emplace(id, std::move(cursor)).first->second;
}

} // namespace

const TBitmap* GridSizeCursorImage(TCursor id, TPoint& hotSpot)
{
    const Cursor* cursor = find(id);
    if (!cursor)
        return nullptr;
    hotSpot = cursor->hotSpot;
    return cursor->image.get();
}

void RegisterGridSizeCursors()
{
    if (!Screen)
        return;
    for (const TCursor id : { GridRowSelectCursor, GridColSelectCursor, GridAllSelectCursor }) {
        // An id the screen already has is skipped, so a second call replaces nothing.
        if (Screen->HasCursor(id))
            continue;
        TPoint hotSpot;
        if (const TBitmap* image = GridSizeCursorImage(id, hotSpot))
            Screen->SetCursors(id, *image, hotSpot);
    }
}

} // namespace resources
