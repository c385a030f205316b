// Timer 111, running from CreateWnd every 500 ms: with Hovering the current cell follows the
// pointer while the grid's form is the active window, with EnableBlink the blink phase flips
// and the cells that blink are repainted.
#include "grid/TCellGrid.h"
#include "platform/TForm.h"

#include <algorithm>
#include <cctype>
#include <string_view>

namespace grid {

namespace {

// Whether the text holds a blink tag; tags are matched ignoring case, as painting matches them.
bool holdsBlink(std::string_view text)
{
    constexpr std::string_view tag = "<bli";
    return std::search(text.begin(), text.end(), tag.begin(), tag.end(), [](char a, char b) {
        return std::tolower(static_cast<unsigned char>(a)) == b;
    }) != text.end();
}

} // namespace

void TCellGrid::onTimer(TMessage& message)
{
    if (message.WParam != HoverBlinkTimer) {
        TBaseGrid::WndProc(message);
        return;
    }
    if (Hovering)
        hoverTick();
    if (EnableBlink)
        blinkTick();
}

void TCellGrid::hoverTick()
{
    if (!HandleAllocated())
        return;
    // The pointer passing over a window behind another must not take the focus from it.
    const TForm* form = GetParentForm(*this);
    if (!form || !form->Active())
        return;
    const TPoint p = ScreenToClient(GetCursorPos());
    if (!ClientRect().Contains(p))
        return;
    const TGridCoord cell = MouseCoord(p.X, p.Y);
    if (cell.X < FixedCols() || cell.Y < FixedRows() || IsFixedCell(cell.X, cell.Y, false))
        return;
    if (CanFocus() && !Focused())
        SetFocus();
    if (cell.X != Col() || cell.Y != Row())
        FocusCell(cell.X, cell.Y);
}

void TCellGrid::blinkTick()
{
    m_painter.ToggleBlink();
    if (!HandleAllocated())
        return;
    const int lastRow = std::min(RowCount() - 1, TopRow() + VisibleRowCount());
    const int lastCol = std::min(ColCount() - 1, LeftCol() + VisibleColCount());
    const auto repaintBlinking = [this](int col, int row) {
        if (holdsBlink(GetCellText(col, row)))
            RepaintCell(col, row);
    };
    // The shown data cells, then the fixed rows over the shown columns, the fixed columns over
    // the shown rows, and the corner.
    for (int row = TopRow(); row <= lastRow; ++row)
        for (int col = LeftCol(); col <= lastCol; ++col)
            repaintBlinking(col, row);
    for (int row = 0; row < FixedRows(); ++row)
        for (int col = LeftCol(); col <= lastCol; ++col)
            repaintBlinking(col, row);
    for (int col = 0; col < FixedCols(); ++col)
        for (int row = TopRow(); row <= lastRow; ++row)
            repaintBlinking(col, row);
    for (int row = 0; row < FixedRows(); ++row)
        for (int col = 0; col < FixedCols(); ++col)
            repaintBlinking(col, row);
}

} // namespace grid
