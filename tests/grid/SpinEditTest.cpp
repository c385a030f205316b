// The spin edit on its own: which characters it takes by type and locale, what a step does to
// its text, where the text falls back, and the repeating buttons on the fake clock.
#include "grid/CellSpin.h"
#include "platform/Application.h"
#include "platform/Clipboard.h"
#include "platform/LocaleInfo.h"
#include "platform/TForm.h"
#include "platform/Themes.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"

#include <algorithm>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <optional>
#include <string>

using namespace grid;

namespace {

// The time separator is ':' in every locale made here. Only the decimal, thousand and date
// separators and the order of the date parts vary.
TLocaleInfo localeOf(char decimal, char thousand, char date, const char* shortDate)
{
    TLocaleInfo info;
    info.DecimalSeparator = decimal;
    info.ThousandSeparator = thousand;
    info.DateSeparator = date;
    info.TimeSeparator = ':';
    info.ShortDateFormat = shortDate;
    return info;
}

const TLocaleInfo English = localeOf('.', ',', '/', "dd/MM/yyyy");
// The German locale uses '.' for both thousands and dates, so the same key is treated differently
// depending on the spin type.
const TLocaleInfo German = localeOf(',', '.', '.', "dd.MM.yyyy");
const TLocaleInfo American = localeOf('.', ',', '/', "MM/dd/yyyy");
const TLocaleInfo Iso = localeOf('.', ',', '-', "yyyy-MM-dd");

// A spin edit on a shown form, under a locale the test names.
class SpinEdit : public GuiTest {
protected:
    void SetUp() override
    {
        SetLocaleInfo(&English);
        // The spin is created with the form as its owner and is not deleted anywhere here.
        // Resetting the form in TearDown is the only teardown it gets.
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
        spin = new TCellSpinEdit(form.get());
        spin->SetParent(form.get());
        spin->SetBounds(10, 10, 120, 22);
    }
    void TearDown() override
    {
        form.reset();
        SetLocaleInfo(nullptr);
        GuiTest::TearDown();
    }
    // The text, with the caret at `caret` (or the text's end) and `selected` units selected.
    void load(TCellSpinType type, const std::string& text, int caret = -1, int selected = 0)
    {
        spin->SetSpinType(type);
        spin->SetText(text);
        // A caret of -1 means the end of the text, counted in bytes, which is the same as
        // characters for the ASCII texts used here.
        spin->SetSelStart(caret < 0 ? int(text.size()) : caret);
        spin->SetSelLength(selected);
    }

