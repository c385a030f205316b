// The grid's cell control pictures, drawn by our own code: check boxes "CELLCHK01".."CELLCHK08",
// radio buttons "CELLRAD01".."CELLRAD08", node leaves "CELLLEAFOPEN", "CELLLEAFCLOSE" and the
// spin buttons' arrows "CellSpinUp", "CellSpinDown".
#pragma once

#include "platform/Types.h"

#include <string_view>

class TBitmap;

namespace resources {

// The colour of the pictures' top-left pixel, which stands for the background they are drawn on.
inline constexpr TColor GridGlyphBackground = 0xFF00FF;

// Check boxes and radio buttons are 13 x 13, leaves 11 x 11, spin arrows 9 x 6.
inline constexpr int GridGlyphSize = 13;

// The picture of that name (compared as written), made on first use and kept for the run;
// nullptr for a name the program has no picture for. Main thread only.
const TBitmap* GridBitmap(std::string_view name);

} // namespace resources
