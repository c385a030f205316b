// The styled popup menu: its items living with the bar of one manager, showing without OnPopup,
// and the flat look of the shown entries read from their pixels.
#include "dialogs/TOVXPPopupMenu.h"
#include "platform/TAction.h"
#include "platform/TBitmap.h"
#include "platform/TImageList.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeMenu.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Collects each entry's Text in order, so a whole menu's captions compare with one vector
// equality; no entries give an empty vector.
std::vector<std::string> texts(const std::vector<NativeMenuEntry>& entries)
{
    std::vector<std::string> out;
    for (const NativeMenuEntry& e : entries)
        out.push_back(e.Text);
    return out;
}

// Each test gets a fresh action manager with three captioned actions, and a popup menu with no
// manager yet. The menu is made by its member initializer, before SetUp runs.
class XPPopupMenu : public GuiTest {
protected:
    void SetUp() override
    {
        // The manager must exist before action() runs, because each action is created on it.
        manager = std::make_unique<TActionManager>(nullptr);
        addFile = action("Add File(s) To Library");
        addDirectory = action("Add Directory To Library");
        scan = action("Scan Directory");
    }

    void TearDown() override
    {
        // A native menu still open on the bar is closed before the menu goes. The bar is null
        // without a manager or after the manager was freed, and a test may already have reset the
        // menu, so both are checked.
        if (menu && menu->PopupBar())
            CloseNativeMenus(*menu->PopupBar());
        menu.reset();
        GuiTest::TearDown();
    }

    // Creates an action with the manager as its owner argument and lists it in that manager. The
    // fixture keeps only the raw pointer and never deletes it itself.
    TAction* action(const char* caption)
    {
        auto* a = new TAction(manager.get());
        a->SetCaption(caption);
        a->SetActionList(manager.get());
        return a;
    }

    std::unique_ptr<TActionManager> manager;
    std::unique_ptr<TOVXPPopupMenu> menu = std::make_unique<TOVXPPopupMenu>(nullptr);
    TAction* addFile = nullptr;
    TAction* addDirectory = nullptr;
    TAction* scan = nullptr;
};

} // namespace

// Items exist only in the bar that a manager brings. Setting the same manager again keeps the bar
// and its items. Another manager brings a new, empty bar, and null removes the bar.
TEST_F(XPPopupMenu, ItemsBelongToTheBarOfOneManager)
{
    EXPECT_EQ(menu->AddAction(addFile), nullptr) << "no manager, no bar";
    EXPECT_EQ(menu->PopupBar(), nullptr);
    // With no bar there is nothing to show; the call must simply return.
    menu->Popup(10, 10); // shows nothing, and does not fail

    menu->SetActionManager(manager.get());
    ASSERT_NE(menu->PopupBar(), nullptr);
    TMenuItem* item = menu->AddAction(addFile);
    ASSERT_NE(item, nullptr);
    EXPECT_EQ(item->Action(), addFile);
    EXPECT_EQ(item->Caption(), "Add File(s) To Library");
    EXPECT_EQ(item->Parent(), menu->PopupBar()->Items());
    // AddAction puts items on the bar's list, so the menu's own Items are never filled.
    EXPECT_EQ(menu->Items()->Count(), 0) << "the menu's own items stay empty";

    TOVXPPopupBar* bar = menu->PopupBar();
    menu->SetActionManager(manager.get());
    EXPECT_EQ(menu->PopupBar(), bar) << "the same manager keeps the bar";
    EXPECT_EQ(bar->Items()->Count(), 1);

    TActionManager other(nullptr);
    // The bar now reports the local manager; it is detached at the end of the test before that
    // manager goes out of scope.
    menu->SetActionManager(&other);
    ASSERT_NE(menu->PopupBar(), nullptr);
    EXPECT_EQ(&menu->PopupBar()->Manager(), &other);
    EXPECT_EQ(menu->PopupBar()->Items()->Count(), 0) << "another manager discards the items";

    menu->SetActionManager(nullptr);
    EXPECT_EQ(menu->PopupBar(), nullptr);
    EXPECT_EQ(menu->AddAction(addFile), nullptr);
}

