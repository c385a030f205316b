// The editors of the HTML form controls in cells: an edit box over an "EDIT" control and a combo
// box over a "COMBO" control. The grid makes one of each on first use (hidden, disabled, its
// child) and opens it over a control; the value it closes with goes back through a callback.
#pragma once

#include "grid/CellCombo.h"
#include "platform/TEdit.h"

#include <functional>
#include <string>
#include <vector>

namespace grid {

// Receives the value an editor closed with.
using TFormControlDone = std::function<void(const std::string& value)>;

// What both editors share: one open edit at a time, closed by Return, Tab or the focus leaving
// (the value goes to the callback once) or by Escape (nothing goes back).
class FormControlSession {
public:
    bool IsOpen() const noexcept { return static_cast<bool>(m_done); }

protected:
    void start(TWinControl& control, const TRect& rect, TFormControlDone done);
    // Hides the control, then hands value to the callback when commit is set.
    void finish(TWinControl& control, bool commit, const std::string& value);
    // Whether key (Return, Tab, Escape) closes the open editor, and commit: with its value.
    bool closingKey(WORD key, bool& commit) const noexcept;

private:
    TFormControlDone m_done;
};

class TControlEdit : public TEdit, public FormControlSession {
public:
    explicit TControlEdit(TComponent* owner);

    void Open(const TRect& rect, const std::string& value, TFormControlDone done);
    // Closes with the value shown (Commit) or with nothing (Cancel); nothing when not open.
    void Commit();
    void Cancel();

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoExit() override;
};

// A choice from the list closes it at once; with an edit box (editable) the text typed goes back
// on Return, Tab or the focus leaving.
class TControlCombo : public TCellComboBox, public FormControlSession {
public:
    explicit TControlCombo(TComponent* owner);

    void Open(const TRect& rect, const std::string& value, const std::vector<std::string>& values,
        bool editable, int dropCount, TFormControlDone done);
    void Commit();
    void Cancel();

protected:
    void KeyDown(WORD& key, TShiftState shift) override;
    void DoExit() override;
    void Change() override;
};

} // namespace grid
