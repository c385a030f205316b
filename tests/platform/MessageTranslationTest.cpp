// How input from the GUI toolkit reaches a control as messages: keys, mouse and wheel.
#include "RecordingControl.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeInput.h"

#include <memory>
#include <string>
#include <vector>

namespace {

class MessageTranslation : public GuiTest, protected FormWithControl {
protected:
    void SetUp() override
    {
        createForm(10, 10, 300, 200);
        control->SetAlign(alClient);
        form->Show();
        control->Messages.clear();
    }
};

struct KeyCase {
    const char* name;
    NativeKey key;
    NativeModifiers modifiers;
    std::u16string text; // what the key types
    UINT down; // WM_KEYDOWN or WM_SYSKEYDOWN
    WORD vk;
    bool extended;
    std::u16string chars; // the WM_CHAR messages expected
    TShiftState shift;
};

const KeyCase keyCases[] = {
    { "letter", NativeKey::A, {}, u"a", WM_KEYDOWN, 'A', false, u"a", {} },
    { "shifted letter", NativeKey::A, { .Shift = true }, u"A", WM_KEYDOWN, 'A', false, u"A",
        { ssShift } },
    { "control letter", NativeKey::A, { .Ctrl = true }, u"\x01", WM_KEYDOWN, 'A', false, u"\x01",
        { ssCtrl } },
    { "alt letter is a system key", NativeKey::Z, { .Alt = true }, u"z", WM_SYSKEYDOWN, 'Z', false,
        u"", { ssAlt } },
    { "ctrl+alt letter types", NativeKey::Z, { .Ctrl = true, .Alt = true }, u"z", WM_KEYDOWN, 'Z',
        false, u"z", { ssCtrl, ssAlt } },
    { "digit", NativeKey::Digit1, {}, u"1", WM_KEYDOWN, '1', false, u"1", {} },
    { "keypad digit", NativeKey::Digit1, { .Keypad = true }, u"1", WM_KEYDOWN, VK_NUMPAD1, false,
        u"1", {} },
    { "arrow", NativeKey::Left, {}, u"", WM_KEYDOWN, VK_LEFT, true, u"", {} },
    { "shifted arrow", NativeKey::Down, { .Shift = true }, u"", WM_KEYDOWN, VK_DOWN, true, u"",
        { ssShift } },
    { "keypad home", NativeKey::Home, { .Keypad = true }, u"", WM_KEYDOWN, VK_HOME, false, u"",
        {} },
    { "page up", NativeKey::PageUp, {}, u"", WM_KEYDOWN, VK_PRIOR, true, u"", {} },
    { "page down", NativeKey::PageDown, {}, u"", WM_KEYDOWN, VK_NEXT, true, u"", {} },
    { "end", NativeKey::End, {}, u"", WM_KEYDOWN, VK_END, true, u"", {} },
    { "insert", NativeKey::Insert, {}, u"", WM_KEYDOWN, VK_INSERT, true, u"", {} },
    { "delete types nothing", NativeKey::Delete, {}, u"\x7f", WM_KEYDOWN, VK_DELETE, true, u"",
        {} },
    { "backspace", NativeKey::Backspace, {}, u"\b", WM_KEYDOWN, VK_BACK, false, u"\b", {} },
    { "return", NativeKey::Return, {}, u"\r", WM_KEYDOWN, VK_RETURN, false, u"\r", {} },
    { "keypad enter", NativeKey::Enter, { .Keypad = true }, u"\r", WM_KEYDOWN, VK_RETURN, true,
        u"\r", {} },
    { "escape", NativeKey::Escape, {}, u"\x1b", WM_KEYDOWN, VK_ESCAPE, false, u"\x1b", {} },
    { "space", NativeKey::Space, {}, u" ", WM_KEYDOWN, VK_SPACE, false, u" ", {} },
    { "F2", NativeKey::F2, {}, u"", WM_KEYDOWN, VK_F2, false, u"", {} },
    { "F12", NativeKey::F12, {}, u"", WM_KEYDOWN, VK_F12, false, u"", {} },
    { "keypad plus", NativeKey::Plus, { .Keypad = true }, u"+", WM_KEYDOWN, VK_ADD, false, u"+",
        {} },
    { "keypad minus", NativeKey::Minus, { .Keypad = true }, u"-", WM_KEYDOWN, VK_SUBTRACT, false,
        u"-", {} },
    { "keypad star", NativeKey::Asterisk, { .Keypad = true }, u"*", WM_KEYDOWN, VK_MULTIPLY, false,
        u"*", {} },
    { "keypad slash", NativeKey::Slash, { .Keypad = true }, u"/", WM_KEYDOWN, VK_DIVIDE, true, u"/",
        {} },
    { "ctrl keypad plus", NativeKey::Plus, { .Ctrl = true, .Keypad = true }, u"+", WM_KEYDOWN,
        VK_ADD, false, u"+", { ssCtrl } },
    { "plus on the main block", NativeKey::Plus, { .Shift = true }, u"+", WM_KEYDOWN, VK_OEM_PLUS,
        false, u"+", { ssShift } },
    { "minus on the main block", NativeKey::Minus, {}, u"-", WM_KEYDOWN, VK_OEM_MINUS, false, u"-",
        {} },
    { "comma", NativeKey::Comma, {}, u",", WM_KEYDOWN, VK_OEM_COMMA, false, u",", {} },
    { "period", NativeKey::Period, {}, u".", WM_KEYDOWN, VK_OEM_PERIOD, false, u".", {} },
    { "semicolon", NativeKey::Semicolon, {}, u";", WM_KEYDOWN, VK_OEM_1, false, u";", {} },
    { "shift key", NativeKey::Shift, { .Shift = true }, u"", WM_KEYDOWN, VK_SHIFT, false, u"",
        { ssShift } },
    { "control key", NativeKey::Control, { .Ctrl = true }, u"", WM_KEYDOWN, VK_CONTROL, false, u"",
        { ssCtrl } },
    { "alt key", NativeKey::Alt, { .Alt = true }, u"", WM_SYSKEYDOWN, VK_MENU, false, u"",
        { ssAlt } },
};

} // namespace

