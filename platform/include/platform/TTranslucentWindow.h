// A borderless window over everything else that shows a picture with an alpha value per pixel
// and an opacity of its own, never taking the focus or the mouse: the controls' hints and the
// pictures that follow the pointer in a drag. It does not capture the screen: where a compositor
// runs, the window system blends it over what lies below.
#pragma once

#include "platform/TBitmap.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

// Hidden until Show. Without a compositor the pixels of alpha 128 and more make the window's
// shape, so a picture keeps its outline. Without a running GUI it only keeps its state, which
// tests read. Main thread only.
class TTranslucentWindow {
public:
    TTranslucentWindow();
    TTranslucentWindow(const TTranslucentWindow&) = delete;
    TTranslucentWindow& operator=(const TTranslucentWindow&) = delete;
    ~TTranslucentWindow();

    // alpha: one byte a pixel, row by row (0 transparent, 255 opaque); empty: all opaque.
    void SetPicture(const TBitmap& picture, std::vector<std::uint8_t> alpha = {});
    const TBitmap& Picture() const noexcept { return m_picture; }
    const std::vector<std::uint8_t>& Alpha() const noexcept { return m_alpha; }
    // Where the picture's top-left corner lies in the window; a window smaller than the picture
    // shows part of it.
    void SetPictureOrigin(TPoint origin);
    TPoint PictureOrigin() const noexcept { return m_origin; }
    // Screen coordinates.
    void SetBounds(const TRect& bounds);
    TRect BoundsRect() const noexcept { return m_bounds; }
    // 0 (invisible) to 255 (as the picture says).
    void SetOpacity(int value);
    int Opacity() const noexcept { return m_opacity; }

    void Show();
    void Hide();
    bool Visible() const noexcept { return m_visible; }
    // Whether a window is on screen (false without a GUI).
    bool Showing() const;

private:
    struct Impl;
    void update(bool shape);

    std::unique_ptr<Impl> m_impl;
    TBitmap m_picture;
    std::vector<std::uint8_t> m_alpha;
    TPoint m_origin {};
    TRect m_bounds {};
    int m_opacity = 255;
    bool m_visible = false;
};
