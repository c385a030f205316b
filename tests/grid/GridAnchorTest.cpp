// Anchors and form controls in cells, clicked and hovered on a real window offscreen: what
// opens through the shell, what jumps, the events and the link cursor; the hints of CM_HINTSHOW.
#include "GridWindowFixture.h"
#include "grid/CellFormControls.h"
#include "grid/TCellGrid.h"
#include "platform/Application.h"
#include "platform/Hints.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/RecordingShell.h"
#include "resources/GridCursors.h"

#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace grid;

namespace {

// The tests click and hover over cell (3, 4), given as column then row. SetUp is also called
// inside a test to start again on a fresh grid.
class GridAnchorTest : public GridWindowFixture {
public:
    void SetUp() override
    {
        GridWindowFixture::SetUp();
        grid->SetRowHeights(4, 30);
        grid->SetColWidths(3, 150);
    }
    // A point on the first word of the text in (col, row).
    TPoint onText(int col, int row, int dx = 4) const
    {
        // The grid's own text offset plus 6 px down puts the point on the first line of text, and
        // dx moves along it. The default 4 hits the first letters; 140 passes the end of a short
        // text.
        const TRect r = grid->CellRect(col, row);
        return { r.Left + grid->TextOffset().X + dx, r.Top + grid->TextOffset().Y + 6 };
    }
    void click(TPoint p)
    {
        // A press and a release at one point go through the native input path, so the grid handles
        // a real click rather than a direct method call.
        SendNativeMouse(*grid, NativeMouseAction::Press, NativeButton::Left, p);
        SendNativeMouse(*grid, NativeMouseAction::Release, NativeButton::Left, p);
    }
    // Records each target the grid hands to the shell instead of opening it. Tests compare the
    // size of its list before and after a click.
    RecordingShell shell;
};

TEST_F(GridAnchorTest, OnlyWebAndMailAddressesOpenAndCellReferencesJumpInsideTheData)
{
    struct Case {
        const char* href;
        bool opens;
        TGridCoord current; // after the click
    };
    const TGridCoord stays { 3, 4 }; // the clicked cell becomes current without a jump
    const Case cases[] = {
        { "http://example.org/a", true, stays }, { "https://example.org", true, stays },
        { "mailto:someone@example.org", true, stays }, { "/bin/sh", false, stays },
        { "file:///etc/passwd", false, stays }, { "ftp://example.org/x", false, stays },
        { "readme.txt", false, stays }, { "CELL://R3C2", false, { 2, 3 } },
        { "cell://r3c2", false, { 2, 3 } }, { "CELL://X", false, stays },
        { "CELL://R999C5", false, stays },
        { "CELL://R0C2", false, stays }, // a fixed row is no jump target
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.href);
        // Starts each href on a fresh grid, so one case's jump cannot carry into the next.
        SetUp(); // a fresh grid
        grid->SetCellText(3, 4, std::string("<A HREF=\"") + c.href + "\">link</A>");
        grid->FocusCell(3, 4);
        std::vector<std::string> clicked;
        // The event gives the row before the column, so cell (3, 4) arrives as row 4, col 3.
        grid->OnAnchorClick = [&](TObject&, int row, int col, const std::string& anchor, bool&) {
            EXPECT_EQ(row, 4);
            EXPECT_EQ(col, 3);
            clicked.push_back(anchor);
        };
        // The shell keeps its list across cases, so only the growth of that list counts.
        const std::size_t before = shell.Opened().size();
        int asked = 0; // a jump asks once for the cell it lands on
        // Assigned after FocusCell, so it counts only selections the click causes. A click on the
        // already current cell asks nothing, while a jump asks once.
        grid->OnSelectCell = [&](TObject&, int, int, bool&) { ++asked; };

        click(onText(3, 4));

        EXPECT_EQ(clicked, std::vector<std::string> { c.href });
        EXPECT_EQ(shell.Opened().size() - before, c.opens ? 1U : 0U);
        if (c.opens) {
            EXPECT_EQ(shell.Opened().back(), c.href);
        }
        EXPECT_EQ(grid->Col(), c.current.X);
        EXPECT_EQ(grid->Row(), c.current.Y);
        EXPECT_EQ(asked, c.current.X == stays.X && c.current.Y == stays.Y ? 0 : 1);
    }
}

TEST_F(GridAnchorTest, OnAnchorClickComesFirstAndMayKeepTheAnchor)
{
    grid->SetCellText(3, 4, "<A HREF=\"http://example.org\">link</A>");
    std::vector<std::string> order;
    // Records whether the shell had opened anything when the event ran, then clears autoHandle,
    // which must keep the grid from opening the link itself.
    grid->OnAnchorClick = [&](TObject&, int, int, const std::string&, bool& autoHandle) {
        order.push_back(shell.Opened().empty() ? "event before opening" : "event after opening");
        autoHandle = false;
    };

    click(onText(3, 4));

    EXPECT_EQ(order, std::vector<std::string> { "event before opening" });
    EXPECT_TRUE(shell.Opened().empty());
}

