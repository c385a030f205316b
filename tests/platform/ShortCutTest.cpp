// Shortcut values and the text menus show for them.
#include "platform/TShortCut.h"

#include <gtest/gtest.h>

TEST(ShortCut, PacksKeyAndModifiersAndUnpacksThem)
{
    // ssLeft is a mouse button state, so it is dropped, and only Ctrl and Shift are packed beside
    // the key.
    const TShortCut s = ShortCut('O', { ssCtrl, ssShift, ssLeft });
    EXPECT_EQ(s, TShortCut('O' | scCtrl | scShift)) << "mouse buttons are no part of a shortcut";
    EXPECT_EQ(ShortCutKey(s), 'O');
    EXPECT_EQ(ShortCutShiftState(s), (TShiftState { ssCtrl, ssShift }));
    // A zero key gives no shortcut, whatever the modifiers.
    EXPECT_EQ(ShortCut(0, { ssCtrl }), scNone);
    // 0x1FF needs nine bits, so the result is scNone rather than a cut-down key.
    EXPECT_EQ(ShortCut(0x1FF, {}), scNone) << "a key beyond one byte cannot be packed";
}

TEST(ShortCut, TextAsMenusShowIt)
{
    struct Case {
        TShortCut shortCut;
        const char* text;
    };
    // Modifiers come out in the order Shift, Ctrl, Alt, whatever order they were given in; scNone
    // and a key without a name both give empty text.
    const Case cases[] = {
        { ShortCut('O', { ssCtrl }), "Ctrl+O" },
        { ShortCut(VK_F5, { ssShift, ssCtrl }), "Shift+Ctrl+F5" },
        { ShortCut(VK_DELETE, {}), "Del" },
        { ShortCut('1', { ssAlt }), "Alt+1" },
        { ShortCut(VK_F12, { ssCtrl, ssAlt, ssShift }), "Shift+Ctrl+Alt+F12" },
        { ShortCut(VK_NEXT, {}), "PgDn" },
        { ShortCut(VK_RETURN, { ssCtrl }), "Ctrl+Enter" },
        { ShortCut(VK_OEM_PLUS, { ssCtrl }), "Ctrl+=" },
        { ShortCut(VK_NUMPAD7, {}), "Num 7" },
        { ShortCut(VK_ADD, {}), "Num +" },
        { scNone, "" },
        { ShortCut(VK_LWIN, { ssCtrl }), "" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(ShortCutToText(c.shortCut), c.text);
    }
}
