// The rules the grid's cell painter follows, as plain functions of their inputs: text flags,
// where a check box, radio group or other graphic goes, which radio option is on, where the sort
// glyph stands, band colours and progress values. The painter (TCellGridPaint.cpp) draws with
// them; tests check them without a window.
#pragma once

#include "grid/GridSettings.h"
#include "grid/TBaseGrid.h"
#include "grid/TCellGraphic.h"
#include "platform/Types.h"

#include <string>
#include <string_view>
#include <vector>

namespace grid {

// DrawText flags for a plain cell text. oneLine: the text has no line break. With neither word
// wrap nor multi-line cells every text stands on one line.
UINT CellTextFlags(bool oneLine, bool wordWrap, bool multiLineCells, bool endEllipsis,
    TAlignment hAlign, TVAlignment vAlign);

// The left edge of a check box of size in the cell, which follows the text's alignment.
// textWidth: the measured text width plus 2 when the cell has text, else 0. dataBox: a data
// check box, which never stands beside its text.
int CheckBoxLeft(const TRect& cell, TAlignment hAlign, int size, int textWidth, bool dataBox);

// Where a graphic of size goes in the cell (a 1-pixel margin inside it), by the graphic's own
// alignment; textWidth places haBeforeText and haAfterText beside the text.
TRect CellGraphicRect(const TRect& cell, TCellHAlign hAlign, TCellVAlign vAlign, TSize size,
    TAlignment textAlign, int textWidth);

// The text rectangle of a cell: inset by the text offset, less the room a graphic takes beside,
// above or below the text.
TRect CellTextRect(
    const TRect& cell, TPoint textOffset, TCellHAlign hAlign, TCellVAlign vAlign, TSize graphic);

// The option of a radio group that is on: index when it is 0 or more (and within the options),
// else the first option equal to text; -1 when none is.
int RadioOptionOn(const std::vector<std::string>& options, int index, std::string_view text);

// The sort glyph's centre in a header cell, beside a text of textWidth pixels.
TPoint SortGlyphPlace(
    const TRect& cell, TAlignment hAlign, TVAlignment vAlign, int textWidth, bool html);

// The band colour of a data row, or clNone when bands are off (not active, or their lengths sum to
// 0 or less, which gives no period to alternate by).
TColor BandColor(const TBands& bands, int row, int fixedRows);

// The percentage a progress cell shows: its text as an integer clamped to 0..100; a text that is
// no integer shows 0.
int ProgressPercent(std::string_view text);
// The filled width of a progress bar of width pixels at percent.
int ProgressFill(int percent, int width);

// A text of width x height turned counter-clockwise by angle degrees: the box it takes, and
// where its top-left corner (the point it turns about) goes inside that box. The corner moves
// by quadrant: down for up to 90 degrees, right and down up to 180, right up to 270, and right
// by the turned height above.
struct RotatedText {
    TSize Extent;
    TPoint Origin;
};
RotatedText RotatedTextPlace(int angle, int width, int height);

// The colours of the glVorn fixed-cell gradient's band of ten (silver at the top, white at the
// bottom).
TColor VornBandColor(int band);

} // namespace grid
