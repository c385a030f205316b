// The grid's keys: the key table at WM_KEYDOWN around the inherited KeyDown chain (the user's
// OnKeyDown, the editing keys, the layer's navigation), typed characters at WM_CHAR before
// KeyPress, the focus coming and going, KeyUp, Click, DoEnter and a top-left change; the small
// slots beside them (version, current cell text, ellipsis click, clipboard actions).
#include "grid/TCellGrid.h"

namespace grid {

void TCellGrid::onKeyDownMessage(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::onChar(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::onSetFocus(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::onKillFocus(TMessage& message)
{
    TBaseGrid::WndProc(message);
}

void TCellGrid::KeyUp(WORD& key, TShiftState shift)
{
    TBaseGrid::KeyUp(key, shift);
}

void TCellGrid::Click()
{
    TBaseGrid::Click();
}

void TCellGrid::DoEnter()
{
    TBaseGrid::DoEnter();
}

void TCellGrid::TopLeftChanged()
{
    TBaseGrid::TopLeftChanged();
}

std::string TCellGrid::GetEditText(int col, int row)
{
    return TBaseGrid::GetEditText(col, row);
}

std::string TCellGrid::VersionString()
{
    return "2.3.0.5 July, 2002";
}

std::string TCellGrid::CurrentCellText()
{
    return GetCellText(Col(), Row());
}

void TCellGrid::SetCurrentCellText(const std::string& value)
{
    SetCellText(Col(), Row(), value);
}

std::string TCellGrid::EllipsClick(std::string value)
{
    return value;
}

void TCellGrid::CutSelection()
{
}

void TCellGrid::CopySelection()
{
}

void TCellGrid::PasteAtCurrent()
{
}

} // namespace grid
