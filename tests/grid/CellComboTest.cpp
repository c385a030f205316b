// The grid's combo box drawn in its own look, read back as pixels, and still a combo box: its
// text, its list and where a click drops the list follow the button width.
#include "grid/CellCombo.h"

#include "platform/TForm.h"
#include "platform/Themes.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"

#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <span>

using namespace grid;

namespace {

constexpr int W = 160, H = 22;
// The box and the form in colours of their own, so that a pixel tells which one shows.
constexpr TColor boxColor = RGB(255, 255, 210);
constexpr TColor formColor = RGB(190, 210, 240);

class CellComboTest : public GuiTest {
protected:
    void SetUp() override
    {
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 400, 200);
        form->SetColor(formColor);
        form->Show();
        combo = new TCellComboBox(form.get());
        combo->SetParent(form.get());
        combo->SetBounds(10, 10, W, H);
        combo->SetColor(boxColor);
        combo->HandleNeeded();
    }
    void TearDown() override
    {
        combo->SetDroppedDown(false);
        form.reset();
        GuiTest::TearDown();
    }
    TColor at(int x, int y) { return RenderControl(*combo).Canvas().Pixels(x, y); }
    // The columns between which the drop arrow's ink lies, in the right half of the box.
    std::pair<int, int> arrowColumns()
    {
        TBitmap shot = RenderControl(*combo);
        int first = -1, last = -1;
        for (int x = W / 2; x < W; ++x)
            if (InkIn(shot, TRect { x, 0, x + 1, H }) > 0) {
                if (first < 0)
                    first = x;
                last = x;
            }
        return { first, last };
    }

    std::unique_ptr<TForm> form;
    TCellComboBox* combo = nullptr;
};

TEST_F(CellComboTest, TheButtonWidthMovesTheArrowAndEndsTheTextBeforeTheButton)
{
    const std::string wide(40, 'W');
    combo->Items().Add(wide);
    // The edit box of csDropDown and the label of the list only both keep to the text area.
    for (TComboBoxStyle style : { csDropDown, csDropDownList })
        for (int width : { 14, 32 }) {
            SCOPED_TRACE(testing::Message() << "style " << style << ", width " << width);
            combo->SetStyle(style);
            combo->SetButtonWidth(width);
            combo->SetText("");
            // The button lies inside the two-pixel border, the arrow in its middle.
            const int buttonLeft = W - 2 - width;
            const auto [first, last] = arrowColumns();
            EXPECT_NEAR((first + last) / 2.0, buttonLeft + width / 2.0, 1.5);
            EXPECT_EQ(at(buttonLeft, H / 2), ColorToRGB(clBtnFace));
            // However long the text, its ink stops before the button.
            combo->SetText(wide);
            TBitmap shot = RenderControl(*combo);
            EXPECT_GT(InkIn(shot, TRect { 4, 0, buttonLeft - 8, H }), 0);
            EXPECT_EQ(InkIn(shot, TRect { buttonLeft, 0, first, H }), 0);
        }
}

TEST_F(CellComboTest, TheFrameShowsTheLookChosen)
{
    const TColor face = ColorToRGB(clBtnFace), shadow = ColorToRGB(clBtnShadow),
                 light = ColorToRGB(clBtnHighlight), dark = ColorToRGB(cl3DDkShadow);
    struct Case {
        const char* name;
        std::function<void(TCellComboBox&)> set;
        TColor corner, inside, farCorner, buttonCorner;
    };
    const int bw = GetSystemMetrics(SM_CXVSCROLL) + 2;
    const Case cases[] = {
        // One grey line, the button flat on the face.
        { "flat", [](TCellComboBox&) {}, shadow, boxColor, shadow, face },
        { "sunken", [](TCellComboBox& c) { c.SetFlat(false); }, shadow, dark, light, light },
        { "etched", [](TCellComboBox& c) { c.SetEtched(true); }, shadow, light, light, face },
        // Without the mouse or the focus a focus border shows no frame at all.
        { "focus border", [](TCellComboBox& c) { c.SetFocusBorder(true); }, boxColor, boxColor,
            boxColor, face },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        combo->SetFlat(true);
        combo->SetEtched(false);
        combo->SetFocusBorder(false);
        c.set(*combo);
        EXPECT_EQ(at(0, 0), c.corner);
        EXPECT_EQ(at(1, 1), c.inside);
        EXPECT_EQ(at(W - 1, H - 1), c.farCorner);
        EXPECT_EQ(at(W - 2 - bw, 2), c.buttonCorner);
    }
}

