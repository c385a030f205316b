// The class library's edit masks as Qt input masks. A mask there reads "mask;save;blank": the
// mask characters, whether the literals are saved with the text (no Qt twin: ignored) and the
// character shown for a place not yet filled ("_" when left out). docs/grid.md has the table.
#pragma once

#include <string>
#include <string_view>

struct TLocaleInfo;

// The Qt input mask for a class-library mask ("" for ""), with the date and time separators of
// the locale given (the settings in force when none is).
std::string EditMaskToInputMask(std::string_view mask);
std::string EditMaskToInputMask(std::string_view mask, const TLocaleInfo& locale);
