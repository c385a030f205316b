// The radio group: its choice with and without a window, the changes every way reports, and the
// disabled group that shows grey and takes no input.
#include "platform/Exceptions.h"
#include "platform/TForm.h"
#include "platform/TRadioGroup.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"

#include <functional>
#include <memory>
#include <vector>

namespace {

// Each test gets a form of 300 x 200 holding a group of three options with none chosen; clicks
// counts every OnClick, so a test can compare it with the number of changes it expects.
class RadioGroup : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        // The form is the group's owner, so the group goes with the form and only a plain pointer
        // to it is kept.
        group = new TRadioGroup(form.get());
        group->SetParent(form.get());
        group->SetBounds(10, 10, 220, 74);
        group->SetItems({ "Text", "Yes/No", "Number" });
        // Every report must come from this group itself, so a sender of any other object fails the
        // test where it happens.
        group->OnClick = [this](TObject& sender) {
            EXPECT_EQ(&sender, group);
            ++clicks;
        };
    }

    std::unique_ptr<TForm> form;
    TRadioGroup* group = nullptr;
    int clicks = 0;
};

} // namespace

TEST_F(RadioGroup, KeepsItsChoiceWithinItsItemsAndReportsEveryChangeOnce)
{
    EXPECT_EQ(group->ItemIndex(), -1);
    group->SetItemIndex(1);
    EXPECT_EQ(clicks, 1);
    // With three items the valid choices are -1 to 2, so -2 and 3 lie just outside; each throws
    // ERangeError, leaves the choice at 1 and reports nothing.
    for (int outside : { -2, 3 }) {
        SCOPED_TRACE(outside);
        EXPECT_THROW(group->SetItemIndex(outside), ERangeError);
        EXPECT_EQ(group->ItemIndex(), 1);
    }
    // New items clear the choice to -1 without an OnClick, and with two items 2 is out of range.
    group->SetItems({ "One", "Two" });
    EXPECT_EQ(group->ItemIndex(), -1) << "new options, none chosen";
    EXPECT_EQ(clicks, 1);
    EXPECT_THROW(group->SetItemIndex(2), ERangeError);
    // Three items again, so that index 2 is valid before the window exists.
    group->SetItems({ "Text", "Yes/No", "Number" });
    // Set before the window exists, the choice is what the window starts with.
    group->SetItemIndex(2);
    // Only what happens once the window exists is counted from here.
    clicks = 0;
    form->Show();
    // The window was made with option 2 already chosen, so a click on it changes nothing.
    ClickNativeRadioItem(*group, 2);
    EXPECT_EQ(clicks, 0) << "the option shows chosen already";
}

TEST_F(RadioGroup, ClicksArrowKeysAndTheProgramChooseAnOption)
{
    group->SetItemIndex(0);
    form->Show();
    // Each helper returns an action for the table that holds its own index or key and reaches the
    // group through the fixture.
    const auto click = [&](int i) { return [&, i] { ClickNativeRadioItem(*group, i); }; };
    const auto key = [&](NativeKey k) { return [&, k] { SendNativeKey(*group, k); }; };
    struct Step {
        const char* name;
        std::function<void()> act;
        int index;
        int clicks;
    };
    // The index and clicks of a step are the totals after it runs; the first step acts on nothing
    // and only checks the single report of the SetItemIndex(0) made before Show.
    const Step steps[] = {
        { "set before the window", [] {}, 0, 1 },
        { "a click on another option", click(2), 2, 2 },
        { "a click on the chosen option", click(2), 2, 2 },
        { "up arrow", key(NativeKey::Up), 1, 3 },
        { "set by the program", [&] { group->SetItemIndex(0); }, 0, 4 },
        { "the program's choice shows", click(0), 0, 4 },
        { "down arrow", key(NativeKey::Down), 1, 5 },
        { "none chosen by the program", [&] { group->SetItemIndex(-1); }, -1, 6 },
        { "a click after none", click(1), 1, 7 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(group->ItemIndex(), s.index);
        EXPECT_EQ(clicks, s.clicks);
    }
}

TEST_F(RadioGroup, KeysTheOptionsLeaveReachTheControl)
{
    group->SetItemIndex(0);
    form->Show();
    std::vector<WORD> keys;
    // F2 and the letter are not arrow keys, so they reach OnKeyDown; the letter comes as its
    // virtual key 'A' though the character typed is "a".
    group->OnKeyDown = [&](TObject&, WORD& key, TShiftState) { keys.push_back(key); };
    SendNativeKey(*group, NativeKey::F2);
    SendNativeKey(*group, NativeKey::A, {}, u"a");
    EXPECT_EQ(keys, (std::vector<WORD> { VK_F2, 'A' }));
    EXPECT_EQ(group->ItemIndex(), 0);
}

TEST_F(RadioGroup, DisabledShowsGreyAndTakesNoInput)
{
    group->SetCaption("Attribute Type");
    group->SetItemIndex(1);
    form->Show();
    TBitmap shot = RenderControl(*group);
    const TRect all { 0, 0, group->Width(), group->Height() };
    // The enabled rendering is the measure: disabled, the texts must show under a quarter of this
    // ink.
    const int enabledInk = InkIn(shot, all);
    EXPECT_GT(enabledInk, 100) << "caption and options in dark text";

    // Disabled, a click and the Down key leave the choice at 1 and fire no OnClick.
    group->SetEnabled(false);
    clicks = 0;
    ClickNativeRadioItem(*group, 2);
    SendNativeKey(*group, NativeKey::Down);
    EXPECT_EQ(group->ItemIndex(), 1);
    EXPECT_EQ(clicks, 0);
    shot = RenderControl(*group);
    EXPECT_LT(InkIn(shot, all), enabledInk / 4) << "the texts turn grey";

    // Enabled again, a click chooses as before.
    group->SetEnabled(true);
    ClickNativeRadioItem(*group, 2);
    EXPECT_EQ(group->ItemIndex(), 2);
}
