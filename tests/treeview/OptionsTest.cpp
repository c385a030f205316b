// Option sets, colours, scroll bar settings and published properties: defaults and the setters
// that do more than store a value.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>

using namespace treeview;
using namespace treetest;

TEST(Options, AFreshTreeHasTheDefaults)
{
    TestTree tree;
    const TCustomTreeOptions& options = tree.TreeOptions();
    EXPECT_EQ(options.PaintOptions(),
        (TTreePaintOptions { toShowButtons, toShowDropmark, toShowRoot, toShowTreeLines,
            toThemeAware, toUseBlendedImages }));
    EXPECT_TRUE(options.AnimationOptions().Empty());
    EXPECT_EQ(options.AutoOptions(),
        (TTreeAutoOptions { toAutoDropExpand, toAutoScrollOnExpand, toAutoTristateTracking,
            toAutoDeleteMovedNodes }));
    EXPECT_TRUE(options.SelectionOptions().Empty());
    EXPECT_EQ(options.MiscOptions(),
        (TTreeMiscOptions { toAcceptOLEDrop, toFullRepaintOnResize, toInitOnSave,
            toToggleOnDblClick, toWheelPanning }));
    // The tree starts editable, because toReadOnly is absent from the default misc options.
    EXPECT_FALSE(options.MiscOptions().Contains(toReadOnly));

    struct Default {
        const char* property;
        // All values are widened to long long, so enums, bools and unsigned counts fit in one
        // table.
        long long value, expected;
    } defaults[] = {
        { "Alignment", tree.Alignment(), taLeftJustify },
        { "AnimationDuration", tree.AnimationDuration(), 200 },
        { "AutoExpandDelay", tree.AutoExpandDelay(), 1000 },
        { "AutoScrollDelay", tree.AutoScrollDelay(), 1000 },
        { "AutoScrollInterval", tree.AutoScrollInterval(), 1 },
        { "BackgroundOffsetX", tree.BackgroundOffsetX(), 0 },
        { "BackgroundOffsetY", tree.BackgroundOffsetY(), 0 },
        { "BorderStyle", tree.BorderStyle(), bsSingle },
        { "ButtonFillMode", tree.ButtonFillMode(), fmTreeColor },
        { "ButtonStyle", tree.ButtonStyle(), bsRectangle },
        { "ChangeDelay", tree.ChangeDelay(), 0 },
        { "CheckImageKind", tree.CheckImageKind(), ckLightCheck },
        { "DefaultNodeHeight", tree.DefaultNodeHeight(), 18 },
        { "DefaultPasteMode", tree.DefaultPasteMode(), amAddChildLast },
        { "DragHeight", tree.DragHeight(), 350 },
        { "DragWidth", tree.DragWidth(), 200 },
        { "DragImageKind", tree.DragImageKind(), diComplete },
        { "DragOperations", static_cast<long long>(tree.DragOperations().Bits()),
            (1 << doCopy) | (1 << doMove) },
        { "DragType", tree.DragType(), dtOLE },
        { "DrawSelectionMode", tree.DrawSelectionMode(), smDottedRectangle },
        { "EditDelay", tree.EditDelay(), 1000 },
        { "HintAnimation", tree.HintAnimation(), hatSystemDefault },
        { "HintMode", tree.HintMode(), hmDefault },
        { "IncrementalSearch", tree.IncrementalSearch(), isNone },
        { "IncrementalSearchDirection", tree.IncrementalSearchDirection(), sdForward },
        { "IncrementalSearchStart", tree.IncrementalSearchStart(), ssFocusedNode },
        { "IncrementalSearchTimeout", tree.IncrementalSearchTimeout(), 1000 },
        { "Indent", tree.Indent(), 18 },
        { "LineMode", tree.LineMode(), lmNormal },
        { "LineStyle", tree.LineStyle(), lsDotted },
        { "Margin", tree.Margin(), 4 },
        { "TextMargin", tree.TextMargin(), 4 },
        { "NodeAlignment", tree.NodeAlignment(), naProportional },
        { "NodeDataSize", tree.NodeDataSize(), -1 },
        { "RootNodeCount", tree.RootNodeCount(), 0 },
        { "SelectionBlendFactor", tree.SelectionBlendFactor(), 128 },
        { "SelectionCurveRadius", tree.SelectionCurveRadius(), 0 },
        { "WantTabs", tree.WantTabs(), false },
        { "ScrollBarOptions.AlwaysVisible", tree.ScrollBarOptions().AlwaysVisible(), false },
        { "ScrollBarOptions.HorizontalIncrement", tree.ScrollBarOptions().HorizontalIncrement(),
            20 },
        { "ScrollBarOptions.VerticalIncrement", tree.ScrollBarOptions().VerticalIncrement(), 20 },
        { "ScrollBarOptions.ScrollBars", tree.ScrollBarOptions().ScrollBars(), ssBoth },
        { "ScrollBarOptions.ScrollBarStyle", tree.ScrollBarOptions().ScrollBarStyle(), sbmRegular },
    };
    for (const Default& d : defaults) {
        SCOPED_TRACE(d.property);
        EXPECT_EQ(d.value, d.expected);
    }
    // The numeric value of ssBoth is pinned as well as its being the default.
    EXPECT_EQ(ssBoth, 3);
}

