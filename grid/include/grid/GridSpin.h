// The spin edit as the grid's cell editor for edSpinEdit, edFloatSpinEdit, edTimeSpinEdit and
// edDateSpinEdit: one control for the four, its type set at each edit.
//
// It shows the cell's text as it is; an untouched spin gives that text back, so an edit nobody
// typed into leaves the cell alone. Keys that leave the edit (Tab with goTabs, Return, Up, Down)
// first have a changed text validated by the grid; a refused one goes back to the cell's text
// and the key is dropped. Escape gives back the text the edit started with. Losing the focus to
// another control ends the edit.
#pragma once

#include "grid/CellControlEditor.h"
#include "grid/CellSpin.h"

#include <cstdint>

namespace grid {

class TCellGrid;

class TGridSpin : public TCellSpinEdit, public CellControlEditor {
public:
    // Owned by the grid and shown on it; hidden and disabled until the first edit.
    explicit TGridSpin(TCellGrid& grid);

    void Open(const CellEditorPlace& place, const std::string& cellText) override;
    TWinControl& Control() override { return *this; }
    std::optional<std::string> Text() const override;
    void Close() override;

    void UpClick() override;
    void DownClick() override;

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoExit() override;

private:
    // A changed text passes the grid's validation, or goes back to the cell's text.
    bool validated();
    // The grid's spin click event of the type, for a step to value.
    void reportStep(bool up);

    TCellGrid& m_grid;
    std::string m_cellText; // the cell's text when the edit opened
    std::string m_shownText; // what the spin showed then (today for a date cell that had none)
    std::uint32_t m_serial = 0;
    int m_col = 0;
    int m_row = 0;
    bool m_open = false;
    bool m_cancelled = false;
};

} // namespace grid