    std::unique_ptr<TForm> form;
    TCellSpinEdit* spin = nullptr;
};

TEST_F(SpinEdit, TakesCharactersByTypeAndLocale)
{
    struct Case {
        const TLocaleInfo* locale;
        TCellSpinType type;
        const char* text;
        int caret; // -1: at the end
        char32_t key;
        bool valid;
        char32_t becomes;
    };
    // Each case loads the text with the caret at the given position, then offers one key. When the
    // key is accepted, becomes is what the key was turned into. For example, ',' typed in a
    // decimal field under English becomes '.', and '.' under German becomes ','.
    const Case cases[] = {
        // Whole numbers: digits and one leading sign, nothing else in any locale.
        { &English, sptNormal, "", -1, U'5', true, U'5' },
        { &English, sptNormal, "", -1, U'-', true, U'-' },
        { &English, sptNormal, "12", 0, U'+', true, U'+' },
        { &English, sptNormal, "-", -1, U'-', false, 0 },
        { &English, sptNormal, "12", -1, U'-', false, 0 },
        { &English, sptNormal, "-12", 0, U'3', false, 0 },
        { &English, sptNormal, "12", -1, U'.', false, 0 },
        { &English, sptNormal, "12", -1, U',', false, 0 },
        { &English, sptNormal, "12", -1, U':', false, 0 },
        { &English, sptNormal, "12", -1, U'a', false, 0 },
        { &English, sptNormal, "12", -1, U'ж', false, 0 },
        { &German, sptNormal, "12", -1, U'.', false, 0 },
        { &German, sptNormal, "12", -1, U',', false, 0 },
        // Decimal numbers: one decimal separator; the thousand separator stands for it.
        { &English, sptFloat, "1", -1, U'.', true, U'.' },
        { &English, sptFloat, "1", -1, U',', true, U'.' },
        { &English, sptFloat, "1.5", -1, U'.', false, 0 },
        { &English, sptFloat, "1.5", -1, U',', false, 0 },
        { &English, sptFloat, "1", -1, U'/', false, 0 },
        { &English, sptFloat, "1", -1, U':', false, 0 },
        { &English, sptFloat, "1", -1, U'e', false, 0 },
        { &German, sptFloat, "1", -1, U',', true, U',' },
        { &German, sptFloat, "1", -1, U'.', true, U',' },
        { &German, sptFloat, "1,5", -1, U'.', false, 0 },
        // Dates take their separator, times theirs; neither takes the other's.
        { &English, sptDate, "14", -1, U'/', true, U'/' },
        { &English, sptDate, "14", -1, U':', false, 0 },
        { &German, sptDate, "14", -1, U'.', true, U'.' },
        { &English, sptTime, "9", -1, U':', true, U':' },
        { &English, sptTime, "9", -1, U'/', false, 0 },
        { &German, sptTime, "9", -1, U'.', false, 0 },
        { &English, sptTime, "9:30", -1, U':', true, U':' },
        { &English, sptTime, "9:30:15", -1, U':', false, 0 },
        // Keys that are no text pass, but Return.
        { &English, sptNormal, "1", -1, U'\b', true, U'\b' },
        { &English, sptNormal, "1", -1, U'\r', false, 0 },
    };
    for (const Case& c : cases) {
        // The locale label only tells German from the rest; these cases use only English and
        // German.
        SCOPED_TRACE(std::string(c.text) + " key " + std::to_string(std::uint32_t(c.key)) + " type "
            + std::to_string(int(c.type)) + (c.locale == &German ? " German" : " English"));
        SetLocaleInfo(c.locale);
        load(c.type, c.text, c.caret);
        char32_t key = c.key;
        // The key is passed by reference and may be rewritten, so becomes is checked only for
        // accepted keys.
        EXPECT_EQ(spin->IsValidChar(key), c.valid);
        if (c.valid) {
            EXPECT_EQ(key, c.becomes);
        }
    }
}

TEST_F(SpinEdit, PrecisionAndEditorEnabledLimitTyping)
{
    struct Case {
        const TLocaleInfo* locale;
        const char* text;
        int caret;
        char32_t key;
        bool valid;
    };
    // With precision 2, a third digit after the separator is refused at the end of "1.25". It is
    // still accepted in the integer part: at caret 0 under English, and at caret 1 (before the
    // ',') under German.
    const Case cases[] = {
        { &English, "1.25", -1, U'3', false },
        { &English, "1.25", 0, U'3', true },
        { &English, "1.2", -1, U'3', true },
        { &German, "1,25", -1, U'3', false },
        { &German, "1,25", 1, U'3', true },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        SetLocaleInfo(c.locale);
        spin->SetSpinType(sptFloat);
        spin->SetPrecision(2);
        load(sptFloat, c.text, c.caret);
        char32_t key = c.key;
        EXPECT_EQ(spin->IsValidChar(key), c.valid);
    }
    // With editing off, digits, signs and Backspace are all refused, while Tab still passes.
    spin->EditorEnabled = false;
    for (char32_t key : { U'5', U'-', U'\b' }) {
        char32_t k = key;
        EXPECT_FALSE(spin->IsValidChar(k)) << std::uint32_t(key);
    }
    char32_t tab = U'\t';
    EXPECT_TRUE(spin->IsValidChar(tab));
}

TEST_F(SpinEdit, AWholeNumberStaysOneWhetherTypedOrPasted)
{
    form->Show();
    spin->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return spin->Focused(); }));
    load(sptNormal, "");
    SendNativeText(*spin, u"-1a.2-");
    // Of "-1a.2-", the 'a', the '.' and the second '-' are refused, leaving "-12" and three beeps.
    EXPECT_EQ(spin->Text(), "-12");
    EXPECT_EQ(NativeBeepCount(*spin), 3) << "one beep for each refused character";

    struct Paste {
        const char* text;
        int caret;
        int selected;
        const char* clip;
        const char* result;
    };
    // A paste is taken whole or not at all. "-3" after "12" would give "12-3" and "3a" is not a
    // number, so both leave "12". "+40" over a full selection replaces the text.
    const Paste pastes[] = {
        { "", 0, 0, "-7", "-7" },
        { "-", 1, 0, "5", "-5" },
        { "12", 2, 0, "-3", "12" },
        { "12", 0, 2, "+40", "+40" },
        { "12", 2, 0, "3a", "12" },
        { "12", 2, 0, "1.5", "12" },
    };
    for (const Paste& p : pastes) {
        SCOPED_TRACE(std::string(p.text) + " + " + p.clip);
        load(sptNormal, p.text, p.caret, p.selected);
        SetClipboardText(p.clip);
        spin->Perform(WM_PASTE);
        EXPECT_EQ(spin->Text(), p.result);
    }
    // Without typing allowed nothing goes in, by paste either, and nothing is cleared.
    spin->EditorEnabled = false;
    load(sptNormal, "1");
    SetClipboardText("2");
    spin->Perform(WM_PASTE);
    EXPECT_EQ(spin->Text(), "1");
    load(sptNormal, "1", 0, 1);
    spin->Perform(WM_CLEAR);
    EXPECT_EQ(spin->Text(), "1");
}

