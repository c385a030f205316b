// Sorting of TCellGrid's rows: the grid's side. The sort itself is GridSorter's.
//
//   SortByColumn / SortByIndex / SortNodeGroups
//     -> AutoMergeFrame (auto-merged columns split, merged again after) and SortFrame (update
//        bracket, first fixed column, current row), each held by an RAII guard
//     -> sortRows: a GridSorter reads each needed cell once into a key through SorterOwner and
//        orders an index permutation
//     -> SorterOwner::SorterPlaceRows moves the row handles once (with SingleColumn only the
//        sort column's cells); properties get their new owner rows
//
// Nothing moves until the order is known, so an exception from OnCustomCompare or OnRawCompare
// leaves the rows as they were.
#include "grid/GridSorter.h"
#include "grid/HTMLToPlainText.h"
#include "grid/Rtf.h"
#include "grid/TCellGrid.h"
#include "platform/Clock.h"

#include <string>
#include <vector>

namespace grid {

std::string TCellGrid::HTMLPlainText(const std::string& text) const
{
    return HTMLToPlainText(text);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The grid as its sorter sees it

// Routes the sorter's questions to the grid's virtuals and events, so that a subclass's answers
// are the ones a sort sees.
class TCellGrid::SorterOwner final : public IGridSorterOwner {
public:
    explicit SorterOwner(TCellGrid& grid) noexcept
        : m_grid(grid)
    {
    }

    int SorterRowCount() const override { return m_grid.RowCount(); }
    int SorterColCount() const override { return m_grid.ColCount(); }
    void SorterCellFormat(
        int col, TSortStyle& style, std::string& prefix, std::string& suffix) override
    {
        m_grid.GetCellFormat(col, style, prefix, suffix);
    }
    std::string_view SorterCellText(int col, int row, std::string& scratch) override
    {
        std::string_view text;
        if (!m_grid.OnGetDisplText) {
            text = m_grid.StoredText(col, row);
        } else {
            scratch = m_grid.GetCellText(col, row);
            text = scratch;
        }
        // A rich text sorts by the text it shows.
        if (m_grid.textKindAt(col, row, text) == 2) {
            std::string plain = RtfPlainText(text);
            scratch = std::move(plain);
            return scratch;
        }
        return text;
    }
    std::string SorterPlainText(const std::string& html) override
    {
        return m_grid.HTMLPlainText(html);
    }
    bool SorterHasCheckBox(int col, int row) override { return m_grid.HasCheckBox(col, row); }
    bool SorterChecked(int col, int row) override
    {
        bool state = false;
        return m_grid.GetCheckBoxState(col, row, state) && state;
    }
    int SorterImageIndex(int col, int row) override
    {
        return m_grid.GetCellPicture(col, row).ImageIndex;
    }
    int SorterCustomCompare(const std::string& text1, const std::string& text2) override
    {
        int result = 0;
        if (m_grid.OnCustomCompare)
            m_grid.OnCustomCompare(m_grid, text1, text2, result);
        return result;
    }
    int SorterRawCompare(int col, int row1, int row2) override
    {
        int result = 0;
        if (m_grid.OnRawCompare)
            m_grid.OnRawCompare(m_grid, col, row1, row2, result);
        return result;
    }
    void SorterPlaceRows(int col, int first, const std::vector<int>& order) override;

private:
    TCellGrid& m_grid;
};

void TCellGrid::SorterOwner::SorterPlaceRows(int col, int first, const std::vector<int>& order)
{
    const int last = first + int(order.size()) - 1;
    if (!m_grid.SortSettings.SingleColumn) {
        m_grid.PermuteRows(first, order);
        m_grid.RenumberRows(first, last);
        return;
    }
    // Only the sort column's cells (texts and objects) move.
    std::vector<std::string> texts;
    std::vector<TObject*> objects;
    for (int source : order) {
        texts.emplace_back(m_grid.Cells(col, source));
        objects.push_back(m_grid.Objects(col, source));
    }
    for (int i = 0; i < int(order.size()); ++i) {
        m_grid.SetCells(col, first + i, texts[i]);
        m_grid.SetObjects(col, first + i, objects[i]);
    }
    m_grid.RenumberRows(first, last);
}

void TCellGrid::sortRows(int first, int last, int col, bool byIndex)
{
    SorterOwner owner(*this);
    GridSorter(owner, SortSettings, m_sortIndexes).Sort(first, last, col, byIndex);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The sorts and their frame

namespace {

// What every sort puts back on every path: the update bracket, the first fixed column's texts
// with NormalCellsOnly, and the current row (which follows its data with MoveRowOnSort).
class SortFrame {
public:
    SortFrame(TCellGrid& grid, int first, int last)
        : m_grid(grid)
        , m_first(first)
        , m_last(last)
        , m_row(grid.Row())
    {
        if (grid.SortSettings.NormalCellsOnly && grid.FixedCols() > 0) {
            for (int r = first; r <= last; ++r)
                m_fixedTexts.emplace_back(grid.Cells(0, r));
        }
        if (grid.Navigation.MoveRowOnSort && m_row >= first && m_row <= last)
            m_marker = &grid.RowAt(m_row);
        grid.BeginUpdate();
    }
    ~SortFrame()
    {
        for (std::size_t i = 0; i < m_fixedTexts.size(); ++i)
            m_grid.SetCells(0, m_first + int(i), m_fixedTexts[i]);
        if (m_marker) {
            for (int r = m_first; r <= m_last; ++r) {
                if (&m_grid.RowAt(r) == m_marker) {
                    m_grid.FocusCell(m_grid.Col(), r);
                    break;
                }
            }
        }
        m_grid.EndUpdate();
    }
    SortFrame(const SortFrame&) = delete;
    SortFrame& operator=(const SortFrame&) = delete;

private:
    TCellGrid& m_grid;
    int m_first;
    int m_last;
    int m_row;
    std::vector<std::string> m_fixedTexts;
    const TStringGrid::GridRow* m_marker = nullptr; // the current row, which moves whole
};

} // namespace

int TCellGrid::CompareCells(int col, int row1, int row2)
{
    SorterOwner owner(*this);
    return GridSorter(owner, SortSettings, m_sortIndexes).CompareCells(col, row1, row2);
}

int TCellGrid::CompareRows(int col, int row1, int row2)
{
    SorterOwner owner(*this);
    return GridSorter(owner, SortSettings, m_sortIndexes).CompareRows(col, row1, row2);
}

int TCellGrid::CompareRowsByIndex(int index, int row1, int row2)
{
    SorterOwner owner(*this);
    return GridSorter(owner, SortSettings, m_sortIndexes).CompareRowsByIndex(index, row1, row2);
}

void TCellGrid::SortByColumn()
{
    m_sortIndexes.Clear();
    const int first = FixedRows();
    const int last = RowCount() - 1 - m_fixedFooters;
    const AutoMergeFrame merge(*this);
    SortFrame frame(*this, first, last);
    sortRows(first, last, SortSettings.Column, false);
}

void TCellGrid::SortByIndex()
{
    if (m_sortIndexes.Count() == 0)
        throw ECellGridError("No indexes specified for indexed sort");
    const int first = FixedRows();
    const int last = RowCount() - 1 - m_fixedFooters;
    const AutoMergeFrame merge(*this);
    SortFrame frame(*this, first, last);
    sortRows(first, last, 0, true);
}

void TCellGrid::SortNodeGroups()
{
    const int last = RowCount() - 1 - m_fixedFooters;
    const AutoMergeFrame merge(*this);
    SortFrame frame(*this, FixedRows(), last);
    for (int node = 1; node <= last; ++node) {
        if (!IsNodeRow(node))
            continue;
        int end = node + 1;
        while (end <= last && !IsNodeRow(end))
            ++end;
        sortRows(node + 1, end - 1, SortSettings.Column, false);
        node = end - 1;
    }
}

void TCellGrid::SwapRows(int row1, int row2)
{
    if (SortSettings.SingleColumn) {
        const int col = SortSettings.Column;
        std::string text(Cells(col, row1));
        TObject* object = Objects(col, row1);
        SetCells(col, row1, Cells(col, row2));
        SetObjects(col, row1, Objects(col, row2));
        SetCells(col, row2, text);
        SetObjects(col, row2, object);
    } else {
        ExchangeRows(row1, row2);
    }
    RenumberRows(row1, row1);
    RenumberRows(row2, row2);
}

void TCellGrid::SetSortRow(int value)
{
    if (value > FixedRows())
        throw Exception("Sort row should be smaller than number of fixed rows");
    m_sortRow = value;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] The sort click

bool TCellGrid::sortClick(int col, TPoint point, TShiftState shift)
{
    if (FixedRows() == 0 || !SortSettings.Show || RowCount() <= 2 || m_pointer.Moving())
        return false;
    if (col < FixedCols() && !SortSettings.FixedCols)
        return false;
    if (Options().Contains(goColSizing)) {
        // A press this near a border sized the column.
        const TRect r = CellRect(col, SortRow());
        if (point.X - r.Left < 4 || r.Right - point.X < 4)
            return false;
    }
    bool doSort = true;
    if (OnCanSort)
        OnCanSort(*this, col, doSort);
    if (!doSort)
        return false;
    closeControlEditor();
    GridSorter::ApplySortClick(
        SortSettings, m_sortIndexes, RealColIndex(col), shift.Contains(ssShift));
    const std::uint64_t start = GetTickCount64();
    if (HasNodes())
        SortNodeGroups();
    else if (SortSettings.IndexShow)
        SortByIndex();
    else
        SortByColumn();
    m_lastSortTime = static_cast<int>(GetTickCount64() - start);
    if (OnClickSort)
        OnClickSort(*this, col);
    return true;
}

} // namespace grid
