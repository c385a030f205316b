// The string grid's cell store, counts, current cell and selection (docs/grid.md).
#include "platform/TStringGrid.h"

#include <algorithm>

namespace {

// The unsigned cast keeps bytes above 127 from counting as blanks; only space and control
// characters do.
bool isBlankOrControl(char c)
{
    return static_cast<unsigned char>(c) <= ' ';
}

} // namespace

// ---------------------------------------------------------------------------------------------
// Rows as lists of texts

int TGridRowStrings::Count() const noexcept
{
    // A row outside the grid has no items, so SetCommaText leaves it alone.
    return m_row >= 0 && m_row < m_grid.RowCount() ? m_grid.ColCount() : 0;
}

std::string TGridRowStrings::Strings(int index) const
{
    // Copies the cell's view into a string the caller owns.
    return std::string(m_grid.Cells(index, m_row));
}

void TGridRowStrings::SetString(int index, std::string text)
{
    m_grid.SetCells(index, m_row, std::move(text));
}

std::string TGridRowStrings::CommaText() const
{
    std::string result;
    const int count = Count();
    for (int i = 0; i < count; ++i) {
        if (i > 0)
            result += ',';
        const std::string_view text = m_grid.Cells(i, m_row);
        // Cells a, b c and say "hi" give a,"b c","say ""hi""". An empty cell is written as
        // nothing, as in a,,b.
        const bool quote = std::any_of(text.begin(), text.end(),
            [](char c) { return isBlankOrControl(c) || c == '"' || c == ','; });
        if (!quote) {
            result += text;
            continue;
        }
        result += '"';
        for (char c : text) {
            if (c == '"')
                result += '"';
            result += c;
        }
        result += '"';
    }
    return result;
}

void TGridRowStrings::SetCommaText(std::string_view text)
{
    if (Count() == 0)
        return;
    // All cells are cleared first, so columns past the last parsed item end up empty.
    for (int i = 0; i < m_grid.ColCount(); ++i)
        m_grid.SetCells(i, m_row, std::string());

    // Unquoted items end at a comma or a blank; a quoted one at its closing quote, with doubled
    // quotes inside standing for one. A comma at the very end adds an empty item.
    std::size_t p = 0;
    const auto skipBlanks = [&] {
        while (p < text.size() && isBlankOrControl(text[p]))
            ++p;
    };
    int column = 0;
    skipBlanks();
    // For a, "b,c" ,d, the items are a, b,c, d and a final empty one. A blank also splits unquoted
    // items, so a b gives two. An unclosed quote takes the rest of the text.
    while (p < text.size()) {
        std::string item;
        if (text[p] == '"') {
            ++p;
            while (p < text.size()) {
                if (text[p] == '"') {
                    if (p + 1 < text.size() && text[p + 1] == '"') {
                        item += '"';
                        p += 2;
                        continue;
                    }
                    ++p;
                    break;
                }
                item += text[p++];
            }
        } else {
            while (p < text.size() && !isBlankOrControl(text[p]) && text[p] != ',')
                item += text[p++];
        }
        m_grid.SetCells(column++, m_row, std::move(item));
        skipBlanks();
        if (p < text.size() && text[p] == ',') {
            ++p;
            if (p == text.size())
                m_grid.SetCells(column++, m_row, std::string());
            skipBlanks();
        }
    }
}

// ---------------------------------------------------------------------------------------------
// Counts

TStringGrid::TStringGrid(TComponent* owner)
    : TCustomControl(owner)
{
    SetTabStop(true);
    SetColor(clWindow);
    SetRowCount(5);
}

TStringGrid::~TStringGrid()
{
    // The handle goes before the cell objects are released.
    Destroying();
    DestroyHandle();
    m_rows.forEach([this](RowHandle& row) { releaseRow(*row); });
}

// Passes each non-null object to ReleaseCellObject, which does nothing in this class.
void TStringGrid::releaseRow(GridRow& row)
{
    for (TObject* object : row.objects) {
        if (object)
            ReleaseCellObject(object);
    }
    row.objects.clear();
}

void TStringGrid::SetColCount(int value)
{
    if (value < 0 || value == m_colCount)
        return;
    const int oldCols = m_colCount;
    m_colCount = value;
    // The fixed columns stay below the column count: 3 fixed with a new count of 2 leaves 1, and a
    // count of 0 leaves 0.
    if (m_fixedCols >= value)
        m_fixedCols = std::max(value - 1, 0);
    if (value < oldCols)
        countsShrunk(oldCols, RowCount());
    GeometryChanged();
}

