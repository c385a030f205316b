// The grid's combo box: the toolkit's combo drawn in the grid editors' own look (flat, etched,
// button width, focus border) and focus on mouse entry.
#pragma once

#include "platform/TComboBox.h"

namespace grid {

// Draws its closed box itself (TComboLook): flat by default, a one-pixel frame that shows raised
// while the mouse is over the box or it has the focus; while the platform's theme is on, the
// theme's combo-box frame and drop button instead. With AutoFocus the mouse entering the box
// gives it the focus. DropWidth and the list are TComboBox's.
class TCellCustomCombo : public TComboBox {
public:
    explicit TCellCustomCombo(TComponent* owner);

    bool Flat() const noexcept { return Look().Flat; }
    void SetFlat(bool value);
    bool Etched() const noexcept { return Look().Etched; }
    void SetEtched(bool value);
    // The width of the drop-down button: 14 to 32 pixels, other values are ignored.
    int ButtonWidth() const noexcept { return Look().ButtonWidth; }
    void SetButtonWidth(int value);
    bool FocusBorder() const noexcept { return Look().FocusBorder; }
    void SetFocusBorder(bool value);
    bool AutoFocus() const noexcept { return m_autoFocus; }
    void SetAutoFocus(bool value) noexcept { m_autoFocus = value; }
    // Whether the mouse is over the box.
    bool Hot() const noexcept { return Look().Hot; }

    void WndProc(TMessage& message) override;

private:
    bool m_autoFocus = false;
};

class TCellComboBox : public TCellCustomCombo {
public:
    explicit TCellComboBox(TComponent* owner);
};

} // namespace grid
