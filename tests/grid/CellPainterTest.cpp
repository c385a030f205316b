// The cell painter against a fake grid: the questions it asks once a pass (node rows, the rows
// above the view for background tiles), what a cell's graphic shows for the owner's answers, and
// the edges of fixed cells and tree lines by look and level.
#include "grid/CellPainter.h"

#include "platform/testing/GuiTest.h"

#include <gtest/gtest.h>
#include <map>
#include <memory>
#include <string>
#include <vector>

using namespace grid;

namespace {

// Answers the painter's questions from plain fields and counts the ones asked once a pass.
class FakeOwner : public ICellPainterOwner {
public:
    std::uint32_t pass = 1;
    bool hasNodes = false;
    mutable int hasNodesAsked = 0;
    CellGridShape shape { 1, 1, 1, 1 };
    int colWidth = 30;
    std::map<int, int> rowHeights; // rows not named are 10 high
    mutable std::map<int, int> rowHeightAsked;
    const TBitmap* bitmap = nullptr;
    std::string checkTrue = "Y";
    std::vector<std::string> checkedTexts;
    bool enabled = true;
    TControlLook controls;
    TCellNode node;
    TColor progress = 0x2040E0;

    std::uint32_t PainterPass() const override { return pass; }
    bool PainterHasNodes() const override
    {
        ++hasNodesAsked;
        return hasNodes;
    }
    CellGridShape PainterShape() const override { return shape; }
    int PainterColWidth(int) const override { return colWidth; }
    int PainterRowHeight(int row) const override
    {
        ++rowHeightAsked[row];
        const auto it = rowHeights.find(row);
        return it == rowHeights.end() ? 10 : it->second;
    }
    TRect PainterCellRect(int, int) override { return { 0, 0, 60, 30 }; }
    const TBitmap* PainterCellBitmap(int, int) override { return bitmap; }
    const std::vector<int>* PainterCellImageIndexes(int, int) override { return nullptr; }
    bool PainterCellChecked(int, int, const std::string& text) override
    {
        checkedTexts.push_back(text);
        return text == checkTrue;
    }
    bool PainterCellEnabled(int, int) override { return enabled; }
    CellGraphicSettings PainterGraphicSettings() const override
    {
        return { controls, node, nullptr, progress, clWhite };
    }
};

constexpr TColor Paper = 0xF8F8F8;

class CellPainterTest : public GuiTest {
protected:
    FakeOwner owner;
    CellPainter painter { owner };
    TBitmap target { 60, 30 };

    TCanvas& canvas() { return target.Canvas(); }
    void clear()
    {
        canvas().Brush().SetColor(Paper);
        canvas().FillRect({ 0, 0, target.Width(), target.Height() });
    }
    TColor at(int x, int y) { return target.Canvas().Pixels(x, y); }
    std::vector<TColor> pixels(const TRect& r)
    {
        std::vector<TColor> out;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                out.push_back(at(x, y));
        return out;
    }
    TCellLook look()
    {
        TCellLook l;
        l.Brush.SetColor(Paper);
        l.Font.SetColor(clBlack);
        return l;
    }
    // The picture of one graphic drawn over the whole 60 x 30 target.
    std::vector<TColor> drawn(const TCellGraphic& g, const std::string& text, const TRect& place)
    {
        clear();
        painter.DrawGraphic(canvas(), g, 1, 1, { 0, 0, 60, 30 }, place, look(), text);
        return pixels({ 0, 0, 60, 30 });
    }
};

std::unique_ptr<TCellGraphic> graphic(TCellType type, bool boolean = false)
{
    auto g = std::make_unique<TCellGraphic>();
    g->CellType = type;
    g->CellBoolean = boolean;
    return g;
}

} // namespace

TEST_F(CellPainterTest, AsksWhetherNodeRowsExistOnceAPass)
{
    EXPECT_FALSE(painter.HasNodes());
    owner.hasNodes = true;
    EXPECT_FALSE(painter.HasNodes()) << "the pass keeps its answer";
    EXPECT_EQ(owner.hasNodesAsked, 1);
    owner.pass = 2;
    EXPECT_TRUE(painter.HasNodes());
    EXPECT_TRUE(painter.HasNodes());
    EXPECT_EQ(owner.hasNodesAsked, 2);
}