// For each row, one SendNativeKey call produces the whole press and release, so the control must
// record exactly the key-down, then one WM_CHAR per expected character, then the key-up, in that
// order.
TEST_F(MessageTranslation, KeysBecomeVirtualKeysCharactersAndShiftState)
{
    for (const KeyCase& c : keyCases) {
        SCOPED_TRACE(c.name);
        control->Messages.clear();
        SendNativeKey(*control, c.key, c.modifiers, c.text);
        // Only keeps the keyboard messages and drops anything else recorded, such as focus or
        // paint traffic, so the count below covers key and character messages alone.
        const auto keys = control->Only(
            { WM_KEYDOWN, WM_SYSKEYDOWN, WM_KEYUP, WM_SYSKEYUP, WM_CHAR, WM_SYSCHAR });
        // The size is the expected characters plus the down and the up. For example "letter" gives
        // 3 (WM_KEYDOWN, WM_CHAR 'a', WM_KEYUP), while "arrow" with no characters gives 2.
        ASSERT_EQ(keys.size(), c.chars.size() + 2);

        const RecordedMessage& down = keys.front();
        EXPECT_EQ(down.Msg, c.down);
        EXPECT_EQ(down.WParam, c.vk);
        // The low word of a key message's lParam is the repeat count, and a single fresh press
        // reports 1.
        EXPECT_EQ(down.LParam & 0xFFFF, 1) << "repeat count";
        EXPECT_EQ((down.LParam & KF_EXTENDED_BIT) != 0, c.extended);
        // The Alt-down flag in lParam must follow the Alt modifier exactly, set for "alt letter"
        // and clear for "letter".
        EXPECT_EQ((down.LParam & KF_ALTDOWN_BIT) != 0, c.modifiers.Alt);
        // A fresh press has neither the previous-state bit nor the transition bit set, which tells
        // it apart from the repeat checked in HeldKeyRepeatsWithItsRepeatBit.
        EXPECT_EQ(down.LParam & (KF_REPEAT_BIT | KF_UP_BIT), 0);
        EXPECT_TRUE(down.KeyHeld) << "GetKeyState reports the key down while it is handled";
        // Mouse-button states are taken out so only the modifier part is compared. For example
        // "ctrl+alt letter" must report exactly {ssCtrl, ssAlt}.
        EXPECT_EQ(down.State - TShiftState({ ssLeft, ssRight, ssMiddle }), c.shift);

        // Each WM_CHAR carries one UTF-16 unit of the expected chars, in order; keys[0] is the
        // down, so the characters start at index 1.
        for (std::size_t i = 0; i < c.chars.size(); ++i) {
            EXPECT_EQ(keys[i + 1].Msg, WM_CHAR);
            EXPECT_EQ(keys[i + 1].WParam, WPARAM(c.chars[i]));
        }

        const RecordedMessage& up = keys.back();
        // The up mirrors the down: a WM_SYSKEYDOWN pairs with WM_SYSKEYUP, and every other row
        // pairs with WM_KEYUP.
        EXPECT_EQ(up.Msg, c.down == WM_SYSKEYDOWN ? WM_SYSKEYUP : WM_KEYUP);
        EXPECT_EQ(up.WParam, c.vk);
        // A release always has both the previous-state bit and the transition bit set.
        EXPECT_EQ(up.LParam & (KF_REPEAT_BIT | KF_UP_BIT), KF_REPEAT_BIT | KF_UP_BIT);
        EXPECT_FALSE(up.KeyHeld);
    }
}

