// Renders a tree of a few thousand nodes for a look by eye: tree lines, buttons, check boxes,
// images, texts, a selection and the focus rectangle. The pictures are written only when
// OV_TEST_RENDER_DIR names a folder for them.
#include "PaintTestSupport.h"
#include "platform/TImageList.h"

#include <cstdlib>
#include <string>

namespace {

using namespace painttest;

class PaintDemo : public GuiTest { };

void save(const TBitmap& picture, const char* name)
{
    if (const char* dir = std::getenv("OV_TEST_RENDER_DIR"))
        picture.SaveToFile(std::string(dir) + "/" + name);
}

std::u16string caption(PaintedTree& tree, PTreeNode node)
{
    std::string text;
    for (PTreeNode run = node; run && run != tree.RootNode(); run = run->Parent)
        text = std::to_string(run->Index + 1) + (text.empty() ? "" : "." + text);
    text = (node->ChildCount > 0 ? "Folder " : "Picture ") + text;
    return std::u16string(text.begin(), text.end());
}

TEST_F(PaintDemo, RendersAStringTreeToAPicture)
{
    auto host = clientOf(320, 420);
    PaintedTree tree(&host);
    tree.Caption = [&](PTreeNode node) { return caption(tree, node); };
    // The look of a default tree rather than the tests' palette.
    tree.Colors().SetTreeLineColor(clBtnShadow);
    tree.Colors().SetFocusedSelectionColor(clHighlight);
    tree.Colors().SetFocusedSelectionBorderColor(clHighlight);
    tree.Font().SetColor(clWindowText);
    tree.TreeOptions().SetMiscOptions(tree.TreeOptions().MiscOptions().Include(toCheckSupport));

    // Two pictures: a folder (yellow) and a file (blue), fuchsia outside.
    TBitmap strip(32, 16);
    strip.Canvas().Brush().SetColor(clFuchsia);
    strip.Canvas().FillRect({ 0, 0, 32, 16 });
    strip.Canvas().Brush().SetColor(RGB(240, 200, 60));
    strip.Canvas().FillRect({ 1, 4, 15, 14 });
    strip.Canvas().Brush().SetColor(RGB(70, 120, 220));
    strip.Canvas().FillRect({ 19, 2, 29, 15 });
    TImageList images;
    images.SetSize(16, 16);
    images.AddMasked(strip, clFuchsia);
    tree.SetImages(&images);
    tree.OnGetImageIndex
        = [](TBaseTree&, PTreeNode node, TTreeImageKind kind, TColumnIndex, bool&, int& index) {
              if (kind == ikNormal || kind == ikSelected)
                  index = node->ChildCount > 0 ? 0 : 1;
          };

    tree.SetRootNodeCount(20);
    for (PTreeNode top = tree.GetFirstChild(nullptr); top; top = top->NextSibling) {
        tree.SetChildCount(top, 5);
        for (PTreeNode child = top->FirstChild; child; child = child->NextSibling)
            tree.SetChildCount(child, 30);
    }
    PTreeNode first = tree.GetFirstChild(nullptr);
    tree.ToggleNode(first);
    tree.ToggleNode(first->FirstChild);
    PTreeNode second = first->NextSibling;
    tree.ToggleNode(second);
    tree.SetCheckType(first->FirstChild->FirstChild, ctCheckBox);
    tree.SetCheckType(first->FirstChild->FirstChild->NextSibling, ctCheckBox);
    tree.SetCheckState(first->FirstChild->FirstChild->NextSibling, csCheckedNormal);
    PTreeNode chosen = first->FirstChild->FirstChild->NextSibling->NextSibling;
    tree.SetSelected(chosen, true);
    tree.SetFocusedNode(chosen);
    EXPECT_GT(tree.GetTotalCount(), 3000u);

    tree.SetOffsetXY({ 0, 0 });
    TBitmap shot = tree.Shot();
    save(shot, "tree-paint-demo.png");
    // The top-left corner four times as large, pixel by pixel, to look at lines and buttons.
    constexpr int scale = 4;
    TBitmap zoom(90 * scale, 60 * scale);
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 90; ++x) {
            zoom.Canvas().Brush().SetColor(at(shot, x, y));
            zoom.Canvas().FillRect({ x * scale, y * scale, (x + 1) * scale, (y + 1) * scale });
        }
    save(zoom, "tree-paint-demo-zoom.png");

    // Further down: the end of the open folder and the folders after it.
    tree.SetOffsetY(-26 * 18);
    save(tree.Shot(), "tree-paint-demo-2.png");
    EXPECT_EQ(at(shot, 319, 419), Back);
}

} // namespace
