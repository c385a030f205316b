// The text of a cell's markup without its tags, as the grid sorts and copies it.
#pragma once

#include <string>
#include <string_view>

// Every "<BR>" and "<HR>" (any case) becomes CR LF, then every run from "<" to the next ">" is
// removed; a "<" without a ">" after it removes the rest. Entities stay as written. Linear in
// the length of the markup.
std::string HTMLToPlainText(std::string_view html);