TEST_F(MessageTranslation, HeldKeyRepeatsWithItsRepeatBit)
{
    // The trailing true sends the key as held down, so its one WM_KEYDOWN must carry the
    // previous-state bit that marks a repeat.
    SendNativeKey(*control, NativeKey::Down, {}, u"", true);
    const auto downs = control->Only({ WM_KEYDOWN });
    ASSERT_EQ(downs.size(), 1u);
    EXPECT_NE(downs[0].LParam & KF_REPEAT_BIT, 0);
}

TEST_F(MessageTranslation, TabGoesToTheControlOnlyWhenItAsksForIt)
{
    // A second tab stop is owned by and parented to the form, giving Tab somewhere to move the
    // focus to.
    auto* next = new RecordingControl(form.get());
    next->SetParent(form.get());
    next->SetBounds(0, 0, 10, 10);
    next->SetTabStop(true);
    control->SetTabStop(true);
    control->SetFocus();
    // Focus changes arrive through the event loop, so the test pumps until the control reports
    // focus before sending keys.
    ASSERT_TRUE(WaitWhilePumping([&] { return control->Focused(); }));

    // With DLGC_WANTTAB among the flags, Tab must reach the control as a key-down with VK_TAB and
    // a tab character, and the focus stays put.
    control->DialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS | DLGC_WANTTAB;
    control->Messages.clear();
    SendNativeKey(*control, NativeKey::Tab, {}, u"\t");
    const auto wanted = control->Only({ WM_KEYDOWN, WM_CHAR });
    ASSERT_EQ(wanted.size(), 2u);
    EXPECT_EQ(wanted[0].WParam, WPARAM(VK_TAB));
    EXPECT_EQ(wanted[1].WParam, WPARAM(u'\t'));
    EXPECT_TRUE(control->Focused());

    // The same flags without DLGC_WANTTAB: Tab never reaches the control as a key-down. Instead
    // dialog navigation moves the focus to next, and the control sees WM_KILLFOCUS.
    control->DialogCode = DLGC_WANTARROWS | DLGC_WANTCHARS;
    control->Messages.clear();
    SendNativeKey(*control, NativeKey::Tab, {}, u"\t");
    EXPECT_EQ(control->Count(WM_KEYDOWN), 0);
    EXPECT_TRUE(WaitWhilePumping([&] { return next->Focused(); })) << "Tab moves the focus on";
    EXPECT_GE(control->Count(WM_KILLFOCUS), 1);
}

