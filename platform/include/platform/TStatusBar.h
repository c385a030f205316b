// The status bar: the strip along the bottom of a form.
#pragma once

#include "platform/TControl.h"

#include <memory>

// Aligned to the bottom of its parent and 19 pixels high from the start, drawn as a flat strip
// with a line along its top edge. It shows no panels and takes no input. Main thread only.
class TStatusBar : public TWinControl {
public:
    explicit TStatusBar(TComponent* owner);
    ~TStatusBar() override;

    void WndProc(TMessage& message) override;
};
