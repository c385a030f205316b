// The grid's combo box.
#include "grid/CellCombo.h"

#include "platform/Messages.h"

namespace grid {

TCellCustomCombo::TCellCustomCombo(TComponent* owner)
    : TComboBox(owner)
{
    SetStyle(csDropDown);
    SetDropDownCount(8);
    TComboLook look;
    look.Flat = true;
    // The button is the width of a vertical scroll bar plus two pixels.
    look.ButtonWidth = GetSystemMetrics(SM_CXVSCROLL) + 2;
    look.Themed = true;
    SetLook(look);
}

void TCellCustomCombo::SetFlat(bool value)
{
    // Each setter copies the whole look and changes one field, so the settings made before it
    // survive.
    TComboLook look = Look();
    look.Flat = value;
    SetLook(look);
}

void TCellCustomCombo::SetEtched(bool value)
{
    TComboLook look = Look();
    look.Etched = value;
    SetLook(look);
}

void TCellCustomCombo::SetButtonWidth(int value)
{
    // Widths outside 14 to 32 are ignored and leave the look as it was.
    if (value < 14 || value > 32)
        return;
    TComboLook look = Look();
    look.ButtonWidth = value;
    SetLook(look);
}

void TCellCustomCombo::SetFocusBorder(bool value)
{
    TComboLook look = Look();
    look.FocusBorder = value;
    SetLook(look);
}

void TCellCustomCombo::WndProc(TMessage& message)
{
    if (message.Msg == CM_MOUSEENTER || message.Msg == CM_MOUSELEAVE) {
        TComboLook look = Look();
        look.Hot = message.Msg == CM_MOUSEENTER;
        SetLook(look);
        // With auto-focus on, hovering over the combo takes the focus, but only when the combo can
        // take it and does not already have it.
        if (look.Hot && m_autoFocus && CanFocus() && !Focused())
            SetFocus();
    }
    // Every message reaches the base, including the two handled above.
    TComboBox::WndProc(message);
}

TCellComboBox::TCellComboBox(TComponent* owner)
    : TCellCustomCombo(owner)
{
}

} // namespace grid
