// The attribute grids: File Info (every attribute of the current file) and Quick Edit (one
// attribute, or a built-in field, of every file of the selected tab, chosen in
// cbxQuickEditAttribute), their fillers and the handlers that decide which cells edit and write
// the values back.
//
// An edit:  start (GetEditorType records row, attribute and file)
//           -> the grid's editor -> EditingDone commits to that record and clears it.
// A box:    click or Space -> CheckBoxClick commits the clicked row at once.
// Refills, a new current file, the menu bar and the commands first end an open edit through the
// grid (FinishGridEdits), so its value lands where the edit was opened.
#include "AttributeGrid.h"
#include "TfrmMain.h"
#include "grid/GridSpin.h"
#include "platform/Application.h"
#include "platform/Checked.h"

#include <utility>

using grid::TCellGrid;

namespace {

// Row 0 is the header and rows 1 and 2 hold the two built-in fields, so attribute i goes to row i
// + 3; with four attributes the grid has seven rows.
constexpr int FileInfoFirstAttributeRow = 3;

// Attributes keeps each attribute as the object of its name string, so this casts that object back
// without a check.
TAttribute* attributeAt(const TStringList& attributes, int index)
{
    return static_cast<TAttribute*>(attributes.Objects(index));
}

// Header and one empty row, as a grid with nothing to show.
void clearValueRows(TCellGrid& grid)
{
    // Clears the cells of every row below the header before shrinking, so no old value or cell
    // object survives into the next fill.
    grid.ClearRows(1, grid.RowCount() - 1);
    grid.SetRowCount(2);
}

// Pairs BeginUpdate with EndUpdate for a scope, so a fill that returns early (no current file, no
// files) still ends the update; it cannot be copied, which makes EndUpdate run once.
class UpdateBracket {
public:
    explicit UpdateBracket(TCellGrid& grid)
        : m_grid(grid)
    {
        m_grid.BeginUpdate();
    }
    UpdateBracket(const UpdateBracket&) = delete;
    UpdateBracket& operator=(const UpdateBracket&) = delete;
    ~UpdateBracket() { m_grid.EndUpdate(); }

private:
    TCellGrid& m_grid;
};

} // namespace

// Both grids get the same look: a fixed name column, a value column and a header row. The chooser
// is filled before any handler is wired.
void TfrmMain::setUpGrids()
{
    TFont font;
    font.SetName("Tahoma");
    font.SetSize(8);
    for (TCellGrid* grid : { grdFileInfo, grdQuickEdit }) {
        grid->SetColCount(2);
        grid->SetRowCount(2);
        grid->SetFixedCols(1);
        grid->SetFixedRows(1);
        grid->SetColWidths(0, 92);
        grid->SetColWidths(1, 110);
        grid->SetDefaultRowHeight(19);
        grid->SetFont(font);
        grid->SetGridLineColor(clSilver);
        grid->SetOptions({ goFixedVertLine, goFixedHorzLine, goVertLine, goHorzLine, goRangeSelect,
            goDrawFocusSelected, goColSizing, goEditing });
        grid::TControlLook look = grid->ControlLook();
        look.ControlStyle = grid::csTheme;
        look.CheckSize = 15;
        look.RadioSize = 10;
        grid->SetControlLook(look);
        grid->EnableHTML = true;
        grid->SetActiveCellShow(false);
        // Names and values are the user's and the files': shown and edited as typed.
        grid->OnIsPlainTextCell = [](TObject&, int, int row, bool& plain) { plain = row >= 1; };
        // Number attributes edit in this spin editor, so their values stay within -32768 to 32767.
        grid->SpinEdit().MinValue = -32768;
        grid->SpinEdit().MaxValue = 32767;
    }
    grdFileInfo->Rows(0).SetCommaText("Attrib,Value");
    grdQuickEdit->Rows(0).SetCommaText("File,Value");
    cbxQuickEditAttribute->SetStyle(csDropDownList);
    rebuildChooser(nullptr);

    grdFileInfo->OnCanEditCell = [this](TObject& s, int row, int col, bool& can) {
        grdFileInfoCanEditCell(s, row, col, can);
    };
    grdFileInfo->OnGetEditorType = [this](TObject& s, int col, int row, grid::TEditorType& e) {
        grdFileInfoGetEditorType(s, col, row, e);
    };
    grdFileInfo->OnEditingDone = [this](TObject& s) { grdFileInfoEditingDone(s); };
    grdFileInfo->OnCheckBoxClick = [this](TObject& s, int col, int row, bool state) {
        grdFileInfoCheckBoxClick(s, col, row, state);
    };
    grdQuickEdit->OnCanEditCell = [this](TObject& s, int row, int col, bool& can) {
        grdQuickEditCanEditCell(s, row, col, can);
    };
    grdQuickEdit->OnGetEditorType = [this](TObject& s, int col, int row, grid::TEditorType& e) {
        grdQuickEditGetEditorType(s, col, row, e);
    };
    grdQuickEdit->OnEditingDone = [this](TObject& s) { grdQuickEditEditingDone(s); };
    grdQuickEdit->OnCheckBoxClick = [this](TObject& s, int col, int row, bool state) {
        grdQuickEditCheckBoxClick(s, col, row, state);
    };
    grdQuickEdit->OnGetCellColor
        = [this](TObject& s, int row, int col, TGridDrawState state, TBrush& brush,
              TFont& cellFont) { grdQuickEditGetCellColor(s, row, col, state, brush, cellFont); };
    pagAttributeEditors->OnChange = [this](TObject& s) { pagAttributeEditorsChange(s); };
    cbxQuickEditAttribute->OnChange = [this](TObject& s) { cbxQuickEditAttributeChange(s); };
}