TEST(Colors, FifteenByIndexAndByName)
{
    TestTree tree;
    TTreeColors& colors = tree.Colors();
    // The expected defaults are listed in index order, from 0 to 14.
    const TColor expected[] = { clBtnShadow, clHighlight, clHighlight, clHighlight, clBtnFace,
        clBtnShadow, clBtnFace, clBtnFace, clWindowText, clHighlight, clBtnFace, clHighlight,
        clHighlight, clHighlight, clBtnShadow };
    for (int i = 0; i < TTreeColors::Count; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(colors.GetColor(i), expected[i]);
    }
    // The valid indexes run from 0 to 14; 15 and -1 both throw ERangeError rather than being
    // clamped.
    EXPECT_THROW(colors.GetColor(15), ERangeError);
    EXPECT_THROW(colors.SetColor(-1, clRed), ERangeError);

    // Writing by name and reading by index (and the reverse) shows that HotColor is index 8 and
    // HeaderHotColor is index 14.
    colors.SetHotColor(clRed);
    colors.SetColor(14, clBlue);
    EXPECT_EQ(colors.GetColor(8), clRed);
    EXPECT_EQ(colors.HeaderHotColor(), clBlue);

    TestTree other;
    // SetColors copies the values from the other tree's colours, including those left at their
    // defaults.
    other.SetColors(colors);
    EXPECT_EQ(other.Colors().HotColor(), clRed);
    EXPECT_EQ(other.Colors().DisabledColor(), clBtnShadow);
}

TEST(Options, SettersThatDoMore)
{
    TestTree tree;
    // A height of 0 is ignored and the default stays 18.
    tree.SetDefaultNodeHeight(0);
    EXPECT_EQ(tree.DefaultNodeHeight(), 18u);
    PTreeNode old = tree.AddChild(nullptr);
    tree.SetDefaultNodeHeight(30);
    // A new default height reaches only nodes created afterwards and the hidden root; existing
    // nodes keep theirs. The invariants still hold with mixed heights.
    EXPECT_EQ(old->NodeHeight, 18) << "existing nodes keep their heights";
    EXPECT_EQ(tree.AddChild(nullptr)->NodeHeight, 30);
    EXPECT_EQ(tree.RootNode()->NodeHeight, 30);
    EXPECT_EQ(CheckTreeInvariants(tree), "");

    // A duration of 0 removes toAnimatedToggle and a positive one adds it back, so the option
    // follows the duration.
    tree.SetAnimationDuration(0);
    EXPECT_FALSE(tree.TreeOptions().AnimationOptions().Contains(toAnimatedToggle));
    tree.SetAnimationDuration(150);
    EXPECT_TRUE(tree.TreeOptions().AnimationOptions().Contains(toAnimatedToggle));

    // The regular style passes without complaint.
    tree.ScrollBarOptions().SetScrollBarStyle(sbmRegular);
    try {
        tree.ScrollBarOptions().SetScrollBarStyle(sbm3D);
        FAIL();
    } catch (const EAssertionFailed& e) {
        EXPECT_EQ(e.Message(), "Flat scroll bar styles are disabled.");
    }
    EXPECT_EQ(tree.ScrollBarOptions().ScrollBarStyle(), sbm3D) << "stored all the same";
}

