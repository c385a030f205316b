// The File Info and Quick Edit grids of a shown main window, driven by real keys and clicks
// offscreen: what each fill shows and lets edit, where each value typed or ticked lands (also
// when the current file, the chosen attribute or the menu bar takes over from an open edit),
// the Number cells' errors, the chooser kept by identity, and library texts shown as typed.
#include "AttributeGrid.h"
#include "MainWindowFixture.h"
#include "TreeNodes.h"
#include "grid/GridSpin.h"
#include "grid/TCellInplaceEdit.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/NativeMenu.h"
#include "platform/testing/ScriptedPrompts.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using grid::TCellGrid;

namespace {

// Builds a shown main window for each test, with scripted prompts, and offers helpers that click,
// type and press keys on its grids as native input.
class AttributeGrids : public MainWindowFixture {
protected:
    // The prompts exist before the window is built and, by TearDown, are freed after it.
    void SetUp() override
    {
        MainWindowFixture::SetUp();
        prompts = std::make_unique<ScriptedPrompts>();
        form = makeWindow();
        // A fixed size, so the grids and thumbnails sit in the same places on every run.
        form->SetBounds(0, 0, 1000, 700);
        form->Show();
        // Showing can lag behind Show, so messages are pumped until it holds; the test stops if it
        // never does.
        ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
    }
    void TearDown() override
    {
        // The window goes first, the reverse of the order in SetUp.
        form.reset();
        prompts.reset();
        MainWindowFixture::TearDown();
    }

    // Each file is kept so that attribute() can give it a value.
    TFileInfo* add(const std::string& path)
    {
        TFileInfo* file = form->CurrentLibrary->AddFileToLibrary(path);
        files.push_back(file);
        return file;
    }
    // A new attribute with its value in every file, as New Attribute leaves them.
    TAttribute* attribute(const std::string& name, std::int8_t type)
    {
        auto* a = new TAttribute;
        a->Name = name;
        a->AttrType = type;
        a->Index = 0;
        // Index counts the attributes already of this type, giving the slot in that type's value
        // vector. For example, after Caption (Text) and Seen (Yes/No), Rating gets 0, and a second
        // Yes/No gets 1.
        for (int i = 0; i < form->Attributes.Count(); ++i)
            if (static_cast<TAttribute*>(form->Attributes.Objects(i))->AttrType == type)
                ++a->Index;
        // Known defaults for the checks: "t-" plus the name, and 5.
        a->DefaultText = "t-" + name;
        a->DefaultNumber = 5;
        form->Attributes.AddObject(name, a);
        // Each file added so far gets a value for the attribute; files added later do not.
        for (TFileInfo* file : files)
            a->AddToFileInfo(*file);
        return a;
    }
    // The files of /p in File View, the first current.
    void showFolder(const std::string& folder = "/p")
    {
        // Focusing the folder's node in the tree shows its files; the check confirms that the
        // first thumbnail tab is the one shown.
        form->lstFiles->SetFocusedNode(NodeAt(*form->lstFiles, folder));
        ASSERT_EQ(form->tabThumbs->TabIndex(), 0);
        // Adding the files modified the library; the tests look at what the grids change.
        form->CurrentLibrary->Modified = false;
    }
    void clickAt(TWinControl& control, TPoint at)
    {
        SendNativeMouse(control, NativeMouseAction::Press, NativeButton::Left, at);
        SendNativeMouse(control, NativeMouseAction::Release, NativeButton::Left, at);
    }
    void clickCell(TCellGrid& grid, int col, int row)
    {
        // 20 pixels in from the cell's left edge, at half its height.
        const TRect r = grid.CellRect(col, row);
        clickAt(grid, { r.Left + 20, r.Top + r.Height() / 2 });
    }
    // The check box sits at the cell's left.
    void clickBox(TCellGrid& grid, int row)
    {
        const TRect r = grid.CellRect(1, row);
        // From the cell's left, 2 pixels plus half the check size, which is the box's middle if it
        // sits 2 pixels in.
        clickAt(grid, { r.Left + 2 + grid.ControlLook().CheckSize / 2, r.Top + r.Height() / 2 });
    }
    void showPage(TTabSheet* page)
    {
        TPageControl& pages = *form->pagAttributeEditors;
        // File Info is tab 0 and Quick Edit is tab 1.
        const int index = page == form->tabFileInfo ? 0 : 1;
        const TRect tab = pages.TabRect(index);
        const TPoint middle { (tab.Left + tab.Right) / 2, (tab.Top + tab.Bottom) / 2 };
        // The click goes to the middle of the page's tab through the frame, and the test stops if
        // the page did not change.
        SendNativeFrameMouse(pages, NativeMouseAction::Press, NativeButton::Left, middle);
        SendNativeFrameMouse(pages, NativeMouseAction::Release, NativeButton::Left, middle);
        ASSERT_EQ(pages.ActivePage(), page);
    }
    void clickThumbnail(int index)
    {
        const TRect r = form->scrThumbs->ThumbnailRect(index);
        clickAt(*form->scrThumbs, { (r.Left + r.Right) / 2, (r.Top + r.Bottom) / 2 });
    }
    void choose(int item)
    {
        // The list is dropped down and confirmed showing before its item is clicked, so the choice
        // is made as a user would make it.
        form->cbxQuickEditAttribute->SetDroppedDown(true);
        ASSERT_TRUE(NativeComboListShowing(*form->cbxQuickEditAttribute));
        ClickNativeComboItem(*form->cbxQuickEditAttribute, item);
        ASSERT_EQ(form->cbxQuickEditAttribute->ItemIndex(), item);
    }
    // Where the keys go: the editor of an open edit, else the grid.
    TWinControl& keyTarget(TCellGrid& grid)
    {
        // Number cells edit in the spin, other cells in the in-place editor while EditorMode
        // holds, and with neither open the keys go to the grid.
        if (grid.EditActive() && grid.EditorType() == grid::edSpinEdit)
            return grid.SpinEdit();
        if (grid.GetInplaceEditor() && grid.GetInplaceEditor()->Visible() && grid.EditorMode())
            return *grid.GetInplaceEditor();
        return grid;
    }
    void type(TCellGrid& grid, std::u16string_view text)
    {
        // One text event per character, and the target is looked up again each time, since the
        // first key can open an editor.
        for (char16_t c : text)
            SendNativeText(keyTarget(grid), std::u16string(1, c));
    }
    void key(TCellGrid& grid, NativeKey k, std::u16string_view text = {})
    {
        SendNativeKey(keyTarget(grid), k, {}, text);
    }
    std::vector<std::string> column(TCellGrid& grid, int col)
    {
        std::vector<std::string> out;
        // Rows start at 1 to skip the header.
        for (int row = 1; row < grid.RowCount(); ++row)
            out.emplace_back(grid.Cells(col, row));
        return out;
    }

