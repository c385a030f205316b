/*
 * Tests the spreadsheet readers for xlsx archives and xls compound files. Most tests build a
 * workbook in memory with XlsxBook or XlsBook, open it through OpenXlsxFromMemory,
 * OpenXlsFromMemory or OpenWorkbook, and read a sheet. The result is flattened by cells() into one
 * comparable string, along with its Rows and Cols. The damage tests alter single parts, bytes or
 * records of a good file. Each one expects a specific exception: EWorksheetDamaged,
 * EWorksheetNotWorkbook, or EWorksheetLimit, whose text must match DataLimits::LimitText.
 * recordOf, cellOf and streamOf build raw xls record streams by hand for malformed records.
 */
#include "platform/Worksheet.h"

#include "TempDir.h"
#include "XlsWriter.h"
#include "XlsxWriter.h"
#include "platform/DataLimits.h"
#include "platform/DateTime.h"

#include <gtest/gtest.h>

namespace {

// Cells as "A1=text" (numbers and dates by value, booleans as b0/b1), in reading order.
std::string cells(const TWorksheet& sheet)
{
    std::string s;
    for (const TWorksheetCell& c : sheet.Cells) {
        std::string col;
        // Turns the 1-based column into letters in bijective base 26. For example, 703 gives A (n
        // becomes 27), then A (n becomes 1), then A, which is AAA; 26 gives Z.
        for (int n = c.Col; n > 0; n = (n - 1) / 26)
            col.insert(col.begin(), char('A' + (n - 1) % 26));
        // Cells are separated by one space; the row is printed as stored, so row 1 shows as A1.
        s += (s.empty() ? "" : " ") + col + std::to_string(c.Row) + "=";
        switch (c.Kind) {
        case TWorksheetValue::Text:
            s += c.Text;
            break;
        case TWorksheetValue::Boolean:
            s += c.Number ? "b1" : "b0";
            break;
        case TWorksheetValue::Date:
            // Dates print as dyyyy-mm-dd, with Thh:nn appended only when the cell carries a time.
            s += "d" + FormatDateTime("yyyy-mm-dd", c.Number)
                + (c.HasTime ? FormatDateTime("Thh:nn", c.Number) : "");
            break;
        case TWorksheetValue::Number:
            // std::to_string prints six decimals, and trailing zeros are cut after the last other
            // digit. So 1.5 gives n1.5, and 2 gives n2. with its point kept, which is why whole
            // numbers end in a dot.
            s += "n"
                + std::to_string(c.Number).substr(
                    0, std::to_string(c.Number).find_last_not_of('0') + 1);
            break;
        }
    }
    return s;
}

TEST(WorksheetTest, FormatByMagicBytes)
{
    EXPECT_EQ(WorkbookFormatOf(std::string_view("PK\3\4rest", 8)), TWorkbookFormat::Xlsx);
    EXPECT_EQ(WorkbookFormatOf("\xD0\xCF\x11\xE0\xA1\xB1\x1A\xE1"), TWorkbookFormat::Xls);
    EXPECT_EQ(WorkbookFormatOf("a,b,c\n"), TWorkbookFormat::Unknown);
    EXPECT_EQ(WorkbookFormatOf("PK"), TWorkbookFormat::Unknown);
}

TEST(WorksheetTest, SheetsAndTheActiveTab)
{
    XlsxBook book;
    book.Sheets = { { "First", "" },
        { "Second", "<row r=\"1\"><c r=\"A1\" t=\"inlineStr\"><is><t>x</t></is></c></row>" } };
    book.WorkbookExtra = "<bookViews><workbookView activeTab=\"1\"/></bookViews>";
    const auto workbook = OpenXlsxFromMemory(book.Bytes());
    EXPECT_EQ(workbook->SheetNames(), (std::vector<std::string> { "First", "Second" }));
    // activeTab is 0-based here, so 1 names the second sheet.
    EXPECT_EQ(workbook->ActiveSheet(), 1);
    EXPECT_EQ(cells(workbook->ReadSheet(1)), "A1=x");
    // A sheet with no rows reads as no cells and a 0 by 0 range.
    const TWorksheet empty = workbook->ReadSheet(0);
    EXPECT_TRUE(empty.Cells.empty());
    EXPECT_EQ(empty.Rows, 0);
    EXPECT_EQ(empty.Cols, 0);

    book.WorkbookExtra = "<bookViews><workbookView activeTab=\"7\"/></bookViews>";
    // An out-of-range tab falls back to the first sheet instead of failing.
    EXPECT_EQ(OpenXlsxFromMemory(book.Bytes())->ActiveSheet(), 0) << "a tab past the sheets";
}

TEST(WorksheetTest, ValuesOfEveryKind)
{
    XlsxBook book;
    book.SharedStrings = { "<t>shared</t>",
        "<r><t>ri</t></r><r><rPr/><t xml:space=\"preserve\">ch </t></r><rPh><t>phonetic</t></rPh>",
        "<t>a &amp; &lt;b&gt;</t>" };
    book.Styles = "<numFmts><numFmt numFmtId=\"164\" formatCode=\"dd/mm/yyyy hh:mm\"/>"
                  "<numFmt numFmtId=\"165\" formatCode=\"&quot;day&quot;0.0\"/>"
                  "<numFmt numFmtId=\"166\" formatCode=\"[Red]0.00\"/></numFmts>"
                  "<cellStyleXfs><xf numFmtId=\"14\"/></cellStyleXfs>"
                  "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/><xf numFmtId=\"164\"/>"
                  "<xf numFmtId=\"165\"/><xf numFmtId=\"166\"/></cellXfs>";
    book.Sheets = { { "S",
        "<row r=\"1\"><c r=\"A1\" t=\"s\"><v>0</v></c><c r=\"B1\" t=\"s\"><v>1</v></c>"
        "<c r=\"C1\" t=\"s\"><v>2</v></c><c r=\"D1\" "
        "t=\"inlineStr\"><is><r><t>in</t></r><r><t>line</t></r></is></c></row>"
        "<row r=\"2\"><c r=\"A2\"><v>1.5</v></c><c r=\"B2\" s=\"1\"><v>45292</v></c>"
        "<c r=\"C2\" s=\"2\"><v>45292.75</v></c><c r=\"D2\" s=\"3\"><v>2</v></c><c r=\"E2\" "
        "s=\"4\"><v>-3</v></c></row>"
        "<row r=\"3\"><c r=\"A3\" t=\"b\"><v>1</v></c><c r=\"B3\" t=\"b\"><v>0</v></c>"
        "<c r=\"C3\" t=\"e\"><v>#DIV/0!</v></c><c r=\"D3\" "
        "t=\"str\"><f>A1&amp;\"!\"</f><v>shared!</v></c>"
        "<c r=\"E3\"><f>1+1</f><v>2</v></c><c r=\"F3\" "
        "t=\"d\"><v>2024-02-29T06:00:00</v></c></row>" } };
    const TWorksheet sheet = OpenXlsxFromMemory(book.Bytes())->ReadSheet(0);
    // Rich runs are joined and the preserved trailing space is kept, which gives the two spaces
    // after rich; the phonetic run is dropped. Entities are decoded. Formats 165 and 166 contain d
    // only inside quotes or brackets, so D2 and E2 stay numbers. Error cell C3 is left out, and
    // formula cells give their cached values.
    EXPECT_EQ(cells(sheet),
        "A1=shared B1=rich  C1=a & <b> D1=inline "
        "A2=n1.5 B2=d2024-01-01 C2=d2024-01-01T18:00 D2=n2. E2=n-3. "
        "A3=b1 B3=b0 D3=shared! E3=n2. F3=d2024-02-29T06:00");
    EXPECT_EQ(sheet.Rows, 3);
    EXPECT_EQ(sheet.Cols, 6);
}

TEST(WorksheetTest, Dates1904AndBefore1900sFalseLeapDay)
{
    XlsxBook book;
    book.Styles = "<cellXfs><xf numFmtId=\"0\"/><xf numFmtId=\"14\"/></cellXfs>";
    book.Sheets = { { "S",
        "<row r=\"1\"><c r=\"A1\" s=\"1\"><v>0</v></c><c r=\"B1\" s=\"1\"><v>59</v></c><c r=\"C1\" "
        "s=\"1\"><v>61</v></c></row>"
        // No date shows these: they stay numbers.
        "<row r=\"2\"><c r=\"A2\" s=\"1\"><v>-1</v></c><c r=\"B2\" s=\"1\"><v>3e6</v></c>"
        "<c r=\"C2\" s=\"1\"><v>2958466</v></c></row>" } };
    const std::string outOfRange = " A2=n-1. B2=n3000000. C2=n2958466.";
    // 59 and 61 read as consecutive real days, 1900-02-28 and 1900-03-01, because the 1900 system
    // counts a 29 February that did not exist. In the 1904 system 59 is a real 29 February and 61
    // is 2 March.
    EXPECT_EQ(cells(OpenXlsxFromMemory(book.Bytes())->ReadSheet(0)),
        "A1=d1899-12-30 B1=d1900-02-28 C1=d1900-03-01" + outOfRange);
    book.WorkbookExtra = "<workbookPr date1904=\"1\"/>";
    EXPECT_EQ(cells(OpenXlsxFromMemory(book.Bytes())->ReadSheet(0)),
        "A1=d1904-01-01 B1=d1904-02-29 C1=d1904-03-02" + outOfRange);
}

TEST(WorksheetTest, TheUsedRangeComesFromTheCells)
{
    XlsxBook book;
    // The dimension element claims A1:B2; the expected range ignores it.
    book.SheetExtra = "<dimension ref=\"A1:B2\"/>";
    book.Sheets = { { "S",
        "<row r=\"4\"><c r=\"C4\" t=\"inlineStr\"><is><t>x</t></is></c>"
        "<c r=\"D4\" t=\"inlineStr\"><is><t></t></is></c><c r=\"E4\" t=\"e\"><v>#N/A</v></c></row>"
        "<row r=\"7\"><c r=\"AAA7\"><v>1</v></c></row>"
        "<row><c><v>2</v></c><c><v>3</v></c></row>" } };
    const TWorksheet sheet = OpenXlsxFromMemory(book.Bytes())->ReadSheet(0);
    // The empty inline string in D4 and the error in E4 yield no cells. The last row has no r
    // attributes, so it follows row 7 as row 8, and its cells take columns A and B in order.
    EXPECT_EQ(cells(sheet), "C4=x AAA7=n1. A8=n2. B8=n3.");
    EXPECT_EQ(sheet.Rows, 8);
    EXPECT_EQ(sheet.Cols, 703) << "column AAA";
}

TEST(WorksheetTest, DamagedAndHostileArchives)
{
    XlsxBook good;
    good.Sheets = { { "S", "" } };
    std::map<std::string, std::string> parts = good.Parts();

    struct Case {
        const char* name;
        std::map<std::string, std::string> parts;
    };
    std::vector<Case> damaged;
    // Returns a copy of the good parts with one part replaced; an empty text removes the part
    // instead.
    auto with = [&parts](const std::string& part, const std::string& text) {
        auto changed = parts;
        if (text.empty())
            changed.erase(part);
        else
            changed[part] = text;
        return changed;
    };
    damaged.push_back({ "no sheet part", with("xl/worksheets/sheet1.xml", "") });
    damaged.push_back(
        { "XML cut short", with("xl/worksheets/sheet1.xml", "<worksheet><sheetData><row>") });
    damaged.push_back({ "a DOCTYPE",
        with("xl/worksheets/sheet1.xml", "<!DOCTYPE x [<!ENTITY a \"b\">]><worksheet/>") });
    damaged.push_back({ "a shared string past the list",
        with("xl/worksheets/sheet1.xml",
            "<worksheet><sheetData><row><c r=\"A1\" "
            "t=\"s\"><v>9</v></c></row></sheetData></worksheet>") });
    damaged.push_back({ "a bad cell name",
        with("xl/worksheets/sheet1.xml",
            "<worksheet><sheetData><row><c r=\"1A\"><v>1</v></c></row></sheetData></worksheet>") });
    damaged.push_back({ "no sheets", with("xl/workbook.xml", "<workbook><sheets/></workbook>") });
    for (const Case& c : damaged) {
        // Some of these may fail at open rather than at ReadSheet; either way it must be
        // EWorksheetDamaged.
        EXPECT_THROW(OpenXlsxFromMemory(ZipParts(c.parts))->ReadSheet(0), EWorksheetDamaged)
            << c.name;
    }
    EXPECT_THROW(OpenXlsxFromMemory({ 'P', 'K', 3, 4, 0, 0 }), EWorksheetDamaged)
        << "a corrupt archive";
    // Without the package relationships the archive is not taken for a workbook at all.
    EXPECT_THROW(OpenXlsxFromMemory(ZipParts(with("_rels/.rels", ""))), EWorksheetNotWorkbook);

    struct Limit {
        const char* name;
        std::map<std::string, std::string> parts;
        DataLimits::TLimit limit;
    };
    // worksheet, sheetData and 63 x elements make 65 levels of nesting.
    std::string deep = "<worksheet><sheetData>";
    for (int i = 0; i < 63; ++i)
        deep += "<x>";
    const std::string zeros(201 * 1000, ' ');
    // XFE is 24×676 + 6×26 + 5 = 16385, so that column is one past 16384. The 201,000 spaces
    // compress by a large factor, so the ratio check stops that part.
    const std::vector<Limit> limits {
        { "depth 65", with("xl/worksheets/sheet1.xml", deep), DataLimits::TLimit::Depth },
        { "row past the limit",
            with("xl/worksheets/sheet1.xml",
                "<worksheet><sheetData><row r=\"1048577\"/></sheetData></worksheet>"),
            DataLimits::TLimit::RowCount },
        { "column past the limit",
            with("xl/worksheets/sheet1.xml",
                "<worksheet><sheetData><row><c "
                "r=\"XFE1\"><v>1</v></c></row></sheetData></worksheet>"),
            DataLimits::TLimit::ColCount },
        { "a bomb by ratio",
            with("xl/worksheets/sheet1.xml", "<worksheet>" + zeros + "</worksheet>"),
            DataLimits::TLimit::PackRatio },
    };
    for (const Limit& c : limits) {
        try {
            OpenXlsxFromMemory(ZipParts(c.parts))->ReadSheet(0);
            ADD_FAILURE() << c.name << ": read";
        } catch (const EWorksheetLimit& e) {
            EXPECT_EQ(std::string(e.what()), DataLimits::LimitText(c.limit)) << c.name;
        }
    }
    // 64 levels are allowed.
    deep.erase(deep.size() - 3);
    for (int i = 0; i < 62; ++i)
        deep += "</x>";
    EXPECT_NO_THROW(OpenXlsxFromMemory(
        ZipParts(with("xl/worksheets/sheet1.xml", deep + "</sheetData></worksheet>")))
                        ->ReadSheet(0));
}

TEST(WorksheetTest, TheUnpackedSizeIsCountedNotTrusted)
{
    // Stored parts claim their real size; a part over 256 MiB unpacked fails whatever the ratio.
    XlsxBook book;
    book.Sheets = { { "S", "" } };
    auto parts = book.Parts();
    // The part is PartUnpacked spaces plus its tags, so it is just over the limit. Stored
    // unpacked, its ratio is about 1, so only the counted size can stop it.
    parts["xl/worksheets/sheet1.xml"]
        = "<worksheet>" + std::string(DataLimits::PartUnpacked, ' ') + "</worksheet>";
    try {
        OpenXlsxFromMemory(ZipParts(parts, true))->ReadSheet(0);
        ADD_FAILURE() << "a part over the size limit was read";
    } catch (const EWorksheetLimit& e) {
        EXPECT_EQ(std::string(e.what()), DataLimits::LimitText(DataLimits::TLimit::PartSize));
    }
}

TEST(WorksheetTest, ABombStopsAtThePartLimit)
{
    // Parts grown with spaces deflated at about 160 to 1, under the ratio limit: only the
    // unpacked size stops them, whatever size the archive claims. Read whole, they are sound.
    XlsxBook book;
    book.Sheets = { { "S", "<row><c r=\"A1\" t=\"s\"><v>0</v></c></row>" } };
    book.SharedStrings = { "<t>x</t>" };
    // One byte over is the smallest size that must fail.
    const std::uint64_t over = DataLimits::PartUnpacked + 1;
    struct Case {
        const char* name;
        const char* part;
        std::uint64_t size;
        std::uint64_t claimed;
    };
    // 300u << 20 is 300 MiB of shared strings, while the archive claims only 1024 bytes: the claim
    // must not let it through.
    const Case cases[] = {
        { "a sheet one byte over", "xl/worksheets/sheet1.xml", over, 0 },
        { "shared strings claiming 1 KiB", "xl/sharedStrings.xml", 300u << 20, 1024 },
    };
    for (const Case& c : cases) {
        try {
            OpenXlsxFromMemory(ZipWithSpaces(book.Parts(), c.part, c.size, c.claimed))
                ->ReadSheet(0);
            ADD_FAILURE() << c.name << ": read";
        } catch (const EWorksheetLimit& e) {
            EXPECT_EQ(std::string(e.what()), DataLimits::LimitText(DataLimits::TLimit::PartSize))
                << c.name;
        } catch (const EWorksheetError& e) {
            ADD_FAILURE() << c.name << ": " << e.what();
        }
    }
    // Under the limits a part is read whole whatever it claims: a claim past the limit is no
    // reason to refuse (nor to reserve that much), and one short of the part no reason to stop.
    const Case read[] = {
        { "a sheet claiming 3 GiB", "xl/worksheets/sheet1.xml", 4096, 3u << 30 },
        { "a sheet claiming 64 bytes", "xl/worksheets/sheet1.xml", 1u << 20, 64 },
    };
    for (const Case& c : read) {
        EXPECT_EQ(cells(OpenXlsxFromMemory(ZipWithSpaces(book.Parts(), c.part, c.size, c.claimed))
                            ->ReadSheet(0)),
            "A1=x")
            << c.name;
    }
}

TEST(WorksheetTest, FilesByMagic)
{
    // A path that cannot be opened raises EWorksheetOpen before any format is detected.
    EXPECT_THROW(OpenWorkbook("/nonexistent/book.xlsx"), EWorksheetOpen);
}

} // namespace

