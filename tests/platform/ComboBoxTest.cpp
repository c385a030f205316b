// The drop-down list: nothing chosen until someone chooses, the choice kept across changes of
// the items only while its text stays, and choices by mouse and keys telling OnChange.
#include "platform/Exceptions.h"
#include "platform/TComboBox.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace {

class ComboBoxes : public GuiTest {
protected:
    // Each test starts from a form with one combo box. OnChange checks the sender and records
    // ItemIndex at each notification, so changes lists the user's choices in order.
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(40, 40, 300, 200);
        combo = new TComboBox(form.get());
        combo->SetParent(form.get());
        combo->SetBounds(10, 10, 200, 24);
        combo->OnChange = [this](TObject& sender) {
            EXPECT_EQ(&sender, combo);
            changes.push_back(combo->ItemIndex());
        };
    }

    void TearDown() override
    {
        // Any list still dropped down is closed before the base teardown runs.
        combo->SetDroppedDown(false);
        GuiTest::TearDown();
    }

    void fill(std::vector<std::string> texts)
    {
        for (std::string& t : texts)
            combo->Items().Add(std::move(t));
    }

    // The widget shows what the control says.
    void expectShown()
    {
        EXPECT_EQ(NativeComboText(*combo), combo->Text());
        // Reads every item through the control, so the native list is compared in the same order
        // and count.
        std::vector<std::string> items;
        for (int i = 0; i < combo->Items().Count(); ++i)
            items.push_back(combo->Items()[i]);
        EXPECT_EQ(NativeComboListTexts(*combo), items);
    }

    std::unique_ptr<TForm> form;
    TComboBox* combo = nullptr;
    std::vector<int> changes;
};

} // namespace

TEST_F(ComboBoxes, NothingIsChosenWhereverTheItemsComeFrom)
{
    // Before the window exists, and into a window that shows an empty list.
    fill({ "Place", "Rating" });
    form->Show();
    EXPECT_EQ(combo->ItemIndex(), -1);
    expectShown();
    combo->Items().Clear();
    fill({ "Camera" });
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(combo->Text(), "");
    expectShown();

    combo->SetItemIndex(0);
    EXPECT_EQ(combo->Text(), "Camera");
    combo->SetItemIndex(-1);
    expectShown();
    // With one item only 0 is valid, and -1, meaning no choice, is the only negative accepted.
    EXPECT_THROW(combo->SetItemIndex(1), ERangeError);
    EXPECT_THROW(combo->SetItemIndex(-2), ERangeError);
    EXPECT_TRUE(changes.empty()) << "code chose, not the user";
}

