// The query editor's layout, its criteria grid (which editor each cell gets, how rows grow and
// shrink, how the value cell follows the field) and its OK, which checks every row before it
// builds the query.
//
// An edit:  GetEditorType (the cell is remembered, the drop-down list filled for its column)
//           -> the editor -> FieldComboGetValue (a field cell: the row's field from the choice)
//           -> the cell written -> EditingDone (rows grow or shrink, the value cell fits the
//           field).
#include "TfrmQueryEdit.h"

#include "LibraryWalk.h"
#include "dialogs/TOVCellGridCombo.h"
#include "grid/GridSpin.h"
#include "model/Attributes.h"
#include "model/FileInfo.h"
#include "model/SmallInt.h"
#include "platform/FormControls.h"
#include "platform/Prompts.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TComboBox.h"
#include "platform/TStatusBar.h"
#include "platform/TStringList.h"

#include <string>
#include <utility>
#include <vector>

using grid::TCellGrid;
using treeview::PTreeNode;

namespace {

// Shown when the first pass of buildLines finds a row without a field or operator, or a row other
// than the last without a connective.
const char* const CriteriaMessage = "You have not correctly set your query criteria.";

// row is the grid row, and the header is fixed row 0, so the first criteria row reads "Row 1:
// ...".
std::string rowMessage(int row, const std::string& text)
{
    return "Row " + std::to_string(row) + ": " + text;
}

} // namespace

// The query handed in is kept untouched until an accepted OK rewrites it; the combo is owned here
// and lent to the grid as its edit link in setUpValues.
TfrmQueryEdit::TfrmQueryEdit(
    TComponent* owner, std::unique_ptr<TQuery> query, const TStringList& attributes)
    : TForm(owner)
    , m_query(std::move(query))
    , m_combo(std::make_unique<TOVCellGridCombo>())
{
    SetUpDialogForm(*this, "frmQueryEdit", "Query Creator", 454, 435);

    // Room for the two file fields and one entry per attribute; list items whose object is not a
    // TAttribute are skipped, so there may be fewer.
    m_fields.reserve(2 + static_cast<std::size_t>(attributes.Count()));
    // This order must match the field drop-down built in grdValuesGetEditorType: list item k
    // (after the empty item 0) is m_fields[k - 1].
    m_fields.push_back(QueryField::FileName());
    m_fields.push_back(QueryField::Path());
    for (int i = 0; i < attributes.Count(); ++i)
        if (auto* attribute = dynamic_cast<TAttribute*>(attributes.Objects(i)))
            m_fields.push_back(QueryField::Of(*attribute));

    // The edges in the order they take their room: the status bar at the very bottom, the
    // button bar above it, the search-in tree at the top; the grid takes what remains.
    barStatus = new TStatusBar(this);
    barStatus->SetName("barStatus");
    barStatus->SetParent(this);
    barStatus->SetHeight(19);
    barStatus->SetAlign(alBottom);
    Bevel2 = new TBevel(this);
    Bevel2->SetName("Bevel2");
    Bevel2->SetParent(this);
    Bevel2->SetHeight(35);
    Bevel2->SetAlign(alBottom);
    lstSearchIn = new treeview::TStringTree(this);
    lstSearchIn->SetName("lstSearchIn");
    lstSearchIn->SetParent(this);
    lstSearchIn->SetHeight(161);
    lstSearchIn->SetAlign(alTop);
    grdValues = new TCellGrid(this);
    grdValues->SetName("grdValues");
    grdValues->SetParent(this);
    grdValues->SetAlign(alClient);
    // Made after the bevel, so they stay in front of it.
    btnOK = PlaceButton(*this, "btnOK", 145, 386, 75, 25, "OK");
    // Cancel is passed mrCancel and closes the form by itself; OK is passed none, so the form
    // closes with OK only when btnOKClick sets mrOk after every row passes.
    btnCancel = PlaceButton(*this, "btnCancel", 233, 386, 75, 25, "Cancel", mrCancel);
    btnOK->OnClick = [this](TObject& sender) { btnOKClick(sender); };

    setUpSearchIn();
    setUpValues();
}

TfrmQueryEdit::~TfrmQueryEdit()
{
    // The link is a member and goes before the grid, which the form frees later; the tree's
    // captions are freed while the form's handlers still exist.
    grdValues->SetEditLink(nullptr);
    lstSearchIn->Clear();
}

