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
#include "grid/HTMLToPlainText.h"
#include "grid/TCellGrid.h"
#include "platform/LocaleInfo.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace grid {

std::string TCellGrid::HTMLPlainText(const std::string& text) const
{
    return HTMLToPlainText(text);
}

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

    // A row's sort key packed for a quick first comparison: the first 16 bytes of its text, or
    // its number in an order-keeping form. Equal keys go on to the full comparison.
    struct PackedKey {
        std::uint64_t key;
        std::uint64_t more; // the text's bytes 8 to 15
        int row;
    };
    // Packs the rows' keys when one comparison serves the whole column (one style, no blank
    // rule); false otherwise. text: equal keys still compare their texts.
    bool packKeys(int col, int first, int last, std::vector<PackedKey>& keys, bool& text);
    std::string_view textOf(int col, int row) { return m_columns[col].keys[row].text; }

private:
    struct CellKey {
        bool ready = false;
        bool checked = false;
        TSortStyle autoStyle = ssAlphabetic;
        // The cell's text as the grid stores it, or as made for the key (owned).
        std::string_view text;
        std::string owned;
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
    if (m_grid.OnGetDisplText) {
        k.owned = m_grid.GetCellText(col, row);
        k.text = k.owned;
    } else {
        k.text = m_grid.StoredText(col, row);
    }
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
        k.number = m_grid.GetCellPicture(col, row).ImageIndex;
        break;
    case ssHTML:
        k.owned = m_grid.HTMLPlainText(std::string(k.text));
        k.text = k.owned;
        break;
    case ssAlphaNoCase:
        k.owned = UpperCase(k.text);
        k.text = k.owned;
        break;
    case ssAnsiAlphaNoCase:
        k.owned = AnsiUpperCase(k.text);
        k.text = k.owned;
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
            m_grid.OnCustomCompare(m_grid, std::string(k1.text), std::string(k2.text), result);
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

namespace {

std::uint64_t packText(std::string_view text, std::size_t from)
{
    std::uint64_t key = 0;
    for (std::size_t i = from; i < from + 8; ++i)
        key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return key;
}

std::uint64_t packNumber(double value)
{
    if (value == 0)
        value = 0; // -0 sorts with 0
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
}

} // namespace

bool SortContext::packKeys(int col, int first, int last, std::vector<PackedKey>& keys, bool& text)
{
    if (m_grid.SortSettings.IgnoreBlanks)
        return false;
    Column& c = column(col);
    TSortStyle style = c.style;
    for (int r = first; r <= last; ++r) {
        const CellKey& k = key(c, col, r);
        if (c.style != ssAutomatic)
            continue;
        if (r == first)
            style = k.autoStyle;
        else if (k.autoStyle != style)
            return false;
    }
    bool number;
    switch (style) {
    case ssAlphabetic:
    case ssAlphaCase:
    case ssAlphaNoCase:
    case ssHTML:
        number = false;
        break;
    case ssNumeric:
    case ssFinancial:
    case ssImages:
    case ssDate:
    case ssShortDateEU:
    case ssShortDateUS:
        number = true;
        break;
    default:
        return false;
    }
    const bool date = style == ssDate || style == ssShortDateEU || style == ssShortDateUS;
    keys.clear();
    keys.reserve(last - first + 1);
    for (int r = first; r <= last; ++r) {
        const CellKey& k = c.keys[r];
        if (number)
            keys.push_back({ packNumber(date ? k.date : k.number), 0, r });
        else
            keys.push_back({ packText(k.text, 0), packText(k.text, 8), r });
    }
    text = !number;
    return true;
}

int SortContext::compareRows(int col, int row1, int row2)
{
    // The following columns break ties, in a loop rather than by recursion.
    if (row1 == row2)
        return 0;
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
template <class T, class Compare> class RowOrder {
public:
    RowOrder(std::vector<T>& rows, int direction, Compare compare)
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
    bool after(const T& a, const T& b) { return m_compare(a, b) == m_direction; }

    void quick(int lo, int hi, int depth)
    {
        while (lo < hi) {
            if (depth-- == 0) {
                heap(lo, hi);
                return;
            }
            const T pivot = m_rows[(lo + hi) / 2]; // names the middle row; no row is copied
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

    std::vector<T>& m_rows;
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
    std::vector<SortContext::PackedKey> packed;
    bool text = false;
    if (!byIndex && context.packKeys(col, first, last, packed, text)) {
        const bool moreColumns = SortSettings.Full && col < ColCount() - 1;
        auto compare = [&](const SortContext::PackedKey& a, const SortContext::PackedKey& b) {
            if (a.row == b.row)
                return 0; // the pivot meeting itself
            if (a.key != b.key)
                return a.key < b.key ? -1 : 1;
            if (a.more != b.more)
                return a.more < b.more ? -1 : 1;
            if (text) {
                const int r = CompareStr(context.textOf(col, a.row), context.textOf(col, b.row));
                if (r != 0)
                    return r < 0 ? -1 : 1;
            }
            return moreColumns ? context.compareRows(col + 1, a.row, b.row) : 0;
        };
        RowOrder(packed, SortSettings.Direction == sdDescending ? -1 : 1, compare).sort();
        for (std::size_t i = 0; i < packed.size(); ++i)
            order[i] = packed[i].row;
    } else if (byIndex) {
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
        texts.emplace_back(Cells(col, source));
        objects.push_back(Objects(col, source));
    }
    for (int i = 0; i < int(order.size()); ++i) {
        SetCells(col, first + i, texts[i]);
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
    SortSettings.Row = value;
}

} // namespace grid
