// The grid's life: its defaults, the owner form's resize listener with grids freed in either
// order, column widths kept in an INI file, the height cut to whole rows, and the order in which
// the cell colour question is answered.
#include "../support/TempDir.h"
#include "grid/TCellGrid.h"
#include "platform/TForm.h"
#include "platform/TIniFile.h"
#include "platform/testing/GuiTest.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>

using namespace grid;

namespace {

// Points the configuration folder at a fresh directory for one test.
class ConfigFolder {
public:
    // Remembers whether XDG_CONFIG_HOME was set and what it held, then points it at the temporary
    // folder. The destructor uses the saved state to put the environment back as it was.
    ConfigFolder()
    {
        // The text behind the getenv pointer may be overwritten by a later setenv, so it is copied
        // into m_old before the setenv below.
        const char* old = std::getenv("XDG_CONFIG_HOME");
        // A separate flag tells "unset" apart from "set to an empty value", so the destructor can
        // unset the variable rather than leave an empty one behind.
        m_had = old != nullptr;
        if (old)
            m_old = old;
        // The last argument 1 overwrites any value already there, so the grid reads only the
        // test's folder.
        setenv("XDG_CONFIG_HOME", m_dir.path().c_str(), 1);
    }
    // Restores the variable before m_dir is destroyed, because members are destroyed after the
    // destructor body runs.
    ~ConfigFolder()
    {
        if (m_had)
            setenv("XDG_CONFIG_HOME", m_old.c_str(), 1);
        else
            unsetenv("XDG_CONFIG_HOME");
    }
    // The path a bare file name in the configuration folder is expected to take. The tests compare
    // it with the file a grid writes for a key that holds no folder.
    std::string file(const std::string& name) const { return m_dir.file("ovduderozuzozu/" + name); }
    const TempDir& dir() const { return m_dir; }

private:
    // Declared first, so the folder exists before the constructor body hands its path to setenv.
    TempDir m_dir;
    bool m_had = false;
    std::string m_old;
};

} // namespace

