// The grid's clipboard state: the copied origin and the copied mark.
#pragma once

namespace grid {

class GridClipboard { };

} // namespace grid
