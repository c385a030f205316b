// The edit boxes with a button, the unit edit, the grid's combo box and the popup button, on a
// form and driven by the toolkit's own input.
#include "grid/CellEdit.h"

#include "grid/CellCombo.h"
#include "grid/PopupButton.h"
#include "platform/Clipboard.h"
#include "platform/TForm.h"
#include "platform/TMenu.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"
#include "platform/testing/NativeMenu.h"

#include <gtest/gtest.h>
#include <memory>

using namespace grid;

namespace {

// Each test gets a new 400 by 200 form that is shown before the test runs. TearDown destroys the
// form before the base class's teardown.
class CellEditTest : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 200);
        form->Show();
    }
    void TearDown() override
    {
        form.reset();
        GuiTest::TearDown();
    }
    // The control is parented to the form at fixed bounds of 160 by 22. HandleNeeded creates its
    // native window so that input and painting reach it at once.
    template <class T> T* make()
    {
        auto* control = new T(form.get());
        control->SetParent(form.get());
        control->SetBounds(10, 10, 160, 22);
        control->HandleNeeded();
        return control;
    }
    void focus(TWinControl& control)
    {
        control.SetFocus();
        // Focus arrives through the event loop, so events are pumped until the control reports it.
        ASSERT_TRUE(WaitWhilePumping([&] { return control.Focused(); }));
    }

    std::unique_ptr<TForm> form;
};

TEST_F(CellEditTest, TheSpeedButtonShowsThePictureOfItsStateFromTheStrip)
{
    // Pictures 5 x 5 on white, each a 3 x 3 square: up red, disabled green, pressed blue.
    auto strip = [](int n) {
        // The strip builds n pictures side by side, using the colours in this order; a fourth
        // picture is yellow.
        const TColor colours[] = { clRed, clLime, clBlue, clYellow };
        TBitmap b(5 * n, 5);
        b.Canvas().Brush().SetColor(clWhite);
        b.Canvas().FillRect({ 0, 0, 5 * n, 5 });
        for (int i = 0; i < n; ++i) {
            b.Canvas().Brush().SetColor(colours[i]);
            b.Canvas().FillRect({ 5 * i + 1, 1, 5 * i + 4, 4 });
        }
        return b;
    };
    enum class State { Up, Disabled, Pressed };
    struct Case {
        int numGlyphs;
        State state;
        TColor centre;
    };
    // One picture is drawn for every state but disabled. With two, disabled takes the second. With
    // three, pressed takes the third. A fourth picture leaves disabled on the second.
    const Case cases[] = {
        { 1, State::Disabled, clBtnShadow }, // made from the first, embossed
        { 1, State::Pressed, clRed },
        { 2, State::Up, clRed },
        { 2, State::Disabled, clLime },
        { 2, State::Pressed, clRed },
        { 3, State::Pressed, clBlue },
        { 4, State::Disabled, clLime },
    };
    auto* edit = make<TCellEditBtn>();
    TCellSpeedButton& button = edit->EditButton().Button();
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.numGlyphs) + " " + std::to_string(int(c.state)));
        button.SetGlyph(strip(c.numGlyphs));
        button.SetNumGlyphs(c.numGlyphs);
        button.SetEnabled(c.state != State::Disabled);
        // A left press at (3,3) holds the button down while it is rendered; the release comes
        // afterwards.
        if (c.state == State::Pressed)
            button.Perform(WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(3, 3));
        TBitmap shot = RenderControl(button);
        if (c.state == State::Pressed)
            button.Perform(WM_LBUTTONUP, 0, MAKELPARAM(3, 3));
        // A pressed picture is drawn one pixel right and down. (Width - 5) / 2 is the picture's
        // left edge and +2 its centre; a width of 20 gives 9, or 10 when pressed.
        const int shift = c.state == State::Pressed ? 1 : 0;
        const int x = (button.Width() - 5) / 2 + 2 + shift,
                  y = (button.Height() - 5) / 2 + 2 + shift;
        EXPECT_EQ(shot.Canvas().Pixels(x, y), ColorToRGB(c.centre));
        // The picture's top-left pixel is white in the strip, yet it reads as the button face.
        EXPECT_EQ(shot.Canvas().Pixels(x - 2, y - 2), ColorToRGB(clBtnFace));
    }
}

TEST_F(CellEditTest, TheButtonAndF4EachRunTheButtonActionOnce)
{
    auto* edit = make<TCellEditBtn>();
    // A new button edit starts with the text "0".
    EXPECT_EQ(edit->Text(), "0");
    int clicks = 0;
    edit->OnClickBtn = [&](TObject&) { ++clicks; };
    focus(*edit);
    SendNativeKey(*edit, NativeKey::F4);
    RunIdle();
    EXPECT_EQ(clicks, 1);
    // F4 is the button's, not the text's.
    EXPECT_EQ(edit->Text(), "0");

    TCellSpeedButton& button = edit->EditButton().Button();
    const TPoint middle { button.Width() / 2, button.Height() / 2 };
    // A real press and release in the middle of the button counts as one click.
    SendNativeMouse(button, NativeMouseAction::Press, NativeButton::Left, middle);
    SendNativeMouse(button, NativeMouseAction::Release, NativeButton::Left, middle);
    RunIdle();
    EXPECT_EQ(clicks, 2);
    // The button leaves the focus in the text.
    EXPECT_TRUE(edit->Focused());
}

