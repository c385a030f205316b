// Painting the string tree's cell texts: colours by selection, focus, hot tracking and enabling,
// the owner's font changes (OnPaintText), shortening with an ellipsis, and the static text.
#include "treeview/TStringTree.h"

#include <algorithm>

namespace treeview {

// Text is drawn on a single line, vertically centred, with '&' printed as it is; the alignment and
// reading-order flags follow the cell. The static text follows the normal text, only with
// toShowStaticText and only on single-line nodes.
void TCustomStringTree::DoPaintNode(TTreePaintInfo& paintInfo)
{
    PTreeNode node = paintInfo.Node;
    UINT drawFormat = DT_NOPREFIX | DT_VCENTER | DT_SINGLELINE;
    switch (paintInfo.Alignment) {
    case taLeftJustify:
        break;
    case taRightJustify:
        drawFormat |= DT_RIGHT;
        break;
    case taCenter:
        drawFormat |= DT_CENTER;
        break;
    }
    if (paintInfo.BidiMode != bdLeftToRight)
        drawFormat |= DT_RTLREADING;
    std::u16string text = Text(node, paintInfo.Column);
    if (!text.empty())
        PaintNormalText(paintInfo, drawFormat, std::move(text));
    if (m_stringOptions.Contains(toShowStaticText) && !(node->States & vsMultiline)) {
        std::u16string staticText;
        DoGetText(node, paintInfo.Column, ttStatic, staticText);
        if (!staticText.empty())
            PaintStaticText(paintInfo, drawFormat, staticText);
    }
}

// The font is built in order: tree font, hot-track underline and colour, selection colour,
// OnPaintText's changes, and last the disabled colour, which overrides anything the owner set.
void TCustomStringTree::PaintNormalText(
    TTreePaintInfo& paintInfo, UINT drawFormat, std::u16string text)
{
    TCanvas& canvas = *paintInfo.Canvas;
    PTreeNode node = paintInfo.Node;
    const TTreePaintOptions paintOptions = TreeOptions().PaintOptions();
    canvas.Font().Assign(Font());
    if (paintOptions.Contains(toHotTrack) && node == HotNode()) {
        TFontStyles style = canvas.Font().Style();
        canvas.Font().SetStyle(style.Include(fsUnderline));
        canvas.Font().SetColor(Colors().HotColor());
    }
    // A cell counts as selected when its node is selected in the focused column, in any column
    // under full-row select or with no focused column, and the tree has focus or is in popup mode.
    const bool cellSelected = (node->States & vsSelected)
        && (paintInfo.Column == FocusedColumn()
            || TreeOptions().SelectionOptions().Contains(toFullRowSelect)
            || FocusedColumn() == NoColumn)
        && (TreeHasFocus() || paintOptions.Contains(toPopupMode));
    // White text needs the selection behind it: with the selection not drawn the text keeps
    // its colour.
    if (paintInfo.PaintOptions.Contains(tpfSelection) && (cellSelected || node == DropTargetNode()))
        canvas.Font().SetColor(clHighlightText);
    DoPaintText(node, &canvas, paintInfo.Column, ttNormal);
    if ((node->States & vsDisabled) || !Enabled())
        canvas.Font().SetColor(Colors().DisabledColor());

    // The text keeps TextMargin from both edges; Right never drops below Left, so the width is
    // never negative. Text wider than that is shortened.
    TRect r = paintInfo.ContentRect;
    r.Left += TextMargin();
    r.Right = std::max(r.Left, r.Right - TextMargin());
    const bool rightToLeft = paintInfo.BidiMode != bdLeftToRight;
    if (DoTextMeasuring(&canvas, node, paintInfo.Column, text) > r.Width())
        text = DoShortenString(&canvas, node, paintInfo.Column, text, r.Width(), rightToLeft);
    DoTextDrawing(paintInfo, text, r, drawFormat);
}

// Unless its node is selected, the static text is grey. It starts one TextMargin past the normal
// text's width, or right to left ends that far before it, and an empty remaining rectangle draws
// nothing.
void TCustomStringTree::PaintStaticText(
    const TTreePaintInfo& paintInfo, UINT drawFormat, const std::u16string& text)
{
    TCanvas& canvas = *paintInfo.Canvas;
    PTreeNode node = paintInfo.Node;
    canvas.Font().Assign(Font());
    DoPaintText(node, &canvas, paintInfo.Column, ttStatic);
    if (!(node->States & vsSelected))
        canvas.Font().SetColor(clGrayText);
    TRect r = paintInfo.ContentRect;
    // After the normal text, separated by the text margin.
    int normalWidth = DoGetNodeWidth(node, paintInfo.Column, &canvas);
    if (paintInfo.BidiMode != bdLeftToRight)
        r.Right -= normalWidth + TextMargin();
    else
        r.Left += normalWidth + TextMargin();
    if (r.IsEmpty())
        return;
    canvas.Brush().SetStyle(bsClear);
    // The cell's alignment is dropped so the static text sits against the normal text:
    // left-aligned, or right-aligned when right to left.
    canvas.DrawText(text, r,
        (drawFormat & ~UINT(DT_RIGHT | DT_CENTER))
            | (paintInfo.BidiMode != bdLeftToRight ? UINT(DT_RIGHT) : UINT(0)));
    canvas.Brush().SetStyle(bsSolid);
}

// The clear brush lets the cell background drawn before show around the text; the solid style is
// put back afterwards.
void TCustomStringTree::DoTextDrawing(
    TTreePaintInfo& paintInfo, const std::u16string& text, TRect cellRect, UINT drawFormat)
{
    TCanvas& canvas = *paintInfo.Canvas;
    canvas.Brush().SetStyle(bsClear);
    canvas.DrawText(text, cellRect, drawFormat);
    canvas.Brush().SetStyle(bsSolid);
}

} // namespace treeview