// ---- Filling

void TfrmMain::runFill(FillState& state, const std::function<void()>& fill)
{
    // A fill asked for while one runs only sets Again, and the running loop fills once more
    // afterwards. Any number of such requests during one pass collapse into a single rerun. The
    // guard struct clears Running even when the fill throws.
    if (state.Running) {
        state.Again = true;
        return;
    }
    struct Running {
        FillState& state;
        ~Running() { state.Running = false; }
    } running { state };
    state.Running = true;
    do {
        state.Again = false;
        fill();
    } while (state.Again);
}

void TfrmMain::FillFileInfoGrid()
{
    runFill(m_fileInfoFill, [this] {
        // Ends an open edit before the rows are cleared, so its value is committed to the row and
        // file it was opened for.
        finishEdit(*grdFileInfo);
        TCellGrid& grid = *grdFileInfo;
        UpdateBracket update(grid);
        clearValueRows(grid);
        if (!CurrentFileInfo)
            return;
        const TFileInfo& file = *CurrentFileInfo;
        // CheckedAdd keeps the attribute count plus three from overflowing int.
        grid.SetRowCount(CheckedAdd(Attributes.Count(), FileInfoFirstAttributeRow));
        for (int field = 1; field <= 2; ++field) {
            grid.SetCells(0, field, GetInfoName(field));
            grid.SetCells(1, field, file.GetInfoValue(field));
        }
        for (int i = 0; i < Attributes.Count(); ++i)
            AttributeAddToGrid(
                *attributeAt(Attributes, i), grid, i + FileInfoFirstAttributeRow, file);
    });
}

// Besides filling, keeps the chooser in step with Attributes and keeps the shown list in
// m_quickEditFiles. ReleaseFiles compares that list with the tab's to tell whether the rows are
// stale.
void TfrmMain::FillQuickEditGrid()
{
    runFill(m_quickEditFill, [this] {
        finishEdit(*grdQuickEdit);
        rebuildChooser(nullptr);
        TCellGrid& grid = *grdQuickEdit;
        UpdateBracket update(grid);
        clearValueRows(grid);
        const int tab = tabThumbs->TabIndex();
        m_quickEditFiles = tab >= 0 ? TabFiles(tab) : std::make_shared<const TThumbFileList>();
        const TThumbFileList& files = *m_quickEditFiles;
        if (files.empty())
            return;
        // One row per file plus the header; RangeChecked converts the size_t count to int.
        grid.SetRowCount(CheckedAdd(RangeChecked<int>(files.size()), 1));
        const TAttribute* attribute = m_quickEditChoice.Attribute;
        int row = 1;
        for (TFileInfo* file : files) {
            if (attribute)
                AttributeAddToGrid(*attribute, grid, row, *file);
            else
                grid.SetCells(1, row, file->GetInfoValue(m_quickEditChoice.Field));
            // Caption and file object are written after AttributeAddToGrid, which also writes
            // column 0. rowFile and the commit rely on column 0 holding the file.
            grid.SetCells(0, row, LibraryCaption(file->FileName));
            grid.SetCellObject(0, row, file);
            ++row;
        }
    });
}

// Items 0 and 1 are the built-in fields, and attributes follow from index 2 with their objects.
// leaving is skipped even while it is still in Attributes. With the choice {nullptr, 2} the box
// shows index 1.
void TfrmMain::rebuildChooser(const TAttribute* leaving)
{
    TStringList& items = cbxQuickEditAttribute->Items();
    items.Clear();
    items.Add(GetInfoName(1));
    items.Add(GetInfoName(2));
    int chosen = -1;
    for (int i = 0; i < Attributes.Count(); ++i) {
        TAttribute* attribute = attributeAt(Attributes, i);
        if (attribute == leaving)
            continue;
        const int index = items.AddObject(Attributes.Strings(i), attribute);
        if (attribute == m_quickEditChoice.Attribute)
            chosen = index;
    }
    // The choice is the object: a renamed attribute stays chosen, and one of two of the same
    // name never stands in for the other. Only a choice gone falls back to "File Name".
    if (m_quickEditChoice.Attribute && chosen < 0)
        m_quickEditChoice = {};
    if (!m_quickEditChoice.Attribute)
        chosen = m_quickEditChoice.Field - 1;
    cbxQuickEditAttribute->SetItemIndex(chosen);
}

