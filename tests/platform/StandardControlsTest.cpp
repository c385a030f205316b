// The standard controls on Qt widgets: the font and size every one hands its widget, the label's
// size and text, the progress bar's range and fill, and the button's clicks, default and cancel
// keys and modal results.
#include "RecordingControl.h"
#include "platform/Application.h"
#include "platform/TBevel.h"
#include "platform/TButton.h"
#include "platform/TCheckBox.h"
#include "platform/TComboBox.h"
#include "platform/TEdit.h"
#include "platform/TForm.h"
#include "platform/TLabel.h"
#include "platform/TProgressBar.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <string>

namespace {

// Each test gets a fresh 300 by 200 form to put controls on; the form stays hidden until a test
// shows it.
class StandardControls : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 300, 200);
    }

    // Creates a T with the form passed to its constructor, makes the form its parent and moves it
    // to the given corner, leaving the size as the control makes it.
    template <class T> T* add(int left, int top)
    {
        auto* c = new T(form.get());
        c->SetParent(form.get());
        c->SetLeft(left);
        c->SetTop(top);
        return c;
    }

    std::unique_ptr<TForm> form;
};

} // namespace

TEST_F(StandardControls, LabelFitsItsTextAndShowsItAsItStands)
{
    auto* label = add<TLabel>(10, 20);
    label->SetCaption("Short");
    const int shortWidth = label->Width();
    const int lineHeight = label->Height();
    EXPECT_GT(shortWidth, 0);
    label->SetCaption("A much longer caption");
    EXPECT_GT(label->Width(), shortWidth);
    EXPECT_EQ(label->Height(), lineHeight);
    EXPECT_EQ(label->BoundsRect().Left, 10) << "the top-left corner stays";
    EXPECT_EQ(label->BoundsRect().Top, 20);

    // A font change resizes the label too, so its height goes past the one-line height measured
    // with the default font.
    label->Font().SetHeight(-24);
    EXPECT_GT(label->Height(), lineHeight) << "a larger font";
    label->SetCaption("two\nlines");
    const int twoLines = label->Height();
    label->SetCaption("one line");
    // Two lines must be more than one and a half times one line, which a label that ignored the
    // line break would not reach.
    EXPECT_GT(twoLines, label->Height() * 3 / 2);

    // Markup and "&" are ordinary characters: a caption with them is wider than without.
    label->SetCaption("Bold");
    const int plain = label->Width();
    label->SetCaption("<b>Bold</b>");
    // Drawn as text, the seven extra characters of the tags widen the label by more than ten
    // pixels; read as markup they would add nothing.
    EXPECT_GT(label->Width(), plain + 10);
    label->SetCaption("Tom & Jerry");
    const int withAmpersand = label->Width();
    label->SetCaption("Tom  Jerry");
    // The ampersand is drawn and not taken as an accelerator mark, so the caption is wider than
    // the same text with a space in its place.
    EXPECT_GT(withAmpersand, label->Width());

    label->SetAutoSize(false);
    label->SetBounds(10, 20, 40, 12);
    label->SetCaption("A caption far wider than forty pixels");
    // With auto size off the bounds stay as set: 10,20 with 40 by 12 gives the rectangle
    // 10,20,50,32, however long the caption.
    EXPECT_EQ(label->BoundsRect(), Rect(10, 20, 50, 32));
}

