// The rich edit the grid opens over an edRichEdit cell. Its text is RTF: it opens a rich-text
// cell as the document the RTF reads as, any other text as one plain paragraph, and ends with
// the RTF of what the user made of it. An edit that changed nothing ends with the cell's own
// text, byte for byte, so the grid writes nothing.
//
// Keys it hands back to the grid (TCellGrid::HandleEditorKey): Return (Ctrl+Return and, with
// Navigation.LineFeedOnEnter, Return itself start a new paragraph instead), Tab, Up on the first
// line and Down on the last, wrapped lines counted; Escape ends the edit without writing. Losing
// the focus to another control ends it through EndControlEdit (a move to another program does
// not). With SizeWhileTyping.Height and Multilinecells, text that needs more room than the row
// grows the row, and the edit with it, while the row still ends inside the grid. Caret and
// selection moves run the grid's OnRichEditSelectionChange, with the edit as the sender.
#pragma once

#include "grid/CellControlEditor.h"
#include "platform/TRichEdit.h"

#include <string>
#include <string_view>

namespace grid {

class TCellGrid;

class TCellRichEdit : public TRichEdit {
public:
    // Owned by the grid and parented to it, hidden and disabled until an edit opens it.
    explicit TCellRichEdit(TCellGrid& grid);

    // The document as RTF.
    std::string RichText() const;
    // Reads RTF; a text that is no RTF becomes one plain paragraph, its line ends line breaks.
    void SetRichText(std::string_view text);

    // The edRichEdit road the grid's editing core drives.
    CellControlEditor& Editor() noexcept { return m_road; }

    void WndProc(TMessage& message) override;

protected:
    void KeyDown(WORD& key, TShiftState shift) override;

private:
    class Road final : public CellControlEditor {
    public:
        explicit Road(TCellRichEdit& edit)
            : m_edit(edit)
        {
        }
        void Open(const CellEditorPlace& place, const std::string& cellText) override;
        TWinControl& Control() override { return m_edit; }
        std::optional<std::string> Text() const override;
        void Close() override;

    private:
        TCellRichEdit& m_edit;
    };

    // Whether an edit shows the control and the grid is not going.
    bool live() const noexcept;
    void resizeRequested(int height);
    void selectionChanged();

    TCellGrid& m_grid;
    Road m_road { *this };
    // While an edit shows the control: what it opened with, whether Escape dropped it.
    bool m_open = false;
    bool m_cancelled = false;
    int m_row = -1;
    std::string m_openedText;
    TRichDocument m_openedDocument;
};

} // namespace grid