TEST_F(CellPainterTest, TilesSumTheRowsAboveTheViewOnceAPass)
{
    constexpr TColor A = 0x2060A0, B = 0xA06020;
    TBackGround background;
    background.Bitmap = TBitmap(10, 10);
    for (int y = 0; y < 10; ++y)
        for (int x = 0; x < 10; ++x)
            background.Bitmap.Canvas().SetPixels(x, y, ((x < 5) != (y < 5)) ? B : A);
    owner.shape = { 1, 1, 50, 1 };
    owner.rowHeights[7] = 33;
    const TRect cell { 0, 0, 30, 10 };

    for (std::uint32_t pass : { 1u, 2u }) {
        owner.pass = pass;
        for (int row : { 50, 51, 52 }) {
            SCOPED_TRACE("pass " + std::to_string(pass) + ", row " + std::to_string(row));
            clear();
            painter.DrawBackground(canvas(), background, 2, row, cell, false);
            // The cell's place in the data cells: one column of 30 and the rows from 1 on.
            const long long px = 30 + 1;
            long long py = 0;
            for (int r = 1; r < row; ++r)
                py += (r == 7 ? 33 : 10) + 1;
            for (int dy : { 0, 4, 9 }) {
                for (int dx : { 0, 3, 7, 29 }) {
                    const int x = int((px + dx) % 10), y = int((py + dy) % 10);
                    EXPECT_EQ(at(dx, dy), ((x < 5) != (y < 5)) ? B : A) << dx << "," << dy;
                }
            }
            EXPECT_EQ(at(30, 5), Paper) << "clipped to the cell";
        }
        for (int r = 1; r < 50; ++r)
            ASSERT_EQ(owner.rowHeightAsked[r], int(pass)) << "row " << r << " once a pass";
    }

    // Fixed cells take the picture only when it is meant for them.
    clear();
    painter.DrawBackground(canvas(), background, 0, 0, cell, true);
    EXPECT_EQ(at(3, 3), Paper);
    background.Cells = bcAll;
    painter.DrawBackground(canvas(), background, 0, 0, cell, true);
    EXPECT_EQ(at(3, 3), A);
}

TEST_F(CellPainterTest, GraphicsShowWhatTheOwnerAnswers)
{
    const TRect box { 2, 2, 17, 17 };
    auto checkBox = [&](bool checked, bool enabled) {
        clear();
        painter.DrawCheckBox(canvas(), box, checked, enabled, csClassic, Paper);
        return pixels({ 0, 0, 60, 30 });
    };
    const std::vector<TColor> checked = checkBox(true, true), unchecked = checkBox(false, true),
                              disabled = checkBox(true, false);
    ASSERT_NE(checked, unchecked);
    ASSERT_NE(checked, disabled);

    // A data check box is checked by its text, as the owner judges it; a plain one by its state.
    EXPECT_EQ(drawn(*graphic(ctDataCheckBox), "Y", box), checked);
    EXPECT_EQ(drawn(*graphic(ctDataCheckBox), "N", box), unchecked);
    EXPECT_EQ(owner.checkedTexts, (std::vector<std::string> { "Y", "N" }));
    EXPECT_EQ(drawn(*graphic(ctCheckBox, true), "N", box), checked);
    owner.enabled = false;
    EXPECT_EQ(drawn(*graphic(ctCheckBox, true), "", box), disabled);

    // A bitmap cell shows the owner's bitmap, its corner colour keyed to the cell's colour when
    // transparent.
    TBitmap picture(8, 8);
    picture.Canvas().Brush().SetColor(0x00FF00);
    picture.Canvas().FillRect({ 0, 0, 8, 8 });
    picture.Canvas().Brush().SetColor(0x800000);
    picture.Canvas().FillRect({ 2, 2, 6, 6 });
    owner.bitmap = &picture;
    const auto bitmap = graphic(ctBitmap);
    drawn(*bitmap, "", { 10, 10, 18, 18 });
    EXPECT_EQ(at(10, 10), 0x00FF00u);
    EXPECT_EQ(at(13, 13), 0x800000u);
    bitmap->CellTransparent = true;
    drawn(*bitmap, "", { 10, 10, 18, 18 });
    EXPECT_EQ(at(10, 10), Paper);
    EXPECT_EQ(at(13, 13), 0x800000u);

    // A comment marks the cell's top-right corner in the comment colour.
    drawn(*graphic(ctComment), "", {});
    EXPECT_EQ(at(59, 0), ColorToRGB(painter.CommentColor()));
    EXPECT_EQ(at(59, 4), ColorToRGB(painter.CommentColor()));
    EXPECT_EQ(at(59, 6), Paper);
    EXPECT_EQ(at(53, 0), Paper);

    // A progress bar: framed in the progress colour inside a 2-pixel margin, filled to its value,
    // the rest in the cell's colour.
    drawn(*graphic(ctProgress), "25", {});
    EXPECT_EQ(at(2, 2), owner.progress);
    EXPECT_EQ(at(3, 3), owner.progress);
    EXPECT_EQ(at(56, 3), Paper);
    EXPECT_EQ(at(1, 1), Paper);
}

