// TCellGrid's import of comma-separated text and worksheets (platform/Worksheet.h reads the
// workbook).
//
// Both loads read and check everything first (the file, its text, its fields or cells, the
// counts the grid would get), so a failure leaves the grid as it was; then they change the grid
// inside one update bracket and report the cells changed once.
#include "grid/CellUtil.h"
#include "grid/CsvReader.h"
#include "grid/GridImport.h"
#include "grid/TCellGrid.h"
#include "platform/DataLimits.h"
#include "platform/DateTime.h"
#include "platform/LocaleInfo.h"
#include "platform/TScreen.h"
#include "platform/Worksheet.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <fstream>

namespace grid {

namespace {

GridImport& settingsOf(std::unique_ptr<GridImport>& import)
{
    if (!import)
        import = std::make_unique<GridImport>();
    return *import;
}

std::string limitMessage(const std::string& fileName, DataLimits::TLimit limit)
{
    return "File " + fileName + " exceeds the limit of " + DataLimits::LimitText(limit);
}

// The whole file, or ECellGridError.
std::string readWholeFile(const std::string& fileName)
{
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw ECellGridError("Cannot open file " + fileName);
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        throw ECellGridError("Cannot open file " + fileName);
    if (static_cast<std::uint64_t>(size) > DataLimits::File)
        throw ECellGridError(limitMessage(fileName, DataLimits::TLimit::FileSize));
    in.seekg(0, std::ios::beg);
    std::string bytes(static_cast<std::size_t>(size), '\0');
    if (!in.read(bytes.data(), size))
        throw ECellGridError("Cannot open file " + fileName);
    return bytes;
}

// A worksheet value as the grid shows it: numbers in their shortest round-trip form with the
// locale's decimal separator, dates by the short date (and the time when they have one).
std::string worksheetText(const TWorksheetCell& cell)
{
    switch (cell.Kind) {
    case TWorksheetValue::Text:
        return cell.Text;
    case TWorksheetValue::Boolean:
        return cell.Number != 0 ? "True" : "False";
    case TWorksheetValue::Date:
        return DateToStrByLocale(cell.Number)
            + (cell.HasTime ? FormatDateTime(" hh:nn:ss", cell.Number) : std::string());
    case TWorksheetValue::Number:
        break;
    }
    char buffer[64];
    const auto [end, ec] = std::to_chars(buffer, buffer + sizeof buffer, cell.Number);
    std::string text(buffer, ec == std::errc() ? end : buffer);
    std::replace(text.begin(), text.end(), '.', LocaleInfo().DecimalSeparator);
    return text;
}

} // namespace

void TCellGrid::clearTextsFrom(int col, int row)
{
    for (int r = std::max(row, 0); r < RowCount(); ++r) {
        std::vector<CellText>& texts = EditRow(r).texts;
        if (texts.size() > std::size_t(col))
            texts.resize(std::size_t(col));
    }
}

void TCellGrid::keepFixedRows(int fixedRows)
{
    if (TBaseGrid::FixedRows() >= fixedRows)
        return;
    // The layer lowers the fixed rows when no row is left below them; as with removed rows,
    // they stay the header and are fixed again once rows come.
    if (RowCount() > fixedRows) {
        SetFixedRows(fixedRows);
        m_fixedRowsBeforeHide.reset();
    } else if (RowCount() == fixedRows && !m_fixedRowsBeforeHide) {
        m_fixedRowsBeforeHide = fixedRows;
    }
}

void TCellGrid::LoadFromCSV(const std::string& fileName, bool append)
{
    GridImport& settings = settingsOf(m_import);
    std::string bytes = readWholeFile(fileName);
    if (const std::size_t line = CsvZeroByteLine(bytes))
        throw ECellGridError("File " + fileName
            + " is not a text file: it holds a zero byte in line " + std::to_string(line));
    const std::string text = CsvBytesToUtf8(std::move(bytes), OemConvert);
    const char delimiter = settings.DelimiterFor([&text]() {
        const auto [line1, line2] = CsvFirstLines(text);
        return DetectCsvDelimiter(line1, line2);
    });
    CsvTable table;
    try {
        table = ParseCsv(text, delimiter, settings.TildeBreaks());
    } catch (const ECsvLimit& e) {
        throw ECellGridError(limitMessage(fileName, e.Limit));
    }

    const int fixedRows = FixedRows();
    const int startCol = settings.FixedCells() ? 0 : FixedCols();
    const int startRow = settings.FixedCells() ? 0 : fixedRows;
    // The floating footer is the last row; a load puts it back after the rows it wrote.
    const bool moveFooter = FooterVisible() && RowCount() > startRow;
    const int firstRow = append ? RowCount() - (moveFooter ? 1 : 0) : startRow;
    // The floating footer is one of the fixed footers; moved out, it is not counted again.
    const int footers = std::max(0, FixedFooters() - (moveFooter ? 1 : 0));
    const std::uint64_t lastRowCount = std::uint64_t(firstRow) + std::uint64_t(table.Rows())
        + std::uint64_t(footers) + (moveFooter ? 1 : 0);
    if (lastRowCount > DataLimits::Rows)
        throw ECellGridError(limitMessage(fileName, DataLimits::TLimit::RowCount));
    if (std::uint64_t(startCol) + std::uint64_t(table.Cols) > DataLimits::Cols)
        throw ECellGridError(limitMessage(fileName, DataLimits::TLimit::ColCount));

    // Nothing can fail from here but the progress handler.
    {
        BeginUpdate();
        std::vector<RowHandle> footer;
        if (moveFooter)
            footer = ExtractRows({ RowCount() - 1 });
        struct Restore {
            TCellGrid& grid;
            std::vector<RowHandle>& footer;
            int fixedRows;
            ~Restore()
            {
                if (!footer.empty()) {
                    std::vector<std::pair<int, RowHandle>> place;
                    place.emplace_back(grid.RowCount(), std::move(footer.front()));
                    grid.InjectRows(std::move(place));
                }
                grid.keepFixedRows(fixedRows);
                grid.EndUpdate();
            }
        } restore { *this, footer, fixedRows };

        // Not appending, the file replaces every data cell: nothing of an earlier one stays.
        if (!append)
            clearTextsFrom(startCol, startRow);
        const int rows = table.Rows();
        if (OnFileProgress)
            SetRowCount(std::max(RowCount(), firstRow + rows + footers));
        if (table.Cols > 0 && startCol + table.Cols > ColCount())
            SetColCount(startCol + table.Cols);
        int row = firstRow;
        int lastPercent = -1;
        for (int r = 0; r < rows; ++r, ++row) {
            if (row >= RowCount() - footers)
                SetRowCount(row + 1000);
            // The row's texts directly, as SetCells would place them, grown once per row.
            const std::uint32_t first = table.RowStarts[r];
            const std::uint32_t end = table.RowStarts[r + 1];
            if (first < end) {
                std::vector<CellText>& texts = EditRow(row).texts;
                const std::size_t width = std::size_t(startCol) + (end - first);
                if (texts.size() < width)
                    texts.resize(width);
                CellText* cell = texts.data() + startCol;
                for (std::uint32_t f = first; f < end; ++f)
                    (cell++)->assign(table.Field(f));
            }
            if (OnFileProgress) {
                const int percent = static_cast<int>(std::lround(100.0 * (r + 1) / rows));
                if (percent != lastPercent) {
                    lastPercent = percent;
                    OnFileProgress(*this, percent);
                }
            }
        }
        SetRowCount(row + footers);
    }
    CellsChanged(TRect { 0, 0, ColCount() - 1, RowCount() - 1 });
}

void TCellGrid::LoadFromXLS(const std::string& fileName, const std::string& sheetName)
{
    struct WaitCursor {
        TCursor before = Screen->Cursor();
        WaitCursor() { Screen->SetCursor(crHourGlass); }
        ~WaitCursor() { Screen->SetCursor(before); }
    } waitCursor;

    // The workbook is read whole before the grid changes; it closes as the reader goes.
    TWorksheet sheet;
    try {
        const std::unique_ptr<IWorkbook> book = OpenWorkbook(fileName);
        int index = book->ActiveSheet();
        if (!sheetName.empty()) {
            const std::vector<std::string> names = book->SheetNames();
            const auto found = std::find(names.begin(), names.end(), sheetName);
            if (found == names.end())
                throw ECellGridError("Excel worksheet " + sheetName + " not found");
            index = static_cast<int>(found - names.begin());
        }
        sheet = book->ReadSheet(index);
    } catch (const EWorksheetOpen&) {
        throw ECellGridError("Cannot open file " + fileName);
    } catch (const EWorksheetNotWorkbook&) {
        throw ECellGridError("File " + fileName + " is not a worksheet (.xlsx, .xlsm or .xls)");
    } catch (const EWorksheetLimit& e) {
        throw ECellGridError("File " + fileName + " exceeds the limit of " + e.what());
    } catch (const EWorksheetError& e) {
        throw ECellGridError("File " + fileName + " is damaged: " + e.what());
    }

    const bool fixedCells = CSVFixedCells();
    const int fixedRows = FixedRows();
    const int colOffset = fixedCells ? 0 : FixedCols();
    const int rowOffset = fixedCells ? 0 : fixedRows;
    if (std::uint64_t(sheet.Rows) + std::uint64_t(rowOffset) > DataLimits::Rows)
        throw ECellGridError(limitMessage(fileName, DataLimits::TLimit::RowCount));
    if (std::uint64_t(sheet.Cols) + std::uint64_t(colOffset) > DataLimits::Cols)
        throw ECellGridError(limitMessage(fileName, DataLimits::TLimit::ColCount));
    // An empty sheet keeps one empty column behind the fixed ones, which the layer would
    // otherwise give up.
    const int cols = sheet.Cols > 0 || colOffset == 0 ? sheet.Cols : 1;

    BeginUpdate();
    try {
        // The sheet replaces every data cell: nothing of an earlier one stays.
        clearTextsFrom(colOffset, rowOffset);
        SetColCount(cols + colOffset);
        SetRowCount(sheet.Rows + rowOffset);
        keepFixedRows(fixedRows);
        for (const TWorksheetCell& cell : sheet.Cells)
            SetCells(cell.Col - 1 + colOffset, cell.Row - 1 + rowOffset, worksheetText(cell));
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
    CellsChanged(TRect { 0, 0, ColCount() - 1, RowCount() - 1 });
    CalcFooter(-1);
}

char TCellGrid::Delimiter() const
{
    return m_import ? m_import->Delimiter() : 0;
}
void TCellGrid::SetDelimiter(char value)
{
    settingsOf(m_import).SetDelimiter(value);
}
char TCellGrid::DetectedDelimiter() const
{
    return m_import ? m_import->DetectedDelimiter() : 0;
}
bool TCellGrid::CSVFixedCells() const
{
    return m_import && m_import->FixedCells();
}
void TCellGrid::SetCSVFixedCells(bool value)
{
    settingsOf(m_import).SetFixedCells(value);
}
bool TCellGrid::CSVTildeBreaks() const
{
    return m_import && m_import->TildeBreaks();
}
void TCellGrid::SetCSVTildeBreaks(bool value)
{
    settingsOf(m_import).SetTildeBreaks(value);
}

} // namespace grid