// Frees the manager while the popup shows. The menu must then report no manager and no bar, and
// Popup and AddAction must do nothing. The second half passes if freeing the menu and then the
// manager does not crash.
TEST_F(XPPopupMenu, AManagerFreedFirstIsForgottenWithTheItems)
{
    menu->SetActionManager(manager.get());
    menu->AddAction(addFile);
    menu->Popup(50, 60);
    manager.reset();
    EXPECT_EQ(menu->ActionManager(), nullptr);
    EXPECT_EQ(menu->PopupBar(), nullptr);
    menu->Popup(50, 60);
    EXPECT_EQ(menu->AddAction(nullptr), nullptr);

    // The other way round: a menu freed first leaves nothing behind in the manager.
    manager = std::make_unique<TActionManager>(nullptr);
    menu->SetActionManager(manager.get());
    // Leaves menu null, which TearDown's check allows for.
    menu.reset();
    manager.reset();
}

// Popup shows the bar at the given point, updates each action's enabled state as it shows, and
// moves an already shown bar. OnPopup is never called.
TEST_F(XPPopupMenu, PopupShowsTheBarAndReopensItAtTheNewPlaceWithoutOnPopup)
{
    int popups = 0;
    menu->OnPopup = [&](TObject&) { ++popups; };
    menu->SetActionManager(manager.get());
    menu->AddAction(addFile);
    bool busy = true;
    // The enabled state depends on when OnUpdate runs: disabled while busy at the first show,
    // enabled after busy is cleared at the second.
    scan->OnUpdate = [&](TObject&) { scan->SetEnabled(!busy); };
    menu->AddAction(scan);
    TOVXPPopupBar& bar = *menu->PopupBar();

    menu->Popup(100, 120);
    ASSERT_TRUE(NativePopupShowing(bar));
    EXPECT_EQ(NativePopupPosition(bar), (TPoint { 100, 120 }));
    // Entry 1 is scan, the second action added.
    EXPECT_FALSE(NativeMenuEntries(*bar.Items())[1].Enabled) << "enabling updated on showing";

    busy = false;
    menu->Popup(40, 50);
    EXPECT_TRUE(NativePopupShowing(bar));
    EXPECT_EQ(NativePopupPosition(bar), (TPoint { 40, 50 }));
    EXPECT_TRUE(NativeMenuEntries(*bar.Items())[1].Enabled);
    EXPECT_EQ(popups, 0);

    int scans = 0;
    scan->OnExecute = [&](TObject&) { ++scans; };
    // Clicking scan's item runs its OnExecute once and closes the popup.
    ClickNativeMenuEntry(*bar.Items()->Items(1));
    EXPECT_EQ(scans, 1);
    EXPECT_FALSE(NativePopupShowing(bar));
}

// AddAction(nullptr) makes an item with no action. The caption "-" turns one into a separator, and
// a second argument nests the new item under that parent.
TEST_F(XPPopupMenu, SeparatorsAndSubItemsShowInTheirPlaces)
{
    menu->SetActionManager(manager.get());
    TMenuItem* library = menu->AddAction(nullptr);
    library->SetCaption("Library");
    menu->AddAction(addFile, library);
    menu->AddAction(addDirectory, library);
    menu->AddAction(nullptr)->SetCaption("-");
    menu->AddAction(scan);

    menu->Popup(30, 30);
    TOVXPPopupBar& bar = *menu->PopupBar();
    // Only the three top-level items show here; the two nested actions appear under Library.
    const std::vector<NativeMenuEntry> top = NativeMenuEntries(*bar.Items());
    EXPECT_EQ(texts(top), (std::vector<std::string> { "Library", "-", "Scan Directory" }));
    for (const NativeMenuEntry& e : top)
        EXPECT_TRUE(e.OwnerDrawn) << e.Text;
    EXPECT_TRUE(top[0].HasSubmenu);
    EXPECT_FALSE(top[2].HasSubmenu);

    // The submenu is opened explicitly before its entries are read from the library item.
    OpenNativeSubmenu(*library);
    ASSERT_TRUE(NativeSubmenuShowing(*library));
    const std::vector<NativeMenuEntry> sub = NativeMenuEntries(*library);
    EXPECT_EQ(texts(sub),
        (std::vector<std::string> { "Add File(s) To Library", "Add Directory To Library" }));
    EXPECT_TRUE(sub[1].OwnerDrawn);
    int adds = 0;
    addDirectory->OnExecute = [&](TObject&) { ++adds; };
    ClickNativeMenuEntry(*library->Items(1));
    EXPECT_EQ(adds, 1);
}

