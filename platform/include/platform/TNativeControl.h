// The base of the standard controls that show a widget of the GUI toolkit.
#pragma once

#include "platform/TControl.h"

#include <memory>

// A control whose client area a toolkit widget fills (the label, the button, the check box, the
// edit and combo boxes, the progress bar). The control keeps its properties and hands them to a
// new widget each time its window is created, in CreateWnd. The widget fills the client area at
// every size and shows the control's font, with the font's colour, whenever the font changes.
// It goes with the window, cut loose from the control first: a handler may free the control
// while the toolkit still works on the event that ran it. Main thread only.
class TNativeControl : public TWinControl {
public:
    ~TNativeControl() override;

    void WndProc(TMessage& message) override;

protected:
    explicit TNativeControl(TComponent* owner);
    void DestroyWnd() override;

    // The widget showing now and how it shows text; the layer's sources know it.
    struct Native;
    Native& native() noexcept { return *m_native; }
    const Native& native() const noexcept { return *m_native; }

private:
    std::unique_ptr<Native> m_native;
};
