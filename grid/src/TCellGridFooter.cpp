// TCellGrid's footer panel and hint window. The panel is a child along the grid's bottom, made
// at the first show of the footer and left alone until then; it draws the last row through the
// grid's own cell painting (its canvas standing in for the grid's), or the preview text. The
// hint window is made at the first hint and lays hints out with the HTML engine.
#include "grid/FooterPanel.h"
#include "grid/HTMLHintWindow.h"
#include "grid/TCellGrid.h"
#include "platform/Hints.h"

namespace grid {

void TCellGrid::SetFloatingFooter(const TFloatingFooter& value)
{
    FloatingFooter = value;
    InvalidateFooter();
}

void TCellGrid::InvalidateFooter()
{
    if (m_footerPanel && m_footerPanel->HandleAllocated())
        m_footerPanel->Invalidate();
}

void TCellGrid::LastRowChanged()
{
    InvalidateFooter();
}

void TCellGrid::SetDefaultRowHeight(int value)
{
    TBaseGrid::SetDefaultRowHeight(value);
    // The footer is one row high.
    if (m_footerPanel)
        showFooterPanel(m_footerVisible);
}

void TCellGrid::showFooterPanel(bool visible)
{
    if (!m_footerPanel) {
        if (!visible)
            return;
        m_footerPanel = new TFooterPanel(this, m_footerOwner);
        m_footerPanel->SetAlign(alBottom);
        m_footerPanel->SetParent(this);
    }
    m_footerPanel->SetHeight(visible ? DefaultRowHeight() - 1 : 0);
    m_footerPanel->SetVisible(visible);
}

void TCellGrid::FooterOwner::PaintFooter(TCanvas& canvas, const TRect& rect)
{
    m_grid.paintFooter(canvas, rect);
}

void TCellGrid::paintFooter(TCanvas& canvas, const TRect& rect)
{
    if (m_footerStyle != fsFixedLastRow) {
        canvas.Brush().SetColor(FloatingFooter.Color);
        canvas.FillRect(rect);
        canvas.SetFont(Font());
        canvas.Brush().SetStyle(bsClear);
        TRect text { rect.Left + 4, rect.Top, rect.Right - 4, rect.Bottom };
        canvas.DrawText(FooterPreviewText(), text,
            DT_LEFT | DT_VCENTER | DT_SINGLELINE | DT_NOPREFIX | DT_END_ELLIPSIS);
        canvas.Brush().SetStyle(bsSolid);
        return;
    }
    canvas.Brush().SetColor(Color());
    canvas.FillRect(rect);
    if (!LastRowMode() || RowCount() < 1)
        return;
    // The cells sit at their columns' x in the grid: the fixed columns, then from LeftCol.
    const int row = RowCount() - 1;
    const int line = GridLineWidth();
    const TRect cell { 0, rect.Top, 0, rect.Bottom - line };
    CellCanvasScope scope(*this, canvas);
    int x = 0;
    const auto draw = [&](int col) {
        const int width = ColWidths(col);
        if (width > 0)
            DrawFooterCell(col, row, { x, cell.Top, x + width, cell.Bottom });
        x += width + line;
    };
    const int fixedCols = std::min(TStringGrid::FixedCols(), ColCount());
    for (int col = 0; col < fixedCols; ++col)
        draw(col);
    for (int col = std::max(LeftCol(), fixedCols); col < ColCount() && x < rect.Right; ++col)
        draw(col);
}

bool TCellGrid::footerBeforeSelect(int col, int row)
{
    if (!m_footerVisible || !m_footerPanel)
        return true;
    const bool lastRow = m_footerStyle == fsFixedLastRow;
    if (lastRow && row >= RowCount() - 1)
        return false;
    if (!lastRow)
        InvalidateFooter();
    const TRect r = CellRect(col, row);
    const int covered = ClientHeight() - m_footerPanel->Height() + 2;
    if (!r.IsEmpty() && r.Bottom > covered && row < RowCount() && row > TopRow())
        SetTopRow(TopRow() + 1);
    return true;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Hint window

THTMLHintWindow& TCellGrid::hintWindow()
{
    if (!m_hintWindow)
        m_hintWindow = std::make_unique<THTMLHintWindow>();
    m_hintWindow->SetHintFont(Font());
    m_hintWindow->SetHintColor(HintColor);
    m_hintWindow->SetImages(GridImages());
    return *m_hintWindow;
}

} // namespace grid
