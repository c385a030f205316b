// Qt's key codes, buttons and modifiers in the layer's terms: virtual-key codes, MK_ flags and
// the keyboard state behind GetKeyState.
#include "InputState.h"
#include "WindowData.h"

#include <Qt>

// Maps a Qt key code to a virtual-key code, or 0 when there is none. Letters and F-keys map by
// offset: Qt::Key_C gives 'A' + 2, which is 'C'. The keypad modifier picks the numeric-pad codes
// for digits and operators.
WORD VirtualKeyFromQt(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    if (key >= Qt::Key_A && key <= Qt::Key_Z)
        return WORD('A' + (key - Qt::Key_A));
    // With the keypad modifier, Qt::Key_5 gives VK_NUMPAD0 + 5; without it, Qt::Key_5 gives '5'.
    if (key >= Qt::Key_0 && key <= Qt::Key_9)
        return keypad ? WORD(VK_NUMPAD0 + (key - Qt::Key_0)) : WORD('0' + (key - Qt::Key_0));
    if (key >= Qt::Key_F1 && key <= Qt::Key_F24)
        return WORD(VK_F1 + (key - Qt::Key_F1));
    switch (key) {
    case Qt::Key_Left:
        return VK_LEFT;
    case Qt::Key_Up:
        return VK_UP;
    case Qt::Key_Right:
        return VK_RIGHT;
    case Qt::Key_Down:
        return VK_DOWN;
    case Qt::Key_Home:
        return VK_HOME;
    case Qt::Key_End:
        return VK_END;
    case Qt::Key_PageUp:
        return VK_PRIOR;
    case Qt::Key_PageDown:
        return VK_NEXT;
    case Qt::Key_Insert:
        return VK_INSERT;
    case Qt::Key_Delete:
        return VK_DELETE;
    case Qt::Key_Backspace:
        return VK_BACK;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        return VK_TAB;
    case Qt::Key_Return:
    case Qt::Key_Enter:
        return VK_RETURN;
    case Qt::Key_Escape:
        return VK_ESCAPE;
    case Qt::Key_Space:
        return VK_SPACE;
    // Left and right modifier keys are not told apart: both give the generic code.
    case Qt::Key_Shift:
        return VK_SHIFT;
    case Qt::Key_Control:
        return VK_CONTROL;
    case Qt::Key_Alt:
    case Qt::Key_AltGr:
        return VK_MENU;
    case Qt::Key_Meta:
        return VK_LWIN;
    case Qt::Key_Menu:
        return VK_APPS;
    case Qt::Key_CapsLock:
        return VK_CAPITAL;
    case Qt::Key_NumLock:
        return VK_NUMLOCK;
    case Qt::Key_ScrollLock:
        return VK_SCROLL;
    case Qt::Key_Pause:
        return VK_PAUSE;
    case Qt::Key_Print:
        return VK_SNAPSHOT;
    case Qt::Key_Clear:
        return VK_CLEAR;
    case Qt::Key_Help:
        return VK_HELP;
    // Punctuation maps to the US-layout key that carries it, so the shifted and unshifted
    // characters of one key, such as '+' and '=', give the same code unless the keypad modifier
    // chooses the numeric-pad code.
    case Qt::Key_Plus:
        return keypad ? VK_ADD : VK_OEM_PLUS;
    case Qt::Key_Equal:
        return VK_OEM_PLUS;
    case Qt::Key_Minus:
        return keypad ? VK_SUBTRACT : VK_OEM_MINUS;
    case Qt::Key_Underscore:
        return VK_OEM_MINUS;
    case Qt::Key_Asterisk:
        // Off the keypad, '*' is Shift+8 on a US layout, so it names the '8' key.
        return keypad ? WORD(VK_MULTIPLY) : WORD('8');
    case Qt::Key_Slash:
        return keypad ? VK_DIVIDE : VK_OEM_2;
    case Qt::Key_Question:
        return VK_OEM_2;
    case Qt::Key_Period:
        return keypad ? VK_DECIMAL : VK_OEM_PERIOD;
    case Qt::Key_Greater:
        return VK_OEM_PERIOD;
    case Qt::Key_Comma:
        return keypad ? VK_SEPARATOR : VK_OEM_COMMA;
    case Qt::Key_Less:
        return VK_OEM_COMMA;
    case Qt::Key_Semicolon:
    case Qt::Key_Colon:
        return VK_OEM_1;
    case Qt::Key_QuoteLeft:
    case Qt::Key_AsciiTilde:
        return VK_OEM_3;
    case Qt::Key_BracketLeft:
    case Qt::Key_BraceLeft:
        return VK_OEM_4;
    case Qt::Key_Backslash:
    case Qt::Key_Bar:
        return VK_OEM_5;
    case Qt::Key_BracketRight:
    case Qt::Key_BraceRight:
        return VK_OEM_6;
    case Qt::Key_Apostrophe:
    case Qt::Key_QuoteDbl:
        return VK_OEM_7;
    // Shifted digits on a US keyboard name their digit key.
    case Qt::Key_Exclam:
        return WORD('1');
    case Qt::Key_At:
        return WORD('2');
    case Qt::Key_NumberSign:
        return WORD('3');
    case Qt::Key_Dollar:
        return WORD('4');
    case Qt::Key_Percent:
        return WORD('5');
    case Qt::Key_AsciiCircum:
        return WORD('6');
    case Qt::Key_Ampersand:
        return WORD('7');
    case Qt::Key_ParenLeft:
        return WORD('9');
    case Qt::Key_ParenRight:
        return WORD('0');
    default:
        // Keys not listed here, including characters found only on other layouts, give 0.
        return 0;
    }
}

