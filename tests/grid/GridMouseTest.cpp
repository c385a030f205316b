// The grid's mouse on a real window offscreen, driven by native mouse events: check boxes,
// radios, nodes, buttons, double and right clicks, sort clicks, cells selected one by one.
#include "GridWindowFixture.h"
#include "grid/TCellGrid.h"
#include "platform/TCanvas.h"
#include "platform/testing/NativeInput.h"

#include <algorithm>
#include <gtest/gtest.h>
#include <string>
#include <utility>
#include <vector>

using namespace grid;

namespace {

// Drives the grid with native press and release events at pixel points or cell centres, and reads
// check box state back for the checks.
class GridMouseTest : public GridWindowFixture {
public:
    // Press and release at the same point, so the grid sees a complete click in one place.
    void click(TPoint p, NativeModifiers modifiers = {})
    {
        SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, p, modifiers);
        SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, p, modifiers);
    }
    // A double click as the toolkit sends one: press, release, double click, release.
    void doubleClick(TPoint p)
    {
        // The first half is an ordinary click, so click handling runs before the double-click
        // event arrives.
        click(p);
        SendNativeMouse(*grid, NativeMouseAction::DoubleClick, NativeButton::Left, p);
        SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, p);
    }
    void click(int col, int row, NativeModifiers modifiers = {})
    {
        click(centre(col, row), modifiers);
    }
    // The state starts false and the call's return value is ignored, so only what GetCheckBoxState
    // writes counts.
    bool checked(int col, int row)
    {
        bool state = false;
        grid->GetCheckBoxState(col, row, state);
        return state;
    }
    // Filled by handlers in the node test, so their order and arguments can be compared in one go.
    std::vector<std::string> events;
};

// ---------------------------------------------------------------------------------------------
// Check boxes

