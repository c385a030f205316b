// The scroll box: a control that shows one child, its content, and scrolls it with window scroll
// bars when the content is larger than the client area. It owns no drawing of its own beyond its
// background.
#pragma once

#include "platform/TCustomControl.h"

// The content's bounds give the scroll ranges: its right and bottom edges as they lie when
// unscrolled, so a content placed at (0, 0) scrolls over exactly its own size. A bar shows only
// while the content reaches past that side of the client area; content with an Align other than
// alNone fills its place and never scrolls. Scrolling moves the content (its Left and Top go
// negative); a size change of the content or of the box keeps the position within the new
// range. The wheel scrolls down and up (sideways with Shift, or when only the horizontal bar
// shows), a sideways tilt scrolls sideways, and the bars are clicked and dragged as usual.
// The content is owned by whoever made it; the box forgets it when it is freed. Main thread
// only.
class TScrollBox : public TCustomControl {
public:
    // Pixels of one line of a scroll bar arrow; the wheel scrolls WheelScrollLines of them.
    static constexpr int Increment = 8;

    explicit TScrollBox(TComponent* owner);
    ~TScrollBox() override;

    TControl* Content() const noexcept { return m_content; }
    // Makes control the box's child and scrolls over it (from the top left); nullptr for none.
    void SetContent(TControl* control);

    // How far the content is scrolled, in pixels from its unscrolled place.
    int HorzPosition() const noexcept { return m_position.X; }
    int VertPosition() const noexcept { return m_position.Y; }
    // Scrolls to those positions, each kept within its range.
    void ScrollTo(int x, int y);
    // The content's unscrolled width and height that the bars cover (0 for aligned content).
    int HorzRange() const;
    int VertRange() const;

    // Fits the bars and the position to the content and the client area as they are now. Runs
    // by itself when either changes size; call it after moving the content without resizing it.
    void UpdateScrollBars();

    void WndProc(TMessage& message) override;

protected:
    void CreateWnd() override;
    void AlignControls() override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void Notification(TComponent* component, TOperation operation) override;

private:
    void forgetContent();
    // The content when it scrolls: there, unaligned and not being freed.
    TControl* scrolled() const;
    void scrollBar(int bar, WORD code);
    // Moves the content to the positions, as they are already kept within range.
    void moveTo(TPoint position);
    // The client width and height the content leaves once its bars are in place.
    TSize pages() const;

    TControl* m_content = nullptr;
    int m_contentListener = 0;
    TPoint m_position;
    bool m_aligningContent = false;
    bool m_updating = false;
    bool m_updateAgain = false;
};