void TStringGrid::SetRowCount(int value)
{
    const int oldRows = RowCount();
    if (value < 0 || value == oldRows)
        return;
    if (value < oldRows) {
        // Taken out before they are released, so a release that looks at the grid sees it whole.
        std::vector<RowHandle> dropped = m_rows.erase(std::size_t(value), m_rows.size());
        if (m_fixedRows >= value)
            m_fixedRows = std::max(value - 1, 0);
        for (auto& row : dropped)
            releaseRow(*row);
        // The old row count is passed, so the selection check uses the grid as it was.
        countsShrunk(m_colCount, oldRows);
        GeometryChanged();
        return;
    }
    while (RowCount() < value) {
        auto row = std::make_unique<GridRow>();
        row->height = m_defaultRowHeight;
        m_rows.push_back(std::move(row));
    }
    GeometryChanged();
}

void TStringGrid::SetFixedCols(int value)
{
    // At least one column must remain outside the fixed area; any other value throws and nothing
    // changes.
    if (value < 0 || value >= m_colCount)
        throw EInvalidGridOperation("Fixed column count must be less than column count");
    m_fixedCols = value;
    GeometryChanged();
}

void TStringGrid::SetFixedRows(int value)
{
    if (value < 0 || value >= RowCount())
        throw EInvalidGridOperation("Fixed row count must be less than row count");
    m_fixedRows = value;
    GeometryChanged();
}

void TStringGrid::countsShrunk(int oldCols, int oldRows)
{
    const int cols = m_colCount;
    const int rows = RowCount();
    const TGridRect& s = m_selection;
    // Only a selection wholly inside the old grid is clamped; one parked outside stays parked.
    // With 10 rows and a selection over rows 7 to 9, shrinking to 5 rows gives rows 4 to 4.
    const bool wasInside = s.Left >= 0 && s.Top >= 0 && s.Right < oldCols && s.Bottom < oldRows;
    if (wasInside) {
        m_selection.Right = std::min(s.Right, std::max(cols - 1, 0));
        m_selection.Bottom = std::min(s.Bottom, std::max(rows - 1, 0));
        m_selection.Left = std::min(s.Left, m_selection.Right);
        m_selection.Top = std::min(s.Top, m_selection.Bottom);
    }
    // The current cell and the scroll origin move back to the last remaining index, or to 0 when
    // none remains.
    m_col = std::min(m_col, std::max(cols - 1, 0));
    m_row = std::min(m_row, std::max(rows - 1, 0));
    m_leftCol = std::min(m_leftCol, std::max(cols - 1, 0));
    m_topRow = std::min(m_topRow, std::max(rows - 1, 0));
}

// ---------------------------------------------------------------------------------------------
// Cells and sizes

void TStringGrid::SetObjects(int col, int row, TObject* object)
{
    GridRow* r = rowAt(row);
    if (!r || col < 0)
        return;
    // Storage grows only for a non-null object. Setting column 5 on a row holding 2 objects pads
    // the row to 6 entries with nulls.
    if (col >= static_cast<int>(r->objects.size())) {
        if (!object)
            return;
        r->objects.resize(col + 1, nullptr);
    }
    r->objects[col] = object;
}

int TStringGrid::StoredCols(int row) const noexcept
{
    const GridRow* r = rowAt(row);
    // The longer of the row's texts and objects, which can differ from ColCount.
    return r ? static_cast<int>(std::max(r->texts.size(), r->objects.size())) : 0;
}

void TStringGrid::SetDefaultColWidth(int value)
{
    m_defaultColWidth = value;
    // A new default discards every per-column width.
    m_colWidths.clear();
    GeometryChanged();
}

void TStringGrid::SetDefaultRowHeight(int value)
{
    m_defaultRowHeight = value;
    // A new default overwrites every row's height, including heights set one by one.
    m_rows.forEach([value](RowHandle& row) { row->height = value; });
    GeometryChanged();
}

int TStringGrid::ColWidths(int col) const noexcept
{
    if (col < 0 || col >= static_cast<int>(m_colWidths.size()))
        return m_defaultColWidth;
    return m_colWidths[col];
}

void TStringGrid::SetColWidths(int col, int width)
{
    if (col < 0)
        return;
    // Columns in the gap get the default width, so their size does not change.
    if (col >= static_cast<int>(m_colWidths.size()))
        m_colWidths.resize(col + 1, m_defaultColWidth);
    m_colWidths[col] = width;
    GeometryChanged();
}

int TStringGrid::RowHeights(int row) const noexcept
{
    const GridRow* r = rowAt(row);
    // A missing row reads as the default height, and SetRowHeights ignores it.
    return r ? r->height : m_defaultRowHeight;
}

