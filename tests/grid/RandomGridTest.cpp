// A seeded random sequence of grid operations checked after every step against a plain table of
// rows (in real order, with texts by real column, check boxes, hidden marks and nodes) and
// against the grid's invariants. Column 0 of every row holds a user object that names the row,
// so rows can be followed wherever they move; those objects are never freed by the grid.
#include "GridInvariants.h"

#include <deque>
#include <gtest/gtest.h>
#include <map>
#include <random>

using namespace grid;

namespace {

// One row of the table the grid is checked against, kept in real order, with hidden rows included.
struct ModelRow {
    // Points into RandomGrid's id store and is the object the grid holds in column 0 of this row.
    int* id = nullptr;
    std::vector<std::string> texts; // by real column
    std::map<int, bool> checks; // real column -> state
    bool hidden = false;
    // Expanding a node unhides only the rows whose group matches the number its contract took.
    std::uint64_t group = 0; // the node contract that hid it, 0 for any other hide
    bool node = false;
    // 0 means the node reaches down to the next node on display; 1 or 2 means that many real rows
    // after it.
    int span = 0;
    bool contracted = false;
    // The number given at contraction, and 0 while the node is expanded.
    std::uint64_t nodeGroup = 0;
};

class RandomGrid {
public:
    // m_liveBefore is initialised before m_grid because of the member order, so the count is taken
    // before the grid makes any cell properties.
    explicit RandomGrid(unsigned seed)
        : m_random(seed)
        , m_liveBefore(TCellProperties::LiveCount())
    {
        m_grid.SetColCount(5);
        m_grid.SetRowCount(7);
        // Row 0, the header, gets an id as well, so every row of the grid can be followed.
        for (int r = 0; r < 7; ++r) {
            m_rows.push_back(newModelRow());
            m_rows[r].id = nextId();
            m_grid.SetCellObject(0, r, m_rows[r].id);
        }
        m_grid.SortSettings.AutoFormat = false;
    }

    void step()
    {
        // Values run from 0 to 14; writes take two of them, so about 2 steps in 15 are writes, and
        // 14 hides or shows a column.
        const int op = pick(15);
        m_lastOp = op;
        switch (op) {
        case 0:
        case 1:
            write();
            break;
        case 2:
            checkBox();
            break;
        case 3:
            merge();
            break;
        case 4:
            insertRows();
            break;
        case 5:
            removeRows();
            break;
        case 6:
            hideRows();
            break;
        case 7:
            unhideRows();
            break;
        case 8:
            columnOps();
            break;
        case 9:
            nodes();
            break;
        case 10:
            sort();
            break;
        case 11:
            filter();
            break;
        case 12:
            addRow();
            break;
        case 13:
            m_grid.UnHideAllRows();
            for (ModelRow& row : m_rows)
                row.hidden = false, row.group = 0;
            break;
        default:
            hideColumns();
            break;
        }
    }