TEST_F(StandardControls, LabelDrawsItsTextAsItStandsInItsOwnFont)
{
    auto* normal = add<TLabel>(4, 4);
    auto* bold = add<TLabel>(4, 40);
    for (TLabel* l : { normal, bold }) {
        l->Font().SetHeight(-20);
        l->SetCaption("Progress...");
    }
    bold->Font().SetStyle({ fsBold });
    auto* markup = add<TLabel>(4, 80);
    markup->SetCaption("<b>x</b>");
    form->Show();
    TBitmap shot = RenderControl(*form);
    TRect tail = markup->BoundsRect();
    // Keeps only the last third of the markup label: with "<b>x</b>" drawn as text the closing tag
    // lands there, while a lone bold x would leave it blank.
    tail.Left += tail.Width() * 2 / 3;
    EXPECT_GT(InkIn(shot, tail), 0) << "the tags are text, drawn to the label's end";

    const int normalInk = InkIn(shot, normal->BoundsRect());
    EXPECT_GT(normalInk, 50);
    // The same caption in bold must leave at least a quarter more ink than in the normal font.
    EXPECT_GT(InkIn(shot, bold->BoundsRect()), normalInk * 5 / 4) << "bold strokes are thicker";
    EXPECT_GT(bold->Width(), normal->Width());

    // A font change after the window exists reaches the text, not only the size.
    normal->Font().SetHeight(-10);
    shot = RenderControl(*form);
    // Going from -20 to -10 must cut the ink below two thirds, which needs the existing window to
    // redraw its text in the new font.
    EXPECT_LT(InkIn(shot, normal->BoundsRect()), normalInk * 2 / 3);
}

TEST_F(StandardControls, TheWidgetOfEveryControlWithTextShowsItsFontAndFillsIt)
{
    const std::string text = "Wxyz Wxyz";
    const auto captioned = [&](auto* control) {
        control->SetCaption(text);
        return control;
    };
    struct Case {
        const char* name;
        std::function<TWinControl*()> make;
    };
    const Case cases[] = {
        { "label", [&] { return captioned(add<TLabel>(10, 10)); } },
        { "button", [&] { return captioned(add<TButton>(10, 10)); } },
        { "check box", [&] { return captioned(add<TCheckBox>(10, 10)); } },
        { "edit box",
            [&] {
                auto* edit = add<TEdit>(10, 10);
                edit->SetText(text);
                return edit;
            } },
        { "combo box",
            [&] {
                auto* combo = add<TComboBox>(10, 10);
                combo->Items().Add(text);
                combo->SetItemIndex(0);
                return combo;
            } },
    };
    // Counts the pixels inside the control whose red is above 160 while green and blue are both
    // below 100, which is how text drawn in clRed shows.
    const auto red = [&](TWinControl& control) {
        TBitmap shot = RenderControl(control);
        int count = 0;
        for (int y = 0; y < control.Height(); ++y)
            for (int x = 0; x < control.Width(); ++x) {
                const TColor c = shot.Canvas().Pixels(x, y);
                count += GetRValue(c) > 160 && GetGValue(c) < 100 && GetBValue(c) < 100;
            }
        return count;
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // SetUp replaces the form through the unique_ptr, so each case starts with a new, hidden
        // form holding only its own control.
        SetUp();
        TWinControl* control = c.make();
        control->SetBounds(10, 10, 200, 40);
        form->Show();
        EXPECT_EQ(red(*control), 0);

        control->Font().SetColor(clRed);
        const int small = red(*control);
        EXPECT_GT(small, 20) << "the colour reaches the text";
        control->Font().SetHeight(-24);
        const int large = red(*control);
        // At the larger font the red count must be at least one and a half times the count at the
        // default size.
        EXPECT_GT(large, small * 3 / 2) << "the size reaches the text";

        // A recreated window must show exactly the same count, so the font has to reach the new
        // widget too, not only the first one.
        control->RecreateWnd();
        EXPECT_EQ(red(*control), large) << "a new window shows the font it had";

        // At 60 pixels wide the widget cuts the text off; growing the control back must restore
        // the full count without another recreation.
        control->SetWidth(60);
        control->RecreateWnd();
        EXPECT_LT(red(*control), large);
        control->SetWidth(200);
        EXPECT_EQ(red(*control), large) << "the widget grows with the control";
    }
}

