// The splitter: a bar between two aligned controls that the user drags to share the space.
#pragma once

#include "platform/TCustomControl.h"

// Aligned to an edge like the control it sizes: that control is the visible sibling with the
// same Align placed before it (so it lies between that control and the rest). Dragging it
// resizes that control, keeping it at least MinSize (or its own minimum) and leaving the
// control that fills the rest at least its minimum (or MinSize). OnMoved runs after a drag.
// Main thread only.
class TSplitter : public TCustomControl {
public:
    explicit TSplitter(TComponent* owner);

    int MinSize() const noexcept { return m_minSize; }
    void SetMinSize(int value) noexcept { m_minSize = value; }
    // The control a drag resizes now, or nullptr.
    TControl* ResizedControl() const;
    // Keeps the splitter three pixels thick across the edge it lies on.
    void SetAlign(TAlign value) override;
    void SetBounds(int left, int top, int width, int height) override;

    TNotifyEvent OnMoved;

protected:
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseMove(TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;

private:
    bool vertical() const noexcept { return Align() == alTop || Align() == alBottom; }
    int positionInParent(int x, int y) const;

    int m_minSize = 30;
    TControl* m_dragged = nullptr;
    int m_startPosition = 0;
    int m_startSize = 0;
    int m_largest = 0;
};