TEST_F(SpinEdit, DatesStepThePartUnderTheCaretInTheLocalesOrder)
{
    struct Case {
        const TLocaleInfo* locale;
        const char* text;
        int caret;
        bool up;
        const char* result;
    };
    // The caret picks the date part in the locale's order, and that part is stepped with carries
    // into the others. Under English, caret 4 is the month: 31 January plus one month gives 29
    // February 2024, the month's last day. Caret 2, right before the separator, still belongs to
    // the day. Under Iso, caret 0 is the year.
    const Case cases[] = {
        { &English, "31/01/2024", 0, true, "01/02/2024" },
        { &English, "31/01/2024", 4, true, "29/02/2024" }, // the month's end is kept to
        { &English, "29/02/2024", 8, true, "28/02/2025" },
        { &English, "31/03/2024", 3, false, "29/02/2024" },
        { &English, "01/01/2024", 2, false, "31/12/2023" }, // the caret just before "/"
        { &English, "15/06/2024", 10, false, "15/06/2023" },
        { &German, "31.12.2024", 0, true, "01.01.2025" },
        { &German, "31.10.2024", 5, true, "30.11.2024" },
        { &American, "01/31/2024", 0, true, "02/29/2024" },
        { &American, "01/31/2024", 3, true, "02/01/2024" },
        { &American, "01/31/2024", 7, false, "01/31/2023" },
        { &Iso, "2024-01-31", 0, true, "2025-01-31" },
        { &Iso, "2024-01-31", 6, true, "2024-02-29" },
        { &Iso, "2024-01-31", 9, false, "2024-01-30" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " caret " + std::to_string(c.caret));
        SetLocaleInfo(c.locale);
        load(sptDate, c.text, c.caret);
        c.up ? spin->UpClick() : spin->DownClick();
        EXPECT_EQ(spin->Text(), c.result);
        EXPECT_EQ(spin->SelStart(), c.caret) << "the caret stays in its part";
    }
}

TEST_F(SpinEdit, TimesStepThePartUnderTheCaretRoundTheClock)
{
    struct Case {
        const char* text;
        int caret;
        bool up;
        const char* result;
    };
    // Caret 0–1 selects the hours, 3–4 the minutes and 7–8 the seconds. A step at 23:59:59 carries
    // upward and wraps the hours to 00 without changing any day. "10:30" gains ":00" once stepped.
    const Case cases[] = {
        { "10:30:15", 0, true, "11:30:15" },
        { "10:30:15", 4, true, "10:31:15" },
        { "10:30:15", 7, false, "10:30:14" },
        { "23:59:59", 1, true, "00:59:59" },
        { "23:59:59", 3, true, "00:00:59" },
        { "23:59:59", 8, true, "00:00:00" },
        { "00:00:00", 8, false, "23:59:59" },
        { "10:30", 3, true, "10:31:00" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " caret " + std::to_string(c.caret));
        load(sptTime, c.text, c.caret);
        c.up ? spin->UpClick() : spin->DownClick();
        EXPECT_EQ(spin->Text(), c.result);
        EXPECT_EQ(spin->SelStart(), c.caret);
    }
}