TEST_F(StandardControls, ALinkLabelShowsTheHandAndTakesClicks)
{
    auto* link = add<TLabel>(10, 20);
    link->SetCaption("https://www.orviktechnologies.example");
    link->Font().SetColor(clBlue);
    link->Font().SetStyle({ fsUnderline });
    link->SetCursor(crHandPoint);
    int clicks = 0;
    link->OnClick = [&](TObject&) { ++clicks; };
    form->Show();

    EXPECT_TRUE(NativeCursorIs(*link, { 3, 3 }, crHandPoint));
    // The point 5,5 of the form lies outside the link, which starts at 10,20.
    EXPECT_FALSE(NativeCursorIs(*form, { 5, 5 }, crHandPoint)) << "only over the link";
    SendNativeMouse(*link, NativeMouseAction::Press, NativeButton::Left, { 5, 5 });
    SendNativeMouse(*link, NativeMouseAction::Release, NativeButton::Left, { 5, 5 });
    EXPECT_EQ(clicks, 1);

    // The underline: a row of blue across the text.
    TBitmap shot = RenderControl(*form);
    const TRect r = link->BoundsRect();
    int longest = 0;
    // Looks for the row inside the link with the most blue pixels; the underline must make one row
    // blue across more than nine tenths of the width.
    for (int y = r.Top; y < r.Bottom; ++y) {
        int blue = 0;
        for (int x = r.Left; x < r.Right; ++x) {
            const TColor c = shot.Canvas().Pixels(x, y);
            blue += GetBValue(c) > 160 && GetRValue(c) < 100 && GetGValue(c) < 100;
        }
        longest = std::max(longest, blue);
    }
    EXPECT_GT(longest, r.Width() * 9 / 10);
}

TEST_F(StandardControls, BevelDrawsAnEtchedFrameBehindTheControlsOverIt)
{
    form->SetColor(clBtnFace);
    auto* bevel = add<TBevel>(10, 10);
    bevel->SetWidth(100);
    bevel->SetHeight(60);
    auto* label = add<TLabel>(20, 20);
    label->SetCaption("Inside");
    form->Show();
    // Both colours are turned into RGB, as the screenshot holds them, and they must differ or the
    // two rectangles could not be told apart.
    const TColor shadow = ColorToRGB(clBtnShadow);
    const TColor highlight = ColorToRGB(clBtnHighlight);
    ASSERT_NE(shadow, highlight);
    for (TBevelStyle style : { bsLowered, bsRaised }) {
        SCOPED_TRACE(int(style));
        bevel->SetStyle(style);
        TBitmap shot = RenderControl(*form);
        // A lowered bevel has the shadow outside and the highlight inside; a raised one swaps
        // them.
        const TColor outer = style == bsLowered ? shadow : highlight;
        const TColor inner = style == bsLowered ? highlight : shadow;
        // The outer rectangle from the top-left corner, the inner one a pixel in.
        for (TPoint p : { TPoint { 10, 10 }, TPoint { 60, 10 }, TPoint { 10, 40 },
                 TPoint { 108, 68 }, TPoint { 108, 40 } })
            EXPECT_EQ(shot.Canvas().Pixels(p.X, p.Y), outer) << p.X << "," << p.Y;
        // The bevel covers 10,10 to 110,70: the outer rectangle runs 10,10 to 108,68 and the inner
        // one 11,11 to 109,69, so these points fall on the inner one alone.
        for (TPoint p :
            { TPoint { 11, 11 }, TPoint { 109, 69 }, TPoint { 60, 69 }, TPoint { 109, 40 } })
            EXPECT_EQ(shot.Canvas().Pixels(p.X, p.Y), inner) << p.X << "," << p.Y;
        // A point well inside the frame keeps the form's clBtnFace.
        EXPECT_EQ(shot.Canvas().Pixels(100, 60), ColorToRGB(clBtnFace));
        EXPECT_GT(InkIn(shot, label->BoundsRect()), 20) << "the label over the bevel shows";
    }
}