TEST_F(GridMouseTest, CheckBoxClickTogglesOnlyInEditableDataCells)
{
    struct Case {
        const char* name;
        int col;
        bool goEditing;
        int handlerSays; // -1: no OnCanEditCell, else its answer
        bool toggles;
    };
    const Case cases[] = {
        { "editable data cell", 2, true, -1, true },
        { "fixed column", 0, true, -1, false },
        { "refused by OnCanEditCell", 2, true, 0, false },
        { "allowed by OnCanEditCell without goEditing", 2, false, 1, true },
        { "goEditing off, no handler", 2, false, -1, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Options, handlers and check box state from earlier cases would otherwise carry into this
        // case.
        SetUp(); // a fresh grid
        TGridOptions options = grid->Options();
        options.Set(goEditing, c.goEditing);
        grid->SetOptions(options);
        grid->AddCheckBox(c.col, 3, false, false);
        // Cleared explicitly so the cases with -1 run with no edit handler at all.
        grid->OnCanEditCell = nullptr;
        if (c.handlerSays >= 0)
            grid->OnCanEditCell
                = [&](TObject&, int, int, bool& canEdit) { canEdit = c.handlerSays == 1; };
        int fired = 0;
        grid->OnCheckBoxClick = [&](TObject&, int, int, bool) { ++fired; };
        // The current cell starts elsewhere, so a toggling click has to move it to the clicked
        // column.
        grid->FocusCell(4, 5);

        click(c.col, 3);

        // Each check box starts unchecked, so "toggles" means it now reads checked.
        EXPECT_EQ(checked(c.col, 3), c.toggles);
        EXPECT_EQ(fired, c.toggles ? 1 : 0);
        if (c.toggles) {
            EXPECT_EQ(grid->Col(), c.col);
        }
        // A refused data cell still takes the ordinary selection.
        if (c.col >= grid->FixedCols()) {
            // The fixed-column case skips this check, since a click there does not select the row
            // as a data cell does.
            EXPECT_EQ(grid->Row(), 3);
        }
    }
}

TEST_F(GridMouseTest, CheckBoxClickReportsTheNewStateAndOpensNoEditor)
{
    TGridOptions options = grid->Options();
    options.Include(goEditing);
    grid->SetOptions(options);
    grid->AddCheckBox(2, 3, false, false);
    grid->FocusCell(2, 3);
    std::vector<std::pair<bool, bool>> seen; // argument, state read in the handler
    grid->OnCheckBoxClick = [&](TObject&, int col, int row, bool state) {
        // Reads the cell's state inside the handler, which shows whether the toggle had already
        // happened when the event fired.
        seen.emplace_back(state, checked(col, row));
    };
    std::vector<bool> released; // the state the release reports
    grid->OnCheckBoxMouseUp = [&](TObject&, int col, int row, bool state) {
        EXPECT_EQ(std::make_pair(col, row), std::make_pair(2, 3));
        released.push_back(state);
    };

    // The first click checks the box and the second clears it, so both lists must read true then
    // false.
    click(2, 3);
    click(2, 3);

    EXPECT_EQ(seen, (std::vector<std::pair<bool, bool>> { { true, true }, { false, false } }));
    EXPECT_EQ(released, (std::vector<bool> { true, false }));
    // Even with goEditing on and the cell current, a check box click leaves no editor open.
    EXPECT_FALSE(grid->EditorMode());
    EXPECT_FALSE(grid->EditActive());
}

TEST_F(GridMouseTest, CheckBoxClickGivesTheDisplayColumnAndAsksWithTheRealOne)
{
    grid->HideColumn(1);
    grid->AddCheckBox(1, 3, false, false); // display column 1 is real column 2
    int asked = -1, clicked = -1;
    // The edit question gets the real column, while the click event and checked() use the display
    // column, as the expectations below show.
    grid->OnCanEditCell = [&](TObject&, int, int col, bool& canEdit) {
        asked = col;
        canEdit = true;
    };
    grid->OnCheckBoxClick = [&](TObject&, int col, int, bool) { clicked = col; };

    click(1, 3);

    EXPECT_EQ(asked, 2);
    EXPECT_EQ(clicked, 1);
    EXPECT_TRUE(checked(1, 3));
}

// The selection question is asked on every click, including a click on the cell that is already
// current, just as an ordinary click asks.
TEST_F(GridMouseTest, CheckBoxClickAsksOnceForTheCellItMakesCurrent)
{
    TGridOptions options = grid->Options();
    options.Include(goEditing);
    grid->SetOptions(options);
    grid->AddCheckBox(2, 3, false, false);
    grid->AddCheckBox(2, 4, false, false);
    // Starts away from both check boxes, so the first click has to make (2,3) current.
    grid->FocusCell(4, 5);
    std::vector<std::pair<int, int>> asked;
    grid->OnSelectCell = [&](TObject&, int col, int row, bool&) { asked.emplace_back(col, row); };

    // One ask per click, as an ordinary click asks, the current cell's included.
    click(2, 3);
    click(2, 3);
    click(2, 4);

    // Three clicks give three asks: the second click on (2,3) asks again even though that cell is
    // already current.
    EXPECT_EQ(asked, (std::vector<std::pair<int, int>> { { 2, 3 }, { 2, 3 }, { 2, 4 } }));
    EXPECT_TRUE(checked(2, 4));
    EXPECT_EQ(grid->Col(), 2);
    EXPECT_EQ(grid->Row(), 4);
}

// ---------------------------------------------------------------------------------------------
// Radios, nodes, buttons

TEST_F(GridMouseTest, RadioClickPicksTheOptionUnderThePointer)
{
    struct Case {
        const char* name;
        bool sideBySide;
        int index; // -1: the option goes into the text
        TPoint offset; // from the cell's top-left
        int expected;
    };
    // With a 60-high row and a 200-wide column, y offsets 4 and 40 fall on the first and third
    // lines of the vertical list, and x offsets 4 and 105 fall on the first and third options side
    // by side.
    const Case cases[] = {
        { "vertical, first line", false, 1, { 8, 4 }, 0 },
        { "vertical, third line", false, 0, { 8, 40 }, 2 },
        { "side by side, first", true, 0, { 4, 10 }, 0 },
        { "side by side, third", true, 0, { 105, 10 }, 2 },
        { "by text", false, -1, { 8, 40 }, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SetUp(); // a fresh grid
        // The enlarged row and column give room for all three options in either layout.
        grid->SetRowHeights(3, 60);
        grid->SetColWidths(2, 200);
        grid->AddRadio(2, 3, { "aaaa", "bbbb", "cccc" }, c.index);
        // The case's side-by-side flag is stored in CellBoolean.
        grid->GetCellGraphic(2, 3)->CellBoolean = c.sideBySide;
        std::vector<int> seen;
        grid->OnRadioClick = [&](TObject&, int col, int row, int index) {
            EXPECT_EQ(col, 2);
            EXPECT_EQ(row, 3);
            seen.push_back(index);
        };
        std::vector<int> released;
        grid->OnRadioMouseUp = [&](TObject&, int, int, int index) { released.push_back(index); };
        // Click points are built as offsets from this rectangle, which uses the same coordinates
        // as click().
        const TRect r = grid->CellRect(2, 3);

        click({ r.Left + c.offset.X, r.Top + c.offset.Y });

        EXPECT_EQ(seen, std::vector<int> { c.expected });
        EXPECT_EQ(released, std::vector<int> { c.expected }) << "the release reports the option on";
        if (c.index >= 0) {
            // Starts at -2, which no option or "none" value matches, so an index that was never
            // written fails.
            int index = -2;
            grid->GetRadioIndex(2, 3, index);
            EXPECT_EQ(index, c.expected);
        } else {
            // In text mode the cell text becomes the chosen option's text instead of an index.
            EXPECT_EQ(grid->GetCellText(2, 3),
                std::vector<std::string>(
                    { "aaaa", "bbbb", "cccc" })[static_cast<std::size_t>(c.expected)]);
        }
        EXPECT_EQ(grid->Col(), 2);
        EXPECT_EQ(grid->Row(), 3);
    }
}

TEST_F(GridMouseTest, NodeClickContractsAndExpandsWithItsEvents)
{
    // The node's glyph is then clicked in column 0, row 2.
    grid->AddNode(2, 3);
    grid->OnContractNode = [&](TObject&, int row, int realRow) {
        events.push_back("contract " + std::to_string(row) + " " + std::to_string(realRow));
    };
    grid->OnExpandNode = [&](TObject&, int row, int realRow) {
        events.push_back("expand " + std::to_string(row) + " " + std::to_string(realRow));
    };
    // The row count before contracting, which the second click has to restore.
    const int rows = grid->RowCount();

    click(0, 2);
    EXPECT_LT(grid->RowCount(), rows);
    // Contracting keeps the node's row current.
    EXPECT_EQ(grid->Row(), 2);
    click(0, 2);
    EXPECT_EQ(grid->RowCount(), rows);

    // Row and real row are both 2 because no rows above the node are hidden.
    EXPECT_EQ(events, (std::vector<std::string> { "contract 2 2", "expand 2 2" }));
}

TEST_F(GridMouseTest, ButtonClickFiresOnlyWhenReleasedOnTheButton)
{
    // A 40x15 button placed at 2,2 inside cell (2,3). GetCellControlRect gives its pixel
    // rectangle, and "on" lies 5 pixels inside it.
    TCellGraphic* g = grid->CreateCellGraphic(2, 3);
    g->CellType = ctButton;
    g->SetButtonSize(40, 15);
    g->SetButtonPos(2, 2);
    const TRect button = grid->GetCellControlRect(2, 3);
    const TPoint on { button.Left + 5, button.Top + 5 };
    int clicks = 0, cellClicks = 0;
    grid->OnButtonClick = [&](TObject&, int col, int row) {
        EXPECT_EQ(col, 2);
        EXPECT_EQ(row, 3);
        ++clicks;
    };
    grid->OnClickCell = [&](TObject&, int, int) { ++cellClicks; };

    SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, on);
    // CellBoolean holds the pressed look while the button is held down.
    EXPECT_TRUE(g->CellBoolean) << "drawn pressed";
    SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, on);
    EXPECT_FALSE(g->CellBoolean);
    EXPECT_EQ(clicks, 1);

    // Pressed, then let go beside the button: no click.
    SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, on);
    // Moving off the button while it is held clears the pressed look, and releasing there gives no
    // button click.
    SendNativeMouse(*grid, NativeMouseAction::Move, NativeButton::Left, centre(5, 6));
    EXPECT_FALSE(g->CellBoolean) << "drawn raised while the pointer is off it";
    SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, centre(5, 6));
    EXPECT_EQ(clicks, 1);
    // The cell click fires for both press-and-release pairs, even though only the first counted as
    // a button click.
    EXPECT_EQ(cellClicks, 2);
}

