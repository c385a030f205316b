// GridSorter: one sort of a grid's rows. It reads each cell of a sort column once into a key,
// orders an index permutation, and hands the order to its owner in one call, so that nothing
// moves until the order is known. The cells, the compare events and the rows stay the grid's;
// the sorter asks for them through IGridSorterOwner.
#pragma once

#include "grid/GridSettings.h"
#include "grid/TIntList.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

struct TLocaleInfo;

namespace grid {

// What a sort asks of the grid it sorts. Rows and columns are the grid's display ones.
class IGridSorterOwner {
public:
    virtual ~IGridSorterOwner() = default;
    // Key arrays are sized by the row count; ties fall through to the next column up to the
    // column count.
    virtual int SorterRowCount() const = 0;
    virtual int SorterColCount() const = 0;
    // The column's style, prefix and suffix; style comes in with the default. Asked once per
    // column per sort.
    virtual void SorterCellFormat(
        int col, TSortStyle& style, std::string& prefix, std::string& suffix)
        = 0;
    // The text a cell sorts by: a view of the stored text, or a text made for the sort, which
    // goes into scratch and is named by the view. Asked once per cell per sort.
    virtual std::string_view SorterCellText(int col, int row, std::string& scratch) = 0;
    // The plain text of an HTML text (ssHTML).
    virtual std::string SorterPlainText(const std::string& html) = 0;
    virtual bool SorterHasCheckBox(int col, int row) = 0;
    // Whether the cell has a check box and it is checked.
    virtual bool SorterChecked(int col, int row) = 0;
    // The cell's image index, -1 for none (ssImages).
    virtual int SorterImageIndex(int col, int row) = 0;
    // The compare events (ssCustom, ssRaw); only the sign of the result counts, 0 without an
    // event. An exception passes through the sort, which then moves nothing.
    virtual int SorterCustomCompare(const std::string& text1, const std::string& text2) = 0;
    virtual int SorterRawCompare(int col, int row1, int row2) = 0;
    // Puts the rows in order: order[i] is the row that goes to first + i. col is the column
    // sorted by (0 for a sort by the index list). Called once per sort, after every comparison.
    virtual void SorterPlaceRows(int col, int first, const std::vector<int>& order) = 0;
};

// The keys and work of one sort (or one comparison asked from outside a sort). Made per sort:
// the keys it reads are good only while the cells stay as they are, and a compare event that
// asks the grid for a comparison of its own gets a sorter of its own.
class GridSorter {
public:
    // settings and indexes are read as the sort goes; both must outlive the sorter.
    GridSorter(
        IGridSorterOwner& owner, const TSortSettings& settings, const TSortIndexList& indexes);
    GridSorter(const GridSorter&) = delete;
    GridSorter& operator=(const GridSorter&) = delete;

    // Orders rows first..last by column col (ties by the next columns with settings.Full), or
    // by the index list with byIndex, and hands the order to SorterPlaceRows. Nothing when
    // last <= first. Recursion takes the smaller part; past a depth limit a part is
    // heap-sorted, so no order of rows makes it quadratic.
    void Sort(int first, int last, int col, bool byIndex);

    // -1, 0 or 1: row1's cell against row2's, ascending. With IgnoreBlanks a blank against a
    // text is answered so that the sort puts it where BlankPos says in either direction.
    int CompareCells(int col, int row1, int row2);
    // CompareCells, ties broken by the following columns with settings.Full.
    int CompareRows(int col, int row1, int row2);
    // By the index list from item index on, each item's direction applied.
    int CompareRowsByIndex(int index, int row1, int row2);

    // What a click on column col's header changes. Without IndexShow: the sort column flips
    // its direction, another column becomes the sort column, ascending. With IndexShow: add
    // (Shift) puts the column into the index list or flips its direction there; without it a
    // list of this column alone flips, any other list becomes this column, ascending.
    static void ApplySortClick(TSortSettings& settings, TSortIndexList& indexes, int col, bool add);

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
    // A row's sort key packed for a quick first comparison: the first 16 bytes of its text, or
    // its number in an order-keeping form. Equal keys go on to the full comparison.
    struct PackedKey {
        std::uint64_t key;
        std::uint64_t more; // the text's bytes 8 to 15
        int row;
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
    // Packs the rows' keys when one comparison serves the whole column (one style, no blank
    // rule); false otherwise. text: equal keys still compare their texts.
    bool packKeys(int col, int first, int last, std::vector<PackedKey>& keys, bool& text);
    std::string_view textOf(int col, int row) const { return m_columns[col].keys[row].text; }
    // The order of rows first..last, as source rows.
    std::vector<int> order(int first, int last, int col, bool byIndex);

    IGridSorterOwner& m_owner;
    const TSortSettings& m_settings;
    const TSortIndexList& m_indexes;
    const TLocaleInfo& m_locale;
    std::vector<Column> m_columns;
};

} // namespace grid
