// The state of a grid's cell edits. The grid has no cell editors of its own yet, so no edit ever
// runs: ending one ends nothing and every value passes. The grid's side (the hooks the program
// and subclasses override) is in TCellGridEdit.cpp.
#pragma once

#include <string>

namespace grid {

class GridEditor {
public:
    // Whether a cell edit runs.
    bool Editing() const noexcept { return m_editing; }
    // Ends the running edit; false when none ran.
    bool End() noexcept;
    // Whether the value an edit ends with may go into the cell. Only a running edit's value is
    // checked, and none runs yet: every value passes.
    bool Validate(const std::string& value) const noexcept;

private:
    bool m_editing = false;
};

} // namespace grid