TEST_F(CellEditTest, TheTextStopsBeforeTheButtonAndTheUnit)
{
    auto* edit = make<TCellEditBtn>();
    edit->SetButtonWidth(24);
    // The text's right margin equals the button width, and the button sits against the client's
    // right edge, even after a resize.
    EXPECT_EQ(edit->RightMargin(), 24);
    EXPECT_EQ(edit->EditButton().Left(), edit->ClientWidth() - 24);
    edit->SetWidth(200);
    EXPECT_EQ(edit->EditButton().Left(), edit->ClientWidth() - 24);

    auto* unit = make<TCellUnitEditBtn>();
    EXPECT_TRUE(unit->RightAlign());
    unit->SetUnitSpace(30);
    // The unit edit adds the unit space to the button's width in its margin.
    EXPECT_EQ(unit->RightMargin(), unit->ButtonWidth() + 30);
}

TEST_F(CellEditTest, TheNumberStandsRightAndItsUnitBesideTheButton)
{
    auto* edit = make<TCellUnitEditBtn>();
    edit->SetText("12");
    edit->SetUnitSpace(30);
    edit->SetUnitID("mm");
    RunIdle();
    // Nothing selected: selected text shows light on the highlight.
    edit->SetSelStart(0);
    // The unit is drawn in the 30 pixels just left of the button.
    const int unitRight = edit->ClientWidth() - edit->ButtonWidth();
    const TRect unit(unitRight - 30, 0, unitRight, edit->ClientHeight());
    const TRect leftHalf(0, 0, edit->ClientWidth() / 2, edit->ClientHeight());
    // The number is looked for from the middle to the unit, inset by 3 pixels at top and bottom to
    // stay clear of the frame.
    const TRect number(edit->ClientWidth() / 2, 3, unit.Left, edit->ClientHeight() - 3);
    TBitmap shot = RenderControl(*edit);
    EXPECT_GT(InkIn(shot, unit), 0);
    EXPECT_GT(InkIn(shot, number), 0);
    // With right alignment, the left half shows no ink.
    EXPECT_EQ(InkIn(shot, TRect(3, 3, leftHalf.Right, leftHalf.Bottom - 3)), 0);

    edit->SetUnitID("");
    RunIdle();
    shot = RenderControl(*edit);
    // With an empty unit ID, the unit's space stays blank.
    EXPECT_EQ(InkIn(shot, TRect(unit.Left, 3, unit.Right, unit.Bottom - 3)), 0);
}

