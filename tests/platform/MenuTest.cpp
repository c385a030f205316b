// Menus: the item tree, entries on the screen that follow items and actions, clicks reaching
// the commands through the exception boundary, the menu loop, the bar on a form, popups and
// owner-drawn entries.
#include "RecordingControl.h"
#include "platform/Application.h"
#include "platform/TAction.h"
#include "platform/TForm.h"
#include "platform/TMenu.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeMenu.h"
#include "platform/testing/ScriptedPrompts.h"

#include <memory>

namespace {

std::vector<std::string> captions(const TMenuItem& parent)
{
    std::vector<std::string> out;
    for (int i = 0; i < parent.Count(); ++i)
        out.push_back(parent.Items(i)->Caption());
    return out;
}

std::vector<std::string> texts(const std::vector<NativeMenuEntry>& entries)
{
    std::vector<std::string> out;
    for (const NativeMenuEntry& e : entries)
        out.push_back(e.Text);
    return out;
}

TMenuItem* item(TMenuItem& parent, const char* caption, TComponent* owner = nullptr)
{
    // The new item takes the given owner, which may be none, and is appended to the parent; it is
    // returned so callers can add items beneath it.
    auto* i = new TMenuItem(owner);
    i->SetCaption(caption);
    parent.Add(i);
    return i;
}

// A shown form with the bar "&File" (Open, Reopen with sub-items, a separator, Exit) and
// "&Help" (About); Open is linked to an action.
class Menus : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(10, 10, 400, 300);
        // The form owns the action; OnExecute records its sender, so a test can see what ran and
        // as whom.
        open = new TAction(form.get());
        open->SetCaption("&Open Library");
        open->OnExecute = [this](TObject& sender) { runs.push_back(&sender); };
        menu = new TMainMenu(form.get());
        file = item(*menu->Items(), "&File", form.get());
        // An empty caption, so the item shows the caption it takes from its action.
        openItem = item(*file, "");
        openItem->SetAction(open);
        reopen = item(*file, "&Reopen Library");
        // Reopen gets a sub-item from the start, so its entry opens a submenu.
        item(*reopen, "placeholder");
        // A caption of "-" makes a separator.
        item(*file, "-");
        exitItem = item(*file, "E&xit");
        help = item(*menu->Items(), "&Help");
        item(*help, "&About");
        form->SetMenu(menu);
        form->Show();
    }

    void TearDown() override
    {
        // Closes any drop-down a test left open; menu must not be null when this runs.
        CloseNativeMenus(*menu);
        GuiTest::TearDown();
    }

    std::unique_ptr<TForm> form;
    TAction* open = nullptr;
    TMainMenu* menu = nullptr;
    TMenuItem* file = nullptr;
    TMenuItem* openItem = nullptr;
    TMenuItem* reopen = nullptr;
    TMenuItem* exitItem = nullptr;
    TMenuItem* help = nullptr;
    // Each sender passed to the Open action's OnExecute, in order.
    std::vector<TObject*> runs;
};

} // namespace