namespace {

// One row of the mouse table: what the native event does and where, in client coordinates, plus
// the message expected and the MK_ flags expected in its wParam.
struct MouseCase {
    const char* name;
    NativeMouseAction action;
    NativeButton button;
    NativeModifiers modifiers;
    TPoint at;
    UINT msg;
    WPARAM keys;
};

// In a release row the released button is no longer in the keys, so "left release" expects 0. A
// held modifier adds MK_CONTROL or MK_SHIFT. Move rows ignore the button field. The negative point
// checks that coordinates left of and above the window keep their sign.
const MouseCase mouseCases[] = {
    { "left press", NativeMouseAction::Press, NativeButton::Left, {}, { 37, 21 }, WM_LBUTTONDOWN,
        MK_LBUTTON },
    { "left release", NativeMouseAction::Release, NativeButton::Left, {}, { 37, 21 }, WM_LBUTTONUP,
        0 },
    { "left double click", NativeMouseAction::DoubleClick, NativeButton::Left, {}, { 5, 6 },
        WM_LBUTTONDBLCLK, MK_LBUTTON },
    { "right press with ctrl", NativeMouseAction::Press, NativeButton::Right, { .Ctrl = true },
        { 100, 50 }, WM_RBUTTONDOWN, MK_RBUTTON | MK_CONTROL },
    { "right release with shift", NativeMouseAction::Release, NativeButton::Right,
        { .Shift = true }, { 100, 50 }, WM_RBUTTONUP, MK_SHIFT },
    { "right double click", NativeMouseAction::DoubleClick, NativeButton::Right, {}, { 1, 1 },
        WM_RBUTTONDBLCLK, MK_RBUTTON },
    { "middle press", NativeMouseAction::Press, NativeButton::Middle, {}, { 250, 150 },
        WM_MBUTTONDOWN, MK_MBUTTON },
    { "middle release", NativeMouseAction::Release, NativeButton::Middle, {}, { 250, 150 },
        WM_MBUTTONUP, 0 },
    { "middle double click", NativeMouseAction::DoubleClick, NativeButton::Middle, {}, { 2, 3 },
        WM_MBUTTONDBLCLK, MK_MBUTTON },
    { "move with shift", NativeMouseAction::Move, NativeButton::Left, { .Shift = true }, { 80, 90 },
        WM_MOUSEMOVE, MK_SHIFT },
    { "move left of and above the window", NativeMouseAction::Move, NativeButton::Left, {},
        { -5, -7 }, WM_MOUSEMOVE, 0 },
};

} // namespace

TEST_F(MessageTranslation, MouseEventsBecomeButtonMessagesWithKeysAndPosition)
{
    for (const MouseCase& c : mouseCases) {
        SCOPED_TRACE(c.name);
        control->Messages.clear();
        // Each native action must give exactly one of the listed button or move messages.
        SendNativeMouse(*control, c.action, c.button, c.at, c.modifiers);
        const auto mouse = control->Only(
            { WM_MOUSEMOVE, WM_LBUTTONDOWN, WM_LBUTTONUP, WM_LBUTTONDBLCLK, WM_RBUTTONDOWN,
                WM_RBUTTONUP, WM_RBUTTONDBLCLK, WM_MBUTTONDOWN, WM_MBUTTONUP, WM_MBUTTONDBLCLK });
        ASSERT_EQ(mouse.size(), 1u);
        EXPECT_EQ(mouse[0].Msg, c.msg);
        EXPECT_EQ(mouse[0].WParam, c.keys);
        // The position comes back in the control's client coordinates. For example {-5, -7} must
        // unpack to negative values, not to large unsigned words.
        EXPECT_EQ(PointFromLParam(mouse[0].LParam), c.at);
        // The recorded shift state must agree with the modifiers that were sent, for Shift and
        // Ctrl alike.
        EXPECT_EQ(mouse[0].State.Contains(ssShift), c.modifiers.Shift);
        EXPECT_EQ(mouse[0].State.Contains(ssCtrl), c.modifiers.Ctrl);
        if (c.action == NativeMouseAction::Press || c.action == NativeMouseAction::Move) {
            // The cursor is settled before the mouse message, for the client area.
            const auto cursor = control->Only({ WM_SETCURSOR });
            ASSERT_EQ(cursor.size(), 1u);
            // WM_SETCURSOR packs the hit-test code in the low word of lParam and the triggering
            // mouse message in the high word. For a move that message is WM_MOUSEMOVE; for "right
            // press with ctrl" it is WM_RBUTTONDOWN.
            EXPECT_EQ(LOWORD(std::uintptr_t(cursor[0].LParam)), HTCLIENT);
            EXPECT_EQ(HIWORD(std::uintptr_t(cursor[0].LParam)),
                c.action == NativeMouseAction::Move ? WM_MOUSEMOVE : c.msg);
        }
    }
}

