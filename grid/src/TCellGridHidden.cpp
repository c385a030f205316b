// Hidden rows and columns, nodes and the display/real index mapping of TCellGrid. Hidden rows
// leave the grid whole for the store; hidden columns stay in every row past ColCount.
#include "grid/TCellGrid.h"

#include <algorithm>
#include <limits>
#include <utility>

namespace grid {

// ---------------------------------------------------------------------------------------------
// [SECTION] Columns

bool TCellGrid::IsHiddenColumn(int col) const noexcept
{
    // Columns are tracked by real index in a fixed table of 512 visibility flags, so any index
    // outside 0..511 is never reported hidden.
    return col >= 0 && col < 512 && !m_colVisible[col];
}

// Maps a display column to its real column by counting visible flags: with real column 1 hidden,
// display 1 stops at the second visible flag and returns real 2.
int TCellGrid::RealColIndex(int col) const noexcept
{
    // With nothing hidden, display and real indices are the same, so the scan is skipped.
    if (m_hiddenColCount == 0 || col >= 512)
        return col;
    int seen = 0;
    for (int c = 0; c < 512; ++c) {
        if (m_colVisible[c] && ++seen == col + 1)
            return c;
    }
    return 0;
}

// Maps a real column to its display column by subtracting the hidden columns below it: with real 1
// hidden, real 2 becomes display 1.
int TCellGrid::DisplColIndex(int col) const noexcept
{
    int hiddenBelow = 0;
    for (int c = 0; c < std::min(col, 512); ++c)
        hiddenBelow += m_colVisible[c] ? 0 : 1;
    return col - hiddenBelow;
}

// Moves one stored cell position in every shown row and every row in the hidden store, shifting
// the cells between by one place. Hidden columns use this to keep their cells in slots past
// ColCount.
void TCellGrid::moveStoredColumn(int from, int to)
{
    if (from == to)
        return;
    const auto move = [&](auto& cells, bool grow) {
        // The row must reach the higher of the two positions before it can be rotated.
        const std::size_t needed = std::size_t(std::max(from, to)) + 1;
        if (cells.size() < needed) {
            // Texts are always grown to fit; object lists are grown only when the row already has
            // some, and are otherwise left alone.
            if (!grow)
                return;
            cells.resize(needed);
        }
        if (from < to)
            std::rotate(cells.begin() + from, cells.begin() + from + 1, cells.begin() + to + 1);
        else
            std::rotate(cells.begin() + to, cells.begin() + from, cells.begin() + from + 1);
    };
    const auto moveRow = [&](GridRow& row) {
        move(row.texts, true);
        move(row.objects, !row.objects.empty());
    };
    for (int r = 0; r < RowCount(); ++r)
        moveRow(EditRow(r));
    m_hidden.ForEachRow(moveRow);
    // Widths are read into a vector so the same rotation can be applied. Only the range between
    // the two positions changes, so only that range is written back.
    std::vector<int> widths;
    for (int c = 0; c <= std::max(from, to); ++c)
        widths.push_back(ColWidths(c));
    move(widths, false);
    for (int c = std::min(from, to); c <= std::max(from, to); ++c)
        SetColWidths(c, widths[c]);
}

void TCellGrid::HideColumn(int col)
{
    // Takes a real column that is still visible and shown.
    if (col < 0 || col >= 512 || !m_colVisible[col] || DisplColIndex(col) >= ColCount())
        return;
    int hiddenBelow = 0;
    for (int c = 0; c < col; ++c)
        hiddenBelow += m_colVisible[c] ? 0 : 1;
    // Hidden columns sit past ColCount in order of real index. With ColCount 5, nothing hidden,
    // hiding real 2 moves slot 2 to slot 4, and ColCount becomes 4. Hidden columns below this one
    // move down one slot, which keeps their order.
    moveStoredColumn(DisplColIndex(col), ColCount() - 1 + hiddenBelow);
    m_colVisible[col] = false;
    ++m_hiddenColCount;
    TBaseGrid::SetColCount(ColCount() - 1);
    // Moving columns changes the storage positions that cell objects record as their owner.
    RenumberRows(0);
}

void TCellGrid::UnHideColumn(int col)
{
    if (!IsHiddenColumn(col))
        return;
    int hiddenBelow = 0;
    for (int c = 0; c < col; ++c)
        hiddenBelow += m_colVisible[c] ? 0 : 1;
    // The column leaves its stored slot, ColCount plus the hidden columns below it. It goes to the
    // display position it will have, found before its flag is set.
    moveStoredColumn(ColCount() + hiddenBelow, DisplColIndex(col));
    m_colVisible[col] = true;
    --m_hiddenColCount;
    TBaseGrid::SetColCount(ColCount() + 1);
    RenumberRows(0);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Rows

void TCellGrid::RenumberRows(int fromRow, int toRow)
{
    // Gives every cell object on the shown rows in the range its current storage column and row. A
    // negative toRow means up to the last row.
    if (PropertyCount() == 0)
        return;
    const int last = toRow < 0 ? RowCount() - 1 : std::min(toRow, RowCount() - 1);
    for (int r = std::max(fromRow, 0); r <= last; ++r) {
        const GridRow& row = RowAt(r);
        for (std::size_t c = 0; c < row.objects.size(); ++c) {
            if (row.objects[c])
                static_cast<TCellProperties*>(row.objects[c])->SetOwner(int(c), r);
        }
    }
}

// If the focused row was at or below the footers, focus moves to the last data row above them, or
// the selection is parked when no data row is left.
void TCellGrid::RowsRemoved(int oldRow, int fixedRows)
{
    const int firstFooter = RowCount() - m_fixedFooters;
    if (oldRow >= firstFooter) {
        if (firstFooter - 1 >= fixedRows)
            FocusCell(Col(), firstFooter - 1);
        else
            ParkSelection();
    }
    if (TopRow() > RowCount() - 1)
        SetTopRow(RowCount() - 1);
}

// Takes real row indices, removes the matching shown rows and returns them as store items with
// group 0.
std::vector<HiddenRowStore::Item> TCellGrid::takeRealRows(const std::vector<int>& realRows)
{
    std::vector<int> display;
    display.reserve(realRows.size());
    for (int r : realRows)
        display.push_back(DisplRowIndex(r));
    const int oldRow = Row();
    const int fixedRows = FixedRows();
    std::vector<RowHandle> rows = ExtractRows(display);
    // When the layer lowered the fixed rows because too few rows remained, the first count is kept
    // so restoreFixedRows can bring it back.
    if (TBaseGrid::FixedRows() < fixedRows && !m_fixedRowsBeforeHide)
        m_fixedRowsBeforeHide = fixedRows;
    std::vector<HiddenRowStore::Item> items;
    items.reserve(rows.size());
    for (std::size_t i = 0; i < rows.size(); ++i)
        items.push_back({ realRows[i], std::move(rows[i]), 0 });
    RenumberRows(display.empty() ? RowCount() : display.front());
    RowsRemoved(oldRow, fixedRows);
    return items;
}

void TCellGrid::HideRows(int fromRow, int toRow)
{
    // Real rows are the shown rows plus the stored ones. The range is clamped to them, and rows
    // that are already hidden are skipped.
    const int totalReal = RowCount() + m_hidden.Count();
    fromRow = std::max(fromRow, 0);
    toRow = std::min(toRow, totalReal - 1);
    std::vector<int> shown;
    for (int r = fromRow; r <= toRow; ++r) {
        if (!m_hidden.Contains(r))
            shown.push_back(r);
    }
    if (!shown.empty())
        m_hidden.Add(takeRealRows(shown));
}

void TCellGrid::showItems(std::vector<HiddenRowStore::Item> items)
{
    if (items.empty())
        return;
    std::vector<std::pair<int, RowHandle>> places;
    places.reserve(items.size());
    for (HiddenRowStore::Item& item : items)
        places.emplace_back(item.Idx - m_hidden.CountBelow(item.Idx), std::move(item.Row));
    const int first = places.front().first;
    InjectRows(std::move(places));
    RenumberRows(first);
    restoreFixedRows();
}

void TCellGrid::restoreFixedRows()
{
    // Brings back the saved fixed-row count only once there are more rows than that count, then
    // clears it.
    if (m_fixedRowsBeforeHide && RowCount() > *m_fixedRowsBeforeHide)
        SetFixedRows(*std::exchange(m_fixedRowsBeforeHide, std::nullopt));
}

void TCellGrid::UnHideRows(int fromRow, int toRow)
{
    // Passes no group. ExpandNode passes its node's group to take back only that node's rows.
    showItems(m_hidden.Take(fromRow, toRow, nullptr));
}

void TCellGrid::UnHideAllRows()
{
    showItems(m_hidden.TakeAll());
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Nodes

void TCellGrid::AddNode(int row, int span)
{
    // A node is a graphic in column 0 of its row. CellIndex holds the span, CellBoolean holds the
    // contracted state, and HiddenGroup holds the store group.
    if (TCellGraphic* g = CreateCellGraphic(0, row)) {
        g->CellType = ctNode;
        g->CellIndex = span;
    }
}

void TCellGrid::RemoveNode(int row)
{
    if (!IsNodeRow(row))
        return;
    // Its hidden children would have nobody left to show them.
    ExpandNode(row);
    RemoveCellGraphic(0, row);
}

bool TCellGrid::IsNodeRow(int row) const
{
    return GetCellType(0, row) == ctNode;
}

bool TCellGrid::GetNodeState(int row) const
{
    const TCellGraphic* g = GetCellGraphic(0, row);
    return g && g->CellType == ctNode && g->CellBoolean;
}

int TCellGrid::GetNodeSpan(int row) const
{
    const TCellGraphic* g = GetCellGraphic(0, row);
    return g && g->CellType == ctNode ? g->CellIndex : -1;
}

void TCellGrid::ContractNode(int row)
{
    EndControlEdit();
    TCellGraphic* g = GetCellGraphic(0, row);
    if (!g || g->CellType != ctNode || g->CellBoolean)
        return;
    const int real = RealRowIndex(row);
    int last;
    // A span of 1 or more hides that many real rows below the node. Otherwise the node covers rows
    // up to the next node row, or up to the last data row above the footers.
    if (g->CellIndex >= 1) {
        last = real + g->CellIndex;
    } else {
        const int lastData = RowCount() - 1 - m_fixedFooters;
        int next = row + 1;
        while (next <= lastData && !IsNodeRow(next))
            ++next;
        last = next <= lastData ? RealRowIndex(next) - 1 : RealRowIndex(lastData);
    }
    last = std::min(last, RowCount() + m_hidden.Count() - 1);
    g->CellBoolean = true;
    // Each contraction gets a fresh group number. Rows that were already hidden keep their own
    // group, so expanding shows only the rows this contraction hid.
    g->HiddenGroup = m_nextNodeGroup++;
    std::vector<int> shown;
    for (int r = real + 1; r <= last; ++r) {
        if (!m_hidden.Contains(r))
            shown.push_back(r);
    }
    // The node is marked contracted even when there was nothing left to hide.
    if (shown.empty())
        return;
    std::vector<HiddenRowStore::Item> items = takeRealRows(shown);
    for (HiddenRowStore::Item& item : items)
        item.Group = g->HiddenGroup;
    m_hidden.Add(std::move(items));
}

void TCellGrid::ExpandNode(int row)
{
    TCellGraphic* g = GetCellGraphic(0, row);
    if (!g || g->CellType != ctNode || !g->CellBoolean)
        return;
    g->CellBoolean = false;
    // A group of 0 means no rows were stored for this node.
    const std::uint64_t group = std::exchange(g->HiddenGroup, 0);
    if (group != 0)
        showItems(m_hidden.Take(0, std::numeric_limits<int>::max() - 1, &group));
}

// Returns 0 for a node row or a row with no node above it. Returns 1 for the last data row, or the
// last row of an expanded node's span. Returns 2 for the other rows under a node.
int TCellGrid::GetNodeLevel(int row) const
{
    if (IsNodeRow(row))
        return 0;
    const int lastData = RowCount() - 1 - m_fixedFooters;
    if (row == lastData)
        return 1;
    int node = row - 1;
    while (node >= FixedRows() && !IsNodeRow(node))
        --node;
    if (node < FixedRows())
        return 0;
    int lastOfSpan = node + GetNodeSpan(node);
    if (GetNodeSpan(node) < 1) {
        int next = node + 1;
        while (next <= lastData && !IsNodeRow(next))
            ++next;
        lastOfSpan = next - 1;
    }
    return row == lastOfSpan && !GetNodeState(node) ? 1 : 2;
}

bool TCellGrid::HasNodes() const
{
    for (int r = 0; r < RowCount(); ++r) {
        if (IsNodeRow(r))
            return true;
    }
    // Nodes inside hidden rows count too, read from the column 0 object of each stored row.
    for (const HiddenRowStore::Item& item : m_hidden.Items()) {
        const auto* p = static_cast<const TCellProperties*>(item.Row->Object(0));
        if (p && p->Graphic() && p->Graphic()->CellType == ctNode)
            return true;
    }
    return false;
}

int TCellGrid::GetRowIndent(int row) const
{
    if (!HasNodes())
        return 0;
    const TCellProperties* p = FindCellProperties(0, row);
    // The indent is 16 pixels per NodeLevel, so level 2 gives 32.
    return p ? p->NodeLevel * 16 : 0;
}

} // namespace grid
