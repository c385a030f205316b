// The "Query Creator" dialog on a shown form driven by real keys and clicks offscreen: the
// drop-down lists of each column, rows growing and shrinking with the connective, the value cell
// following the field, texts shown as typed, and OK, which refuses before it touches the query
// and builds the lines and the search-in paths from the check states. With OV_TEST_RENDER_DIR
// set, a picture of the filled dialog is written there.
#include "MainWindowFixture.h"
#include "NodeDataItems.h"
#include "TfrmQueryEdit.h"
#include "dialogs/TOVCellGridCombo.h"
#include "grid/GridSpin.h"
#include "grid/TCellInplaceEdit.h"
#include "model/Attributes.h"
#include "platform/ModalForms.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TComboBox.h"
#include "platform/TStatusBar.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/NativeMenu.h"
#include "platform/testing/ScriptedPrompts.h"

#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using grid::TCellGrid;
using treeview::PTreeNode;
using Texts = std::vector<std::string>;

namespace {

constexpr int Field = TfrmQueryEdit::FieldCol;
constexpr int Operator = TfrmQueryEdit::OperatorCol;
constexpr int Value = TfrmQueryEdit::ValueCol;
constexpr int Connective = TfrmQueryEdit::ConnectiveCol;

const char* const Criteria = "You have not correctly set your query criteria.";

class QueryEdit : public MainWindowFixture {
protected:
    void SetUp() override
    {
        attribute("Caption", atText);
        seen = attribute("Seen", atYesNo);
        rating = attribute("Rating", atNumber);
        attribute("<i>Mood</i>", atText);
        attribute("Odd", 9); // a type no build knows
        show();
    }
    void TearDown() override
    {
        owned.reset();
        MainWindowFixture::TearDown();
    }

    TAttribute* attribute(const std::string& name, std::int8_t type)
    {
        auto* a = new TAttribute;
        a->Name = name;
        a->AttrType = type;
        a->Index = 0;
        attributes.AddObject(name, a);
        return a;
    }
    // A new dialog on the screen, with the grid focused.
    void show(std::unique_ptr<TQuery> query = nullptr)
    {
        owned.reset();
        owned = std::make_unique<TfrmQueryEdit>(nullptr, std::move(query), attributes);
        form = owned.get();
        grid = form->grdValues;
        form->Show();
        ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }

    void focusCell(int col, int row)
    {
        ASSERT_TRUE(grid->FocusCell(col, row));
        if (!grid->Focused())
            grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
    // F2 on a list cell: the drop-down list's combo, focused.
    TComboBox* openList(int col, int row)
    {
        focusCell(col, row);
        SendNativeKey(*grid, NativeKey::F2);
        TComboBox* combo = form->FieldCombo().Combo();
        EXPECT_TRUE(grid->EditActive());
        EXPECT_TRUE(combo && WaitWhilePumping([&] { return combo->Focused(); }));
        return combo;
    }
    // Chooses item from the dropped list of the cell, as a user does.
    void choose(int col, int row, const std::string& item)
    {
        SCOPED_TRACE("choosing \"" + item + "\"");
        TComboBox* combo = openList(col, row);
        ASSERT_TRUE(combo);
        const int index = combo->Items().IndexOf(item);
        ASSERT_GE(index, 0);
        SendNativeMouse(*combo, NativeMouseAction::Press, NativeButton::Left, { 20, 8 });
        SendNativeMouse(*combo, NativeMouseAction::Release, NativeButton::Left, { 20, 8 });
        ASSERT_TRUE(NativeComboListShowing(*combo));
        ClickNativeComboItem(*combo, index);
        ASSERT_FALSE(grid->EditActive());
        ASSERT_EQ(grid->GetCellText(col, row), item);
        listClosed();
    }
    // Offscreen, a dropped list's window hands the activation on once it has gone: the dialog
    // takes it back, as the next click on it would.
    void listClosed()
    {
        WaitWhilePumping([] { return false; }, 0);
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Focused(); }));
    }
    // Where typed keys go: the open editor, else the grid.
    TWinControl& keyTarget()
    {
        if (grid->EditActive() && grid->EditorType() == grid::edSpinEdit)
            return grid->SpinEdit();
        if (grid->GetInplaceEditor() && grid->GetInplaceEditor()->Visible() && grid->EditorMode())
            return *grid->GetInplaceEditor();
        return *grid;
    }
    // Types text into the value cell and ends the edit with Return.
    void typeValue(int row, std::u16string_view text)
    {
        focusCell(Value, row);
        for (char16_t c : text)
            SendNativeText(keyTarget(), std::u16string(1, c));
        SendNativeKey(keyTarget(), NativeKey::Return, {}, u"\r");
    }
    void click(TWinControl& control, TPoint at = { 8, 8 })
    {
        SendNativeMouse(control, NativeMouseAction::Press, NativeButton::Left, at);
        SendNativeMouse(control, NativeMouseAction::Release, NativeButton::Left, at);
    }
    void clickBox(int row)
    {
        const TRect r = grid->CellRect(Value, row);
        click(*grid, { r.Left + 2 + grid->ControlLook().CheckSize / 2, r.Top + r.Height() / 2 });
    }
    int criteriaRows() const { return grid->RowCount() - grid->FixedRows(); }

    TStringList attributes { true };
    TAttribute* seen = nullptr;
    TAttribute* rating = nullptr;
    std::unique_ptr<TfrmQueryEdit> owned;
    // The dialog the helpers drive: the fixture's own, or one shown modally.
    TfrmQueryEdit* form = nullptr;
    TCellGrid* grid = nullptr;
};

