// What the tree control sets up once per process: the check and utility image lists, its
// cursors and the names of its clipboard formats. Painting and the clipboard only read these.
#pragma once

#include "platform/DataDrag.h"
#include "platform/TBitmap.h"
#include "platform/TImageList.h"
#include "platform/TScreen.h"
#include "treeview/TreeClipboard.h"
#include "treeview/TreeTypes.h"

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace treeview {

// Runs the start-up on the first call only; every tree constructor calls it. Main thread.
void InitializeGlobals();
// Ends the position cache worker, frees the image lists and forgets the start-up, so that the
// next InitializeGlobals runs it again. The cursors stay registered with the screen, which has
// no way to drop one.
void FinalizeGlobals();
bool GlobalsInitialized() noexcept;
// Fills the check image lists drawn in system colours again, after those colours changed.
void ReloadCheckImages();

// The process-wide check images of a kind: 25 images in the index order painting uses.
// nullptr for ckCustom (the tree brings its own) and before the start-up.
TImageList* CheckImageList(TCheckImageKind kind) noexcept;
// Drop marks (0 before, 1 after), sort glyphs (2 descending, 3 ascending, 4 and 5 the same for
// themed headers) and the hot bar of flat headers (6 left end, 7 middle, 8 right end).
TImageList* UtilityImages() noexcept;

// Our built-in pictures by name ("TREE_CHECK_LIGHT", "TREE_UTILITIES", ...): a strip of squares.
// An unknown name gives an empty bitmap.
TBitmap InternalImageStrip(std::string_view name);
// Cuts strip into squares of its height and puts them into list, each with its top-left pixel
// as transparent colour. With mapColors white, silver and grey become the window, button face
// and button shadow colours first. An empty strip is an assertion failure naming name.
void FillImageList(TImageList& list, const TBitmap& strip, const std::string& name, bool mapColors);

// Cursors. 100 is the header's column-split cursor; the wheel-panning cursors follow it.
constexpr TCursor crHeaderSplit = 100;
constexpr TCursor crTreeMoveAll = 101;
constexpr TCursor crTreeMoveEW = 102;
constexpr TCursor crTreeMoveNS = 103;
constexpr TCursor crTreeMoveNW = 104;
constexpr TCursor crTreeMoveSW = 105;
constexpr TCursor crTreeMoveW = 106;
constexpr TCursor crTreeMoveNE = 107;
constexpr TCursor crTreeMoveSE = 108;
constexpr TCursor crTreeMoveE = 109;
constexpr TCursor crTreeMoveN = 110;
constexpr TCursor crTreeMoveS = 111;

// Blended painting takes the fast path on every processor we build for.
#if defined(__x86_64__) || defined(_M_X64)
constexpr bool MMXAvailable = true;
#else
constexpr bool MMXAvailable = false;
#endif

// Clipboard format names and their ids. Ids of named formats start at 0xC000; the two text
// formats keep their fixed numbers (the layer's registry predefines them).
using ::CF_TEXT;
using ::CF_UNICODETEXT;

// Gives the id of a format name in the layer's one registry (RegisterClipboardFormat),
// registering it on first use; names compare without regard to ASCII case. An id past 65535
// raises ERangeError.
std::uint16_t RegisterClipboardFormatName(std::string_view name);
// The id of "String Tree Reference"; 0 before the start-up.
std::uint16_t TreeReferenceFormat() noexcept;
// The formats trees render, in priority order (TreeClipboard.h registers more).
const std::vector<TreeClipboardFormat>& TreeClipboardFormats() noexcept;

} // namespace treeview