    // Any error box a test does not answer fails it.
    std::unique_ptr<ScriptedPrompts> prompts;
    std::unique_ptr<TfrmMain> form;
    // The files in the order they were added.
    std::vector<TFileInfo*> files;
};

using Texts = std::vector<std::string>;

TEST_F(AttributeGrids, FileInfoShowsTheCurrentFileAndEditsOnlyItsAttributeValues)
{
    TCellGrid& grid = *form->grdFileInfo;
    // The header row.
    EXPECT_EQ(grid.Cells(0, 0), "Attrib");
    EXPECT_EQ(grid.Cells(1, 0), "Value");
    // No current file: the header and one empty row.
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(column(grid, 0), Texts { "" });

    TFileInfo* a = add("/p/a.raw");
    add("/p/b.raw");
    showFolder();
    ASSERT_EQ(form->CurrentFileInfo, a);
    // No attributes: the two built-in fields, neither editable.
    EXPECT_EQ(column(grid, 0), (Texts { "File Name", "Path" }));
    EXPECT_EQ(column(grid, 1), (Texts { "a.raw", "/p/" }));
    EXPECT_FALSE(grid.CanEditCell(1, 1));
    EXPECT_FALSE(grid.CanEditCell(1, 2));

    TAttribute* text = attribute("Caption", atText);
    TAttribute* seen = attribute("Seen", atYesNo);
    TAttribute* rating = attribute("Rating", atNumber);
    // Each attribute is the first of its type, so its value sits at index 0 of each vector.
    a->BoolValues[0] = 1;
    a->NumberValues[0] = -12;
    // Refills File Info for a, so it shows the three new rows.
    form->ShowPreview(a);
    EXPECT_EQ(column(grid, 0), (Texts { "File Name", "Path", "Caption", "Seen", "Rating" }));
    // The Yes/No cell's text is empty; its value shows in the check box state read below.
    EXPECT_EQ(column(grid, 1), (Texts { "a.raw", "/p/", "t-Caption", "", "-12" }));
    EXPECT_EQ(grid.GetCellObject(0, 3), text);
    EXPECT_EQ(grid.GetCellObject(0, 4), seen);
    EXPECT_EQ(grid.GetCellObject(0, 5), rating);
    bool state = false;
    EXPECT_TRUE(grid.GetCheckBoxState(1, 4, state));
    EXPECT_TRUE(state);
    for (int row = 3; row <= 5; ++row) {
        EXPECT_TRUE(grid.CanEditCell(1, row)) << row;
        EXPECT_FALSE(grid.CanEditCell(0, row)) << row;
    }
    // Nothing changes a value while a walk over the files runs.
    form->CurrentLibrary->Busy = true;
    EXPECT_FALSE(grid.CanEditCell(1, 3));
    // While busy, the click on the box changes nothing, and the library is not marked modified.
    clickBox(grid, 4);
    form->CurrentLibrary->Busy = false;
    EXPECT_EQ(a->BoolValues[0], 1);
    EXPECT_FALSE(form->CurrentLibrary->Modified);
}

// The rows are File Name, Path, Caption, Seen and Rating, in the order the attributes were added.
TEST_F(AttributeGrids, EachTypeCommitsWhatIsTypedOrTickedIntoTheFileItShows)
{
    TFileInfo* a = add("/p/a.raw");
    TFileInfo* b = add("/p/b.raw");
    attribute("Caption", atText);
    attribute("Seen", atYesNo);
    attribute("Rating", atNumber);
    showFolder();
    TCellGrid& grid = *form->grdFileInfo;

    clickCell(grid, 1, 3);
    type(grid, u"hello");
    // Return commits the text into a and marks the library modified.
    key(grid, NativeKey::Return, u"\r");
    EXPECT_EQ(a->TextValues[0], "hello");
    EXPECT_TRUE(form->CurrentLibrary->Modified);

    clickCell(grid, 1, 5);
    type(grid, u"42");
    ASSERT_TRUE(grid.SpinEdit().Showing()) << "Number cells edit in the spin";
    key(grid, NativeKey::Return);
    EXPECT_EQ(a->NumberValues[0], 42);
    // F2 opens the spin again on the committed 42; PageUp then raises it by one to 43.
    SendNativeKey(grid, NativeKey::F2);
    key(grid, NativeKey::PageUp);
    key(grid, NativeKey::Return);
    EXPECT_EQ(a->NumberValues[0], 43);
    EXPECT_EQ(grid.Cells(1, 5), "43");

    // A click on the box ticks it; Space on the still-focused cell unticks it.
    clickBox(grid, 4);
    EXPECT_EQ(a->BoolValues[0], 1);
    key(grid, NativeKey::Space, u" ");
    EXPECT_EQ(a->BoolValues[0], 0);

    // The other file kept its defaults.
    EXPECT_EQ(b->TextValues, Texts { "t-Caption" });
    EXPECT_EQ(b->BoolValues, std::vector<std::uint8_t> { 0 });
    EXPECT_EQ(b->NumberValues, std::vector<std::int16_t> { 5 });
}

TEST_F(AttributeGrids, ANumberThatDoesNotConvertIsReportedAndTheCellShowsTheStoredValue)
{
    TFileInfo* a = add("/p/a.raw");
    attribute("Rating", atNumber);
    showFolder();
    TCellGrid& grid = *form->grdFileInfo;
    struct Case {
        const char* name;
        std::function<void()> type; // over the selected text of the spin
    };
    // The spin takes digits and one sign only: these are the texts that reach the cell short of
    // a number.
    const Case cases[] = {
        { "emptied", [&] { key(grid, NativeKey::Backspace); } },
        { "a sign alone", [&] { type(grid, u"-"); } },
    };
    // Each pass opens the spin with F2 and replaces its whole text, so the Return commits only
    // what the case typed.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The answer is queued before the edit, for the error box the commit raises.
        prompts->AnswerMessage(mrOk, "is not a valid integer value");
        clickCell(grid, 1, 3);
        SendNativeKey(grid, NativeKey::F2);
        ASSERT_TRUE(grid.SpinEdit().Showing());
        grid.SpinEdit().SelectAll();
        c.type();
        key(grid, NativeKey::Return);

        // The edit closes, the stored 5 stays and shows in the cell again, and the library is not
        // marked modified.
        EXPECT_FALSE(grid.EditActive());
        EXPECT_EQ(a->NumberValues[0], 5);
        EXPECT_EQ(grid.Cells(1, 3), "5");
        EXPECT_FALSE(form->CurrentLibrary->Modified);
    }
    // A number beyond the range is kept to it by the spin.
    clickCell(grid, 1, 3);
    type(grid, u"40000");
    key(grid, NativeKey::Return);
    // 40000 is kept to 32767, the top of the 16-bit range.
    EXPECT_EQ(a->NumberValues[0], 32767);
}