TEST_F(StandardControls, ProgressBarKeepsItsPositionWithinItsRange)
{
    struct Case {
        const char* name;
        std::function<void(TProgressBar&)> act;
        int min, max, position;
    };
    // Every case acts on a new bar; the position stays inside the range, and a bound moved past
    // the other one takes it along.
    const Case cases[] = {
        { "defaults", [](TProgressBar&) {}, 0, 100, 0 },
        { "above the maximum", [](TProgressBar& b) { b.SetPosition(150); }, 0, 100, 100 },
        { "below the minimum", [](TProgressBar& b) { b.SetPosition(-5); }, 0, 100, 0 },
        { "maximum moved below the position",
            [](TProgressBar& b) {
                b.SetPosition(80);
                b.SetMax(50);
            },
            0, 50, 50 },
        { "minimum moved above the position",
            [](TProgressBar& b) {
                b.SetPosition(10);
                b.SetMin(30);
            },
            30, 100, 30 },
        { "minimum above the maximum takes it along",
            [](TProgressBar& b) {
                // A minimum of 200, above the default maximum of 100, first raises the maximum to
                // 200; SetMax(500) then widens the range, and 260 lies inside it.
                b.SetMin(200);
                b.SetMax(500);
                b.SetPosition(260);
            },
            200, 500, 260 },
        { "maximum below the minimum takes it along",
            [](TProgressBar& b) {
                b.SetMin(50);
                // A maximum of 20 below the minimum of 50 drags the minimum and the position down
                // to 20, which leaves an empty range.
                b.SetMax(20);
            },
            20, 20, 20 },
        { "negative range",
            [](TProgressBar& b) {
                b.SetMin(-100);
                b.SetMax(-10);
                b.SetPosition(-40);
            },
            -100, -10, -40 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TProgressBar bar(nullptr);
        c.act(bar);
        EXPECT_EQ(bar.Min(), c.min);
        EXPECT_EQ(bar.Max(), c.max);
        EXPECT_EQ(bar.Position(), c.position);
    }
}

TEST_F(StandardControls, ProgressBarFillsInProportionAndNeverLooksBusy)
{
    auto* bar = add<TProgressBar>(10, 10);
    bar->SetBounds(10, 10, 200, 20);
    form->Show();
    // The fill is the highlight colour, blue in the test palette.
    auto filledAt = [&](int percent) {
        TBitmap shot = RenderControl(*bar);
        const TColor c = shot.Canvas().Pixels(bar->Width() * percent / 100, bar->Height() / 2);
        return GetBValue(c) > GetRValue(c) + 60;
    };
    struct Case {
        int min, max, position;
        bool at25, at75;
    };
    // The fill follows position over range: -50..50 at 0 is half, so 25% is filled and 75% is not;
    // 0..1000 at 900 is 90%, so both are filled.
    const Case cases[] = {
        { 0, 100, 50, true, false },
        { 0, 100, 100, true, true },
        { 0, 100, 0, false, false },
        { -50, 50, 0, true, false },
        { 0, 1000, 900, true, true },
        // Qt shows an empty range as a moving busy bar; here it is simply empty.
        { 0, 0, 0, false, false },
        { 7, 7, 7, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.min << ".." << c.max << " at " << c.position);
        bar->SetMin(c.min);
        bar->SetMax(c.max);
        // The minimum is set again after the maximum, so the bar ends up with the case's range
        // even if setting the maximum moved the minimum.
        bar->SetMin(c.min);
        bar->SetPosition(c.position);
        EXPECT_EQ(filledAt(25), c.at25);
        EXPECT_EQ(filledAt(75), c.at75);
    }
}

TEST_F(StandardControls, CheckBoxTurnsOnClicksAndSpaceAndReportsEveryChangeOnce)
{
    auto* box = add<TCheckBox>(10, 20);
    box->SetCaption("Scan &Subdirectories");
    int clicks = 0;
    box->OnClick = [&](TObject&) { ++clicks; };
    // Set before its window exists, the state is what the window starts with.
    box->SetChecked(true);
    form->Show();
    const auto mouse = [&] {
        SendNativeMouse(*box, NativeMouseAction::Press, NativeButton::Left, { 8, 8 });
        SendNativeMouse(*box, NativeMouseAction::Release, NativeButton::Left, { 8, 8 });
    };
    const auto space = [&] { SendNativeKey(*box, NativeKey::Space, {}, u" "); };
    struct Step {
        const char* name;
        std::function<void()> act;
        bool checked;
        int clicks;
    };
    // The click counts add up from step to step: setting the state before the window existed
    // already counted one click, and setting the state it already has counts none.
    const Step steps[] = {
        { "shown", [] {}, true, 1 },
        { "a click turns it off", mouse, false, 2 },
        { "a click turns it on", mouse, true, 3 },
        { "space turns it off", space, false, 4 },
        { "set to what it is", [&] { box->SetChecked(false); }, false, 4 },
        { "set by the program, then clicked",
            [&] {
                // The program's SetChecked(true) counts as a change (5), and the click then turns
                // the box off again (6).
                box->SetChecked(true);
                mouse();
            },
            false, 6 },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.name);
        s.act();
        EXPECT_EQ(box->Checked(), s.checked);
        EXPECT_EQ(clicks, s.clicks);
    }
}