namespace {

// The top-left corner of the dark pixels inside r (its edges left out), or (-1, -1).
TPoint inkCorner(TBitmap& shot, const TRect& r)
{
    // Stays at -1 until a dark pixel is found. X and Y take their minima separately, so ink at
    // (10,20) and (8,25) gives (8,20), which need not be an inked pixel.
    TPoint corner { -1, -1 };
    // Leaves out two pixels on each side, so bevel lines along the cell edges are not taken for
    // text.
    for (int y = r.Top + 2; y < r.Bottom - 2; ++y)
        for (int x = r.Left + 2; x < r.Right - 2; ++x)
            if (InkPixel(shot.Canvas().Pixels(x, y))) {
                corner.X = corner.X < 0 ? x : std::min(corner.X, x);
                corner.Y = corner.Y < 0 ? y : std::min(corner.Y, y);
            }
    return corner;
}

} // namespace

TEST_F(GridMouseTest, AFixedCellHeldAsAButtonDrawsSunkenUntilTheRelease)
{
    struct Case {
        const char* name;
        TGridLook look;
        bool flat;
        bool bothFixedLines;
        bool sinks;
    };
    const Case cases[] = {
        { "soft", glSoft, false, true, true },
        { "classic", glClassic, false, true, true },
        { "Vorn", glVorn, false, true, true },
        { "standard", glStandard, false, true, true },
        { "flat", glSoft, true, false, false },
        { "without the fixed vertical lines", glSoft, false, false, false },
    };
    // ColorToRGB turns the system colours into the values that the rendered pixels are compared
    // with.
    const TColor light = ColorToRGB(clBtnHighlight);
    const TColor dark = ColorToRGB(clBtnShadow);
    grid->FixedAsButtons = true;
    grid->SetCellText(2, 0, "Head");
    const TPoint on = centre(2, 0);
    // The picture holds the frame too.
    TRect r = grid->CellRect(2, 0);
    // RenderControl's picture includes the frame, so the cell rectangle is moved by the client
    // offset to line up with it.
    r.Offset(grid->ClientOffset().X, grid->ClientOffset().Y);
    // All cases share one grid. Each sets its own look, flat state and fixed-line options before
    // rendering.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->SetLook(c.look);
        grid->SetFlat(c.flat);
        TGridOptions options = grid->Options();
        if (c.bothFixedLines)
            options += TGridOptions { goFixedVertLine, goFixedHorzLine };
        else
            options -= TGridOptions { goFixedVertLine };
        grid->SetOptions(options);

        TBitmap up = RenderControl(*grid);
        const TPoint raisedInk = inkCorner(up, r);
        // The header text must leave ink, or the comparisons of text position below would mean
        // nothing.
        ASSERT_GE(raisedInk.X, 0);
        SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, on);
        TBitmap down = RenderControl(*grid);
        const TPoint ink = inkCorner(down, r);
        if (c.sinks) {
            // When sunk, the left and top edges turn dark and the right and bottom edges turn
            // light, the reverse of the raised bevel.
            EXPECT_EQ(down.Canvas().Pixels(r.Left, r.Top + 5), dark) << "the bevel turned";
            EXPECT_EQ(down.Canvas().Pixels(r.Left + 5, r.Top), dark);
            EXPECT_EQ(down.Canvas().Pixels(r.Right - 1, r.Top + 5), light);
            EXPECT_EQ(down.Canvas().Pixels(r.Left + 5, r.Bottom - 1), light);
            // The sunken header moves its text one pixel right and one pixel down.
            EXPECT_EQ(ink, (TPoint { raisedInk.X + 1, raisedInk.Y + 1 })) << "the text moved";
        } else
            EXPECT_EQ(ink, raisedInk);

        SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, on);
        TBitmap again = RenderControl(*grid);
        // After the release the text returns to where it was when raised, and the edges match the
        // first picture.
        EXPECT_EQ(inkCorner(again, r), raisedInk);
        for (const TPoint p : { TPoint { r.Left, r.Top + 5 }, TPoint { r.Right - 1, r.Top + 5 } })
            EXPECT_EQ(again.Canvas().Pixels(p.X, p.Y), up.Canvas().Pixels(p.X, p.Y))
                << "raised again at " << p.X;
    }
}