// A fresh grid's defaults, all in this one place.
TEST(GridLife, Defaults)
{
    // Each expectation pins one constructor default, so changing a default in the grid means
    // changing it here too.
    TCellGrid grid;
    EXPECT_EQ(grid.DefaultRowHeight(), 21);
    EXPECT_EQ(grid.FixedRowHeight(), 21);
    EXPECT_EQ(grid.GetCheckTrue(1, 1), "Y");
    EXPECT_EQ(grid.GetCheckFalse(1, 1), "N");
    EXPECT_EQ(grid.FloatFormat, "%.2f");
    // FormatFloat follows FloatFormat: "%.2f" applied to 2.5 gives "2.50".
    EXPECT_EQ(grid.FormatFloat(2.5), "2.50");
    EXPECT_EQ(grid.Font().Name(), "Tahoma");
    EXPECT_EQ(grid.FixedFont().Name(), "Tahoma");
    EXPECT_TRUE(grid.ActiveCellFont().Style().Contains(fsBold));
    EXPECT_EQ(grid.ActiveCellColor(), TColor(0x808080));
    EXPECT_TRUE(grid.EnableWheel && grid.EnableHTML && grid.ShowSelection() && grid.IntelliZoom);
    EXPECT_FALSE(grid.HideFocusRect || grid.FixedAsButtons);
    EXPECT_FALSE(grid.URLShow() || grid.URLFull() || grid.SelectionRectangle()
        || grid.SelectionResizer() || grid.AutoSize() || grid.Flat() || grid.Hovering
        || grid.WordWrap());
    EXPECT_EQ(grid.SelectionColor(), clHighlight);
    EXPECT_EQ(grid.URLColor(), TColor(0xFF0000));
    EXPECT_TRUE(grid.Options().Contains(goDrawFocusSelected));
    // The counts cannot be negative, so a sum of 0 means all three lists are empty.
    EXPECT_EQ(
        grid.ColumnHeaders().Count() + grid.RowHeaders().Count() + grid.LookupItems().Count(), 0);
    // Glyphs stay empty until the program gives them.
    EXPECT_TRUE(grid.RowIndicator().Empty());
    EXPECT_TRUE(grid.CellNode.ExpandGlyph.Empty() && grid.CellNode.ContractGlyph.Empty());
    EXPECT_TRUE(grid.SortSettings.UpGlyph.Empty() && grid.SortSettings.DownGlyph.Empty());
    EXPECT_TRUE(grid.ControlLook().CheckedGlyph.Empty());

    // The settings objects.
    EXPECT_TRUE(grid.SortSettings.Full && grid.SortSettings.AutoFormat);
    EXPECT_EQ(grid.SortRow(), 0);
    EXPECT_FALSE(grid.FooterVisible());
    EXPECT_EQ(grid.FooterStyle(), fsFixedLastRow);
    EXPECT_TRUE(grid.Navigation.AllowClipboardRowGrow && grid.Navigation.AllowClipboardColGrow
        && grid.Navigation.CopyHTMLTagsToClipboard);
    EXPECT_EQ(grid.Navigation.HomeEndKey, heFirstLastColumn);
    EXPECT_EQ(grid.ColumnSize.StretchColumn, -1);
    EXPECT_EQ(grid.ColumnSize.Location, clRegistry);
    EXPECT_EQ(grid.ControlLook().CheckSize, 15);
    EXPECT_EQ(grid.ControlLook().RadioSize, 10);
    EXPECT_EQ(grid.ControlLook().ControlStyle, csClassic);
    EXPECT_EQ(grid.Bands().PrimaryColor, clInfoBk);
    EXPECT_EQ(grid.Bands().SecondaryColor, clWindow);
    // Only the sum is pinned, so moving length from one band to the other would still pass.
    EXPECT_EQ(grid.Bands().PrimaryLength + grid.Bands().SecondaryLength, 2);
    EXPECT_EQ(grid.BackGround().Display, bdTile);
    EXPECT_TRUE(grid.DragDropSettings.OleAcceptFiles && grid.DragDropSettings.OleAcceptText);
    EXPECT_FALSE(grid.DragDropSettings.OleDropTarget);
    EXPECT_EQ(grid.HTMLSettings.BorderSize, 1);
    EXPECT_EQ(grid.HTMLSettings.Width, 100);
    EXPECT_TRUE(grid.HTMLSettings.SaveColor && grid.HTMLSettings.SaveFonts);

    const TPrintSettings& p = grid.PrintSettings;
    EXPECT_EQ(p.DateFormat, "dd/mm/yyyy");
    EXPECT_EQ(p.PageNumSep, "/");
    // Loops over copies of the four positions, so each is checked against ppNone in turn.
    for (TPrintPosition position : { p.Time, p.Date, p.PageNr, p.Title })
        EXPECT_EQ(position, ppNone);
    EXPECT_EQ(p.FitToPage, fpNever);
    EXPECT_EQ(p.Orientation, poPortrait);
    EXPECT_EQ(p.Borders, pbNoborder);
    EXPECT_EQ(p.BorderStyle, psSolid);
    // Only the sum is checked, so a default pair such as 5 and -5 would also give 0.
    EXPECT_EQ(p.FooterSize + p.HeaderSize + p.LeftSize + p.RightSize + p.FixedWidth, 0);
    EXPECT_FALSE(p.PrintGraphics || p.Centered || p.UseFixedWidth || p.NoAutoSize);
    EXPECT_TRUE(p.TitleLines.empty() && p.TitleText.empty() && p.JobName.empty());
}

