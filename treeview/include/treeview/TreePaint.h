// Types of the tree's painting: paint flags, the per-call paint record, line images, the drop
// and erase modes, the bevel settings and the paint events.
#pragma once

#include "platform/EnumSet.h"
#include "platform/TCanvas.h"
#include "platform/TControl.h"
#include "platform/Types.h"
#include "treeview/TreeTypes.h"

#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace treeview {

// Measures a text in pixels.
using TextMeasure = std::function<int(std::u16string_view text)>;

// The longest prefix of s (for right-to-left the longest suffix) that fits width together with
// the ellipsis, joined with "...". Empty when s is empty, width is below 1 or the ellipsis alone
// does not fit. An ellipsisWidth of 0 is measured.
std::u16string ShortenString(const TextMeasure& measure, std::u16string_view s, int width,
    bool rightToLeft, int ellipsisWidth);

enum TTreePaintFlag : std::uint8_t {
    tpfBackground,
    tpfColumnColor,
    tpfFocusRect,
    tpfSelection,
    tpfDropMark,
    tpfGridLines,
    tpfMainOnly,
    tpfSelectedOnly,
};
using TTreePaintFlags = EnumSet<TTreePaintFlag>;
// What the window's own painting asks for: everything but main-only and selected-only.
inline constexpr TTreePaintFlags WindowPaintFlags { tpfBackground, tpfColumnColor, tpfFocusRect,
    tpfSelection, tpfDropMark, tpfGridLines };

enum TTreeImageInfoIndex : std::uint8_t { iiNormal, iiState, iiCheck, iiOverlay };

struct TTreeImageInfo {
    int Index = -1;
    int XPos = 0;
    int YPos = 0;
    bool Ghosted = false;
};

// Everything one cell's painting steps share; one per PaintTree call.
struct TTreePaintInfo {
    TCanvas* Canvas = nullptr;
    TTreePaintFlags PaintOptions;
    PTreeNode Node = nullptr;
    TColumnIndex Column = NoColumn;
    int Position = 0;
    TRect CellRect;
    TRect ContentRect;
    int NodeWidth = 0;
    TAlignment Alignment = taLeftJustify;
    TBiDiMode BidiMode = bdLeftToRight;
    TPoint BrushOrigin;
    TTreeImageInfo ImageInfo[4];
};

enum TTreeLineType : std::uint8_t {
    ltNone,
    ltBottomRight,
    ltTopDown,
    ltTopDownRight,
    ltRight,
    ltTopRight,
    ltLeft,
    ltLeftBottom,
};
using TLineImage = std::vector<TTreeLineType>;

enum TDropMode : std::uint8_t { dmNowhere, dmAbove, dmOnNode, dmBelow };
enum TItemEraseAction : std::uint8_t { eaColor, eaDefault, eaNone };

enum TBevelKind : std::uint8_t { bkNone, bkTile, bkSoft, bkFlat };
enum TBevelCut : std::uint8_t { bvNone, bvLowered, bvRaised, bvSpace };
enum TBevelEdge : std::uint8_t { beLeft, beTop, beRight, beBottom };
using TBevelEdges = EnumSet<TBevelEdge>;

// The 8 x 8 line pattern as rows of bits (clear bits draw in the line colour).
using TLinePatternBits = TMonoPattern;

using TTreePaintEvent = std::function<void(TBaseTree& Sender, TCanvas& TargetCanvas)>;
using TTreeBackgroundPaintEvent
    = std::function<void(TBaseTree& Sender, TCanvas& TargetCanvas, TRect R, bool& Handled)>;
using TTreeBeforeItemEraseEvent = std::function<void(TBaseTree& Sender, TCanvas& TargetCanvas,
    PTreeNode Node, TRect ItemRect, TColor& ItemColor, TItemEraseAction& EraseAction)>;
using TTreeAfterItemEraseEvent
    = std::function<void(TBaseTree& Sender, TCanvas& TargetCanvas, PTreeNode Node, TRect ItemRect)>;
using TTreeAfterItemPaintEvent = TTreeAfterItemEraseEvent;
using TTreeBeforeItemPaintEvent = std::function<void(
    TBaseTree& Sender, TCanvas& TargetCanvas, PTreeNode Node, TRect ItemRect, bool& CustomDraw)>;
using TTreeBeforeCellPaintEvent = std::function<void(
    TBaseTree& Sender, TCanvas& TargetCanvas, PTreeNode Node, TColumnIndex Column, TRect CellRect)>;
using TTreeAfterCellPaintEvent = TTreeBeforeCellPaintEvent;
using TTreeGetLineStyleEvent = std::function<void(TBaseTree& Sender, TLinePatternBits& Bits)>;

// Pure rules of the painter, open to tests.

// The line image of a node as the first painted row sees it (see TBaseTree::PaintTree).
// showRoot and showLines are the paint options; levels run from the top level down.
struct LineImageLevel {
    bool HasVisibleNextSibling = false;
};
// The image index of a check, or -1: by type, state, disabled and hot.
int CheckImageIndex(TCheckType checkType, TCheckState checkState, bool enabled, bool hot) noexcept;
// Turns a line image into band lines (line mode lmBands), from the last level down.
void ConvertToBandLines(TLineImage& lineImage, bool expandedWithVisibleChildren) noexcept;
// The vertical point a row's button and images align on.
int NodeAlignmentPoint(TTreeNodeAlignment alignment, int nodeHeight, int align, int imageHeight,
    bool hasImage, bool showButtons, int buttonHeight) noexcept;
// The part of r that content width wide takes by alignment: at r's left, at its right, or
// centred. Wider content sticks out of r (on both sides when centred).
inline TRect AlignedRect(TRect r, int width, TAlignment alignment) noexcept
{
    switch (alignment) {
    case taLeftJustify:
        r.Right = r.Left + width;
        break;
    case taRightJustify:
        r.Left = r.Right - width;
        break;
    case taCenter:
        r.Left += (r.Width() - width) / 2;
        r.Right = r.Left + width;
        break;
    }
    return r;
}

// Blends per pixel and channel, results clamped to 0..255 (D destination, S source):
// mode 0: D += (S - D) * A / 256 + bias with A = constantAlpha; mode 1: A = the source pixel's
// alpha; mode 2: A = source alpha * constantAlpha / 256; mode 3 (destination only, r in its
// coordinates): D = (D * (256 - A) + C * A) / 256 with C = the colour in bias. r is in source
// canvas coordinates (destination for mode 3), target where it lands on the destination. Both
// canvases must draw on 32-bit bitmaps.
enum TAlphaBlendMode : std::uint8_t {
    bmConstantAlpha,
    bmPerPixelAlpha,
    bmMasterAlpha,
    bmConstantAlphaAndColor
};
void AlphaBlend(TCanvas* source, TCanvas& destination, const TRect& r, TPoint target,
    TAlphaBlendMode mode, int constantAlpha, int bias);

} // namespace treeview
