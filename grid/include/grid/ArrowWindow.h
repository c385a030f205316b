// TArrowWindow: a small arrow over the grid that marks where a moved row or column would go.
// Its shape is the 7-point outline of its direction, laid on the layer's TShapedWindow as rows
// of rectangles. Hidden when made; the grid makes its four at the first move.
#pragma once

#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <vector>

class TShapedWindow;

namespace grid {

enum TArrowDirection : std::uint8_t { arrUp, arrDown, arrRight, arrLeft };

class TArrowWindow {
public:
    explicit TArrowWindow(TArrowDirection direction);
    TArrowWindow(const TArrowWindow&) = delete;
    TArrowWindow& operator=(const TArrowWindow&) = delete;
    ~TArrowWindow();

    // The arrow's size, and its outline as rows of pixels: the pixels whose centres lie inside
    // the 7-point polygon of the direction.
    static TSize Extent(TArrowDirection direction);
    static std::vector<TRect> Shape(TArrowDirection direction);

    TArrowDirection Direction() const noexcept { return m_direction; }
    // Shows the arrow with its top-left corner at topLeft (screen coordinates); Hide removes it.
    void Show(TPoint topLeft);
    void Hide();
    bool Visible() const noexcept { return m_window != nullptr; }
    // Where it shows (screen coordinates); empty while hidden.
    TRect BoundsRect() const;

private:
    TArrowDirection m_direction;
    std::unique_ptr<TShapedWindow> m_window;
};

} // namespace grid