// A plain TEST with no native window; only the item tree is checked.
TEST(MenuItems, AddInsertDeleteAndClearKeepTheTree)
{
    TMainMenu menu(nullptr);
    TMenuItem* root = menu.Items();
    TMenuItem* a = item(*root, "A");
    TMenuItem* c = item(*root, "C");
    auto* b = new TMenuItem(nullptr);
    b->SetCaption("B");
    // Inserting at index 1 puts B between A and C and gives it root as its parent.
    root->Insert(1, b);
    EXPECT_EQ(captions(*root), (std::vector<std::string> { "A", "B", "C" }));
    EXPECT_EQ(b->Parent(), root);
    EXPECT_EQ(b->MenuIndex(), 1);
    // GetParentMenu follows the parents up to the menu that holds the root.
    EXPECT_EQ(c->GetParentMenu(), &menu);
    item(*a, "A1");
    item(*a, "A2");

    root->Delete(1); // frees B
    EXPECT_EQ(captions(*root), (std::vector<std::string> { "A", "C" }));
    // Clear empties A of the two sub-items just added.
    a->Clear();
    EXPECT_EQ(a->Count(), 0);

    struct Misuse {
        const char* name;
        std::function<void()> act;
    };
    TMenuItem loose(nullptr);
    // Each misuse raises EMenuError; the root has only two items, so index 3 is past the end and
    // index 2 holds no item.
    const Misuse misuses[] = {
        { "inserted twice", [&] { root->Add(c); } },
        { "the menu's own root", [&] { loose.Add(root); } },
        { "into itself", [&] { a->Add(a); } },
        { "into its own sub-item", [&] { item(*a, "A3")->Add(a); } },
        { "index past the end", [&] { root->Insert(3, new TMenuItem(&loose)); } },
        { "no item at that index", [&] { root->Delete(2); } },
    };
    for (const Misuse& m : misuses) {
        SCOPED_TRACE(m.name);
        EXPECT_THROW(m.act(), EMenuError);
    }
    // None of the refused calls changed the root's items.
    EXPECT_EQ(captions(*root), (std::vector<std::string> { "A", "C" }));
}

TEST(MenuItems, AnItemFreedByItsOwnerLeavesItsParent)
{
    TMainMenu menu(nullptr);
    auto owner = std::make_unique<TComponent>(nullptr);
    // The owner is separate from the menu; freeing the owner takes Owned out of the tree, together
    // with its sub-item.
    TMenuItem* owned = item(*menu.Items(), "Owned", owner.get());
    item(*owned, "Sub");
    item(*menu.Items(), "Kept");
    owner.reset();
    EXPECT_EQ(captions(*menu.Items()), std::vector<std::string> { "Kept" });
}

TEST_F(Menus, EntriesOnTheScreenFollowTheItemsAndTheAction)
{
    // A shortcut is shown after a tab character in the entry's text.
    open->SetShortCut(ShortCut('O', { ssCtrl }));
    exitItem->SetShortCut(ShortCut(VK_F4, { ssAlt }));
    EXPECT_EQ(
        texts(NativeMenuEntries(*menu->Items())), (std::vector<std::string> { "&File", "&Help" }));
    std::vector<NativeMenuEntry> entries = NativeMenuEntries(*file);
    ASSERT_EQ(texts(entries),
        (std::vector<std::string> {
            "&Open Library\tCtrl+O", "&Reopen Library", "-", "E&xit\tAlt+F4" }));
    // Reopen has a sub-item, so its entry opens a submenu, and "-" shows as a separator.
    EXPECT_TRUE(entries[1].HasSubmenu);
    EXPECT_TRUE(entries[2].Separator);
    EXPECT_EQ(openItem->Caption(), "&Open Library") << "the item takes the action's caption";

    struct Change {
        const char* name;
        std::function<void()> apply;
        std::function<bool(const NativeMenuEntry&)> shows;
    };
    // Changes apply one after another and build on each other; after each, entry 0, the Open
    // entry, is checked.
    const Change changes[] = {
        { "action disabled", [&] { open->SetEnabled(false); },
            [](const NativeMenuEntry& e) { return !e.Enabled; } },
        { "action checked", [&] { open->SetChecked(true); },
            [](const NativeMenuEntry& e) { return e.Checked; } },
        { "action renamed", [&] { open->SetCaption("&Open"); },
            [](const NativeMenuEntry& e) { return e.Text == "&Open\tCtrl+O"; } },
        { "shortcut dropped", [&] { open->SetShortCut(scNone); },
            [](const NativeMenuEntry& e) { return e.Text == "&Open"; } },
        { "item enabled again", [&] { openItem->SetEnabled(true); },
            [](const NativeMenuEntry& e) { return e.Enabled; } },
        { "action hidden", [&] { open->SetVisible(false); },
            [](const NativeMenuEntry& e) { return !e.Visible; } },
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        c.apply();
        EXPECT_TRUE(c.shows(NativeMenuEntries(*file)[0]));
    }

    // Sub-items appear under an entry that had none, and go again.
    item(*exitItem, "Now");
    EXPECT_TRUE(NativeMenuEntries(*file)[3].HasSubmenu);
    exitItem->Clear();
    EXPECT_FALSE(NativeMenuEntries(*file)[3].HasSubmenu);
    // Deleting the separator leaves three entries.
    file->Delete(2);
    EXPECT_EQ(NativeMenuEntries(*file).size(), 3u);
}

