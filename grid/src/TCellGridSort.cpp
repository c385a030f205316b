// Sorting of TCellGrid's rows.
//
//   SortByColumn / SortByIndex / SortNodeGroups
//     -> Frame (update bracket, first fixed column, current row) held by an RAII guard
//     -> sortRows: SortContext reads each needed cell once into a key, the Part's quicksort
//        orders an index permutation (smaller part recursed, heapsort past a depth limit)
//     -> PermuteRows moves the row handles once; properties get their new owner rows
//
// Nothing moves until the order is known, so an exception from OnCustomCompare or OnRawCompare
// leaves the rows as they were.
#include "grid/CellUtil.h"
#include "grid/TCellGrid.h"
#include "platform/LocaleInfo.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cmath>

namespace grid {

// ---------------------------------------------------------------------------------------------
// [SECTION] Keys

class SortContext {
public:
    explicit SortContext(TCellGrid& grid)
        : m_grid(grid)
        , m_locale(LocaleInfo())
    {
    }

    int compareCells(int col, int row1, int row2);
    int compareRows(int col, int row1, int row2);
    int compareRowsByIndex(int index, int row1, int row2);

private:
    struct CellKey {
        bool ready = false;
        bool checked = false;
        TSortStyle autoStyle = ssAlphabetic;
        std::string text;
        double number = 0;
        double date = 0;
    };
    struct Column {
        bool ready = false;
        TSortStyle style = ssAlphabetic;
        std::string prefix;
        std::string suffix;
        std::vector<CellKey> keys; // by row
    };

    Column& column(int col);
    const CellKey& key(Column& column, int col, int row);
    double numberOf(const Column& column, std::string_view text) const;

