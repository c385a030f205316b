// Private to the layer: the focus as the controls hear of it. Qt's focus-change notice is the
// one source of WM_KILLFOCUS and WM_SETFOCUS, and of CM_EXIT and CM_ENTER when the control a form
// gives its focus to changes (Messages.h has the rules).
#pragma once

class QObject;
class TWinControl;

// Hooks the application's focus-change notice; the hook goes with context.
void WatchFocusChanges(QObject* context);
// Forgets which control has the focus (the GUI is going).
void ForgetFocus();
// Takes the focus out of control and its children before its window hides or goes: to the
// nearest parent that takes the focus, else to none, the exit delivered before this returns.
// With tell false (the control is being destroyed) the control and its children hear nothing.
void MoveFocusOut(TWinControl& control, bool tell);