TEST_F(Menus, AValueSetOnTheItemStaysUntilTheActionChangesIt)
{
    // The menu marks the accelerator that the action's caption does not have.
    open->SetCaption("Open Library");
    openItem->SetCaption("&Open Library");
    // Disabling the action still carries through to the linked item.
    open->SetEnabled(false);
    EXPECT_EQ(openItem->Caption(), "&Open Library");
    EXPECT_FALSE(openItem->Enabled());
    open->SetCaption("Open");
    // A later change of the action's caption replaces the caption set on the item.
    EXPECT_EQ(openItem->Caption(), "Open");

    // Another action is taken whole.
    TAction other(nullptr);
    other.SetCaption("Save Library");
    // The new action's caption and its enabled state both replace the item's values.
    openItem->SetAction(&other);
    EXPECT_EQ(openItem->Caption(), "Save Library");
    EXPECT_TRUE(openItem->Enabled());
}

TEST_F(Menus, ClickingAnEntryRunsItsActionOrItsHandler)
{
    int exits = 0;
    exitItem->OnClick = [&](TObject& sender) {
        EXPECT_EQ(&sender, exitItem);
        ++exits;
    };
    // Opens File's drop-down, as a user would, before an entry is chosen.
    OpenNativeSubmenu(*file);
    ASSERT_TRUE(NativeSubmenuShowing(*file));
    ClickNativeMenuEntry(*openItem);
    EXPECT_EQ(runs, std::vector<TObject*> { open }) << "the action runs, with itself as the sender";
    EXPECT_FALSE(NativeSubmenuShowing(*file)) << "choosing an entry closes the menu";

    OpenNativeSubmenu(*file);
    ClickNativeMenuEntry(*exitItem);
    // Exit has no action, so its OnClick runs with the item as sender.
    EXPECT_EQ(exits, 1);

    // A disabled entry does nothing, on the screen or through Click.
    open->SetEnabled(false);
    OpenNativeSubmenu(*file);
    ClickNativeMenuEntry(*openItem);
    // Click from code is refused as well, so the run from the first click stays the only one.
    openItem->Click();
    EXPECT_EQ(runs.size(), 1u);
}

TEST_F(Menus, AnExceptionFromACommandReachesHandleExceptionAndTheLoopGoesOn)
{
    Application->SetTitle("OV Duder Ozuzozu");
    ScriptedPrompts prompts;
    // One error message with exactly this text is scripted and answered with OK.
    prompts.AnswerMessage(mrOk, "Cannot open file \"a.ovlib\".");
    // The exception is thrown from inside the click's handling and does not leave
    // ClickNativeMenuEntry.
    open->OnExecute = [](TObject&) { throw EFOpenError("Cannot open file \"a.ovlib\"."); };
    OpenNativeSubmenu(*file);
    ClickNativeMenuEntry(*openItem);
    // No scripted answer is left over, so the message was shown exactly once, as an error.
    EXPECT_EQ(prompts.Pending(), 0);
    ASSERT_EQ(prompts.Records().size(), 1u);
    EXPECT_EQ(prompts.Records()[0].Type, mtError);

    // The menu still works afterwards.
    int exits = 0;
    exitItem->OnClick = [&](TObject&) { ++exits; };
    OpenNativeSubmenu(*file);
    ClickNativeMenuEntry(*exitItem);
    EXPECT_EQ(exits, 1);
}

