// The grid's hint window. Not built yet: it measures and shows nothing.
#include "grid/HTMLHintWindow.h"

namespace grid {

THTMLHintWindow::THTMLHintWindow() = default;
THTMLHintWindow::~THTMLHintWindow() = default;

void THTMLHintWindow::SetHintFont(const TFont&)
{
}
void THTMLHintWindow::SetHintColor(TColor)
{
}
void THTMLHintWindow::SetImages(TImageList*)
{
}

TRect THTMLHintWindow::CalcHintRect(int, const std::u16string&)
{
    return {};
}
void THTMLHintWindow::ActivateHint(const TRect&, const std::u16string&)
{
}
void THTMLHintWindow::ReleaseHint()
{
}

} // namespace grid