TEST_F(CellComboTest, TheMouseOverTheBoxRaisesTheFlatFrameAndAutoFocusTakesTheFocus)
{
    const TColor shadow = ColorToRGB(clBtnShadow), light = ColorToRGB(clBtnHighlight);
    combo->SetFocusBorder(true);
    EXPECT_EQ(at(0, 0), boxColor);

    SendNativeMouse(*combo, NativeMouseAction::Move, NativeButton::Left, { 20, 10 });
    EXPECT_TRUE(combo->Hot());
    EXPECT_EQ(at(0, 0), light);
    EXPECT_EQ(at(W - 1, H - 1), ColorToRGB(cl3DDkShadow));
    EXPECT_EQ(at(W - 2, H - 2), shadow);
    // The raised button shows too.
    EXPECT_EQ(at(W - 2 - combo->ButtonWidth(), 2), light);
    EXPECT_FALSE(combo->Focused());

    SendNativeMouse(*form, NativeMouseAction::Move, NativeButton::Left, { 300, 150 });
    EXPECT_FALSE(combo->Hot());
    EXPECT_EQ(at(0, 0), boxColor);

    combo->SetAutoFocus(true);
    SendNativeMouse(*combo, NativeMouseAction::Move, NativeButton::Left, { 20, 10 });
    ASSERT_TRUE(WaitWhilePumping([&] { return combo->Focused(); }));
    // The focus keeps the frame raised after the mouse left.
    SendNativeMouse(*form, NativeMouseAction::Move, NativeButton::Left, { 300, 150 });
    EXPECT_FALSE(combo->Hot());
    EXPECT_EQ(at(0, 0), light);
}

TEST_F(CellComboTest, AFlatBoxDisabledShowsItsParentsColourAndKeepsItsOwn)
{
    struct Case {
        bool flat;
        TColor disabled;
    };
    for (const Case& c : { Case { true, formColor }, Case { false, boxColor } }) {
        SCOPED_TRACE(c.flat);
        combo->SetFlat(c.flat);
        combo->SetEnabled(false);
        EXPECT_EQ(at(6, H / 2), c.disabled);
        EXPECT_EQ(combo->Color(), boxColor);
        combo->SetEnabled(true);
        EXPECT_EQ(at(6, H / 2), boxColor);
    }
    // A new colour of the parent shows on a disabled flat box at once.
    combo->SetFlat(true);
    combo->SetEnabled(false);
    form->SetColor(clWhite);
    EXPECT_EQ(at(6, H / 2), ColorToRGB(clWhite));
}