// One criteria row as a test writes it: the field chosen from the list ("" none, or a text put
// in the cell without a choice when fieldText is set), then the other cells as texts. Value "[x]"
// ticks the row's check box.
struct Row {
    std::string field;
    std::string op;
    std::string value;
    std::string connective;
    std::string fieldText = {};
};

// A query line as one comparable text.
std::string describe(const TQueryLine& line)
{
    return std::to_string(line.FileInfoIndex) + " "
        + (line.Attribute ? line.Attribute->Name : std::string("-")) + " " + line.Operator + " \""
        + line.Value + "\" " + (line.BoolValue ? "yes" : "no") + " "
        + std::to_string(line.NumberValue) + " " + line.Connective;
}

Texts describe(const TQuery& query)
{
    Texts out;
    for (int i = 0; i < query.Lines.Count(); ++i)
        out.push_back(describe(query.Line(i)));
    return out;
}

Texts entries(const TStringList& list)
{
    Texts out;
    for (int i = 0; i < list.Count(); ++i)
        out.push_back(list[i]);
    return out;
}

} // namespace

TEST_F(QueryEdit, TheConnectiveOfTheLastRowAddsARowAndClearingOneDropsTheRowsBelow)
{
    ASSERT_EQ(criteriaRows(), 1);
    choose(Connective, 1, "AND");
    EXPECT_EQ(criteriaRows(), 2);
    choose(Connective, 1, "");
    EXPECT_EQ(criteriaRows(), 1);

    choose(Connective, 1, "AND");
    choose(Connective, 2, "OR");
    choose(Connective, 3, "AND");
    ASSERT_EQ(criteriaRows(), 4);
    // A connective changed, not cleared, keeps the rows.
    choose(Connective, 2, "AND");
    EXPECT_EQ(criteriaRows(), 4);
    choose(Connective, 1, "");
    EXPECT_EQ(criteriaRows(), 1);
    EXPECT_EQ(grid->GetCellText(Connective, 1), "");
}

