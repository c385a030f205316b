// The date and time picker: the text of each kind, steps by the user telling OnChange while
// settings by code do not, and the check box that locks the value.
#include "platform/Clipboard.h"
#include "platform/TDateTimePicker.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// An unshown form holding one picker; OnChange records the text at each change, so a test tells
// which actions notified by comparing the recorded list.
class DateTimePickers : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        picker = new TDateTimePicker(form.get());
        picker->SetParent(form.get());
        picker->SetBounds(10, 10, 200, 24);
        picker->OnChange = [this](TObject&) { changes.push_back(picker->Text()); };
    }

    std::unique_ptr<TForm> form;
    TDateTimePicker* picker = nullptr;
    std::vector<std::string> changes;
};

// 15 February 2024 at 13:45:10, as a day count plus a fraction of a day; neither format in the
// cases shows the seconds.
const TDateTime aMoment = EncodeDate(2024, 2, 15) + EncodeTime(13, 45, 10, 0);

} // namespace

TEST_F(DateTimePickers, EachKindShowsAndStepsItsOwnPart)
{
    struct Case {
        const char* name;
        TDateTimeKind kind;
        const char* format;
        std::string text;
        std::string stepped;
        TDateTime after;
    };
    // Home selects the first field of the format, the day or the hour, and Up adds one to it: one
    // day for the date, 1 / HoursPerDay for the time, so 13:45 becomes 14:45.
    const Case cases[] = {
        { "date", dtkDate, "dd.MM.yyyy", "15.02.2024", "16.02.2024", aMoment + 1 },
        { "time", dtkTime, "HH:mm", "13:45", "14:45", aMoment + 1.0 / HoursPerDay },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Dropping the window makes each case start without one, so Text is checked both before
        // Show creates the native control and after.
        picker->DestroyHandle();
        changes.clear();
        picker->SetKind(c.kind);
        picker->SetDateMode(dmUpDown);
        picker->SetFormat(c.format);
        picker->SetDateTime(aMoment);
        EXPECT_EQ(picker->Text(), c.text) << "without a window";
        form->Show();
        EXPECT_EQ(picker->Text(), c.text);
        // Setting the same moment again while shown must not fire OnChange, since it comes from
        // code.
        picker->SetDateTime(aMoment);
        EXPECT_TRUE(changes.empty()) << "a setting by code";

        SendNativeKey(*picker, NativeKey::Home);
        SendNativeKey(*picker, NativeKey::Up);
        EXPECT_EQ(changes, std::vector<std::string> { c.stepped });
        // A tolerance of 1e-6 of a day is about 86 ms, so the minutes and seconds must survive the
        // step.
        EXPECT_NEAR(picker->DateTime(), c.after, 1e-6) << "the other part is kept";
        // Hidden again so the next case's Show creates a new window after DestroyHandle.
        form->Hide();
    }
}

TEST_F(DateTimePickers, AnUntickedValueTakesNoKeysUntilTheUserTicksIt)
{
    picker->SetDateMode(dmUpDown);
    picker->SetFormat("dd.MM.yyyy");
    picker->SetDateTime(aMoment);
    picker->SetShowCheckbox(true);
    // Unticked before Show, so the window starts with the value locked.
    picker->SetChecked(false);
    form->Show();
    EXPECT_FALSE(picker->Checked());
    SendNativeKey(*picker, NativeKey::Home);
    SendNativeKey(*picker, NativeKey::Up);
    // Home and Up change nothing and make no sound, while the typed digit beeps once.
    SendNativeKey(*picker, NativeKey::Digit1, {}, u"1");
    EXPECT_EQ(picker->Text(), "15.02.2024");
    EXPECT_EQ(NativeBeepCount(*picker), 1) << "the typed digit";
    EXPECT_TRUE(changes.empty());

    // The check box is taken to sit 9 pixels from the left edge, at half the client height.
    const TPoint box { 9, picker->ClientHeight() / 2 };
    SendNativeMouse(*picker, NativeMouseAction::Press, NativeButton::Left, box);
    SendNativeMouse(*picker, NativeMouseAction::Release, NativeButton::Left, box);
    EXPECT_TRUE(picker->Checked());
    // The user's tick fires OnChange once, with the text unchanged.
    EXPECT_EQ(changes, std::vector<std::string> { "15.02.2024" });
    SendNativeKey(*picker, NativeKey::Up);
    EXPECT_EQ(picker->Text(), "16.02.2024");

    picker->SetChecked(false);
    // The two recorded changes are the tick and the Up step; unticking by code adds no third.
    EXPECT_EQ(changes.size(), 2u) << "unticked by code: no change";
}

TEST_F(DateTimePickers, OnKeyDownAndTheClipboardMessagesComeFirst)
{
    picker->SetDateMode(dmUpDown);
    picker->SetFormat("dd.MM.yyyy");
    picker->SetDateTime(aMoment);
    picker->OnKeyDown = [](TObject&, WORD& key, TShiftState) {
        // Zeroing the key in OnKeyDown keeps the Up step from ever reaching the control.
        if (key == VK_UP)
            key = 0;
    };
    form->Show();
    SendNativeKey(*picker, NativeKey::Home);
    SendNativeKey(*picker, NativeKey::Up);
    EXPECT_EQ(picker->Text(), "15.02.2024");

    SendNativeKey(*picker, NativeKey::A, { .Ctrl = true });
    // The clipboard is reset first, so the expected text can only come from the menu's Copy of the
    // Ctrl+A selection.
    SetClipboardText("");
    ChooseNativeEditMenuEntry(*picker, NativeEditAction::Copy);
    EXPECT_EQ(ClipboardText(), "15.02.2024");
}
