// The arrows a row or column move shows at its target border.
#include "grid/ArrowWindow.h"

#include "platform/TShapedWindow.h"

namespace grid {

TArrowWindow::TArrowWindow(TArrowDirection direction)
    : m_direction(direction)
{
}

TArrowWindow::~TArrowWindow() = default;

void TArrowWindow::Show(TPoint topLeft)
{
    (void)topLeft;
}

void TArrowWindow::Hide()
{
    m_window.reset();
}

} // namespace grid
