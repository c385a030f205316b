// Names of shortcut keys as menus show them.
#include "platform/TShortCut.h"

namespace {

// Appended rather than written as "F" + number: GCC 12 warns falsely of overlapping copies in
// that operator at -O3.
std::string numbered(const char* prefix, int number)
{
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

// Letters and digits name themselves. F-keys and numpad digits are numbered, so VK_F1 + 4 gives
// "F5" and VK_NUMPAD0 + 7 gives "Num 7". Any key not covered gives an empty name.
std::string keyName(WORD key)
{
    if ((key >= 'A' && key <= 'Z') || (key >= '0' && key <= '9'))
        return std::string(1, char(key));
    if (key >= VK_F1 && key <= VK_F24)
        return numbered("F", key - VK_F1 + 1);
    if (key >= VK_NUMPAD0 && key <= VK_NUMPAD9)
        return numbered("Num ", key - VK_NUMPAD0);
    switch (key) {
    case VK_BACK:
        return "BkSp";
    case VK_TAB:
        return "Tab";
    case VK_RETURN:
        return "Enter";
    case VK_ESCAPE:
        return "Esc";
    case VK_SPACE:
        return "Space";
    case VK_PRIOR:
        return "PgUp";
    case VK_NEXT:
        return "PgDn";
    case VK_END:
        return "End";
    case VK_HOME:
        return "Home";
    case VK_LEFT:
        return "Left";
    case VK_UP:
        return "Up";
    case VK_RIGHT:
        return "Right";
    case VK_DOWN:
        return "Down";
    case VK_INSERT:
        return "Ins";
    case VK_DELETE:
        return "Del";
    case VK_MULTIPLY:
        return "Num *";
    case VK_ADD:
        return "Num +";
    case VK_SUBTRACT:
        return "Num -";
    case VK_DECIMAL:
        // The numpad decimal key is named after its Del function.
        return "Num Del";
    case VK_DIVIDE:
        return "Num /";
    case VK_OEM_1:
        return ";";
    case VK_OEM_PLUS:
        return "=";
    case VK_OEM_COMMA:
        return ",";
    case VK_OEM_MINUS:
        return "-";
    case VK_OEM_PERIOD:
        return ".";
    case VK_OEM_2:
        return "/";
    case VK_OEM_3:
        return "`";
    case VK_OEM_4:
        return "[";
    case VK_OEM_5:
        return "\\";
    case VK_OEM_6:
        return "]";
    case VK_OEM_7:
        return "'";
    default:
        return {};
    }
}

} // namespace

std::string ShortCutToText(TShortCut shortCut)
{
    // A key without a name gives empty text even when modifiers are set.
    std::string name = keyName(ShortCutKey(shortCut));
    if (name.empty())
        return {};
    std::string text;
    // Modifiers are always written in the order Shift, Ctrl, Alt: Ctrl and Shift with 'S' gives
    // "Shift+Ctrl+S".
    if (shortCut & scShift)
        text += "Shift+";
    if (shortCut & scCtrl)
        text += "Ctrl+";
    if (shortCut & scAlt)
        text += "Alt+";
    return text + name;
}
