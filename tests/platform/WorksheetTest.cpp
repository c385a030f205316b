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
        for (int n = c.Col; n > 0; n = (n - 1) / 26)
            col.insert(col.begin(), char('A' + (n - 1) % 26));
        s += (s.empty() ? "" : " ") + col + std::to_string(c.Row) + "=";
        switch (c.Kind) {
        case TWorksheetValue::Text:
            s += c.Text;
            break;
        case TWorksheetValue::Boolean:
            s += c.Number ? "b1" : "b0";
            break;
        case TWorksheetValue::Date:
            s += "d" + FormatDateTime("yyyy-mm-dd", c.Number)
                + (c.HasTime ? FormatDateTime("Thh:nn", c.Number) : "");
            break;
        case TWorksheetValue::Number:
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
    EXPECT_EQ(workbook->ActiveSheet(), 1);
    EXPECT_EQ(cells(workbook->ReadSheet(1)), "A1=x");
    const TWorksheet empty = workbook->ReadSheet(0);
    EXPECT_TRUE(empty.Cells.empty());
    EXPECT_EQ(empty.Rows, 0);
    EXPECT_EQ(empty.Cols, 0);

    book.WorkbookExtra = "<bookViews><workbookView activeTab=\"7\"/></bookViews>";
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
        "s=\"1\"><v>61</v></c></row>" } };
    EXPECT_EQ(cells(OpenXlsxFromMemory(book.Bytes())->ReadSheet(0)),
        "A1=d1899-12-30 B1=d1900-02-28 C1=d1900-03-01");
    book.WorkbookExtra = "<workbookPr date1904=\"1\"/>";
    EXPECT_EQ(cells(OpenXlsxFromMemory(book.Bytes())->ReadSheet(0)),
        "A1=d1904-01-01 B1=d1904-02-29 C1=d1904-03-02");
}

TEST(WorksheetTest, TheUsedRangeComesFromTheCells)
{
    XlsxBook book;
    book.SheetExtra = "<dimension ref=\"A1:B2\"/>";
    book.Sheets = { { "S",
        "<row r=\"4\"><c r=\"C4\" t=\"inlineStr\"><is><t>x</t></is></c>"
        "<c r=\"D4\" t=\"inlineStr\"><is><t></t></is></c><c r=\"E4\" t=\"e\"><v>#N/A</v></c></row>"
        "<row r=\"7\"><c r=\"AAA7\"><v>1</v></c></row>"
        "<row><c><v>2</v></c><c><v>3</v></c></row>" } };
    const TWorksheet sheet = OpenXlsxFromMemory(book.Bytes())->ReadSheet(0);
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
        EXPECT_THROW(OpenXlsxFromMemory(ZipParts(c.parts))->ReadSheet(0), EWorksheetDamaged)
            << c.name;
    }
    EXPECT_THROW(OpenXlsxFromMemory({ 'P', 'K', 3, 4, 0, 0 }), EWorksheetDamaged)
        << "a corrupt archive";
    EXPECT_THROW(OpenXlsxFromMemory(ZipParts(with("_rels/.rels", ""))), EWorksheetNotWorkbook);

    struct Limit {
        const char* name;
        std::map<std::string, std::string> parts;
        DataLimits::TLimit limit;
    };
    std::string deep = "<worksheet><sheetData>";
    for (int i = 0; i < 63; ++i)
        deep += "<x>";
    const std::string zeros(201 * 1000, ' ');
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
    const std::uint64_t over = DataLimits::PartUnpacked + 1;
    struct Case {
        const char* name;
        const char* part;
        std::uint64_t size;
        std::uint64_t claimed;
    };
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
    EXPECT_THROW(OpenWorkbook("/nonexistent/book.xlsx"), EWorksheetOpen);
}

} // namespace

namespace {

TEST(WorksheetTest, XlsThroughFreexl)
{
    TempDir dir;
    const std::string path = dir.file("book.xls");
    std::vector<XlsSheet> sheets(2);
    sheets[0].Name = "Names";
    sheets[0].Cells = { { 0, 0, XlsCell::IsText, "alpha", 0 }, { 1, 2, XlsCell::IsNumber, "", 2.5 },
        { 2, 1, XlsCell::IsBoolean, "", 1 } };
    sheets[1].Name = "Second";
    sheets[1].Cells = { { 0, 0, XlsCell::IsText, "beta", 0 } };
    const std::vector<std::uint8_t> bytes = XlsFile(sheets);
    writeFile(path, std::string(bytes.begin(), bytes.end()));

    const auto book = OpenWorkbook(path);
    EXPECT_EQ(book->SheetNames(), (std::vector<std::string> { "Names", "Second" }));
    EXPECT_EQ(book->ActiveSheet(), 0);
    const TWorksheet first = book->ReadSheet(0);
    EXPECT_EQ(cells(first), "A1=alpha C2=n2.5 B3=n1.");
    EXPECT_EQ(first.Rows, 3);
    EXPECT_EQ(first.Cols, 3);
    EXPECT_EQ(cells(book->ReadSheet(1)), "A1=beta");
}

} // namespace
