// The grid's import settings: the CSV delimiter setting and the one the last load detected, the
// fixed-cells and tilde flags.
#pragma once

namespace grid {

class GridImport { };

} // namespace grid
