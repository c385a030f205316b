// Worksheets from .xlsx, .xlsm and .xls files: sheet names, the active sheet, and a sheet's
// typed cells with its used range. Files are untrusted: sizes, counts and depths are checked
// against DataLimits.
#pragma once

#include "platform/Exceptions.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

enum class TWorkbookFormat : std::uint8_t { Unknown, Xlsx, Xls };
// By the magic bytes: "PK\3\4" for xlsx, the compound file's D0 CF 11 E0 A1 B1 1A E1 for xls.
TWorkbookFormat WorkbookFormatOf(std::string_view firstBytes);

enum class TWorksheetValue : std::uint8_t { Number, Text, Boolean, Date };
struct TWorksheetCell {
    int Row = 0;
    int Col = 0;
    TWorksheetValue Kind = TWorksheetValue::Text;
    double Number = 0;
    std::string Text;
    bool HasTime = false;
};
// Rows and Cols: the used range's bottom-right corner, counted from A1.
struct TWorksheet {
    std::vector<TWorksheetCell> Cells;
    int Rows = 0;
    int Cols = 0;
};

class IWorkbook {
public:
    virtual ~IWorkbook() = default;
    virtual std::vector<std::string> SheetNames() const = 0;
    virtual int ActiveSheet() const = 0;
    virtual TWorksheet ReadSheet(int index) = 0;
};

OV_DECLARE_EXCEPTION(EWorksheetError, Exception, "Worksheet error");
// The file could not be read.
OV_DECLARE_EXCEPTION(EWorksheetOpen, EWorksheetError, "Cannot open the file");
// Neither an xlsx archive nor an xls compound file.
OV_DECLARE_EXCEPTION(EWorksheetNotWorkbook, EWorksheetError, "Not a workbook");
// The message says what is broken.
OV_DECLARE_EXCEPTION(EWorksheetDamaged, EWorksheetError, "Damaged workbook");
// The message is the limit's DataLimits::LimitText.
OV_DECLARE_EXCEPTION(EWorksheetLimit, EWorksheetError, "Over a limit");

// By the file's magic bytes; raises the errors above.
std::unique_ptr<IWorkbook> OpenWorkbook(const std::string& path);
std::unique_ptr<IWorkbook> OpenXlsxFromMemory(std::vector<std::uint8_t> bytes);
std::unique_ptr<IWorkbook> OpenXlsFromMemory(const std::vector<std::uint8_t>& bytes);

// Whether a number format shows a date or time: a built-in format id, or a format code.
bool WorksheetIsBuiltInDateFormat(int id) noexcept;
bool WorksheetIsDateFormat(std::string_view code) noexcept;
// A worksheet date: days since 1899-12-30 (or 1904-01-01 with date1904) as a TDateTime serial.
double WorksheetSerialToDateTime(double serial, bool date1904) noexcept;
// Whether a date-styled number can show as a date: from the epoch up to 9999-12-31. Any other
// number (a negative one, a huge one, not a number) stays a number.
bool WorksheetSerialIsDate(double serial, bool date1904) noexcept;
// "YYYY-MM-DD", "YYYY-MM-DD HH:MM:SS", "YYYY-MM-DDTHH:MM:SS" or "HH:MM:SS" as days since
// 1899-12-30; nothing when it is none of them.
std::optional<double> WorksheetDateFromText(std::string_view text) noexcept;
