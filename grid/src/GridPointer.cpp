// The pointer's state between the grid's messages.
#include "grid/GridPointer.h"

#include "platform/TShapedWindow.h"

#include <utility>

namespace grid {

GridPointer::GridPointer() = default;

// Out of line: the pan picture's window is complete only here.
GridPointer::~GridPointer() = default;

void GridPointer::StartPan(
    TPoint origin, TCursor savedCursor, std::unique_ptr<TShapedWindow> picture)
{
    m_panning = true;
    m_panOrigin = origin;
    m_panHeading = PanDirection::None;
    m_panSavedCursor = savedCursor;
    m_panPicture = std::move(picture);
}

TCursor GridPointer::EndPan() noexcept
{
    m_panning = false;
    m_panHeading = PanDirection::None;
    m_panPicture.reset();
    return m_panSavedCursor;
}

PanDirection GridPointer::HeadingFor(TPoint offset, bool across, bool upDown) noexcept
{
    constexpr int deadZone = 5;
    const int dx = across ? (offset.X > deadZone) - (offset.X < -deadZone) : 0;
    const int dy = upDown ? (offset.Y > deadZone) - (offset.Y < -deadZone) : 0;
    // Indexed [dy + 1][dx + 1]; screen y grows downward.
    static constexpr PanDirection ways[3][3] = {
        { PanDirection::UpLeft, PanDirection::Up, PanDirection::UpRight },
        { PanDirection::Left, PanDirection::None, PanDirection::Right },
        { PanDirection::DownLeft, PanDirection::Down, PanDirection::DownRight },
    };
    return ways[dy + 1][dx + 1];
}

} // namespace grid