void TfrmMain::FinishGridEdits()
{
    // Every grid of the window, the attribute grids among them, in the order they were made.
    for (int i = 0; i < ComponentCount(); ++i)
        if (auto* grid = dynamic_cast<TCellGrid*>(Components(i)))
            finishEdit(*grid);
}

void TfrmMain::finishEdit(TCellGrid& grid)
{
    if (grid.EditActive())
        grid.EndControlEdit();
}

// ---- Letting go

void TfrmMain::ReleaseAttributeViews(const TAttribute& attribute)
{
    // An edit of the attribute ends without a record: the grid closes it and nothing is written.
    if (m_fileInfoEdit.Attribute == &attribute) {
        // The record goes first, so the EditingDone that finishEdit may cause finds no attribute.
        m_fileInfoEdit = {};
        finishEdit(*grdFileInfo);
    }
    if (m_quickEditEdit.Attribute == &attribute) {
        m_quickEditEdit = {};
        finishEdit(*grdQuickEdit);
    }
    if (m_quickEditChoice.Attribute == &attribute)
        m_quickEditChoice = {};
    {
        // The File Info rows keep the attribute as a cell object, so they are emptied. The inner
        // block ends the update before the chooser is rebuilt.
        UpdateBracket update(*grdFileInfo);
        clearValueRows(*grdFileInfo);
    }
    rebuildChooser(&attribute);
}

void TfrmMain::releaseLibraryViews()
{
    // Both records are dropped before the editors close, so nothing typed lands in a file of the
    // library being let go. The chooser is left with only the built-in fields and index 0 chosen.
    m_fileInfoEdit = {};
    m_quickEditEdit = {};
    finishEdit(*grdFileInfo);
    finishEdit(*grdQuickEdit);
    m_quickEditChoice = {};
    for (TCellGrid* grid : { grdFileInfo, grdQuickEdit }) {
        UpdateBracket update(*grid);
        clearValueRows(*grid);
    }
    m_quickEditFiles.reset();
    cbxQuickEditAttribute->Items().Clear();
    cbxQuickEditAttribute->Items().Add(GetInfoName(1));
    cbxQuickEditAttribute->Items().Add(GetInfoName(2));
    cbxQuickEditAttribute->SetItemIndex(0);
}

// ---- Handlers

bool TfrmMain::gridsLocked() const
{
    // A walk over the files pumps: nothing may change a value under it.
    return (CurrentLibrary && CurrentLibrary->Busy) || CommandRunning();
}

// Null for the header and the built-in rows; attribute rows carry their attribute as the object of
// column 0.
const TAttribute* TfrmMain::rowAttribute(int row) const
{
    return row >= FileInfoFirstAttributeRow
        ? static_cast<const TAttribute*>(grdFileInfo->GetCellObject(0, row))
        : nullptr;
}

// Null for the header; a row without a file object also gives null.
TFileInfo* TfrmMain::rowFile(int row) const
{
    return row >= 1 ? static_cast<TFileInfo*>(grdQuickEdit->GetCellObject(0, row)) : nullptr;
}

void TfrmMain::grdFileInfoCanEditCell(TObject&, int ARow, int ACol, bool& CanEdit)
{
    // Only attribute values are editable; the built-in rows 1 and 2 stay read-only, as does
    // everything while a walk or command runs.
    CanEdit = ARow >= FileInfoFirstAttributeRow && ACol == 1 && !gridsLocked();
}

void TfrmMain::grdFileInfoGetEditorType(TObject&, int ACol, int ARow, grid::TEditorType& AEditor)
{
    const TAttribute* attribute = ACol == 1 ? rowAttribute(ARow) : nullptr;
    if (attribute && attribute->AttrType == atNumber)
        AEditor = grid::edSpinEdit;
    // The current file is recorded at the start, so a file made current while the editor is open
    // does not receive the value.
    m_fileInfoEdit = { ARow, attribute, CurrentFileInfo };
}

void TfrmMain::grdFileInfoEditingDone(TObject&)
{
    // std::exchange empties the record before committing, so the record is used at most once even
    // if committing brings the grid back here.
    const GridEdit edit = std::exchange(m_fileInfoEdit, {});
    if (edit.Attribute && edit.File)
        commitValue(*grdFileInfo, edit.Row, *edit.Attribute, *edit.File);
}

