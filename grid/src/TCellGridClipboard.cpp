// TCellGrid's clipboard and cell streams. Not built yet: the operations raise, the questions
// answer empty.
#include "grid/GridClipboard.h"
#include "grid/TCellGrid.h"

namespace grid {

void TCellGrid::SaveCellsToStream(TStream&, const TGridRect&)
{
    throw ECellGridError("Cell streams are not built yet");
}

void TCellGrid::LoadCellsFromStream(TStream&, TPoint)
{
}

bool TCellGrid::CopySelectionToClipboard(const TGridRect&)
{
    return false;
}

void TCellGrid::CopyToClipboard()
{
}

void TCellGrid::CutToClipboard()
{
}

void TCellGrid::PasteFromClipboard()
{
}

TGridRect TCellGrid::PasteText(int, int, std::string_view)
{
    return { 0, 0, -1, -1 };
}

TSize TCellGrid::TextSize(std::string_view) const
{
    return {};
}

std::string TCellGrid::RangeToText(const TGridRect&)
{
    return {};
}

void TCellGrid::CellsChanged(const TRect&)
{
}

} // namespace grid