// GetCellColor first applies the active-cell look and the cell's own properties, then calls
// OnGetCellColor once, and the handler sees the brush and font as those steps left them.
TEST(GridLife, CellColourAnswersInOrderAndTheEventSeesEarlierAnswers)
{
    TCellGrid grid;
    grid.SetActiveCellShow(true);
    // Column 2, row 3 becomes current, so row header (0,3) and column header (2,0) are the headers
    // that get the active look.
    grid.FocusCell(2, 3);
    // The current row's own header also has a font colour of its own, so the first case shows that
    // the cell's colour wins over the active look for the font.
    grid.GetCellProperties(0, 3)->FontColor = 0x0000FF;
    grid.GetCellProperties(4, 4)->SetBrushColor(0x00FF00);
    struct Seen {
        TColor brush;
        TColor font;
        bool bold;
    };
    std::vector<Seen> seen;
    // The handler records what it was given, and for cell (4,4) it also changes the brush, which
    // shows that the caller ends up with the handler's change.
    grid.OnGetCellColor
        = [&](TObject&, int row, int col, TGridDrawState, TBrush& brush, TFont& font) {
              seen.push_back({ brush.Color(), font.Color(), font.Style().Contains(fsBold) });
              if (row == 4 && col == 4)
                  brush.SetColor(0x123456);
          };
    struct Case {
        const char* name;
        int col, row;
        Seen expected;
        TColor finalBrush;
    };
    const Case cases[] = {
        // The row header of the current row: the active look, then the cell's own font colour.
        { "row header of the current row", 0, 3, { 0x808080, 0x0000FF, true }, 0x808080 },
        { "column header of the current column", 2, 0, { 0x808080, clWindowText, true }, 0x808080 },
        { "another header", 0, 4, { clWindow, clWindowText, false }, clWindow },
        { "own brush, changed by the event", 4, 4, { 0x00FF00, clWindowText, false }, 0x123456 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        seen.clear();
        // A fresh brush and font in the window colours for each case, so "another header" shows
        // that nothing was touched before the event ran.
        TBrush brush;
        brush.SetColor(clWindow);
        TFont font;
        font.SetColor(clWindowText);
        grid.GetCellColor(c.col, c.row, {}, brush, font);
        // ASSERT stops this case before seen[0] is read when the event did not fire exactly once.
        ASSERT_EQ(seen.size(), 1u);
        EXPECT_EQ(seen[0].brush, c.expected.brush);
        EXPECT_EQ(seen[0].font, c.expected.font);
        EXPECT_EQ(seen[0].bold, c.expected.bold);
        EXPECT_EQ(brush.Color(), c.finalBrush);
    }
}

// The grid saves its column widths when it is destroyed with Save on. The case's key picks the
// file, and widths are written only when both a key and a section are given.
TEST(GridLife, ColumnWidthsAreKeptUnderKeyAndSection)
{
    ConfigFolder config;
    const std::string absolute = config.dir().file("elsewhere/widths.ini");
    struct Case {
        const char* name;
        std::string key;
        std::string section;
        std::string file; // where the widths land; "" for nowhere
    };
    const Case cases[] = {
        { "a name in the configuration folder", "grid.ini", "Main", config.file("grid.ini") },
        { "an absolute path", absolute, "Main", absolute },
        { "no section", "nosection.ini", "", "" },
        { "no key", "", "Main", "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        {
            TCellGrid grid;
            grid.ColumnSize.Save = true;
            grid.ColumnSize.Key = c.key;
            grid.ColumnSize.Section = c.section;
            // Column 0 is never set, so the reader below can also check that a column missing from
            // the file keeps the default width.
            grid.SetColWidths(1, 80);
            grid.SetColWidths(3, 17);
        }
        if (c.file.empty()) {
            EXPECT_FALSE(std::filesystem::exists(config.file("nosection.ini")));
            continue;
        }
        ASSERT_TRUE(std::filesystem::exists(c.file));
        // Reads the file directly with TIniFile, so the stored key "Col3" and its value are
        // checked apart from the grid's own loader.
        EXPECT_EQ(TIniFile(c.file).ReadInteger(c.section, "Col3", 0), 17);
        TCellGrid reader;
        reader.ColumnSize.Key = c.key;
        reader.ColumnSize.Section = c.section;
        // Loading happens only on this explicit call, once Key and Section are set.
        reader.LoadColumnSizes();
        EXPECT_EQ(reader.ColWidths(0), reader.DefaultColWidth());
        EXPECT_EQ(reader.ColWidths(1), 80);
        EXPECT_EQ(reader.ColWidths(3), 17);
    }
    // A missing file leaves the default widths.
    TCellGrid fresh;
    // No case writes this name, so the file does not exist and LoadColumnSizes has nothing to
    // apply.
    fresh.ColumnSize.Key = "missing.ini";
    fresh.ColumnSize.Section = "Main";
    fresh.LoadColumnSizes();
    EXPECT_EQ(fresh.ColWidths(1), fresh.DefaultColWidth());
}

// The key's path runs through a regular file as if it were a folder, so the save in the destructor
// cannot create it. The test requires that this failure does not leave the destructor as an
// exception.
TEST(GridLife, AnUnwritableColumnFileDoesNotEscapeTheDestructor)
{
    TempDir dir;
    const std::string blocker = dir.file("file");
    {
        // The temporary stream writes and closes at the end of the statement, so the blocker
        // exists before the grid is set up.
        std::ofstream(blocker) << "x";
    }
    // Held in a unique_ptr so the destructor runs inside EXPECT_NO_THROW through reset().
    auto grid = std::make_unique<TCellGrid>();
    grid->ColumnSize.Save = true;
    grid->ColumnSize.Key = blocker + "/under/a/file.ini";
    grid->ColumnSize.Section = "Main";
    EXPECT_NO_THROW(grid.reset());
}

class GridOnForm : public GuiTest { };

// Both orders of freeing are run. The grid that is left must still follow the form, and a freed
// grid must not be reached by a later resize.
TEST_F(GridOnForm, GridsFollowTheirFormAndMayBeFreedInEitherOrder)
{
    for (const bool firstFreedFirst : { true, false }) {
        SCOPED_TRACE(firstFreedFirst ? "first freed first" : "second freed first");
        TForm form(nullptr);
        form.SetBounds(0, 0, 400, 300);
        int formHandlerCalls = 0;
        // The form's own handler is set after the first SetBounds, so only the three resizes below
        // count: 410x320, 420x330 and 430x340 give 3.
        form.OnResize = [&](TObject&) { ++formHandlerCalls; };
        // The form owns each grid through the constructor, and SetParent below places it on the
        // form as well.
        auto* first = new TCellGrid(&form);
        auto* second = new TCellGrid(&form);
        for (TCellGrid* g : { first, second }) {
            g->SetParent(&form);
            g->SetBounds(0, 0, 200, 100);
            g->SizeWithForm = true;
        }
        // The form grows by 10 in width and 20 in height, so grids that were 200x100 become
        // 210x120.
        form.SetBounds(0, 0, 410, 320);
        EXPECT_EQ(first->Width(), 210);
        EXPECT_EQ(second->Height(), 120);
        delete (firstFreedFirst ? first : second);
        TCellGrid* left = firstFreedFirst ? second : first;
        // Another 10 in width from 410: the remaining grid goes from 210 to 220.
        form.SetBounds(0, 0, 420, 330);
        EXPECT_EQ(left->Width(), 220);
        delete left;
        // No grid is left. This resize has to run without touching freed grids, and the form's
        // handler still counts it.
        form.SetBounds(0, 0, 430, 340);
        EXPECT_EQ(formHandlerCalls, 3);
    }
}

TEST_F(GridOnForm, AShrinkToNothingLeavesTheGrid)
{
    TForm form(nullptr);
    form.SetBounds(0, 0, 400, 300);
    auto* grid = new TCellGrid(&form);
    grid->SetParent(&form);
    grid->SetBounds(0, 0, 100, 100);
    grid->SizeWithForm = true;
    // The form loses 110 in width, which would make the 100-wide grid -10, so the grid keeps its
    // width.
    form.SetBounds(0, 0, 290, 300);
    EXPECT_EQ(grid->Width(), 100);
    // The size noted before the refused change still counts.
    form.SetBounds(0, 0, 410, 300);
    // Measured from the form's 290 the grid would grow by 120 to 220. It gets 110 because the step
    // is taken from the 400 noted before.
    EXPECT_EQ(grid->Width(), 110);
}

// With IntegralHeight the height is cut to whole default rows minus one. A row height of 0 leaves
// the height as given, since there is nothing to divide by.
TEST(GridLife, IntegralHeightCutsToWholeRows)
{
    struct Case {
        int rowHeight;
        int height;
        int expected;
    };
    // For 20: 100 mod 20 is 0, so 100 - 0 - 1 gives 99. Even an exact fit loses one.
    const Case cases[] = {
        { 21, 100, 83 }, // 100 - 100 mod 21 - 1
        { 20, 100, 99 }, { 0, 100, 100 }, // no rows to cut to
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rowHeight);
        TCellGrid grid;
        grid.SetDefaultRowHeight(c.rowHeight);
        grid.IntegralHeight = true;
        grid.SetBounds(0, 0, 100, c.height);
        EXPECT_EQ(grid.Height(), c.expected);
    }
}