TEST_F(ComboBoxes, AChangeOfTheItemsKeepsTheChoiceWhileItsTextStandsThere)
{
    form->Show();
    struct Case {
        const char* name;
        std::function<void(TStringList&)> change;
        int index;
    };
    // Every case starts from a, b, c with b chosen, and the choice survives only while index 1
    // still holds b. Inserting z before it gives -1 even though b is still listed, while sorting
    // the already sorted list keeps 1.
    const Case cases[] = {
        { "an item added after it", [](TStringList& l) { l.Add("d"); }, 1 },
        { "an item inserted before it", [](TStringList& l) { l.Insert(0, "z"); }, -1 },
        { "an item after it deleted", [](TStringList& l) { l.Delete(2); }, 1 },
        { "the chosen item deleted", [](TStringList& l) { l.Delete(1); }, -1 },
        { "its text changed", [](TStringList& l) { l.SetString(1, "x"); }, -1 },
        { "the same items assigned",
            [](TStringList& l) {
                TStringList same;
                same.SetText("a\nb\nc");
                // Assigning equal contents leaves the chosen text where it was, so the choice
                // stays.
                l.Assign(same);
            },
            1 },
        { "sorted in place", [](TStringList& l) { l.Sort(); }, 1 },
        { "cleared", [](TStringList& l) { l.Clear(); }, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo->Items().SetText("a\nb\nc");
        combo->SetItemIndex(1);
        c.change(combo->Items());
        EXPECT_EQ(combo->ItemIndex(), c.index);
        expectShown();
    }
}

TEST_F(ComboBoxes, TheUserChoosesWithTheMouseOrTheArrowKeys)
{
    fill({ "Place", "Rating", "Camera" });
    form->Show();

    // A press and release on the box opens the list; the point lies inside its 200 by 24 bounds.
    SendNativeMouse(*combo, NativeMouseAction::Press, NativeButton::Left, { 20, 10 });
    SendNativeMouse(*combo, NativeMouseAction::Release, NativeButton::Left, { 20, 10 });
    ASSERT_TRUE(NativeComboListShowing(*combo));
    EXPECT_TRUE(combo->DroppedDown());
    ClickNativeComboItem(*combo, 2);
    EXPECT_FALSE(NativeComboListShowing(*combo)) << "choosing closes the list";
    EXPECT_EQ(combo->ItemIndex(), 2);
    EXPECT_EQ(combo->Text(), "Camera");
    expectShown();

    SendNativeKey(*combo, NativeKey::Up);
    EXPECT_EQ(combo->ItemIndex(), 1);
    SendNativeKey(*combo, NativeKey::Up);
    // The third Up at the first item moves nothing and tells OnChange nothing, so changes ends at
    // 0 with no repeat.
    SendNativeKey(*combo, NativeKey::Up);
    EXPECT_EQ(combo->ItemIndex(), 0) << "the first item is the end";
    EXPECT_EQ(changes, (std::vector<int> { 2, 1, 0 }));

    // From nothing chosen, Down takes the first item.
    combo->SetItemIndex(-1);
    // Setting -1 by code sends no change, so clearing the record leaves only what Down causes.
    changes.clear();
    SendNativeKey(*combo, NativeKey::Down);
    EXPECT_EQ(combo->ItemIndex(), 0);
    EXPECT_EQ(changes, (std::vector<int> { 0 }));
    expectShown();
}

TEST_F(ComboBoxes, TheListDropsDownOnlyWhileTheComboBoxShows)
{
    fill({ "Place" });
    // Before the form shows, dropping down has no effect and DroppedDown stays false.
    combo->SetDroppedDown(true);
    EXPECT_FALSE(combo->DroppedDown());
    form->Show();
    combo->SetDroppedDown(true);
    EXPECT_TRUE(NativeComboListShowing(*combo));
    combo->SetDroppedDown(false);
    EXPECT_FALSE(NativeComboListShowing(*combo));
    EXPECT_TRUE(changes.empty());
}

TEST_F(ComboBoxes, AnEditBoxOfItsOwnTellsOnChangeOfTypedTextAndChoicesButNotOfCode)
{
    // csDropDown gives the box its own edit text, which may hold text that is not an item.
    combo->SetStyle(csDropDown);
    fill({ "one", "two" });
    std::vector<std::string> texts;
    // This handler replaces the fixture's one and records the text instead of the index.
    combo->OnChange = [&](TObject&) { texts.push_back(combo->Text()); };
    form->Show();

    combo->SetText("free");
    EXPECT_EQ(combo->ItemIndex(), -1);
    EXPECT_EQ(NativeComboText(*combo), "free");
    combo->SetText("two");
    EXPECT_EQ(combo->ItemIndex(), 1) << "a text in the list chooses its item";
    combo->SetItemIndex(0);
    EXPECT_EQ(combo->Text(), "one");
    EXPECT_EQ(NativeComboText(*combo), "one");
    EXPECT_TRUE(texts.empty()) << "changes by code";

    combo->SetDroppedDown(true);
    ClickNativeComboItem(*combo, 1);
    // End only moves the caret and tells nothing. Typing s makes twos, which matches no item, and
    // Backspace back to two chooses item 1 again.
    SendNativeKey(*combo, NativeKey::End);
    SendNativeKey(*combo, NativeKey::A, {}, u"s");
    EXPECT_EQ(combo->ItemIndex(), -1);
    SendNativeKey(*combo, NativeKey::Backspace);
    EXPECT_EQ(combo->ItemIndex(), 1);
    EXPECT_EQ(texts, (std::vector<std::string> { "two", "twos", "two" }));
    EXPECT_EQ(combo->Items().Count(), 2) << "typed texts do not join the items";

    combo->Items().Add("three");
    EXPECT_EQ(combo->Text(), "two") << "new items leave the edit box alone";
    EXPECT_EQ(NativeComboText(*combo), "two");
}

TEST_F(ComboBoxes, DroppingDownAndClosingUpAreTold)
{
    fill({ "one", "two" });
    std::vector<std::string> events;
    combo->OnDropDown = [&](TObject&) { events.push_back("drop down"); };
    combo->OnCloseUp = [&](TObject&) { events.push_back("close up"); };
    form->Show();
    combo->SetDroppedDown(true);
    // Choosing an item closes the list, which raises OnCloseUp after the OnDropDown from opening
    // it.
    ClickNativeComboItem(*combo, 0);
    EXPECT_EQ(events, (std::vector<std::string> { "drop down", "close up" }));
}