namespace {

// Wraps data in one record through xlswriter::record.
std::vector<std::uint8_t> recordOf(unsigned type, const std::vector<std::uint8_t>& data)
{
    std::vector<std::uint8_t> out;
    xlswriter::record(out, type, data);
    return out;
}
// A cell record starts with 16-bit row and column and a zero third field, followed by the given
// bytes; row and column are 0-based.
std::vector<std::uint8_t> cellOf(unsigned type, int row, int col, std::vector<std::uint8_t> rest)
{
    std::vector<std::uint8_t> d;
    xlswriter::put16(d, unsigned(row));
    xlswriter::put16(d, unsigned(col));
    xlswriter::put16(d, 0);
    d.insert(d.end(), rest.begin(), rest.end());
    return recordOf(type, d);
}
// A workbook stream by hand: BOF, the globals' records, one BOUNDSHEET "S" and EOF, then the
// sheet's BOF and records (with its EOF only if given).
std::vector<std::uint8_t> streamOf(const std::vector<std::vector<std::uint8_t>>& globals,
    const std::vector<std::vector<std::uint8_t>>& sheet, std::uint32_t sheetOffset = 0)
{
    using namespace xlswriter;
    std::vector<std::uint8_t> out;
    record(out, 0x0809, bof(0x0005));
    for (const auto& r : globals)
        out.insert(out.end(), r.begin(), r.end());
    // The first four data bytes of the sheet record come just past its 4-byte header. They are
    // written as zeros and patched with the sheet's offset once it is known.
    const std::size_t offsetAt = out.size() + 4;
    record(out, 0x0085, { 0, 0, 0, 0, 0, 0, 1, 0, 'S' });
    record(out, 0x000A, {});
    // A nonzero sheetOffset overrides the real position, so tests can point the sheet past the
    // stream or into the middle of a record.
    const std::uint32_t at = sheetOffset ? sheetOffset : std::uint32_t(out.size());
    std::memcpy(out.data() + offsetAt, &at, 4);
    record(out, 0x0809, bof(0x0010));
    for (const auto& r : sheet)
        out.insert(out.end(), r.begin(), r.end());
    return out;
}
const std::vector<std::uint8_t> Eof = recordOf(0x000A, {});

TEST(WorksheetTest, XlsSheetsValuesAndTheActiveTab)
{
    XlsBook book;
    book.Sheets.resize(2);
    book.Sheets[0].Name = "Names";
    // Rows and columns are 0-based here: {1, 2} becomes C2 and {2, 1} becomes B3.
    book.Sheets[0].Cells = { { 0, 0, XlsCell::IsText, "alpha", 0 },
        { 1, 2, XlsCell::IsNumber, "", 2.5 }, { 2, 1, XlsCell::IsBoolean, "", 1 } };
    book.Sheets[1].Name = "Zweite Übersicht";
    // The error cell D1 and the empty text E1 yield no cells. 1099511627776 is 2 to the 40th,
    // which tests a large whole number stored as RK.
    book.Sheets[1].Cells = { { 0, 0, XlsCell::IsText, "Grüße 日本 😀", 0 },
        { 0, 1, XlsCell::IsLabel, "label", 0 }, { 0, 2, XlsCell::IsBoolean, "", 0 },
        { 0, 3, XlsCell::IsError, "", 0 }, { 0, 4, XlsCell::IsText, "", 0 },
        { 1, 0, XlsCell::IsRk, "", 7 }, { 1, 1, XlsCell::IsRk, "", -1.25 },
        { 1, 2, XlsCell::IsRk, "", 1099511627776.0 }, { 1, 3, XlsCell::IsRk, "", 0.5 },
        { 2, 5, XlsCell::IsRk, "", -3 }, { 3, 0, XlsCell::IsFormulaNumber, "", 4.5 },
        { 3, 1, XlsCell::IsFormulaText, "cached", 0 }, { 3, 2, XlsCell::IsFormulaBoolean, "", 1 } };
    book.ActiveTab = 1;

    TempDir dir;
    const std::string path = dir.file("book.xls");
    const std::vector<std::uint8_t> bytes = XlsFile(book);
    writeFile(path, std::string(bytes.begin(), bytes.end()));
    const auto workbook = OpenWorkbook(path);
    EXPECT_EQ(workbook->SheetNames(), (std::vector<std::string> { "Names", "Zweite Übersicht" }));
    EXPECT_EQ(workbook->ActiveSheet(), 1);
    const TWorksheet first = workbook->ReadSheet(0);
    EXPECT_EQ(cells(first), "A1=alpha C2=n2.5 B3=b1");
    EXPECT_EQ(first.Rows, 3);
    EXPECT_EQ(first.Cols, 3);
    const TWorksheet second = workbook->ReadSheet(1);
    EXPECT_EQ(cells(second),
        "A1=Grüße 日本 😀 B1=label C1=b0 A2=n7. B2=n-1.25 C2=n1099511627776. D2=n0.5 F3=n-3. "
        "A4=n4.5 B4=cached C4=b1");
    EXPECT_EQ(second.Rows, 4);
    EXPECT_EQ(second.Cols, 6);
    // Sheet index 2 does not exist, as only two sheets were written.
    EXPECT_THROW(workbook->ReadSheet(2), EWorksheetError);

    // Both a negative tab and one past the last sheet fall back to 0.
    for (const int tab : { -1, 2 }) {
        book.ActiveTab = tab;
        EXPECT_EQ(OpenXlsFromMemory(XlsFile(book))->ActiveSheet(), 0) << "tab " << tab;
    }
}

TEST(WorksheetTest, XlsDatesByTheirStyle)
{
    XlsBook book;
    book.Formats = { { 164, "dd/mm/yyyy hh:mm" }, { 165, "\"day\"0.0" }, { 166, "[Red]0.00" } };
    book.StyleFormats = { 0, 14, 164, 165, 166, 22 };
    book.Sheets.resize(1);
    book.Sheets[0].Name = "S";
    // The last field is the style index into StyleFormats. Index 5 is format 22 and reads as a
    // date, while index 9 is outside the list and leaves G1 a number.
    book.Sheets[0].Cells = { { 0, 0, XlsCell::IsNumber, "", 45292, 1 },
        { 0, 1, XlsCell::IsNumber, "", 45292.75, 2 }, { 0, 2, XlsCell::IsNumber, "", 2, 3 },
        { 0, 3, XlsCell::IsRk, "", -3, 4 }, { 0, 4, XlsCell::IsRk, "", 59, 5 },
        { 0, 5, XlsCell::IsFormulaNumber, "", 61, 1 }, { 0, 6, XlsCell::IsNumber, "", 1, 9 },
        { 0, 7, XlsCell::IsNumber, "", -1, 1 }, { 0, 8, XlsCell::IsNumber, "", 1e7, 1 } };
    EXPECT_EQ(cells(OpenXlsFromMemory(XlsFile(book))->ReadSheet(0)),
        "A1=d2024-01-01 B1=d2024-01-01T18:00 C1=n2. D1=n-3. E1=d1900-02-28 F1=d1900-03-01 "
        "G1=n1. H1=n-1. I1=n10000000.");
    book.Date1904 = true;
    // In the 1904 system the same serials land four years and a day later, for example 45292 as
    // 2028-01-02. Negative values and very large ones stay numbers in both systems.
    EXPECT_EQ(cells(OpenXlsFromMemory(XlsFile(book))->ReadSheet(0)),
        "A1=d2028-01-02 B1=d2028-01-02T18:00 C1=n2. D1=n-3. E1=d1904-02-29 F1=d1904-03-02 "
        "G1=n1. H1=n-1. I1=n10000000.");
}

TEST(WorksheetTest, XlsSharedStringsAcrossContinueRecords)
{
    // Long enough to be split, in narrow and wide characters, with the width switched at joins.
    const std::vector<std::string> texts
        = { "the first string, narrow and long enough", "zweite Zeichenkette: Grüße aus Köln",
              "日本語のテキスト、分割される文字列", "mixed: ä 日 b 本 c", "x" };
    // Besides the largest size, the two small piece sizes split the longer strings many times,
    // including inside characters' runs.
    for (const std::size_t piece : { std::size_t(8224), std::size_t(31), std::size_t(11) }) {
        for (const bool rich : { false, true }) {
            SCOPED_TRACE("pieces of " + std::to_string(piece) + (rich ? ", rich" : ""));
            XlsBook book;
            book.SstPiece = piece;
            book.RichStrings = rich;
            book.Sheets.resize(1);
            book.Sheets[0].Name = "S";
            std::string expected;
            for (std::size_t i = 0; i < texts.size(); ++i) {
                book.Sheets[0].Cells.push_back({ int(i), 0, XlsCell::IsText, texts[i], 0 });
                expected += (i ? " A" : "A") + std::to_string(i + 1) + "=" + texts[i];
            }
            EXPECT_EQ(cells(OpenXlsFromMemory(XlsFile(book))->ReadSheet(0)), expected);
        }
    }
}

TEST(WorksheetTest, XlsCompoundFileLayouts)
{
    struct Layout {
        const char* name;
        unsigned sectorSize;
        bool mini;
        unsigned fatSectors;
    };
    const Layout layouts[] = { { "512-byte sectors", 512, false, 0 },
        { "4,096-byte sectors", 4096, false, 0 }, { "the mini stream", 512, true, 0 },
        { "the mini stream in 4,096-byte sectors", 4096, true, 0 },
        { "FAT sectors past the header's 109, through two DIFAT sectors", 512, false, 240 } };
    XlsBook book;
    book.Sheets.resize(1);
    book.Sheets[0].Name = "S";
    book.Sheets[0].Cells
        = { { 0, 0, XlsCell::IsText, "small", 0 }, { 4, 2, XlsCell::IsNumber, "", 3 } };
    for (const Layout& layout : layouts) {
        book.SectorSize = layout.sectorSize;
        book.MiniStream = layout.mini;
        book.FatSectors = layout.fatSectors;
        const std::vector<std::uint8_t> bytes = XlsFile(book);
        // Each layout must yield the same two cells.
        EXPECT_EQ(cells(OpenXlsFromMemory(bytes)->ReadSheet(0)), "A1=small C5=n3.") << layout.name;
    }
}

TEST(WorksheetTest, XlsDamagedFilesAreRefused)
{
    XlsBook book;
    book.Sheets.resize(1);
    book.Sheets[0].Name = "S";
    book.Sheets[0].Cells = { { 0, 0, XlsCell::IsText, "x", 0 } };
    // 512-byte sectors: the header, the FAT in sector 0 (at 512), the directory in sector 1
    // (at 1024, the Workbook entry at 1152), the stream from sector 2 over 8 sectors.
    const std::vector<std::uint8_t> good = XlsFile(book);
    auto patched = [](std::vector<std::uint8_t> bytes, std::size_t at, std::uint32_t value) {
        std::memcpy(bytes.data() + at, &value, 4);
        return bytes;
    };
    auto cut = [&good](std::size_t size) {
        return std::vector<std::uint8_t>(good.begin(), good.begin() + std::ptrdiff_t(size));
    };
    XlsBook small = book;
    small.MiniStream = true;
    // The mini FAT is sector 2 (at 1536), the mini stream from sector 3.
    const std::vector<std::uint8_t> mini = XlsFile(small);
    XlsBook wide = book;
    wide.FatSectors = 240;
    // 240 FAT sectors, 131 of them named by the DIFAT sectors 240 (at 123,392) and 241.
    const std::vector<std::uint8_t> difat = XlsFile(wide);
    // A 512-byte DIFAT sector holds 128 four-byte slots. The last one, at offset 127×4, links to
    // the next DIFAT sector: 109 FAT sectors listed in the header plus 127 here leave 4 for sector
    // 241.
    const std::size_t difatNext = 123392 + 127 * 4;

    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
    };
    // Values are patched as 4-byte little-endian words. The stream occupies sectors 2 to 9, so FAT
    // entry 6 pointing back to 3 makes a loop. Directory entries are 128 bytes, four per sector,
    // so link 40 is past them. The DIFAT link pointing to its own sector 240 is a circle, and mini
    // FAT entry 0 pointing to 0 is a self-loop.
    const Case damaged[] = {
        { "shorter than the header", cut(100) },
        { "the byte order mark", patched(good, 28, 0xFFFF) },
        { "a sector size of 1,024", patched(good, 30, 10) },
        { "the stream cut short", cut(512 * 6) },
        { "a cycle in the stream's chain", patched(good, 512 + 6 * 4, 3) },
        { "a sector past the end", patched(good, 512 + 4 * 4, 5000) },
        { "a FAT sector past the end", patched(good, 76, 77777) },
        { "more FAT sectors than the file has", patched(good, 44, 0x00FFFFFF) },
        { "the directory past the end", patched(good, 48, 9999) },
        { "a stream bigger than the file", patched(good, 1152 + 120, 0x7FFFFFFF) },
        { "a directory tree in a circle", patched(patched(good, 1152, 'X'), 1152 + 68, 1) },
        { "a directory link past the entries", patched(good, 1024 + 76, 40) },
        { "the DIFAT chain in a circle", patched(difat, difatNext, 240) },
        { "the DIFAT chain ends early", patched(difat, difatNext, 0xFFFFFFFE) },
        { "a cycle in the mini FAT", patched(mini, 1536, 0) },
        { "a mini sector past the mini stream", patched(mini, 1536, 500) },
        { "a truncated record",
            XlsCompoundFile(streamOf({ { 0xFC, 0x00, 0xFF, 0xFF, 0, 0 } }, { Eof })) },
        { "a shared string cut short",
            XlsCompoundFile(streamOf(
                { recordOf(0xFC, { 1, 0, 0, 0, 1, 0, 0, 0, 50, 0, 0, 'a', 'b' }) }, { Eof })) },
        { "a wide character split by a CONTINUE",
            XlsCompoundFile(
                streamOf({ recordOf(0xFC, { 1, 0, 0, 0, 1, 0, 0, 0, 2, 0, 1, 'a', 0, 'b' }),
                             recordOf(0x3C, { 1, 0 }) },
                    { Eof })) },
        { "a shared string that is not there",
            XlsCompoundFile(streamOf({}, { cellOf(0xFD, 0, 0, { 3, 0, 0, 0 }), Eof })) },
        { "a MULRK cut short", XlsCompoundFile(streamOf({}, { recordOf(0xBD, { 0, 0 }), Eof })) },
        { "a sheet without its EOF", XlsCompoundFile(streamOf({}, {})) },
        { "a sheet past the stream", XlsCompoundFile(streamOf({}, { Eof }, 0x00FFFFFF)) },
        { "a sheet not at a BOF", XlsCompoundFile(streamOf({}, { Eof }, 4)) },
        { "an encrypted workbook",
            XlsCompoundFile(streamOf({ recordOf(0x2F, { 0, 0 }) }, { Eof })) },
        { "no sheets", XlsCompoundFile({ 0x09, 0x08, 4, 0, 0, 6, 5, 0, 0x0A, 0, 0, 0 }) },
        { "an Excel 5 workbook", XlsCompoundFile({ 0x09, 0x08, 4, 0, 0, 5, 5, 0, 0x0A, 0, 0, 0 }) },
    };
    // ReadSheet is called too, since several faults only show once the sheet's data is reached.
    for (const Case& c : damaged) {
        EXPECT_THROW(OpenXlsFromMemory(c.bytes)->ReadSheet(0), EWorksheetDamaged) << c.name;
    }