void TfrmQueryEdit::setUpSearchIn()
{
    using namespace treeview;
    PrepareRecordTree(*lstSearchIn);
    // The tree's text comes from lstSearchInGetText, which hands the node to the shared
    // lstTreesGetText.
    lstSearchIn->OnGetText
        = [this](TCustomStringTree& sender, PTreeNode node, TColumnIndex column, TVSTTextType,
              std::u16string& text) { lstSearchInGetText(sender, node, column, text); };
    TCustomTreeOptions& options = lstSearchIn->TreeOptions();
    // Check boxes are added to the options already set, not in place of them.
    options.SetMiscOptions(options.MiscOptions() + TTreeMiscOptions { toCheckSupport });
    lstSearchIn->SetCheckImageKind(ckXP);
}

void TfrmQueryEdit::setUpValues()
{
    TCellGrid& grid = *grdValues;
    grid.SetDefaultRowHeight(21);
    // Four columns, one per column constant; two rows are the fixed header plus one empty criteria
    // row, and grdValuesEditingDone never shrinks below that.
    grid.SetColCount(4);
    grid.SetRowCount(2);
    grid.SetFixedCols(0);
    grid.SetFixedRows(1);
    // The cursor starts where a row starts: on its field.
    grid.SetCol(FieldCol);
    // Widths in column order: field, operator, value, connective.
    const int widths[] = { 120, 116, 125, 68 };
    for (int col = 0; col < 4; ++col)
        grid.SetColWidths(col, widths[col]);
    TFont font;
    font.SetName("Tahoma");
    font.SetSize(8);
    grid.SetFont(font);
    grid.SetOptions(grid.Options() + TGridOptions { goEditing });
    grid::TControlLook look = grid.ControlLook();
    look.ControlStyle = grid::csTheme;
    look.CheckSize = 15;
    grid.SetControlLook(look);
    // Values and attribute names are the user's: shown as typed, never read as markup.
    grid.OnIsPlainTextCell = [](TObject&, int, int, bool& plain) { plain = true; };
    // The spin range is the range buildLines accepts for a Number value.
    grid.SpinEdit().MinValue = -32768;
    grid.SpinEdit().MaxValue = 32767;
    // The destructor clears this link before the grid goes, because the combo is a member freed
    // with the form.
    grid.SetEditLink(m_combo.get());
    m_combo->OnGetValue = [this](TObject& sender) { FieldComboGetValue(sender); };
    grid.OnGetEditorType = [this](TObject& sender, int col, int row, grid::TEditorType& editor) {
        grdValuesGetEditorType(sender, col, row, editor);
    };
    // The grid passes the row before the column here, unlike OnGetEditorType.
    grid.OnCanEditCell = [this](TObject& sender, int row, int col, bool& canEdit) {
        grdValuesCanEditCell(sender, row, col, canEdit);
    };
    grid.OnEditingDone = [this](TObject& sender) { grdValuesEditingDone(sender); };
}

QueryField TfrmQueryEdit::RowField(int row) const
{
    // The object is set only by FieldComboGetValue; a row whose field was never picked from the
    // list gets Kind::None, which buildLines reports by name.
    const auto* field = static_cast<const QueryField*>(grdValues->GetCellObject(FieldCol, row));
    return field ? *field : QueryField();
}

// -- Grid handlers ------------------------------------------------------------------------------

void TfrmQueryEdit::grdValuesGetEditorType(TObject&, int ACol, int ARow, grid::TEditorType& AEditor)
{
    m_editCol = ACol;
    m_editRow = ARow;
    // One combo serves the field, operator and connective columns, so its list is refilled each
    // time an edit begins; a value cell leaves the list as it was.
    TStringList& items = m_combo->Items();
    switch (ACol) {
    case FieldCol:
        // The empty item, then one per field in m_fields: the file's own fields (in their
        // sorted order) and the attributes in list order.
        items.Clear();
        // Item 0 is the empty choice. With two attributes the list has five items: 1 File Name, 2
        // Path, 3 and 4 the attributes, matching m_fields[0] to m_fields[3].
        items.Add("");
        for (const QueryField& field : m_fields) {
            // The file's own fields get their names from GetInfoName with the same numbers ApplyTo
            // writes (1, 2), marked with a leading "*".
            if (field.kind == QueryField::Kind::Attribute)
                items.AddObject(field.attribute->Name, field.attribute);
            else
                items.Add("*" + GetInfoName(field.kind == QueryField::Kind::FileName ? 1 : 2));
        }
        AEditor = grid::edCustom;
        break;
    case OperatorCol:
        items.Clear();
        items.Add("");
        for (const char* op : QueryOperators)
            items.Add(op);
        AEditor = grid::edCustom;
        break;
    case ValueCol: {
        const QueryField field = RowField(ARow);
        // Yes/No cells get the normal editor; their value is the check box fitValueCell puts in
        // the cell.
        AEditor = field.kind == QueryField::Kind::Attribute && field.attribute->AttrType == atNumber
            ? grid::edSpinEdit
            : grid::edNormal;
        break;
    }
    case ConnectiveCol:
        items.Clear();
        for (const char* connective : { "", "AND", "OR" })
            items.Add(connective);
        AEditor = grid::edCustom;
        break;
    default:
        break;
    }
}

