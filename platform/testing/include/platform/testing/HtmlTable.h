// HTML tables read back by the toolkit's HTML reader, so that tests check what a browser-like
// reader makes of exported markup rather than the markup's spelling.
#pragma once

#include <string>
#include <string_view>
#include <vector>

struct HtmlCell {
    // The cell's text as shown (entities resolved), paragraphs and lines joined by "\n".
    std::string Text;
    int ColSpan = 1;
    // The background as "#rrggbb", "" when the cell sets none.
    std::string Background;
};

// The cells of every table in html (UTF-8), tables in document order, then rows, then the
// cells each row starts (a spanned cell once). Needs the GUI.
std::vector<std::vector<std::vector<HtmlCell>>> HtmlTableCells(std::string_view html);
