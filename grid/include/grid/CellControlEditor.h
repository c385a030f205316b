// A control the grid shows over a cell for one edit (spin, combo, date picker, edit button, rich
// edit and the others): everything but the grid's own in-place text editor and the custom link.
// The editing core opens it, focuses Control(), posts the key that started the edit to it, and
// on the edit's end closes it and writes Text() into the cell once, only when it differs from the
// text the edit started with. The control is a component the grid owns; it is made on first use
// and kept, hidden and disabled, between edits.
#pragma once

#include "platform/TCanvas.h"
#include "platform/Types.h"

#include <optional>
#include <string>

class TWinControl;

namespace grid {

// Where and how the control shows for one edit.
struct CellEditorPlace {
    // The cell less one pixel at the right and the bottom, in the grid's client coordinates
    // (mirrored when the grid reads right to left).
    TRect rect;
    // The cell's background and font, as painting computes them.
    TColor color = clWindow;
    TFont font;
    // The edited cell: real column and row.
    int col = 0;
    int row = 0;
};

class CellControlEditor {
public:
    virtual ~CellControlEditor() = default;

    // Places the control, shows and enables it, gives it the cell's look and loads the cell's
    // text. It does not take the focus: the core focuses Control() next.
    virtual void Open(const CellEditorPlace& place, const std::string& cellText) = 0;
    // The window that takes the focus and the pending key.
    virtual TWinControl& Control() = 0;
    // The text the edit ends with; nullopt for an editor that writes nothing (check box, button).
    virtual std::optional<std::string> Text() const = 0;
    // Hides and disables the control; it stays for the next edit.
    virtual void Close() = 0;
    // The grid's MaxEditLength changed while the editor is open: a text editor takes it as its
    // limit in characters at once (0: none). Others ignore it.
    virtual void SetLengthLimit(int) { }
};

} // namespace grid