void TfrmQueryEdit::FieldComboGetValue(TObject&)
{
    // Only a field choice maps to an object; operator and connective cells keep just their text.
    if (m_editCol != FieldCol)
        return;
    const int index = m_combo->Combo() ? m_combo->Combo()->ItemIndex() : -1;
    // Nothing chosen (a cell text outside the list): the row keeps its field with its text.
    if (index < 0 || index > static_cast<int>(m_fields.size()))
        return;
    // Index 0 clears the object, so RowField gives Kind::None; index 3 with the list above points
    // at m_fields[2], the first attribute.
    QueryField* field = index == 0 ? nullptr : &m_fields[static_cast<std::size_t>(index - 1)];
    grdValues->SetCellObject(FieldCol, m_editRow, field);
}

void TfrmQueryEdit::grdValuesCanEditCell(TObject&, int ARow, int ACol, bool& CanEdit)
{
    // Only the value cell is guarded, and only by the field cell's text, not by its object.
    CanEdit = ACol != ValueCol || !grdValues->Cells(FieldCol, ARow).empty();
}

void TfrmQueryEdit::grdValuesEditingDone(TObject&)
{
    // Resetting both to -1 makes a second EditingDone without a new GetEditorType fail the row
    // test below and do nothing.
    const int col = std::exchange(m_editCol, -1);
    const int row = std::exchange(m_editRow, -1);
    TCellGrid& grid = *grdValues;
    if (row < grid.FixedRows() || row >= grid.RowCount())
        return;
    const int last = grid.RowCount() - 1;
    // A connective on the last row asks for another criterion, so a blank row is added. Otherwise,
    // clearing the edited row's connective drops every row below it: with rows 1 to 3, clearing
    // row 1's gives RemoveRows(2, 2).
    if (!grid.Cells(ConnectiveCol, last).empty())
        grid.AddRow();
    else if (grid.RowCount() > 2 && grid.Cells(ConnectiveCol, row).empty() && row < last)
        grid.RemoveRows(row + 1, last - row);
    // Only a field change refits the value cell; other edits leave it as typed.
    if (col == FieldCol)
        fitValueCell(row);
}

void TfrmQueryEdit::fitValueCell(int row)
{
    TCellGrid& grid = *grdValues;
    const QueryField field = RowField(row);
    // -1 stands for the file's own fields and for no field, which all take plain text.
    const int type = field.kind == QueryField::Kind::Attribute ? field.attribute->AttrType : -1;
    if (type == atYesNo) {
        // A row that already has a check box keeps it and its state.
        if (!grid.HasCheckBox(ValueCol, row)) {
            grid.SetCellText(ValueCol, row, {});
            grid.AddCheckBox(ValueCol, row, false, false);
        }
        return;
    }
    // Leaving Yes/No removes the check box; its text was cleared when the box was added, so the
    // cell is empty.
    if (grid.HasCheckBox(ValueCol, row))
        grid.RemoveCheckBox(ValueCol, row);
    // Only unreadable text becomes "0"; any other status is kept here and refused by buildLines
    // unless it is Ok.
    if (type == atNumber
        && ReadSmallInt(grid.Cells(ValueCol, row)).Status == SmallIntStatus::NotANumber)
        grid.SetCellText(ValueCol, row, "0");
}

// -- Search-in tree -----------------------------------------------------------------------------

void TfrmQueryEdit::lstSearchInGetText(treeview::TCustomStringTree& Sender,
    treeview::PTreeNode Node, treeview::TColumnIndex Column, std::u16string& CellText)
{
    lstTreesGetText(Sender, Node, Column, CellText);
}

