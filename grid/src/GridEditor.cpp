// The state of a grid's cell edits; see GridEditor.h.
#include "grid/GridEditor.h"

#include <utility>

namespace grid {

bool GridEditor::End() noexcept
{
    return std::exchange(m_editing, false);
}

bool GridEditor::Validate(const std::string&) const noexcept
{
    return true;
}

} // namespace grid