namespace {

// A dialog with a control standing for an edit box, a default OK button, a Cancel button and
// a Retry button that is neither.
class ButtonDialog : public StandardControls {
protected:
    void SetUp() override { build(); }

    void build()
    {
        StandardControls::SetUp();
        clicked.clear();
        field = add<RecordingControl>(10, 10);
        field->SetBounds(10, 10, 100, 20);
        ok = addButton("OK", mrOk, 10);
        ok->SetDefault(true);
        cancel = addButton("Cancel", mrCancel, 100);
        cancel->SetCancel(true);
        retry = addButton("&Retry", mrRetry, 190);
    }

    // Adds a button on the row at y 150 with the given caption and modal result; its OnClick
    // checks it is the sender and records it in clicked.
    TButton* addButton(const char* caption, TModalResult result, int left)
    {
        auto* b = add<TButton>(left, 150);
        b->SetCaption(caption);
        b->SetModalResult(result);
        b->OnClick = [this, b](TObject& sender) {
            EXPECT_EQ(&sender, b);
            clicked.push_back(b);
        };
        return b;
    }

    // Shows the form modally, does act once it shows, and returns how it ended: mrAbort when
    // nothing ended it.
    TModalResult runModal(const std::function<void()>& act)
    {
        // act is captured by reference, which stays valid because ShowModal returns only after the
        // form has shown and closed.
        form->OnShow = [&](TObject&) {
            act();
            // When act ended nothing, the form closes with mrAbort, so such a case returns mrAbort
            // instead of leaving the loop waiting.
            if (form->ModalResult() == mrNone)
                form->SetModalResult(mrAbort);
            // Makes sure the modal loop wakes up to see the result.
            PostMessage(form->Handle(), WM_NULL);
        };
        return form->ShowModal();
    }

    RecordingControl* field = nullptr;
    TButton* ok = nullptr;
    TButton* cancel = nullptr;
    TButton* retry = nullptr;
    std::vector<TButton*> clicked;
};

} // namespace

TEST_F(ButtonDialog, ClicksAndKeysEndTheModalFormWithTheButtonsResult)
{
    const auto click = [](TButton* b) {
        return [b] {
            SendNativeMouse(*b, NativeMouseAction::Press, NativeButton::Left, { 20, 10 });
            SendNativeMouse(*b, NativeMouseAction::Release, NativeButton::Left, { 20, 10 });
        };
    };
    struct Case {
        const char* name;
        std::function<void()> act;
        TModalResult result;
        TButton* button;
    };
    // Return and Escape from another control reach the default and cancel buttons; Return on a
    // focused button clicks that button, while Escape clicks Cancel even from OK.
    const Case cases[] = {
        { "mouse on OK", click(ok), mrOk, ok },
        { "mouse on Retry", click(retry), mrRetry, retry },
        { "space on Cancel", [&] { SendNativeKey(*cancel, NativeKey::Space, {}, u" "); }, mrCancel,
            cancel },
        { "return on the focused Retry",
            [&] { SendNativeKey(*retry, NativeKey::Return, {}, u"\r"); }, mrRetry, retry },
        { "return in the field", [&] { SendNativeKey(*field, NativeKey::Return, {}, u"\r"); }, mrOk,
            ok },
        { "keypad enter in the field",
            [&] { SendNativeKey(*field, NativeKey::Enter, { .Keypad = true }, u"\r"); }, mrOk, ok },
        { "escape in the field", [&] { SendNativeKey(*field, NativeKey::Escape, {}, u"\x1b"); },
            mrCancel, cancel },
        { "escape on the focused OK", [&] { SendNativeKey(*ok, NativeKey::Escape, {}, u"\x1b"); },
            mrCancel, cancel },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        clicked.clear();
        field->Messages.clear();
        EXPECT_EQ(runModal(c.act), c.result);
        ASSERT_EQ(clicked.size(), 1u);
        EXPECT_EQ(clicked[0], c.button);
        // The field may get other messages, but no key-down or character message, since the dialog
        // key was taken before it arrived.
        EXPECT_TRUE(field->Only({ WM_KEYDOWN, WM_CHAR }).empty())
            << "the dialog key went to the button only";
    }
}