void TStringGrid::SetRowHeights(int row, int height)
{
    if (GridRow* r = rowAt(row)) {
        r->height = height;
        GeometryChanged();
    }
}

void TStringGrid::GrowCellSizes(int delta)
{
    // A change that would leave a size at zero or below is skipped: width 5 with delta -6 stays 5,
    // and with -4 becomes 1.
    auto grown = [delta](int size) { return size + delta > 0 ? size + delta : size; };
    // Widths are stored for every column first, so default-width columns grow too.
    if (static_cast<int>(m_colWidths.size()) < m_colCount)
        m_colWidths.resize(static_cast<std::size_t>(m_colCount), m_defaultColWidth);
    for (int c = 0; c < m_colCount; ++c)
        m_colWidths[c] = grown(m_colWidths[c]);
    m_rows.forEach([&](RowHandle& row) { row->height = grown(row->height); });
    GeometryChanged();
}

// ---------------------------------------------------------------------------------------------
// Current cell, selection, scroll position

bool TStringGrid::SelectCell(int, int)
{
    // Every cell may be selected.
    return true;
}

void TStringGrid::ReleaseCellObject(TObject*)
{
}

bool TStringGrid::FocusCell(int col, int row)
{
    return moveCurrent(col, row, false);
}

void TStringGrid::SetSelection(const TGridRect& value)
{
    // The selection is stored even when it lies outside. The current cell and anchor follow only
    // when it is ordered and outside the fixed area: with 1 fixed column and row, {1,1,3,4} makes
    // the current cell (1,1) and the anchor (3,4).
    m_selection = value;
    const bool inside = value.Left >= m_fixedCols && value.Top >= m_fixedRows
        && value.Right < m_colCount && value.Bottom < RowCount() && value.Left <= value.Right
        && value.Top <= value.Bottom;
    if (inside) {
        m_col = value.Left;
        m_row = value.Top;
        m_anchor = { value.Right, value.Bottom };
    }
    Invalidate();
}

bool TStringGrid::SelectionParked() const noexcept
{
    const TGridRect& s = m_selection;
    // Parked means the selection lies wholly off the grid, past the last column or row, or before
    // the first.
    return s.Left >= m_colCount || s.Top >= RowCount() || s.Right < 0 || s.Bottom < 0;
}

void TStringGrid::SetTopRow(int value)
{
    // Rows in the fixed area or past the end are ignored.
    if (value >= m_fixedRows && value < RowCount())
        setTopLeft(m_leftCol, value);
}

void TStringGrid::SetLeftCol(int value)
{
    if (value >= m_fixedCols && value < m_colCount)
        setTopLeft(value, m_topRow);
}

// ---------------------------------------------------------------------------------------------
// Row handles

void TStringGrid::InsertRowRange(int index, int count)
{
    // The index may equal RowCount to append; bad input is ignored. The new rows hold no cells and
    // have the default height.
    if (count <= 0 || index < 0 || index > RowCount())
        return;
    std::vector<RowHandle> fresh;
    fresh.reserve(count);
    for (int i = 0; i < count; ++i) {
        auto row = std::make_unique<GridRow>();
        row->height = m_defaultRowHeight;
        fresh.push_back(std::move(row));
    }
    m_rows.insert(std::size_t(index), std::move(fresh));
    GeometryChanged();
}

void TStringGrid::DeleteRowRange(int index, int count)
{
    const int oldRows = RowCount();
    if (count <= 0 || index < 0 || index >= oldRows)
        return;
    // The count is cut to the rows that remain: with 10 rows, index 8 and count 5 delete 2.
    count = std::min(count, oldRows - index);
    std::vector<RowHandle> dropped = m_rows.erase(std::size_t(index), std::size_t(count));
    const int rows = RowCount();
    // The fixed rows are adjusted before any release, matching SetRowCount.
    if (m_fixedRows >= rows)
        m_fixedRows = std::max(rows - 1, 0);
    for (auto& row : dropped)
        releaseRow(*row);
    countsShrunk(m_colCount, oldRows);
    GeometryChanged();
}

void TStringGrid::MoveRow(int fromIndex, int toIndex)
{
    const int rows = RowCount();
    if (fromIndex < 0 || fromIndex >= rows || toIndex < 0 || toIndex >= rows
        || fromIndex == toIndex)
        return;
    // The insert goes into the already shortened list: moving 1 to 3 in A,B,C,D,E gives A,C,D,B,E.
    m_rows.insert(std::size_t(toIndex), m_rows.erase(std::size_t(fromIndex), 1));
}

