// The grid's drag and drop state: the dragged rectangle, the drop target and the drop source.
#pragma once

namespace grid {

class GridDragDrop { };

} // namespace grid
