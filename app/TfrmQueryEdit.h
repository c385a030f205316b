// The "Query Creator" dialog: where to search (a tree of check boxes the caller fills) and the
// criteria rows (field, operator, value, connective). OK builds a TQuery for the caller to run.
#pragma once

#include "grid/TCellGrid.h"
#include "model/Query.h"
#include "platform/TForm.h"
#include "treeview/TStringTree.h"

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class TAttribute;
class TBevel;
class TButton;
class TOVCellGridCombo;
class TStatusBar;
class TStringList;

// What one criteria row searches: nothing chosen yet, one of a file's own fields (its name or
// its path), or an attribute.
struct QueryField {
    enum class Kind : std::uint8_t { None, FileName, Path, Attribute };

    Kind kind = Kind::None;
    // The attribute searched (Kind::Attribute only); the caller's attribute list owns it.
    TAttribute* attribute = nullptr;

    static constexpr QueryField FileName() noexcept { return { Kind::FileName, nullptr }; }
    static constexpr QueryField Path() noexcept { return { Kind::Path, nullptr }; }
    static constexpr QueryField Of(TAttribute& a) noexcept { return { Kind::Attribute, &a }; }

    bool operator==(const QueryField&) const = default;

    // Writes the field into a query line: an attribute line has FileInfoIndex 0, the file's own
    // fields their numbers (1 File Name, 2 Path) and no attribute.
    void ApplyTo(TQueryLine& line) const noexcept
    {
        line.FileInfoIndex = kind == Kind::FileName ? 1 : kind == Kind::Path ? 2 : 0;
        line.Attribute = kind == Kind::Attribute ? attribute : nullptr;
    }
};

// Shown modally once and freed. The search-in tree's nodes carry a TNodeDataItem (only the
// caption set), every one a tri-state check box; the form frees their captions. Each criteria row
// keeps its field as the object of its field cell (column 0), pointing at one of the form's own
// choices, so the field travels with its row. OK checks every row before it touches the query: a
// refused OK leaves the query as it was and the form open. Main thread only.
class TfrmQueryEdit : public TForm {
public:
    // Grid columns of a criteria row.
    static constexpr int FieldCol = 0;
    static constexpr int OperatorCol = 1;
    static constexpr int ValueCol = 2;
    static constexpr int ConnectiveCol = 3;

    // query may be null: OK then makes one. attributes (name, TAttribute) must outlive the form.
    TfrmQueryEdit(TComponent* owner, std::unique_ptr<TQuery> query, const TStringList& attributes);
    ~TfrmQueryEdit() override;

    treeview::TStringTree* lstSearchIn = nullptr;
    grid::TCellGrid* grdValues = nullptr;
    TBevel* Bevel2 = nullptr;
    TButton* btnOK = nullptr;
    TButton* btnCancel = nullptr;
    TStatusBar* barStatus = nullptr;

    // The query OK built (or the one handed in), for the caller once the form closed with OK.
    std::unique_ptr<TQuery> TakeQuery() noexcept { return std::move(m_query); }
    // The field a criteria row searches.
    QueryField RowField(int row) const;
    // The drop-down editor of the field, operator and connective cells.
    TOVCellGridCombo& FieldCombo() noexcept { return *m_combo; }

    void grdValuesGetEditorType(TObject& Sender, int ACol, int ARow, grid::TEditorType& AEditor);
    void FieldComboGetValue(TObject& Sender);
    void grdValuesCanEditCell(TObject& Sender, int ARow, int ACol, bool& CanEdit);
    void grdValuesEditingDone(TObject& Sender);
    void lstSearchInGetText(treeview::TCustomStringTree& Sender, treeview::PTreeNode Node,
        treeview::TColumnIndex Column, std::u16string& CellText);
    void btnOKClick(TObject& Sender);

private:
    void setUpSearchIn();
    void setUpValues();
    // Makes the value cell fit the row's field: a check box for Yes/No, a whole number for
    // Number, plain text otherwise.
    void fitValueCell(int row);
    // The criteria rows as query lines, or the message naming what is wrong.
    bool buildLines(std::vector<std::unique_ptr<TQueryLine>>& lines, std::string& message);
    std::vector<std::string> checkedPaths() const;

    std::unique_ptr<TQuery> m_query;
    std::unique_ptr<TOVCellGridCombo> m_combo;
    // What the field cells point at, in the order of the field list after its empty item: File
    // Name, Path, then one per attribute in list order. Filled once, so the pointers stay valid
    // while the form lives.
    std::vector<QueryField> m_fields;
    // The cell whose edit runs: the grid's current cell may have moved on by the time the edit
    // commits (a click on another cell).
    int m_editCol = -1;
    int m_editRow = -1;
};