void TStringGrid::MoveColumn(int fromIndex, int toIndex)
{
    if (fromIndex < 0 || fromIndex >= m_colCount || toIndex < 0 || toIndex >= m_colCount
        || fromIndex == toIndex)
        return;
    // Moves one item to toIndex and shifts the items between by one place: a,b,c,d with 0 to 2
    // gives b,c,a,d, and with 3 to 1 gives a,d,b,c. Short lists are first padded with default
    // items.
    const auto move = [&](auto& items) {
        if (items.size() <= std::size_t(std::max(fromIndex, toIndex)))
            items.resize(std::size_t(std::max(fromIndex, toIndex)) + 1);
        if (fromIndex < toIndex)
            std::rotate(items.begin() + fromIndex, items.begin() + fromIndex + 1,
                items.begin() + toIndex + 1);
        else
            std::rotate(
                items.begin() + toIndex, items.begin() + fromIndex, items.begin() + fromIndex + 1);
    };
    for (std::size_t r = 0; r < m_rows.size(); ++r) {
        GridRow& row = *m_rows[r];
        move(row.texts);
        // Rows without objects keep an empty object list.
        if (!row.objects.empty())
            move(row.objects);
    }
    // Widths are padded with the default here, because the lambda's own padding would add zero
    // widths.
    if (m_colWidths.size() <= std::size_t(std::max(fromIndex, toIndex)))
        m_colWidths.resize(std::size_t(std::max(fromIndex, toIndex)) + 1, m_defaultColWidth);
    move(m_colWidths);
    GeometryChanged();
}

void TStringGrid::ExchangeRows(int index1, int index2)
{
    const int rows = RowCount();
    if (index1 < 0 || index1 >= rows || index2 < 0 || index2 >= rows)
        return;
    // Cells, objects and heights all travel with the swapped handles.
    std::swap(m_rows[std::size_t(index1)], m_rows[std::size_t(index2)]);
}

// For rows taken out by ExtractRows and not injected again; a null handle is ignored.
void TStringGrid::ReleaseRow(RowHandle row)
{
    if (row)
        releaseRow(*row);
}

// The indexes must be ascending; the caller owns the returned rows. A single index out of range
// returns nothing.
std::vector<TStringGrid::RowHandle> TStringGrid::ExtractRows(
    const std::vector<int>& ascendingIndexes)
{
    std::vector<RowHandle> taken;
    const int oldRows = RowCount();
    if (ascendingIndexes.empty())
        return taken;
    if (ascendingIndexes.size() == 1) {
        // One row: only its block closes up.
        const int index = ascendingIndexes.front();
        if (index < 0 || index >= oldRows)
            return taken;
        taken = m_rows.erase(std::size_t(index), 1);
    } else {
        taken = m_rows.extract(ascendingIndexes);
    }
    const int rows = RowCount();
    if (m_fixedRows >= rows)
        m_fixedRows = std::max(rows - 1, 0);
    countsShrunk(m_colCount, oldRows);
    GeometryChanged();
    return taken;
}

void TStringGrid::InjectRows(std::vector<std::pair<int, RowHandle>> ascendingPlaces)
{
    if (ascendingPlaces.empty())
        return;
    // Each pair gives the index at which its row is put back, in ascending order.
    m_rows.inject(std::move(ascendingPlaces));
    GeometryChanged();
}

std::string_view TStringGrid::GridRow::Text(int col) const noexcept
{
    // The view points into the row's storage and lasts only while that text is unchanged.
    return col >= 0 && col < static_cast<int>(texts.size()) ? texts[col].view()
                                                            : std::string_view();
}

TObject* TStringGrid::GridRow::Object(int col) const noexcept
{
    return col >= 0 && col < static_cast<int>(objects.size()) ? objects[col] : nullptr;
}

// sourceRows[i] is the absolute index of the row that ends up at first + i. With first 2 and
// sources 4,2,3, row 4 moves to 2, row 2 to 3 and row 3 to 4.
void TStringGrid::PermuteRows(int first, const std::vector<int>& sourceRows)
{
    const int n = static_cast<int>(sourceRows.size());
    if (first < 0 || first + n > RowCount())
        return;
    std::vector<bool> seen(n, false);
    // Anything but a permutation of the block is rejected before any row moves, so bad input
    // changes nothing.
    for (int source : sourceRows) {
        if (source < first || source >= first + n || seen[source - first])
            return;
        seen[source - first] = true;
    }
    // Both passes walk the rows in order, which the block list reads quickest.
    std::vector<RowHandle> range(static_cast<std::size_t>(n));
    for (int i = 0; i < n; ++i)
        range[std::size_t(i)] = std::move(m_rows[std::size_t(first + i)]);
    for (int i = 0; i < n; ++i)
        m_rows[std::size_t(first + i)] = std::move(range[std::size_t(sourceRows[i] - first)]);
}
