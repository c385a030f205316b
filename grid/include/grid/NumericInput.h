// What the numeric editor types let through of a typed character; the in-place editor and the
// edit-button editors share the rules.
#pragma once

#include "grid/TBaseGrid.h"

#include <string>

namespace grid {

// How a typed character fares in a numeric text: taken, dropped silently, or refused with a beep.
enum class CharVerdict { Accept, Drop, Beep };
// The rules of the numeric editor types (edNumeric, edPositiveNumeric, edFloat and their edit
// button twins) for ch typed into text with the caret at selStart and selLength selected (UTF-16
// units). Every other type accepts every character.
CharVerdict FilterNumericChar(
    TEditorType type, char32_t ch, const std::u16string& text, int selStart, int selLength);

} // namespace grid
