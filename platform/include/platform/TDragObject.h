// Control drags inside the program: what is dragged (TDragObject), what a target is told (CM_DRAG
// with a TDragRec) and the one drag that runs at a time. Drags with other programs go through
// DataDrag.h; docking does not exist (docs/drags-and-hints.md).
#pragma once

#include "platform/TObject.h"
#include "platform/Types.h"

#include <cstdint>

class TControl;

// What a drag carries. The layer makes a TDragControlObject for the source control unless the
// source's OnStartDrag hands over one of its own; the layer owns it until the drag ends.
class TDragObject : public TObject {
public:
    TDragObject() = default;
    TDragObject(const TDragObject&) = delete;
    TDragObject& operator=(const TDragObject&) = delete;
};

class TDragControlObject : public TDragObject {
public:
    explicit TDragControlObject(TControl& control) noexcept
        : m_control(&control)
    {
    }
    TControl* Control() const noexcept { return m_control; }

private:
    TControl* m_control;
};

// Whether a control starts a drag itself on a left click (dmAutomatic) or only by BeginDrag.
enum TDragMode : std::uint8_t { dmManual, dmAutomatic };
// The pointer came in, left or moves over a target.
enum TDragState : std::uint8_t { dsDragEnter, dsDragLeave, dsDragMove };
// CM_DRAG's WParam: what happens to the target. dmFindTarget asks which control takes the drag
// at the point; the answer (Result) is a TControl*.
enum TDragMessage : std::uint8_t {
    dmDragEnter,
    dmDragLeave,
    dmDragMove,
    dmDragDrop,
    dmDragCancel,
    dmFindTarget
};

// CM_DRAG's LParam. Pos is in screen coordinates; KeyState holds the modifiers as the mouse keys
// count them (MK_SHIFT 4, MK_CONTROL 8). For enter and move a target answers in Result whether
// it would take a drop (non-zero).
struct TDragRec {
    TPoint Pos;
    TDragObject* Source = nullptr;
    TControl* Target = nullptr;
    std::uint32_t KeyState = 0;
};

// The drag object of the drag now running (pending or started), nullptr when none runs.
TDragObject* DragObject() noexcept;
// The control the running drag came from.
TControl* DragSourceControl() noexcept;
// Whether the running drag has passed its threshold (OnStartDrag fired).
bool DragStarted() noexcept;
// The control that last answered the running drag as its target, nullptr when none.
TControl* DragTargetControl() noexcept;
// The control (a window of the program) at the screen point that a drag would talk to: the
// enabled control under it (climbing to the parent of a disabled one), asked by dmFindTarget.
TControl* FindDragTarget(TPoint screenPos);
// Cancels the running drag, if any (the target gets leave, the source DoEndDrag without one).
void CancelDrag();
