// The grid's cursors and panning pictures, drawn by our own code: the pan cursors 8000 (no
// direction) and 8001..8008 (down, left, right, up, up-right, up-left, down-right, down-left),
// the link cursor 8009, the hot-spot cursors 8010 (select a row), 8011 (select a column) and
// 8012 (select all, the selection's resizer); the 32 x 32 pan origins "INTLI1" (both ways),
// "INTLI2" (vertical) and "INTLI3" (horizontal).
#pragma once

#include "platform/TScreen.h"

#include <string_view>

class TBitmap;

namespace resources {

inline constexpr TCursor GridPanCursor = 8000;
inline constexpr TCursor GridLinkCursor = 8009;
inline constexpr TCursor GridRowSelectCursor = 8010;
inline constexpr TCursor GridColSelectCursor = 8011;
inline constexpr TCursor GridAllSelectCursor = 8012;

// The picture of cursor id with its hot spot; nullptr for an id outside 8000..8012. Made on
// first use and kept for the run. Main thread only.
const TBitmap* GridCursorImage(TCursor id, TPoint& hotSpot);
// The pan cursors alone: 8000..8008 with the hot spot at their middle, nullptr for any other id.
const TBitmap* GridPanCursorImage(TCursor id, TPoint& hotSpot);
// The pan origin picture of that name; nullptr for any other name.
const TBitmap* GridPanPicture(std::string_view name);
// Hands the cursors 8000..8012 to the screen (TScreen::SetCursors) once.
void RegisterGridCursors();

} // namespace resources
