// The grid's in-place text editor: the layer's editor with the grid's rules for typing (a filter
// per editor type, with beeps), pasting (the grid's vetoes, the type's conversions, the length
// limit), copying and cutting (the grid's vetoes), double clicks, and its focus: the grid hears
// where the focus went when the editor loses it.
#pragma once

#include "grid/TBaseGrid.h"
#include "platform/TInplaceEdit.h"

#include <functional>

namespace grid {

class TCellGrid;

class TCellInplaceEdit : public TInplaceEdit {
public:
    // The room above the first of several lines; one line takes the cell's text offset.
    static constexpr int LinesMarginTop = 2;

    // Owned by the grid and parented to it.
    explicit TCellInplaceEdit(TCellGrid& grid);
    // Grows the current row to hold that many lines of the editor's text; never shrinks it.
    void GrowRowToLines(int lines);

    // The type the running edit filters by; the grid sets it before each edit.
    TEditorType EditorType() const noexcept { return m_type; }
    void SetEditorType(TEditorType value) noexcept { m_type = value; }

    // Right-aligned text, for cells whose numbers stand at the right.
    bool VAlign() const noexcept { return RightAligned(); }
    void SetVAlign(bool value) { SetRightAligned(value); }

    // The editor lost the focus to the window given (0: none of the program's).
    std::function<void(TCellInplaceEdit& sender, HWND gaining)> OnFocusLost;

    void WndProc(TMessage& message) override;

protected:
    void CharTyped(char32_t ch, LPARAM keyData) override;
    void PasteFromClipboard() override;
    void CopyToClipboard() override;
    void CutToClipboard() override;
    void DblClick() override;
    // On a key's release: the lookup's completion and the sizes that follow the text.
    void KeyUp(WORD& key, TShiftState shift) override;

private:
    void completeFromLookup();
    void sizeToText();
    TCellGrid& m_grid;
    TEditorType m_type = edNormal;
};

} // namespace grid
