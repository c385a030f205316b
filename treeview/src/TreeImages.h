// Drawing helpers of the tree's start-up, shared by the start-up and nothing else.
#pragma once

#include "treeview/TreeGlobals.h"

namespace treeview {

// The system-style check lists are a menu check mark (13 on Linux) plus 3 pixels square.
constexpr int SystemCheckSize = 13 + 3;

// Replaces white, silver and grey by the window, button face and button shadow colours.
void MapSystemColors(TBitmap& bitmap);
// Radio buttons 1-8, check boxes 9-16, mixed check boxes 17-20 in the system's own look, with
// image 0 blank and the push buttons 21-24 copied, centred, from buttons.
void BuildSystemCheckImages(TImageList& list, bool flat, const TImageList& buttons);
// The cursor picture of a name ("TREE_HEADERSPLIT", "TREE_MOVEALL", ...), 32 x 32 with its
// transparent colour set; empty for an unknown name.
TBitmap CursorImage(std::string_view name);

} // namespace treeview
