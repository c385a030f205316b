// The grid's combo box.
#include "grid/CellCombo.h"

#include "platform/Messages.h"

namespace grid {

TCellCustomCombo::TCellCustomCombo(TComponent* owner)
    : TComboBox(owner)
    , m_buttonWidth(GetSystemMetrics(SM_CXVSCROLL) + 2)
{
    SetStyle(csDropDown);
    SetDropDownCount(8);
}

void TCellCustomCombo::SetFlat(bool value)
{
    if (value == m_flat)
        return;
    m_flat = value;
    Invalidate();
}

void TCellCustomCombo::SetEtched(bool value)
{
    if (value == m_etched)
        return;
    m_etched = value;
    Invalidate();
}

void TCellCustomCombo::SetButtonWidth(int value)
{
    if (value < 14 || value > 32)
        return;
    m_buttonWidth = value;
    Invalidate();
}

void TCellCustomCombo::SetFocusBorder(bool value)
{
    m_focusBorder = value;
    Invalidate();
}

void TCellCustomCombo::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case CM_MOUSEENTER:
        m_hot = true;
        Invalidate();
        if (m_autoFocus && CanFocus() && !Focused())
            SetFocus();
        break;
    case CM_MOUSELEAVE:
        m_hot = false;
        Invalidate();
        break;
    default:
        break;
    }
    TComboBox::WndProc(message);
}

TCellComboBox::TCellComboBox(TComponent* owner)
    : TCellCustomCombo(owner)
{
}

} // namespace grid
