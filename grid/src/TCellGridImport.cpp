// TCellGrid's import of comma-separated text and worksheets. Not built yet: the loads raise and
// the settings keep nothing.
#include "grid/GridImport.h"
#include "grid/TCellGrid.h"

namespace grid {

void TCellGrid::LoadFromCSV(const std::string&, bool)
{
    throw ECellGridError("CSV import is not built yet");
}

void TCellGrid::LoadFromXLS(const std::string&, const std::string&)
{
    throw ECellGridError("Worksheet import is not built yet");
}

char TCellGrid::Delimiter() const
{
    return 0;
}
void TCellGrid::SetDelimiter(char)
{
}
char TCellGrid::DetectedDelimiter() const
{
    return 0;
}
bool TCellGrid::CSVFixedCells() const
{
    return false;
}
void TCellGrid::SetCSVFixedCells(bool)
{
}
bool TCellGrid::CSVTildeBreaks() const
{
    return false;
}
void TCellGrid::SetCSVTildeBreaks(bool)
{
}

} // namespace grid