// The click selects the merge's whole range. A later click on any covered cell while the merge is
// current opens the editor.
TEST_F(GridMouseTest, AClickOnAMergedCellSelectsItsRangeAndEditsItWhenCurrent)
{
    grid->MergeCells(2, 3, 2, 3);
    TGridOptions options = grid->Options();
    options.Include(goEditing);
    grid->SetOptions(options);
    std::vector<std::pair<int, int>> clicked;
    // Handler arguments come row first, so (3,2) is the merge's base cell at column 2, row 3 for
    // both clicks.
    grid->OnClickCell = [&](TObject&, int row, int col) { clicked.emplace_back(row, col); };

    click(3, 4); // a covered cell counts as its base
    EXPECT_EQ(grid->Selection(), (TGridRect { 2, 3, 3, 5 }));
    EXPECT_FALSE(grid->EditorMode());
    // A different covered cell of the same merge counts as clicking the current cell again.
    click(2, 5);
    EXPECT_TRUE(grid->EditorMode()) << "clicked again while current";
    EXPECT_EQ(clicked, (std::vector<std::pair<int, int>> { { 3, 2 }, { 3, 2 } }));
}

// ---------------------------------------------------------------------------------------------
// Double and right clicks

TEST_F(GridMouseTest, DoubleClickOnAHeaderBorderSizesTheColumnToItsText)
{
    TGridOptions options = grid->Options();
    options.Include(goColSizing);
    grid->SetOptions(options);
    grid->SetCellText(2, 5, "a text a good deal wider than the column");
    int dblClicks = 0;
    std::vector<int> asked;
    grid->OnDblClickCell = [&](TObject&, int, int) { ++dblClicks; };
    grid->OnColumnSize = [&](TObject&, int col, bool&) { asked.push_back(col); };
    // The width before the double click, which must grow to fit the long text in row 5.
    const int width = grid->ColWidths(2);
    const TRect header = grid->CellRect(2, 0);

    // Just left of column 2's right border.
    doubleClick({ header.Right - 2, 5 });

    // The press reaching the border asks for sizing, and the double click asks again.
    ASSERT_FALSE(asked.empty());
    // Every ask is for column 2. How many asks there are is left open.
    EXPECT_EQ(asked, std::vector<int>(asked.size(), 2));
    EXPECT_GT(grid->ColWidths(2), width);
    // A double click on a border sizes the column and does not fire the cell double-click event.
    EXPECT_EQ(dblClicks, 0);

    // Inside a data cell (left of the widened column): OnDblClickCell with row first.
    std::pair<int, int> at { -1, -1 };
    grid->OnDblClickCell = [&](TObject&, int row, int col) { at = { row, col }; };
    // Column 1 lies left of the widened column, so its centre has not moved.
    doubleClick(centre(1, 4));
    EXPECT_EQ(at, std::make_pair(4, 1));
}

