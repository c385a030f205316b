// A small borderless window over everything else that shows a picture cut to a shape and never
// takes the focus or the mouse (markers such as the tree's wheel-panning symbol), and the
// platform's warning sound.
#pragma once

#include "platform/TBitmap.h"
#include "platform/Types.h"

#include <memory>
#include <vector>

// Shown on construction, removed with the object. Without a running GUI it only keeps its
// bounds. Main thread only.
class TShapedWindow {
public:
    // shape: rectangles in picture coordinates whose union is the visible part; empty shows the
    // whole picture. topLeft in screen coordinates.
    TShapedWindow(const TBitmap& image, const std::vector<TRect>& shape, TPoint topLeft);
    TShapedWindow(const TShapedWindow&) = delete;
    TShapedWindow& operator=(const TShapedWindow&) = delete;
    ~TShapedWindow();

    // Screen coordinates.
    TRect BoundsRect() const noexcept { return m_bounds; }
    // Whether a window is on screen (false without a GUI).
    bool Showing() const;

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    TRect m_bounds;
};

// The system's warning sound; nothing without a GUI.
void Beep();
