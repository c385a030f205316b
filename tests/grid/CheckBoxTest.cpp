/*
 * Exercises the check box and radio cells of TCellGrid, the typed cell accessors and
 * FitPictureSize. The check box tests build a fresh grid each time and read a box's state through
 * stateOf. A plain box keeps its own state, while a data box keeps its state in the cell text. The
 * typed value test sets a process-wide locale with SetLocaleInfo before it reads or writes any
 * cell, and puts back the default with nullptr at the end.
 */
#include "grid/TCellGrid.h"
#include "platform/LocaleInfo.h"

#include <gtest/gtest.h>

using namespace grid;

namespace {

// Turns the bool-out query into an optional: nullopt when GetCheckBoxState reports no check box,
// so a test can tell "no box" apart from "unchecked".
std::optional<bool> stateOf(TCellGrid& grid, int col, int row)
{
    bool state = false;
    if (!grid.GetCheckBoxState(col, row, state))
        return std::nullopt;
    return state;
}

TEST(CheckBoxTest, AddingKeepsTheTextAndOneGraphic)
{
    TCellGrid grid;
    grid.SetCellText(2, 1, "label");
    grid.AddCheckBox(1, 1, false, false);
    grid.AddCheckBox(2, 1, false, false);
    // A second AddCheckBox on a cell that already has a box is expected to take that call's state
    // (true here) and keep the cell text.
    grid.AddCheckBox(2, 1, true, false);
    EXPECT_EQ(grid.GetCellText(1, 1), "");
    EXPECT_EQ(grid.GetCellText(2, 1), "label");
    EXPECT_EQ(stateOf(grid, 2, 1), true) << "the second call's state";
    const TCellGraphic* g = grid.GetCellGraphic(2, 1);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->CellHAlign, haBeforeText);
    EXPECT_TRUE(g->CellTransparent);

    // The vertical alignment is set before the add, so the box added afterwards is expected to
    // carry vaBottom.
    grid.SetVAlignment(vtaBottom);
    grid.AddCheckBox(3, 1, false, true);
    EXPECT_EQ(grid.GetCellGraphic(3, 1)->CellVAlign, vaBottom);
}