std::vector<std::string> TfrmQueryEdit::checkedPaths() const
{
    // A checked node stands for its whole subtree; any other node's children are looked at.
    std::vector<std::string> paths;
    const treeview::TBaseTree& tree = *lstSearchIn;
    for (PTreeNode node = tree.GetFirstNoInit(); node;) {
        // Unchecked and mixed nodes are stepped into, so checked nodes deeper down are still
        // found.
        if (node->CheckState != treeview::csCheckedNormal) {
            node = tree.GetNextNoInit(node);
            continue;
        }
        std::vector<std::string_view> captions;
        // Captions are gathered leaf first and joined root first below, each followed by a tab:
        // node "B" under "A" gives "A\tB\t".
        for (PTreeNode up = node; up && up != tree.RootNode(); up = up->Parent)
            captions.push_back(Library::Data(tree, up)->GetCaption());
        std::string path;
        for (auto it = captions.rbegin(); it != captions.rend(); ++it)
            path.append(*it).push_back('\t');
        paths.push_back(std::move(path));
        // The walk resumes past the checked node's subtree, so checked descendants add no paths of
        // their own.
        node = nextOutside(node, tree.RootNode());
    }
    return paths;
}

// -- OK -----------------------------------------------------------------------------------------

bool TfrmQueryEdit::buildLines(
    std::vector<std::unique_ptr<TQueryLine>>& lines, std::string& message)
{
    TCellGrid& grid = *grdValues;
    const int first = grid.FixedRows();
    const int last = grid.RowCount() - 1;
    // Every row is checked for its field and operator before any line is built; the last row may
    // leave its connective empty, and values are not checked in this pass.
    for (int row = first; row <= last; ++row) {
        if (grid.Cells(FieldCol, row).empty() || grid.Cells(OperatorCol, row).empty()
            || (row < last && grid.Cells(ConnectiveCol, row).empty())) {
            message = CriteriaMessage;
            return false;
        }
    }
    for (int row = first; row <= last; ++row) {
        const QueryField field = RowField(row);
        const std::string text(grid.Cells(ValueCol, row));
        auto line = std::make_unique<TQueryLine>();
        // The line is a unique_ptr, so any refusal below frees it along with the lines already
        // built.
        field.ApplyTo(*line);
        switch (field.kind) {
        case QueryField::Kind::None:
            message = rowMessage(row,
                "\"" + std::string(grid.Cells(FieldCol, row))
                    + "\" is not one of the fields offered.");
            return false;
        case QueryField::Kind::FileName:
        case QueryField::Kind::Path:
            line->Value = text;
            break;
        case QueryField::Kind::Attribute:
            switch (field.attribute->AttrType) {
            case atText:
                line->Value = text;
                break;
            case atYesNo: {
                bool state = false;
                // state starts false and stays false if the grid reports no check box state.
                grid.GetCheckBoxState(ValueCol, row, state);
                line->BoolValue = state;
                break;
            }
            case atNumber: {
                const SmallIntReading number = ReadSmallInt(text);
                if (number.Status != SmallIntStatus::Ok) {
                    message = rowMessage(
                        row, "\"" + text + "\" is not a whole number from -32768 to 32767.");
                    return false;
                }
                line->NumberValue = number.Value;
                break;
            }
            // Any attribute type other than text, Yes/No or Number refuses the query.
            default:
                message = rowMessage(
                    row, "the attribute \"" + field.attribute->Name + "\" has an unknown type.");
                return false;
            }
            break;
        }
        // Operator and connective are kept as their cell text; the last row's connective is
        // normally empty.
        line->Operator = std::string(grid.Cells(OperatorCol, row));
        line->Connective = std::string(grid.Cells(ConnectiveCol, row));
        lines.push_back(std::move(line));
    }
    return true;
}

void TfrmQueryEdit::btnOKClick(TObject&)
{
    std::vector<std::unique_ptr<TQueryLine>> lines;
    std::string message;
    // A refusal shows the message and leaves m_query and its search list as they were.
    if (!buildLines(lines, message)) {
        ShowMessage(message);
        return;
    }
    if (!m_query)
        m_query = std::make_unique<TQuery>();
    m_query->Lines.Clear();
    // release hands each line to the list as its object; the vector no longer frees them.
    for (std::unique_ptr<TQueryLine>& line : lines)
        m_query->Lines.AddObject({}, line.release());
    // The search list is rebuilt from the tree's checked nodes, replacing whatever the query held.
    m_query->SearchIn.Clear();
    for (std::string& path : checkedPaths())
        m_query->SearchIn.Add(std::move(path));
    // The form closes with OK; the caller then takes the query with TakeQuery.
    SetModalResult(mrOk);
}