TEST_F(GridMouseTest, DoubleClickBorderRefusedByOnColumnSizeKeepsTheWidth)
{
    TGridOptions options = grid->Options();
    options.Include(goColSizing);
    grid->SetOptions(options);
    grid->SetCellText(2, 5, "a text a good deal wider than the column");
    grid->OnColumnSize = [](TObject&, int, bool& allow) { allow = false; };
    const int width = grid->ColWidths(2);
    // Column 3's left edge is column 2's right border, so a point just inside column 3 still sizes
    // column 2.
    const TRect header = grid->CellRect(3, 0);

    // Just right of column 3's left border: column 2.
    doubleClick({ header.Left + 1, 5 });

    // The refusal in OnColumnSize leaves the width as it was before the double click.
    EXPECT_EQ(grid->ColWidths(2), width);
}

TEST_F(GridMouseTest, RightClickFiresOnRightClickCellAndOpensAURLEditor)
{
    TGridOptions options = grid->Options();
    options.Include(goEditing);
    grid->SetOptions(options);
    grid->SetURLShow(true);
    grid->URLEdit = true;
    grid->SetCellText(3, 4, "http://example.org");
    std::pair<int, int> at { -1, -1 };
    grid->OnRightClickCell = [&](TObject&, int row, int col) { at = { row, col }; };

    // With URLShow and URLEdit on, the right click on a URL cell makes that cell current and opens
    // its editor.
    SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Right, centre(3, 4));
    SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Right, centre(3, 4));

    EXPECT_EQ(at, std::make_pair(4, 3));
    EXPECT_EQ(grid->Col(), 3);
    EXPECT_EQ(grid->Row(), 4);
    EXPECT_TRUE(grid->EditorMode());
}