    void check()
    {
        SCOPED_TRACE(testing::Message() << "after operation " << m_lastOp);
        checkGridInvariants(m_grid, m_liveBefore);
        // The shown rows in real order are what the grid's display rows must be, one for one.
        std::vector<const ModelRow*> shown;
        for (const ModelRow& row : m_rows) {
            if (!row.hidden)
                shown.push_back(&row);
        }
        ASSERT_EQ(m_grid.RowCount(), int(shown.size()));
        ASSERT_EQ(m_grid.NumHiddenRows(), int(m_rows.size() - shown.size()));
        for (int d = 0; d < m_grid.RowCount(); ++d) {
            ASSERT_EQ(m_grid.GetCellObject(0, d), shown[d]->id) << "display row " << d;
            for (int c = 0; c < columns(); ++c) {
                const int sc = storageColumn(m_grid, c);
                ASSERT_EQ(m_grid.Cells(sc, d), shown[d]->texts[c]) << d << "," << c;
                bool state = false;
                const bool hasBox = m_grid.GetCheckBoxState(sc, d, state);
                const auto it = shown[d]->checks.find(c);
                ASSERT_EQ(hasBox, it != shown[d]->checks.end()) << d << "," << c;
                if (hasBox) {
                    ASSERT_EQ(state, it->second);
                }
            }
        }
        // Every hidden row the grid stores must be hidden in the table and must carry the same id
        // and texts by real column.
        for (const HiddenRowStore::Item& item : m_grid.HiddenRows().Items()) {
            ASSERT_LT(item.Idx, int(m_rows.size()));
            const ModelRow& row = m_rows[item.Idx];
            ASSERT_TRUE(row.hidden);
            const auto* p = static_cast<const TCellProperties*>(item.Row->Object(0));
            ASSERT_NE(p, nullptr);
            ASSERT_EQ(p->CellObject(), row.id);
            for (int c = 0; c < columns(); ++c)
                ASSERT_EQ(item.Row->Text(storageColumn(m_grid, c)), row.texts[c]);
        }
    }

private:
    // Gives a value in [0, n); n must be at least 1, which the dataRows guards in the operations
    // ensure.
    int pick(int n) { return int(m_random() % unsigned(n)); }
    // Real columns, shown and hidden, which is how texts and check boxes are indexed in the table.
    int columns() const { return m_grid.ColCount() + m_grid.HiddenColCount(); }
    // A deque keeps earlier elements in place on emplace_back, so ids already handed to the grid
    // stay valid; each value equals its index.
    int* nextId() { return &m_ids.emplace_back(int(m_ids.size())); }
    ModelRow newModelRow() const
    {
        ModelRow row;
        row.texts.assign(columns(), std::string());
        return row;
    }
    // Display rows under the header.
    int dataRows() const { return m_grid.RowCount() - 1; }
    // Counts only shown rows; with rows 0 to 3 and row 1 hidden, d = 2 gives real row 3, and a d
    // past the last shown row gives the row count, which insertRows uses to append.
    int realOfDisplay(int d) const
    {
        int seen = -1;
        for (int r = 0; r < int(m_rows.size()); ++r) {
            if (!m_rows[r].hidden && ++seen == d)
                return r;
        }
        return int(m_rows.size());
    }
    std::string randomText()
    {
        static const char* texts[] = { "", "a", "b", "ab", "ba", "c", "aa" };
        return texts[pick(7)];
    }

    void write()
    {
        if (dataRows() == 0)
            return;
        const int d = 1 + pick(dataRows());
        // c is a real column, never 0, which holds the ids.
        const int c = 1 + pick(columns() - 1);
        const int sc = storageColumn(m_grid, c);
        const TPoint base = m_grid.MergeBaseCell(sc, d);
        if (base.X != sc || base.Y != d)
            return; // a covered cell writes to its base, which the table does not follow
        const std::string text = randomText();
        m_grid.SetCellText(sc, d, text);
        m_rows[realOfDisplay(d)].texts[c] = text;
    }

    void checkBox()
    {
        if (dataRows() == 0)
            return;
        const int d = 1 + pick(dataRows());
        const int c = 1 + pick(columns() - 1);
        const int sc = storageColumn(m_grid, c);
        ModelRow& row = m_rows[realOfDisplay(d)];
        if (pick(2) == 0) {
            const bool state = pick(2) == 0;
            // Adding replaces any box already there, so the table simply takes the new state.
            m_grid.AddCheckBox(sc, d, state, false);
            row.checks[c] = state;
        } else if (m_grid.ToggleCheckBox(sc, d, false)) {
            row.checks[c] = !row.checks[c];
        }
    }

    void merge()
    {
        if (dataRows() == 0 || m_grid.ColCount() < 3)
            return;
        const int d = 1 + pick(dataRows());
        // Starting at most two columns from the end keeps the 2-wide merge inside the grid; the
        // table follows no merges, because write skips covered cells.
        const int sc = 1 + pick(m_grid.ColCount() - 2);
        if (pick(3) == 0)
            m_grid.SplitCells(sc, d);
        else
            m_grid.MergeCells(sc, d, 2, 1); // a row-high range moves with its row
    }

    void insertRows()
    {
        // d may equal RowCount, which inserts after the last shown row.
        const int d = 1 + pick(dataRows() + 1);
        const int count = 1 + pick(2);
        const int real = realOfDisplay(d);
        m_grid.InsertRows(d, count);
        for (int i = 0; i < count; ++i) {
            ModelRow row = newModelRow();
            row.id = nextId();
            m_grid.SetCellObject(0, d + i, row.id);
            // The new rows take consecutive real places from the place d mapped to before the
            // insert.
            m_rows.insert(m_rows.begin() + real + i, std::move(row));
        }
    }

    void addRow()
    {
        m_grid.AddRow();
        ModelRow row = newModelRow();
        row.id = nextId();
        m_grid.SetCellObject(0, m_grid.RowCount() - 1, row.id);
        m_rows.push_back(std::move(row));
    }