TEST_F(CellComboTest, WithTheThemeOnTheFrameAndButtonAreTheThemesAndOffTheFlatLookIsBack)
{
    struct Themed {
        Themed() { ThemeServices().SetThemesEnabled(true); }
        ~Themed() { ThemeServices().SetThemesEnabled(false); }
    };
    const int bw = combo->ButtonWidth();
    const TRect box { 0, 0, W, H }, button { W - 2 - bw, 2, W - 2, H - 2 };
    // Where the look shows: the frame's corner and edges, the button's edges and its middle.
    const TPoint frame[] = { { 0, 0 }, { W / 2, 0 }, { 0, H / 2 }, { W - 1, H - 1 } };
    const TPoint buttonPoints[]
        = { { button.Left + bw / 2, button.Top }, { button.Left, (button.Top + button.Bottom) / 2 },
              { button.Left + (bw - 1) / 2, (button.Top + button.Bottom - 1) / 2 } }; // the arrow
    // The theme's parts drawn alone in a box's state and its button's.
    auto parts = [&](int boxState, int buttonState) {
        Themed on;
        TBitmap b(W, H);
        ThemeServices().DrawElement(b.Canvas(), ThemedPart::ComboBox, boxState, box);
        ThemeServices().DrawElement(b.Canvas(), ThemedPart::ComboDropDown, buttonState, button);
        return b;
    };
    auto sameAt = [](TBitmap& shot, TBitmap& want, std::span<const TPoint> points) {
        for (const TPoint p : points)
            EXPECT_EQ(shot.Canvas().Pixels(p.X, p.Y), want.Canvas().Pixels(p.X, p.Y))
                << p.X << "," << p.Y;
    };
    auto themedShot = [&] {
        Themed on;
        return RenderControl(*combo);
    };

    // The themed look differs from the flat one where the theme draws, not in the face; with the
    // theme off again the box is flat as before.
    TBitmap flat = RenderControl(*combo);
    TBitmap themed = themedShot();
    for (const TPoint p : { frame[0], buttonPoints[0] })
        EXPECT_NE(themed.Canvas().Pixels(p.X, p.Y), flat.Canvas().Pixels(p.X, p.Y))
            << p.X << "," << p.Y;
    EXPECT_EQ(themed.Canvas().Pixels(6, H / 2), boxColor);
    EXPECT_EQ(flat.Canvas().Pixels(6, H / 2), boxColor);
    TBitmap again = RenderControl(*combo);
    sameAt(again, flat, frame);
    sameAt(again, flat, buttonPoints);
    EXPECT_EQ(again.Canvas().Pixels(0, 0), ColorToRGB(clBtnShadow));

    // Each state of the box shows the theme's parts in that state. The focus and the dropped
    // list stay, so they come last.
    combo->Items().Add("Place");
    struct Case {
        const char* name;
        std::function<void()> set, undo;
        int boxState, buttonState;
    };
    const Case cases[] = {
        { "normal", [] {}, [] {}, 1, 1 },
        { "hot",
            [&] {
                SendNativeMouse(*combo, NativeMouseAction::Move, NativeButton::Left, { 20, 10 });
            },
            [&] {
                SendNativeMouse(*form, NativeMouseAction::Move, NativeButton::Left, { 300, 150 });
            },
            2, 2 },
        { "disabled", [&] { combo->SetEnabled(false); }, [&] { combo->SetEnabled(true); }, 4, 4 },
        { "focused",
            [&] {
                combo->SetFocus();
                ASSERT_TRUE(WaitWhilePumping([&] { return combo->Focused(); }));
            },
            [] {}, 3, 1 },
        { "pressed",
            [&] {
                const TPoint middle { (button.Left + button.Right) / 2, H / 2 };
                SendNativeMouse(*combo, NativeMouseAction::Press, NativeButton::Left, middle);
                ASSERT_TRUE(NativeComboListShowing(*combo));
            },
            [] {}, 3, 3 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        TBitmap shot = themedShot();
        TBitmap want = parts(c.boxState, c.buttonState);
        sameAt(shot, want, frame);
        sameAt(shot, want, buttonPoints);
        c.undo();
    }
}

TEST_F(CellComboTest, TheTextAndTheListStillWorkAndTheButtonDropsTheList)
{
    for (const char* text : { "Place", "Rating", "Camera" })
        combo->Items().Add(text);
    combo->SetButtonWidth(32);
    combo->SetDropWidth(300);
    // A press on the text area leaves the list closed; anywhere on the wide button drops it.
    SendNativeMouse(*combo, NativeMouseAction::Press, NativeButton::Left, { W - 40, 10 });
    SendNativeMouse(*combo, NativeMouseAction::Release, NativeButton::Left, { W - 40, 10 });
    EXPECT_FALSE(NativeComboListShowing(*combo));
    SendNativeMouse(*combo, NativeMouseAction::Press, NativeButton::Left, { W - 32, 10 });
    SendNativeMouse(*combo, NativeMouseAction::Release, NativeButton::Left, { W - 32, 10 });
    ASSERT_TRUE(NativeComboListShowing(*combo));
    EXPECT_GE(NativeComboListWidth(*combo), 300);
    ClickNativeComboItem(*combo, 1);
    EXPECT_FALSE(NativeComboListShowing(*combo));
    EXPECT_EQ(combo->Text(), "Rating");
    EXPECT_EQ(NativeComboText(*combo), "Rating");

    combo->SetText("");
    SendNativeText(*combo, u"Lens");
    EXPECT_EQ(combo->Text(), "Lens");
    TBitmap shot = RenderControl(*combo);
    EXPECT_GT(InkIn(shot, TRect { 3, 0, W / 2, H }), 0);
}

} // namespace
