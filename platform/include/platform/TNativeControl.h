// The base of the standard controls that show a widget of the GUI toolkit.
#pragma once

#include "platform/TControl.h"

#include <memory>

class EditingLink;

// A control whose client area a toolkit widget fills (the label, the button, the check box, the
// edit and combo boxes, the progress bar). The control keeps its properties and hands them to a
// new widget each time its window is created, in CreateWnd. The widget fills the client area at
// every size and shows the control's font, with the font's colour, whenever the font changes.
// It goes with the window, cut loose from the control first: a handler may free the control
// while the toolkit still works on the event that ran it.
// Controls the user types into answer WM_KEYDOWN and WM_CHAR with the key their handlers left
// (0: taken), take a WM_CHAR the program sends as typed, and do WM_PASTE, WM_COPY and WM_CUT
// through the clipboard, and WM_CLEAR without it. Main thread only.
class TNativeControl : public TWinControl {
public:
    ~TNativeControl() override;

    void WndProc(TMessage& message) override;

protected:
    explicit TNativeControl(TComponent* owner);
    void DestroyWnd() override;
    // Beeps at input the control refused, and counts the beep as the widget's own refusals.
    void Beep();

    // The widget showing now and how it shows text; the layer's sources know it.
    struct Native;
    Native& native() noexcept { return *m_native; }
    const Native& native() const noexcept { return *m_native; }

private:
    friend class NativeAccess;
    // The widget's text side when it is one the user types into, else nullptr.
    EditingLink* editing() const;

    std::unique_ptr<Native> m_native;
};
