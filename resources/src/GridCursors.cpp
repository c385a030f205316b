// The grid's cursors in one place: the link cursor is drawn here (a black outline on white, on a
// magenta background that the cursor keys out); the pan and hot-spot cursors come from their own
// files.
#include "resources/GridCursors.h"

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "resources/GridSizeCursors.h"

#include <array>
#include <map>
#include <memory>

namespace resources {

namespace {

constexpr int CursorSize = 32;
constexpr TColor KeyColour = 0xFF00FF;

struct Drawn {
    std::unique_ptr<TBitmap> image;
    TPoint hotSpot;
};

std::unique_ptr<TBitmap> blankCursor(TCanvas*& canvas)
{
    auto image = std::make_unique<TBitmap>();
    image->SetSize(CursorSize, CursorSize);
    image->SetTransparent(true);
    image->SetTransparentColor(KeyColour);
    canvas = &image->Canvas();
    canvas->Brush().SetColor(KeyColour);
    canvas->FillRect({ 0, 0, CursorSize, CursorSize });
    canvas->Pen().SetColor(clBlack);
    canvas->Brush().SetColor(clWhite);
    return image;
}

// A hand with the forefinger up; the tip is the hot spot.
Drawn linkCursor()
{
    TCanvas* c = nullptr;
    Drawn d { blankCursor(c), { 6, 1 } };
    const std::array<TPoint, 16> hand { TPoint { 5, 1 }, { 8, 1 }, { 8, 9 }, { 11, 9 }, { 11, 10 },
        { 14, 10 }, { 14, 11 }, { 17, 11 }, { 18, 13 }, { 18, 20 }, { 16, 23 }, { 7, 23 },
        { 1, 15 }, { 2, 13 }, { 5, 15 }, { 5, 1 } };
    c->Polygon(hand);
    c->MoveTo(8, 15);
    c->LineTo(8, 20);
    c->MoveTo(11, 15);
    c->LineTo(11, 20);
    c->MoveTo(14, 15);
    c->LineTo(14, 20);
    return d;
}

std::map<TCursor, Drawn>& drawnCursors()
{
    static std::map<TCursor, Drawn> cursors;
    return cursors;
}

} // namespace

const TBitmap* GridCursorImage(TCursor id, TPoint& hotSpot)
{
    if (id >= GridPanCursor && id < GridLinkCursor)
        return GridPanCursorImage(id, hotSpot);
    if (id > GridLinkCursor)
        return GridSizeCursorImage(id, hotSpot);
    if (id != GridLinkCursor)
        return nullptr;
    auto& cursors = drawnCursors();
    auto it = cursors.find(id);
    if (it == cursors.end())
        it = cursors.emplace(id, linkCursor()).first;
    hotSpot = it->second.hotSpot;
    return it->second.image.get();
}

void RegisterGridCursors()
{
    if (!Screen)
        return;
    for (TCursor id = GridPanCursor; id <= GridAllSelectCursor; ++id) {
        if (Screen->HasCursor(id))
            continue;
        TPoint hotSpot;
        if (const TBitmap* image = GridCursorImage(id, hotSpot))
            Screen->SetCursors(id, *image, hotSpot);
    }
}

} // namespace resources