namespace {

// The entries of one shown bar with a picture of it, probed at points inside an entry.
class FlatLook : public XPPopupMenu {
protected:
    // Builds one bar of five kinds of entry: an image, a check, a disabled action, a separator and
    // a plain one. Only addFile gets the solid red 16 x 16 image, so red pixels mark the image
    // alone. The ASSERT in SetUp ends a test whose bar did not show.
    void SetUp() override
    {
        XPPopupMenu::SetUp();
        images.SetSize(16, 16);
        TBitmap red;
        red.SetSize(16, 16);
        red.Canvas().Brush().SetColor(clRed);
        red.Canvas().FillRect({ 0, 0, 16, 16 });
        images.Add(red);
        manager->SetImages(&images);

        addFile->SetImageIndex(0);
        TAction* checked = action("Show Hidden Files");
        checked->SetChecked(true);
        TAction* disabled = action("Remove Items From Library");
        disabled->SetEnabled(false);
        menu->SetActionManager(manager.get());
        withImage = menu->AddAction(addFile);
        withCheck = menu->AddAction(checked);
        greyed = menu->AddAction(disabled);
        line = menu->AddAction(nullptr);
        line->SetCaption("-");
        plain = menu->AddAction(scan);
        menu->Popup(60, 60);
        ASSERT_TRUE(NativePopupShowing(*menu->PopupBar()));
    }

    // Renders the bar's drop-down to a bitmap. Tests take a new shot after each change of state.
    TBitmap shot() { return RenderNativeDropDown(*menu->PopupBar()->Items()); }

    // Pixels of colour within r of picture.
    static int count(TBitmap& picture, const TRect& r, TColor colour)
    {
        // Compares through ColorToRGB, so system colours match their RGB pixels. The rectangle is
        // half-open: a 24 x 20 rectangle checks 480 pixels, an empty one gives 0.
        int n = 0;
        for (int y = r.Top; y < r.Bottom; ++y)
            for (int x = r.Left; x < r.Right; ++x)
                n += picture.Canvas().Pixels(x, y) == ColorToRGB(colour);
        return n;
    }

    // The gutter of an entry, where images and check marks go (24 pixels for 16-pixel images).
    static TRect gutter(TMenuItem* item)
    {
        // The gutter and text() split the entry rectangle at the same column, 24 pixels from its
        // left edge.
        const TRect e = NativeEntryRect(*item);
        return { e.Left, e.Top, e.Left + 24, e.Bottom };
    }
    static TRect text(TMenuItem* item)
    {
        const TRect e = NativeEntryRect(*item);
        return { e.Left + 24, e.Top, e.Right, e.Bottom };
    }

    TImageList images;
    TMenuItem* withImage = nullptr;
    TMenuItem* withCheck = nullptr;
    TMenuItem* greyed = nullptr;
    TMenuItem* line = nullptr;
    TMenuItem* plain = nullptr;
};

} // namespace