// A control that, freed, notes how many resize listeners its parent form still has. A form
// frees its controls last parented first, so one parented before the grids goes after them.
class ListenerProbe : public TControl {
public:
    // Owned by and parented to the form, so the form frees it along with its controls.
    ListenerProbe(TForm& form, int& listeners)
        : TControl(&form)
        , m_listeners(listeners)
    {
        SetParent(&form);
    }
    // The form is still alive while it frees its controls, so Parent() can be asked for its
    // listener count here.
    ~ListenerProbe() override { m_listeners = Parent()->ResizeListenerCount(); }

private:
    // Refers to the test's int, which outlives the form and therefore the probe.
    int& m_listeners;
};

TEST_F(GridOnForm, AFormFreedWithItsGridsTakesTheirListenersAlong)
{
    auto form = std::make_unique<TForm>(nullptr);
    // Starts at -1, so a probe destructor that never ran fails the check.
    int listenersAfterGrids = -1;
    // Parented before the grids, so it is freed after them and sees what they left behind.
    new ListenerProbe(*form, listenersAfterGrids);
    for (int i = 0; i < 2; ++i) {
        auto* grid = new TCellGrid(form.get());
        grid->SetParent(form.get());
        grid->SizeWithForm = true;
    }
    // One grid only owned, never parented: freed after the form's controls are gone, when the
    // form's listeners have gone with them.
    new TCellGrid(form.get());
    // Two parented grids and one that is only owned make three listeners before the form is freed.
    EXPECT_EQ(form->ResizeListenerCount(), 3);
    // Freeing the form frees its parented controls, the probe last among them, and then the
    // owned-only grid.
    form.reset();
    EXPECT_EQ(listenersAfterGrids, 1) << "a freed grid's listener is left for a resize to reach";
}
