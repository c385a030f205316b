// The workbook format by magic bytes, the file's first read, and the date rules both readers
// share.
#include "platform/Worksheet.h"

#include "platform/DataLimits.h"
#include "platform/DateTime.h"

#include <charconv>
#include <fstream>

// Compares the first four bytes with the xlsx signature and the first eight with the xls one.
// Input shorter than a signature cannot equal it, so an empty or three-byte input gives Unknown.
TWorkbookFormat WorkbookFormatOf(std::string_view firstBytes)
{
    if (firstBytes.substr(0, 4) == std::string_view("PK\3\4", 4))
        return TWorkbookFormat::Xlsx;
    if (firstBytes.substr(0, 8) == "\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1")
        return TWorkbookFormat::Xls;
    return TWorkbookFormat::Unknown;
}

// Checks the file's size before reading it whole, picks the format from at most its first eight
// bytes, then loads every byte into memory for the matching reader.
std::unique_ptr<IWorkbook> OpenWorkbook(const std::string& path)
{
    std::ifstream in(path, std::ios::binary);
    if (!in)
        throw EWorksheetOpen();
    // The size comes from seeking to the end. tellg gives a negative value when it fails, which is
    // refused below.
    in.seekg(0, std::ios::end);
    const std::streamoff size = in.tellg();
    if (size < 0)
        throw EWorksheetOpen();
    // The limit is applied before anything is allocated, so an oversized file costs no memory.
    if (static_cast<std::uint64_t>(size) > DataLimits::File)
        throw EWorksheetLimit(DataLimits::LimitText(DataLimits::TLimit::FileSize));
    in.seekg(0, std::ios::beg);
    char magic[8] = {};
    in.read(magic, sizeof magic);
    // gcount is the number of bytes actually read, so a three-byte file is compared on three bytes
    // only and comes out Unknown.
    const TWorkbookFormat format
        = WorkbookFormatOf(std::string_view(magic, static_cast<std::size_t>(in.gcount())));
    if (format == TWorkbookFormat::Unknown)
        throw EWorksheetNotWorkbook();
    std::vector<std::uint8_t> bytes(static_cast<std::size_t>(size));
    // A file shorter than the magic read ended the stream.
    in.clear();
    in.seekg(0, std::ios::beg);
    // The read fails, and the file counts as unopened, when fewer than size bytes arrive.
    if (!in.read(reinterpret_cast<char*>(bytes.data()), size))
        throw EWorksheetOpen();
    // The xlsx reader takes the bytes by move and keeps them. The xls reader is handed them by
    // reference.
    return format == TWorkbookFormat::Xlsx ? OpenXlsxFromMemory(std::move(bytes))
                                           : OpenXlsFromMemory(bytes);
}

// A date or time letter (d, m, y, h or s) outside quoted text, brackets (colours, conditions,
// elapsed-time marks aside) and escaped characters.
bool WorksheetIsDateFormat(std::string_view code) noexcept
{
    bool quoted = false;
    bool bracket = false;
    // Traced: General and 0.00 give false, yyyy-mm-dd gives true, [Red]0 and [h] give false
    // because brackets are passed over whole, and a backslash before d also gives false.
    for (std::size_t i = 0; i < code.size(); ++i) {
        const char c = code[i];
        if (quoted) {
            quoted = c != '"';
        } else if (bracket) {
            bracket = c != ']';
        } else if (c == '"') {
            quoted = true;
        } else if (c == '[') {
            bracket = true;
        } else if (c == '\\' || c == '_' || c == '*') {
            ++i;
        } else {
            switch (c) {
            case 'd':
            case 'D':
            case 'm':
            case 'M':
            case 'y':
            case 'Y':
            case 'h':
            case 'H':
            case 's':
            case 'S':
                return true;
            default:
                break;
            }
        }
    }
    return false;
}

// Only ids 14 to 22 and 45 to 47 count. Any other id, such as 0 or 23, does not.
bool WorksheetIsBuiltInDateFormat(int id) noexcept
{
    return (id >= 14 && id <= 22) || (id >= 45 && id <= 47);
}

// With date1904 the serial moves by 1462, so 0 becomes 1462. In the 1900 system serial 60 becomes
// 61, while 61 and later stay as they are.
double WorksheetSerialToDateTime(double serial, bool date1904) noexcept
{
    if (date1904)
        return serial + 1462;
    // The 1900 system counts a 29 February 1900 that never was: before it, day 1 is 1 January.
    if (serial >= 1 && serial < 61)
        return serial + 1;
    return serial;
}

bool WorksheetSerialIsDate(double serial, bool date1904) noexcept
{
    // The serial of 9999-12-31, plus one.
    constexpr double LastSerial = 2958466;
    // A negative serial is never a date, whatever the system.
    return serial >= 0 && WorksheetSerialToDateTime(serial, date1904) < LastSerial;
}

namespace {

// Exactly digits characters starting at at must parse as one int and be used up. A span past the
// end of text is refused. Each caller checks the value's range.
bool number(std::string_view text, std::size_t at, std::size_t digits, int& value)
{
    if (at + digits > text.size())
        return false;
    const char* first = text.data() + at;
    const auto [end, ec] = std::from_chars(first, first + digits, value);
    return ec == std::errc() && end == first + digits;
}

// Reads HH:MM:SS from the first eight characters. Anything after them, such as a fraction of a
// second, is ignored.
std::optional<double> timeOf(std::string_view text)
{
    int h = 0, m = 0, s = 0;
    if (text.size() < 8 || text[2] != ':' || text[5] != ':' || !number(text, 0, 2, h)
        || !number(text, 3, 2, m) || !number(text, 6, 2, s) || h > 23 || m > 59 || s > 59)
        return std::nullopt;
    return EncodeTime(h, m, s, 0);
}

} // namespace

// Accepts a time alone, a YYYY-MM-DD date, or a date followed by a space or T and a time. Any
// other shape gives nullopt.
std::optional<double> WorksheetDateFromText(std::string_view text) noexcept
{
    try {
        // A colon at index 2 picks the time form. Any other text must then pass as a date.
        if (text.size() >= 8 && text[2] == ':')
            return timeOf(text);
        int y = 0, mo = 0, d = 0;
        if (text.size() < 10 || text[4] != '-' || text[7] != '-' || !number(text, 0, 4, y)
            || !number(text, 5, 2, mo) || !number(text, 8, 2, d) || y < 1 || mo < 1 || mo > 12
            || d < 1 || d > 31)
            return std::nullopt;
        double value = EncodeDate(y, mo, d);
        // Exactly ten characters is a date alone. A separator with too little after it fails in
        // timeOf on its length.
        if (text.size() > 10) {
            if (text[10] != ' ' && text[10] != 'T')
                return std::nullopt;
            const std::optional<double> time = timeOf(text.substr(11));
            if (!time)
                return std::nullopt;
            value += *time;
        }
        return value;
    } catch (...) {
        // EncodeDate refuses a day the month lacks.
        return std::nullopt;
    }
}
