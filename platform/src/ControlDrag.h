// Private to the layer: the hooks by which the running control drag sees the messages of the
// controls (TControl::Perform), their default CM_DRAG handling and their going away.
#pragma once

#include "platform/TControl.h"

// True when the drag took the message (a move or release of its source, Escape); the control
// then does not see it.
bool ControlDragTakes(TControl& receiver, TMessage& message);
// TControl's own answer to CM_DRAG: itself as the target, DragOver and DragDrop.
void ControlDragDefault(TControl& control, TMessage& message);
// The control is being destroyed: a drag it started ends, a drag over it forgets it.
void ControlDragForget(TControl& control) noexcept;