    void removeRows()
    {
        if (dataRows() == 0)
            return;
        const int d = 1 + pick(dataRows());
        // The count is clipped to the rows from d to the end, so the range never runs past the
        // grid.
        const int count = std::min(1 + pick(2), m_grid.RowCount() - d);
        std::vector<int> real;
        for (int i = 0; i < count; ++i)
            real.push_back(realOfDisplay(d + i));
        m_grid.RemoveRows(d, count);
        // Real indexes rise with display order, so erasing from the back keeps the earlier indexes
        // valid.
        for (auto it = real.rbegin(); it != real.rend(); ++it)
            m_rows.erase(m_rows.begin() + *it);
    }

    void hideRows()
    {
        const int total = int(m_rows.size());
        if (total < 2)
            return;
        // Real rows from 1 on, so the header is never hidden; a row already hidden keeps its
        // group.
        const int first = 1 + pick(total - 1);
        const int last = std::min(total - 1, first + pick(3));
        m_grid.HideRows(first, last);
        for (int r = first; r <= last; ++r) {
            if (!m_rows[r].hidden)
                m_rows[r].hidden = true, m_rows[r].group = 0;
        }
    }

    void unhideRows()
    {
        const int total = int(m_rows.size());
        if (total < 2)
            return;
        const int first = 1 + pick(total - 1);
        const int last = std::min(total - 1, first + pick(4));
        m_grid.UnHideRows(first, last);
        // Every row in the range loses its group, even one a node contract hid.
        for (int r = first; r <= last; ++r)
            m_rows[r].hidden = false, m_rows[r].group = 0;
    }

    void columnOps()
    {
        if (pick(2) == 0 && columns() < 10) {
            const int sc = 1 + pick(m_grid.ColCount());
            // Inserting at ColCount appends, so its real index is the count of real columns.
            const int real = sc < m_grid.ColCount() ? m_grid.RealColIndex(sc) : columns();
            m_grid.InsertCols(sc, 1);
            for (ModelRow& row : m_rows) {
                row.texts.insert(row.texts.begin() + real, std::string());
                std::map<int, bool> moved;
                for (auto [c, s] : row.checks)
                    moved[c >= real ? c + 1 : c] = s;
                row.checks = std::move(moved);
            }
        } else if (m_grid.ColCount() > 3) {
            const int sc = 1 + pick(m_grid.ColCount() - 1);
            const int real = m_grid.RealColIndex(sc);
            m_grid.RemoveCols(sc, 1);
            for (ModelRow& row : m_rows) {
                row.texts.erase(row.texts.begin() + real);
                std::map<int, bool> moved;
                for (auto [c, s] : row.checks) {
                    // The removed column's box goes with it, and keys above it move one place
                    // down.
                    if (c != real)
                        moved[c > real ? c - 1 : c] = s;
                }
                row.checks = std::move(moved);
            }
        }
    }

    // The table is keyed by real column, so hiding or showing a column changes nothing in it.
    void hideColumns()
    {
        const int c = 1 + pick(columns() - 1);
        if (m_grid.IsHiddenColumn(c))
            m_grid.UnHideColumn(c);
        else if (m_grid.ColCount() > 3)
            m_grid.HideColumn(c);
    }

    void nodes()
    {
        if (dataRows() == 0)
            return;
        const int d = 1 + pick(dataRows());
        ModelRow& row = m_rows[realOfDisplay(d)];
        // A row that is not yet a node always becomes one; an existing node is re-added one time
        // in four, which resets it to expanded.
        if (!row.node || pick(4) == 0) {
            const int span = pick(3);
            m_grid.AddNode(d, span);
            row.node = true, row.span = span, row.contracted = false, row.nodeGroup = 0;
            return;
        }
        if (row.contracted) {
            m_grid.ExpandNode(d);
            row.contracted = false;
            for (ModelRow& other : m_rows) {
                // Only rows this node's contract hid come back; a nodeGroup of 0 matches none.
                if (other.hidden && row.nodeGroup != 0 && other.group == row.nodeGroup)
                    other.hidden = false, other.group = 0;
            }
            row.nodeGroup = 0;
            return;
        }
        // Worked out before the grid hides anything.
        const int real = realOfDisplay(d);
        const int shownRows = m_grid.RowCount();
        int last;
        if (row.span >= 1) {
            last = real + row.span;
        } else {
            int next = d + 1;
            while (next < shownRows && !m_rows[realOfDisplay(next)].node)
                ++next;
            // With span 0 the node covers up to the row before the next node on display, or else
            // to the last shown row.
            last = next < shownRows ? realOfDisplay(next) - 1 : realOfDisplay(shownRows - 1);
        }
        m_grid.ContractNode(d);
        ModelRow& node = m_rows[real];
        node.contracted = true;
        node.nodeGroup = ++m_groups;
        // The range is clipped to the table's last row; rows already hidden keep their group.
        for (int r = real + 1; r <= std::min(last, int(m_rows.size()) - 1); ++r) {
            if (!m_rows[r].hidden)
                m_rows[r].hidden = true, m_rows[r].group = node.nodeGroup;
        }
    }