TEST_F(QueryEdit, TheValueCellFollowsTheFieldChosen)
{
    // Without a field the value cell takes nothing typed.
    typeValue(1, u"x");
    EXPECT_EQ(grid->GetCellText(Value, 1), "");

    // A Yes/No field swaps the text for a box; another field takes the box away, text empty.
    choose(Field, 1, "Caption");
    typeValue(1, u"abc");
    choose(Field, 1, "Seen");
    EXPECT_TRUE(grid->HasCheckBox(Value, 1));
    EXPECT_EQ(grid->GetCellText(Value, 1), "");
    clickBox(1);
    bool ticked = false;
    EXPECT_TRUE(grid->GetCheckBoxState(Value, 1, ticked) && ticked);
    choose(Field, 1, "*Path");
    EXPECT_FALSE(grid->HasCheckBox(Value, 1));
    EXPECT_EQ(grid->GetCellText(Value, 1), "");

    // A Number field keeps a whole number (one out of range too: OK names it) and makes
    // anything else 0.
    struct Case {
        std::u16string typed;
        const char* expected;
    };
    const Case cases[] = { { u"abc", "0" }, { u"12", "12" }, { u"-7", "-7" }, { u"1.5", "0" },
        { u"40000", "40000" } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.expected);
        choose(Field, 1, "Caption");
        grid->SetCellText(Value, 1, "");
        typeValue(1, c.typed);
        choose(Field, 1, "Rating");
        EXPECT_EQ(grid->GetCellText(Value, 1), c.expected);
        EXPECT_FALSE(grid->HasCheckBox(Value, 1));
    }

    // The Number value edits in the spin, kept to the 16-bit range.
    grid->SetCellText(Value, 1, "");
    focusCell(Value, 1);
    SendNativeKey(*grid, NativeKey::F2);
    ASSERT_TRUE(grid->EditActive());
    EXPECT_EQ(grid->EditorType(), grid::edSpinEdit);
    grid->SpinEdit().SelectAll();
    for (char16_t c : std::u16string(u"99999"))
        SendNativeText(keyTarget(), std::u16string(1, c));
    SendNativeKey(keyTarget(), NativeKey::Return);
    EXPECT_EQ(grid->GetCellText(Value, 1), "32767");
}