TEST(CheckBoxTest, StatesAndToggles)
{
    struct Case {
        const char* name;
        bool data;
        const char* text; // data boxes keep their state in the text
        bool state;
        std::optional<bool> before;
        std::optional<bool> after;
        const char* textAfter;
    };
    // A data box reads only "Y" as checked: "N", lower-case "y" and any other text are unchecked,
    // and a toggle writes "Y" or "N". A plain box toggles its own state and leaves its text ("x")
    // as it was.
    const Case cases[] = {
        { "plain unchecked", false, "", false, false, true, "" },
        { "plain checked", false, "x", true, true, false, "x" },
        { "data Y", true, "Y", false, true, false, "N" },
        { "data N", true, "N", false, false, true, "Y" },
        { "data lower-case y", true, "y", false, false, true, "Y" },
        { "data other text", true, "maybe", false, false, true, "Y" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGrid grid;
        grid.AddCheckBox(1, 1, c.state, c.data);
        // The text is set after the box is added, so for a data box this text, not the state
        // argument, decides the state.
        grid.SetCellText(1, 1, c.text);
        EXPECT_TRUE(grid.HasCheckBox(1, 1));
        EXPECT_EQ(stateOf(grid, 1, 1), c.before);
        // The true argument makes the toggle consult OnCanEditCell; the next test shows false
        // skips that check.
        EXPECT_TRUE(grid.ToggleCheckBox(1, 1, true));
        EXPECT_EQ(stateOf(grid, 1, 1), c.after);
        EXPECT_EQ(grid.GetCellText(1, 1), c.textAfter);
    }
}

TEST(CheckBoxTest, RefusedToggleAndCellsWithoutBoxes)
{
    TCellGrid grid;
    grid.AddCheckBox(1, 1, false, false);
    int asked = 0;
    grid.OnCanEditCell = [&](TObject&, int row, int col, bool& canEdit) {
        EXPECT_EQ(row, 1);
        EXPECT_EQ(col, 1);
        ++asked;
        canEdit = false;
    };
    EXPECT_FALSE(grid.ToggleCheckBox(1, 1, true));
    EXPECT_EQ(stateOf(grid, 1, 1), false);
    // With false the handler is not consulted, so the toggle goes ahead and the ask count stays at
    // 1.
    EXPECT_TRUE(grid.ToggleCheckBox(1, 1, false)) << "not asked";
    EXPECT_EQ(asked, 1);

    grid.SetCellText(2, 2, "text");
    grid.CreateCellGraphic(3, 3)->CellType = ctBitmap;
    // A text-only cell, a bitmap cell and an empty cell: every query must report false and leave
    // the out value alone, and setting, toggling or removing must change nothing.
    for (auto [col, row] : { std::pair { 2, 2 }, std::pair { 3, 3 }, std::pair { 4, 4 } }) {
        bool state = true;
        EXPECT_FALSE(grid.GetCheckBoxState(col, row, state));
        EXPECT_TRUE(state) << "untouched";
        EXPECT_FALSE(grid.ToggleCheckBox(col, row, false));
        grid.SetCheckBoxState(col, row, false);
        grid.RemoveCheckBox(col, row);
    }
    EXPECT_EQ(grid.GetCellType(3, 3), ctBitmap) << "a bitmap is no check box";
    EXPECT_EQ(grid.GetCellText(2, 2), "text");
    EXPECT_EQ(grid.GetCellType(4, 4), ctEmpty);
}

TEST(CheckBoxTest, SetCheckBoxStateTouchesCheckBoxesOnly)
{
    TCellGrid grid;
    // Only the true text is supplied, so setting true writes "yes" (and reads back as checked),
    // while setting false falls back to "N".
    grid.OnGetCheckTrue = [](TObject&, int, int, std::string& v) { v = "yes"; };
    grid.AddCheckBox(1, 1, false, true);
    grid.SetCheckBoxState(1, 1, true);
    EXPECT_EQ(grid.GetCellText(1, 1), "yes");
    EXPECT_EQ(stateOf(grid, 1, 1), true);
    grid.SetCheckBoxState(1, 1, false);
    EXPECT_EQ(grid.GetCellText(1, 1), "N");

    // On a radio cell, SetCheckBoxState must leave CellBoolean false.
    grid.AddRadio(2, 1, { "a", "b" }, 0);
    grid.SetCheckBoxState(2, 1, true);
    EXPECT_FALSE(grid.GetCellGraphic(2, 1)->CellBoolean) << "a radio has no check state";
}

TEST(CheckBoxTest, RadioMovesToTheNextOption)
{
    TCellGrid grid;
    // Index 1 is "mid". One toggle moves to 2 ("high"), and the next wraps past the end to 0
    // ("low").
    grid.AddRadio(1, 1, { "low", "mid", "high" }, 1);
    grid.ToggleRadio(1, 1, false);
    int index = -1;
    EXPECT_TRUE(grid.GetRadioIndex(1, 1, index));
    EXPECT_EQ(index, 2);
    EXPECT_EQ(grid.GetCellText(1, 1), "high");
    grid.ToggleRadio(1, 1, false);
    EXPECT_EQ(grid.GetCellText(1, 1), "low");

    // Chosen by text: the index stays negative.
    grid.AddRadio(2, 1, { "low", "mid" }, -1);
    // With index -1 the current option is found by its text. "mid" is the last of two, so the
    // toggle wraps to "low", and the index stays -1.
    grid.SetCellText(2, 1, "mid");
    grid.ToggleRadio(2, 1, false);
    EXPECT_EQ(grid.GetCellText(2, 1), "low");
    EXPECT_TRUE(grid.GetRadioIndex(2, 1, index));
    EXPECT_EQ(index, -1);

    // With an empty option list the toggle has nothing to move to, so the text stays.
    grid.AddRadio(3, 1, {}, 0);
    grid.SetCellText(3, 1, "kept");
    grid.ToggleRadio(3, 1, false);
    EXPECT_EQ(grid.GetCellText(3, 1), "kept") << "no options, nothing to do";
}

TEST(TypedValuesTest, IntegerAndFloatCells)
{
    struct Case {
        const char* text;
        std::optional<int> integer;
        std::optional<double> number;
    };
    // An empty text reads as 0. IntegerCells needs the whole text to be an integer. FloatCells
    // also accepts thousands separators, parentheses as a minus sign ("(3.5)" gives -3.5) and
    // trailing text ("12a" gives 12). Text with no number throws ECellGridError.
    const Case cases[] = {
        { "", 0, 0.0 },
        { "42", 42, 42.0 },
        { "-7", -7, -7.0 },
        { "12a", std::nullopt, 12.0 },
        { "1,234.50", std::nullopt, 1234.5 },
        { "(3.5)", std::nullopt, -3.5 },
        { "abc", std::nullopt, std::nullopt },
    };
    // Decimal ".", thousands ",", a month-first short date. This is global state, reset at the end
    // of the test.
    const TLocaleInfo us = MakeLocaleInfo(".", ",", "M/d/yyyy", ":");
    SetLocaleInfo(&us);
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        TCellGrid grid;
        grid.SetCellText(1, 1, c.text);
        if (c.integer)
            EXPECT_EQ(grid.IntegerCells(1, 1), *c.integer);
        else
            EXPECT_THROW(grid.IntegerCells(1, 1), ECellGridError);
        if (c.number)
            EXPECT_DOUBLE_EQ(grid.FloatCells(1, 1), *c.number);
        else
            EXPECT_THROW(grid.FloatCells(1, 1), ECellGridError);
    }

    TCellGrid grid;
    grid.SetIntegerCells(1, 1, -12);
    EXPECT_EQ(grid.GetCellText(1, 1), "-12");
    // FloatFormat is a printf-style format and may carry text around the number.
    const std::pair<const char*, const char*> formats[] = {
        { "%.2f", "3.14" },
        { "%.0f", "3" },
        { "%f", "3.141593" },
        { "EUR %.1f net", "EUR 3.1 net" },
    };
    for (const auto& [format, text] : formats) {
        grid.FloatFormat = format;
        grid.SetFloatCells(1, 1, 3.14159265);
        EXPECT_EQ(grid.GetCellText(1, 1), text) << format;
    }
    // M/d/yyyy pads neither field, so 1 February 2003 is written "2/1/2003".
    grid.SetDateCells(1, 1, EncodeDate(2003, 2, 1));
    EXPECT_EQ(grid.GetCellText(1, 1), "2/1/2003");

    // Under a decimal "," the same "%.2f" writes "1234,50" with no thousands grouping, and
    // FloatCells parses it back by the same locale.
    const TLocaleInfo german = MakeLocaleInfo(",", ".", "dd.MM.yyyy", ":");
    SetLocaleInfo(&german);
    grid.FloatFormat = "%.2f";
    grid.SetFloatCells(1, 1, 1234.5);
    EXPECT_EQ(grid.GetCellText(1, 1), "1234,50");
    EXPECT_DOUBLE_EQ(grid.FloatCells(1, 1), 1234.5) << "read back in the same locale";
    grid.SetDateCells(1, 1, EncodeDate(2003, 2, 1));
    EXPECT_EQ(grid.GetCellText(1, 1), "01.02.2003");
    // Puts back the default locale, so later tests do not see the German settings.
    SetLocaleInfo(nullptr);
}