    void sort()
    {
        if (dataRows() < 2)
            return;
        const int sc = 1 + pick(m_grid.ColCount() - 1);
        const bool descending = pick(2) == 0;
        m_grid.SortSettings.Column = sc;
        m_grid.SortSettings.Direction = descending ? sdDescending : sdAscending;
        m_grid.SortByColumn();
        // The rows on display are ordered by their texts from the sort column on.
        const auto key = [&](int d) {
            std::vector<std::string> k;
            for (int c = sc; c < m_grid.ColCount(); ++c)
                k.push_back(m_grid.GetCellText(c, d));
            return k;
        };
        for (int d = 2; d < m_grid.RowCount(); ++d) {
            if (descending)
                ASSERT_GE(key(d - 1), key(d)) << "row " << d;
            else
                ASSERT_LE(key(d - 1), key(d)) << "row " << d;
        }
        // Take the grid's order into the table: the shown rows in their new order fill the
        // places of the shown rows.
        std::map<const void*, ModelRow> byId;
        std::vector<int> places;
        // Row 0 is skipped, so the header never moves and hidden rows keep their places.
        for (int r = 1; r < int(m_rows.size()); ++r) {
            if (!m_rows[r].hidden) {
                places.push_back(r);
                byId[m_rows[r].id] = m_rows[r];
            }
        }
        for (int d = 1; d < m_grid.RowCount(); ++d) {
            auto it = byId.find(m_grid.GetCellObject(0, d));
            ASSERT_NE(it, byId.end()) << "a row the sort made up";
            m_rows[places[d - 1]] = std::move(it->second);
            // Erasing each match means a row that shows up twice is also caught as made up.
            byId.erase(it);
        }
    }

    void filter()
    {
        const int c = 1 + pick(columns() - 1);
        // The filter reads cells as shown (a covered cell shows its base's text).
        std::vector<int> failing;
        for (int d = 1; d < m_grid.RowCount(); ++d) {
            // A row fails when its shown text does not begin with "a"; rows already hidden are not
            // looked at.
            if (m_grid.GetCellText(storageColumn(m_grid, c), d).rfind("a", 0) != 0)
                failing.push_back(realOfDisplay(d));
        }
        m_grid.Filter = { { std::int16_t(c), "a*", true } };
        m_grid.ApplyFilter();
        for (int r : failing)
            m_rows[r].hidden = true, m_rows[r].group = 0;
    }

    // The declaration order sets the initialisation order that the constructor relies on.
    std::mt19937 m_random;
    int m_liveBefore;
    TCellGrid m_grid;
    std::deque<int> m_ids;
    std::vector<ModelRow> m_rows;
    std::uint64_t m_groups = 0;
    int m_lastOp = -1;
};

TEST(RandomGridTest, SequencesAgreeWithAPlainTable)
{
    // 30 seeds of 300 steps each; the first failure ends the test, so the trace names the step
    // that first went wrong.
    for (unsigned seed = 1; seed <= 30; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        const int liveBefore = TCellProperties::LiveCount();
        {
            RandomGrid grid(seed);
            for (int i = 0; i < 300; ++i) {
                SCOPED_TRACE(testing::Message() << "step " << i);
                grid.step();
                grid.check();
                if (testing::Test::HasFatalFailure() || testing::Test::HasNonfatalFailure())
                    return;
            }
        }
        // The block above has already destroyed the grid, so every cell property it made must be
        // gone by now.
        EXPECT_EQ(TCellProperties::LiveCount(), liveBefore) << "the grid freed what it owned";
    }
}

} // namespace