// ---------------------------------------------------------------------------------------------
// Sort clicks

class SortClickTest : public GridMouseTest {
public:
    // Rows 1 to 4 hold "c a d b" in column 2 and 4, 3, 2, 1 in column 3 (5 - r). Column 2 is
    // preset as the sort column, so a click on its header flips the direction.
    void SetUp() override
    {
        GridMouseTest::SetUp();
        grid->SetRowCount(5);
        const char* texts[] = { "c", "a", "d", "b" };
        for (int r = 1; r <= 4; ++r) {
            grid->SetCellText(2, r, texts[r - 1]);
            grid->SetCellText(3, r, std::to_string(5 - r));
        }
        grid->SortSettings.Show = true;
        grid->SortSettings.Column = 2;
    }
    // Joins the texts of rows 1 to 4, so the sort order reads as one string.
    std::string column(int col)
    {
        std::string s;
        for (int r = 1; r <= 4; ++r)
            s += grid->GetCellText(col, r);
        return s;
    }
};

TEST_F(SortClickTest, HeaderClicksFlipTheSortColumnOrTakeAnotherAscending)
{
    std::vector<int> sorted;
    grid->OnClickSort = [&](TObject&, int col) { sorted.push_back(col); };

    // Column 2 comes out "dcba", so the flip sorted it descending.
    click(2, 0); // the sort column flips to descending
    EXPECT_EQ(grid->SortSettings.Direction, sdDescending);
    EXPECT_EQ(column(2), "dcba");
    click(3, 0); // another column, ascending
    EXPECT_EQ(grid->SortSettings.Column, 3);
    EXPECT_EQ(grid->SortSettings.Direction, sdAscending);
    EXPECT_EQ(column(3), "1234");
    EXPECT_EQ(sorted, (std::vector<int> { 2, 3 }));
    // Only a non-negative time is required.
    EXPECT_GE(grid->LastSortTime(), 0);
}

TEST_F(SortClickTest, RefusedOrNearABorderSortsNothing)
{
    TGridOptions options = grid->Options();
    options.Include(goColSizing);
    // Column sizing makes a zone near each border where a header click sizes instead of sorting.
    grid->SetOptions(options);
    bool allow = false;
    // Reads allow at call time, so changing it below changes the answer without setting a new
    // handler.
    grid->OnCanSort = [&](TObject&, int, bool& doSort) { doSort = allow; };

    click(3, 0);
    EXPECT_EQ(column(3), "4321") << "refused";

    allow = true;
    const TRect header = grid->CellRect(3, 0);
    // Two pixels inside column 3's left edge is in the sizing zone, so no sort happens.
    click({ header.Left + 2, 5 });
    EXPECT_EQ(column(3), "4321") << "at the border";
    click(3, 0);
    EXPECT_EQ(column(3), "1234");
}

TEST_F(SortClickTest, IndexShowBuildsTheIndexListWithShift)
{
    grid->SortSettings.IndexShow = true;
    TSortIndexList& list = grid->SortIndexes();
    // Splits each stored item into its column and direction with TSortIndexList's own helpers.
    auto items = [&] {
        std::vector<std::pair<int, bool>> v;
        for (int i = 0; i < list.Count(); ++i)
            v.emplace_back(
                TSortIndexList::ColumnOf(list.Items(i)), TSortIndexList::Descending(list.Items(i)));
        return v;
    };
    using Items = std::vector<std::pair<int, bool>>;

    click(2, 0);
    EXPECT_EQ(items(), (Items { { 2, false } }));
    click(2, 0); // a list of this column alone flips
    EXPECT_EQ(items(), (Items { { 2, true } }));
    click(3, 0, { .Shift = true }); // Shift adds
    EXPECT_EQ(items(), (Items { { 2, true }, { 3, false } }));
    click(3, 0, { .Shift = true }); // and flips what is there
    EXPECT_EQ(items(), (Items { { 2, true }, { 3, true } }));
    click(3, 0); // without Shift another list becomes this column
    EXPECT_EQ(items(), (Items { { 3, false } }));
    EXPECT_EQ(column(3), "1234");
}

// ---------------------------------------------------------------------------------------------
// Cells selected one by one

} // namespace
