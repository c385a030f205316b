// The control editors the grid shows over a cell for the combo, edit-button, unit, check box,
// date and button editor types. Each is the control itself, made by the grid on first use
// (owner and parent: the grid) and kept hidden and disabled between edits.
//
// What they share: Return, and Tab while the grid's goTabs is on, end the edit through the
// grid's HandleEditorKey (Tab then moves the grid, Return advances as Navigation says); Escape
// ends it with nothing written; losing the focus to another control ends it through
// EndControlEdit. Each editor adds leaving keys of its own; the text editors let the grid
// validate their text before they leave by key. The grid writes Text() once, when it differs
// from the cell, and fires OnEditingDone once.
#pragma once

#include "grid/CellCombo.h"
#include "grid/CellControlEditor.h"
#include "grid/CellEdit.h"
#include "grid/NumericInput.h"
#include "grid/TBaseGrid.h"
#include "platform/TCheckBox.h"
#include "platform/TDateTimePicker.h"

#include <cstdint>
#include <optional>
#include <string>

namespace grid {

class TCellGrid;

// The part every control editor has: the grid, the edit it serves, and the keys and focus loss
// that end it.
class ControlEditorRoad {
public:
    explicit ControlEditorRoad(TCellGrid& grid)
        : m_grid(grid)
    {
    }

    TCellGrid& Grid() const noexcept { return m_grid; }
    // The cell of the edit it serves (real column).
    int EditCol() const noexcept { return m_col; }
    int EditRow() const noexcept { return m_row; }
    // Escape ended the edit: nothing is written.
    bool Cancelled() const noexcept { return m_cancelled; }

protected:
    // Places and shows the control for an edit and remembers the edit.
    void begin(TWinControl& control, const CellEditorPlace& place);
    // Hides and disables the control; the exit this causes ends nothing.
    void end(TWinControl& control);
    // The keys besides Return, Escape and Tab (with goTabs) that end an editor's edit.
    struct LeavingKeys {
        bool upDown = false; // the edit ends and the grid moves
        bool leftRight = false; // the edit ends; the grid stays
        bool pageAndEnd = false; // PgUp, PgDn and End: the edit ends; the grid stays
    };
    enum class KeyOutcome { None, Ended, Refused };
    // Ends the edit on a leaving key (key becomes 0). With value, the grid's validation decides
    // first: refused, the key is swallowed and the editor takes the cell's text back.
    KeyOutcome editorKey(
        WORD& key, TShiftState shift, const LeavingKeys& keys, const std::string* value = nullptr);
    // The text of the edited cell.
    std::string cellText() const;
    // The control lost the focus to another control.
    void exited();

private:
    // Whether the edit the control was opened for still runs.
    bool live() const noexcept;

    TCellGrid& m_grid;
    std::uint32_t m_serial = 0;
    int m_col = -1;
    int m_row = -1;
    bool m_cancelled = false;
    bool m_closing = false;
};

// edComboEdit (an edit box over the list) and edComboList (the list only), with the grid's
// LookupItems. A text the user did not change, or a cell value the list does not hold, is
// written back as it was.
class TGridCombo : public TCellComboBox, public CellControlEditor, public ControlEditorRoad {
public:
    TGridCombo(TCellGrid& grid, TEditorType type);

    void Open(const CellEditorPlace& place, const std::string& cellText) override;
    TWinControl& Control() override { return *this; }
    std::optional<std::string> Text() const override;
    void Close() override;
    void SetLengthLimit(int value) override { SetMaxLength(value); }

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoExit() override;
    void Change() override;

private:
    bool m_changed = false;
    // The choice last reported to the grid, so that typing within one choice reports nothing.
    int m_reportedIndex = -1;
};

// edEditBtn, edNumericEditBtn and edFloatEditBtn: an edit box with a "..." button. The button
// (or F4) fires the grid's OnEllipsClick with the text, and a text the handler changed goes into
// the box. The numeric types filter what is typed as the numeric in-place types do.
class TGridEditBtn : public TCellEditBtn, public CellControlEditor, public ControlEditorRoad {
public:
    TGridEditBtn(TCellGrid& grid, TEditorType type);

    void Open(const CellEditorPlace& place, const std::string& cellText) override;
    TWinControl& Control() override { return *this; }
    std::optional<std::string> Text() const override;
    void Close() override;
    void SetLengthLimit(int value) override { SetMaxLength(value); }
    void ButtonClick() override;
    void WndProc(TMessage& message) override;
    // Refused characters so far.
    int Beeps() const noexcept { return m_beeps; }

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoExit() override;

private:
    TEditorType m_type;
    int m_beeps = 0;
};

// edUnitEditBtn: a number and its unit. The cell's text is parted into the number and the
// longest of Units it ends with; the edit writes the number followed by UnitID.
class TGridUnitEditBtn : public TCellUnitEditBtn,
                         public CellControlEditor,
                         public ControlEditorRoad {
public:
    explicit TGridUnitEditBtn(TCellGrid& grid);

    void Open(const CellEditorPlace& place, const std::string& cellText) override;
    TWinControl& Control() override { return *this; }
    std::optional<std::string> Text() const override;
    void Close() override;
    void SetLengthLimit(int value) override { SetMaxLength(value); }

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoExit() override;

private:
    // Parts text into the number the box shows and UnitID.
    void load(const std::string& text);
};

// edCheckBox: a check box ticked when the cell holds the grid's CheckTrue text. It writes
// nothing; the program reads Checked when the edit is done.
class TGridCheckBox : public TCheckBox, public CellControlEditor, public ControlEditorRoad {
public:
    explicit TGridCheckBox(TCellGrid& grid);

    void Open(const CellEditorPlace& place, const std::string& cellText) override;
    TWinControl& Control() override { return *this; }
    std::optional<std::string> Text() const override { return std::nullopt; }
    void Close() override;

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoExit() override;
};

// edDateEdit (calendar), edDateEditUpDown (arrows) and edTimeEdit. A date shows in the locale's
// short date format, a time as hours, minutes and seconds. A cell that holds no date (or time)
// opens at today (or now) and is written only when the user changed the value. With
// ShowCheckbox an empty cell opens unticked, and an unticked picker writes "".
class TGridDatePicker : public TDateTimePicker, public CellControlEditor, public ControlEditorRoad {
public:
    TGridDatePicker(TCellGrid& grid, TEditorType type);

    void Open(const CellEditorPlace& place, const std::string& cellText) override;
    TWinControl& Control() override { return *this; }
    std::optional<std::string> Text() const override;
    void Close() override;

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoExit() override;

private:
    TDateTime m_openValue = 0;
    bool m_openChecked = true;
};

// edButton: a push button captioned with the cell's text; a click, or Space, fires the grid's
// OnButtonClick. It writes nothing. It draws itself, so that it sees its keys first.
class TGridButton : public TCustomControl, public CellControlEditor, public ControlEditorRoad {
public:
    explicit TGridButton(TCellGrid& grid);

    const std::string& Caption() const noexcept { return m_caption; }
    void Open(const CellEditorPlace& place, const std::string& cellText) override;
    TWinControl& Control() override { return *this; }
    std::optional<std::string> Text() const override { return std::nullopt; }
    void Close() override;
    void Click() override;
    void WndProc(TMessage& message) override;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoExit() override;

private:
    std::string m_caption;
    bool m_down = false;
};

} // namespace grid
