#include "resources/GridGlyphs.h"

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"

#include <array>
#include <map>
#include <memory>
#include <string>

namespace resources {

namespace {

// The two looks: "Windows XP" (blue frame, green tick) and "Vorn" (grey frame, shaded face).
struct Look {
    TColor frame;
    TColor face;
    TColor faceBottom; // the face shades to this towards its bottom
    TColor mark;
};

Look lookFor(bool vorn, bool enabled)
{
    if (!enabled && vorn)
        return { 0x909090, 0xE8E8E8, 0xD0D0D0, 0x909090 };
    if (!enabled)
        return { 0xB0B0B0, 0xF0F0F0, 0xF0F0F0, 0xA0A0A0 };
    if (vorn)
        return { 0x505050, 0xFFFFFF, 0xD0D0D0, 0x202020 };
    return { 0x9C5A1C, 0xFFFFFF, 0xF0E8E0, 0x21A121 };
}

TColor blend(TColor a, TColor b, int step, int steps)
{
    TColor result = 0;
    for (int shift = 0; shift < 24; shift += 8) {
        const int ca = (a >> shift) & 0xFF, cb = (b >> shift) & 0xFF;
        result |= TColor((ca + (cb - ca) * step / steps) & 0xFF) << shift;
    }
    return result;
}

void shadedFace(TCanvas& c, const TRect& r, const Look& look)
{
    const int steps = r.Height();
    for (int y = 0; y < steps; ++y) {
        c.Brush().SetColor(blend(look.face, look.faceBottom, y, steps));
        c.FillRect({ r.Left, r.Top + y, r.Right, r.Top + y + 1 });
    }
}

void drawCheck(TCanvas& c, bool checked, const Look& look)
{
    const int s = GridGlyphSize;
    shadedFace(c, { 1, 1, s - 1, s - 1 }, look);
    // Rounded corners: the top-left pixel stays the background, which drawing keys out.
    c.Brush().SetColor(look.frame);
    c.FillRect({ 1, 0, s - 1, 1 });
    c.FillRect({ 1, s - 1, s - 1, s });
    c.FillRect({ 0, 1, 1, s - 1 });
    c.FillRect({ s - 1, 1, s, s - 1 });
    if (!checked)
        return;
    // A tick three pixels thick, from the left middle down and up to the top right.
    c.Pen().SetColor(look.mark);
    for (int d = 0; d < 3; ++d) {
        c.MoveTo(3, 5 + d);
        c.LineTo(5, 7 + d);
        c.LineTo(10, 2 + d);
    }
}

void drawRadio(TCanvas& c, bool on, const Look& look)
{
    const int s = GridGlyphSize;
    c.Brush().SetColor(look.face);
    c.Pen().SetColor(look.frame);
    c.Ellipse(0, 0, s, s);
    if (!on)
        return;
    c.Brush().SetColor(look.mark);
    c.Pen().SetColor(look.mark);
    c.Ellipse(4, 4, s - 4, s - 4);
}

void drawLeaf(TCanvas& c, bool closed)
{
    // A leaf on its stalk; a closed node's leaf is folded and brown.
    const TColor fill = closed ? 0x306090 : 0x40A040;
    const TColor edge = closed ? 0x203850 : 0x206020;
    c.Pen().SetColor(edge);
    c.Brush().SetColor(fill);
    if (closed) {
        const std::array<TPoint, 3> folded { TPoint { 1, 9 }, TPoint { 9, 1 }, TPoint { 9, 9 } };
        c.Polygon(folded);
    } else
        c.Ellipse(1, 1, 10, 8);
    c.MoveTo(0, 10);
    c.LineTo(5, 5);
}

// A filled arrow 7 pixels wide and 4 high, pointing up or down, in the button text colour, with
// a pixel of background round it (the top-left one tells the background).
std::unique_ptr<TBitmap> makeSpinArrow(bool up)
{
    constexpr int width = 7, height = 4;
    auto bitmap = std::make_unique<TBitmap>(width + 2, height + 2);
    TCanvas& c = bitmap->Canvas();
    c.Brush().SetColor(GridGlyphBackground);
    c.FillRect({ 0, 0, width + 2, height + 2 });
    c.Brush().SetColor(0x000000);
    for (int line = 0; line < height; ++line) {
        // The tip is one pixel, each line further from it two more.
        const int y = 1 + (up ? line : height - 1 - line);
        c.FillRect({ height - line, y, height + 1 + line, y + 1 });
    }
    return bitmap;
}

std::unique_ptr<TBitmap> make(std::string_view name)
{
    if (name == "CellSpinUp" || name == "CellSpinDown")
        return makeSpinArrow(name == "CellSpinUp");
    const bool check = name.starts_with("CELLCHK");
    const bool radio = name.starts_with("CELLRAD");
    const bool leaf = name == "CELLLEAFOPEN" || name == "CELLLEAFCLOSE";
    int number = 0;
    if (check || radio) {
        if (name.size() != 9 || name[7] != '0' || name[8] < '1' || name[8] > '8')
            return nullptr;
        number = name[8] - '0';
    } else if (!leaf)
        return nullptr;
    const int size = leaf ? 11 : GridGlyphSize;
    auto bitmap = std::make_unique<TBitmap>(size, size);
    TCanvas& c = bitmap->Canvas();
    c.Brush().SetColor(GridGlyphBackground);
    c.FillRect({ 0, 0, size, size });
    if (leaf) {
        drawLeaf(c, name == "CELLLEAFCLOSE");
        return bitmap;
    }
    // 1..4: Windows XP, 5..8: Vorn; in each, on-enabled, off-enabled, on-disabled, off-disabled.
    const bool vorn = number >= 5;
    const int inLook = (number - 1) % 4;
    const bool on = inLook == 0 || inLook == 2;
    const bool enabled = inLook < 2;
    const Look look = lookFor(vorn, enabled);
    if (check)
        drawCheck(c, on, look);
    else
        drawRadio(c, on, look);
    return bitmap;
}

} // namespace

const TBitmap* GridBitmap(std::string_view name)
{
    static std::map<std::string, std::unique_ptr<TBitmap>, std::less<>> made;
    if (auto it = made.find(name); it != made.end())
        return it->second.get();
    std::unique_ptr<TBitmap> bitmap = make(name);
    if (!bitmap)
        return nullptr;
    return made.emplace(std::string(name), std::move(bitmap)).first->second.get();
}

} // namespace resources
