// GridSorter: the keys of one sort and the ordering of the rows by them.
//
//   Sort
//     -> order: the key of each cell the comparisons need, read once (column: SorterCellFormat
//        once, then SorterCellText and the cell's kind once per cell); where one comparison
//        serves the whole column the keys are packed into integers first
//     -> RowOrder: the grid's quicksort (middle pivot, pointers crossing) on an index
//        permutation, smaller part recursed, heap sort past a depth limit
//     -> SorterPlaceRows once, with the whole order
//
// Nothing is handed to the owner until the order is known, so an exception from a compare event
// leaves the rows as they were.
#include "grid/GridSorter.h"

#include "grid/CellUtil.h"
#include "platform/LocaleInfo.h"
#include "platform/Strings.h"

#include <algorithm>
#include <cmath>
#include <cstring>

namespace grid {

// ---------------------------------------------------------------------------------------------
// [SECTION] Keys

GridSorter::GridSorter(
    IGridSorterOwner& owner, const TSortSettings& settings, const TSortIndexList& indexes)
    : m_owner(owner)
    , m_settings(settings)
    , m_indexes(indexes)
    , m_locale(LocaleInfo())
{
}

// Prepares a column on first use: it asks the owner once for the format, prefix and suffix, then
// sizes the key cache to the owner's row count. Keys are indexed by absolute row, so every row
// passed later must be below that count.
GridSorter::Column& GridSorter::column(int col)
{
    if (col >= static_cast<int>(m_columns.size()))
        m_columns.resize(col + 1);
    Column& c = m_columns[col];
    if (!c.ready) {
        c.ready = true;
        c.style = m_settings.AutoFormat ? ssAutomatic : ssAlphabetic;
        m_owner.SorterCellFormat(col, c.style, c.prefix, c.suffix);
        c.keys.resize(m_owner.SorterRowCount());
    }
    return c;
}

// Removes the first occurrence of the prefix and the suffix, and for the financial and automatic
// styles every thousand separator, then turns the first decimal separator into '.'. Example:
// prefix "$" with ',' thousands and '.' decimal turns "$1,234.5" into "1234.5", which gives
// 1234.5.
double GridSorter::numberOf(const Column& column, std::string_view text) const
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

// Reads each cell at most once. The ready flag caches the key, so later comparisons of the same
// row cost no owner calls.
const GridSorter::CellKey& GridSorter::key(Column& column, int col, int row)
{
    CellKey& k = column.keys[row];
    if (k.ready)
        return k;
    k.ready = true;
    k.text = m_owner.SorterCellText(col, row, k.owned);
    TSortStyle style = column.style;
    // The automatic style is chosen in this order: check box, then number, then date, then
    // alphabetic. A date needs one or two characters before the first slash, a digit on each side
    // of it, and text after it. Example: "12/5" has its slash at 2 with '2' and '5' beside it, so
    // it is a date. "123/4" has its slash at 3, so it is alphabetic unless it parses as a number.
    if (style == ssAutomatic) {
        const std::string_view t = k.text;
        const std::size_t slash = t.find('/');
        if (m_owner.SorterHasCheckBox(col, row))
            style = ssCheckBox;
        else if (NumberKind(t) <= 1)
            style = ssNumeric;
        else if ((slash == 1 || slash == 2) && t.size() > slash + 1 && slash > 0
            && t[slash - 1] >= '0' && t[slash - 1] <= '9' && t[slash + 1] >= '0'
            && t[slash + 1] <= '9')
            style = ssDate;
        else
            style = ssAlphabetic;
        // Automatic cells are compared by the first row's detected style, so the number, date and
        // checked values are all filled here whatever style this cell gets.
        k.autoStyle = style;
        // The other cell of a comparison follows this one's style, so read every kind once.
        k.number = numberOf(column, t);
        k.date = StrToDateByLocale(t).value_or(0);
        k.checked = m_owner.SorterChecked(col, row);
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
    case ssCheckBox:
        k.checked = m_owner.SorterChecked(col, row);
        break;
    case ssImages:
        k.number = m_owner.SorterImageIndex(col, row);
        break;
    case ssHTML:
        k.owned = m_owner.SorterPlainText(std::string(k.text));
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

// Reduces a result to -1, 0 or 1, because RowOrder treats a row as after another only when the
// result equals the direction exactly.
int sign(double a, double b)
{
    return a < b ? -1 : (a > b ? 1 : 0);
}

int sign(int r)
{
    return r < 0 ? -1 : (r > 0 ? 1 : 0);
}

} // namespace

int GridSorter::CompareCells(int col, int row1, int row2)
{
    Column& c = column(col);
    const CellKey& k1 = key(c, col, row1);
    const CellKey& k2 = key(c, col, row2);
    // In an automatic column, both cells are compared in the style detected for row1.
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
        result = sign(m_owner.SorterCustomCompare(std::string(k1.text), std::string(k2.text)));
        break;
    case ssRaw:
        result = sign(m_owner.SorterRawCompare(col, row1, row2));
        break;
    case ssCheckBox:
        result = k1.checked == k2.checked ? 0 : (k1.checked ? 1 : -1);
        break;
    default: // the alphabetic styles: bytes, after any upper-casing when the key was made
        result = sign(CompareStr(k1.text, k2.text));
        break;
    }
    const TSortSettings& s = m_settings;
    // When exactly one cell is blank, BlankPos decides the result regardless of style. The result
    // is negated for descending sorts because RowOrder applies the direction again, so blanks stay
    // first or last either way.
    if (s.IgnoreBlanks && k1.text.empty() != k2.text.empty()) {
        const int firstEmpty = s.BlankPos == blFirst ? -1 : 1;
        result = k1.text.empty() ? firstEmpty : -firstEmpty;
        if (s.Direction == sdDescending)
            result = -result;
    }
    return result;
}

namespace {

// Packs 8 bytes starting at from into a big-endian integer, padding with zero bytes, so integer
// order matches byte order. Example: "AB" packs as 0x41 and 0x42 followed by six zero bytes, which
// sorts before any longer text starting with "AB".
std::uint64_t packText(std::string_view text, std::size_t from)
{
    std::uint64_t key = 0;
    for (std::size_t i = from; i < from + 8; ++i)
        key = (key << 8) | (i < text.size() ? static_cast<unsigned char>(text[i]) : 0u);
    return key;
}

// Maps a double to an unsigned integer with the same order. For negatives every bit is flipped,
// and for the rest only the sign bit is set, so all negatives land below 0x8000000000000000 and
// all positives above it. Example: 1.0 becomes 0xBFF0000000000000.
std::uint64_t packNumber(double value)
{
    // Comparing -0 equal to 0 and assigning 0 replaces it with +0, so both pack to the same key.
    if (value == 0)
        value = 0; // -0 sorts with 0
    std::uint64_t bits;
    std::memcpy(&bits, &value, sizeof bits);
    return (bits & 0x8000000000000000ull) ? ~bits : bits | 0x8000000000000000ull;
}

} // namespace

// Packing is refused when blanks are placed separately, because that rule needs CompareCells. It
// is also refused when an automatic column's rows differ in detected style, or when the style
// compares through the locale or the owner.
bool GridSorter::packKeys(int col, int first, int last, std::vector<PackedKey>& keys, bool& text)
{
    if (m_settings.IgnoreBlanks)
        return false;
    Column& c = column(col);
    TSortStyle style = c.style;
    // The loop reads every row's key even in a fixed-style column, since c.keys is read directly
    // below.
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

// The same row always compares equal, as when a partition's pivot meets itself.
int GridSorter::CompareRows(int col, int row1, int row2)
{
    // The following columns break ties, in a loop rather than by recursion.
    if (row1 == row2)
        return 0;
    const int lastCol = m_owner.SorterColCount() - 1;
    for (;;) {
        const int r = CompareCells(col, row1, row2);
        // Ties move on to the next column only with Full set, and stop at the last column, since
        // col > lastCol - 1 means col >= lastCol.
        if (r != 0 || !m_settings.Full || col > lastCol - 1)
            return r;
        ++col;
    }
}

// Walks the sort index list: each item names a column and a direction, and the next item breaks a
// tie when Full is set. The item's own descending flag flips the sign, so order() sorts this path
// with direction 1.
int GridSorter::CompareRowsByIndex(int index, int row1, int row2)
{
    const TSortIndexList& list = m_indexes;
    for (;;) {
        const std::int32_t item = list.Items(index);
        int r = CompareCells(TSortIndexList::ColumnOf(item), row1, row2);
        if (r == 0 && m_settings.Full && index < list.Count() - 1) {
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
    // direction is 1 for ascending and -1 for descending. after(a, b) holds only when compare
    // returns exactly that value, so equal rows are never after each other.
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
        // Depth limit: 2 * floor(log2 n) + 4. Example: 1000 rows give log2 ≈ 9.97, so 2 * 9 + 4 =
        // 22 partitions before the heap sort takes over.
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
            // The pivot is held by value, so the swaps below cannot change what it compares as.
            const T pivot = m_rows[(lo + hi) / 2]; // names the middle row; no row is copied
            int i = lo;
            int j = hi;
            do {
                // The bounds keep each scan inside lo..hi even when the comparisons would carry it
                // further.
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
            // Recursing only into the smaller part keeps the stack depth logarithmic, and the
            // larger part is handled by the loop.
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

    // Sifts down a heap rooted at lo. The root is the row that belongs last, so heap() moves each
    // root to the end and the range comes out in sorted order.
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

// The result is always a permutation of first..last. The packed path compares the first 8 bytes,
// then the next 8 bytes, then (for text) the full text, and then the following columns. The other
// paths compare through CompareRowsByIndex or CompareRows for every pair.
std::vector<int> GridSorter::order(int first, int last, int col, bool byIndex)
{
    std::vector<int> rows(last - first + 1);
    for (int i = 0; i < int(rows.size()); ++i)
        rows[i] = first + i;
    const int direction = m_settings.Direction == sdDescending ? -1 : 1;
    std::vector<PackedKey> packed;
    bool text = false;
    if (!byIndex && packKeys(col, first, last, packed, text)) {
        const bool moreColumns = m_settings.Full && col < m_owner.SorterColCount() - 1;
        auto compare = [&](const PackedKey& a, const PackedKey& b) {
            if (a.row == b.row)
                return 0; // the pivot meeting itself
            if (a.key != b.key)
                return a.key < b.key ? -1 : 1;
            if (a.more != b.more)
                return a.more < b.more ? -1 : 1;
            if (text) {
                // The packed keys cover only the first 16 bytes, so texts equal that far are
                // compared in full.
                const int r = CompareStr(textOf(col, a.row), textOf(col, b.row));
                if (r != 0)
                    return r < 0 ? -1 : 1;
            }
            return moreColumns ? CompareRows(col + 1, a.row, b.row) : 0;
        };
        // The packed entries are sorted in place, and their row numbers become the order.
        RowOrder(packed, direction, compare).sort();
        for (std::size_t i = 0; i < packed.size(); ++i)
            rows[i] = packed[i].row;
    } else if (byIndex) {
        auto compare = [&](int a, int b) { return CompareRowsByIndex(0, a, b); };
        RowOrder(rows, 1, compare).sort();
    } else {
        auto compare = [&](int a, int b) { return CompareRows(col, a, b); };
        RowOrder(rows, direction, compare).sort();
    }
    return rows;
}

void GridSorter::Sort(int first, int last, int col, bool byIndex)
{
    // Fewer than two rows need no work, and the owner is not called.
    if (last <= first)
        return;
    const std::vector<int> rows = order(first, last, col, byIndex);
    // The owner receives the whole order in one call, after every comparison has finished.
    m_owner.SorterPlaceRows(col, first, rows);
}

// Without the index display, clicking the sorted column flips its direction and clicking any other
// column sorts it ascending. With the index display, add flips a column already in the list or
// appends it. A plain click flips the sole sorted column, and otherwise replaces the list with col
// alone. Example: with columns 2 and 5 listed, a plain click on 5 leaves only 5.
void GridSorter::ApplySortClick(TSortSettings& settings, TSortIndexList& indexes, int col, bool add)
{
    if (!settings.IndexShow) {
        if (settings.Column == col)
            settings.Direction = settings.Direction == sdAscending ? sdDescending : sdAscending;
        else {
            settings.Column = col;
            settings.Direction = sdAscending;
        }
        return;
    }
    if (add) {
        if (indexes.FindSortColumn(col) >= 0)
            indexes.ToggleSortDirection(col);
        else
            indexes.AddSortColumn(col, true);
        return;
    }
    if (indexes.Count() == 1 && indexes.FindSortColumn(col) == 0)
        indexes.ToggleSortDirection(col);
    else {
        indexes.Clear();
        indexes.AddSortColumn(col, true);
    }
}

} // namespace grid