TEST_F(Menus, AHandlerMayFreeTheItemItRunsFor)
{
    // The handler deletes the very item whose click it runs for.
    exitItem->OnClick = [&](TObject&) { file->Delete(file->IndexOf(exitItem)); };
    OpenNativeSubmenu(*file);
    ClickNativeMenuEntry(*exitItem);
    // Queued messages are run, so the entry list below is read after any work left from the click
    // has run.
    Application->ProcessMessages();
    EXPECT_EQ(texts(NativeMenuEntries(*file)),
        (std::vector<std::string> { "&Open Library", "&Reopen Library", "-" }));
}

TEST_F(Menus, EnteringTheMenuRebuildsItOnceBeforeItShows)
{
    // As the main window does: the reopen list is made afresh whenever the menu is entered.
    std::vector<std::string> recent { "/photos/a.ovlib", "/photos/b.ovlib" };
    int entered = 0;
    menu->OnEnterMenuLoop = [&](TObject& sender) {
        EXPECT_EQ(&sender, menu);
        ++entered;
        // Item 0 of the bar is File, and item 1 of File is Reopen.
        TMenuItem* list = menu->Items()->Items(0)->Items(1);
        list->Clear();
        for (const std::string& path : recent)
            item(*list, path.c_str());
    };
    int fileClicks = 0;
    file->OnClick = [&](TObject&) { ++fileClicks; };

    OpenNativeSubmenu(*file);
    // Opening File enters the menu loop once, which rebuilds the reopen list.
    EXPECT_EQ(entered, 1);
    EXPECT_EQ(fileClicks, 1) << "an entry's OnClick runs as its sub-items drop down";
    OpenNativeSubmenu(*reopen);
    // The reopen entries are exactly the rebuilt list, not the placeholder.
    EXPECT_EQ(texts(NativeMenuEntries(*reopen)), recent);

    // Moving along the bar stays in the same menu loop.
    OpenNativeSubmenu(*help);
    Application->ProcessMessages();
    OpenNativeSubmenu(*file);
    // Still within the first loop, the handler has not run again.
    EXPECT_EQ(entered, 1);

    // Closing ends the loop, so the next open enters it again and rebuilds the list from the new
    // paths.
    CloseNativeMenus(*menu);
    Application->ProcessMessages();
    recent = { "/photos/c.ovlib" };
    OpenNativeSubmenu(*file);
    EXPECT_EQ(entered, 2);
    OpenNativeSubmenu(*reopen);
    EXPECT_EQ(texts(NativeMenuEntries(*reopen)), recent);
}

TEST_F(Menus, OpeningAMenuRefreshesTheEnablingOfItsEntries)
{
    bool libraryOpen = false;
    // OnUpdate decides the action's enabling from libraryOpen each time the menu opens.
    open->OnUpdate = [&](TObject&) { open->SetEnabled(libraryOpen); };
    OpenNativeSubmenu(*file);
    EXPECT_FALSE(NativeMenuEntries(*file)[0].Enabled);
    CloseNativeMenus(*menu);
    libraryOpen = true;
    OpenNativeSubmenu(*file);
    EXPECT_TRUE(NativeMenuEntries(*file)[0].Enabled) << "no idle turn was needed";
}

TEST_F(Menus, TheBarTakesTheTopOfTheWindow)
{
    // The bar's rectangle is in the form's window coordinates.
    const TRect bar = NativeMenuBarRect(*form);
    EXPECT_EQ(bar.Left, 0);
    EXPECT_EQ(bar.Top, 0);
    EXPECT_EQ(bar.Width(), form->Width());
    ASSERT_GT(bar.Height(), 0);
    // The client area starts just under the bar, so the client offset's Y is the bar's height.
    EXPECT_EQ(form->ClientOffset(), (TPoint { 0, bar.Height() }));
    EXPECT_EQ(form->ClientHeight(), form->Height() - bar.Height());

    form->SetClientHeight(200);
    EXPECT_EQ(form->Height(), 200 + bar.Height()) << "the form grows to keep the client size";

    // Without a menu the client area takes the whole window again, also when the menu is freed.
    form->SetMenu(nullptr);
    EXPECT_EQ(form->ClientHeight(), form->Height());
    form->SetMenu(menu);
    EXPECT_EQ(form->ClientHeight(), form->Height() - bar.Height());
    // Deleting the menu clears the form's link to it, and the client area covers the whole window
    // again.
    delete menu;
    menu = nullptr;
    EXPECT_EQ(form->Menu(), nullptr);
    EXPECT_EQ(form->ClientHeight(), form->Height());
    // A new menu is made because TearDown closes menus through menu.
    menu = new TMainMenu(form.get());
}

