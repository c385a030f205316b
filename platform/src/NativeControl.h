// Private to the layer: the standard controls (label, button, progress bar) show a Qt widget
// that fills the client area of their window. The control keeps its properties and hands them
// to a new widget each time its window is created; the widget goes with the window.
#pragma once

#include "platform/TControl.h"

#include <QWidget>

namespace NativeControl {

// Puts widget into the control's client area, filling it. A widget that takes the focus takes
// it for the control.
void Attach(TWinControl& control, QWidget* widget);
// Makes widget fill the control's client area again (after WM_SIZE).
void Fit(TWinControl& control, QWidget* widget);
// Lets the parent show through the control's window, where the widget does not paint.
void MakeTransparent(TWinControl& control);
// The control's font, with its colour as the text colour of role.
void ApplyFont(QWidget* widget, const TFont& font, QPalette::ColorRole role);

} // namespace NativeControl
