// Cell streams: what a range of cells carries to another grid (texts, properties, graphics and
// their pictures), where it lands, and what a damaged stream leaves.
#include "grid/CellStream.h"

#include "CellStreamBytes.h"
#include "GridInvariants.h"
#include "grid/PictureContainer.h"
#include "grid/TCellGrid.h"
#include "platform/Streams.h"
#include "platform/testing/GuiTest.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <vector>

using namespace grid;

namespace {

// Each test gets fresh grids from newGrid and moves cells between them with save and load, which
// go through an in-memory stream; SetUp notes how many cell property records are alive so a leak
// check can tell the test's own records from those made before it.
class CellStreamTest : public GuiTest {
protected:
    void SetUp() override
    {
        GuiTest::SetUp();
        // Read after the base setup, so any records it makes count toward the baseline and not
        // toward the test.
        liveBefore = TCellProperties::LiveCount();
    }
    // Every grid a test makes starts from the given column and row counts with no cells set.
    std::unique_ptr<TCellGrid> newGrid(int cols, int rows)
    {
        auto g = std::make_unique<TCellGrid>(nullptr);
        g->SetColCount(cols);
        g->SetRowCount(rows);
        return g;
    }
    // Returns the header and cell records for the rectangle, given as Left, Top, Right, Bottom,
    // exactly as any stream would receive them.
    static std::vector<std::uint8_t> save(TCellGrid& g, const TGridRect& rect)
    {
        TMemoryStream stream;
        g.SaveCellsToStream(stream, rect);
        return stream.Bytes();
    }
    static void load(TCellGrid& g, const std::vector<std::uint8_t>& bytes, TPoint origin)
    {
        TMemoryStream stream;
        stream.WriteBuffer(bytes.data(), static_cast<std::int64_t>(bytes.size()));
        // Rewound after writing, so the load starts at the first byte of the header rather than at
        // the end of the data.
        stream.SetPosition(0);
        g.LoadCellsFromStream(stream, origin);
    }
    int liveBefore = 0;
};

// What a reader of the grid can tell of a cell: its text, properties and graphic with its object.
std::string describe(TCellGrid& g, int col, int row)
{
    // Text comes first, and alone when the cell has no properties, so an untouched cell describes
    // as two quotes and nothing more.
    std::string out = "'" + g.GetCellText(col, row) + "'";
    const TCellProperties* p = g.FindCellProperties(col, row);
    if (!p)
        return out;
    out += " font=" + p->FontName + "/" + std::to_string(p->FontSize) + "/"
        + std::to_string(p->FontStyle.Bits()) + " brush=" + std::to_string(p->BrushColor())
        + " align=" + std::to_string(p->Alignment) + "/" + std::to_string(p->VAlignment())
        + " wrap=" + std::to_string(p->WordWrap()) + " ro=" + std::to_string(p->ReadOnly)
        + " editor=" + std::to_string(p->Editor) + " calc=" + std::to_string(p->CalcType);
    // Graphic fields are added only when the properties carry a graphic; each object kind then
    // adds its size, so a picture that arrives without its object, or with another size, compares
    // unequal.
    const TCellGraphic* gr = p->Graphic();
    if (!gr)
        return out;
    out += " type=" + std::to_string(gr->CellType) + " index=" + std::to_string(gr->CellIndex)
        + " bool=" + std::to_string(gr->CellBoolean) + " value=" + std::to_string(gr->CellValue)
        + " text=" + gr->CellText;
    for (const std::string& option : gr->RadioOptions)
        out += " option=" + option;
    if (gr->Images())
        out += " images=" + gr->Images()->CommaText();
    if (const auto* b = dynamic_cast<const TBitmap*>(gr->Object()))
        out += " bitmap=" + std::to_string(b->Width()) + "x" + std::to_string(b->Height());
    if (const auto* f = dynamic_cast<const TFilePicture*>(gr->Object()))
        out += " file=" + f->Filename() + "/" + std::to_string(f->Width());
    if (const auto* pic = dynamic_cast<const THTMLPicture*>(gr->Object()))
        out += " picture=" + std::to_string(pic->Width());
    return out;
}

} // namespace