TEST_F(Menus, AMenuMovesToTheFormThatShowsItAndOutlivesTheForm)
{
    const int height = NativeMenuBarRect(*form).Height();
    auto other = std::make_unique<TForm>(nullptr);
    other->SetBounds(0, 0, 300, 200);
    other->Show();
    // Setting the same menu on another form moves it there; the first form loses it and its client
    // height.
    other->SetMenu(menu);
    EXPECT_EQ(menu->Form(), other.get());
    EXPECT_EQ(form->Menu(), nullptr);
    EXPECT_EQ(form->ClientHeight(), form->Height());
    EXPECT_EQ(other->ClientHeight(), other->Height() - height);

    // Destroying the other form leaves the menu alive; the first form owns it, and it can be shown
    // there again.
    other.reset();
    EXPECT_EQ(menu->Form(), nullptr);
    form->SetMenu(menu);
    OpenNativeSubmenu(*file);
    EXPECT_TRUE(NativeSubmenuShowing(*file));
}

namespace {

// Popup fixture: createForm supplies form and control; the control fills the shown form.
class Popups : public GuiTest, protected FormWithControl {
protected:
    void SetUp() override
    {
        createForm(50, 50, 300, 200);
        control->SetAlign(alClient);
        form->Show();
        popup = new TPopupMenu(form.get());
        remove = new TAction(form.get());
        remove->SetCaption("Remove Items From Library");
        first = item(*popup->Items(), "Add File(s) To Library");
        item(*popup->Items(), "-");
        // The third item has an empty caption, so it shows the action's caption.
        item(*popup->Items(), "")->SetAction(remove);
    }

    void TearDown() override
    {
        CloseNativeMenus(*popup);
        GuiTest::TearDown();
    }

    TPopupMenu* popup = nullptr;
    TAction* remove = nullptr;
    TMenuItem* first = nullptr;
};

} // namespace

TEST_F(Popups, PopupShowsTheMenuWhereItIsToldAfterOnPopupAndFreshEnabling)
{
    int popups = 0;
    popup->OnPopup = [&](TObject& sender) {
        EXPECT_EQ(&sender, popup);
        ++popups;
    };
    bool selected = false;
    remove->OnUpdate = [&](TObject&) { remove->SetEnabled(selected); };

    // Popup takes a screen point and runs OnPopup and the actions' updates before the menu shows.
    popup->Popup(120, 140);
    ASSERT_TRUE(NativePopupShowing(*popup));
    EXPECT_EQ(NativePopupPosition(*popup), (TPoint { 120, 140 }));
    EXPECT_EQ(popups, 1);
    EXPECT_EQ(texts(NativeMenuEntries(*popup->Items())),
        (std::vector<std::string> { "Add File(s) To Library", "-", "Remove Items From Library" }));
    // OnUpdate ran with selected false, so the third entry is disabled.
    EXPECT_FALSE(NativeMenuEntries(*popup->Items())[2].Enabled);

    // Shown again while it shows: it moves, and its entries are brought up to date.
    selected = true;
    // A second Popup while the menu shows moves it, runs OnPopup again and refreshes the enabling.
    popup->Popup(60, 70);
    EXPECT_TRUE(NativePopupShowing(*popup));
    EXPECT_EQ(NativePopupPosition(*popup), (TPoint { 60, 70 }));
    EXPECT_EQ(popups, 2);
    EXPECT_TRUE(NativeMenuEntries(*popup->Items())[2].Enabled);

    int adds = 0;
    first->OnClick = [&](TObject&) { ++adds; };
    ClickNativeMenuEntry(*first);
    EXPECT_EQ(adds, 1);
    // Choosing an entry closes the popup.
    EXPECT_FALSE(NativePopupShowing(*popup));
}

