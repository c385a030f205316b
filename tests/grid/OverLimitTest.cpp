// Outside data over the size limits: a paste of text or cells and a drop of text or rich text
// are refused whole with a message that names where the data came from and the limit, and data
// just at the limit is taken.
#include "CellStreamBytes.h"
#include "GridInvariants.h"
#include "GridWindowFixture.h"
#include "grid/CellStream.h"
#include "grid/GridDragDrop.h"
#include "grid/GridFormats.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/DataDrag.h"
#include "platform/DataLimits.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/testing/ForeignClipboard.h"
#include "platform/testing/NativeInput.h"

#include <functional>
#include <gtest/gtest.h>
#include <string>
#include <vector>

using namespace grid;

namespace {

constexpr std::uint32_t CopyOrMove = DROPEFFECT_COPY | DROPEFFECT_MOVE;

std::vector<std::uint8_t> bytes(std::string_view text)
{
    return { text.begin(), text.end() };
}

// A text of n bytes that no paste splits.
std::string textOf(std::uint64_t n)
{
    return std::string(std::size_t(n), 'x');
}

// The whole grid as a copy of another grid's cells: a small cell first, then value at (2, 2).
std::string wholeGridCells(const std::string& value)
{
    TGridPropIO header;
    header.ColCount = 10;
    header.RowCount = 100;
    header.FullGrid = true;
    const std::vector<std::uint8_t> bytes
        = CellStreamBytes(header, { { 1, 1, "first" }, { 2, 2, value } });
    return { bytes.begin(), bytes.end() };
}

// A range of one cell, value, copied from (2, 2) of a grid of rows rows.
std::string rangeCells(std::int64_t rows, const std::string& value)
{
    TGridPropIO header;
    header.ColCount = 1;
    header.RowCount = int(rows);
    header.OriginCol = 2;
    header.OriginRow = 2;
    const std::vector<std::uint8_t> bytes = CellStreamBytes(header, { { 2, 2, value } });
    return { bytes.begin(), bytes.end() };
}

class OverLimitTest : public GridWindowFixture {
public:
    int liveBefore = 0;

    void SetUp() override
    {
        liveBefore = TCellProperties::LiveCount();
        GridWindowFixture::SetUp();
        grid->SetFixedCols(1);
        grid->SetFixedRows(1);
        grid->Navigation.AllowClipboardAlways = true;
        grid->Navigation.AllowClipboardShortCuts = true;
        grid->Navigation.AllowFmtClipboard = true;
        grid->SetOleDropTarget(true);
        grid->SetOleDropRTF(true);
        CollectErrors();
        Clipboard().Clear();
        form->Show();
        grid->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return grid->Showing() && grid->Focused(); }));
    }

    // The counts, the selection and every text, short enough to compare.
    std::string snapshot() const
    {
        const TGridRect s = grid->Selection();
        std::string out = std::to_string(grid->ColCount()) + "x" + std::to_string(grid->RowCount())
            + " sel " + std::to_string(s.Left) + "," + std::to_string(s.Top) + "-"
            + std::to_string(s.Right) + "," + std::to_string(s.Bottom);
        for (int r = 0; r < grid->RowCount(); ++r)
            for (int c = 0; c < grid->ColCount(); ++c)
                if (!grid->Cells(c, r).empty())
                    out += " " + std::to_string(c) + "," + std::to_string(r) + "="
                        + std::string(grid->Cells(c, r).substr(0, 16));
        return out;
    }
};

} // namespace

TEST_F(OverLimitTest, DataOverALimitIsRefusedWholeAndNamedAndDataAtItIsTaken)
{
    const std::string ofText = "16 MiB of text.";
    // Each source offers the data, pastes it at the current cell (2, 2) or drops it there, and
    // answers the drop's effect (none for a paste).
    using Offer = std::function<std::uint32_t(OverLimitTest&, const std::string& value)>;
    const auto paste = [](std::string mimeType) -> Offer {
        return [=](OverLimitTest& t, const std::string& data) {
            OfferForeignClipboard({ { mimeType, bytes(data) } });
            SendNativeKey(*t.grid, NativeKey::V, NativeModifiers { .Ctrl = true });
            return std::uint32_t(DROPEFFECT_NONE);
        };
    };
    const std::string cellsType = ClipboardFormatMimeType(GridFormatCells());
    const auto drop = [](std::string mimeType) -> Offer {
        return [=](OverLimitTest& t, const std::string& data) {
            const std::uint32_t effect = SendNativeDataDrag(
                *t.grid, { { mimeType, data } }, { t.centre(2, 2) }, CopyOrMove);
            RunIdle(); // what the drop leaves to show runs once it has returned
            return effect;
        };
    };
    struct Case {
        const char* name;
        Offer offer;
        // The data over the limit and just at it, and what (2, 2) holds once the latter is taken.
        std::string over, at, taken;
        std::string message;
        std::uint32_t takenEffect; // of the data at the limit
    };
    const std::string over = textOf(DataLimits::Text + 1);
    const std::string at = textOf(DataLimits::Text);
    const std::string rtfAt = "{\\rtf1 " + textOf(DataLimits::Text - 8) + "}";
    const Case cases[] = {
        { "clipboard text", paste("text/plain"), over, at, at,
            "The clipboard exceeds the limit of " + ofText, DROPEFFECT_NONE },
        { "clipboard cells, a value after others in a whole grid", paste(cellsType),
            wholeGridCells(over), wholeGridCells(at), at,
            "The clipboard exceeds the limit of " + ofText, DROPEFFECT_NONE },
        { "clipboard cells, a header over the rows", paste(cellsType),
            rangeCells(DataLimits::Rows + 1, "y"), rangeCells(DataLimits::Rows, "y"), "y",
            "The clipboard exceeds the limit of 1,048,576 rows.", DROPEFFECT_NONE },
        { "dropped text", drop("text/plain"), over, at, at,
            "The dropped data exceeds the limit of " + ofText, DROPEFFECT_MOVE },
        { "dropped rich text", drop("text/rtf"), "{\\rtf1 " + over + "}", rtfAt, rtfAt,
            "The dropped data exceeds the limit of " + ofText, DROPEFFECT_MOVE },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        grid->ClearGrid();
        grid->SetCells(2, 2, "kept");
        grid->SetCells(3, 4, "also kept");
        grid->FocusCell(2, 2);
        errors.clear();
        const std::string before = snapshot();

        EXPECT_EQ(c.offer(*this, c.over), std::uint32_t(DROPEFFECT_NONE))
            << "a refused drop leaves the source its data";
        EXPECT_EQ(errors, std::vector<std::string> { c.message });
        EXPECT_EQ(snapshot(), before);
        ASSERT_NE(grid->DragDropState(), nullptr);
        EXPECT_FALSE(grid->DragDropState()->Marker());
        EXPECT_EQ(grid->DragDropState()->Incoming(), nullptr);

        errors.clear();
        EXPECT_EQ(c.offer(*this, c.at), c.takenEffect);
        EXPECT_EQ(errors, std::vector<std::string> {});
        EXPECT_TRUE(grid->Cells(2, 2) == c.taken) << grid->Cells(2, 2).size() << " bytes";
        checkGridInvariants(*grid, liveBefore);
    }
}
