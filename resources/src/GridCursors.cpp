// The grid's link and hot-spot cursors, drawn here: black outlines on white, on a magenta
// background that the cursor keys out.
#include "resources/GridCursors.h"

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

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

// An arrow pointing down (a column), right (a row) or down-right (everything); its point is the
// hot spot.
Drawn selectArrow(TCursor id)
{
    TCanvas* c = nullptr;
    if (id == GridColSelectCursor) {
        Drawn d { blankCursor(c), { 6, 15 } };
        const std::array<TPoint, 7> down { TPoint { 4, 0 }, { 8, 0 }, { 8, 9 }, { 12, 9 },
            { 6, 15 }, { 0, 9 }, { 4, 9 } };
        c->Brush().SetColor(clBlack);
        c->Polygon(down);
        return d;
    }
    if (id == GridRowSelectCursor) {
        Drawn d { blankCursor(c), { 15, 6 } };
        const std::array<TPoint, 7> right { TPoint { 0, 4 }, { 9, 4 }, { 9, 0 }, { 15, 6 },
            { 9, 12 }, { 9, 8 }, { 0, 8 } };
        c->Brush().SetColor(clBlack);
        c->Polygon(right);
        return d;
    }
    Drawn d { blankCursor(c), { 13, 13 } };
    const std::array<TPoint, 7> diagonal { TPoint { 0, 3 }, { 3, 0 }, { 10, 7 }, { 13, 4 },
        { 13, 13 }, { 4, 13 }, { 7, 10 } };
    c->Brush().SetColor(clBlack);
    c->Polygon(diagonal);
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
    if (id < GridLinkCursor || id > GridAllSelectCursor)
        return nullptr;
    auto& cursors = drawnCursors();
    auto it = cursors.find(id);
    if (it == cursors.end())
        it = cursors.emplace(id, id == GridLinkCursor ? linkCursor() : selectArrow(id)).first;
    hotSpot = it->second.hotSpot;
    return it->second.image.get();
}

void RegisterGridCursors()
{
    if (!Screen)
        return;
    for (TCursor id = GridLinkCursor; id <= GridAllSelectCursor; ++id) {
        if (Screen->HasCursor(id))
            continue;
        TPoint hotSpot;
        if (const TBitmap* image = GridCursorImage(id, hotSpot))
            Screen->SetCursors(id, *image, hotSpot);
    }
}

} // namespace resources
