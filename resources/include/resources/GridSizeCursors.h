// The grid's hot-spot cursors, drawn by our own code: 8010 (select a row), 8011 (select a
// column) and 8012 (select all, and the selection's resizer), 32 x 32 pictures with their hot
// spots. The grid registers them before it first shows one.
#pragma once

#include "resources/GridCursors.h"

namespace resources {

// The picture of cursor 8010, 8011 or 8012 with its hot spot; nullptr for any other id. Made on
// first use and kept for the run. Main thread only.
const TBitmap* GridSizeCursorImage(TCursor id, TPoint& hotSpot);
// Hands 8010..8012 to the screen (TScreen::SetCursors) unless it has them; nothing without a
// screen.
void RegisterGridSizeCursors();

} // namespace resources
