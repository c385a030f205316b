// A small caption over everything else, such as a button face floating beside the grid: drawn
// into a picture and shown in a window that never takes the focus or the mouse.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TComponent.h"
#include "platform/Types.h"

#include <memory>
#include <string>

class TShapedWindow;

namespace grid {

// The face is clBtnFace with Caption centred on one line, cut with an ellipsis at the end when
// it is too long, inside a raised 3-D frame (white top and left, grey bottom and right) unless
// Flat. ShowAt puts it on the screen; changes while it shows are drawn at once.
class TPopupButton : public TComponent {
public:
    explicit TPopupButton(TComponent* owner);
    ~TPopupButton() override;

    const std::string& Caption() const noexcept { return m_caption; }
    void SetCaption(std::string value);
    bool Flat() const noexcept { return m_flat; }
    void SetFlat(bool value);
    const TFont& Font() const noexcept { return m_font; }
    void SetFont(const TFont& value);
    int Width() const noexcept { return m_width; }
    int Height() const noexcept { return m_height; }
    void SetSize(int width, int height);

    // Shows the face with its top-left corner at a screen position.
    void ShowAt(TPoint screenTopLeft);
    void Hide();
    bool Showing() const noexcept { return m_window != nullptr; }
    // Where it shows, in screen coordinates (empty while hidden).
    TRect BoundsRect() const;
    // The face as it is drawn.
    TBitmap Picture() const;

private:
    void redraw();

    std::string m_caption;
    TFont m_font;
    int m_width = 75;
    int m_height = 21;
    bool m_flat = false;
    TPoint m_topLeft;
    std::unique_ptr<TShapedWindow> m_window;
};

} // namespace grid
