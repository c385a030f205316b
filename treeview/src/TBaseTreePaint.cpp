// Painting the tree: the row loop of PaintTree, row erase, cell preparation and the line image.
// The single steps (lines, buttons, images, drop mark, border, pictures) are in
// TBaseTreePaintSteps.cpp; what painting keeps between frames is the TreePainter's.
//
// Paint (WM_PAINT) -> PaintTree(window in tree coordinates)
//   OnBeforePaint; button pictures and line pattern made again if their look changed
//   the frame takes the painter's row bitmap (a paint inside a paint gets its own)
//   rows from the layout's walk at the window's top (position cache); line image of the first
//   per visible row until the window's bottom, the row bitmap sized to the row:
//     OnBeforeItemPaint -> eraseRow (OnBeforeItemErase / OnAfterItemErase)
//       -> paintCell: image slots, grid lines, prepareCell (OnBeforeCellPaint, selection, focus
//          rectangle), tree lines, button, check, state and normal images, DoPaintNode (text),
//          OnAfterCellPaint
//     OnAfterItemPaint, drop mark, rubber band, copy the row to the target
//     the walk's next row, line image follows it
//   area below the last row: OnPaintBackground or picture or colour; OnAfterPaint
#include "platform/Themes.h"
#include "treeview/TBaseTree.h"
#include "treeview/TreeGlobals.h"

#include <algorithm>