    // With the entry's name changed, no Workbook stream is found, so opening alone raises
    // EWorksheetNotWorkbook.
    const std::vector<std::uint8_t> noWorkbook = patched(good, 1152, 'X');
    EXPECT_THROW(OpenXlsFromMemory(noWorkbook), EWorksheetNotWorkbook);
    try {
        // Column index 16384 is one past the last allowed 0-based column.
        OpenXlsFromMemory(XlsCompoundFile(streamOf(
                              {}, { cellOf(0x203, 0, 16384, std::vector<std::uint8_t>(8)), Eof })))
            ->ReadSheet(0);
        ADD_FAILURE() << "a column past the limit was read";
    } catch (const EWorksheetLimit& e) {
        EXPECT_EQ(std::string(e.what()), DataLimits::LimitText(DataLimits::TLimit::ColCount));
    }
    const TWorksheet last = OpenXlsFromMemory(
        XlsCompoundFile(
            streamOf({}, { cellOf(0x203, 65535, 16383, std::vector<std::uint8_t>(8)), Eof })))
                                ->ReadSheet(0);
    // The last cell, at 0-based 65535 and 16383, is allowed, and the range counts 65536 rows by
    // 16384 columns.
    EXPECT_EQ(last.Rows, 65536);
    EXPECT_EQ(last.Cols, 16384) << "the last cell within the limits";
}

} // namespace