TEST_F(ButtonDialog, DialogKeysStayWithControlsThatWantThemOrWithoutAButtonToTakeThem)
{
    struct Case {
        const char* name;
        std::function<void()> prepare;
    };
    const Case cases[] = {
        { "the field wants all keys", [&] { field->DialogCode = DLGC_WANTALLKEYS; } },
        { "the buttons are disabled", [&] { ok->SetEnabled(false), cancel->SetEnabled(false); } },
        { "the buttons are hidden", [&] { ok->SetVisible(false), cancel->SetVisible(false); } },
        { "no default or cancel button", [&] { ok->SetDefault(false), cancel->SetCancel(false); } },
        { "with Ctrl held", [] {} },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        build();
        c.prepare();
        // Only the last case holds Ctrl, chosen by its name, because its prepare step has nothing
        // to change.
        const NativeModifiers mods { .Ctrl = std::string_view(c.name) == "with Ctrl held" };
        const TModalResult result = runModal([&] {
            SendNativeKey(*field, NativeKey::Return, mods, u"\r");
            SendNativeKey(*field, NativeKey::Escape, mods, u"\x1b");
        });
        // mrAbort means no button closed the form, and both keys reached the field as key-down
        // messages, Return first.
        EXPECT_EQ(result, mrAbort);
        EXPECT_TRUE(clicked.empty());
        const auto downs = field->Only({ WM_KEYDOWN });
        ASSERT_EQ(downs.size(), 2u);
        EXPECT_EQ(downs[0].WParam, WPARAM(VK_RETURN));
        EXPECT_EQ(downs[1].WParam, WPARAM(VK_ESCAPE));
    }
}

TEST_F(ButtonDialog, OnClickRunsAfterTheResultIsSetAndMayTakeItBack)
{
    ok->OnClick = [&](TObject&) {
        EXPECT_EQ(form->ModalResult(), mrOk);
        form->SetModalResult(mrNone); // the entries do not validate: stay open
    };
    // The handler clears the result that OK set, so nothing ends the form and the fallback in
    // runModal gives mrAbort.
    EXPECT_EQ(runModal([&] { ok->Click(); }), mrAbort);

    // A button without a result leaves the form's alone.
    retry->SetModalResult(mrNone);
    EXPECT_EQ(runModal([&] {
        form->SetModalResult(mrYes);
        // Retry now has no modal result, so its click leaves the mrYes set just before it, while
        // still being recorded in clicked.
        retry->Click();
    }),
        mrYes);
    ASSERT_EQ(clicked.size(), 1u);
    EXPECT_EQ(clicked[0], retry);
}

TEST_F(ButtonDialog, AHandlerMayFreeTheFormWhileItsButtonIsClicked)
{
    // The form is released from the fixture, so the handler's delete is the only one.
    TForm* dialog = form.release();
    ok->OnClick = [dialog](TObject&) { delete dialog; };
    // The handle is read while the form lives, so the test can ask afterwards whether any control
    // still answers to it.
    const HWND handle = dialog->Handle();
    dialog->Show();
    SendNativeMouse(*ok, NativeMouseAction::Press, NativeButton::Left, { 20, 10 });
    SendNativeMouse(*ok, NativeMouseAction::Release, NativeButton::Left, { 20, 10 });
    EXPECT_EQ(FindControl(handle), nullptr);
    Application->ProcessMessages();
}