TEST_F(Popups, ARightClickOnAControlShowsItsPopupMenu)
{
    control->SetPopupMenu(popup);
    const TPoint at = control->ClientToScreen({ 20, 30 });
    // WM_CONTEXTMENU carries the control's handle and the screen point in lParam.
    control->Perform(WM_CONTEXTMENU, control->Handle(), PointToLParam(at));
    ASSERT_TRUE(NativePopupShowing(*popup));
    EXPECT_EQ(NativePopupPosition(*popup), at);
    EXPECT_EQ(popup->PopupComponent(), control);
    CloseNativeMenus(*popup);

    // From the keyboard it drops from the control's corner; without AutoPopup it stays away.
    control->Perform(WM_CONTEXTMENU, control->Handle(), -1);
    EXPECT_EQ(NativePopupPosition(*popup), control->ClientToScreen({ 0, 0 }));
    CloseNativeMenus(*popup);
    // Without AutoPopup, a right-click no longer shows the menu.
    popup->SetAutoPopup(false);
    control->Perform(WM_CONTEXTMENU, control->Handle(), PointToLParam(at));
    EXPECT_FALSE(NativePopupShowing(*popup));

    // A freed menu or control is forgotten by the other.
    popup->SetPopupComponent(control);
    // The popup forgets its popup component once the control is freed, and control is nulled so
    // later code does not use it.
    delete control;
    control = nullptr;
    EXPECT_EQ(popup->PopupComponent(), nullptr);
    auto* other = new RecordingControl(form.get());
    other->SetPopupMenu(popup);
    // Deleting the popup clears the other control's link to it; a new popup is made because
    // TearDown closes menus through popup.
    delete popup;
    popup = new TPopupMenu(form.get());
    EXPECT_EQ(other->PopupMenu(), nullptr);
}

TEST_F(Popups, OwnerDrawnEntriesAreSizedAndPaintedByTheirItems)
{
    popup->SetOwnerDraw(true);
    // The measured size is 180x30; the entry's height is exactly 30, while its width may be more,
    // since the menu can be wider.
    first->OnMeasureItem = [](TMenuItem&, TCanvas&, int& width, int& height) {
        width = 180;
        height = 30;
    };
    std::vector<TOwnerDrawState> states;
    first->OnAdvancedDrawItem
        = [&](TMenuItem&, TCanvas& canvas, const TRect& rect, TOwnerDrawState state) {
              states.push_back(state);
              // Red when selected and blue otherwise, so one pixel tells whether the entry was
              // drawn as selected.
              canvas.Brush().SetColor(state.Contains(odSelected) ? clRed : clBlue);
              canvas.FillRect(rect);
          };
    popup->Popup(100, 100);
    ASSERT_TRUE(NativePopupShowing(*popup));
    ASSERT_TRUE(NativeMenuEntries(*popup->Items())[0].OwnerDrawn);

    const TRect entry = NativeEntryRect(*first);
    EXPECT_EQ(entry.Height(), 30);
    EXPECT_GE(entry.Width(), 180);
    TBitmap shot = RenderNativeDropDown(*popup->Items());
    const TPoint middle { entry.Left + entry.Width() / 2, entry.Top + entry.Height() / 2 };
    // The entry's middle is blue, since nothing is selected yet.
    EXPECT_EQ(shot.Canvas().Pixels(middle.X, middle.Y), clBlue);
    ASSERT_FALSE(states.empty());
    EXPECT_FALSE(states.back().Contains(odSelected));

    // The standard look: the caption of the disabled entry is drawn in the grey of disabled text.
    remove->SetEnabled(false);
    const TRect removed = NativeEntryRect(*popup->Items()->Items(2));
    shot = RenderNativeDropDown(*popup->Items());
    bool grey = false;
    // The whole disabled entry is scanned until one pixel in the disabled text colour is found.
    for (int x = removed.Left; x < removed.Right && !grey; ++x)
        for (int y = removed.Top; y < removed.Bottom && !grey; ++y)
            grey = shot.Canvas().Pixels(x, y) == ColorToRGB(clGrayText);
    EXPECT_TRUE(grey);

    // Pointing at the entry makes it the selected one.
    HoverNativeMenuEntry(*first);
    shot = RenderNativeDropDown(*popup->Items());
    EXPECT_EQ(shot.Canvas().Pixels(middle.X, middle.Y), clRed);
    EXPECT_TRUE(states.back().Contains(odSelected));
}

