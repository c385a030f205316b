// .xls workbooks (BIFF8 in a compound file) through freexl, which reads files only. Its first
// sheet stands for the active one. The handle is closed on every path.
#include "platform/DataLimits.h"
#include "platform/Worksheet.h"

#include <cmath>
#include <freexl.h>

namespace {

using DataLimits::LimitText;
using DataLimits::TLimit;

class XlsWorkbook final : public IWorkbook {
public:
    explicit XlsWorkbook(const std::string& path)
    {
        if (freexl_open(path.c_str(), &m_handle) != FREEXL_OK) {
            close();
            throw EWorksheetDamaged("freexl cannot read it");
        }
        unsigned int count = 0;
        if (freexl_get_info(m_handle, FREEXL_BIFF_SHEET_COUNT, &count) != FREEXL_OK || count == 0
            || count > 0xFFFF) {
            close();
            throw EWorksheetDamaged("the workbook has no sheets");
        }
        for (unsigned int i = 0; i < count; ++i) {
            const char* name = nullptr;
            if (freexl_get_worksheet_name(m_handle, static_cast<unsigned short>(i), &name)
                    != FREEXL_OK
                || !name) {
                close();
                throw EWorksheetDamaged("a sheet has no name");
            }
            m_names.emplace_back(name);
        }
    }
    XlsWorkbook(const XlsWorkbook&) = delete;
    XlsWorkbook& operator=(const XlsWorkbook&) = delete;
    ~XlsWorkbook() override { close(); }

    std::vector<std::string> SheetNames() const override { return m_names; }
    int ActiveSheet() const override { return 0; }

    TWorksheet ReadSheet(int index) override
    {
        if (index < 0 || index >= int(m_names.size()))
            throw EWorksheetError("No sheet " + std::to_string(index));
        if (freexl_select_active_worksheet(m_handle, static_cast<unsigned short>(index))
            != FREEXL_OK)
            throw EWorksheetDamaged("the sheet " + m_names[std::size_t(index)] + " cannot be read");
        unsigned int rows = 0;
        unsigned short cols = 0;
        if (freexl_worksheet_dimensions(m_handle, &rows, &cols) != FREEXL_OK)
            throw EWorksheetDamaged("the sheet " + m_names[std::size_t(index)] + " cannot be read");
        if (rows > DataLimits::Rows)
            throw EWorksheetLimit(LimitText(TLimit::RowCount));
        if (cols > DataLimits::Cols)
            throw EWorksheetLimit(LimitText(TLimit::ColCount));
        TWorksheet sheet;
        for (unsigned int r = 0; r < rows; ++r) {
            for (unsigned short c = 0; c < cols; ++c) {
                FreeXL_CellValue value;
                if (freexl_get_cell_value(m_handle, r, c, &value) != FREEXL_OK)
                    throw EWorksheetDamaged("a cell cannot be read");
                TWorksheetCell cell;
                cell.Row = int(r) + 1;
                cell.Col = int(c) + 1;
                switch (value.type) {
                case FREEXL_CELL_INT:
                    // freexl has no boolean type: a boolean cell comes as the number 0 or 1,
                    // which nothing here tells from a number typed in.
                    cell.Kind = TWorksheetValue::Number;
                    cell.Number = value.value.int_value;
                    break;
                case FREEXL_CELL_DOUBLE:
                    cell.Kind = TWorksheetValue::Number;
                    cell.Number = value.value.double_value;
                    break;
                case FREEXL_CELL_TEXT:
                case FREEXL_CELL_SST_TEXT:
                    if (!value.value.text_value || !*value.value.text_value)
                        continue;
                    cell.Text = value.value.text_value;
                    if (cell.Text.size() > DataLimits::Text)
                        throw EWorksheetLimit(LimitText(TLimit::TextSize));
                    break;
                case FREEXL_CELL_DATE:
                case FREEXL_CELL_DATETIME:
                case FREEXL_CELL_TIME: {
                    const std::optional<double> date = WorksheetDateFromText(
                        value.value.text_value ? value.value.text_value : "");
                    if (!date)
                        continue;
                    cell.Kind = TWorksheetValue::Date;
                    cell.Number = *date;
                    cell.HasTime = value.type != FREEXL_CELL_DATE;
                    break;
                }
                default:
                    continue;
                }
                sheet.Rows = std::max(sheet.Rows, cell.Row);
                sheet.Cols = std::max(sheet.Cols, cell.Col);
                sheet.Cells.push_back(std::move(cell));
            }
        }
        return sheet;
    }

private:
    void close() noexcept
    {
        if (m_handle)
            freexl_close(m_handle);
        m_handle = nullptr;
    }

    const void* m_handle = nullptr;
    std::vector<std::string> m_names;
};

} // namespace

std::unique_ptr<IWorkbook> OpenXls(const std::string& path)
{
    return std::make_unique<XlsWorkbook>(path);
}
