// What the pointer leaves between the grid's messages: the wheel's turn not yet a notch, the
// middle-button pan (origin, direction, picture, the key that ended it), the fixed or button cell
// held down, the anchor under the pointer with the cursor it replaced, the drag a press armed, the
// border whose sizing was asked, and a row or column being moved. State only; the grid decides
// (TCellGridMouse.cpp, TCellGridSizing.cpp, TCellGridWheel.cpp).
#pragma once

#include "platform/TScreen.h"
#include "platform/TStringGrid.h"

#include <cstdint>
#include <memory>
#include <string>
#include <utility>

class TShapedWindow;

namespace grid {

// The direction a pan moves in; the pan cursors are 8000 + the value.
enum class PanDirection : std::uint8_t {
    None,
    Down,
    Left,
    Right,
    Up,
    UpRight,
    UpLeft,
    DownRight,
    DownLeft,
};

class GridPointer {
public:
    GridPointer();
    GridPointer(const GridPointer&) = delete;
    GridPointer& operator=(const GridPointer&) = delete;
    ~GridPointer();

    // -- The wheel: units turned since the last whole notch (120 a notch).
    int WheelUnits() const noexcept { return m_wheelUnits; }
    void SetWheelUnits(int units) noexcept { m_wheelUnits = units; }

    // -- Panning with the middle button: from origin (client point) in direction, the cursor
    // shown before and the picture at the origin.
    bool Panning() const noexcept { return m_panning; }
    TPoint PanOrigin() const noexcept { return m_panOrigin; }
    PanDirection PanHeading() const noexcept { return m_panHeading; }
    TCursor PanSavedCursor() const noexcept { return m_panSavedCursor; }
    void StartPan(TPoint origin, TCursor savedCursor, std::unique_ptr<TShapedWindow> picture);
    void SetPanHeading(PanDirection heading) noexcept { m_panHeading = heading; }
    // Forgets the pan and drops its picture; gives the cursor to restore.
    TCursor EndPan() noexcept;
    // The key that ended the last pan (0: none): the characters it types and its release are
    // the pan's, not the grid's.
    WORD PanEndKey() const noexcept { return m_panEndKey; }
    void SetPanEndKey(WORD key) noexcept { m_panEndKey = key; }
    // The way a pan moves with the pointer offset from its origin: more than 5 pixels off
    // counts, sideways only when across, up or down only when upDown.
    static PanDirection HeadingFor(TPoint offset, bool across, bool upDown) noexcept;

    // -- A fixed cell drawn as a pressed button, or a button cell held; (-1, -1) for none.
    // inside: the pointer is still over it.
    TGridCoord PressedCell() const noexcept { return m_pressedCell; }
    bool PressedInside() const noexcept { return m_pressedInside; }
    void SetPressed(TGridCoord cell, bool inside) noexcept
    {
        m_pressedCell = cell;
        m_pressedInside = inside;
    }

    // -- The anchor under the pointer ("" for none), its cell, and the cursor it replaced.
    const std::string& Anchor() const noexcept { return m_anchor; }
    TGridCoord AnchorCell() const noexcept { return m_anchorCell; }
    TCursor AnchorSavedCursor() const noexcept { return m_anchorSavedCursor; }
    void SetAnchor(std::string anchor, TGridCoord cell, TCursor savedCursor)
    {
        m_anchor = std::move(anchor);
        m_anchorCell = cell;
        m_anchorSavedCursor = savedCursor;
    }

    // -- A press in the selection armed a drag of its cells, or a press on a column's header a
    // drag of the column.
    bool DragArmed() const noexcept { return m_dragArmed; }
    bool ColumnDragArmed() const noexcept { return m_dragArmed && m_dragColumn; }
    void SetDragArmed(bool armed, bool column = false) noexcept
    {
        m_dragArmed = armed;
        m_dragColumn = armed && column;
    }

    // -- Sizing: the border last asked (column or row index, -1: none) and the answer; a double
    // click that sized a column; the grid's split cursor.
    int AskedBorder() const noexcept { return m_askedBorder; }
    bool AskedColumns() const noexcept { return m_askedColumns; }
    bool SizingAllowed() const noexcept { return m_sizingAllowed; }
    void SetAskedBorder(bool columns, int index, bool allowed) noexcept
    {
        m_askedColumns = columns;
        m_askedBorder = index;
        m_sizingAllowed = allowed;
    }
    bool SizingClick() const noexcept { return m_sizingClick; }
    void SetSizingClick(bool value) noexcept { m_sizingClick = value; }
    bool SplitCursor() const noexcept { return m_splitCursor; }
    void SetSplitCursor(bool value) noexcept { m_splitCursor = value; }

    // -- A row or column being moved: from, and the border it would go to (-1: none).
    bool Moving() const noexcept { return m_moving; }
    bool MovingColumns() const noexcept { return m_movingColumns; }
    int MoveFrom() const noexcept { return m_moveFrom; }
    int MoveTo() const noexcept { return m_moveTo; }

private:
    int m_wheelUnits = 0;

    bool m_panning = false;
    TPoint m_panOrigin;
    PanDirection m_panHeading = PanDirection::None;
    TCursor m_panSavedCursor = crDefault;
    std::unique_ptr<TShapedWindow> m_panPicture;
    WORD m_panEndKey = 0;

    TGridCoord m_pressedCell { -1, -1 };
    bool m_pressedInside = false;

    std::string m_anchor;
    TGridCoord m_anchorCell { -1, -1 };
    TCursor m_anchorSavedCursor = crDefault;

    bool m_dragArmed = false;
    bool m_dragColumn = false;

    int m_askedBorder = -1;
    bool m_askedColumns = false;
    bool m_sizingAllowed = true;
    bool m_sizingClick = false;
    bool m_splitCursor = false;

    bool m_moving = false;
    bool m_movingColumns = false;
    int m_moveFrom = -1;
    int m_moveTo = -1;
};

} // namespace grid
