// The small helpers of the cell markup: colours, entities, attribute reading, CONTROL tags and
// what an anchor may open. The layout and drawing of markup live in HTMLLayout.h.
#pragma once

#include "platform/Types.h"

#include <string>
#include <string_view>

// A colour name, lower-cased before the lookup: the sixteen fixed names ("clred" ...) and then
// the system names ("clbtnface" ...: 0xFF000000 plus the index). An unknown name gives 0.
TColor HTMLColorByName(std::string_view name);
// "#RRGGBB" to a colour (red in the low byte). Digits 0-9 and A-F in either case; what is not a
// digit counts as 0, a short value reads as far as it goes.
TColor HTMLHexColor(std::string_view value);
// A colour value of a tag: "#" and hex digits, or a name.
TColor HTMLColor(std::string_view value);

// Decodes the entities of a text run once, from left to right: "&amp;lt;" gives "&lt;". The
// single-byte signs come through the Western Windows code page as UTF-8; an unknown or
// unterminated entity stays as written.
std::string DecodeHTMLEntities(std::string_view text);

// The position of needle in text without regard to ASCII case, or npos.
std::size_t FindNoCase(std::string_view text, std::string_view needle, std::size_t from = 0);
// A decimal number clamped to 0..32767: leading blanks and a sign allowed, reading stops at the
// first other character; 0 when there is no digit.
int HTMLNumber(std::string_view text);

// The value of attribute name (any case) in a tag's text: the text between the double quotes
// after "NAME=", or up to the next blank when it is not quoted. Empty when absent; found is set
// when the attribute is there.
std::string HTMLAttribute(std::string_view tag, std::string_view name, bool* found = nullptr);

std::string DecodeLtGt(std::string_view text);
std::string EncodeLtGt(std::string_view text);

struct HTMLControlTag {
    std::string Type; // upper-cased
    std::string ID;
    std::string Width;
    std::string Value; // "&lt;" and "&gt;" decoded
};
// Reads a CONTROL tag's quoted attributes; a missing one gives "".
HTMLControlTag ParseControlTag(std::string_view tag);
// Rewrites the first CONTROL tag whose ID is id with value; false when there is none.
bool ReplaceControlValue(std::string& html, std::string_view id, std::string_view value);

// What clicking an anchor may do. Anchors come from library files, so only web and mail
// addresses reach the desktop, and only cell references move inside the grid.
enum class HTMLAnchorAction {
    None, // opens nothing
    OpenAddress, // "http://", "https://" or "mailto:": hand to the desktop's opener
    GotoCell, // "CELL://" and a reference "R<row>C<column>": the caller checks the range
};
struct HTMLAnchorTarget {
    HTMLAnchorAction Action = HTMLAnchorAction::None;
    int Col = 0;
    int Row = 0;
};
// Schemes and "R", "C" in any case. An address with a blank or a control character, a cell
// reference that does not read, and everything else (paths, "file:", other schemes, bare
// names) open nothing.
HTMLAnchorTarget ClassifyHTMLAnchor(std::string_view href);