// Calls AttributeGetFromGrid directly on a cell's text, with no editing, to check the message each
// bad text gives.
TEST_F(AttributeGrids, GetFromGridLeavesTheFileAloneForEveryTextThatIsNoValue)
{
    TCellGrid& grid = *form->grdQuickEdit;
    // A file outside the library, with one Number value of 7.
    TFileInfo file("/p/a.raw");
    file.NumberValues = { 7 };
    TAttribute number;
    number.Name = "Rating";
    number.AttrType = atNumber;
    number.Index = 0;
    struct Case {
        const char* text;
        const char* message;
    };
    // A leading blank is refused as well, and -32769 and 40000 fall one past each end of the
    // 16-bit range.
    const Case cases[] = {
        { "abc", "'abc' is not a valid integer value." },
        { "40000", "Range check error" },
        { "-32769", "Range check error" },
        { "", "'' is not a valid integer value." },
        { " 1", "' 1' is not a valid integer value." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        grid.SetCells(1, 1, c.text);
        try {
            AttributeGetFromGrid(number, grid, 1, file);
            ADD_FAILURE() << "no error";
        } catch (const Exception& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // Each refusal leaves the 7 in place.
        EXPECT_EQ(file.NumberValues, std::vector<std::int16_t> { 7 });
    }
    // -32768 is the lowest 16-bit value and is stored.
    grid.SetCells(1, 1, "-32768");
    AttributeGetFromGrid(number, grid, 1, file);
    EXPECT_EQ(file.NumberValues, std::vector<std::int16_t> { -32768 });

    // An Index beyond the file's values, and an unknown type.
    number.Index = 1;
    // With only one value in the file, Index 1 makes both reading from and writing to the grid
    // throw ERangeError.
    EXPECT_THROW(AttributeGetFromGrid(number, grid, 1, file), ERangeError);
    EXPECT_THROW(AttributeAddToGrid(number, grid, 1, file), ERangeError);
    // 7 is used as a type that matches none of the three.
    number.AttrType = 7;
    try {
        AttributeAddToGrid(number, grid, 1, file);
        ADD_FAILURE() << "no error";
    } catch (const Exception& e) {
        EXPECT_EQ(e.Message(), "Unknown type for attribute Rating while adding to grid.");
    }
}

// Quick Edit shows one row per file of the tab; the chooser selects which field or attribute fills
// the value column.
TEST_F(AttributeGrids, QuickEditShowsTheChosenValueOfEveryFileOfTheTab)
{
    TCellGrid& grid = *form->grdQuickEdit;
    TFileInfo* a = add("/p/a.raw");
    TFileInfo* b = add("/p/b.raw");
    TFileInfo* c = add("/p/c.raw");
    TAttribute* seen = attribute("Seen", atYesNo);
    TAttribute* caption = attribute("Caption", atText);
    showFolder();
    showPage(form->tabQuickEdit);
    EXPECT_EQ(grid.Cells(0, 0), "File");
    EXPECT_EQ(grid.Cells(1, 0), "Value");
    // The items are File Name, Path, Seen and Caption, with File Name chosen first.
    EXPECT_EQ(form->cbxQuickEditAttribute->Items().Count(), 4);
    EXPECT_EQ(form->cbxQuickEditAttribute->Text(), "File Name");
    EXPECT_EQ(column(grid, 0), (Texts { "a.raw", "b.raw", "c.raw" }));
    EXPECT_EQ(column(grid, 1), (Texts { "a.raw", "b.raw", "c.raw" }));
    EXPECT_FALSE(grid.CanEditCell(1, 1)) << "built-in fields are read-only";
    // Item 1 is Path: it shows the folder for every file and is read-only.
    choose(1);
    EXPECT_EQ(column(grid, 1), (Texts { "/p/", "/p/", "/p/" }));
    EXPECT_FALSE(grid.CanEditCell(1, 2));

    // Item 3 is Caption; each row's object is its file, so the edit lands in b at caption's Index.
    choose(3);
    EXPECT_EQ(column(grid, 1), (Texts { "t-Caption", "t-Caption", "t-Caption" }));
    EXPECT_EQ(grid.GetCellObject(0, 2), b);
    clickCell(grid, 1, 2);
    type(grid, u"bee");
    key(grid, NativeKey::Return, u"\r");
    EXPECT_EQ(b->TextValues[caption->Index], "bee");
    EXPECT_EQ(a->TextValues[caption->Index], "t-Caption");

    // Item 2 is Seen; the box in row 3 is c's.
    choose(2);
    clickBox(grid, 3);
    EXPECT_EQ(c->BoolValues[seen->Index], 1);
    EXPECT_EQ(b->BoolValues[seen->Index], 0);

    // An empty tab: the header and one empty row.
    form->tabThumbs->SetTabIndex(1);
    // Reloading for the empty tab clears the rows.
    form->LoadThumbnails();
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(column(grid, 0), Texts { "" });
}

// Two attributes named Seen and one named like the built-in Path field; the chooser must keep its
// selection across reloads by the attribute object, not by the text.
TEST_F(AttributeGrids, TheChooserKeepsItsAttributeByIdentityNotByName)
{
    add("/p/a.raw");
    attribute("Seen", atYesNo);
    TAttribute* second = attribute("Seen", atYesNo);
    TAttribute* path = attribute("Path", atText);
    showFolder();
    showPage(form->tabQuickEdit);
    TComboBox& chooser = *form->cbxQuickEditAttribute;
    EXPECT_EQ(chooser.Items().Count(), 5);

    // Item 3 is the second Seen, and it stays chosen across a reload.
    choose(3);
    form->LoadThumbnails();
    EXPECT_EQ(chooser.ItemIndex(), 3) << "the second of two of the same name";
    choose(4);
    form->LoadThumbnails();
    EXPECT_EQ(chooser.ItemIndex(), 4) << "the attribute, not the built-in field of its name";
    // Item 4 is the attribute named Path, which is editable, unlike the built-in field.
    EXPECT_TRUE(form->grdQuickEdit->CanEditCell(1, 1));

    // A rename keeps it chosen.
    path->Name = "Where";
    form->Attributes.SetString(2, "Where");
    form->LoadThumbnails();
    EXPECT_EQ(chooser.ItemIndex(), 4);
    EXPECT_EQ(chooser.Text(), "Where");

    // Let go of before it is freed: back to "File Name", and the chooser no longer offers it.
    choose(3);
    // Released while chosen: the chooser falls back to item 0 and drops the item, so the value
    // column is read-only, and File Info is left with two rows.
    form->ReleaseAttributeViews(*second);
    EXPECT_EQ(chooser.ItemIndex(), 0);
    EXPECT_EQ(chooser.Items().Count(), 4);
    EXPECT_EQ(chooser.Items().IndexOfObject(second), -1);
    EXPECT_FALSE(form->grdQuickEdit->CanEditCell(1, 1));
    EXPECT_EQ(form->grdFileInfo->RowCount(), 2);
}

// An open edit is committed into the file and attribute it was opened for, even when the current
// file, the menu bar or the chooser takes over first.
TEST_F(AttributeGrids, AnOpenValueLandsInTheFileAndAttributeItWasOpenedFor)
{
    TFileInfo* a = add("/p/a.raw");
    TFileInfo* b = add("/p/b.raw");
    TAttribute* first = attribute("First", atText);
    TAttribute* second = attribute("Second", atText);
    showFolder();
    TCellGrid& info = *form->grdFileInfo;

    // A thumbnail clicked while File Info edits a's value.
    clickCell(info, 1, 3);
    type(info, u"for a");
    ASSERT_TRUE(info.EditActive());
    // Thumbnail 1 makes b current; the open text goes to a, and the row refills with b's default.
    clickThumbnail(1);
    ASSERT_EQ(form->CurrentFileInfo, b);
    EXPECT_EQ(a->TextValues[first->Index], "for a");
    EXPECT_EQ(b->TextValues[first->Index], "t-First");
    EXPECT_EQ(info.Cells(1, 3), "t-First") << "File Info shows b";

    // The menu bar entered while b's value is open.
    clickCell(info, 1, 4);
    type(info, u"menu");
    ASSERT_TRUE(info.EditActive());
    // Opening and closing the first menu of the bar ends the edit, which is committed into b.
    OpenNativeSubmenu(*form->mnuMain->Items()->Items(0));
    CloseNativeMenus(*form->mnuMain);
    EXPECT_FALSE(info.EditActive());
    EXPECT_EQ(b->TextValues[second->Index], "menu");

    // Quick Edit: the chooser changed while First of a is open.
    showPage(form->tabQuickEdit);
    TCellGrid& quick = *form->grdQuickEdit;
    // Items are File Name, Path, First and Second, so 2 is First and 3 is Second.
    choose(2);
    clickCell(quick, 1, 1);
    type(quick, u"chosen");
    ASSERT_TRUE(quick.EditActive());
    // Switching to Second closes the edit and commits "chosen" into First of a, not into Second.
    choose(3);
    EXPECT_FALSE(quick.EditActive());
    EXPECT_EQ(a->TextValues[first->Index], "chosen");
    EXPECT_EQ(a->TextValues[second->Index], "t-Second");
    // The column now shows Second: a's default and b's "menu".
    EXPECT_EQ(column(quick, 1), (Texts { "t-Second", "menu" }));
}

TEST_F(AttributeGrids, RemovalAndClearingLetGoOfWhatTheyFreeWithAnEditOpenOnIt)
{
    TFileInfo* a = add("/p/a.raw");
    add("/p/b.raw");
    TAttribute* caption = attribute("Caption", atText);
    showFolder();
    showPage(form->tabQuickEdit);
    TCellGrid& grid = *form->grdQuickEdit;
    // Item 2 is Caption.
    choose(2);

    // b is removed while its value is open: nothing is written into it, and its row goes.
    clickCell(grid, 1, 2);
    type(grid, u"gone");
    ASSERT_TRUE(grid.EditActive());
    // Only b is selected, so the removal takes b alone.
    form->lstFiles->ClearSelection();
    form->lstFiles->SetSelected(NodeAt(*form->lstFiles, "/p/b.raw"), true);
    // Yes to the removal's confirmation box.
    prompts->AnswerMessage(mrYes);
    // The action runs directly rather than through a menu.
    form->actLibraryRemoveExecute(*form);
    EXPECT_FALSE(grid.EditActive());
    EXPECT_EQ(column(grid, 0), Texts { "a.raw" });
    // a's value is untouched, since the open edit belonged to b.
    EXPECT_EQ(a->TextValues[caption->Index], "t-Caption");

    // Clearing with a's value open: the grids and the chooser hold nothing of the library.
    clickCell(grid, 1, 1);
    type(grid, u"cleared");
    ASSERT_TRUE(grid.EditActive());
    // Clearing the library ends the open edit.
    form->CurrentLibrary->ClearLibrary();
    EXPECT_FALSE(grid.EditActive());
    // Only the two built-in fields remain in the chooser, with File Name chosen, and neither grid
    // holds a file.
    EXPECT_EQ(form->cbxQuickEditAttribute->Items().Count(), 2);
    EXPECT_EQ(form->cbxQuickEditAttribute->ItemIndex(), 0);
    EXPECT_EQ(grid.RowCount(), 2);
    EXPECT_EQ(grid.GetCellObject(0, 1), nullptr);
    EXPECT_EQ(form->grdFileInfo->RowCount(), 2);
}

TEST_F(AttributeGrids, TheCurrentFilesNameIsBlueAndNothingElseIs)
{
    add("/p/a.raw");
    add("/p/b.raw");
    add("/p/c.raw");
    attribute("Caption", atText);
    showFolder();
    showPage(form->tabQuickEdit);
    TCellGrid& grid = *form->grdQuickEdit;
    // Thumbnail 1 makes b current, which is row 2.
    clickThumbnail(1);
    // The focus is put on row 3, away from b's row, so any blue in row 2 comes from b being the
    // current file.
    grid.FocusCell(1, 3);
    TBitmap shot = RenderControl(grid);
    // Counts clearly blue pixels in a cell of the capture: blue above 160, red and green below 90.
    auto bluePixels = [&](int col, int row) {
        const TRect r = grid.CellRect(col, row);
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x) {
                const TColor c = shot.Canvas().Pixels(x, y);
                n += GetBValue(c) > 160 && GetRValue(c) < 90 && GetGValue(c) < 90;
            }
        return n;
    };
    // More than 5 such pixels in b's name cell, and none in its neighbours or in its value cell.
    EXPECT_GT(bluePixels(0, 2), 5);
    EXPECT_EQ(bluePixels(0, 1), 0);
    EXPECT_EQ(bluePixels(0, 3), 0);
    EXPECT_EQ(bluePixels(1, 2), 0) << "the value column is not coloured";
}

TEST_F(AttributeGrids, LibraryTextsShowAndEditBackAsTyped)
{
    // File names hold no "/": "<B>x" reads as markup all the same.
    const Texts names = { "<B>x", "&amp;", "{\\rtf1 x}" };
    // Each file gets the value at its own position.
    const Texts values = { "<b>x</b>", "&amp;", "{\\rtf1 x}" };
    for (const std::string& name : names)
        add("/p/" + name);
    // The attribute is named like the first value, so its name is markup too.
    TAttribute* value = attribute(values[0], atText);
    for (std::size_t i = 0; i < files.size(); ++i)
        files[i]->TextValues[0] = values[i];
    showFolder();
    showPage(form->tabQuickEdit);
    choose(2);
    TCellGrid& grid = *form->grdQuickEdit;
    EXPECT_EQ(form->cbxQuickEditAttribute->Text(), values[0]);
    // The header and the three files.
    ASSERT_EQ(grid.RowCount(), 4);
    for (int row = 1; row <= 3; ++row) {
        // The file is read from the row's object, so the rows may come in any order.
        auto* file = static_cast<TFileInfo*>(grid.GetCellObject(0, row));
        ASSERT_TRUE(file);
        const std::string text = file->TextValues[0];
        SCOPED_TRACE(text);
        // substr(3) drops "/p/", leaving the name as given.
        EXPECT_EQ(grid.GetCellPlainText(0, row), file->FileName.substr(3));
        EXPECT_EQ(grid.GetCellPlainText(1, row), text);
        // Opened and committed untouched, the value goes back byte for byte.
        grid.FocusCell(1, row);
        SendNativeKey(grid, NativeKey::F2);
        ASSERT_TRUE(grid.EditActive());
        EXPECT_EQ(grid.GetInplaceEditor()->Text(), text);
        key(grid, NativeKey::Return, u"\r");
        EXPECT_EQ(file->TextValues[0], text);
    }
    showPage(form->tabFileInfo);
    // Row 3 of File Info shows the attribute's name as plain text.
    EXPECT_EQ(form->grdFileInfo->GetCellPlainText(0, 3), value->Name);
}

// Each path is paired with the caption expected: the last non-empty part, where both "\" and "/"
// split when the path starts with a drive letter.
TEST(LibraryCaption, TheLastNameAsTheLibraryTreeSplitsThePath)
{
    struct Case {
        const char* path;
        const char* caption;
    };
    const Case cases[] = {
        { "/a/b\\c:d.jpg", "b\\c:d.jpg" }, // on Linux a backslash or colon is part of a name
        { "C:\\Photos\\a.jpg", "a.jpg" },
        { "C:\\Photos/2004\\b.jpg", "b.jpg" },
        { "photos/a.jpg", "a.jpg" },
        { "a.jpg", "a.jpg" },
        { "/", "/" },
        { "/p//a.jpg", "a.jpg" },
        { "photos/", "photos" },
        { "", "" },
    };
    // The path goes into the failure message.
    for (const Case& c : cases)
        EXPECT_EQ(LibraryCaption(c.path), c.caption) << c.path;
}

} // namespace