TEST_F(SpinEdit, WholeNumberStepsNeverWrapAtThe32BitBounds)
{
    struct Case {
        std::int32_t min, max, increment;
        const char* text;
        bool up;
        const char* result;
    };
    // With MinValue and MaxValue both 0, the results reach the 32-bit ends, so that pair sets no
    // range. A step past an end stops there, for example -5 minus 2147483647 gives -2147483648.
    // "99999999999" is read as 2147483647 and steps down to 2147483646. "abc" counts as MinValue,
    // so -32768 + 1 gives -32767.
    const Case cases[] = {
        { 0, 0, 1, "2147483647", true, "2147483647" },
        { 0, 0, 1, "-2147483648", false, "-2147483648" },
        { 0, 0, 2147483647, "2147483647", true, "2147483647" },
        { 0, 0, 2147483647, "-2147483648", false, "-2147483648" },
        { 0, 0, 2147483647, "-5", false, "-2147483648" },
        { 0, 0, 1, "99999999999", false, "2147483646" }, { -10, 10, 2147483647, "0", true, "10" },
        { -10, 10, 2147483647, "0", false, "-10" }, { -32768, 32767, 1, "32767", true, "32767" },
        { -32768, 32767, 1, "abc", true, "-32767" }, // no number: steps from MinValue
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(c.text) + " by " + std::to_string(c.increment));
        spin->MinValue = c.min;
        spin->MaxValue = c.max;
        spin->Increment = c.increment;
        load(sptNormal, c.text);
        c.up ? spin->UpClick() : spin->DownClick();
        EXPECT_EQ(spin->Text(), c.result);
    }
}

TEST_F(SpinEdit, ValuesFallBackToTheirOwnTypesMinimum)
{
    spin->MinValue = 7;
    spin->MinFloatValue = 2.5;
    spin->MaxFloatValue = 10;
    spin->MinDateValue = 1000;
    // Empty, non-numeric, malformed and sign-only texts all fall back per type: Value to MinValue
    // (7), FloatValue to MinFloatValue (2.5), DateValue to MinDateValue (1000) and TimeValue to 0.
    for (const char* text : { "", "abc", "1.2.3", "-" }) {
        SCOPED_TRACE(text);
        spin->SetText(text);
        EXPECT_EQ(spin->Value(), 7);
        EXPECT_EQ(spin->FloatValue(), 2.5);
        EXPECT_EQ(spin->DateValue(), 1000);
        EXPECT_EQ(spin->TimeValue(), 0);
    }
    spin->SetText("3.75");
    EXPECT_EQ(spin->FloatValue(), 3.75);
    SetLocaleInfo(&German);
    // Under German, '.' groups thousands and ',' is the decimal separator, so this reads as
    // 1234.5.
    spin->SetText("1.234,5");
    EXPECT_EQ(spin->FloatValue(), 1234.5);
    spin->SetSpinType(sptFloat);
    spin->SetFloatValue(3.25);
    EXPECT_EQ(spin->Text(), "3,25");
    // A new precision reformats the current value at once, so 3.25 becomes "3,250".
    spin->SetPrecision(3);
    EXPECT_EQ(spin->Text(), "3,250");
}

TEST_F(SpinEdit, LeavingClampsTypedTextOnly)
{
    auto* other = new TEdit(form.get());
    other->SetParent(form.get());
    other->SetBounds(10, 50, 100, 22);
    form->Show();
    spin->MinValue = 0;
    spin->MaxValue = 100;
    // Text the program put in stays, in range or not.
    spin->SetText("250");
    spin->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return spin->Focused(); }));
    other->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return other->Focused(); }));
    EXPECT_EQ(spin->Text(), "250");
    // Typed text is kept to the range.
    spin->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return spin->Focused(); }));
    spin->SelectAll();
    SendNativeText(*spin, u"300");
    EXPECT_EQ(spin->Text(), "300");
    other->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return other->Focused(); }));
    // Typed text is held to the range when the focus leaves, so 300 becomes MaxValue.
    EXPECT_EQ(spin->Text(), "100");
}