TEST_F(CellEditTest, PasteCutAndClearPassOnlyWhileTheTextMayChange)
{
    struct Case {
        const char* name;
        bool editorEnabled;
        bool readOnly;
        bool changes;
    };
    const Case cases[] = {
        { "editable", true, false, true },
        { "editor off", false, false, false },
        { "read only", true, true, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto* edit = make<TCellEditBtn>();
        edit->SetText("abc");
        edit->SetEditorEnabled(c.editorEnabled);
        edit->SetReadOnly(c.readOnly);
        focus(*edit);

        SetClipboardText("XY");
        edit->SelectAll();
        SendNativeKey(*edit, NativeKey::V, { .Ctrl = true });
        RunIdle();
        EXPECT_EQ(edit->Text(), c.changes ? "XY" : "abc");

        SetClipboardText("-");
        edit->SelectAll();
        SendNativeKey(*edit, NativeKey::X, { .Ctrl = true });
        RunIdle();
        EXPECT_EQ(edit->Text(), c.changes ? "" : "abc");
        // When nothing may change, cut does not even copy: the clipboard keeps "-".
        EXPECT_EQ(ClipboardText(), c.changes ? "XY" : "-");

        // The edit actions' Delete (WM_CLEAR) likewise.
        edit->SetText("abc");
        edit->SelectAll();
        edit->Perform(WM_CLEAR);
        EXPECT_EQ(edit->Text(), c.changes ? "" : "abc");
        // Each case deletes its edit so that the next case starts with a new one at the same
        // bounds.
        delete edit;
    }
}

TEST_F(CellEditTest, WithTheEditorOffTypingChangesNothingButTheButtonStillWorks)
{
    auto* edit = make<TCellEditBtn>();
    edit->SetText("12");
    edit->SetEditorEnabled(false);
    int clicks = 0;
    edit->OnClickBtn = [&](TObject&) { ++clicks; };
    focus(*edit);
    // Typing, Backspace and Delete are all ignored with the editor off, while F4 still runs the
    // button action.
    SendNativeText(*edit, u"7");
    SendNativeKey(*edit, NativeKey::Backspace);
    SendNativeKey(*edit, NativeKey::Home);
    SendNativeKey(*edit, NativeKey::Delete);
    SendNativeKey(*edit, NativeKey::F4);
    RunIdle();
    EXPECT_EQ(edit->Text(), "12");
    EXPECT_EQ(clicks, 1);
}

TEST_F(CellEditTest, AChosenUnitBecomesTheUnitID)
{
    auto* edit = make<TCellUnitEditBtn>();
    TStringList units;
    units.Add("mm");
    units.Add("cm");
    units.Add("R&D");
    edit->SetUnits(units);
    edit->SetUnitID("mm");
    int clicks = 0;
    edit->OnClickBtn = [&](TObject&) { ++clicks; };
    focus(*edit);

    // F4 both runs OnClickBtn and shows the unit menu.
    SendNativeKey(*edit, NativeKey::F4);
    TPopupMenu& menu = edit->UnitMenu();
    ASSERT_TRUE(WaitWhilePumping([&] { return NativePopupShowing(menu); }));
    EXPECT_EQ(clicks, 1);
    // Below the box, at its right edge less 15 pixels.
    EXPECT_EQ(NativePopupPosition(menu),
        edit->ClientToScreen(TPoint { edit->Width() - 15, edit->Height() }));
    const std::vector<NativeMenuEntry> entries = NativeMenuEntries(*menu.Items());
    ASSERT_EQ(entries.size(), 3U);
    // A unit shows as written: its "&" is doubled for the toolkit, marking no access key.
    EXPECT_EQ(entries[2].Text, "R&&D");

    ClickNativeMenuEntry(*menu.Items()->Items(1));
    // Choosing the second entry sets UnitID to "cm" and closes the menu.
    ASSERT_TRUE(WaitWhilePumping([&] { return edit->UnitID() == "cm"; }));
    EXPECT_FALSE(NativePopupShowing(menu));

    // A second showing lists the units as they are then.
    units.Clear();
    units.Add("in");
    edit->SetUnits(units);
    // ButtonClick shows the menu as F4 does.
    edit->ButtonClick();
    ASSERT_TRUE(WaitWhilePumping([&] { return NativePopupShowing(menu); }));
    ASSERT_EQ(menu.Items()->Count(), 1);
    ClickNativeMenuEntry(*menu.Items()->Items(0));
    ASSERT_TRUE(WaitWhilePumping([&] { return edit->UnitID() == "in"; }));
}

TEST_F(CellEditTest, ComboButtonWidthTakesOnly14To32)
{
    auto* combo = make<TCellComboBox>();
    EXPECT_EQ(combo->Style(), csDropDown);
    EXPECT_EQ(combo->DropDownCount(), 8);
    EXPECT_TRUE(combo->Flat());
    const int initial = combo->ButtonWidth();
    // The button starts at the vertical scroll bar's width plus 2.
    EXPECT_EQ(initial, GetSystemMetrics(SM_CXVSCROLL) + 2);
    struct Case {
        int set;
        int expected;
    };
    // Values outside 14 to 32 are ignored and the previous width is kept: 13 leaves the initial
    // width, 33 leaves 14, and -1 leaves 32.
    const Case cases[] = { { 13, initial }, { 14, 14 }, { 33, 14 }, { 32, 32 }, { -1, 32 } };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.set);
        combo->SetButtonWidth(c.set);
        EXPECT_EQ(combo->ButtonWidth(), c.expected);
    }
}

TEST_F(CellEditTest, PopupButtonDrawsItsCaptionCentredAndCutAtTheEnd)
{
    TPopupButton button(form.get());
    button.SetSize(80, 20);
    button.SetCaption("OK");
    // Picture renders the face into a bitmap without the button being shown.
    TBitmap face = button.Picture();
    // The frame: white at the top left, grey at the bottom right; the face clBtnFace.
    EXPECT_EQ(face.Canvas().Pixels(0, 0), clWhite);
    EXPECT_EQ(face.Canvas().Pixels(79, 19), clGray);
    EXPECT_EQ(face.Canvas().Pixels(3, 10), ColorToRGB(clBtnFace));
    const int left = InkIn(face, TRect(0, 0, 40, 20));
    const int right = InkIn(face, TRect(40, 0, 80, 20));
    EXPECT_GT(left, 0);
    // Ink split roughly evenly between the halves means the caption is centred; the tolerance is a
    // third of the total.
    EXPECT_NEAR(left, right, (left + right) / 3);

    button.SetFlat(true);
    face = button.Picture();
    // Flat, the frame is gone and the corner shows the face colour.
    EXPECT_EQ(face.Canvas().Pixels(0, 0), ColorToRGB(clBtnFace));

    // A caption too long for the face stays inside it.
    button.SetCaption(std::string(60, 'W'));
    face = button.Picture();
    EXPECT_EQ(InkIn(face, TRect(0, 0, 2, 20)), 0);
    EXPECT_EQ(InkIn(face, TRect(78, 0, 80, 20)), 0);

    EXPECT_FALSE(button.Showing());
    button.ShowAt({ 100, 120 });
    EXPECT_TRUE(button.Showing());
    // ShowAt puts the top-left corner at the point and keeps the 80 by 20 size.
    EXPECT_EQ(button.BoundsRect(), TRect(100, 120, 180, 140));
    button.Hide();
    EXPECT_FALSE(button.Showing());
}

} // namespace
