// The single steps of painting a row: tree lines, buttons, check and node images, the drop mark,
// the rubber band and background pictures; the look the painter makes its button pictures and
// line pattern from; the pure rules (check image table, band lines, alignment); the border; the
// image lists.
#include "platform/Themes.h"
#include "treeview/TBaseTree.h"
#include "treeview/TreeGlobals.h"

#include <algorithm>
#include <array>

namespace treeview {

namespace {

// Scales a by b / c in 64 bits, so the product cannot overflow int, and rounds a positive result
// to the nearest integer with halves going up, e.g. mulDiv(7, 1, 2) gives 4; c of zero gives -1.
int mulDiv(int a, int b, int c) noexcept
{
    if (c == 0)
        return -1;
    long long product = static_cast<long long>(a) * b;
    long long half = (c < 0 ? -c : c) / 2;
    long long rounded = (product < 0) == (c < 0) ? (product + (product < 0 ? -half : half)) / c
                                                 : (product - (product < 0 ? -half : half)) / c;
    return int(rounded);
}

// Divides rounding toward minus infinity, as tile positions left of the offset need, e.g.
// floorDiv(-10, 64) is -1 where plain division gives 0.
int floorDiv(int a, int b) noexcept
{
    int q = a / b;
    return (a % b != 0 && (a < 0) != (b < 0)) ? q - 1 : q;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Pure rules

int CheckImageIndex(TCheckType checkType, TCheckState checkState, bool enabled, bool hot) noexcept
{
    // Per state: disabled, enabled, enabled and hot.
    static constexpr std::array<std::array<std::array<int, 3>, 6>, 3> table { {
        { { { 12, 9, 10 }, { 12, 11, 11 }, { 16, 13, 14 }, { 16, 15, 15 }, { 20, 17, 18 },
            { 20, 19, 19 } } },
        { { { 4, 1, 2 }, { 4, 3, 3 }, { 8, 5, 6 }, { 8, 7, 7 }, { 20, 17, 18 }, { 20, 19, 19 } } },
        { { { 24, 21, 22 }, { 24, 23, 23 }, { 24, 21, 22 }, { 24, 23, 23 }, { 20, 17, 18 },
            { 20, 19, 19 } } },
    } };
    // Tri-state and plain check boxes share row 0, radio checks use row 1 and push checks row 2;
    // any other type gives -1.
    int row;
    switch (checkType) {
    case ctTriStateCheck:
    case ctCheckBox:
        row = 0;
        break;
    case ctRadioCheck:
        row = 1;
        break;
    case ctPushCheck:
        row = 2;
        break;
    default:
        return -1;
    }
    // States past csMixedPressed have no entry and give -1.
    if (checkState > csMixedPressed)
        return -1;
    const auto& entry = table[std::size_t(row)][checkState];
    // A disabled check ignores hot; hot matters only when enabled.
    return !enabled ? entry[0] : hot ? entry[2] : entry[1];
}

void ConvertToBandLines(TLineImage& lineImage, bool expandedWithVisibleChildren) noexcept
{
    // Runs from the deepest band back, so lineImage[i + 1] is already converted when band i reads
    // it.
    for (std::size_t i = lineImage.size(); i-- > 0;) {
        // A node with expanded, visible children gets a plain edge line in every band.
        if (expandedWithVisibleChildren) {
            lineImage[i] = ltLeft;
            continue;
        }
        switch (lineImage[i]) {
        case ltNone:
        case ltTopDown: {
            bool hasNext = i + 1 < lineImage.size();
            TTreeLineType next = hasNext ? lineImage[i + 1] : ltLeft;
            lineImage[i] = hasNext && (next == ltNone || next == ltTopRight) ? next : ltLeft;
            break;
        }
        // Every connector type becomes a band with a bottom line.
        case ltBottomRight:
        case ltTopDownRight:
        case ltRight:
        case ltTopRight:
            lineImage[i] = ltLeftBottom;
            break;
        default:
            break;
        }
    }
}

int NodeAlignmentPoint(TTreeNodeAlignment alignment, int nodeHeight, int align, int imageHeight,
    bool hasImage, bool showButtons, int buttonHeight) noexcept
{
    // naFromBottom and naFromTop read align as a pixel distance; naProportional reads it as a
    // percentage.
    switch (alignment) {
    case naFromBottom:
        return nodeHeight - align;
    case naFromTop:
        return align;
    case naProportional:
        break;
    }
    // E.g. height 20, image 16, align 50: mulDiv(4, 50, 100) is 2, plus 8 gives 10, the image's
    // centre.
    if (hasImage)
        return mulDiv(nodeHeight - imageHeight, align, 100) + imageHeight / 2;
    if (showButtons)
        return mulDiv(nodeHeight - buttonHeight, align, 100) + buttonHeight / 2;
    return mulDiv(nodeHeight, align, 100);
}

// ---------------------------------------------------------------------------------------------
// Image lists, background, border settings

TImageList* TBaseTree::CheckImages() const noexcept
{
    // ckCustom always uses the custom list; any other kind uses the shared list for that kind and
    // falls back to the custom list when there is none.
    if (m_checkImageKind == ckCustom)
        return CustomCheckImages();
    if (TImageList* list = CheckImageList(m_checkImageKind))
        return list;
    return CustomCheckImages();
}

void TBaseTree::setImageList(TChangeLink& link, TImageList* value)
{
    // Setting the same list again does nothing; otherwise the link moves from the old list to the
    // new one.
    if (link.Sender() == value)
        return;
    if (link.Sender())
        link.Sender()->UnRegisterChanges(&link);
    if (value) {
        // Later changes to the list repaint the tree unless it is being destroyed.
        link.OnChange = [this](TObject&) {
            if (!m_destroying)
                repaint();
        };
        value->RegisterChanges(&link);
    }
    forgetWidestNode();
    if (!m_destroying)
        repaint();
}

void TBaseTree::SetImages(TImageList* value)
{
    setImageList(m_imagesLink, value);
}
void TBaseTree::SetStateImages(TImageList* value)
{
    setImageList(m_stateImagesLink, value);
}
void TBaseTree::SetCustomCheckImages(TImageList* value)
{
    setImageList(m_customCheckImagesLink, value);
}

void TBaseTree::SetBackground(const TBitmap& value)
{
    m_background = value;
    repaint();
}

void TBaseTree::SetBevelKind(TBevelKind value)
{
    m_bevelKind = value;
    m_host->RedrawFrame();
}

void TBaseTree::SetBevelInner(TBevelCut value)
{
    m_bevelInner = value;
    m_host->RedrawFrame();
}

void TBaseTree::SetBevelOuter(TBevelCut value)
{
    m_bevelOuter = value;
    m_host->RedrawFrame();
}

void TBaseTree::SetBevelEdges(TBevelEdges value)
{
    m_bevelEdges = value;
    m_host->RedrawFrame();
}

void TBaseTree::SetBevelWidth(int value)
{
    // Bevel width is kept at 1 or more, as border width is kept at 0 or more; each setter redraws
    // the frame.
    m_bevelWidth = std::max(1, value);
    m_host->RedrawFrame();
}

void TBaseTree::SetBorderWidth(int value)
{
    m_borderWidth = std::max(0, value);
    m_host->RedrawFrame();
}

void TBaseTree::SetDropTarget(PTreeNode node, TDropMode mode)
{
    // The old target is repainted only when it changes; the root is never kept as a target and is
    // stored as nullptr.
    if (m_dropTargetNode && m_dropTargetNode != node)
        InvalidateNode(m_dropTargetNode);
    m_dropTargetNode = node == m_root ? nullptr : node;
    m_painter.SetDropMode(mode);
    if (m_dropTargetNode)
        InvalidateNode(m_dropTargetNode);
}

int TBaseTree::GetCheckImage(PTreeNode node) const
{
    // The check is disabled when either the node or the tree is, and hot only for m_hotNode.
    bool enabled = !(node->States & vsDisabled) && Enabled();
    return CheckImageIndex(node->CheckType, node->CheckState, enabled, node == m_hotNode);
}

// ---------------------------------------------------------------------------------------------
// Button pictures and line pattern

TreeButtonLook TBaseTree::buttonLook() const
{
    // The look bundles what the button pictures and line pattern are made from, with colours
    // resolved to RGB so that system colours compare by value.
    return { m_buttonStyle, m_buttonFillMode, m_lineStyle, UseThemes(), ColorToRGB(Color()),
        ColorToRGB(m_colors.TreeLineColor()), ColorToRGB(Font().Color()) };
}

void TBaseTree::ensureBitmaps()
{
    // NoteLook reports whether the look differs from the one it last noted.
    if (m_painter.NoteLook(buttonLook()))
        PrepareBitmaps(true, true);
}

void TBaseTree::PrepareBitmaps(bool needButtons, bool needLines)
{
    if (needButtons)
        m_painter.MakeButtons(buttonLook());
    if (needLines) {
        m_painter.MakeLinePattern(m_lineStyle);
        // For lsCustomStyle the handler may rewrite the pattern the painter has just made.
        if (m_lineStyle == lsCustomStyle && OnGetLineStyle)
            OnGetLineStyle(*this, m_painter.LinePattern());
    }
}

// ---------------------------------------------------------------------------------------------
// Lines

void TBaseTree::DrawDottedHLine(const TTreePaintInfo& paintInfo, int left, int right, int top)
{
    TCanvas& canvas = *paintInfo.Canvas;
    // The ends may come in either order; the rectangle is one pixel high and includes both ends.
    if (right < left)
        std::swap(left, right);
    canvas.Brush().SetColor(Color());
    // The pattern is drawn with the pen's colour and the tree's colour.
    m_painter.DrawLine(canvas, { left, top, right + 1, top + 1 }, canvas.Pen().Color(), Color());
}

void TBaseTree::DrawDottedVLine(const TTreePaintInfo& paintInfo, int top, int bottom, int left)
{
    TCanvas& canvas = *paintInfo.Canvas;
    if (bottom < top)
        std::swap(top, bottom);
    canvas.Brush().SetColor(Color());
    m_painter.DrawLine(canvas, { left, top, left + 1, bottom + 1 }, canvas.Pen().Color(), Color());
}

// lineImage is taken by value, so band conversion leaves alone the image the row loop carries to
// the next row.
void TBaseTree::PaintTreeLines(
    const TTreePaintInfo& paintInfo, int vAlignment, int indentSize, TLineImage lineImage)
{
    TCanvas& canvas = *paintInfo.Canvas;
    PTreeNode node = paintInfo.Node;
    const bool rightToLeft = paintInfo.BidiMode != bdLeftToRight;
    const int indent = int(m_indent);
    const int top = paintInfo.CellRect.Top;
    const int bottom = paintInfo.CellRect.Bottom - 1;
    canvas.Pen().SetColor(m_colors.TreeLineColor());
    // Band lines apply only when grid lines are painted; a node counts as expanded only when it
    // has children and not all of them are hidden.
    if (m_lineMode == lmBands && paintInfo.PaintOptions.Contains(tpfGridLines)) {
        bool expanded = (node->States & vsExpanded) && !(node->States & vsAllChildrenHidden)
            && node->ChildCount > 0;
        ConvertToBandLines(lineImage, expanded);
    }
    // Only as many bands as both the indentation and the image hold are drawn.
    const int count = std::min<int>(indentSize, int(lineImage.size()));
    for (int level = 0; level < count; ++level) {
        // The band's near edge and the side its horizontal line runs to.
        int x = rightToLeft ? paintInfo.CellRect.Right - m_margin - (level + 1) * indent
                            : paintInfo.CellRect.Left + m_margin + level * indent;
        int middle = x + indent / 2;
        int hFrom = middle, hTo = rightToLeft ? x : x + indent - 1;
        int nearEdge = rightToLeft ? x + indent - 1 : x;
        // Vertical extents: ltBottomRight from the alignment point down, ltTopDown and
        // ltTopDownRight over the whole row, ltTopRight from the top to the point; ltLeft and
        // ltLeftBottom sit on the band's near edge.
        switch (lineImage[std::size_t(level)]) {
        case ltNone:
            break;
        case ltBottomRight:
            DrawDottedVLine(paintInfo, vAlignment, bottom, middle);
            DrawDottedHLine(paintInfo, hFrom, hTo, vAlignment);
            break;
        case ltTopDown:
            DrawDottedVLine(paintInfo, top, bottom, middle);
            break;
        case ltTopDownRight:
            DrawDottedVLine(paintInfo, top, bottom, middle);
            DrawDottedHLine(paintInfo, hFrom, hTo, vAlignment);
            break;
        case ltRight:
            DrawDottedHLine(paintInfo, hFrom, hTo, vAlignment);
            break;
        case ltTopRight:
            DrawDottedVLine(paintInfo, top, vAlignment, middle);
            DrawDottedHLine(paintInfo, hFrom, hTo, vAlignment);
            break;
        case ltLeft:
            DrawDottedVLine(paintInfo, top, bottom, nearEdge);
            break;
        case ltLeftBottom:
            DrawDottedVLine(paintInfo, top, bottom, nearEdge);
            DrawDottedHLine(paintInfo, x, x + indent - 1, bottom);
            break;
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Buttons and images

void TBaseTree::PaintNodeButton(
    TCanvas& canvas, PTreeNode node, const TRect& r, int buttonX, int buttonY, TBiDiMode bidiMode)
{
    (void)r, (void)bidiMode;
    // The caller places the button for either reading direction.
    m_painter.DrawButton(canvas, buttonX, buttonY, (node->States & vsExpanded) != 0);
}

void TBaseTree::PaintCheckImage(TTreePaintInfo& paintInfo)
{
    const TTreeImageInfo& info = paintInfo.ImageInfo[iiCheck];
    TImageList* list = CheckImages();
    if (!list)
        return;
    TCanvas& canvas = *paintInfo.Canvas;
    // Themed drawing is used only for the built-in lists; each index range maps to a themed part
    // with a part-relative state, e.g. 9 becomes check box state 1, and indices outside the ranges
    // draw nothing.
    if (UseThemes() && m_checkImageKind != ckCustom) {
        TRect r { info.XPos, info.YPos, info.XPos + list->Width(), info.YPos + list->Height() };
        if (info.Index >= 1 && info.Index <= 8)
            ThemeServices().DrawElement(canvas, ThemedPart::RadioButton, info.Index, r);
        else if (info.Index >= 9 && info.Index <= 20)
            ThemeServices().DrawElement(canvas, ThemedPart::CheckBox, info.Index - 8, r);
        else if (info.Index >= 21 && info.Index <= 24)
            ThemeServices().DrawElement(canvas, ThemedPart::PushButton, info.Index - 20, r);
        return;
    }
    list->Draw(canvas, info.XPos, info.YPos, info.Index);
}

void TBaseTree::PaintImage(
    TTreePaintInfo& paintInfo, TTreeImageInfoIndex imageInfoIndex, bool doOverlay)
{
    // iiState draws from the state list; every other slot draws from the normal list.
    TImageList* list = imageInfoIndex == iiState ? StateImages() : Images();
    if (!list)
        return;
    TCanvas& canvas = *paintInfo.Canvas;
    PTreeNode node = paintInfo.Node;
    const TTreeImageInfo& info = paintInfo.ImageInfo[imageInfoIndex];
    const TTreePaintOptions paintOptions = m_options->PaintOptions();
    const bool focusedLook = TreeHasFocus() || paintOptions.Contains(toPopupMode);
    const bool selected = (node->States & vsSelected) != 0;
    const bool cut = (node->States & vsCutOrCopy) && m_states.Contains(tsCutPending);
    // Cut and ghosted images are blended only with toUseBlendedImages, and only while focused
    // unless toGhostedIfUnfocused is on.
    bool blend = (cut || info.Ghosted) && paintOptions.Contains(toUseBlendedImages)
        && (TreeHasFocus() || paintOptions.Contains(toGhostedIfUnfocused));
    // A selected node's image is always blended when the selection hugs the content.
    if (selected && !m_options->SelectionOptions().Contains(toFullRowSelect)
        && !m_options->MiscOptions().Contains(toGridExtensions))
        blend = true;
    TColor blendColor = Color();
    // Selected ghosted images blend toward the selection colour, other selected ones toward
    // clDefault, and unselected ones toward the tree colour.
    if (selected)
        blendColor = info.Ghosted
            ? (focusedLook ? m_colors.FocusedSelectionColor() : m_colors.UnfocusedSelectionColor())
            : clDefault;
    const bool enabled = !(node->States & vsDisabled) && Enabled();
    auto draw = [&](int index) {
        if (blend)
            list->DrawBlended(canvas, info.XPos, info.YPos, index, blendColor, enabled);
        else
            list->Draw(canvas, info.XPos, info.YPos, index, enabled);
    };
    draw(info.Index);
    if (doOverlay) {
        int overlay = paintInfo.ImageInfo[iiOverlay].Index;
        // Overlay indices below OverlayCount name an overlay slot that the list resolves; larger
        // ones are used as image indices; negative ones draw nothing.
        if (overlay >= 0 && overlay < TImageList::OverlayCount)
            draw(list->OverlayImage(overlay));
        else if (overlay >= TImageList::OverlayCount)
            draw(overlay);
    }
}

// ---------------------------------------------------------------------------------------------
// Drop mark, rubber band, background picture, border

void TBaseTree::PaintDropMark(TCanvas& canvas, PTreeNode node, const TRect& r)
{
    (void)node;
    m_painter.DrawDropMark(canvas, r, m_colors.DropMarkColor());
}

void TBaseTree::PaintSelectionRectangle(
    TCanvas& target, int windowLeft, const TRect& selectionRect, const TRect& targetRect)
{
    // The row canvas already works in tree columns, so the window's left needs no shift.
    (void)windowLeft;
    if (selectionRect.IsEmpty())
        return;
    // Dotted mode without themes, or no MMX, draws a plain focus rectangle around the whole band.
    if ((m_drawSelectionMode == smDottedRectangle && !UseThemes()) || !MMXAvailable) {
        target.Font().SetColor(clWhite);
        target.Brush().SetColor(clBlack);
        target.DrawFocusRect(selectionRect);
        return;
    }
    // Only the part of the band inside this row or strip is tinted, and the frame is clipped to
    // it, so a band spanning several rows joins up across them.
    TRect inside = IntersectRect(selectionRect, targetRect);
    if (inside.IsEmpty())
        return;
    AlphaBlend(nullptr, target, inside, {}, bmConstantAlphaAndColor, m_selectionBlendFactor,
        int(ColorToRGB(m_colors.SelectionRectangleBlendColor())));
    target.SetClipRect(targetRect);
    target.Brush().SetColor(m_colors.SelectionRectangleBorderColor());
    target.FrameRect(selectionRect);
    target.ResetClipRect();
}

void TBaseTree::paintBackgroundPicture(TCanvas& canvas, const TRect& area, TPoint treeOrigin)
{
    // treeOrigin is the tree position of canvas point 0, 0, so adding it turns canvas coordinates
    // into tree coordinates.
    const int offsetX = m_backgroundOffset[0], offsetY = m_backgroundOffset[1];
    canvas.SetClipRect(area);
    // A static picture is drawn once at the offsets over the tree colour, at the same tree
    // position whichever row paints it.
    if (m_options->PaintOptions().Contains(toStaticBackground)) {
        canvas.Brush().SetColor(Color());
        canvas.FillRect(area);
        canvas.Draw(offsetX - treeOrigin.X, offsetY - treeOrigin.Y, m_background);
    } else {
        // Tiles stay fixed to the tree: the first one starts a whole number of tiles away from
        // the offsets.
        const int w = m_background.Width(), h = m_background.Height();
        const int treeLeft = area.Left + treeOrigin.X, treeTop = area.Top + treeOrigin.Y;
        const int treeRight = area.Right + treeOrigin.X, treeBottom = area.Bottom + treeOrigin.Y;
        // E.g. offset 0, tile 64, an area starting at tree x -10: floorDiv gives -1, so tiles
        // start at -64 and cover the left edge.
        const int firstX = offsetX + floorDiv(treeLeft - offsetX, w) * w;
        const int firstY = offsetY + floorDiv(treeTop - offsetY, h) * h;
        // Transparent pictures need the tree colour underneath.
        if (m_background.Transparent()) {
            canvas.Brush().SetColor(Color());
            canvas.FillRect(area);
        }
        for (int y = firstY; y < treeBottom; y += h)
            for (int x = firstX; x < treeRight; x += w)
                canvas.Draw(x - treeOrigin.X, y - treeOrigin.Y, m_background);
    }
    canvas.ResetClipRect();
}

TRect TBaseTree::PaintBorder(TCanvas& canvas, const TRect& windowRect)
{
    TRect r = windowRect;
    // Without bevel or border the rectangle comes back unchanged.
    if (m_bevelKind == bkNone && m_borderWidth == 0)
        return r;
    auto edge = [&](TBevelCut cut) {
        if (cut == bvNone)
            return;
        // Each bevel step draws one pixel on each chosen edge and moves those edges in, stopping
        // early once the rectangle is empty.
        for (int i = 0; i < m_bevelWidth && !r.IsEmpty(); ++i) {
            TColor light = cut == bvRaised ? clBtnHighlight : clBtnShadow;
            TColor dark = cut == bvRaised ? clBtnShadow : clBtnHighlight;
            // Raised cuts are light at top and left and dark at right and bottom, lowered cuts the
            // other way round, and bvSpace uses the border colour on all sides.
            if (cut == bvSpace)
                light = dark = m_colors.BorderColor();
            canvas.Brush().SetColor(light);
            if (m_bevelEdges.Contains(beLeft))
                canvas.FillRect({ r.Left, r.Top, r.Left + 1, r.Bottom });
            if (m_bevelEdges.Contains(beTop))
                canvas.FillRect({ r.Left, r.Top, r.Right, r.Top + 1 });
            canvas.Brush().SetColor(dark);
            if (m_bevelEdges.Contains(beRight))
                canvas.FillRect({ r.Right - 1, r.Top, r.Right, r.Bottom });
            if (m_bevelEdges.Contains(beBottom))
                canvas.FillRect({ r.Left, r.Bottom - 1, r.Right, r.Bottom });
            r = { r.Left + (m_bevelEdges.Contains(beLeft) ? 1 : 0),
                r.Top + (m_bevelEdges.Contains(beTop) ? 1 : 0),
                r.Right - (m_bevelEdges.Contains(beRight) ? 1 : 0),
                r.Bottom - (m_bevelEdges.Contains(beBottom) ? 1 : 0) };
        }
    };
    // Outer bevel first, then inner, so the inner lies inside it.
    if (m_bevelKind != bkNone) {
        edge(m_bevelOuter);
        edge(m_bevelInner);
    }
    if (m_borderWidth > 0) {
        canvas.Brush().SetColor(m_colors.BorderColor());
        TRect inner = r;
        inner.Inflate(-m_borderWidth, -m_borderWidth);
        // The border is four strips around the inner rectangle, which is returned as the area left
        // inside.
        canvas.FillRect({ r.Left, r.Top, r.Right, inner.Top });
        canvas.FillRect({ r.Left, inner.Bottom, r.Right, r.Bottom });
        canvas.FillRect({ r.Left, inner.Top, inner.Left, inner.Bottom });
        canvas.FillRect({ inner.Right, inner.Top, r.Right, inner.Bottom });
        r = inner;
    }
    return r;
}

} // namespace treeview