TEST_F(SpinEdit, StandsAsHighAsItsFontAsksWithTheButtonInsideTheFrame)
{
    // Measures a font's line height by drawing on a 1×1 bitmap.
    auto charHeight = [](const TFont& font) {
        TBitmap b(1, 1);
        b.Canvas().Font().Assign(font);
        return b.Canvas().TextMetrics().Height;
    };
    const int system = charHeight(TFont());
    form->Show();
    for (const int size : { 6, 9, 24 }) {
        SCOPED_TRACE(size);
        TFont font;
        font.SetSize(size);
        spin->SetFont(font);
        const int own = charHeight(font);
        // The own font's height, a quarter of the smaller of the two, 2 and the frame's 4.
        const int least = own + std::min(own, system) / 4 + 2 + 4;
        EXPECT_EQ(spin->MinHeight(), least);
        EXPECT_GE(spin->Height(), least) << "a larger font makes it higher at once";
        spin->SetBounds(10, 10, 120, 5);
        EXPECT_EQ(spin->Height(), least) << "never lower";
        spin->SetBounds(10, 10, 120, least + 10);
        EXPECT_EQ(spin->Height(), least + 10) << "higher stays";

        // The button stands inside the frame's two pixels at the right; the text ends before it.
        const TRect button = spin->Button().BoundsRect();
        // At this point the spin is least + 10 high, so the button's bottom at least + 8 leaves
        // the frame's 2 pixels below it, just as on the top and right.
        EXPECT_EQ(button, (TRect { 120 - 2 - TCellSpinEdit::ButtonWidth, 2, 120 - 2, least + 8 }));
        // The text margin on the right equals the button width, so the text does not run under the
        // button.
        EXPECT_EQ(spin->RightMargin(), TCellSpinEdit::ButtonWidth);
        TBitmap shot = RenderControl(*spin);
        EXPECT_EQ(shot.Canvas().Pixels(button.Left + 2, button.Top + 2), ColorToRGB(clBtnFace))
            << "the button shows over the edit";
        EXPECT_NE(shot.Canvas().Pixels(button.Right + 1, button.Top + button.Height() / 2),
            ColorToRGB(clBtnFace))
            << "the frame goes on right of it";
    }
}

TEST_F(SpinEdit, ReturnIsTabMovesTheFocusAlongTheForm)
{
    // Made after the spin, they follow it in the form's order.
    auto* next = new TEdit(form.get());
    next->SetParent(form.get());
    next->SetBounds(10, 50, 100, 22);
    auto* last = new TEdit(form.get());
    last->SetParent(form.get());
    last->SetBounds(10, 90, 100, 22);
    form->Show();
    auto focus = [](TWinControl& control) {
        control.SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return control.Focused(); }));
    };
    focus(*spin);
    SendNativeKey(*spin, NativeKey::Return);
    EXPECT_TRUE(spin->Focused()) << "off, Return stays";
    spin->ReturnIsTab = true;
    // The count is taken after ReturnIsTab is turned on, so the checks below count only beeps from
    // the Returns that follow.
    const int beeps = NativeBeepCount(*spin);
    SendNativeKey(*spin, NativeKey::Return);
    EXPECT_TRUE(WaitWhilePumping([&] { return next->Focused(); }));
    focus(*spin);
    // The spin is the first control in the form's order, so Shift+Return wraps around to the last
    // edit.
    SendNativeKey(*spin, NativeKey::Return, { .Shift = true });
    EXPECT_TRUE(WaitWhilePumping([&] { return last->Focused(); }))
        << "Shift goes back, round from the first control to the last";
    EXPECT_EQ(NativeBeepCount(*spin), beeps) << "the Return is no character refused";
    // No Return was inserted as text, so the spin still shows its untouched "0".
    EXPECT_EQ(spin->Text(), "0");
}

