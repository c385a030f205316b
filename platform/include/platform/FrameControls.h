// Classic control pictures drawn with the canvas: check boxes, radio buttons, push buttons and
// scroll arrows, as controls show them when the theme service is off.
#pragma once

#include "platform/EnumSet.h"
#include "platform/TCanvas.h"
#include "platform/Types.h"

// The scroll arrows are a push button's face with a solid arrow pointing that way.
enum class TFrameControlKind {
    CheckBox,
    RadioButton,
    PushButton,
    ScrollUp,
    ScrollDown,
    ScrollLeft,
    ScrollRight,
};

enum TFrameControlState {
    fcsChecked, // check mark or radio dot
    fcsPushed, // pressed in
    fcsInactive, // greyed
    fcsFlat, // a one-pixel frame instead of the raised or sunken edge
};
using TFrameControlStates = EnumSet<TFrameControlState>;

// Draws the control's picture filling rect (a push button's face without its caption). The
// canvas's pen and brush are left as they were.
void DrawFrameControl(
    TCanvas& canvas, const TRect& rect, TFrameControlKind kind, TFrameControlStates states);
