// The grid's combo box: the toolkit's combo with the look settings the grid's editors carry
// (flat, etched, button width, focus border) and focus on mouse entry.
#pragma once

#include "platform/TComboBox.h"

namespace grid {

// The toolkit draws the box and its button; Flat, Etched, FocusBorder and ButtonWidth are kept
// for the program and repaint when they change. With AutoFocus the mouse entering the box
// gives it the focus.
class TCellCustomCombo : public TComboBox {
public:
    explicit TCellCustomCombo(TComponent* owner);

    bool Flat() const noexcept { return m_flat; }
    void SetFlat(bool value);
    bool Etched() const noexcept { return m_etched; }
    void SetEtched(bool value);
    // The width of the drop-down button: 14 to 32 pixels, other values are ignored.
    int ButtonWidth() const noexcept { return m_buttonWidth; }
    void SetButtonWidth(int value);
    bool FocusBorder() const noexcept { return m_focusBorder; }
    void SetFocusBorder(bool value);
    bool AutoFocus() const noexcept { return m_autoFocus; }
    void SetAutoFocus(bool value) noexcept { m_autoFocus = value; }
    // Whether the mouse is over the box.
    bool Hot() const noexcept { return m_hot; }

    void WndProc(TMessage& message) override;

private:
    bool m_flat = true;
    bool m_etched = false;
    bool m_focusBorder = false;
    bool m_autoFocus = false;
    bool m_hot = false;
    int m_buttonWidth;
};

class TCellComboBox : public TCellCustomCombo {
public:
    explicit TCellComboBox(TComponent* owner);
};

} // namespace grid
