/*
 * Checks that the tree and action icon loaders fill an image list with 16×16 icons of the expected
 * count. Each icon is drawn over a plain color, then tested for a see-through top-right pixel,
 * enough drawn pixels and a look unlike every earlier icon. Loading a second time must leave the
 * count unchanged.
 */
#include "resources/TreeIcons.h"

#include "platform/TBitmap.h"
#include "platform/TCanvas.h"
#include "platform/TImageList.h"
#include "platform/testing/GuiTest.h"
#include "resources/ActionIcons.h"

#include <gtest/gtest.h>
#include <vector>

namespace {

class TreeIcons : public GuiTest { };

// Each icon drawn over a plain background, as the trees draw them.
std::vector<TBitmap> drawAll(const TImageList& list, TColor background)
{
    std::vector<TBitmap> result;
    for (int i = 0; i < list.Count(); ++i) {
        TBitmap target(list.Width(), list.Height());
        target.Canvas().Brush().SetColor(background);
        target.Canvas().FillRect({ 0, 0, list.Width(), list.Height() });
        // The bitmap is filled with the background first, so any pixel the icon leaves transparent
        // keeps the background color.
        list.Draw(target.Canvas(), 0, 0, i);
        result.push_back(target);
    }
    return result;
}

// Every icon leaves its top-right corner see-through, draws something, and differs from the
// others of its list.
void expectDistinctTransparentIcons(const TImageList& list)
{
    const TColor background = 0x123456;
    std::vector<TBitmap> icons = drawAll(list, background);
    for (int i = 0; i < list.Count(); ++i) {
        TCanvas& c = icons[i].Canvas();
        // (15, 0) is the top-right pixel of a 16×16 icon.
        EXPECT_EQ(c.Pixels(15, 0), background) << "icon " << i << " hides what is behind it";
        int inked = 0;
        for (int y = 0; y < 16; ++y)
            for (int x = 0; x < 16; ++x)
                inked += c.Pixels(x, y) != background;
        // At least 41 of the 256 pixels must differ from the background.
        EXPECT_GT(inked, 40) << "icon " << i << " is nearly empty";
        // Each icon is compared only with earlier ones, so each pair is checked once; the loops
        // below stop at the first differing pixel.
        for (int j = 0; j < i; ++j) {
            bool same = true;
            for (int y = 0; y < 16 && same; ++y)
                for (int x = 0; x < 16 && same; ++x)
                    same = c.Pixels(x, y) == icons[j].Canvas().Pixels(x, y);
            EXPECT_FALSE(same) << "icons " << j << " and " << i << " look the same";
        }
    }
}

TEST_F(TreeIcons, SixDistinctIconsWithTransparentCorners)
{
    TImageList list;
    // A size other than 16 lets the checks below show that loading set the size rather than
    // keeping it.
    list.SetSize(32, 32); // replaced by the icons' own size
    resources::LoadTreeIcons(list);
    ASSERT_EQ(list.Width(), 16);
    ASSERT_EQ(list.Height(), 16);
    ASSERT_EQ(list.Count(), resources::TreeIconCount);

    expectDistinctTransparentIcons(list);
    // Loading again replaces the icons instead of adding more.
    resources::LoadTreeIcons(list);
    EXPECT_EQ(list.Count(), resources::TreeIconCount);
}

TEST_F(TreeIcons, NineteenDistinctActionIconsWithTransparentCorners)
{
    TImageList list;
    resources::LoadActionIcons(list);
    ASSERT_EQ(list.Width(), 16);
    ASSERT_EQ(list.Height(), 16);
    ASSERT_EQ(list.Count(), resources::ActionIconCount);
    expectDistinctTransparentIcons(list);
    resources::LoadActionIcons(list);
    EXPECT_EQ(list.Count(), resources::ActionIconCount);
}

} // namespace
