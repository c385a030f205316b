// Records what a grid tells and asks during cell edits, in order, as short lines a test compares
// with a table: "CanEdit 1,2", "EditorType 1,2", "RowChanging 2>3", "ColChanging 1>2",
// "CellChanging 1,2>2,3" (col,row), "Validate 1,2 text", "CellsChanged 1,2", "EditingDone",
// "EditorProp 1,2". Editors and links under test add their own lines through Record. Columns
// are as the events give them.
#pragma once

#include "grid/TCellGrid.h"

#include <string>
#include <utility>
#include <vector>

class EditRecorder {
public:
    explicit EditRecorder(grid::TCellGrid& grid)
    {
        using namespace grid;
        grid.OnCanEditCell = [this](TObject&, int row, int col, bool& canEdit) {
            Record("CanEdit " + cell(col, row));
            canEdit = CanEdit;
        };
        grid.OnGetEditorType = [this](TObject&, int col, int row, TEditorType& type) {
            Record("EditorType " + cell(col, row));
            type = Type;
        };
        grid.OnRowChanging = [this](TObject&, int oldRow, int newRow, bool& allow) {
            Record("RowChanging " + std::to_string(oldRow) + ">" + std::to_string(newRow));
            allow = AllowMoves;
        };
        grid.OnColChanging = [this](TObject&, int oldCol, int newCol, bool& allow) {
            Record("ColChanging " + std::to_string(oldCol) + ">" + std::to_string(newCol));
            allow = AllowMoves;
        };
        grid.OnCellChanging
            = [this](TObject&, int oldRow, int oldCol, int newRow, int newCol, bool& allow) {
                  Record("CellChanging " + cell(oldCol, oldRow) + ">" + cell(newCol, newRow));
                  allow = AllowMoves;
              };
        grid.OnCellValidate = [this](TObject&, int col, int row, std::string& value, bool& valid) {
            Record("Validate " + cell(col, row) + " " + value);
            valid = Valid;
        };
        grid.OnCellsChanged
            = [this](TObject&, const TRect& r) { Record("CellsChanged " + cell(r.Left, r.Top)); };
        grid.OnEditingDone = [this](TObject&) { Record("EditingDone"); };
        grid.OnGetEditorProp = [this](TObject&, int col, int row, TEditLink*) {
            Record("EditorProp " + cell(col, row));
        };
    }

    void Record(std::string line) { Lines.push_back(std::move(line)); }
    // The lines so far, forgotten here.
    std::vector<std::string> Take() { return std::exchange(Lines, {}); }

    // The answers the grid gets.
    grid::TEditorType Type = grid::edNormal;
    bool CanEdit = true;
    bool Valid = true;
    bool AllowMoves = true;
    std::vector<std::string> Lines;

private:
    static std::string cell(int col, int row)
    {
        return std::to_string(col) + "," + std::to_string(row);
    }
};