TEST_F(QueryEdit, EachListOffersItsItemsInOrder)
{
    struct Case {
        int col;
        Texts items;
    };
    const Case cases[] = {
        { Field, { "", "*File Name", "*Path", "Caption", "Seen", "Rating", "<i>Mood</i>", "Odd" } },
        { Operator,
            { "", "=", "<>", ">", ">=", "<", "<=", "contains", "does not contain", "starts with",
                "ends with" } },
        { Connective, { "", "AND", "OR" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.col);
        TComboBox* combo = openList(c.col, 1);
        ASSERT_TRUE(combo);
        combo->SetDroppedDown(true);
        ASSERT_TRUE(NativeComboListShowing(*combo));
        EXPECT_EQ(NativeComboListTexts(*combo), c.items);
        if (c.col == Field) {
            // The attributes' items carry the attribute itself.
            const TStringList& items = form->FieldCombo().Items();
            EXPECT_EQ(items.Objects(4), seen);
            EXPECT_EQ(items.Objects(1), nullptr);
        }
        SendNativeKey(*combo, NativeKey::Escape);
        ASSERT_FALSE(grid->EditActive());
        listClosed();
    }
}

TEST_F(QueryEdit, AFieldTextOutsideTheListKeepsTheRowsFieldAndText)
{
    choose(Field, 1, "Rating");
    // As a field renamed behind the dialog's back would read.
    grid->SetCellText(Field, 1, "Stars");
    for (NativeKey leave : { NativeKey::Return, NativeKey::Tab }) {
        TComboBox* combo = openList(Field, 1);
        ASSERT_TRUE(combo);
        EXPECT_EQ(combo->ItemIndex(), -1);
        SendNativeKey(*combo, leave);
        ASSERT_FALSE(grid->EditActive());
        EXPECT_EQ(grid->GetCellText(Field, 1), "Stars");
        EXPECT_EQ(form->RowField(1), QueryField::Of(*rating));
    }
}

TEST_F(QueryEdit, NamesAndValuesShowAsTyped)
{
    choose(Field, 1, "<i>Mood</i>");
    typeValue(1, u"<b>");
    EXPECT_EQ(grid->GetCellText(Value, 1), "<b>");
    EXPECT_EQ(grid->GetCellPlainText(Field, 1), "<i>Mood</i>");
    EXPECT_EQ(grid->GetCellPlainText(Value, 1), "<b>");
    // Opened again, the editor shows the text, not its markup read away.
    focusCell(Value, 1);
    SendNativeKey(*grid, NativeKey::F2);
    ASSERT_TRUE(grid->GetInplaceEditor());
    EXPECT_EQ(grid->GetInplaceEditor()->Text(), "<b>");
    SendNativeKey(keyTarget(), NativeKey::Escape);
}

TEST_F(QueryEdit, OkRefusesBeforeItTouchesTheQueryAndBuildsEveryLine)
{
    struct Case {
        const char* name;
        std::vector<Row> rows;
        const char* message; // nullptr: accepted
        Texts lines; // when accepted
    };
    const Case cases[] = {
        { "no field", { { "", "=", "", "" } }, Criteria, {} },
        { "no operator", { { "Caption", "", "a", "" } }, Criteria, {} },
        { "a middle row without a connective",
            { { "Caption", "=", "a", "AND" }, { "*Path", "contains", "x", "" },
                { "*File Name", "=", "y", "" } },
            Criteria, {} },
        { "the last row without a connective",
            { { "Caption", "=", "a", "AND" }, { "*Path", "contains", "x", "" } }, nullptr,
            { "0 Caption = \"a\" no 0 AND", "2 - contains \"x\" no 0 " } },
        { "\"abc\" in a Number row",
            { { "Caption", "=", "a", "OR" }, { "Rating", ">", "abc", "" } },
            "Row 2: \"abc\" is not a whole number from -32768 to 32767.", {} },
        { "40000 in a Number row",
            { { "Caption", "=", "a", "OR" }, { "Rating", ">", "40000", "" } },
            "Row 2: \"40000\" is not a whole number from -32768 to 32767.", {} },
        { "a field text without a field", { { "", "=", "a", "", "Stars" } },
            "Row 1: \"Stars\" is not one of the fields offered.", {} },
        { "an attribute of an unknown type", { { "Odd", "=", "a", "" } },
            "Row 1: the attribute \"Odd\" has an unknown type.", {} },
        { "one row of each kind",
            { { "*File Name", "starts with", "IMG", "AND" }, { "Seen", "=", "[x]", "OR" },
                { "Rating", ">=", "-5", "" } },
            nullptr,
            { "1 - starts with \"IMG\" no 0 AND", "0 Seen = \"\" yes 0 OR",
                "0 Rating >= \"\" no -5 " } },
        { "a Yes/No row left unticked, an empty text",
            { { "Seen", "<>", "", "AND" }, { "Caption", "=", "", "" } }, nullptr,
            { "0 Seen <> \"\" no 0 AND", "0 Caption = \"\" no 0 " } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A query with a line already, as a refused OK must leave it.
        auto query = std::make_unique<TQuery>();
        TQueryLine& old = query->AddLine();
        old.Operator = "=";
        old.Value = "old";
        query->SearchIn.Add("Albums\t");
        show(std::move(query));
        // The connectives first, so that choosing the fields neither adds nor drops rows.
        const int count = static_cast<int>(c.rows.size());
        grid->SetRowCount(count + 1);
        for (int row = 1; row < count; ++row)
            grid->SetCellText(Connective, row, "AND");
        for (int row = 1; row <= count; ++row) {
            const Row& r = c.rows[static_cast<std::size_t>(row - 1)];
            if (!r.field.empty())
                choose(Field, row, r.field);
            if (!r.fieldText.empty())
                grid->SetCellText(Field, row, r.fieldText);
        }
        ASSERT_EQ(criteriaRows(), count);
        for (int row = 1; row <= count; ++row) {
            const Row& r = c.rows[static_cast<std::size_t>(row - 1)];
            grid->SetCellText(Operator, row, r.op);
            if (r.value == "[x]")
                grid->SetCheckBoxState(Value, row, true);
            else
                grid->SetCellText(Value, row, r.value);
            grid->SetCellText(Connective, row, r.connective);
        }

        ScriptedPrompts prompts;
        if (c.message)
            prompts.AnswerMessage(mrOk, c.message);
        click(*form->btnOK);
        if (c.message) {
            EXPECT_EQ(form->ModalResult(), mrNone) << "the dialog stays";
            ASSERT_EQ(prompts.Records().size(), 1u);
            EXPECT_EQ(prompts.Records()[0].Text, c.message);
            EXPECT_EQ(criteriaRows(), count) << "the rows stay as entered";
        } else {
            EXPECT_EQ(form->ModalResult(), mrOk);
        }
        const std::unique_ptr<TQuery> built = form->TakeQuery();
        ASSERT_TRUE(built);
        if (c.message) {
            EXPECT_EQ(describe(*built), Texts { "0 - = \"old\" no 0 " });
            EXPECT_EQ(entries(built->SearchIn), Texts { "Albums\t" });
        } else {
            EXPECT_EQ(describe(*built), c.lines);
            EXPECT_EQ(entries(built->SearchIn), Texts {}) << "nothing is checked";
        }
    }
}

TEST_F(QueryEdit, SearchInHoldsTheCheckedNodesAndNothingBelowThem)
{
    // The tree as the New Query command fills it: captions only, tri-state boxes.
    const Texts tree[] = { { "Files" }, { "Files", "/" }, { "Files", "/", "photos" },
        { "Files", "/", "photos", "2004" }, { "Files", "/", "photos", "2005" },
        { "Files", "/", "other" }, { "Albums" }, { "Albums", "Holiday" },
        { "Albums", "Holiday", "Kids" }, { "Albums", "Beach" }, { "Open Queries" },
        { "Open Queries", "File View" }, { "Open Queries", "Album View" },
        { "Open Queries", "Query 001" } };
    auto find = [&](const Texts& path) {
        PTreeNode node = form->lstSearchIn->RootNode();
        for (const std::string& name : path) {
            node = node->FirstChild;
            while (
                node && form->lstSearchIn->GetNodeData<TNodeDataItem>(node)->GetCaption() != name)
                node = node->NextSibling;
            if (!node)
                return node;
        }
        return node;
    };
    struct Case {
        const char* name;
        std::vector<Texts> checked;
        Texts searchIn;
    };
    const Case cases[] = {
        { "nothing", {}, {} },
        { "the Files node alone", { { "Files" } }, { "Files\t" } },
        { "one directory of two", { { "Files", "/", "photos", "2004" } },
            { "Files\t/\tphotos\t2004\t" } },
        { "both directories: their parent",
            { { "Files", "/", "photos", "2004" }, { "Files", "/", "photos", "2005" } },
            { "Files\t/\tphotos\t" } },
        { "across the three trees, in tree order",
            { { "Open Queries", "Query 001" }, { "Albums", "Holiday", "Kids" },
                { "Files", "/", "other" } },
            { "Files\t/\tother\t", "Albums\tHoliday\t", "Open Queries\tQuery 001\t" } },
        { "every tab: the Open Queries node",
            { { "Open Queries", "File View" }, { "Open Queries", "Album View" },
                { "Open Queries", "Query 001" } },
            { "Open Queries\t" } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        show();
        treeview::TStringTree& searchIn = *form->lstSearchIn;
        for (const Texts& path : tree) {
            Texts parentPath(path.begin(), path.end() - 1);
            PTreeNode parent = parentPath.empty() ? nullptr : find(parentPath);
            PTreeNode node = searchIn.AddChild(parent);
            searchIn.GetNodeData<TNodeDataItem>(node)->SetCaption(path.back());
            searchIn.SetCheckType(node, treeview::ctTriStateCheck);
        }
        EXPECT_EQ(searchIn.Text(find({ "Albums", "Holiday" }), 0), u"Holiday");
        searchIn.FullExpand();
        // Ticked as a user does: Space on the focused node.
        for (const Texts& path : c.checked) {
            searchIn.SetFocusedNode(find(path));
            SendNativeKey(searchIn, NativeKey::Space, {}, u" ");
            ASSERT_EQ(searchIn.CheckState(find(path)), treeview::csCheckedNormal);
        }
        choose(Field, 1, "*File Name");
        grid->SetCellText(Operator, 1, "contains");
        click(*form->btnOK);
        ASSERT_EQ(form->ModalResult(), mrOk);
        const std::unique_ptr<TQuery> built = form->TakeQuery();
        ASSERT_TRUE(built);
        EXPECT_EQ(entries(built->SearchIn), c.searchIn);
    }
}

TEST_F(QueryEdit, ShownModallyOkHandsOverTheQueryAndCancelNone)
{
    owned.reset();
    for (const bool ok : { true, false }) {
        SCOPED_TRACE(ok ? "OK" : "Cancel");
        ScriptedPrompts prompts;
        prompts.AnswerForm("Query Creator", [&](TForm& shown) {
            form = &dynamic_cast<TfrmQueryEdit&>(shown);
            grid = form->grdValues;
            choose(Field, 1, "Caption");
            choose(Operator, 1, "contains");
            typeValue(1, u"sea");
            click(ok ? *form->btnOK : *form->btnCancel);
        });
        TfrmQueryEdit dialog(nullptr, nullptr, attributes);
        EXPECT_EQ(ShowModalForm(dialog), ok ? mrOk : mrCancel);
        const std::unique_ptr<TQuery> built = dialog.TakeQuery();
        if (ok) {
            ASSERT_TRUE(built);
            EXPECT_EQ(describe(*built), Texts { "0 Caption contains \"sea\" no 0 " });
        } else {
            EXPECT_FALSE(built);
        }
    }
}

TEST_F(QueryEdit, TheLayoutLeavesEveryPartItsRoom)
{
    EXPECT_EQ(form->ClientWidth(), 454);
    EXPECT_EQ(form->ClientHeight(), 435);
    EXPECT_EQ(form->lstSearchIn->Top(), 0);
    EXPECT_EQ(form->lstSearchIn->Height(), 161);
    EXPECT_EQ(grid->Top(), 161);
    EXPECT_EQ(grid->BoundsRect().Bottom, form->Bevel2->Top());
    EXPECT_EQ(form->Bevel2->BoundsRect().Bottom, form->barStatus->Top());
    EXPECT_EQ(form->barStatus->BoundsRect().Bottom, 435);
    EXPECT_EQ(form->barStatus->Height(), 19);
    for (TButton* b : { form->btnOK, form->btnCancel }) {
        EXPECT_GT(b->Top(), form->Bevel2->Top());
        EXPECT_LT(b->BoundsRect().Bottom, form->Bevel2->BoundsRect().Bottom);
    }
    // All four columns show without scrolling sideways.
    EXPECT_FALSE(grid->CellRect(Connective, 1).IsEmpty());
    EXPECT_LE(grid->CellRect(Connective, 1).Right, grid->ClientWidth());
    EXPECT_EQ(grid->RowHeights(1), 21);
    // The cursor starts on the first row's field, where typing a query begins.
    EXPECT_EQ(grid->Col(), Field);
    EXPECT_EQ(grid->Row(), 1);
}

TEST_F(QueryEdit, PictureOfTheFilledDialogForALookByEye)
{
    const char* out = std::getenv("OV_TEST_RENDER_DIR");
    if (!out)
        GTEST_SKIP() << "OV_TEST_RENDER_DIR names no folder for the pictures";
    treeview::TStringTree& searchIn = *form->lstSearchIn;
    PTreeNode photos = nullptr;
    for (const char* top : { "Files", "Albums", "Open Queries" }) {
        PTreeNode node = searchIn.AddChild(nullptr);
        searchIn.GetNodeData<TNodeDataItem>(node)->SetCaption(top);
        searchIn.SetCheckType(node, treeview::ctTriStateCheck);
        for (const char* child : { "photos", "other" }) {
            PTreeNode c = searchIn.AddChild(node);
            searchIn.GetNodeData<TNodeDataItem>(c)->SetCaption(child);
            searchIn.SetCheckType(c, treeview::ctTriStateCheck);
            if (!photos)
                photos = c;
        }
    }
    searchIn.FullExpand();
    searchIn.SetCheckState(photos, treeview::csCheckedNormal);
    choose(Field, 1, "*File Name");
    choose(Operator, 1, "starts with");
    typeValue(1, u"IMG");
    choose(Connective, 1, "AND");
    choose(Field, 2, "Seen");
    choose(Operator, 2, "=");
    clickBox(2);
    choose(Connective, 2, "OR");
    choose(Field, 3, "Rating");
    choose(Operator, 3, ">=");
    typeValue(3, u"3");
    RenderControl(*form).SaveToFile(std::string(out) + "/query-creator.png");
    // The field list open on the last row, over its cell.
    ASSERT_TRUE(openList(Field, 3));
    RenderControl(*form).SaveToFile(std::string(out) + "/query-creator-field-list.png");
}

// The whole command as a user meets it: Query > New Query from the menu bar, a directory ticked
// with Space, the field and operator picked from their lists, a value typed, OK; the files of
// that directory and its subdirectories that match open as "Query 001".
TEST_F(QueryEdit, NewQueryFromTheMenuOpensTheMatchingFilesOfTheTickedDirectoryInQuery001)
{
    owned.reset();
    const std::unique_ptr<TfrmMain> window = makeWindow();
    for (const char* path :
        { "/photos/beach.raw", "/photos/2004/sea.raw", "/photos/2004/hill.raw", "/other/seal.raw" })
        window->CurrentLibrary->AddFileToLibrary(path);
    window->SetBounds(0, 0, 1000, 700);
    window->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return window->Showing(); }));

    ScriptedPrompts prompts;
    prompts.AnswerForm("Query Creator", [&](TForm& shown) {
        form = &dynamic_cast<TfrmQueryEdit&>(shown);
        grid = form->grdValues;
        treeview::TStringTree& searchIn = *form->lstSearchIn;
        searchIn.FullExpand();
        PTreeNode photos = searchIn.RootNode();
        for (const std::string caption : { "Files", "/", "photos" }) {
            photos = photos->FirstChild;
            while (photos && Library::Data(searchIn, photos)->GetCaption() != caption)
                photos = photos->NextSibling;
            ASSERT_NE(photos, nullptr) << caption;
        }
        ASSERT_NE(photos, nullptr);
        searchIn.SetFocusedNode(photos);
        SendNativeKey(searchIn, NativeKey::Space, {}, u" ");
        ASSERT_EQ(searchIn.CheckState(photos), treeview::csCheckedNormal);
        choose(Field, 1, "*File Name");
        choose(Operator, 1, "contains");
        typeValue(1, u"ea");
        click(*form->btnOK);
    });
    RunIdle();
    TMenuItem* bar = window->mnuMain->Items();
    TMenuItem* query = nullptr;
    for (int i = 0; i < bar->Count(); ++i)
        if (bar->Items(i)->Caption() == "&Query")
            query = bar->Items(i);
    ASSERT_NE(query, nullptr);
    OpenNativeSubmenu(*query);
    ASSERT_EQ(query->Items(0)->Caption(), "&New Query");
    ClickNativeMenuEntry(*query->Items(0));
    RunIdle();

    EXPECT_EQ(prompts.Pending(), 0);
    const int tab = window->tabThumbs->TabIndex();
    EXPECT_EQ(window->tabThumbs->Caption(tab), "Query 001");
    Texts found;
    for (const TFileInfo* f : window->scrThumbs->Files())
        found.push_back(f->FileName);
    // In the library's pre-order: the subdirectory before the files beside it.
    EXPECT_EQ(found, (Texts { "/photos/2004/sea.raw", "/photos/beach.raw" }));
    EXPECT_EQ(window->CurrentLibrary->QueryCounter, 1);
    EXPECT_FALSE(window->CommandRunning());
}
