// The theme service: whether controls draw themed parts, and the themed parts they draw. Off by
// default: on Linux controls draw their classic look unless the program switches themes on.
#pragma once

#include "platform/TCanvas.h"
#include "platform/Types.h"

enum class ThemedPart {
    PushButton, // state 1 normal, 2 hot, 3 pressed, 4 disabled
    RadioButton, // states 1-8: unchecked, checked; each normal, hot, pressed, disabled
    CheckBox, // states 1-12: unchecked, checked, mixed; each normal, hot, pressed, disabled
    TreeGlyphClosed,
    TreeGlyphOpened,
    HeaderItem, // state 1 normal, 2 hot, 3 pressed
    // A spin button's halves, each with its arrow: state 1 normal, 2 hot, 3 pressed, 4 disabled.
    SpinUp,
    SpinDown,
    SpinRight,
    SpinLeft,
    // The closed combo box: its frame alone (the face inside is the box's own colour), state 1
    // normal, 2 hot, 3 focused, 4 disabled; and its drop button with the down arrow, state 1
    // normal, 2 hot, 3 pressed, 4 disabled.
    ComboBox,
    ComboDropDown,
};

class TThemeServices {
public:
    bool ThemesEnabled() const noexcept { return m_enabled; }
    void SetThemesEnabled(bool value) noexcept { m_enabled = value; }
    // Draws the part in rect; nothing while themes are off.
    void DrawElement(TCanvas& canvas, ThemedPart part, int state, const TRect& rect) const;

private:
    bool m_enabled = false;
};

// The process's theme service. Main thread only.
TThemeServices& ThemeServices();