TEST_F(CellStreamTest, RangeCarriesTextsPropertiesAndGraphicsToAnotherPlace)
{
    // Tall enough for the range to end on row 40,000, with room left in the target for the shifted
    // copy.
    auto source = newGrid(6, 40'005);
    source->SetCellText(1, 1, "plain");
    // Every property that describe prints is set away from its default, so any field lost on the
    // way shows as a difference.
    TCellProperties& p = *source->GetCellProperties(2, 1);
    p.FontName = "Serif";
    p.FontSize = 13;
    p.FontStyle = TFontStyles { fsBold, fsUnderline };
    p.SetBrushColor(0x123456);
    p.Alignment = taRightJustify;
    p.SetVAlignment(vtaBottom);
    p.SetWordWrap(true);
    p.ReadOnly = true;
    p.Editor = edFloat;
    p.CalcType = 3;
    source->SetCellText(2, 1, "styled");
    source->AddCheckBox(3, 1, true, false);
    source->AddRadio(1, 2, { "one", "two" }, 1);
    TCellGraphic* images = source->CreateCellGraphic(2, 2);
    images->CellType = ctImages;
    images->CreateImages().SetCommaText("4,0,7");
    TBitmap* bitmap = source->CreateBitmap(3, 2, true, haRight, vaCenter);
    bitmap->SetSize(5, 3);
    // The file picture is built from a 7 by 2 bitmap under a path that need not exist; the width 7
    // checked after the load shows the picture itself travelled, not only its name.
    TBitmap picture(7, 2);
    auto file = std::make_unique<TFilePicture>();
    file->SetPicture("/nowhere/x.png", picture);
    TCellGraphic* filePicture = source->CreateCellGraphic(4, 2);
    filePicture->CellType = ctFilePicture;
    filePicture->SetObject(std::move(file));
    source->SetCellText(1, 40'000, "far down");

    // The range runs from column 1, row 1 to column 4, row 40,000, holding every cell set above.
    const std::vector<std::uint8_t> bytes = save(*source, { 1, 1, 4, 40'000 });
    auto target = newGrid(8, 40'010);
    // Origin (2,5) takes the range's top-left cell: each cell shifts one column and four rows, so
    // the bitmap at (3,2) lands on (4,6), the file picture at (4,2) on (5,6), and (1,40,000) on
    // (2,40,004).
    load(*target, bytes, { 2, 5 });
    // Only the first two rows are compared cell by cell, since every property and graphic sits in
    // them.
    for (int row = 1; row <= 2; ++row)
        for (int col = 1; col <= 4; ++col) {
            SCOPED_TRACE(std::to_string(col) + "," + std::to_string(row));
            EXPECT_EQ(describe(*target, col + 1, row + 4), describe(*source, col, row));
        }
    EXPECT_NE(describe(*target, 4, 6).find("bitmap=5x3"), std::string::npos);
    EXPECT_NE(describe(*target, 5, 6).find("file=/nowhere/x.png/7"), std::string::npos);
    EXPECT_EQ(target->GetCellText(2, 40'004), "far down") << "rows past 16 bits";
    // The source's properties are alive too: the leak check counts the target's alone.
    checkGridInvariants(*target, TCellProperties::LiveCount() - target->PropertyCount());
}

// Writes into a vector through the plain stream calls alone.
class PlainStream : public TStream {
public:
    // Each Write appends here; Read yields nothing and Seek ignores its arguments and only reports
    // the size, so the bytes match the memory stream's only if the saver writes them in order
    // without reading or moving back.
    std::vector<std::uint8_t> Bytes;
    std::int64_t Read(void*, std::int64_t) override { return 0; }
    std::int64_t Write(const void* buffer, std::int64_t count) override
    {
        const auto* b = static_cast<const std::uint8_t*>(buffer);
        Bytes.insert(Bytes.end(), b, b + count);
        return count;
    }
    std::int64_t Seek(std::int64_t, TSeekOrigin) override { return std::int64_t(Bytes.size()); }
    void SetSize(std::int64_t) override { }
};

TEST_F(CellStreamTest, RecordsGoColumnByColumnWhateverTheStreamHolds)
{
    // Rows of differing lengths, holes, and cells with properties and a graphic among them.
    auto source = newGrid(5, 300);
    // A cell stays empty when row plus column is a multiple of 4; the others hold row modulo 30
    // letters and then the column number, so row 5, column 2 holds "aaaaa2" and a cell in row 30
    // holds just its digit.
    for (int r = 0; r < 300; ++r)
        for (int c = 0; c < 5; ++c)
            if ((r + c) % 4 != 0)
                source->SetCellText(
                    c, r, std::string(std::size_t(r % 30), 'a') + std::to_string(c));
    source->GetCellProperties(2, 7)->FontName = "Serif";
    // Column 0 lies outside the saved columns 1 to 4, so these properties are absent from the
    // expected records.
    source->GetCellProperties(0, 8)->FontSize = 11; // properties without a text
    source->AddRadio(4, 150, { "one", "two" }, 1);
    const TGridRect range { 1, 2, 4, 297 };
    std::vector<std::pair<int, int>> expected;
    // The expected order walks each column top to bottom before moving right, keeping any cell
    // with text or properties.
    for (int c = range.Left; c <= range.Right; ++c)
        for (int r = range.Top; r <= range.Bottom; ++r)
            if (!source->Cells(c, r).empty() || source->FindCellProperties(c, r))
                expected.emplace_back(c, r);

    const std::vector<std::uint8_t> bytes = save(*source, range);
    // The header is read first, then Next returns one record per call until it returns false;
    // Failed tells a clean end from a damaged one.
    TCellStreamReader reader(bytes.data(), bytes.size());
    ASSERT_TRUE(reader.ReadHeader());
    std::vector<std::pair<int, int>> order;
    TCellRecord cell;
    while (reader.Next(cell))
        order.emplace_back(cell.Col, cell.Row);
    EXPECT_FALSE(reader.Failed());
    EXPECT_EQ(order, expected);

    // After what a memory stream holds, overwriting what follows its position.
    TMemoryStream memory;
    memory.WriteBuffer("keep-this-tail", 14);
    // Saving at position 4 of a 14-byte stream: the first four bytes stay, the data follows, and
    // the stream ends right after it with none of the old tail beyond.
    memory.SetPosition(4);
    source->SaveCellsToStream(memory, range);
    EXPECT_EQ(memory.Position(), std::int64_t(4 + bytes.size()));
    ASSERT_EQ(memory.Bytes().size(), 4 + bytes.size());
    EXPECT_TRUE(std::equal(bytes.begin(), bytes.end(), memory.Bytes().begin() + 4));
    EXPECT_EQ(std::string(memory.Bytes().begin(), memory.Bytes().begin() + 4), "keep");

    // A stream with no real reading or seeking still gets the same data byte for byte.
    PlainStream plain;
    source->SaveCellsToStream(plain, range);
    EXPECT_EQ(plain.Bytes, bytes);
}

TEST_F(CellStreamTest, AnEmptyTopLeftCellKeepsTheRangeWhereItWas)
{
    // Only (2,3) is set, so the range's top-left cell (1,1) is empty; loading at (5,5) puts the
    // text at (6,7), keeping its offset of one column and two rows instead of moving the first
    // filled cell to the origin.
    auto source = newGrid(5, 5);
    source->SetCellText(2, 3, "x");
    const std::vector<std::uint8_t> bytes = save(*source, { 1, 1, 3, 3 });
    auto target = newGrid(10, 10);
    load(*target, bytes, { 5, 5 });
    EXPECT_EQ(target->GetCellText(6, 7), "x");
}

TEST_F(CellStreamTest, TheWholeGridTakesItsCountsAndSizes)
{
    auto source = newGrid(3, 4);
    source->SetColWidths(1, 99);
    source->SetRowHeights(3, 44);
    source->SetCellText(2, 3, "last");
    // The range covers the whole 3 by 4 grid; the target then takes its counts, sizes and cells,
    // drops its own, and ignores the origin.
    const std::vector<std::uint8_t> bytes = save(*source, { 0, 0, 2, 3 });
    auto target = newGrid(7, 9);
    target->SetCellText(6, 8, "gone");
    target->GetCellProperties(0, 0)->FontSize = 20;
    load(*target, bytes, { 4, 4 });
    EXPECT_EQ(target->ColCount(), 3);
    EXPECT_EQ(target->RowCount(), 4);
    EXPECT_EQ(target->ColWidths(1), 99);
    EXPECT_EQ(target->RowHeights(3), 44);
    EXPECT_EQ(target->GetCellText(2, 3), "last") << "the origin does not move a whole grid";
    EXPECT_EQ(target->FindCellProperties(0, 0), nullptr) << "the grid was cleared";
}

TEST_F(CellStreamTest, CellsOutsideGrowTheGridOrAreDropped)
{
    auto source = newGrid(4, 4);
    source->SetCellText(1, 1, "a");
    source->SetCellText(2, 2, "b");
    // The second cell, one column and one row past the first, lands on (5,5) when loaded at (4,4):
    // one past the last column and row of a 5 by 5 grid.
    const std::vector<std::uint8_t> bytes = save(*source, { 1, 1, 2, 2 });
    for (const bool grow : { true, false }) {
        SCOPED_TRACE(grow);
        auto target = newGrid(5, 5);
        target->Navigation.AllowClipboardColGrow = grow;
        target->Navigation.AllowClipboardRowGrow = grow;
        load(*target, bytes, { 4, 4 });
        EXPECT_EQ(target->GetCellText(4, 4), "a");
        // With growing allowed the grid gains exactly the one column and row the range needs;
        // otherwise the counts stay, that cell is dropped, and (4,4) still gets its text.
        EXPECT_EQ(target->ColCount(), grow ? 6 : 5);
        EXPECT_EQ(target->RowCount(), grow ? 6 : 5);
        if (grow) {
            EXPECT_EQ(target->GetCellText(5, 5), "b");
        }
    }
}

TEST_F(CellStreamTest, EveryCutOfAStreamKeepsTheCellsBeforeIt)
{
    auto source = newGrid(4, 4);
    source->SetCellText(1, 1, "first");
    source->AddRadio(1, 2, { "r" }, 0);
    source->GetCellProperties(2, 1)->FontSize = 9;
    source->SetCellText(2, 2, "last");
    const std::vector<std::uint8_t> bytes = save(*source, { 1, 1, 2, 2 });
    // The whole stream loaded at the same origin gives the one full form each cell may take.
    auto whole = newGrid(4, 4);
    load(*whole, bytes, { 1, 1 });
    // Every length from 0, which holds no header at all, up to one byte short of the full stream.
    for (std::size_t n = 0; n < bytes.size(); ++n) {
        SCOPED_TRACE(n);
        auto target = newGrid(4, 4);
        const std::vector<std::uint8_t> cut(bytes.begin(), bytes.begin() + std::ptrdiff_t(n));
        load(*target, cut, { 1, 1 });
        // Each cell is either as the whole stream places it, or untouched.
        for (int r = 1; r <= 2; ++r)
            for (int c = 1; c <= 2; ++c) {
                const std::string got = describe(*target, c, r);
                EXPECT_TRUE(got == describe(*whole, c, r) || got == "''") << c << "," << r;
            }
        // A cut stream never changes the grid's counts, whichever byte it stops on.
        EXPECT_EQ(target->ColCount(), 4);
        EXPECT_EQ(target->RowCount(), 4);
    }
    // Each target is destroyed by now, so only the records held by whole and source may still be
    // alive; records left behind by a cut load would show here.
    EXPECT_EQ(TCellProperties::LiveCount(),
        liveBefore + whole->PropertyCount() + source->PropertyCount());
}

TEST_F(CellStreamTest, ReaderRefusesHeadersOverTheLimitsAndSkipsUnknownFields)
{
    // Builds a stream holding only a header with the given counts.
    const auto header = [](int cols, int rows) {
        TGridPropIO h;
        h.ColCount = cols;
        h.RowCount = rows;
        return CellStreamBytes(h);
    };
    using DataLimits::TLimit;
    const std::optional<TLimit> none;
    // The exact limits of 16,384 columns and 1,048,576 rows pass; one more of either is refused
    // and reported as that limit, while a negative count is refused without naming a limit.
    for (const auto& [cols, rows, good, over] : { std::tuple { 16'384, 1'048'576, true, none },
             std::tuple { 16'385, 1, false, std::optional(TLimit::ColCount) },
             std::tuple { 1, 1'048'577, false, std::optional(TLimit::RowCount) },
             std::tuple { -1, 1, false, none } }) {
        const std::vector<std::uint8_t> bytes = header(cols, rows);
        TCellStreamReader reader(bytes.data(), bytes.size());
        EXPECT_EQ(reader.ReadHeader().has_value(), good) << cols << " x " << rows;
        EXPECT_EQ(reader.OverLimit(), over) << cols << " x " << rows;
        // The standalone check gives the same answer as a reader that has read the header.
        EXPECT_EQ(CellStreamOverLimit(bytes.data(), bytes.size()), over) << cols << " x " << rows;
    }
    // A field this reader does not know, of every tag, before the known ones.
    std::vector<std::uint8_t> bytes = header(2, 3);
    // With the 11-character class name the fields begin 17 bytes in.
    const std::size_t fieldsStart = 4 + 1 + std::string_view("TGridPropIO").size() + 1;
    const std::vector<std::uint8_t> unknown = { 3, 'N', 'e', 'w', 1, 9, 0, 0, 0, // Int32
        3, 'D', 'b', 'l', 2, 0, 0, 0, 0, 0, 0, 0, 0, // Double
        3, 'S', 't', 'r', 5, 2, 0, 0, 0, 'h', 'i', // String
        3, 'L', 's', 't', 7, 1, 0, 0, 0, 1, 0, 0, 0, 'x' }; // StringList
    // Inserted ahead of the header's own fields, so the reader has to skip each one by its tag to
    // reach them.
    bytes.insert(bytes.begin() + std::ptrdiff_t(fieldsStart), unknown.begin(), unknown.end());
    TCellStreamReader reader(bytes.data(), bytes.size());
    const std::optional<TGridPropIO> h = reader.ReadHeader();
    ASSERT_TRUE(h.has_value());
    EXPECT_EQ(h->ColCount, 2);
    EXPECT_EQ(h->RowCount, 3);
    EXPECT_FALSE(reader.Failed());
}

TEST_F(CellStreamTest, ALoadOverALimitRaisesBeforeAnyCellIsPlaced)
{
    // Places the given texts down column 1, starting at row 1.
    const auto stream = [](const TGridPropIO& header, const std::vector<std::string>& texts) {
        std::vector<StreamTextCell> cells;
        for (std::size_t i = 0; i < texts.size(); ++i)
            cells.push_back({ 1, int(i) + 1, texts[i] });
        return CellStreamBytes(header, cells);
    };
    const std::string over(std::size_t(DataLimits::Text) + 1, 'x');
    const std::string at(std::size_t(DataLimits::Text), 'x');
    TGridPropIO whole;
    whole.ColCount = 3;
    whole.RowCount = 4;
    // A whole-grid stream, which on load replaces the target; the over-limit case shows that none
    // of that replacing happens when a later value is over the limit.
    whole.FullGrid = true;
    TGridPropIO tooManyRows;
    tooManyRows.ColCount = 1;
    // One row over the limit, so the header alone is refused.
    tooManyRows.RowCount = int(DataLimits::Rows) + 1;
    struct Case {
        const char* name;
        std::vector<std::uint8_t> bytes;
        const char* message; // nullptr: taken
    };
    const Case cases[] = {
        { "a value over the text after others, in a whole grid", stream(whole, { "a", over }),
            "The cell data exceeds the limit of 16 MiB of text." },
        { "a value at the text limit", stream(whole, { "a", at }), nullptr },
        { "a header over the rows", stream(tooManyRows, { "a" }),
            "The cell data exceeds the limit of 1,048,576 rows." },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto target = newGrid(5, 5);
        target->SetCellText(4, 4, "kept");
        // The case with no message: a text exactly at the limit is taken in full.
        if (!c.message) {
            load(*target, c.bytes, { 1, 1 });
            EXPECT_EQ(target->GetCellText(1, 1), "a");
            EXPECT_EQ(target->Cells(1, 2).size(), std::size_t(DataLimits::Text));
            continue;
        }
        // Only ECellGridError is caught; any other exception reaches the test framework as a
        // failure.
        try {
            load(*target, c.bytes, { 1, 1 });
            ADD_FAILURE() << "no error";
        } catch (const ECellGridError& e) {
            EXPECT_EQ(e.Message(), c.message);
        }
        // After the error the counts, the untouched cell and the empty first cell show the grid
        // exactly as it was before the load.
        EXPECT_EQ(target->ColCount(), 5);
        EXPECT_EQ(target->RowCount(), 5);
        EXPECT_EQ(target->GetCellText(4, 4), "kept");
        EXPECT_EQ(target->GetCellText(1, 1), "");
    }
}
