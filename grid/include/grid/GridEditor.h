// The state of a grid's cell edits: whether one runs and which, the text the edited cell had
// when it started, the pending key, the edit serial, the settings every text editor takes, the
// link, and the control editors made so far. The grid's side (the hooks the program and
// subclasses override, the order of things) is in TCellGridEdit.cpp.
#pragma once

#include "grid/CellControlEditor.h"
#include "grid/TBaseGrid.h"

#include <array>
#include <cstdint>
#include <string>

namespace grid {

class TEditLink;

class GridEditor {
public:
    // Whether a cell edit runs.
    bool Editing() const noexcept { return m_editing; }
    // Starts an edit of (col, row) (real column) that began with `text`; a new serial. The edit
    // waits for its validation, against that text.
    void Start(int col, int row, TEditorType type, std::string text);
    // Ends the running edit; false when none ran. What the edit started with stays readable.
    bool End() noexcept;
    // Marks the running edit cancelled (Escape): its end writes nothing and puts back the start.
    void Cancel() noexcept { m_cancelled = m_editing; }
    bool Cancelled() const noexcept { return m_editing && m_cancelled; }

    // An editor was shown for the running edit (the grid validates before leaving the cell).
    bool Started() const noexcept { return m_editing && m_started; }
    void SetStarted(bool value) noexcept { m_started = value; }

    // Validation: it runs once per edit unless it refuses, against the text the cell had before
    // the edit (or before the last accepted value); not while it runs already.
    bool ValidationDue() const noexcept { return m_editing && m_validateDue && !m_validating; }
    const std::string& TextBefore() const noexcept { return m_textBefore; }
    // Brackets one validation: Begin clears the due mark, End sets it again on a refusal and
    // takes the accepted text as the one later values compare with.
    void BeginValidation() noexcept
    {
        m_validating = true;
        m_validateDue = false;
    }
    void EndValidation(bool valid, std::string cellText)
    {
        m_validating = false;
        m_validateDue = !valid;
        m_textBefore = std::move(cellText);
    }
    bool Validating() const noexcept { return m_validating; }

    // goEditing was switched off because OnCanEditCell refused the current cell; the next cell
    // that may be edited switches it on again.
    bool EditingOffHere = false;
    // AdvanceEditCell is moving the cell (it fires OnCellChanging itself).
    bool Advancing = false;
    // HandleEditorKey is running.
    bool HandlingKey = false;
    // The grid's focus message does nothing of its own while set (an editor moving the focus
    // back and forth).
    bool SuppressFocus = false;

    // The first half of a character typed on the grid, waiting for its second.
    char16_t HeldHighSurrogate = 0;
    std::uint32_t Serial() const noexcept { return m_serial; }
    TEditorType Type() const noexcept { return m_editing ? m_type : edNormal; }
    // The type of the running edit, or of the last one once it ended.
    TEditorType LastType() const noexcept { return m_type; }
    int Col() const noexcept { return m_col; }
    int Row() const noexcept { return m_row; }
    const std::string& SavedText() const noexcept { return m_savedText; }

    // The key that started the edit, handed to the editor when it opens (0: none).
    char32_t PendingKey() const noexcept { return m_pendingKey; }
    void SetPendingKey(char32_t key) noexcept { m_pendingKey = key; }
    char32_t TakePendingKey() noexcept
    {
        const char32_t key = m_pendingKey;
        m_pendingKey = 0;
        return key;
    }

    int MaxEditLength = 0;
    char32_t PasswordChar = U'*';
    bool ExcelStyleDecimalSeparator = false;
    TEditLink* Link = nullptr;

    // The control editor made for a type so far; nullptr before its first use.
    CellControlEditor*& ControlEditor(TEditorType type) { return m_controls.at(type); }

private:
    bool m_editing = false;
    bool m_cancelled = false;
    bool m_started = false;
    bool m_validateDue = false;
    bool m_validating = false;
    std::string m_textBefore;
    std::uint32_t m_serial = 0;
    TEditorType m_type = edNormal;
    int m_col = -1;
    int m_row = -1;
    std::string m_savedText;
    char32_t m_pendingKey = 0;
    std::array<CellControlEditor*, edRichEdit + 1> m_controls {};
};

} // namespace grid
