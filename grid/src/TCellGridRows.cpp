// Row and column operations of TCellGrid. Rows move as handles and columns as cells within
// every row (hidden rows included), so objects, properties and graphics stay on their cells.
#include "grid/TCellGrid.h"

#include <algorithm>

namespace grid {

template <class F> void TCellGrid::forEveryRow(F f)
{
    for (int r = 0; r < RowCount(); ++r)
        f(EditRow(r));
    m_hidden.ForEachRow(f);
}

void TCellGrid::SelectRange(int fromCol, int toCol, int fromRow, int toRow)
{
    SetSelection({ fromCol, fromRow, toCol, toRow });
}

// Inserts one row before the last row while the footer is visible, so the footer stays at the
// bottom; with 10 rows and a visible footer it inserts at index 9, otherwise it appends at index
// 10.
void TCellGrid::AddRow()
{
    InsertRows(m_footerVisible ? RowCount() - 1 : RowCount(), 1);
}

void TCellGrid::InsertRows(int row, int count)
{
    // A row equal to RowCount() is allowed and means append; a non-positive count or a row outside
    // 0..RowCount() does nothing.
    if (count <= 0 || row < 0 || row > RowCount())
        return;
    // While the auto-merge list is non-empty, this splits every merged column now and merges the
    // listed columns again when it goes out of scope, so the rows change while no cell is merged.
    const AutoMergeFrame merge(*this);
    // The real index is taken before InsertRowRange shifts the shown rows. Appending places the
    // rows after all shown and hidden rows; with 5 shown and 2 hidden rows, inserting at row 5
    // gives real index 7.
    const int real = row < RowCount() ? RealRowIndex(row) : RowCount() + m_hidden.Count();
    InsertRowRange(row, count);
    // Hidden rows stored at or after the real index move down by count, so they stay in place
    // relative to their neighbours.
    m_hidden.ShiftFrom(real, count);
    m_selection.RowsInserted(row, count);
    RenumberRows(row);
    restoreFixedRows();
}

// Callers check the start row; here count is clamped to the rows left, so row 8 with count 5 in a
// 10-row grid removes 2.
void TCellGrid::removeDisplayRows(int row, int count)
{
    count = std::min(count, RowCount() - row);
    std::vector<int> real;
    // Real indexes are collected before the delete, because afterwards these display indexes name
    // other rows.
    for (int r = row; r < row + count; ++r)
        real.push_back(RealRowIndex(r));
    // FixedRows() is read before the delete so that the count in force beforehand can be kept.
    const int fixedRows = FixedRows();
    DeleteRowRange(row, count);
    // When the delete lowers the base grid's fixed row count, the earlier count is remembered, but
    // only if none is stored yet; a second shrink does not overwrite the first value.
    if (TBaseGrid::FixedRows() < fixedRows && !m_fixedRowsBeforeHide)
        m_fixedRowsBeforeHide = fixedRows;
    m_hidden.RemoveReal(real);
    m_selection.RowsRemoved(row, count);
    RenumberRows(row);
}

void TCellGrid::RemoveRows(int row, int count)
{
    if (count <= 0 || row < 0 || row >= RowCount())
        return;
    const AutoMergeFrame merge(*this);
    const int oldRow = Row();
    const int oldTop = TopRow();
    BeginUpdate();
    removeDisplayRows(row, count);
    // If the focused row no longer exists, focus goes to the first data row and the view scrolls
    // to it, but only while a data row remains. Otherwise the same row index keeps the focus and
    // the old top row is restored.
    if (oldRow >= RowCount()) {
        if (FixedRows() < RowCount()) {
            FocusCell(Col(), FixedRows());
            SetTopRow(FixedRows());
        }
    } else {
        FocusCell(Col(), oldRow);
        SetTopRow(oldTop);
    }
    EndUpdate();
}

void TCellGrid::RemoveRowsAndCells(int row, int count)
{
    DeleteRowsRaw(row, count);
}

// Removes rows the same way as RemoveRows, but leaves focus and scrolling to RowsRemoved, which
// gets the focused row and fixed count from before the removal.
void TCellGrid::DeleteRowsRaw(int row, int count)
{
    if (count <= 0 || row < 0 || row >= RowCount())
        return;
    const AutoMergeFrame merge(*this);
    const int oldRow = Row();
    const int fixedRows = FixedRows();
    removeDisplayRows(row, count);
    RowsRemoved(oldRow, fixedRows);
}

void TCellGrid::RemoveSelectedRows()
{
    int r = FixedRows();
    // The bound is read again on each pass because removals shrink RowCount(). After a removal r
    // stays put, since the next row has slid into it; rows under the fixed footers are never
    // touched.
    while (r < RowCount() - m_fixedFooters) {
        if (m_selection.RowSelected(r))
            RemoveRowsAndCells(r, 1);
        else
            ++r;
    }
}

void TCellGrid::ClearRect(int col1, int row1, int col2, int row2)
{
    // The row range and first column are clamped to the grid; the last column is clamped per row
    // below.
    row1 = std::max(row1, 0);
    col1 = std::max(col1, 0);
    row2 = std::min(row2, RowCount() - 1);
    for (int r = row1; r <= row2; ++r) {
        // Each row is cleared only up to the cells it stores, so a short row is never asked for
        // cells past its end.
        const int last = std::min(col2, StoredCols(r) - 1);
        for (int c = col1; c <= last; ++c) {
            // The cell's graphic is removed before its properties are cleared.
            if (HasCellProperties(c, r)) {
                RemoveCellGraphic(c, r);
                ClearCellProperties(c, r, c, r);
            }
            // Only non-empty cells are written.
            if (!Cells(c, r).empty())
                SetCells(c, r, std::string());
        }
    }
}

void TCellGrid::ClearRows(int row, int count)
{
    // The range reaches hidden columns too: with 5 shown and 2 hidden columns it clears columns 0
    // to 6.
    if (RowCount() >= 1 && ColCount() >= 1 && count >= 1)
        ClearRect(0, row, ColCount() - 1 + m_hiddenColCount, row + count - 1);
}

void TCellGrid::ClearCols(int col, int count)
{
    if (count >= 1)
        ClearRect(col, 0, col + count - 1, RowCount() - 1);
}

void TCellGrid::ClearGrid()
{
    ClearRect(0, 0, ColCount() - 1 + m_hiddenColCount, RowCount() - 1);
}

void TCellGrid::InsertCols(int col, int count)
{
    // A col equal to ColCount() appends; other out-of-range input or a non-positive count does
    // nothing.
    if (count <= 0 || col < 0 || col > ColCount())
        return;
    forEveryRow([&](GridRow& row) {
        // A row that stores fewer cells than col gets nothing inserted, because it holds no cells
        // at or after that column.
        if (col < static_cast<int>(row.texts.size()))
            row.texts.insert(row.texts.begin() + col, count, CellText());
        if (col < static_cast<int>(row.objects.size()))
            row.objects.insert(row.objects.begin() + col, count, nullptr);
    });
    std::vector<int> widths;
    // Widths of every stored column, hidden ones included, are gathered and default widths spliced
    // in at col. Each width from col onward is then written again, so the later columns keep their
    // widths in their new places.
    const int stored = ColCount() + m_hiddenColCount;
    for (int c = 0; c < stored; ++c)
        widths.push_back(ColWidths(c));
    widths.insert(widths.begin() + col, count, DefaultColWidth());
    for (int c = col; c < static_cast<int>(widths.size()); ++c)
        SetColWidths(c, widths[c]);
    // Visibility flags are by real column: the new ones are visible, the rest move along.
    const int real = col < ColCount() ? RealColIndex(col) : col + m_hiddenColCount;
    // Flags are kept only for real columns below 512. The resize to 513 drops flags pushed past
    // the end and keeps the vector at a fixed length, filling any gap with visible.
    if (real < 512) {
        m_colVisible.insert(m_colVisible.begin() + real, count, true);
        m_colVisible.resize(513, true);
    }
    // The column count is raised only after the cells, widths and flags have moved.
    TBaseGrid::SetColCount(ColCount() + count);
    RenumberRows(0);
}

void TCellGrid::RemoveCols(int col, int count)
{
    if (count <= 0 || col < 0 || col >= ColCount())
        return;
    // Count is clamped to the columns left. ClearCols then removes graphics, properties and text
    // in the shown rows before their cells are erased.
    count = std::min(count, ColCount() - col);
    ClearCols(col, count);
    std::vector<int> real;
    // Real indexes are collected before any cell shifts, for erasing the visibility flags later.
    for (int c = col; c < col + count; ++c)
        real.push_back(RealColIndex(c));
    forEveryRow([&](GridRow& row) {
        if (col < static_cast<int>(row.objects.size())) {
            // Each row loses only the cells it actually stores in the removed range.
            const int end = std::min(col + count, static_cast<int>(row.objects.size()));
            for (int c = col; c < end; ++c) {
                if (row.objects[c])
                    ReleaseCellObject(row.objects[c]); // properties of hidden rows
            }
            row.objects.erase(row.objects.begin() + col, row.objects.begin() + end);
        }
        if (col < static_cast<int>(row.texts.size())) {
            const int end = std::min(col + count, static_cast<int>(row.texts.size()));
            row.texts.erase(row.texts.begin() + col, row.texts.begin() + end);
        }
    });
    const int stored = ColCount() + m_hiddenColCount;
    std::vector<int> widths;
    for (int c = 0; c < stored; ++c)
        widths.push_back(ColWidths(c));
    // After the erase, columns from col onward take the widths of the columns that followed. Slots
    // left at the end, now past the stored columns, get the default width.
    widths.erase(widths.begin() + col, widths.begin() + col + count);
    for (int c = col; c < stored; ++c)
        SetColWidths(c, c < static_cast<int>(widths.size()) ? widths[c] : DefaultColWidth());
    // Flags are erased from the highest real index down, so each erase leaves the indexes still to
    // come in place; with real columns 3 and 5, flag 5 goes first, then flag 3.
    for (auto it = real.rbegin(); it != real.rend(); ++it) {
        if (*it < 512)
            m_colVisible.erase(m_colVisible.begin() + *it);
    }
    m_colVisible.resize(513, true);
    TBaseGrid::SetColCount(ColCount() - count);
    RenumberRows(0);
}

void TCellGrid::SplitColumnCells(int col)
{
    const int last = RowCount() - 1 - m_fixedFooters;
    // Only data rows are scanned, from the first row after the fixed rows to the last row before
    // the fixed footers. Each base cell that spans other rows or columns is split.
    for (int r = FixedRows(); r <= last; ++r) {
        const TCellProperties* p = FindCellProperties(col, r);
        if (p && p->IsBaseCell && (p->CellSpanX > 0 || p->CellSpanY > 0))
            SplitCells(col, r);
    }
}

// Runs of rows with equal text in col are merged into one range, one column wide. With textOnly,
// equal text alone is enough; otherwise each pair of neighbouring rows must also pass agree. Rows
// 1 to 3 holding A, A, B merge rows 1 and 2, then the scan restarts at row 3.
void TCellGrid::MergeColumnCells(int col, bool textOnly)
{
    // Two rows lie in agreeing ranges when no column holds both in vertically merged ranges
    // that start in different rows.
    const auto agree = [&](int r1, int r2) {
        // The row that stores more columns sets how many columns are checked.
        const int cols = std::max(StoredCols(r1), StoredCols(r2));
        for (int c = 0; c < cols; ++c) {
            if (CellSpansRows(c, r1) && CellSpansRows(c, r2)
                && MergeBaseCell(c, r1).Y != MergeBaseCell(c, r2).Y)
                return false;
        }
        return true;
    };
    const int last = RowCount() - 1 - m_fixedFooters;
    int start = FixedRows();
    while (start <= last) {
        const std::string text = GetCellText(col, start);
        int end = start + 1;
        while (end <= last && GetCellText(col, end) == text && (textOnly || agree(end - 1, end)))
            ++end;
        if (end - start > 1)
            MergeCells(col, start, 1, end - start);
        start = end;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The auto-merge list

void TCellGrid::autoMerge()
{
    // End calls EndUpdate when it goes out of scope, so the update count is restored even if
    // splitting or merging throws.
    BeginUpdate();
    struct End {
        TCellGrid& grid;
        ~End() { grid.EndUpdate(); }
    } end { *this };
    // Everything is split first, so the only ranges left are those the listed columns merge again.
    splitAllColumns();
    mergeListedColumns();
}

void TCellGrid::splitAllColumns()
{
    for (int c = 0; c < ColCount(); ++c)
        SplitColumnCells(c);
}

void TCellGrid::mergeListedColumns()
{
    // Columns are merged in list order. The first listed column merges by text alone; the later
    // ones also need their rows to agree with the vertical ranges already made, including those of
    // earlier listed columns. Entries outside the shown columns are skipped.
    for (int i = 0; i < m_autoMergeCols.Count(); ++i) {
        const int col = m_autoMergeCols.Items(i);
        if (col >= 0 && col < ColCount())
            MergeColumnCells(col, i == 0);
    }
}

TCellGrid::AutoMergeFrame::AutoMergeFrame(TCellGrid& grid)
    : m_grid(grid)
    , m_active(grid.m_autoMergeCols.Count() > 0)
{
    // With an empty list the frame does nothing in its constructor or destructor.
    if (!m_active)
        return;
    grid.BeginUpdate();
    grid.splitAllColumns();
}

TCellGrid::AutoMergeFrame::~AutoMergeFrame()
{
    // Merging happens before EndUpdate, so the grid repaints once, with its ranges rebuilt.
    if (!m_active)
        return;
    m_grid.mergeListedColumns();
    m_grid.EndUpdate();
}

} // namespace grid