// The number of clicks the loop delivers by now.
class RepeatButton : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 200, 200);
        spin = new TCellSpinEdit(form.get());
        spin->SetParent(form.get());
        spin->SetBounds(10, 10, 100, 24);
        form->Show();
        // The window handle is forced into existence so the button messages below have a window to
        // reach.
        spin->HandleNeeded();
    }
    void TearDown() override
    {
        form.reset();
        GuiTest::TearDown();
    }
    static void press(TWinControl& button, bool down)
    {
        // Sends a left-button press or release at (3, 3), which is inside the button.
        button.Perform(
            down ? WM_LBUTTONDOWN : WM_LBUTTONUP, down ? WPARAM(MK_LBUTTON) : 0, MAKELPARAM(3, 3));
    }
    void pass(std::uint64_t ms)
    {
        // The timers run on the fake clock, and only fire once the message queue is pumped.
        clock.Advance(ms);
        Application->ProcessMessages();
    }

    FakeClock clock;
    std::unique_ptr<TForm> form;
    TCellSpinEdit* spin = nullptr;
};

TEST_F(RepeatButton, RepeatsFrom400MsEvery100MsAndClicksOnRelease)
{
    TCellTimerSpeedButton& up = spin->Button().UpButton();
    int clicks = 0;
    spin->Button().OnUpClick = [&](TObject&) { ++clicks; };
    press(up, true);
    EXPECT_TRUE(up.Down());
    pass(399);
    EXPECT_EQ(clicks, 0);
    pass(1);
    // The first repeat comes at 400 ms and the next ones every 100 ms after that. Releasing adds
    // the ordinary click, and once released no further clicks arrive.
    EXPECT_EQ(clicks, 1);
    pass(99);
    EXPECT_EQ(clicks, 1);
    pass(1);
    EXPECT_EQ(clicks, 2);
    pass(100);
    EXPECT_EQ(clicks, 3);
    press(up, false);
    EXPECT_EQ(clicks, 4) << "the release gives the usual click";
    pass(1000);
    EXPECT_EQ(clicks, 4);
    // A short press is one click.
    press(up, true);
    // Released at 399 ms, before the first repeat, so only the release click is counted.
    pass(399);
    press(up, false);
    pass(1000);
    EXPECT_EQ(clicks, 5);
}

// A glyph strip of n pictures 5 x 5, each a 3 x 3 square of its colour on white: up red,
// disabled green, pressed blue, held down yellow.
TBitmap glyphStrip(int n)
{
    // Four colours, so n must be at most 4; the test caps it with std::min.
    const TColor colours[] = { clRed, clLime, clBlue, clYellow };
    TBitmap strip(5 * n, 5);
    strip.Canvas().Brush().SetColor(clWhite);
    strip.Canvas().FillRect({ 0, 0, 5 * n, 5 });
    for (int i = 0; i < n; ++i) {
        strip.Canvas().Brush().SetColor(colours[i]);
        // Picture i occupies x from 5i to 5i+4. Its coloured square covers 1 to 3, so the
        // picture's centre is at (5i+2, 2).
        strip.Canvas().FillRect({ 5 * i + 1, 1, 5 * i + 4, 4 });
    }
    return strip;
}

TEST_F(RepeatButton, TheButtonsShowThePictureOfTheirStateFromTheStrip)
{
    enum class State { Up, Disabled, Pressed };
    struct Case {
        int numGlyphs;
        State state;
        TColor centre; // the colour at the picture's middle
    };
    // A picture the strip lacks: disabled embossed in the shadow colour, pressed the first.
    const Case cases[] = {
        { 1, State::Up, clRed }, { 1, State::Disabled, clBtnShadow }, { 1, State::Pressed, clRed },
        { 2, State::Disabled, clLime }, { 2, State::Pressed, clRed }, { 3, State::Up, clRed },
        { 3, State::Disabled, clLime }, { 3, State::Pressed, clBlue },
        { 4, State::Pressed, clBlue }, { 7, State::Pressed, clBlue }, // more than four read as four
    };
    TCellTimerSpeedButton& up = spin->Button().UpButton();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numGlyphs) + " " + std::to_string(int(c.state)));
        spin->Button().SetUpGlyph(glyphStrip(std::min(c.numGlyphs, 4)));
        spin->Button().SetUpNumGlyphs(c.numGlyphs);
        up.SetEnabled(c.state != State::Disabled);
        if (c.state == State::Pressed)
            press(up, true);
        TBitmap shot = RenderControl(up);
        const int shift = c.state == State::Pressed ? 1 : 0;
        // The picture is centred in the button, and +2 reaches its middle. A pressed button draws
        // everything shifted by one pixel right and down.
        const TPoint middle { (up.Width() - 5) / 2 + 2 + shift, (up.Height() - 5) / 2 + 2 + shift };
        EXPECT_EQ(shot.Canvas().Pixels(middle.X, middle.Y), ColorToRGB(c.centre));
        // Two pixels from the middle is the strip's white border, which must come out as the
        // button face, so white is treated as transparent.
        EXPECT_EQ(shot.Canvas().Pixels(middle.X - 2, middle.Y - 2), ColorToRGB(clBtnFace))
            << "the strip's white is left out";
        if (c.state == State::Pressed)
            press(up, false);
    }
}