    TCellGrid& m_grid;
    const TLocaleInfo& m_locale;
    std::vector<Column> m_columns;
};

SortContext::Column& SortContext::column(int col)
{
    if (col >= static_cast<int>(m_columns.size()))
        m_columns.resize(col + 1);
    Column& c = m_columns[col];
    if (!c.ready) {
        c.ready = true;
        c.style = m_grid.SortSettings.AutoFormat ? ssAutomatic : ssAlphabetic;
        m_grid.GetCellFormat(col, c.style, c.prefix, c.suffix);
        c.keys.resize(m_grid.RowCount());
    }
    return c;
}

double SortContext::numberOf(const Column& column, std::string_view text) const
{
    std::string t(text);
    if (!column.prefix.empty()) {
        if (const std::size_t p = t.find(column.prefix); p != std::string::npos)
            t.erase(p, column.prefix.size());
    }
    if (!column.suffix.empty()) {
        if (const std::size_t p = t.find(column.suffix); p != std::string::npos)
            t.erase(p, column.suffix.size());
    }
    // A number found by the automatic style may carry thousand separators, as the financial
    // style's do.
    if (column.style == ssFinancial || column.style == ssAutomatic)
        std::erase(t, m_locale.ThousandSeparator);
    if (m_locale.DecimalSeparator != '.') {
        if (const std::size_t p = t.find(m_locale.DecimalSeparator); p != std::string::npos)
            t[p] = '.';
    }
    // Anything that is no number, empty or not, counts as 0.
    return PlainTextToNumber(t).value_or(0);
}

const SortContext::CellKey& SortContext::key(Column& column, int col, int row)
{
    CellKey& k = column.keys[row];
    if (k.ready)
        return k;
    k.ready = true;
    k.text = m_grid.GetCellText(col, row);
    TSortStyle style = column.style;
    if (style == ssAutomatic) {
        const std::string_view t = k.text;
        const std::size_t slash = t.find('/');
        if (m_grid.HasCheckBox(col, row))
            style = ssCheckBox;
        else if (NumberKind(t) <= 1)
            style = ssNumeric;
        else if ((slash == 1 || slash == 2) && t.size() > slash + 1 && slash > 0
            && t[slash - 1] >= '0' && t[slash - 1] <= '9' && t[slash + 1] >= '0'
            && t[slash + 1] <= '9')
            style = ssDate;
        else
            style = ssAlphabetic;
        k.autoStyle = style;
        // The other cell of a comparison follows this one's style, so read every kind once.
        k.number = numberOf(column, t);
        k.date = StrToDateByLocale(t).value_or(0);
        bool state = false;
        k.checked = m_grid.GetCheckBoxState(col, row, state) && state;
        return k;
    }
    switch (style) {
    case ssNumeric:
    case ssFinancial:
        k.number = numberOf(column, k.text);
        break;
    case ssDate:
        k.date = StrToDateByLocale(k.text).value_or(0);
        break;
    case ssShortDateEU:
        k.date = DateStrToDateEU(k.text);
        break;
    case ssShortDateUS:
        k.date = DateStrToDateUS(k.text);
        break;
    case ssCheckBox: {
        bool state = false;
        k.checked = m_grid.GetCheckBoxState(col, row, state) && state;
        break;
    }
    case ssImages:
        k.number = m_grid.GetCellPicture(col, row);
        break;
    case ssHTML:
        k.text = m_grid.HTMLPlainText(k.text);
        break;
    case ssAlphaNoCase:
        k.text = UpperCase(k.text);
        break;
    case ssAnsiAlphaNoCase:
        k.text = AnsiUpperCase(k.text);
        break;
    default:
        break;
    }
    return k;
}

namespace {

int sign(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int sign(int r)
{
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace

int SortContext::compareCells(int col, int row1, int row2)
{
    Column& c = column(col);
    const CellKey& k1 = key(c, col, row1);
    const CellKey& k2 = key(c, col, row2);
    const TSortStyle style = c.style == ssAutomatic ? k1.autoStyle : c.style;
    int result = 1;
    switch (style) {
    case ssNumeric:
    case ssFinancial:
    case ssImages:
        result = sign(k1.number, k2.number);
        break;
    case ssDate:
    case ssShortDateEU:
    case ssShortDateUS:
        result = sign(k1.date, k2.date);
        break;
    case ssAnsiAlphaCase:
    case ssAnsiAlphaNoCase:
        result = AnsiCompareStr(k1.text, k2.text);
        break;
    case ssCustom:
        result = 0;
        if (m_grid.OnCustomCompare)
            m_grid.OnCustomCompare(m_grid, k1.text, k2.text, result);
        result = sign(result);
        break;
    case ssRaw:
        result = 0;
        if (m_grid.OnRawCompare)
            m_grid.OnRawCompare(m_grid, col, row1, row2, result);
        result = sign(result);
        break;
    case ssCheckBox:
        result = k1.checked == k2.checked ? 0 : (k1.checked ? 1 : -1);
        break;
    default: // the alphabetic styles: bytes, after any upper-casing when the key was made
        result = sign(CompareStr(k1.text, k2.text));
        break;
    }
    const TSortSettings& s = m_grid.SortSettings;
    if (s.IgnoreBlanks && k1.text.empty() != k2.text.empty()) {
        const int firstEmpty = s.BlankPos == blFirst ? -1 : 1;
        result = k1.text.empty() ? firstEmpty : -firstEmpty;
        if (s.Direction == sdDescending)
            result = -result;
    }
    return result;
}

int SortContext::compareRows(int col, int row1, int row2)
{
    // The following columns break ties, in a loop rather than by recursion.
    const int lastCol = m_grid.ColCount() - 1;
    for (;;) {
        const int r = compareCells(col, row1, row2);
        if (r != 0 || !m_grid.SortSettings.Full || col > lastCol - 1)
            return r;
        ++col;
    }
}

int SortContext::compareRowsByIndex(int index, int row1, int row2)
{
    const TSortIndexList& list = m_grid.m_sortIndexes;
    for (;;) {
        const std::int32_t item = list.Items(index);
        int r = compareCells(TSortIndexList::ColumnOf(item), row1, row2);
        if (r == 0 && m_grid.SortSettings.Full && index < list.Count() - 1) {
            ++index;
            continue;
        }
        return TSortIndexList::Descending(item) ? -r : r;
    }
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Ordering

namespace {

// The quicksort the grid has always used (middle pivot, pointers crossing), on an index
// permutation. The smaller part is recursed into and the larger one looped on; past a depth
// limit a part is heap-sorted instead, so no order of rows makes it quadratic.
template <class Compare> class RowOrder {
public:
    RowOrder(std::vector<int>& rows, int direction, Compare compare)
        : m_rows(rows)
        , m_direction(direction)
        , m_compare(compare)
    {
    }

    void sort()
    {
        if (m_rows.size() < 2)
            return;
        int depth = 2 * int(std::log2(double(m_rows.size()))) + 4;
        quick(0, int(m_rows.size()) - 1, depth);
    }

private:
    // Whether a belongs after b in the sorted order.
    bool after(int a, int b) { return m_compare(a, b) == m_direction; }

    void quick(int lo, int hi, int depth)
    {
        while (lo < hi) {
            if (depth-- == 0) {
                heap(lo, hi);
                return;
            }
            const int pivot = m_rows[(lo + hi) / 2]; // an alias of the middle row, not a copy
            int i = lo;
            int j = hi;
            do {
                while (after(pivot, m_rows[i]) && i < hi)
                    ++i;
                while (after(m_rows[j], pivot) && j > lo)
                    --j;
                if (i <= j) {
                    if (i != j)
                        std::swap(m_rows[i], m_rows[j]);
                    ++i;
                    --j;
                }
            } while (i <= j);
            if (j - lo < hi - i) {
                if (lo < j)
                    quick(lo, j, depth);
                lo = i;
            } else {
                if (i < hi)
                    quick(i, hi, depth);
                hi = j;
            }
        }
    }

    void sift(int base, int root, int count)
    {
        for (;;) {
            int child = 2 * root + 1;
            if (child >= count)
                return;
            if (child + 1 < count && after(m_rows[base + child + 1], m_rows[base + child]))
                ++child;
            if (!after(m_rows[base + child], m_rows[base + root]))
                return;
            std::swap(m_rows[base + root], m_rows[base + child]);
            root = child;
        }
    }

    void heap(int lo, int hi)
    {
        const int count = hi - lo + 1;
        for (int root = count / 2 - 1; root >= 0; --root)
            sift(lo, root, count);
        for (int end = count - 1; end > 0; --end) {
            std::swap(m_rows[lo], m_rows[lo + end]);
            sift(lo, 0, end);
        }
    }

    std::vector<int>& m_rows;
    int m_direction;
    Compare m_compare;
};

} // namespace

void TCellGrid::sortRows(int first, int last, int col, bool byIndex)
{
    if (last <= first)
        return;
    std::vector<int> order(last - first + 1);
    for (int i = 0; i < int(order.size()); ++i)
        order[i] = first + i;
    SortContext context(*this);
    if (byIndex) {
        auto compare = [&](int a, int b) { return context.compareRowsByIndex(0, a, b); };
        RowOrder(order, 1, compare).sort();
    } else {
        auto compare = [&](int a, int b) { return context.compareRows(col, a, b); };
        RowOrder(order, SortSettings.Direction == sdDescending ? -1 : 1, compare).sort();
    }

    if (!SortSettings.SingleColumn) {
        PermuteRows(first, order);
        RenumberRows(first, last);
        return;
    }
    // Only the sort column's cells (texts and objects) move.
    std::vector<std::string> texts;
    std::vector<TObject*> objects;
    for (int source : order) {
        texts.push_back(Cells(col, source));
        objects.push_back(Objects(col, source));
    }
    for (int i = 0; i < int(order.size()); ++i) {
        SetCells(col, first + i, std::move(texts[i]));
        SetObjects(col, first + i, objects[i]);
    }
    RenumberRows(first, last);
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
                m_fixedTexts.push_back(grid.Cells(0, r));
        }
        if (grid.Navigation.MoveRowOnSort && m_row >= first && m_row <= last)
            m_marker = &grid.RowAt(m_row);
        grid.BeginUpdate();
    }
    ~SortFrame()
    {
        for (std::size_t i = 0; i < m_fixedTexts.size(); ++i)
            m_grid.SetCells(0, m_first + int(i), std::move(m_fixedTexts[i]));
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
    return SortContext(*this).compareCells(col, row1, row2);
}

int TCellGrid::CompareRows(int col, int row1, int row2)
{
    return SortContext(*this).compareRows(col, row1, row2);
}

int TCellGrid::CompareRowsByIndex(int index, int row1, int row2)
{
    return SortContext(*this).compareRowsByIndex(index, row1, row2);
}

void TCellGrid::SortByColumn()
{
    m_sortIndexes.Clear();
    const int first = FixedRows();
    const int last = RowCount() - 1 - m_fixedFooters;
    SortFrame frame(*this, first, last);
    sortRows(first, last, SortSettings.Column, false);
}

void TCellGrid::SortByIndex()
{
    if (m_sortIndexes.Count() == 0)
        throw ECellGridError("No indexes specified for indexed sort");
    const int first = FixedRows();
    const int last = RowCount() - 1 - m_fixedFooters;
    SortFrame frame(*this, first, last);
    sortRows(first, last, 0, true);
}

void TCellGrid::SortNodeGroups()
{
    const int last = RowCount() - 1 - m_fixedFooters;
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
        std::string text = Cells(col, row1);
        TObject* object = Objects(col, row1);
        SetCells(col, row1, Cells(col, row2));
        SetObjects(col, row1, Objects(col, row2));
        SetCells(col, row2, std::move(text));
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
    SortSettings.Row = value;
}

int TCellGrid::GetCellPicture(int col, int row) const
{
    const TCellGraphic* g = GetCellGraphic(col, row);
    return g && g->CellType == ctImageList ? g->CellIndex : -1;
}

} // namespace grid