TEST_F(GridAnchorTest, APlainAddressWithURLShowIsOneAnchor)
{
    // URLShow turns the bare address into an anchor. The second click lands 140 px into the cell,
    // past the text, and must open nothing, so exactly one address is recorded.
    grid->SetURLShow(true);
    grid->SetCellText(3, 4, "http://example.org");

    click(onText(3, 4));
    click(onText(3, 4, 140)); // beyond the text's end: no anchor

    EXPECT_EQ(shell.Opened(), std::vector<std::string> { "http://example.org" });
}

TEST_F(GridAnchorTest, AThrowingOnAnchorClickLeavesTheGridUsable)
{
    grid->SetCellText(3, 4, "<A HREF=\"http://example.org\">link</A>");
    std::vector<std::string> handled;
    // The exception leaves the handler and goes to the application's OnException, which collects
    // its message. That hook is cleared before the checks so it does not outlive the test.
    Application->OnException
        = [&](TObject&, const Exception& e) { handled.push_back(e.Message()); };
    grid->OnAnchorClick
        = [](TObject&, int, int, const std::string&, bool&) { throw Exception("handler failed"); };
    click(onText(3, 4));
    Application->OnException = nullptr;
    EXPECT_EQ(handled, std::vector<std::string> { "handler failed" });
    EXPECT_TRUE(shell.Opened().empty());

    // A check box in another cell, made editable through OnCanEditCell, shows the grid still
    // handles the next click after the failure: clicking its centre must switch it from false to
    // true.
    grid->AddCheckBox(2, 5, false, false);
    grid->OnCanEditCell = [](TObject&, int, int, bool& canEdit) { canEdit = true; };
    const TRect r = grid->CellRect(2, 5);
    click({ (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 });
    bool state = false;
    grid->GetCheckBoxState(2, 5, state);
    EXPECT_TRUE(state) << "the next click works";
}

TEST_F(GridAnchorTest, HoverEntersAndLeavesAnAnchorWithTheLinkCursor)
{
    grid->SetCellText(3, 4, "<A HREF=\"http://example.org\">link</A> and more");
    std::vector<std::string> events;
    grid->OnAnchorEnter = [&](TObject&, int row, int col, const std::string& anchor) {
        events.push_back("enter " + std::to_string(row) + "," + std::to_string(col) + " " + anchor);
    };
    grid->OnAnchorExit = [&](TObject&, int, int, const std::string& anchor) {
        events.push_back("exit " + anchor);
    };
    const TPoint on = onText(3, 4);
    const TRect other = grid->CellRect(5, 6);
    const TPoint off { other.Left + 5, other.Top + 5 };

    // The first move enters the anchor and shows the link cursor. The second, one pixel along,
    // stays on the same anchor and must fire no second enter. The move to cell (5, 6) fires exit
    // and shows a different cursor.
    SendNativeMouse(*grid, NativeMouseAction::Move, NativeButton::Left, on);
    EXPECT_TRUE(NativeCursorIs(*grid, on, resources::GridLinkCursor));
    SendNativeMouse(*grid, NativeMouseAction::Move, NativeButton::Left, { on.X + 1, on.Y });
    SendNativeMouse(*grid, NativeMouseAction::Move, NativeButton::Left, off);
    EXPECT_FALSE(NativeCursorIs(*grid, off, resources::GridLinkCursor));

    EXPECT_EQ(events,
        (std::vector<std::string> { "enter 4,3 http://example.org", "exit http://example.org" }));
}

// ---------------------------------------------------------------------------------------------
// Form controls

TEST_F(GridAnchorTest, FormControlsToggleOrOpenTheirEditorsAfterOnControlClick)
{
    // A text is markup once it holds a closing tag.
    std::vector<std::string> events;
    // Each click records row, column, control id, type and value. For the check box the recorded
    // value is already the toggled TRUE.
    grid->OnControlClick = [&](TObject&, int row, int col, const std::string& id,
                               const std::string& type, const std::string& value) {
        events.push_back(
            std::to_string(row) + "," + std::to_string(col) + " " + id + " " + type + " " + value);
    };
    // Fills the combo's list. The expected events show this runs after OnControlClick for the same
    // click.
    grid->OnControlComboList
        = [&](TObject&, int, int, const std::string&, const std::string&, const std::string&,
              std::vector<std::string>& values, bool&, int&) {
              events.push_back("list");
              values = { "red", "green" };
          };

    // The check box sits at the start of the text, so dx 3 hits it; the later controls are 60 px
    // wide, so dx 10 lands on them. The closing italic tag makes each text markup.
    grid->SetCellText(3, 4, "<CONTROL TYPE=\"CHECK\" ID=\"c1\" VALUE=\"FALSE\"> <I>done</I>");
    click(onText(3, 4, 3));
    // Clicking the check box writes its new state back into the cell's markup.
    EXPECT_NE(grid->GetCellText(3, 4).find("VALUE=\"TRUE\""), std::string::npos);

    grid->SetCellText(
        3, 4, "<CONTROL TYPE=\"BUTTON\" ID=\"b1\" VALUE=\"Go\" WIDTH=\"60\"> <I>x</I>");
    click(onText(3, 4, 10));
    // A button only reports its click; no edit box is shown for it.
    EXPECT_TRUE(grid->ControlEditBox() == nullptr || !grid->ControlEditBox()->Visible());

    grid->SetCellText(
        3, 4, "<CONTROL TYPE=\"EDIT\" ID=\"e1\" VALUE=\"Ann\" WIDTH=\"60\"> <I>x</I>");
    click(onText(3, 4, 10));
    // An edit control opens the grid's edit box, holding the control's VALUE.
    ASSERT_NE(grid->ControlEditBox(), nullptr);
    EXPECT_TRUE(grid->ControlEditBox()->Visible());
    EXPECT_EQ(grid->ControlEditBox()->Text(), "Ann");

    grid->SetCellText(
        3, 4, "<CONTROL TYPE=\"COMBO\" ID=\"k1\" VALUE=\"green\" WIDTH=\"60\"> <I>x</I>");
    click(onText(3, 4, 10));
    // The combo box takes its items from OnControlComboList, here the two colours.
    ASSERT_NE(grid->ControlComboBox(), nullptr);
    EXPECT_TRUE(grid->ControlComboBox()->Visible());
    EXPECT_EQ(grid->ControlComboBox()->Items().Count(), 2);

    EXPECT_EQ(events,
        (std::vector<std::string> { "4,3 c1 CHECK TRUE", "4,3 b1 BUTTON Go", "4,3 e1 EDIT Ann",
            "4,3 k1 COMBO green", "list" }));
}

// ---------------------------------------------------------------------------------------------
// Hints

class GridHintTest : public GridAnchorTest {
public:
    // What the grid answers CM_HINTSHOW with over point.
    THintInfo ask(TPoint point)
    {
        // The hint starts with the whole client area as its cursor rectangle. Perform delivers
        // CM_HINTSHOW at once, and the grid writes HintStr and narrows CursorRect to the cell it
        // answered for.
        THintInfo info;
        info.HintControl = grid;
        info.CursorPos = point;
        info.CursorRect = grid->ClientRect();
        grid->Perform(CM_HINTSHOW, 0, reinterpret_cast<LPARAM>(&info));
        return info;
    }
};

TEST_F(GridHintTest, CellsAnchorsAndTheGridHintEventGiveTheText)
{
    grid->SetCellText(2, 2, "short");
    grid->SetCellText(2, 3, "a text a good deal wider than its column");
    grid->SetCellText(2, 5, "<B>bold</B> words");
    grid->SetCellText(3, 4, "<A HREF=\"http://example.org\">link</A>");
    auto at = [&](int col, int row) {
        const TRect r = grid->CellRect(col, row);
        return TPoint { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 };
    };
    struct Case {
        const char* name;
        bool cells, largeText, html, anchorHint;
        TPoint point;
        std::u16string expected;
    };
    // HintShowCells gives a cell's text, with tags stripped unless HTMLHint is set.
    // HintShowLargeText alone gives only a text wider than its column. Fixed column 0 gives
    // nothing, and AnchorHint gives the href under the point.
    const Case cases[] = {
        { "nothing asked", false, false, false, false, at(2, 2), u"" },
        { "cell text", true, false, false, false, at(2, 2), u"short" },
        { "large text only: fits", false, true, false, false, at(2, 2), u"" },
        { "large text only: wider", false, true, false, false, at(2, 3),
            u"a text a good deal wider than its column" },
        { "tags stripped", true, false, false, false, at(2, 5), u"bold words" },
        { "tags kept", true, false, true, false, at(2, 5), u"<B>bold</B> words" },
        { "fixed cell", true, false, false, false, at(0, 2), u"" },
        { "anchor", false, false, false, true, onText(3, 4), u"http://example.org" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->HintShowCells = c.cells;
        grid->HintShowLargeText = c.largeText;
        grid->HTMLHint = c.html;
        grid->AnchorHint = c.anchorHint;
        const THintInfo info = ask(c.point);
        EXPECT_EQ(info.HintStr, c.expected);
        // Whenever a hint is given, the rectangle must still hold the point and be no wider than
        // column 3.
        if (!c.expected.empty()) {
            EXPECT_TRUE(info.CursorRect.Contains(c.point)) << "placed at the cell";
            EXPECT_LE(info.CursorRect.Width(), grid->ColWidths(3));
        }
    }

    // Both hooks change the text: OnAnchorHint rewrites the href, then OnGridHint appends row and
    // column. At (3, 4) the anchor hint replaces the cell text "link", and the result ends in
    // @4,3.
    grid->HintShowCells = true;
    grid->AnchorHint = true;
    grid->OnAnchorHint = [](TObject&, int, int, std::string& anchor) { anchor = "go " + anchor; };
    grid->OnGridHint = [](TObject&, int row, int col, std::string& hint) {
        hint += " @" + std::to_string(row) + "," + std::to_string(col);
    };
    EXPECT_EQ(ask(at(2, 2)).HintStr, u"short @2,2");
    EXPECT_EQ(ask(onText(3, 4)).HintStr, u"go http://example.org @4,3");
}

} // namespace