TEST_F(RepeatButton, TheButtonsLookFollowsTheThemeFlatAndTransparent)
{
    struct Case {
        const char* name;
        std::function<void()> setUp;
        bool pressed;
        std::optional<TColor> corner; // at the up (or right) button's top-left pixel
        TColor face; // a pixel inside, off the arrow
    };
    TThemeServices& themes = ThemeServices();
    const Case cases[] = {
        { "classic", [] {}, false, clBtnHighlight, clBtnFace },
        { "flat", [&] { spin->SetSpinFlat(true); }, false, clBtnShadow, clBtnFace },
        { "transparent", [&] { spin->SetSpinTransparent(true); }, false, clYellow, clYellow },
        { "transparent pressed", [&] { spin->SetSpinTransparent(true); }, true, cl3DDkShadow,
            clBtnFace },
        { "horizontal: scroll arrows", [&] { spin->SetDirection(spHorizontal); }, false, cl3DLight,
            clBtnFace },
        { "horizontal pressed", [&] { spin->SetDirection(spHorizontal); }, true, clBtnShadow,
            clBtnFace },
        { "themed", [&] { themes.SetThemesEnabled(true); }, false, {}, RGB(255, 255, 255) },
        { "themed pressed", [&] { themes.SetThemesEnabled(true); }, true, {}, RGB(204, 228, 247) },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Every case starts from a yellow, raised, opaque and vertical spin, so settings from the
        // previous case do not carry over.
        spin->SetColor(clYellow);
        spin->SetSpinFlat(false);
        spin->SetSpinTransparent(false);
        spin->SetDirection(spVertical);
        c.setUp();
        TCellTimerSpeedButton& up = spin->Button().UpButton();
        if (c.pressed)
            press(up, true);
        TBitmap shot = RenderControl(up);
        // Themes are switched off again right after the render, so the next case starts classic
        // whatever this one enabled.
        themes.SetThemesEnabled(false);
        if (c.pressed)
            press(up, false);
        // The themed cases check only the inside colour, not the corner.
        if (c.corner) {
            EXPECT_EQ(shot.Canvas().Pixels(0, 0), ColorToRGB(*c.corner));
        }
        EXPECT_EQ(shot.Canvas().Pixels(3, 2), ColorToRGB(c.face));
    }
}

TEST_F(RepeatButton, HoldingTheButtonsStepsTheEdit)
{
    spin->MinValue = -1000;
    spin->MaxValue = 1000;
    spin->SetText("0");
    press(spin->Button().UpButton(), true);
    // 400 ms gives the first repeat and 100 ms more the second; the release adds a third, taking 0
    // to 3.
    pass(400);
    pass(100);
    press(spin->Button().UpButton(), false);
    EXPECT_EQ(spin->Text(), "3");
    press(spin->Button().DownButton(), true);
    // A short press and release of the down button is a single step, taking 3 to 2.
    press(spin->Button().DownButton(), false);
    EXPECT_EQ(spin->Text(), "2");
    // On a real X server the focus arrives through the event loop.
    EXPECT_TRUE(WaitWhilePumping([&] { return spin->Focused(); }))
        << "a press gives the edit the focus";
    // Arrow keys step too.
    SendNativeKey(*spin, NativeKey::Up);
    SendNativeKey(*spin, NativeKey::Up);
    SendNativeKey(*spin, NativeKey::Down);
    // Up, Up, Down is a net +1, so 2 becomes 3.
    EXPECT_EQ(spin->Text(), "3");
}

} // namespace