TEST_F(Popups, AnOwnerDrawnLineSpansTheMenuAndIsNoEntryToChoose)
{
    popup->SetOwnerDraw(true);
    // Item 1 is the "-" line.
    TMenuItem* line = popup->Items()->Items(1);
    int lineClicks = 0;
    line->OnClick = [&](TObject&) { ++lineClicks; };
    popup->Popup(100, 100);
    ASSERT_TRUE(NativePopupShowing(*popup));

    // Measured 0 wide by the standard look, it still takes its row across the whole menu.
    const TRect entry = NativeEntryRect(*first);
    const TRect lineRect = NativeEntryRect(*line);
    EXPECT_EQ(lineRect.Left, entry.Left);
    EXPECT_EQ(lineRect.Right, entry.Right);
    EXPECT_EQ(lineRect.Top, entry.Bottom);
    // The line's row is 8 pixels high, directly below the first entry, and row 3 of it is drawn in
    // the button shadow colour.
    EXPECT_EQ(lineRect.Height(), 8);
    TBitmap shot = RenderNativeDropDown(*popup->Items());
    EXPECT_EQ(shot.Canvas().Pixels(lineRect.Left + lineRect.Width() / 2, lineRect.Top + 3),
        ColorToRGB(clBtnShadow));

    // The line's entry is disabled, so clicking it runs no OnClick.
    EXPECT_FALSE(NativeMenuEntries(*popup->Items())[1].Enabled);
    ClickNativeMenuEntry(*line);
    EXPECT_EQ(lineClicks, 0);
    EXPECT_TRUE(NativePopupShowing(*popup)) << "a click on the line leaves the menu open";
}

TEST_F(Menus, ASeparatorIsALineAcrossTheDropDownWithNoTextBesideIt)
{
    OpenNativeSubmenu(*file);
    TMenuItem* separator = file->Items(2);
    // Item 2 of File is the "-" separator.
    ASSERT_TRUE(separator->IsLine());
    TBitmap shot = RenderNativeDropDown(*file);
    const TRect entry = NativeEntryRect(*separator);
    ASSERT_FALSE(entry.IsEmpty());
    // The background colour is sampled in the entry's top row, 2 pixels inside its right edge.
    const TColor background = shot.Canvas().Pixels(entry.Right - 2, entry.Top);
    // Every inked row of the entry is the line: it spans most of the width. A dash drawn as the
    // caption's text would ink a few pixels near the left end only.
    int lineRows = 0;
    for (int y = entry.Top; y < entry.Bottom; ++y) {
        int inked = 0;
        // Inside the drop-down's frame.
        for (int x = entry.Left + 3; x < entry.Right - 3; ++x)
            inked += shot.Canvas().Pixels(x, y) != background;
        // A row with no ink takes no part in the check.
        if (inked == 0)
            continue;
        SCOPED_TRACE(y);
        // Each inked row must cover more than half the entry's width.
        EXPECT_GT(inked, entry.Width() / 2);
        ++lineRows;
    }
    EXPECT_GT(lineRows, 0) << "the line shows";
}