TEST_F(FlatLook, TheImageSitsInTheGutterAndACheckMarkWhereThereIsNone)
{
    TBitmap picture = shot();
    const TRect g = gutter(withImage);
    EXPECT_EQ(picture.Canvas().Pixels((g.Left + g.Right) / 2, (g.Top + g.Bottom) / 2), clRed);
    EXPECT_EQ(count(picture, text(withImage), clRed), 0) << "the image stays in the gutter";

    // The tick is drawn in the menu text colour and the framed box in the highlight colour; each
    // threshold proves the ink is present.
    EXPECT_GT(count(picture, gutter(withCheck), clMenuText), 4) << "a tick";
    EXPECT_GT(count(picture, gutter(withCheck), clHighlight), 10) << "a framed box";
    const TRect bare = gutter(plain);
    // Every gutter pixel must be the face colour: the count equals the area, width times height.
    EXPECT_EQ(count(picture, bare, clBtnFace), bare.Width() * bare.Height())
        << "an unchecked entry without an image leaves its gutter plain";
}

TEST_F(FlatLook, DisabledEntriesHaveGreyTextAndEnabledOnesDarkText)
{
    TBitmap picture = shot();
    // A count over 10 shows the text is drawn; a count of 0 of the other colour rules out mixed
    // text colours.
    EXPECT_GT(count(picture, text(greyed), clGrayText), 10);
    EXPECT_EQ(count(picture, text(greyed), clMenuText), 0);
    EXPECT_GT(count(picture, text(plain), clMenuText), 10);
    EXPECT_EQ(count(picture, text(plain), clGrayText), 0);
}

TEST_F(FlatLook, ASeparatorIsALineAcrossTheTextColumn)
{
    TBitmap picture = shot();
    const TRect e = NativeEntryRect(*line);
    const int middle = e.Top + e.Height() / 2;
    // The line runs from 8 pixels past the gutter to 2 before the right edge, one pixel high at
    // the middle. For an entry with Top 40 and height 9, middle is 44.
    const int from = e.Left + 24 + 8, to = e.Right - 2;
    EXPECT_EQ(count(picture, { from, middle, to, middle + 1 }, clBtnShadow), to - from);
    // Above and below the line only the window colour may appear: the counts equal each band's
    // area.
    EXPECT_EQ(count(picture, { from, e.Top, to, middle }, clWindow), (to - from) * (middle - e.Top))
        << "nothing but the face above it";
    EXPECT_EQ(count(picture, { from, middle + 1, to, e.Bottom }, clWindow),
        (to - from) * (e.Bottom - middle - 1));
}

TEST_F(FlatLook, TheEntryPointedAtIsFramedInTheHighlightColour)
{
    const TRect e = NativeEntryRect(*plain);
    // The inside point is 6 pixels from the right edge at mid-height; the edge point, one pixel in
    // from the left, lies on the frame.
    const TPoint inside { e.Right - 6, e.Top + e.Height() / 2 };
    const TPoint edge { e.Left + 1, e.Top + e.Height() / 2 };
    TBitmap before = shot();
    EXPECT_EQ(before.Canvas().Pixels(inside.X, inside.Y), ColorToRGB(clWindow));

    HoverNativeMenuEntry(*plain);
    TBitmap after = shot();
    const TColor fill = after.Canvas().Pixels(inside.X, inside.Y);
    EXPECT_NE(fill, ColorToRGB(clWindow));
    // The fill is a tint of the highlight, so its blue exceeds its red.
    EXPECT_GT(GetBValue(fill), GetRValue(fill)) << "a tint of the highlight";
    EXPECT_EQ(after.Canvas().Pixels(edge.X, edge.Y), ColorToRGB(clHighlight));
    EXPECT_GT(count(after, text(plain), clMenuText), 10) << "the text stays dark";

    // A disabled entry pointed at stays unmarked.
    HoverNativeMenuEntry(*greyed);
    after = shot();
    const TRect g = NativeEntryRect(*greyed);
    EXPECT_EQ(after.Canvas().Pixels(g.Right - 6, g.Top + g.Height() / 2), ColorToRGB(clWindow));
    EXPECT_EQ(after.Canvas().Pixels(inside.X, inside.Y), ColorToRGB(clWindow))
        << "the highlight moved away";
}
