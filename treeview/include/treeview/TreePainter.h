// TreePainter: what the tree's painting keeps between frames: the button pictures and the line
// pattern with the look they were made from, the row bitmap every frame paints into, and the
// marks a frame shows (drop mode, rubber band). What to paint where is the tree's business.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/Types.h"
#include "treeview/TreePaint.h"
#include "treeview/TreeTypes.h"

#include <memory>
#include <optional>

namespace treeview {

// What the button pictures and the line pattern are made from; colours resolved to RGB.
struct TreeButtonLook {
    TTreeButtonStyle ButtonStyle = bsRectangle;
    TTreeButtonFillMode FillMode = fmTreeColor;
    TTreeLineStyle LineStyle = lsDotted;
    bool Themed = false;
    // The face of fmTreeColor, the frame, and the plus and minus signs.
    TColor TreeColor = clWhite;
    TColor LineColor = clBlack;
    TColor SignColor = clBlack;
    bool operator==(const TreeButtonLook&) const = default;
};

// Owned by the tree; main thread only. The pictures and pattern are made only when asked to
// (MakeButtons, MakeLinePattern); NoteLook tells when the look has changed since.
class TreePainter {
public:
    class RowFrame;

    TreePainter() = default;
    TreePainter(const TreePainter&) = delete;
    TreePainter& operator=(const TreePainter&) = delete;

    // -- Button pictures and line pattern

    // Remembers look; true when the pictures and pattern must be made again: the first time,
    // when look differs from the last one, and always for the owner's line style, which the
    // owner may change at any time.
    bool NoteLook(const TreeButtonLook& look);
    // Draws the 9 x 9 plus and minus pictures of look, with a transparent key colour around
    // their shapes.
    void MakeButtons(const TreeButtonLook& look);
    // Solid: every bit clear; dotted, and the owner's style until the owner fills it in: clear
    // and set bits alternating in both directions. Clear bits draw in the line colour.
    void MakeLinePattern(TTreeLineStyle style) noexcept;

    const TBitmap& PlusBitmap() const noexcept { return m_plusBitmap; }
    const TBitmap& MinusBitmap() const noexcept { return m_minusBitmap; }
    int ButtonWidth() const noexcept { return m_plusBitmap.Width(); }
    int ButtonHeight() const noexcept { return m_plusBitmap.Height(); }
    const TLinePatternBits& LinePattern() const noexcept { return m_linePattern; }
    // The pattern for the owner to fill in (lsCustomStyle).
    TLinePatternBits& LinePattern() noexcept { return m_linePattern; }

    // The minus picture for an expanded node, the plus picture otherwise, top-left at (x, y).
    void DrawButton(TCanvas& canvas, int x, int y, bool expanded) const
    {
        canvas.Draw(x, y, expanded ? m_minusBitmap : m_plusBitmap);
    }
    // Fills line (one pixel wide or high) with the pattern: clear bits in lineColor, set bits
    // in backColor. The pattern's cell (0, 0) lies at the canvas's brush origin, so that lines
    // of neighbouring rows keep their phase.
    void DrawLine(TCanvas& canvas, const TRect& line, TColor lineColor, TColor backColor) const
    {
        canvas.FillPatternRect(line, m_linePattern, lineColor, backColor);
    }

    // -- Marks

    TDropMode DropMode() const noexcept { return m_dropMode; }
    void SetDropMode(TDropMode mode) noexcept { m_dropMode = mode; }
    // The mark of dmAbove (at r's top) or dmBelow (at its bottom) in color; nothing for the
    // other modes. The canvas keeps its pen and brush.
    void DrawDropMark(TCanvas& canvas, const TRect& r, TColor color) const;
    // The rubber band in tree coordinates, corners in drag order.
    const TRect& SelectionBand() const noexcept { return m_selectionBand; }
    void SetSelectionBand(const TRect& r) noexcept { m_selectionBand = r; }

    // -- The row bitmap

    // Starts a frame's rows on the painter's row bitmap, or on a bitmap of the frame's own while
    // another frame has it (an owner painting the tree from a paint event).
    RowFrame StartFrame();
    // The bitmap frames paint their rows into; kept from frame to frame.
    const TBitmap& RowBitmap() const noexcept { return m_rowBitmap; }

private:
    TBitmap m_plusBitmap;
    TBitmap m_minusBitmap;
    TLinePatternBits m_linePattern {};
    std::optional<TreeButtonLook> m_look;
    TDropMode m_dropMode = dmNowhere;
    TRect m_selectionBand {};
    TBitmap m_rowBitmap;
    bool m_rowBitmapBusy = false;
};

// One frame's use of a row bitmap. The frame starts as a new bitmap would: its canvas with the
// default pen, brush, font and origins, its first row white; from then on a row starts with
// what the row before it left. The bitmap is resized only when a row's size differs from the
// last one's.
class TreePainter::RowFrame {
public:
    RowFrame(const RowFrame&) = delete;
    RowFrame& operator=(const RowFrame&) = delete;
    ~RowFrame();

    TCanvas& Canvas() noexcept { return m_bitmap->Canvas(); }
    // The bitmap sized width x height for the next row.
    TBitmap& Row(int width, int height);

private:
    friend class TreePainter;
    explicit RowFrame(TreePainter& painter);

    TreePainter& m_painter;
    std::unique_ptr<TBitmap> m_own;
    TBitmap* m_bitmap;
    bool m_fresh = true;
};

} // namespace treeview
