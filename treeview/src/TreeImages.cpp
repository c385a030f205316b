// The tree's built-in pictures, drawn here rather than loaded: check images of every look, the
// utility glyphs, the system-style check lists and the cursors. Nothing here keeps state.
#include "TreeImages.h"

#include "platform/Exceptions.h"
#include "platform/TThread.h"

#include <array>
#include <cstdlib>

namespace treeview {

namespace {

// Pictures are drawn in a small palette; white, silver and grey turn into the user's colours
// when a list is filled with colour mapping, the other colours stay as they are.
constexpr TColor Key = clFuchsia;
constexpr TColor HotFace = RGB(255, 236, 176);
constexpr TColor XPFrame = RGB(28, 81, 128);
constexpr TColor XPFace = RGB(246, 246, 242);
constexpr TColor XPHotFace = RGB(255, 240, 207);
constexpr TColor XPPressedFace = RGB(200, 200, 190);
constexpr TColor XPDisabled = RGB(202, 200, 187);
constexpr TColor XPMark = RGB(33, 161, 33);
constexpr int CellSize = 16;
constexpr int CheckImageCount = 25;
constexpr int UtilityImageCount = 9;

enum class Look { Light, Dark, Flat, XP };
enum class Shape { Radio, Check, Mixed };
enum class State { Normal, Hot, Pressed, Disabled };

struct Style {
    Look look;
    bool tick; // a thin tick instead of the bold check mark
};

struct Colors {
    TColor frame;
    TColor face;
    TColor mark;
};

Colors colorsFor(Look look, State state)
{
    if (look == Look::XP) {
        switch (state) {
        case State::Normal:
            return { XPFrame, XPFace, XPMark };
        case State::Hot:
            return { XPFrame, XPHotFace, XPMark };
        case State::Pressed:
            return { XPFrame, XPPressedFace, XPMark };
        case State::Disabled:
            return { XPDisabled, XPFace, XPDisabled };
        }
    }
    const TColor frame = look == Look::Light ? clGray : clBlack;
    switch (state) {
    case State::Normal:
        return { frame, clWhite, clBlack };
    case State::Hot:
        return { frame, HotFace, clBlack };
    case State::Pressed:
        return { frame, clSilver, clBlack };
    case State::Disabled:
        return { clGray, clSilver, clGray };
    }
    return { frame, clWhite, clBlack };
}

void line(TCanvas& c, TColor color, int x1, int y1, int x2, int y2)
{
    // Both end points drawn: the canvas leaves out the last one.
    c.Pen().SetColor(color);
    c.MoveTo(x1, y1);
    c.LineTo(x2, y2);
    c.SetPixels(x2, y2, color);
}

void fill(TCanvas& c, TColor color, const TRect& r)
{
    c.Brush().SetColor(color);
    c.Brush().SetStyle(bsSolid);
    c.FillRect(r);
}

// The check mark of a 13 x 13 box runs through the box's centre (left + 6, top + 6), so that
// one probe there tells a checked box from an empty one whatever the look.
void drawMark(TCanvas& c, const TRect& box, TColor color, bool thin)
{
    const int l = box.Left, t = box.Top;
    const int strokes = thin ? 1 : 3;
    for (int dy = 0; dy < strokes; ++dy) {
        line(c, color, l + 1, t + 5 + dy, l + 4, t + 8 + dy);
        line(c, color, l + 4, t + 8 + dy, l + 10, t + 2 + dy);
    }
}

void drawSunkenFrame(TCanvas& c, const TRect& r, const Colors& colors)
{
    fill(c, colors.face, r);
    const int l = r.Left, t = r.Top, rr = r.Right - 1, b = r.Bottom - 1;
    line(c, clGray, l, b - 1, l, t);
    line(c, clGray, l, t, rr - 1, t);
    line(c, clBlack, l + 1, b - 2, l + 1, t + 1);
    line(c, clBlack, l + 1, t + 1, rr - 2, t + 1);
    line(c, clWhite, l, b, rr, b);
    line(c, clWhite, rr, b, rr, t);
    line(c, clSilver, l + 1, b - 1, rr - 1, b - 1);
    line(c, clSilver, rr - 1, b - 1, rr - 1, t + 1);
}

// Paints a radio button, check box or mixed check box into the 13 x 13 box.
void paintCheck(TCanvas& c, const TRect& box, Style style, Shape shape, State state, bool checked)
{
    const Colors colors = colorsFor(style.look, state);
    if (shape == Shape::Radio) {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(colors.face);
        c.Pen().SetColor(
            style.look == Look::Dark && state != State::Disabled ? clGray : colors.frame);
        c.Ellipse(box);
        if (style.look == Look::Dark && state != State::Disabled) {
            c.Brush().SetStyle(bsClear);
            c.Pen().SetColor(clBlack);
            c.Ellipse(box.Left + 1, box.Top + 1, box.Right - 1, box.Bottom - 1);
        }
        if (checked) {
            c.Brush().SetStyle(bsSolid);
            c.Brush().SetColor(colors.mark);
            c.Pen().SetColor(colors.mark);
            c.Ellipse(box.Left + 4, box.Top + 4, box.Left + 9, box.Top + 9);
        }
        return;
    }
    if (style.look == Look::Dark && state != State::Disabled)
        drawSunkenFrame(c, box, colors);
    else {
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(colors.face);
        c.Pen().SetColor(colors.frame);
        c.Rectangle(box);
    }
    if (shape == Shape::Mixed)
        fill(c, colors.mark, TRect { box.Left + 3, box.Top + 3, box.Left + 10, box.Top + 10 });
    else if (checked)
        drawMark(c, box, colors.mark, style.tick);
}

void paintPushButton(TCanvas& c, const TRect& r, Look look, State state)
{
    const int l = r.Left, t = r.Top, rr = r.Right - 1, b = r.Bottom - 1;
    if (look == Look::XP) {
        const Colors colors = colorsFor(look, state);
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(colors.face);
        c.Pen().SetColor(colors.frame);
        c.RoundRect(r.Left, r.Top, r.Right, r.Bottom, 4, 4);
        return;
    }
    const TColor face = state == State::Hot ? HotFace : clSilver;
    fill(c, face, r);
    if (look == Look::Flat || state == State::Disabled) {
        c.Brush().SetStyle(bsClear);
        c.Pen().SetColor(state == State::Disabled ? clGray : clBlack);
        c.Rectangle(r);
        if (look == Look::Flat && state == State::Pressed)
            fill(c, clGray, TRect { l + 1, t + 1, rr, b });
        return;
    }
    const bool pressed = state == State::Pressed;
    const TColor lightEdge = pressed ? clBlack : clWhite;
    const TColor darkEdge = pressed ? clWhite : clBlack;
    line(c, lightEdge, l, b - 1, l, t);
    line(c, lightEdge, l, t, rr - 1, t);
    line(c, darkEdge, l, b, rr, b);
    line(c, darkEdge, rr, b, rr, t);
    line(c, clGray, l + 1, b - 1, rr - 1, b - 1);
    line(c, clGray, rr - 1, b - 1, rr - 1, t + 1);
}

constexpr std::array<State, 4> AllStates { State::Normal, State::Hot, State::Pressed,
    State::Disabled };

// The check box inside a cell: inset 1 left, 2 top, 2 right and 1 bottom, 13 x 13 in a cell
// of 16.
TRect boxInCell(int cellLeft, int size)
{
    return TRect { cellLeft + 1, 2, cellLeft + size - 2, size - 1 };
}

TBitmap keyedBitmap(int width, int height, TColor key)
{
    TBitmap bitmap(width, height);
    fill(bitmap.Canvas(), key, TRect { 0, 0, width, height });
    return bitmap;
}

// Images 1 to 20 of a check list: radio buttons, check boxes and mixed check boxes, each
// group in the states normal, hot, pressed and disabled, unchecked groups before checked.
void paintCheckImages(TCanvas& c, int size, auto&& paint)
{
    int index = 1;
    for (Shape shape : { Shape::Radio, Shape::Check }) {
        for (bool checked : { false, true })
            for (State state : AllStates)
                paint(c, boxInCell(index++ * size, size), shape, state, checked);
    }
    for (State state : AllStates)
        paint(c, boxInCell(index++ * size, size), Shape::Mixed, state, true);
}

TBitmap checkStrip(Style style)
{
    TBitmap strip = keyedBitmap(CheckImageCount * CellSize, CellSize, Key);
    TCanvas& c = strip.Canvas();
    paintCheckImages(c, CellSize,
        [&](TCanvas& canvas, const TRect& box, Shape shape, State state, bool checked) {
            paintCheck(canvas, box, style, shape, state, checked);
        });
    for (int i = 0; i < 4; ++i) {
        const int left = (21 + i) * CellSize;
        paintPushButton(c, TRect { left + 1, 1, left + CellSize - 1, CellSize - 1 }, style.look,
            AllStates[std::size_t(i)]);
    }
    return strip;
}

void triangle(TCanvas& c, TColor color, TPoint a, TPoint b, TPoint d)
{
    const std::array<TPoint, 3> points { a, b, d };
    c.Brush().SetStyle(bsSolid);
    c.Brush().SetColor(color);
    c.Pen().SetColor(color);
    c.Polygon(points);
}

TBitmap utilityStrip()
{
    TBitmap strip = keyedBitmap(UtilityImageCount * CellSize, CellSize, Key);
    TCanvas& c = strip.Canvas();
    // Drop marks: a bar at the cell's edge with an arrow pointing at it.
    fill(c, clBlack, TRect { 0, 1, 2, 15 });
    triangle(c, clBlack, { 3, 4 }, { 3, 11 }, { 6, 7 });
    fill(c, clBlack, TRect { 16 + 14, 1, 16 + 16, 15 });
    triangle(c, clBlack, { 16 + 12, 4 }, { 16 + 12, 11 }, { 16 + 9, 7 });
    // Sort glyphs, plain then themed: descending points down, ascending up.
    for (int themed = 0; themed < 2; ++themed) {
        const TColor color = themed ? clBlack : clGray;
        const int down = (2 + 2 * themed) * CellSize, up = down + CellSize;
        triangle(c, color, { down + 4, 6 }, { down + 12, 6 }, { down + 8, 10 });
        triangle(c, color, { up + 4, 10 }, { up + 12, 10 }, { up + 8, 6 });
    }
    // The hot bar under a header cell: left end, a middle piece that repeats, right end.
    constexpr TColor Bar = RGB(248, 179, 48);
    fill(c, Bar, TRect { 6 * CellSize + 2, 13, 7 * CellSize, 16 });
    fill(c, Bar, TRect { 7 * CellSize, 13, 8 * CellSize, 16 });
    fill(c, Bar, TRect { 8 * CellSize, 13, 9 * CellSize - 2, 16 });
    return strip;
}

TCriticalSection g_fillSection;

} // namespace

TBitmap InternalImageStrip(std::string_view name)
{
    if (name == "TREE_CHECK_LIGHT")
        return checkStrip({ Look::Light, false });
    if (name == "TREE_CHECK_DARK")
        return checkStrip({ Look::Dark, false });
    if (name == "TREE_TICK_LIGHT")
        return checkStrip({ Look::Light, true });
    if (name == "TREE_TICK_DARK")
        return checkStrip({ Look::Dark, true });
    if (name == "TREE_FLAT")
        return checkStrip({ Look::Flat, false });
    if (name == "TREE_XP")
        return checkStrip({ Look::XP, false });
    if (name == "TREE_UTILITIES")
        return utilityStrip();
    return TBitmap();
}

void MapSystemColors(TBitmap& bitmap)
{
    const TColor window = ColorToRGB(clWindow);
    const TColor face = ColorToRGB(clBtnFace);
    const TColor shadow = ColorToRGB(clBtnShadow);
    TCanvas& c = bitmap.Canvas();
    for (int y = 0; y < bitmap.Height(); ++y)
        for (int x = 0; x < bitmap.Width(); ++x) {
            const TColor pixel = c.Pixels(x, y);
            if (pixel == clWhite)
                c.SetPixels(x, y, window);
            else if (pixel == clSilver)
                c.SetPixels(x, y, face);
            else if (pixel == clGray)
                c.SetPixels(x, y, shadow);
        }
}

void FillImageList(TImageList& list, const TBitmap& strip, const std::string& name, bool mapColors)
{
    // Trees on other threads may reload their lists when system colours change.
    TCriticalSection::Guard guard(g_fillSection);
    if (strip.Height() < 1)
        throw EAssertionFailed("Internal image \"" + name + "\" is missing or corrupt.");
    TBitmap source = strip;
    if (mapColors)
        MapSystemColors(source);
    const int size = source.Height();
    list.Clear();
    list.SetSize(size, size);
    for (int left = 0; left + size <= source.Width(); left += size) {
        TBitmap cell(size, size);
        cell.Canvas().Draw(-left, 0, source);
        list.AddMasked(cell, cell.Canvas().Pixels(0, 0));
    }
}

void BuildSystemCheckImages(TImageList& list, bool flat, const TImageList& buttons)
{
    const int size = SystemCheckSize;
    list.Clear();
    list.SetSize(size, size);
    // Red stays see-through; the boxes themselves are drawn on the window colour.
    TBitmap strip = keyedBitmap(CheckImageCount * size, size, clRed);
    const Style style { flat ? Look::Flat : Look::Dark, false };
    paintCheckImages(strip.Canvas(), size,
        [&](TCanvas& canvas, const TRect& box, Shape shape, State state, bool checked) {
            paintCheck(canvas, box, style, shape, state, checked);
        });
    MapSystemColors(strip);
    // The push buttons come from a list that already has the user's colours.
    for (int index = 21; index < CheckImageCount; ++index)
        buttons.Draw(strip.Canvas(), index * size + (size - buttons.Width()) / 2,
            (size - buttons.Height()) / 2, index);
    list.AddMasked(strip, clRed);
}

TBitmap CursorImage(std::string_view name)
{
    constexpr int Size = 32;
    constexpr int Mid = Size / 2;
    TBitmap image = keyedBitmap(Size, Size, Key);
    image.SetTransparent(true);
    image.SetTransparentColor(Key);
    TCanvas& c = image.Canvas();
    auto arrow = [&](int dx, int dy) {
        // A filled head pointing away from the centre, outlined in white so it shows on dark
        // backgrounds too.
        const int reach = (dx != 0 && dy != 0) ? 10 : 13;
        const int baseReach = reach - 5;
        const TPoint tip { Mid + dx * reach, Mid + dy * reach };
        const TPoint base { Mid + dx * baseReach, Mid + dy * baseReach };
        const int px = -dy * 4, py = dx * 4;
        const std::array<TPoint, 3> points { tip, TPoint { base.X + px, base.Y + py },
            TPoint { base.X - px, base.Y - py } };
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(clBlack);
        c.Pen().SetColor(clWhite);
        c.Polygon(points);
    };
    if (name == "TREE_HEADERSPLIT") {
        fill(c, clBlack, TRect { Mid - 2, 6, Mid, 26 });
        fill(c, clBlack, TRect { Mid + 1, 6, Mid + 3, 26 });
        arrow(-1, 0);
        arrow(1, 0);
        return image;
    }
    struct Direction {
        int dx, dy;
    };
    struct Arrows {
        std::string_view name;
        std::size_t count;
        std::array<Direction, 4> directions;
    };
    static constexpr std::array<Arrows, 11> Table { {
        { "TREE_MOVEALL", 4, { { { 0, -1 }, { 0, 1 }, { 1, 0 }, { -1, 0 } } } },
        { "TREE_MOVEEW", 2, { { { 1, 0 }, { -1, 0 } } } },
        { "TREE_MOVENS", 2, { { { 0, -1 }, { 0, 1 } } } },
        { "TREE_MOVENW", 1, { { { -1, -1 } } } },
        { "TREE_MOVESW", 1, { { { -1, 1 } } } },
        { "TREE_MOVEW", 1, { { { -1, 0 } } } },
        { "TREE_MOVENE", 1, { { { 1, -1 } } } },
        { "TREE_MOVESE", 1, { { { 1, 1 } } } },
        { "TREE_MOVEE", 1, { { { 1, 0 } } } },
        { "TREE_MOVEN", 1, { { { 0, -1 } } } },
        { "TREE_MOVES", 1, { { { 0, 1 } } } },
    } };
    for (const Arrows& entry : Table) {
        if (entry.name != name)
            continue;
        // The dot marks where the middle click started the panning.
        c.Brush().SetStyle(bsSolid);
        c.Brush().SetColor(clBlack);
        c.Pen().SetColor(clWhite);
        c.Ellipse(Mid - 3, Mid - 3, Mid + 4, Mid + 4);
        for (std::size_t i = 0; i < entry.count; ++i)
            arrow(entry.directions[i].dx, entry.directions[i].dy);
        return image;
    }
    return TBitmap();
}

} // namespace treeview
