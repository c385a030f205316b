// The base grid's painting: merged ranges drawn once a pass by their base, the grid lines in the
// grid's own colour and width, the face filled in the cell's look, then the cell's contents.
//
//   layer Paint (rows and columns shown) -> DrawCell -> a covered cell finds its base
//     -> drawRange: fixed state, clip under the fixed area, GetCellLook, face, lines, indent
//     -> DrawCellText (the derived grid's painter)
#include "grid/TBaseGrid.h"

#include <algorithm>

namespace grid {

namespace {

// Restores the canvas's clip rectangle when drawing a cell is done.
class ClipScope {
public:
    explicit ClipScope(TCanvas& canvas)
        : m_canvas(canvas)
        , m_old(canvas.ClipRect())
    {
    }
    ClipScope(const ClipScope&) = delete;
    ClipScope& operator=(const ClipScope&) = delete;
    ~ClipScope()
    {
        if (m_changed)
            m_canvas.SetClipRect(m_old);
    }
    void Narrow(const TRect& r)
    {
        m_canvas.SetClipRect(IntersectRect(m_old, r));
        m_changed = true;
    }

private:
    TCanvas& m_canvas;
    TRect m_old;
    bool m_changed = false;
};

} // namespace

void TBaseGrid::Paint()
{
    // Stamps name the pass being drawn, so the first pass already matches none of them.
    ++m_paintCounter;
    TStringGrid::Paint();
}

TGridDrawState TBaseGrid::CellDrawState(int col, int row)
{
    TGridDrawState state;
    if (col < TStringGrid::FixedCols() || row < TStringGrid::FixedRows())
        return TGridDrawState { gdFixed };
    const TGridRect& s = Selection();
    if (!SelectionParked() && col >= s.Left && col <= s.Right && row >= s.Top && row <= s.Bottom)
        state += TGridDrawState { gdSelected };
    if (col == Col() && row == Row() && Focused())
        state += TGridDrawState { gdFocused };
    return state;
}

TRect TBaseGrid::rangeRect(int col, int row, const TRect& cellRect, TPoint base, TPoint span)
{
    // Ranges grow in the unmirrored layout.
    const int line = m_gridLineWidth;
    TRect r = MirrorRect(cellRect);
    for (int c = base.X; c < col; ++c)
        r.Left -= ColWidths(c) + line;
    for (int c = col + 1; c <= base.X + span.X; ++c)
        r.Right += ColWidths(c) + line;
    for (int y = base.Y; y < row; ++y)
        r.Top -= RowHeights(y) + line;
    for (int y = row + 1; y <= base.Y + span.Y; ++y)
        r.Bottom += RowHeights(y) + line;
    return MirrorRect(r);
}

TRect TBaseGrid::MergedCellRect(int col, int row)
{
    if (!CellIsMerged(col, row))
        return CellRect(col, row);
    const TPoint base = MergeBaseCell(col, row);
    const TPoint span = MergeSpan(base.X, base.Y);
    // Any cell of the range that shows gives the range's place.
    for (int y = base.Y; y <= base.Y + span.Y; ++y) {
        for (int c = base.X; c <= base.X + span.X; ++c) {
            const TRect r = CellRect(c, y);
            if (!r.IsEmpty())
                return rangeRect(c, y, r, base, span);
        }
    }
    return {};
}

void TBaseGrid::DrawCell(int col, int row, const TRect& rect, TGridDrawState state)
{
    if (m_lastRowMode && row == RowCount() - 1) {
        TCanvas& canvas = CellCanvas();
        canvas.Brush().SetColor(Color());
        canvas.FillRect(rect);
        return;
    }
    if (!CellIsMerged(col, row)) {
        drawRange(col, row, rect, state);
        return;
    }
    const TPoint base = MergeBaseCell(col, row);
    TCellProperties* p = FindCellProperties(base.X, base.Y);
    if (!p || p->PaintStamp == m_paintCounter)
        return;
    p->PaintStamp = m_paintCounter;
    const TRect whole = rangeRect(col, row, rect, base, MergeSpan(base.X, base.Y));
    drawRange(
        base.X, base.Y, whole, base == TPoint { col, row } ? state : CellDrawState(base.X, base.Y));
}

void TBaseGrid::DrawFooterCell(int col, int row, const TRect& rect)
{
    TGridDrawState state = CellDrawState(col, row);
    state -= TGridDrawState { gdSelected, gdFocused };
    drawRange(col, row, rect, state);
}

void TBaseGrid::drawRange(int col, int row, TRect r, TGridDrawState state)
{
    TCanvas& canvas = CellCanvas();
    if (CellDrawsFixed(col, row)) {
        state -= TGridDrawState { gdSelected };
        state += TGridDrawState { gdFixed };
    }
    // A scrolling range that reaches under the fixed rows or columns stays out of them.
    const int fixedCols = TStringGrid::FixedCols(), fixedRows = TStringGrid::FixedRows();
    int fixedWidth = 0, fixedHeight = 0;
    for (int c = 0; c < fixedCols; ++c)
        fixedWidth += ColWidths(c) + m_gridLineWidth;
    for (int y = 0; y < fixedRows; ++y)
        fixedHeight += RowHeights(y) + m_gridLineWidth;
    ClipScope clip(canvas);
    if (m_cellCanvas) {
        // Another control's canvas has no fixed rows above; the scrolling columns still stay
        // right of the fixed ones.
        if (fixedCols >= 1 && col >= fixedCols && fixedWidth > MirrorRect(r).Left)
            clip.Narrow(
                MirrorRect({ fixedWidth, r.Top, ClientWidth(), r.Bottom + m_gridLineWidth }));
    } else if ((fixedCols >= 1 && col >= fixedCols && fixedWidth > MirrorRect(r).Left)
        || (fixedRows >= 1 && row >= fixedRows && r.Top < fixedHeight))
        clip.Narrow(MirrorRect({ fixedWidth, fixedHeight, ClientWidth(), ClientHeight() }));

    canvas.Pen().SetWidth(1);
    canvas.Font().Assign(Font());
    GetCellLook(col, row, state);
    canvas.FillRect(r);

    const int line = m_gridLineWidth;
    if (line > 0) {
        const bool fixed = state.Contains(gdFixed);
        const TGridOptions options = Options();
        const bool vertical = options.Contains(fixed ? goFixedVertLine : goVertLine);
        const bool horizontal = options.Contains(fixed ? goFixedHorzLine : goHorzLine)
            && !(col == 0 && HasNodeColumn());
        const TColor face = canvas.Brush().Color();
        const TColor lineColor = fixed ? clGray : m_gridLineColor;
        const int x = LineSlotX(r);
        canvas.Brush().SetColor(horizontal ? lineColor : face);
        const TRect slots = WithLineSlots(r);
        canvas.FillRect({ slots.Left, r.Bottom, slots.Right, slots.Bottom });
        canvas.Brush().SetColor(vertical ? lineColor : face);
        canvas.FillRect({ x, r.Top, x + line, r.Bottom + (horizontal ? 0 : line) });
        canvas.Brush().SetColor(face);
    }
    if (col == 0 && row >= fixedRows)
        r.Left += GetCellIndent(row);
    DrawCellText(col, row, r, state);
}

void TBaseGrid::DrawCellLines(const TRect&, bool)
{
}

void TBaseGrid::GetCellLook(int, int, TGridDrawState& state)
{
    TCanvas& canvas = CellCanvas();
    canvas.Brush().SetColor(state.Contains(gdFixed) ? clBtnFace : Color());
}

void TBaseGrid::DrawCellText(int col, int row, const TRect& rect, TGridDrawState state)
{
    (void)state;
    TCanvas& canvas = CellCanvas();
    TRect r = rect;
    canvas.Brush().SetStyle(bsClear);
    canvas.DrawText(GetCellText(col, row), r, DT_CENTER | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX);
    canvas.Brush().SetStyle(bsSolid);
}

} // namespace grid
