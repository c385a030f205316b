// The state of a grid's cell edits; see GridEditor.h.
#include "grid/GridEditor.h"

#include <utility>

namespace grid {

void GridEditor::Start(int col, int row, TEditorType type, std::string text)
{
    m_editing = true;
    ++m_serial;
    m_type = type;
    m_col = col;
    m_row = row;
    m_textBefore = text;
    m_savedText = std::move(text);
    m_cancelled = false;
    m_started = false;
    m_validateDue = true;
    m_validating = false;
}

bool GridEditor::End() noexcept
{
    m_started = false;
    m_validateDue = false;
    return std::exchange(m_editing, false);
}

} // namespace grid