void TfrmMain::grdFileInfoCheckBoxClick(TObject&, int, int ARow, bool)
{
    // Moves the selection to the clicked row's value cell, then commits that row at once with no
    // edit record.
    grdFileInfo->SetSelection({ 1, ARow, 1, ARow });
    commitFileInfoRow(ARow);
}

void TfrmMain::commitFileInfoRow(int row)
{
    if (const TAttribute* attribute = rowAttribute(row); attribute && CurrentFileInfo)
        commitValue(*grdFileInfo, row, *attribute, *CurrentFileInfo);
}

void TfrmMain::grdQuickEditCanEditCell(TObject&, int ARow, int ACol, bool& CanEdit)
{
    // Built-in fields are read-only here: a value column is editable only while an attribute is
    // chosen and the row names a file.
    CanEdit = ACol == 1 && m_quickEditChoice.Attribute && rowFile(ARow) && !gridsLocked();
}

void TfrmMain::grdQuickEditGetEditorType(TObject&, int ACol, int ARow, grid::TEditorType& AEditor)
{
    const TAttribute* attribute = ACol == 1 ? m_quickEditChoice.Attribute : nullptr;
    if (attribute && attribute->AttrType == atNumber)
        AEditor = grid::edSpinEdit;
    // The row's file is taken now, so a refill during the edit cannot redirect the value.
    m_quickEditEdit = { ARow, attribute, rowFile(ARow) };
}

void TfrmMain::grdQuickEditEditingDone(TObject&)
{
    const GridEdit edit = std::exchange(m_quickEditEdit, {});
    if (edit.Attribute && edit.File)
        commitValue(*grdQuickEdit, edit.Row, *edit.Attribute, *edit.File);
}

void TfrmMain::grdQuickEditCheckBoxClick(TObject&, int, int ARow, bool)
{
    grdQuickEdit->SetSelection({ 1, ARow, 1, ARow });
    commitQuickEditRow(ARow);
}

void TfrmMain::commitQuickEditRow(int row)
{
    TFileInfo* file = rowFile(row);
    if (m_quickEditChoice.Attribute && file)
        commitValue(*grdQuickEdit, row, *m_quickEditChoice.Attribute, *file);
}

// Reads the cell into the file and marks the library modified only on success. On failure it
// restores the cell from the file only if the row still shows the same thing, because a refill may
// have moved rows. In Quick Edit the row's object must be the file; in File Info it must be the
// attribute.
void TfrmMain::commitValue(TCellGrid& grid, int row, const TAttribute& attribute, TFileInfo& file)
{
    try {
        AttributeGetFromGrid(attribute, grid, row, file);
    } catch (...) {
        // The cell shows the value the file kept, where the row still shows that file's value.
        const bool quickEdit = &grid == grdQuickEdit;
        const void* key = quickEdit ? static_cast<const void*>(&file) : &attribute;
        if (row < grid.RowCount() && grid.GetCellObject(0, row) == key) {
            try {
                AttributeAddToGrid(attribute, grid, row, file);
                // AttributeAddToGrid overwrote column 0, so the caption and file object are put
                // back.
                if (quickEdit) {
                    grid.SetCells(0, row, LibraryCaption(file.FileName));
                    grid.SetCellObject(0, row, &file);
                }
            } catch (...) {
                // The first error is the one to report.
            }
            grid.InvalidateRow(row);
        }
        // Reported after the cell is repaired, and the library stays unmodified.
        Application->HandleException(std::current_exception());
        return;
    }
    CurrentLibrary->Modified = true;
}

void TfrmMain::grdQuickEditGetCellColor(
    TObject&, int ARow, int ACol, TGridDrawState, TBrush&, TFont& AFont)
{
    // The current file's name is drawn in blue; ShowPreview invalidates the grid so the mark
    // follows the current file.
    if (ACol == 0 && ARow >= 1 && CurrentFileInfo && rowFile(ARow) == CurrentFileInfo)
        AFont.SetColor(clBlue);
}

void TfrmMain::pagAttributeEditorsChange(TObject&)
{
    // Only the page being shown is filled.
    if (pagAttributeEditors->ActivePage() == tabFileInfo)
        FillFileInfoGrid();
    else if (pagAttributeEditors->ActivePage() == tabQuickEdit)
        FillQuickEditGrid();
}

void TfrmMain::cbxQuickEditAttributeChange(TObject&)
{
    const int index = cbxQuickEditAttribute->ItemIndex();
    // Index 0 and no selection (-1) choose field 1, and index 1 chooses field 2. Index 2 and above
    // choose that item's attribute, with Field reset to 1.
    if (index >= 2)
        m_quickEditChoice
            = { static_cast<const TAttribute*>(cbxQuickEditAttribute->Items().Objects(index)), 1 };
    else
        m_quickEditChoice = { nullptr, index == 1 ? 2 : 1 };
    FillQuickEditGrid();
}
