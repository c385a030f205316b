// Cell graphics beyond check boxes: bitmaps and icons with their ownership, the pictures a cell
// names, image lists of a cell, the room a graphic takes and a button's rectangle.
#include "GridWindowFixture.h"
#include "grid/TCellGrid.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"

#include <filesystem>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <unistd.h>

using namespace grid;

namespace {

// Counts the objects of its kind alive, so a test sees which ones a cell freed.
class Counted : public TObject {
public:
    // Every Counted raises the shared count on construction and lowers it on destruction, so the
    // count is the number alive across the whole test binary.
    Counted() { ++alive; }
    ~Counted() override { --alive; }
    static inline int alive = 0;
};

TEST(CellGraphicTest, OwnedObjectsGoWithTheCellBorrowedOnesStay)
{
    // The borrowed object lives for the whole test and outlives every grid built in the loop, so
    // each case starts with exactly one Counted alive.
    Counted borrowed;
    struct Case {
        const char* name;
        std::function<void(TCellGrid&)> drop; // what takes the graphic of cell (1, 1) away
    };
    // Each case takes the graphic of cell (1, 1) away differently; "row dropped" and "rows
    // removed" remove row 1, which holds both cells. Each case is expected to free the owned
    // object and leave the borrowed one.
    const Case cases[] = {
        { "removed", [](TCellGrid& g) { g.RemoveCellGraphic(1, 1); } },
        { "replaced", [](TCellGrid& g) { g.AddCheckBox(1, 1, true, false); } },
        { "row dropped", [](TCellGrid& g) { g.SetRowCount(1); } },
        { "rows removed", [](TCellGrid& g) { g.RemoveRows(1, 1); } },
        { "cells cleared", [](TCellGrid& g) { g.ClearGrid(); } },
        { "tag overwritten", [](TCellGrid& g) { g.SetCellTag(1, 1, 7); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // An ASSERT rather than an EXPECT, so a leak or an extra free in one case stops the loop
        // instead of spoiling the counts of the cases after it.
        ASSERT_EQ(Counted::alive, 1);
        {
            TCellGrid grid;
            // The unique_ptr overload hands the object to the cell, which marks it CellCreated;
            // the raw-pointer overload below only borrows and leaves the flag false.
            grid.CreateCellGraphic(1, 1)->SetObject(std::make_unique<Counted>());
            EXPECT_TRUE(grid.GetCellGraphic(1, 1)->CellCreated);
            grid.CreateCellGraphic(2, 1)->SetObject(&borrowed);
            EXPECT_FALSE(grid.GetCellGraphic(2, 1)->CellCreated);
            EXPECT_EQ(Counted::alive, 2);
            // After the drop the count is back to 1 with the grid still alive, so the owned object
            // went with its graphic rather than with the grid.
            c.drop(grid);
            EXPECT_EQ(Counted::alive, 1) << "the cell's own object is freed, once";
        }
        EXPECT_EQ(Counted::alive, 1) << "the caller's object outlives the grid";
    }

    // A copy takes the fields but not the object, so nothing is freed twice.
    TCellGraphic source;
    // The source owns this object and frees it when the source goes out of scope at the end of the
    // test.
    source.SetObject(std::make_unique<Counted>());
    source.CellType = ctBitmap;
    TCellGraphic copy;
    // The copy gets CellCreated true but no object; a copy holding the pointer with that flag
    // would free it a second time.
    copy.Assign(source);
    EXPECT_EQ(copy.CellType, ctBitmap);
    EXPECT_TRUE(copy.CellCreated);
    EXPECT_EQ(copy.Object(), nullptr);
}

TEST(CellGraphicTest, BitmapsIconsAndImageIndexesAsPictures)
{
    TCellGrid grid;
    TBitmap mine(30, 20);
    // The caller's 30 x 20 bitmap is borrowed, with transparent true; the checks after the loop
    // read back the transparency and both alignments.
    grid.AddBitmap(1, 1, &mine, true, haRight, vaCenter);
    TBitmap* icon = grid.CreateIcon(2, 1, haLeft, vaTop);
    ASSERT_NE(icon, nullptr);
    TBitmap* owned = grid.CreateBitmap(3, 1, false, haCenter, vaBottom);
    ASSERT_NE(owned, nullptr);
    // An image-list cell is built by hand: its type plus CellIndex 3, the index GetCellPicture
    // should report.
    grid.CreateCellGraphic(4, 1)->CellType = ctImageList;
    grid.GetCellGraphic(4, 1)->CellIndex = 3;
    grid.AddCheckBox(1, 2, true, false);

    struct Case {
        int col, row;
        TBitmap* bitmap;
        TBitmap* icon;
        int index;
    };
    // Each row expects exactly one of the picture's fields filled for its own kind, with
    // ImageIndex -1 whenever there is no index. A check box, an empty cell and a row past the grid
    // all give an empty picture.
    const Case cases[] = {
        { 1, 1, &mine, nullptr, -1 }, { 2, 1, nullptr, icon, -1 }, { 3, 1, owned, nullptr, -1 },
        { 4, 1, nullptr, nullptr, 3 },
        { 1, 2, nullptr, nullptr, -1 }, // a check box shows no picture
        { 2, 2, nullptr, nullptr, -1 }, // nothing at all
        { 1, 99, nullptr, nullptr, -1 }, // outside the rows
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.col << "," << c.row);
        const TCellPicture p = grid.GetCellPicture(c.col, c.row);
        EXPECT_EQ(p.Bitmap, c.bitmap);
        EXPECT_EQ(p.Icon, c.icon);
        EXPECT_EQ(p.ImageIndex, c.index);
    }
    const TCellGraphic* g = grid.GetCellGraphic(1, 1);
    EXPECT_TRUE(g->CellTransparent);
    EXPECT_EQ(g->CellHAlign, haRight);
    EXPECT_EQ(g->CellVAlign, vaCenter);
    // Creating a bitmap in row 99, outside the rows, gives null instead of growing the grid.
    EXPECT_EQ(grid.CreateBitmap(1, 99, false, haLeft, vaTop), nullptr);

    // Each Remove takes its own kind only.
    grid.RemoveIcon(1, 1);
    grid.RemoveBitmap(2, 1);
    EXPECT_EQ(grid.GetCellType(1, 1), ctBitmap);
    EXPECT_EQ(grid.GetCellType(2, 1), ctIcon);
    grid.RemoveBitmap(1, 1);
    grid.RemoveIcon(2, 1);
    EXPECT_EQ(grid.GetCellType(1, 1), ctEmpty);
    EXPECT_EQ(grid.GetCellType(2, 1), ctEmpty);

    // For ctImages the list is made lazily: GetCellImages is null until CreateImages runs, then
    // returns that same list.
    grid.CreateCellGraphic(5, 1)->CellType = ctImages;
    EXPECT_EQ(grid.GetCellImages(5, 1), nullptr) << "no list made yet";
    TIntList& images = grid.GetCellGraphic(5, 1)->CreateImages();
    EXPECT_EQ(grid.GetCellImages(5, 1), &images);
    EXPECT_EQ(grid.GetCellImages(4, 1), nullptr) << "an image-list cell has one index, no list";
}

// A grid of 100 x 50 cells with a window, so texts measure in its font.
class CellGraphicSize : public GuiTest {
public:
    TCellGrid grid;
    TImageList images;

    void SetUp() override
    {
        // Each cell is 100 x 50 and each image 24 x 18. These are the units of every expected size
        // in the size tests.
        grid.SetColCount(6);
        grid.SetRowCount(6);
        grid.SetDefaultColWidth(100);
        grid.SetDefaultRowHeight(50);
        images.SetSize(24, 18);
    }

    // Builds the graphic of cell (2, 2) through make and returns its measured size. Every case
    // reuses the same cell.
    TPoint sizeOf(const std::function<void(TCellGraphic&)>& make)
    {
        make(*grid.CreateCellGraphic(2, 2));
        return grid.GetCellGraphicSize(2, 2);
    }
};

// A picture file of w x h in a temporary folder.
std::string pictureFile(int w, int h)
{
    // The process id in the name keeps test processes running at the same time from writing the
    // same file.
    const std::filesystem::path file = std::filesystem::temp_directory_path()
        / ("cell-graphic-test-" + std::to_string(getpid()) + ".png");
    TBitmap(w, h).SaveToFile(file.string());
    return file.string();
}

TEST_F(CellGraphicSize, EachKindAndTheFullAlignments)
{
    TBitmap bitmap(30, 20);
    THTMLPicture picture;
    {
        // The file is removed right after loading. The picture case still expects 200 x 20, so the
        // loaded picture keeps its size without the file.
        const std::string file = pictureFile(200, 20);
        picture.LoadFromFile(file);
        std::filesystem::remove(file);
    }
    const std::string fileName = pictureFile(40, 80);
    TFilePicture filePicture;
    filePicture.SetFilename(fileName);
    std::filesystem::remove(fileName);
    // The file is already gone here. The assert stops the test if the file picture did not keep
    // its 40-pixel width, because the stretched and shrunk cases depend on it.
    ASSERT_EQ(filePicture.Width(), 40);

    struct Case {
        const char* name;
        bool withImages;
        std::function<void(TCellGraphic&)> make;
        TPoint expected;
    };
    // Builds a ctImages graphic holding count indexes; CellBoolean true lays them across and false
    // lays them down.
    const auto imageRun = [](int count, bool horizontal) {
        return [=](TCellGraphic& g) {
            g.CellType = ctImages;
            g.CellBoolean = horizontal;
            for (int i = 0; i < count; ++i)
                g.CreateImages().Add(i);
        };
    };
    // Worked numbers: three images across give 3 x 24 = 72 by 18, and down give 24 by 3 x 18 = 54.
    // With no list, ctImages still has one image's width but no height. CellAngle 2 scales the 200
    // x 20 picture to the 100-wide cell, giving 100 x 10, and with CellIndex 10 to 90 x 9.
    // CellAngle 1 stretches the file picture to 100 x 50. CellAngle 4 fits its 40 x 80 to the
    // 50-pixel height, a factor of 0.625, giving 25 x 50. haFull and vaFull take the cell's whole
    // width or height.
    const Case cases[] = {
        { "none", false, [](TCellGraphic&) {}, { 0, 0 } },
        { "empty kind", false, [](TCellGraphic& g) { g.CellType = ctEmpty; }, { 0, 0 } },
        { "bitmap", false,
            [&](TCellGraphic& g) {
                g.CellType = ctBitmap;
                g.SetObject(&bitmap);
            },
            { 30, 20 } },
        { "icon", false,
            [&](TCellGraphic& g) {
                g.CellType = ctIcon;
                g.SetObject(&bitmap);
            },
            { 30, 20 } },
        { "bitmap kind without one", false, [](TCellGraphic& g) { g.CellType = ctBitmap; },
            { 0, 0 } },
        { "image list", true, [](TCellGraphic& g) { g.CellType = ctImageList; }, { 24, 18 } },
        { "data image", true, [](TCellGraphic& g) { g.CellType = ctDataImage; }, { 24, 18 } },
        { "image list without GridImages", false, [](TCellGraphic& g) { g.CellType = ctImageList; },
            { 0, 0 } },
        { "check box", false, [](TCellGraphic& g) { g.CellType = ctCheckBox; }, { 15, 15 } },
        { "data check box", false, [](TCellGraphic& g) { g.CellType = ctDataCheckBox; },
            { 15, 15 } },
        { "three images across", true, imageRun(3, true), { 72, 18 } },
        { "three images down", true, imageRun(3, false), { 24, 54 } },
        { "images without a list", true, [](TCellGraphic& g) { g.CellType = ctImages; },
            { 24, 0 } },
        { "picture as it is", false,
            [&](TCellGraphic& g) {
                g.CellType = ctPicture;
                g.SetObject(&picture);
            },
            { 200, 20 } },
        { "picture proportional", false,
            [&](TCellGraphic& g) {
                g.CellType = ctPicture;
                g.CellAngle = 2;
                g.SetObject(&picture);
            },
            { 100, 10 } },
        { "picture proportional within a margin of 10", false,
            [&](TCellGraphic& g) {
                g.CellType = ctPicture;
                g.CellAngle = 2;
                g.CellIndex = 10;
                g.SetObject(&picture);
            },
            { 90, 9 } },
        { "file picture stretched", false,
            [&](TCellGraphic& g) {
                g.CellType = ctFilePicture;
                g.CellAngle = 1;
                g.SetObject(&filePicture);
            },
            { 100, 50 } },
        { "file picture shrunk to fit", false,
            [&](TCellGraphic& g) {
                g.CellType = ctFilePicture;
                g.CellAngle = 4;
                g.SetObject(&filePicture);
            },
            { 25, 50 } },
        { "button", false,
            [](TCellGraphic& g) {
                g.CellType = ctButton;
                g.SetButtonSize(40, 16);
            },
            { 40, 16 } },
        { "bit button full height", false,
            [](TCellGraphic& g) {
                g.CellType = ctBitButton;
                g.SetButtonSize(40, 16);
                g.CellVAlign = vaFull;
            },
            { 40, 50 } },
        { "check box full width", false,
            [](TCellGraphic& g) {
                g.CellType = ctCheckBox;
                g.CellHAlign = haFull;
            },
            { 100, 15 } },
        { "nothing, full both ways", false,
            [](TCellGraphic& g) {
                g.CellHAlign = haFull;
                g.CellVAlign = vaFull;
            },
            { 100, 50 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The image list is set or cleared in each case, so the image-list kinds measure 0 x 0
        // when the grid has no GridImages.
        grid.SetGridImages(c.withImages ? &images : nullptr);
        EXPECT_EQ(sizeOf(c.make), c.expected);
    }
    EXPECT_EQ(grid.GetCellGraphicSize(3, 3), TPoint()) << "a cell without a graphic";
}

TEST_F(CellGraphicSize, MergedCellsAndRadioGroups)
{
    // A merged range's base has the range, the lines between its cells included.
    grid.MergeCells(1, 1, 2, 3);
    // Going by the sizes, MergeCells takes a column, a row and then the column and row counts. A 2
    // x 3 range measures 2 x 100 + 1 by 3 x 50 + 2, so each line between cells adds one pixel.
    TCellGraphic& merged = *grid.CreateCellGraphic(1, 1);
    merged.CellHAlign = haFull;
    merged.CellVAlign = vaFull;
    EXPECT_EQ(grid.GetCellGraphicSize(1, 1), (TPoint { 201, 152 }));

    // Options side by side take their widths and 12 each on one line; one below the other the
    // widest and 12, a line each.
    TCanvas& canvas = grid.Canvas();
    canvas.SetFont(grid.Font());
    const std::vector<std::string> options { "low", "medium", "highest" };
    // The line height is measured from "gh" in the grid's own font, so the expectations match the
    // text metrics of this platform.
    const int line = canvas.TextHeight(std::string_view("gh"));
    int across = 0;
    int widest = 0;
    for (const std::string& o : options) {
        across += canvas.TextWidth(o) + 12;
        widest = std::max(widest, canvas.TextWidth(o));
    }
    ASSERT_GT(widest, 0);
    grid.AddRadio(4, 4, options, 0);
    // CellBoolean true lays the options across. Each option adds its text width plus 12, all on
    // one line. False stacks them: the widest text plus 12, and one line for each option.
    grid.GetCellGraphic(4, 4)->CellBoolean = true;
    EXPECT_EQ(grid.GetCellGraphicSize(4, 4), (TPoint { across, line }));
    grid.GetCellGraphic(4, 4)->CellBoolean = false;
    EXPECT_EQ(grid.GetCellGraphicSize(4, 4), (TPoint { 12 + widest, 3 * line }));
    // With no options, only the 12 of the width remains and there is no height.
    grid.AddRadio(4, 5, {}, 0);
    EXPECT_EQ(grid.GetCellGraphicSize(4, 5), (TPoint { 12, 0 }));
}

// A button's rectangle needs the cell on screen.
class CellControlRect : public GridWindowFixture { };

TEST_F(CellControlRect, ButtonPlacedInItsCell)
{
    const TRect cell = grid->CellRect(2, 3);
    ASSERT_GT(cell.Width(), 0);
    struct Case {
        const char* name;
        TCellType type;
        TCellHAlign hAlign;
        TCellVAlign vAlign;
        TRect expected;
    };
    // The button sits at its place (5, 3) from the cell's corner and is 40 x 16, so it spans
    // Left+5 to Left+45 and Top+3 to Top+19. vaFull takes the cell's full height and haFull its
    // full width. In the full-width case the top stays 3 below the cell's top, even with vaCenter.
    const Case cases[] = {
        { "button", ctButton, haLeft, vaTop,
            { cell.Left + 5, cell.Top + 3, cell.Left + 45, cell.Top + 19 } },
        { "bit button", ctBitButton, haLeft, vaTop,
            { cell.Left + 5, cell.Top + 3, cell.Left + 45, cell.Top + 19 } },
        { "full height", ctButton, haLeft, vaFull,
            { cell.Left + 5, cell.Top, cell.Left + 45, cell.Bottom } },
        { "full width", ctButton, haFull, vaCenter,
            { cell.Left, cell.Top + 3, cell.Right, cell.Top + 19 } },
        { "no button", ctCheckBox, haLeft, vaTop, {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TCellGraphic& g = *grid->CreateCellGraphic(2, 3);
        g.CellType = c.type;
        g.CellHAlign = c.hAlign;
        g.CellVAlign = c.vAlign;
        g.SetButtonSize(40, 16);
        g.SetButtonPos(5, 3);
        EXPECT_EQ(grid->GetCellControlRect(2, 3), c.expected);
    }
    EXPECT_EQ(grid->GetCellControlRect(4, 4), TRect()) << "no graphic";

    // Scrolling to row 50 takes row 3 out of view, and a cell off screen gives an empty rectangle.
    grid->SetTopRow(50);
    EXPECT_EQ(grid->GetCellControlRect(2, 3), TRect()) << "scrolled out of view";
}

TEST(CellGraphicTest, PackedButtonSizeAndPlace)
{
    TCellGraphic g;
    // The place is set with the size's values swapped. This way 65535 and 32767 each go through
    // both the width and height and both coordinates, and must come back unchanged.
    for (auto [a, b] : { std::pair { 0, 0 }, std::pair { 40, 16 }, std::pair { 65535, 1 },
             std::pair { 1, 32767 } }) {
        SCOPED_TRACE(testing::Message() << a << "," << b);
        g.SetButtonSize(a, b);
        g.SetButtonPos(b, a);
        EXPECT_EQ(g.ButtonSize(), (TSize { a, b }));
        EXPECT_EQ(g.ButtonPos(), (TPoint { b, a }));
    }
}

} // namespace