// Enter and leave notices must come only when the pointer crosses the control's edge, not on every
// move.
TEST_F(MessageTranslation, ThePointerMovingOntoAControlAndOffItIsTold)
{
    // Each call returns only the enter and leave notices recorded since the previous call, because
    // it clears the log afterwards.
    auto kinds = [&] {
        std::vector<UINT> seen;
        for (const RecordedMessage& r : control->Only({ CM_MOUSEENTER, CM_MOUSELEAVE }))
            seen.push_back(r.Msg);
        control->Messages.clear();
        return seen;
    };
    SendNativeMouse(*form, NativeMouseAction::Move, NativeButton::Left, { 5, 5 });
    // The first move onto the form places the pointer outside the control; whatever it produced is
    // thrown away, so the next move is a real crossing.
    kinds();
    SendNativeMouse(*control, NativeMouseAction::Move, NativeButton::Left, { 20, 20 });
    EXPECT_EQ(kinds(), std::vector<UINT> { CM_MOUSEENTER });
    // Moving on within the control enters nothing again.
    SendNativeMouse(*control, NativeMouseAction::Move, NativeButton::Left, { 40, 30 });
    EXPECT_TRUE(kinds().empty());
    SendNativeMouse(*form, NativeMouseAction::Move, NativeButton::Left, { 5, 5 });
    EXPECT_EQ(kinds(), std::vector<UINT> { CM_MOUSELEAVE });
}

TEST_F(MessageTranslation, WheelTurnsBecomeWheelMessagesInScreenCoordinates)
{
    // The native angles go in, and the row gives the message, signed delta and MK_ flags expected
    // out.
    struct WheelCase {
        const char* name;
        int angleX, angleY;
        NativeModifiers modifiers;
        UINT msg;
        int delta;
        WPARAM keys;
    };
    // The vertical angle passes through unchanged, so 15 stays 15 and is not rounded to a whole
    // notch, and -240 stays -240. The horizontal angle is negated: angleX -120 gives
    // WM_MOUSEHWHEEL with delta 120.
    const WheelCase cases[] = {
        { "one notch away", 0, 120, {}, WM_MOUSEWHEEL, 120, 0 },
        { "two notches toward, with ctrl", 0, -240, { .Ctrl = true }, WM_MOUSEWHEEL, -240,
            MK_CONTROL },
        { "a fine-grained part of a notch", 0, 15, { .Shift = true }, WM_MOUSEWHEEL, 15, MK_SHIFT },
        { "tilted right", -120, 0, {}, WM_MOUSEHWHEEL, 120, 0 },
        { "tilted left", 120, 0, {}, WM_MOUSEHWHEEL, -120, 0 },
    };
    const TPoint at { 40, 30 };
    // Unlike the button messages, wheel messages carry the pointer in screen coordinates, so the
    // expected point is the client point converted once.
    const TPoint screen = control->ClientToScreen(at);
    for (const WheelCase& c : cases) {
        SCOPED_TRACE(c.name);
        control->Messages.clear();
        SendNativeWheel(*control, at, c.angleX, c.angleY, c.modifiers);
        const auto wheel = control->Only({ WM_MOUSEWHEEL, WM_MOUSEHWHEEL });
        ASSERT_EQ(wheel.size(), 1u);
        EXPECT_EQ(wheel[0].Msg, c.msg);
        // The delta sits signed in the high word of wParam and the key flags in the low word.
        EXPECT_EQ(GET_WHEEL_DELTA_WPARAM(wheel[0].WParam), c.delta);
        EXPECT_EQ(GET_KEYSTATE_WPARAM(wheel[0].WParam), c.keys);
        EXPECT_EQ(PointFromLParam(wheel[0].LParam), screen);
    }
}

TEST_F(MessageTranslation, FocusAndResizeArriveAsMessages)
{
    control->SetTabStop(true);
    control->SetFocus();
    // Exactly one WM_SETFOCUS must arrive, pumped through the event loop.
    ASSERT_TRUE(WaitWhilePumping([&] { return control->Count(WM_SETFOCUS) == 1; }));

    control->Messages.clear();
    // The control is client-aligned, so resizing the form resizes it too. The test expects the
    // control's last size to equal the form's new 320 by 250 bounds.
    form->SetBounds(10, 10, 320, 250);
    const auto sizes = control->Only({ WM_SIZE });
    // A resize may produce several WM_SIZE messages, and only the last one has to carry the final
    // size.
    ASSERT_FALSE(sizes.empty());
    EXPECT_EQ(LOWORD(std::uintptr_t(sizes.back().LParam)), 320);
    EXPECT_EQ(HIWORD(std::uintptr_t(sizes.back().LParam)), 250);
    EXPECT_EQ(control->ClientRect(), Rect(0, 0, 320, 250));
}