TEST(Options, SelectionOptionsThatClearTheSelection)
{
    struct Case {
        const char* change;
        TTreeSelectionOptions from, to;
        bool clears;
    } cases[] = {
        { "multi-select off", { toMultiSelect }, {}, true },
        { "multi-select on", {}, { toMultiSelect }, true },
        { "level constraint on", { toMultiSelect }, { toMultiSelect, toLevelSelectConstraint },
            true },
        { "sibling constraint on", { toMultiSelect }, { toMultiSelect, toSiblingSelectConstraint },
            true },
        { "sibling constraint off", { toMultiSelect, toSiblingSelectConstraint }, { toMultiSelect },
            false },
        { "full row select on", { toMultiSelect }, { toMultiSelect, toFullRowSelect }, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.change);
        TestTree tree;
        // The starting options are set before any node exists, so only the change under test can
        // affect the selection.
        tree.TreeOptions().SetSelectionOptions(c.from);
        tree.SetRootNodeCount(3);
        for (PTreeNode n = tree.RootNode()->FirstChild; n; n = n->NextSibling)
            tree.AddToSelection(n);
        ASSERT_EQ(tree.SelectedCount(), 3u);
        tree.TreeOptions().SetSelectionOptions(c.to);
        EXPECT_EQ(tree.SelectedCount(), c.clears ? 0u : 3u);
        EXPECT_EQ(CheckTreeInvariants(tree), "");
    }
}

TEST(Options, WindowEffectsWaitForAWindow)
{
    // Each change is made with and without a window handle, to see the host effects happen only
    // when a window exists.
    for (bool window : { true, false }) {
        SCOPED_TRACE(window);
        RecordingHost host;
        host.Handle = window;
        host.Themes = true;
        TestTree tree(&host);
        TCustomTreeOptions& options = tree.TreeOptions();

        tree.SetBorderStyle(bsNone);
        options.SetMiscOptions(
            options.MiscOptions().Exclude(toFullRepaintOnResize).Exclude(toAcceptOLEDrop));
        tree.ScrollBarOptions().SetScrollBars(ssVertical);
        // With a window, the border style, misc options and scroll bars changes give three
        // recreations; without one, none are recorded.
        EXPECT_EQ(host.Recreations, window ? 3 : 0);
        EXPECT_EQ(
            host.DropTargetChanges, window ? std::vector<bool> { false } : std::vector<bool> {});

        // With the host offering themes, toThemeAware drives tsUseThemes directly in both
        // directions, even without a window.
        options.SetPaintOptions(options.PaintOptions().Exclude(toThemeAware));
        EXPECT_FALSE(tree.TreeStates().Contains(tsUseThemes));
        options.SetPaintOptions(options.PaintOptions().Include(toThemeAware));
        EXPECT_TRUE(tree.TreeStates().Contains(tsUseThemes));
        tree.Colors().SetBorderColor(clRed);
        // With a window, the two theme switches and the border colour change give three frame
        // redraws.
        EXPECT_EQ(host.FrameRedraws, window ? 3 : 0);
    }
}

TEST(Options, AssigningCopiesEverySet)
{
    TestTree source, target;
    source.TreeOptions().SetAutoOptions({ toAutoSort });
    source.TreeOptions().SetSelectionOptions({ toMultiSelect, toRightClickSelect });
    source.TreeOptions().SetMiscOptions({ toCheckSupport });
    source.TreeOptions().SetPaintOptions({});
    source.TreeOptions().SetAnimationOptions({ toAnimatedToggle });
    // SetTreeOptions copies all five sets, including an emptied paint set.
    target.SetTreeOptions(source.TreeOptions());
    EXPECT_EQ(target.TreeOptions().AutoOptions(), source.TreeOptions().AutoOptions());
    EXPECT_EQ(target.TreeOptions().SelectionOptions(), source.TreeOptions().SelectionOptions());
    EXPECT_EQ(target.TreeOptions().MiscOptions(), source.TreeOptions().MiscOptions());
    EXPECT_EQ(target.TreeOptions().PaintOptions(), source.TreeOptions().PaintOptions());
    EXPECT_EQ(target.TreeOptions().AnimationOptions(), source.TreeOptions().AnimationOptions());

    TStringList formats;
    formats.Add("CSV");
    formats.Add("HTML Format");
    target.ClipboardFormats().Add("old");
    target.SetClipboardFormats(formats);
    // SetClipboardFormats replaces the list rather than appending, so "old" is gone. Text ends
    // each entry with a newline.
    EXPECT_EQ(target.ClipboardFormats().Text(), "CSV\nHTML Format\n");
}

TEST(Options, SwitchingIncrementalSearchOffStopsItsTimer)
{
    RecordingHost host;
    TestTree tree(&host);
    tree.SetIncrementalSearch(isAll);
    // A running search timer is planted in the host, so switching the search off can be seen to
    // stop it.
    host.Timers[SearchTimer] = 1000;
    tree.SetIncrementalSearch(isNone);
    EXPECT_EQ(host.Timers.count(SearchTimer), 0u);
}