// Only three groups of keys count as extended: the navigation keys when they do not come from the
// keypad, Enter, and the keypad slash. Every other key is not extended.
bool IsExtendedKey(int key, Qt::KeyboardModifiers modifiers)
{
    const bool keypad = modifiers.testFlag(Qt::KeypadModifier);
    switch (key) {
    case Qt::Key_Left:
    case Qt::Key_Up:
    case Qt::Key_Right:
    case Qt::Key_Down:
    case Qt::Key_Home:
    case Qt::Key_End:
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
    case Qt::Key_Insert:
    case Qt::Key_Delete:
        // The separate navigation block; the same keys on the keypad are not extended.
        return !keypad;
    // Qt reports the keypad's Enter as Key_Enter and the main key as Key_Return, so only the
    // keypad's Enter is marked.
    case Qt::Key_Enter:
        return true;
    case Qt::Key_Slash:
        return keypad;
    default:
        return false;
    }
}

// Builds a mouse message's MK_ flags. Alt has no MK_ flag and is left out, so the left button with
// Ctrl gives MK_LBUTTON | MK_CONTROL.
WPARAM MouseKeysFromQt(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    WPARAM keys = 0;
    if (buttons & Qt::LeftButton)
        keys |= MK_LBUTTON;
    if (buttons & Qt::RightButton)
        keys |= MK_RBUTTON;
    if (buttons & Qt::MiddleButton)
        keys |= MK_MBUTTON;
    if (modifiers & Qt::ShiftModifier)
        keys |= MK_SHIFT;
    if (modifiers & Qt::ControlModifier)
        keys |= MK_CONTROL;
    return keys;
}

// Records the modifiers and buttons for the keyboard-state queries. Unlike the MK_ flags, this
// state also keeps Alt. The arguments go in the order Shift, Control, Alt, then left, right,
// middle.
void UpdateInputState(Qt::MouseButtons buttons, Qt::KeyboardModifiers modifiers)
{
    SetModifierKeys(modifiers & Qt::ShiftModifier, modifiers & Qt::ControlModifier,
        modifiers & Qt::AltModifier);
    SetMouseButtons(
        buttons & Qt::LeftButton, buttons & Qt::RightButton, buttons & Qt::MiddleButton);
}