TEST(TypedValuesTest, PictureFit)
{
    struct Case {
        int mode;
        int w, h; // picture, in a cell of 100 x 50
        TFitSize expected;
    };
    // Cell 100 x 50. Modes 0 and unknown 9 keep the size, and 1 stretches to the cell. Mode 2
    // scales by the smaller ratio, so 200x50 gives min(0.5, 1) and 100x25. Mode 3 keeps a picture
    // that fits and stretches one that does not (80x60 is too tall). Mode 4 keeps a picture that
    // fits and otherwise scales it down: 400x100 by 0.25 gives 100x25.
    const Case cases[] = {
        { 0, 200, 20, { 200, 20 } },
        { 9, 200, 20, { 200, 20 } },
        { 1, 10, 10, { 100, 50 } },
        { 2, 200, 50, { 100, 25 } }, // wide: the width fills
        { 2, 50, 100, { 25, 50 } }, // tall: the height fills
        { 2, 0, 0, { 0, 50 } },
        { 3, 200, 20, { 100, 50 } },
        { 3, 80, 40, { 80, 40 } },
        { 3, 80, 60, { 100, 50 } },
        { 4, 80, 40, { 80, 40 } }, // fits: as it is
        { 4, 400, 100, { 100, 25 } },
        { 4, 50, 100, { 25, 50 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.mode << ": " << c.w << "x" << c.h);
        EXPECT_EQ(FitPictureSize(100, 50, c.w, c.h, c.mode), c.expected);
    }
}

} // namespace