TEST_F(CellPainterTest, NodeBoxesAndTreeLines)
{
    owner.node.Color = 0xE0E0E0;
    owner.node.NodeColor = 0x400000;
    const TRect box { 10, 10, 19, 19 };
    // The box's upper middle shows the plus sign's bar only while the node is contracted.
    drawn(*graphic(ctNode, true), "", box);
    EXPECT_EQ(at(10, 10), owner.node.NodeColor) << "the frame";
    EXPECT_EQ(at(14, 12), owner.node.NodeColor);
    EXPECT_EQ(at(12, 14), owner.node.NodeColor) << "the minus";
    drawn(*graphic(ctNode, false), "", box);
    EXPECT_EQ(at(14, 12), owner.node.Color);
    EXPECT_EQ(at(12, 14), owner.node.NodeColor);

    // Tree lines: a line down from the node's box, stopping at the middle on the last row of the
    // span (level 1), and a branch to the text.
    const TRect row { 0, 0, 20, 20 };
    struct Case {
        int level;
        bool branch;
        bool below;
    };
    for (const Case& c :
        { Case { 0, false, false }, Case { 1, true, false }, Case { 2, true, true } }) {
        SCOPED_TRACE(c.level);
        clear();
        painter.DrawTreeLines(canvas(), row, c.level, 1, owner.node.NodeColor);
        EXPECT_EQ(at(5, 0) == owner.node.NodeColor, c.level > 0);
        EXPECT_EQ(at(12, 10) == owner.node.NodeColor, c.branch);
        EXPECT_EQ(at(5, 19) == owner.node.NodeColor, c.below);
    }
}

TEST_F(CellPainterTest, FixedEdgesByLookAndFlatness)
{
    const TColor light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(clBtnShadow);
    const TColor grey = ColorToRGB(clGray), line = 0x0000C0;
    struct Case {
        const char* name;
        TGridLook look;
        bool flat;
        // left, top, right, bottom edge pixels
        TColor left, top, right, bottom;
    };
    const Case cases[] = {
        { "classic", glClassic, false, light, light, dark, dark },
        { "classic, flat", glClassic, true, Paper, Paper, Paper, Paper },
        { "Vorn", glVorn, false, Paper, Paper, grey, grey },
        { "Vorn, flat", glVorn, true, Paper, Paper, Paper, Paper },
        { "soft", glSoft, false, light, light, dark, dark },
        { "soft, flat: the fixed lines", glSoft, true, Paper, Paper, line, line },
        { "standard", glStandard, false, Paper, Paper, Paper, Paper },
    };
    const TRect r { 10, 5, 40, 25 };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clear();
        painter.DrawFixedEdges(canvas(), r, c.look, c.flat, true, true, line);
        EXPECT_EQ(at(r.Left, 15), c.left);
        EXPECT_EQ(at(25, r.Top), c.top);
        EXPECT_EQ(at(r.Right - 1, 15), c.right);
        EXPECT_EQ(at(25, r.Bottom - 1), c.bottom);
        EXPECT_EQ(at(25, 15), Paper) << "the face untouched";
    }
    // The flat soft look draws only the fixed lines the options ask for.
    clear();
    painter.DrawFixedEdges(canvas(), r, glSoft, true, false, true, line);
    EXPECT_EQ(at(r.Right - 1, 15), Paper);
    EXPECT_EQ(at(25, r.Bottom - 1), line);
}
