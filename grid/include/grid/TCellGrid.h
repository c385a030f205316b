// TCellGrid: the grid control's facade. This header holds its data half: settings, the
// built-in answers to cell-level questions with the events that have the last word, the update
// counter, cell graphics and check boxes, typed cell values, hidden rows and columns with nodes,
// row and column operations, sorting, the filter and the footer. The window half (painting,
// input, editors) comes later and overrides the seams marked "no window".
//
// Index
//   [SECTION] Errors and events
//   [SECTION] Life, settings and update counter
//   [SECTION] Cell questions (built-in answer, then the event)
//   [SECTION] Cell graphics, check boxes, typed values
#pragma once

#include "grid/GridSettings.h"
#include "grid/TBaseGrid.h"
#include "grid/TCellGraphic.h"
#include "platform/DateTime.h"
#include "platform/Exceptions.h"

#include <functional>
#include <optional>
#include <string>

namespace grid {

// ---------------------------------------------------------------------------------------------
// [SECTION] Errors and events

OV_DECLARE_EXCEPTION(ECellGridError, Exception, "Cell grid error");

using TGridFormatEvent = std::function<void(
    TObject& sender, int col, TSortStyle& style, std::string& prefix, std::string& suffix)>;
using TGetCheckEvent = std::function<void(TObject& sender, int col, int row, std::string& value)>;
using TCanEditCellEvent = std::function<void(TObject& sender, int row, int col, bool& canEdit)>;
using TIsFixedCellEvent = std::function<void(TObject& sender, int row, int col, bool& isFixed)>;
using TGetEditorTypeEvent
    = std::function<void(TObject& sender, int col, int row, TEditorType& editor)>;
using TCheckBoxClickEvent = std::function<void(TObject& sender, int col, int row, bool state)>;

// ---------------------------------------------------------------------------------------------
// [SECTION] Life, settings and update counter

class TCellGrid : public TBaseGrid {
public:
    TCellGrid();
    ~TCellGrid() override;

    TSortSettings SortSettings;
    TFloatingFooter FloatingFooter;
    TFilter Filter;
    TCellNode CellNode;
    TNavigation Navigation;
    TMouseActions MouseActions;
    TControlLook ControlLook;

    std::string CheckTrue = "Y";
    std::string CheckFalse = "N";
    std::string FloatFormat = "%.2f";
    TVAlignment VAlignment = vtaTop;
    bool EnableHTML = true;
    bool FixedRowAlways = false;
    bool FixedColAlways = false;

    // The counts as the grid sets them: RowCount also bounds the display hook (RowCountLimit),
    // and with the "always" flags one fixed row (column) stays once there are two.
    void SetRowCount(int value);
    void SetColCount(int value);

    // Fixed counts read 1 when 0 and the "always" flag is set.
    int FixedRows() const noexcept;
    int FixedCols() const noexcept;

    // The update counter brackets bulk changes; painting resumes with one full repaint.
    void BeginUpdate() noexcept { ++m_updateCount; }
    void EndUpdate();
    void ResetUpdate() noexcept { m_updateCount = 0; }
    int UpdateCount() const noexcept { return m_updateCount; }

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Cell questions (built-in answer, then the event)

    virtual void GetCellFormat(
        int col, TSortStyle& style, std::string& prefix, std::string& suffix);
    virtual TEditorType GetCellEditor(int col, int row);
    virtual bool IsFixedCell(int col, int row, bool isFixed);
    virtual bool CanEditCell(int col, int row);
    virtual std::string GetCheckTrue(int col, int row);
    virtual std::string GetCheckFalse(int col, int row);

    TGridFormatEvent OnGetFormat;
    TGetEditorTypeEvent OnGetEditorType;
    TIsFixedCellEvent OnIsFixedCell;
    TCanEditCellEvent OnCanEditCell;
    TGetCheckEvent OnGetCheckTrue;
    TGetCheckEvent OnGetCheckFalse;
    TCheckBoxClickEvent OnCheckBoxClick;

    // ---------------------------------------------------------------------------------------------
    // [SECTION] Cell graphics, check boxes, typed values

    TCellGraphic* CreateCellGraphic(int col, int row);
    bool RemoveCellGraphic(int col, int row);
    virtual TCellGraphic* GetCellGraphic(int col, int row) const;
    virtual TCellType GetCellType(int col, int row) const;

    void AddCheckBox(int col, int row, bool state, bool data);
    void RemoveCheckBox(int col, int row);
    bool HasCheckBox(int col, int row) const;
    bool HasCheckBoxOrRadio(int col, int row) const;
    // The state of the cell's own check box; false (state untouched) for any other cell.
    bool GetCheckBoxState(int col, int row, bool& state);
    // Check boxes only: a plain box takes the state, a data box its true or false text.
    void SetCheckBoxState(int col, int row, bool state);
    virtual bool ToggleCheckBox(int col, int row, bool askCanEdit);

    // A radio group over the options, the selected one by index (-1: by the cell's text).
    void AddRadio(int col, int row, std::vector<std::string> options, int index);
    bool IsRadioCell(int col, int row) const;
    const std::vector<std::string>* GetRadioOptions(int col, int row) const;
    bool GetRadioIndex(int col, int row, int& index) const;
    void ToggleRadio(int col, int row, bool askCanEdit);
    bool IsButtonCell(int col, int row) const;
    bool GetCellComment(int col, int row, std::string& comment) const;
    void GetCellErrorRange(int col, int row, int& from, int& length) const;
    bool GetCellRotation(int col, int row, int& angle) const;

    // Raises ECellGridError when the text is no whole integer ("" reads 0).
    int IntegerCells(int col, int row) const;
    void SetIntegerCells(int col, int row, int value);
    // Raises ECellGridError when the text is no number ("" reads 0).
    double FloatCells(int col, int row) const;
    void SetFloatCells(int col, int row, double value);
    void SetDateCells(int col, int row, TDateTime value);
    // The value written by FloatFormat ("%.Nf", "%f", "%e", "%g", with text around).
    std::string FormatFloat(double value) const;

protected:
    // No window: nothing to repaint.
    virtual void InvalidateGrid();
    virtual void InvalidateFooter();

private:
    int m_updateCount = 0;
};

} // namespace grid