namespace treeview {

namespace {

// Leaves the painting state however PaintTree ends; a paint inside another leaves it on.
class PaintingState {
public:
    // Records whether tsPainting was already on before including it, so a paint started from
    // inside another paint leaves the state to the outer one.
    PaintingState(TTreeStates& states)
        : m_states(states)
        , m_outermost(!states.Contains(tsPainting))
    {
        m_states.Include(tsPainting);
    }
    // Copying is deleted so that only the object that set the state can clear it.
    PaintingState(const PaintingState&) = delete;
    PaintingState& operator=(const PaintingState&) = delete;
    ~PaintingState()
    {
        if (m_outermost)
            m_states.Exclude(tsPainting);
    }

private:
    TTreeStates& m_states;
    // True only when tsPainting was off at construction.
    bool m_outermost;
};

// Swaps corners so that Left <= Right and Top <= Bottom, since the rubber band can be dragged in
// any direction, e.g. {50, 80, 10, 20} becomes {10, 20, 50, 80}.
TRect ordered(TRect r) noexcept
{
    if (r.Left > r.Right)
        std::swap(r.Left, r.Right);
    if (r.Top > r.Bottom)
        std::swap(r.Top, r.Bottom);
    return r;
}

} // namespace

void TBaseTree::Paint()
{
    // The clip rectangle is in client coordinates; when it is empty no handler fires at all.
    TRect update = Canvas().ClipRect();
    if (update.IsEmpty())
        return;
    TRect window = update;
    // Subtracting the scroll offsets turns the client rectangle into tree coordinates, e.g. with
    // OffsetY -100 a clip top of 10 becomes tree y 110, while the client corner stays as the
    // target position.
    window.Offset(-m_layout.OffsetX(), -m_layout.OffsetY());
    PaintTree(Canvas(), window, { update.Left, update.Top }, WindowPaintFlags);
}

bool TBaseTree::TreeHasFocus() const
{
    return Focused();
}

bool TBaseTree::UseThemes() const
{
    // All three must agree: the tree option, the host's own theme switch and the platform's theme
    // services.
    return m_options->PaintOptions().Contains(toThemeAware) && m_host->ThemesEnabled()
        && ThemeServices().ThemesEnabled();
}

bool TBaseTree::paintIsFocusedColumn(TColumnIndex column) const noexcept
{
    // Without header columns the one pseudo column holds the focus.
    return !paintColumnsInUse() || column == m_selection.FocusedColumn();
}

TColor TBaseTree::paintColumnColor(TColumnIndex column) const noexcept
{
    // NoColumn and any other invalid index fall back to the tree's colour.
    if (!m_header.Columns().IsValidColumn(column))
        return Color();
    return m_header.Columns()[column].Color();
}

TRect TBaseTree::paintColumnRect(TColumnIndex column) const noexcept
{
    if (!m_header.Columns().IsValidColumn(column))
        return {};
    int left = 0;
    int right = 0;
    // Bounds come back in tree x; adding OffsetX moves them into client x, and the vertical span
    // is left at zero for the caller to set.
    m_header.Columns().GetColumnBounds(column, left, right);
    return { left + m_layout.OffsetX(), 0, right + m_layout.OffsetX(), 0 };
}

void TBaseTree::InvalidateColumn(TColumnIndex column)
{
    // Nothing is invalidated while updates are suspended or before the window exists.
    if (Updating() || !m_host->HandleAllocated())
        return;
    TRect r = paintColumnRect(column);
    if (r.IsEmpty())
        return;
    // The column is invalidated over the whole client height.
    r.Top = 0;
    r.Bottom = clientHeight();
    m_host->Invalidate(&r);
}

bool TBaseTree::inSelectedBranch(PTreeNode node) const noexcept
{
    // Walks from the node up through its parents and stops before the root, so a row counts when
    // it or any ancestor below the root is selected.
    for (PTreeNode run = node; run && run != m_root; run = run->Parent) {
        if (run->States & vsSelected)
            return true;
    }
    return false;
}

void TBaseTree::PaintTree(
    TCanvas& target, const TRect& window, TPoint targetPos, TTreePaintFlags flags)
{
    if (window.IsEmpty())
        return;
    // The check images are process-wide; a tree made before the GUI started sets them up here.
    startGlobals();
    // OnAfterPaint runs only after paintRows has returned, so the outermost paint has already left
    // tsPainting when it fires.
    paintRows(target, window, targetPos, flags);
    DoAfterPaint(target);
}

void TBaseTree::paintRows(
    TCanvas& target, const TRect& window, TPoint targetPos, TTreePaintFlags flags)
{
    // Lives for the whole row loop, so tsPainting is on while every handler below runs.
    PaintingState painting(m_states);
    DoBeforePaint(target);
    // Button pictures and the line pattern are rebuilt only when style, fill mode, theme use or a
    // colour has changed since the last frame.
    ensureBitmaps();

    // Every pixel format we have is 32 bits, as blending needs.
    TreePainter::RowFrame rows = m_painter.StartFrame();
    // All rows share this canvas; each Row call gives the bitmap under it the size of the row
    // being painted.
    TCanvas& canvas = rows.Canvas();
    const TTreePaintOptions paintOptions = m_options->PaintOptions();
    // The picture is used only when the option is on, a picture is set and the caller asked for
    // it.
    bool useBackground = paintOptions.Contains(toShowBackground) && !m_background.Empty()
        && flags.Contains(tpfBackground);
    // Selection is dropped for the whole frame when it is always hidden, or hidden while the tree
    // has no focus; the cell steps test only the flag.
    if (paintOptions.Contains(toAlwaysHideSelection)
        || (!TreeHasFocus() && paintOptions.Contains(toHideSelection)))
        flags.Exclude(tpfSelection);
    if (paintOptions.Contains(toHideFocusRect))
        flags.Exclude(tpfFocusRect);

    TTreePaintInfo paintInfo;
    paintInfo.Canvas = &canvas;
    paintInfo.PaintOptions = flags;

    // The walk starts at the row that holds window.Top (clamped to 0), so that row's top may lie
    // above the window.
    RowWalk rowWalk = m_layout.RowsFrom(std::max(0, window.Top), true);
    int nodeTop = rowWalk ? int(rowWalk.Top()) : 0;
    TLineImage lineImage;
    if (rowWalk)
        DetermineLineImageAndSelectLevel(rowWalk.Node(), lineImage);
    // The first row is placed relative to the window, e.g. window.Top 110 and a row top of 100 put
    // the copy 10 pixels above targetPos.Y, so the row's lower part lines up with the window's
    // top.
    int targetY = targetPos.Y + (nodeTop - window.Top);
    const int windowBottomY = targetPos.Y + window.Height();
    const bool selectedOnly = flags.Contains(tpfSelectedOnly);
    // Stops at the end of the walk or once the next row would start at or below the window's
    // bottom.
    while (rowWalk && targetY < windowBottomY) {
        PTreeNode node = rowWalk.Node();
        int height = int(rowWalk.Height());
        // With tpfSelectedOnly, rows outside selected branches are not drawn, yet their height
        // still advances targetY, leaving their place in the target as it was.
        if (!selectedOnly || inSelectedBranch(node)) {
            TBitmap& rowBitmap = rows.Row(window.Width(), height);
            // Row canvas x is tree x shifted by window.Left, so cells paint at their tree
            // positions; y 0 is the row's top.
            canvas.SetWindowOrg({ window.Left, 0 });
            // Patterns line up with the whole tree, not with the row.
            paintInfo.BrushOrigin = { 0, -nodeTop };
            canvas.SetBrushOrigin(paintInfo.BrushOrigin);
            paintInfo.Node = node;
            paintRow(paintInfo, window, nodeTop, useBackground, lineImage);
            target.CopyRect(targetPos.X, targetY, rowBitmap, { 0, 0, window.Width(), height });
        }
        targetY += height;
        nodeTop += height;
        rowWalk.Next();
        // The line image is carried from row to row instead of being rebuilt from the root for
        // each row.
        if (rowWalk)
            advanceLineImage(node, rowWalk.Node(), lineImage);
    }

    // The strip below the last row is painted as one tall row through the same bitmap.
    if (targetY < windowBottomY) {
        int height = windowBottomY - targetY;
        TBitmap& rowBitmap = rows.Row(window.Width(), height);
        canvas.SetWindowOrg({ window.Left, 0 });
        // Same brush origin rule, with nodeTop now the tree y just below the last row.
        canvas.SetBrushOrigin({ 0, -nodeTop });
        TRect area { window.Left, 0, window.Right, height };
        // A handler returning true has painted the strip itself, so neither picture nor colour is
        // used.
        if (!DoPaintBackground(canvas, area)) {
            if (useBackground)
                paintBackgroundPicture(canvas, area, { 0, nodeTop });
            else {
                canvas.Brush().SetColor(Color());
                canvas.FillRect(area);
            }
        }
        // The rubber band can reach below the last row, so it is drawn into the strip as well,
        // moved into strip coordinates.
        if (m_states.Contains(tsDrawSelecting)) {
            TRect band = ordered(m_painter.SelectionBand());
            band.Offset(0, -nodeTop);
            PaintSelectionRectangle(canvas, window.Left, band, area);
        }
        target.CopyRect(targetPos.X, targetY, rowBitmap, { 0, 0, window.Width(), height });
    }
}

void TBaseTree::paintRow(TTreePaintInfo& paintInfo, const TRect& window, int nodeTop,
    bool useBackground, const TLineImage& lineImage)
{
    TCanvas& canvas = *paintInfo.Canvas;
    PTreeNode node = paintInfo.Node;
    const int height = int(node->NodeHeight);
    // The row spans the widest of the tree's horizontal range, the client width and the window's
    // right, so erasing covers every visible pixel at any scroll position.
    TRect itemRect { 0, 0, std::max({ m_layout.RangeX(), clientWidth(), window.Right }), height };
    // A handler returning true has drawn the row: erasing and cells are skipped, but
    // OnAfterItemPaint, the drop mark and the rubber band still follow.
    if (!DoBeforeItemPaint(canvas, node, itemRect)) {
        eraseRow(paintInfo, itemRect, nodeTop, useBackground);
        paintCell(paintInfo, window, lineImage);
    }
    DoAfterItemPaint(canvas, node, itemRect);
    // The drop mark needs both the tree option and the caller's tpfDropMark flag.
    if (node == m_dropTargetNode && m_options->PaintOptions().Contains(toShowDropmark)
        && paintInfo.PaintOptions.Contains(tpfDropMark))
        PaintDropMark(canvas, node, itemRect);
    if (m_states.Contains(tsDrawSelecting)) {
        TRect band = ordered(m_painter.SelectionBand());
        // SelectionBand is in tree coordinates; subtracting nodeTop moves it into row coordinates,
        // e.g. a band top of 120 on a row at 100 becomes 20.
        band.Offset(0, -nodeTop);
        PaintSelectionRectangle(canvas, window.Left, band, itemRect);
    }
}

void TBaseTree::eraseRow(
    TTreePaintInfo& paintInfo, const TRect& itemRect, int nodeTop, bool useBackground)
{
    TCanvas& canvas = *paintInfo.Canvas;
    PTreeNode node = paintInfo.Node;
    TColor color = Color();
    TItemEraseAction action = eaDefault;
    // The handler may change both colour and action; its colour is used by eaColor and by every
    // default fill, while eaNone paints nothing here.
    DoBeforeItemErase(canvas, node, itemRect, color, action);
    switch (action) {
    case eaColor:
        canvas.Brush().SetColor(color);
        canvas.FillRect(itemRect);
        break;
    case eaNone:
        break;
    case eaDefault:
        // A background picture takes the place of any full-row selection look in this step.
        if (useBackground) {
            paintBackgroundPicture(canvas, itemRect, { 0, nodeTop });
            break;
        }
        // The rounded full-row selection is drawn here only when selection is shown, full-row
        // select is on and blending is off; blended selections are laid on per cell by
        // fillSelection instead.
        if ((node->States & vsSelected) && paintInfo.PaintOptions.Contains(tpfSelection)
            && m_options->SelectionOptions().Contains(toFullRowSelect)
            && !m_options->PaintOptions().Contains(toUseBlendedSelection)) {
            // The row is cleared first so that the rounded corners show the tree's colour.
            canvas.Brush().SetColor(color);
            canvas.FillRect(itemRect);
            // Popup mode keeps the focused colours even while the tree has no focus.
            bool focusedLook = TreeHasFocus() || m_options->PaintOptions().Contains(toPopupMode);
            canvas.Pen().SetStyle(psSolid);
            canvas.Pen().SetColor(focusedLook ? m_colors.FocusedSelectionBorderColor()
                                              : m_colors.UnfocusedSelectionBorderColor());
            canvas.Brush().SetColor(focusedLook ? m_colors.FocusedSelectionColor()
                                                : m_colors.UnfocusedSelectionColor());
            int radius = int(m_selectionCurveRadius);
            canvas.RoundRect(
                itemRect.Left, itemRect.Top, itemRect.Right, itemRect.Bottom, radius, radius);
        } else {
            canvas.Brush().SetColor(color);
            canvas.FillRect(itemRect);
        }
        break;
    }
    DoAfterItemErase(canvas, node, itemRect);
}

void TBaseTree::AdjustPaintCellRect(TTreePaintInfo& paintInfo, TColumnIndex& nextNonEmpty)
{
    // Without header columns the pseudo column spans the row and nothing follows it.
    if (!m_header.UseColumns() || paintInfo.Column == NoColumn) {
        nextNonEmpty = NoColumn;
        return;
    }
    int left = 0;
    int right = 0;
    // cellExtent gives the cell's horizontal span, which may reach past its own column.
    cellExtent(paintInfo.Node, paintInfo.Column, left, right);
    paintInfo.CellRect.Left = left;
    paintInfo.CellRect.Right = right;
    // The columns a cell spans are not painted on their own.
    const TTreeColumns& columns = m_header.Columns();
    nextNonEmpty = columns.GetNextVisibleColumn(paintInfo.Column);
    // Skips visible columns that start inside that span, e.g. a span ending at 300 skips a column
    // at 200 and stops at one at 300; InvalidColumn means none is left.
    while (nextNonEmpty != InvalidColumn && columns[nextNonEmpty].Left() < right)
        nextNonEmpty = columns.GetNextVisibleColumn(nextNonEmpty);
}

void TBaseTree::paintCell(
    TTreePaintInfo& paintInfo, const TRect& window, const TLineImage& lineImage)
{
    const int height = int(paintInfo.Node->NodeHeight);
    if (!m_header.UseColumns()) {
        // The pseudo column of a tree without header columns: the tree's bidi mode and
        // alignment.
        paintInfo.Column = NoColumn;
        paintInfo.Position = 0;
        paintInfo.BidiMode = BiDiMode();
        paintInfo.Alignment = m_alignment;
        // The pseudo cell is as wide as the erased row.
        paintInfo.CellRect
            = { 0, 0, std::max({ m_layout.RangeX(), clientWidth(), window.Right }), height };
        paintColumnCell(paintInfo, window, lineImage);
        return;
    }
    const TTreeColumns& columns = m_header.Columns();
    TColumnIndex column = columns.GetFirstVisibleColumn();
    while (column != InvalidColumn) {
        const TTreeColumn& c = columns[column];
        // Columns come in visible order, so the first one starting at or past the window's right
        // ends the loop.
        if (c.Left() >= window.Right)
            break;
        paintInfo.Column = column;
        paintInfo.Position = c.Position();
        paintInfo.BidiMode = c.BiDiMode();
        paintInfo.Alignment = c.Alignment();
        paintInfo.CellRect = { c.Left(), 0, c.Left() + c.Width(), height };
        TColumnIndex next = NoColumn;
        AdjustPaintCellRect(paintInfo, next);
        // A cell ending at or before the window's left is not painted, but the loop still moves on
        // past it.
        if (paintInfo.CellRect.Right > window.Left)
            paintColumnCell(paintInfo, window, lineImage);
        // Both end markers stop the loop.
        column = next == NoColumn ? InvalidColumn : next;
    }
}

void TBaseTree::paintColumnCell(
    TTreePaintInfo& paintInfo, const TRect& window, const TLineImage& lineImage)
{
    TCanvas& canvas = *paintInfo.Canvas;
    PTreeNode node = paintInfo.Node;
    const TTreePaintOptions paintOptions = m_options->PaintOptions();
    const int height = int(node->NodeHeight);
    // The row's flags are saved because the edit check below removes tpfSelection for this cell
    // only; they are put back at the end.
    const TTreePaintFlags rowFlags = paintInfo.PaintOptions;
    (void)window;
    // The cell under the editor gets no selection fill, and its text is skipped further down.
    if (m_states.Contains(tsEditing) && node == m_selection.FocusedNode()
        && paintInfo.Column == m_selection.FocusedColumn())
        paintInfo.PaintOptions.Exclude(tpfSelection);

    const bool rightToLeft = paintInfo.BidiMode != bdLeftToRight;
    const bool mainColumn = isMainColumn(paintInfo.Column);
    // NodeWidth is the content width that prepareCell later aligns the selection around.
    paintInfo.NodeWidth = DoGetNodeWidth(node, paintInfo.Column, &canvas);
    paintInfo.ContentRect = paintInfo.CellRect;
    if (rightToLeft)
        paintInfo.ContentRect.Right -= m_margin;
    else
        paintInfo.ContentRect.Left += m_margin;

    // Image slots, each at the content edge, moving it past the image.
    for (TTreeImageInfo& info : paintInfo.ImageInfo)
        info = {};
    // Slots are laid from the content edge inward in the order check, state, normal, each followed
    // by 2 pixels, e.g. left-to-right from edge 4 with 16-pixel check and normal images: check at
    // 4, normal at 22, content then starts at 40.
    int edge = rightToLeft ? paintInfo.ContentRect.Right : paintInfo.ContentRect.Left;
    auto place = [&](TTreeImageInfo& info, int index, int width) {
        info.Index = index;
        if (rightToLeft) {
            info.XPos = edge - width;
            edge -= width + 2;
        } else {
            info.XPos = edge;
            edge += width + 2;
        }
    };
    TImageList* checkImages = CheckImages();
    // Check images go only into the main column, and only with check support and a list.
    if (mainColumn && m_options->MiscOptions().Contains(toCheckSupport) && checkImages) {
        int index = GetCheckImage(node);
        if (index >= 0)
            place(paintInfo.ImageInfo[iiCheck], index, checkImages->Width());
    }
    if (StateImages()) {
        bool ghosted = false;
        int index = DoGetImageIndex(node, ikState, paintInfo.Column, ghosted);
        if (index >= 0) {
            place(paintInfo.ImageInfo[iiState], index, StateImages()->Width());
            paintInfo.ImageInfo[iiState].Ghosted = ghosted;
        }
    }
    if (Images()) {
        bool ghosted = false;
        // Selected nodes ask for their selected image.
        TTreeImageKind kind = (node->States & vsSelected) ? ikSelected : ikNormal;
        int index = DoGetImageIndex(node, kind, paintInfo.Column, ghosted);
        if (index >= 0) {
            place(paintInfo.ImageInfo[iiNormal], index, Images()->Width());
            paintInfo.ImageInfo[iiNormal].Ghosted = ghosted;
            bool overlayGhosted = false;
            // The overlay shares the normal image's position and is asked for only when a normal
            // image is shown.
            paintInfo.ImageInfo[iiOverlay].Index
                = DoGetImageIndex(node, ikOverlay, paintInfo.Column, overlayGhosted);
            paintInfo.ImageInfo[iiOverlay].XPos = paintInfo.ImageInfo[iiNormal].XPos;
        }
    }
    // The content now starts past the last placed image.
    if (rightToLeft)
        paintInfo.ContentRect.Right = edge;
    else
        paintInfo.ContentRect.Left = edge;

    // Vertical placement of the button and images.
    TImageList* alignList = paintInfo.ImageInfo[iiNormal].Index >= 0 ? Images()
        : paintInfo.ImageInfo[iiState].Index >= 0                    ? StateImages()
                                                                     : nullptr;
    int vAlign = NodeAlignmentPoint(m_nodeAlignment, height, node->Align,
        alignList ? alignList->Height() : 0, alignList != nullptr,
        paintOptions.Contains(toShowButtons), m_painter.ButtonHeight());
    // Each image is centred on the alignment point, e.g. a point of 10 and a height of 16 give
    // YPos 2.
    if (paintInfo.ImageInfo[iiCheck].Index >= 0)
        paintInfo.ImageInfo[iiCheck].YPos = vAlign - checkImages->Height() / 2;
    if (paintInfo.ImageInfo[iiState].Index >= 0)
        paintInfo.ImageInfo[iiState].YPos = vAlign - StateImages()->Height() / 2;
    if (paintInfo.ImageInfo[iiNormal].Index >= 0) {
        paintInfo.ImageInfo[iiNormal].YPos = vAlign - Images()->Height() / 2;
        paintInfo.ImageInfo[iiOverlay].YPos = paintInfo.ImageInfo[iiNormal].YPos;
    }

    // The indentation of the main column.
    const int indentSize = int(lineImage.size());
    if (mainColumn) {
        // Images were placed without indentation, so the whole group moves by bands times indent,
        // e.g. 3 bands of 18 pixels shift everything by 54.
        int shift = indentSize * int(m_indent);
        if (rightToLeft) {
            paintInfo.ContentRect.Right -= shift;
            for (TTreeImageInfo& info : paintInfo.ImageInfo)
                info.XPos -= shift;
        } else {
            paintInfo.ContentRect.Left += shift;
            for (TTreeImageInfo& info : paintInfo.ImageInfo)
                info.XPos += shift;
        }
    }

    if (paintInfo.PaintOptions.Contains(tpfGridLines)
        && paintOptions.Contains(toShowHorzGridLines)) {
        int left = paintInfo.CellRect.Left;
        // In band mode, left-to-right, the horizontal grid line of the main column starts after
        // the indentation bands.
        if (mainColumn && m_lineMode == lmBands && !rightToLeft)
            left += m_margin + indentSize * int(m_indent);
        canvas.Pen().SetColor(m_colors.GridLineColor());
        DrawDottedHLine(
            paintInfo, left, paintInfo.CellRect.Right - 1, paintInfo.CellRect.Bottom - 1);
        // The cell and content lose their bottom pixel so later fills leave the grid line visible.
        --paintInfo.CellRect.Bottom;
        --paintInfo.ContentRect.Bottom;
    }
    if (paintInfo.PaintOptions.Contains(tpfGridLines) && paintOptions.Contains(toShowVertGridLines)
        && paintInfo.Column != NoColumn) {
        canvas.Pen().SetColor(m_colors.GridLineColor());
        // The vertical line sits on the cell's trailing side, its right edge left-to-right and its
        // left edge right-to-left; the pseudo column gets none.
        const int x = rightToLeft ? paintInfo.CellRect.Left : paintInfo.CellRect.Right - 1;
        DrawDottedVLine(paintInfo, paintInfo.CellRect.Top, paintInfo.CellRect.Bottom - 1, x);
        if (rightToLeft)
            ++paintInfo.CellRect.Left;
        else
            --paintInfo.CellRect.Right;
        if (rightToLeft)
            ++paintInfo.ContentRect.Left;
        else
            --paintInfo.ContentRect.Right;
    }

    // Runs after the grid lines shrank the cell, so column colour and selection stay inside them,
    // and before lines, images and text so those land on top.
    prepareCell(paintInfo);
    if (mainColumn) {
        if (paintOptions.Contains(toShowTreeLines))
            PaintTreeLines(paintInfo, vAlign, indentSize, lineImage);
        // A button needs children and at least one band, and is left out when all children are
        // hidden and toAutoHideButtons is on.
        if (paintOptions.Contains(toShowButtons) && (node->States & vsHasChildren)
            && !((node->States & vsAllChildrenHidden)
                && m_options->AutoOptions().Contains(toAutoHideButtons))
            && indentSize > 0) {
            // The button sits in the last indentation band, centred on its vertical line.
            int bandLeft = rightToLeft
                ? paintInfo.CellRect.Right - m_margin - indentSize * int(m_indent)
                : paintInfo.CellRect.Left + m_margin + (indentSize - 1) * int(m_indent);
            // Centred on the band's middle, where PaintTreeLines draws the vertical line, e.g.
            // margin 4, indent 18, three bands from 0: the last band starts at 40, its middle is
            // 49, and a 9-pixel button starts at 45.
            int buttonX = bandLeft + int(m_indent) / 2 - m_painter.ButtonWidth() / 2;
            int buttonY = vAlign - m_painter.ButtonHeight() / 2;
            PaintNodeButton(canvas, node, paintInfo.CellRect, buttonX, buttonY, paintInfo.BidiMode);
        }
        if (paintInfo.ImageInfo[iiCheck].Index >= 0)
            PaintCheckImage(paintInfo);
    }
    if (paintInfo.ImageInfo[iiState].Index >= 0)
        PaintImage(paintInfo, iiState, false);
    if (paintInfo.ImageInfo[iiNormal].Index >= 0)
        PaintImage(paintInfo, iiNormal, true);

    // No text is painted for the cell being edited.
    if (!(m_states.Contains(tsEditing) && node == m_selection.FocusedNode()
            && paintInfo.Column == m_selection.FocusedColumn()))
        DoPaintNode(paintInfo);
    DoAfterCellPaint(canvas, node, paintInfo.Column, paintInfo.CellRect);
    // Restores the row's flags for the next cell.
    paintInfo.PaintOptions = rowFlags;
}

void TBaseTree::prepareCell(TTreePaintInfo& paintInfo)
{
    TCanvas& canvas = *paintInfo.Canvas;
    PTreeNode node = paintInfo.Node;
    // The column colour is filled before OnBeforeCellPaint, so the handler can draw over it.
    if (paintInfo.PaintOptions.Contains(tpfColumnColor) && paintColumnsInUse()) {
        canvas.Brush().SetColor(paintColumnColor(paintInfo.Column));
        canvas.FillRect(paintInfo.CellRect);
    }
    DoBeforeCellPaint(canvas, node, paintInfo.Column, paintInfo.CellRect);

    const TTreeSelectionOptions selection = m_options->SelectionOptions();
    const bool fullRow = selection.Contains(toFullRowSelect);
    // Without full-row select only the focused column gets selection or focus marks.
    if (!paintIsFocusedColumn(paintInfo.Column) && !fullRow)
        return;
    TRect r = paintInfo.CellRect;
    // The selection hugs the node's content unless full-row select or toGridExtensions widen it to
    // the whole cell.
    if (!fullRow && !m_options->MiscOptions().Contains(toGridExtensions))
        r = AlignedRect(paintInfo.ContentRect, paintInfo.NodeWidth, paintInfo.Alignment);
    const TTreePaintOptions paintOptions = m_options->PaintOptions();
    const bool focusedLook = TreeHasFocus() || paintOptions.Contains(toPopupMode);
    if (paintInfo.PaintOptions.Contains(tpfSelection) && !r.IsEmpty()) {
        // A drop target takes the drop colours in place of the selection when the mode is dmOnNode
        // or the node is selected.
        if (node == m_dropTargetNode
            && (m_painter.DropMode() == dmOnNode || (node->States & vsSelected)))
            fillSelection(canvas, r, m_colors.DropTargetColor(), m_colors.DropTargetBorderColor());
        else if (node->States & vsSelected) {
            if (focusedLook)
                fillSelection(canvas, r, m_colors.FocusedSelectionColor(),
                    m_colors.FocusedSelectionBorderColor());
            else
                fillSelection(canvas, r, m_colors.UnfocusedSelectionColor(),
                    m_colors.UnfocusedSelectionBorderColor());
        }
    }
    // The focus rectangle needs the flag, the focused node in the focused column, and either focus
    // or popup mode.
    if (paintInfo.PaintOptions.Contains(tpfFocusRect) && node == m_selection.FocusedNode()
        && paintIsFocusedColumn(paintInfo.Column) && focusedLook && !r.IsEmpty()) {
        canvas.Font().SetColor(clWhite);
        canvas.Brush().SetColor(clBlack);
        canvas.DrawFocusRect(r);
    }
}

void TBaseTree::fillSelection(TCanvas& canvas, const TRect& r, TColor fill, TColor border)
{
    // Blended selection tints the pixels already there with the fill colour at
    // m_selectionBlendFactor and draws no border.
    if (m_options->PaintOptions().Contains(toUseBlendedSelection)) {
        AlphaBlend(nullptr, canvas, r, {}, bmConstantAlphaAndColor, m_selectionBlendFactor,
            int(ColorToRGB(fill)));
        return;
    }
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetColor(border);
    canvas.Brush().SetColor(fill);
    // Otherwise the fill is a bordered rectangle with corners of m_selectionCurveRadius.
    int radius = int(m_selectionCurveRadius);
    canvas.RoundRect(r.Left, r.Top, r.Right, r.Bottom, radius, radius);
}

void TBaseTree::DetermineLineImageAndSelectLevel(PTreeNode node, TLineImage& lineImage)
{
    const TTreePaintOptions paintOptions = m_options->PaintOptions();
    const bool showRoot = paintOptions.Contains(toShowRoot);
    std::vector<PTreeNode> path;
    // Collects the node and its ancestors below the root, then reverses them so path[0] is the
    // top-level ancestor and path.back() the node.
    for (PTreeNode run = node; run != m_root; run = run->Parent)
        path.push_back(run);
    std::reverse(path.begin(), path.end());
    // path[0] is the top-level ancestor; band i shows path[i] with toShowRoot, path[i + 1]
    // without it.
    const std::size_t levels = path.size() - 1 + (showRoot ? 1 : 0);
    // Bands are sized even with tree lines off, because their count sets the indentation.
    lineImage.assign(levels, ltNone);
    if (!paintOptions.Contains(toShowTreeLines) || levels == 0)
        return;
    // A node's line goes on down when a later visible sibling exists.
    auto hasNext = [&](PTreeNode n) { return visibleSibling(n, true, false) != nullptr; };
    const std::size_t first = showRoot ? 0 : 1;
    for (std::size_t i = first; i < path.size(); ++i) {
        std::size_t band = i - first;
        if (i == 0)
            continue; // the root band is decided below
        // The node's own band joins the line to it and runs on down only if a later visible
        // sibling follows; an ancestor's band carries a line through only while that ancestor has
        // a later visible sibling.
        if (i + 1 == path.size())
            lineImage[band] = hasNext(path[i]) ? ltTopDownRight : ltTopRight;
        else
            lineImage[band] = hasNext(path[i]) ? ltTopDown : ltNone;
    }
    // For a top-level row, the top band's connector depends on whether it is the first and the
    // last visible top-level node; for deeper rows that band only carries the line down.
    if (showRoot) {
        PTreeNode top = path[0];
        if (path.size() == 1) {
            bool firstVisible = GetPreviousVisibleSiblingNoInit(top) == nullptr;
            bool lastVisible = !hasNext(top);
            lineImage[0] = firstVisible && lastVisible ? ltRight
                : firstVisible                         ? ltBottomRight
                : lastVisible                          ? ltTopRight
                                                       : ltTopDownRight;
        } else
            lineImage[0] = hasNext(top) ? ltTopDown : ltNone;
    }
}

void TBaseTree::advanceLineImage(PTreeNode from, PTreeNode to, TLineImage& lineImage)
{
    const bool showRoot = m_options->PaintOptions().Contains(toShowRoot);
    // Called for consecutive rows; when the next row is a child of the current one, the current
    // band turns from a connector into a line that carries on, or into nothing.
    if (to->Parent == from) {
        // Going down to a child: the band of the current node carries on below it.
        if (!lineImage.empty())
            lineImage.back() = visibleSibling(from, true, false) ? ltTopDown : ltNone;
    }
    // Resizing to the new node's depth drops bands when moving up and adds empty ones when moving
    // down, keeping the bands of shared ancestors as they were.
    std::size_t length = GetNodeLevel(to) + (showRoot ? 1 : 0);
    lineImage.resize(length, ltNone);
    // The last band becomes the new node's own connector.
    if (!lineImage.empty() && m_options->PaintOptions().Contains(toShowTreeLines))
        lineImage.back() = visibleSibling(to, true, false) ? ltTopDownRight : ltTopRight;
}

bool TBaseTree::DoPaintBackground(TCanvas& canvas, const TRect& r)
{
    // handled stays false when no handler is set, so the default background is painted.
    bool handled = false;
    if (OnPaintBackground)
        OnPaintBackground(*this, canvas, r, handled);
    return handled;
}

void TBaseTree::DoBeforePaint(TCanvas& canvas)
{
    if (OnBeforePaint)
        OnBeforePaint(*this, canvas);
}

void TBaseTree::DoAfterPaint(TCanvas& canvas)
{
    if (OnAfterPaint)
        OnAfterPaint(*this, canvas);
}

// Colour and action are passed by reference so the handler can change how eraseRow fills the row.
void TBaseTree::DoBeforeItemErase(
    TCanvas& canvas, PTreeNode node, const TRect& itemRect, TColor& color, TItemEraseAction& action)
{
    if (OnBeforeItemErase)
        OnBeforeItemErase(*this, canvas, node, itemRect, color, action);
}

void TBaseTree::DoAfterItemErase(TCanvas& canvas, PTreeNode node, const TRect& itemRect)
{
    if (OnAfterItemErase)
        OnAfterItemErase(*this, canvas, node, itemRect);
}

bool TBaseTree::DoBeforeItemPaint(TCanvas& canvas, PTreeNode node, const TRect& itemRect)
{
    // True means the handler drew the row itself.
    bool customDraw = false;
    if (OnBeforeItemPaint)
        OnBeforeItemPaint(*this, canvas, node, itemRect, customDraw);
    return customDraw;
}

void TBaseTree::DoAfterItemPaint(TCanvas& canvas, PTreeNode node, const TRect& itemRect)
{
    if (OnAfterItemPaint)
        OnAfterItemPaint(*this, canvas, node, itemRect);
}

void TBaseTree::DoBeforeCellPaint(
    TCanvas& canvas, PTreeNode node, TColumnIndex column, const TRect& cellRect)
{
    if (OnBeforeCellPaint)
        OnBeforeCellPaint(*this, canvas, node, column, cellRect);
}

void TBaseTree::DoAfterCellPaint(
    TCanvas& canvas, PTreeNode node, TColumnIndex column, const TRect& cellRect)
{
    if (OnAfterCellPaint)
        OnAfterCellPaint(*this, canvas, node, column, cellRect);
}

// Paints nothing in the base tree; paintColumnCell calls it after the images to draw the cell's
// content.
void TBaseTree::DoPaintNode(TTreePaintInfo& paintInfo)
{
    (void)paintInfo;
}

} // namespace treeview
