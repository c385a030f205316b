// The tree's own drag picture (a column dragged in the header): a translucent top-level window
// of the layer that follows the pointer, blended over what lies below by the window system. It
// never captures the screen; a shape mask keeps its outline where nothing blends.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TTranslucentWindow.h"
#include "platform/Types.h"

#include <cstdint>
#include <vector>

namespace treeview {

enum TTreeDragMoveRestriction : std::uint8_t { dmrNone, dmrHorizontalOnly, dmrVerticalOnly };

// The picture's look: Transparency is the alpha of its opaque pixels; the pre-blend bias
// brightens (or with a negative value darkens) the picture once when it is prepared, the
// post-blend bias each time it is shown; the colour key's pixels are clear; with Fade the alpha
// falls off from the centre outwards. Owned by its tree; main thread only.
class TTreeDragImage {
public:
    TTreeDragImage() = default;
    TTreeDragImage(const TTreeDragImage&) = delete;
    TTreeDragImage& operator=(const TTreeDragImage&) = delete;

    std::uint8_t Transparency() const noexcept { return m_transparency; }
    void SetTransparency(std::uint8_t value) noexcept { m_transparency = value; }
    int PreBlendBias() const noexcept { return m_preBlendBias; }
    void SetPreBlendBias(std::int8_t value) noexcept { m_preBlendBias = value; }
    int PostBlendBias() const noexcept { return m_postBlendBias; }
    void SetPostBlendBias(std::int8_t value) noexcept { m_postBlendBias = value; }
    bool Fade() const noexcept { return m_fade; }
    void SetFade(bool value) noexcept { m_fade = value; }
    TColor ColorKey() const noexcept { return m_colorKey; }
    void SetColorKey(TColor value) noexcept { m_colorKey = value; }
    TTreeDragMoveRestriction MoveRestriction() const noexcept { return m_restriction; }
    void SetMoveRestriction(TTreeDragMoveRestriction value) noexcept { m_restriction = value; }

    // The picture, with the pointer at imagePosition (screen) and at hotSpot in the picture.
    void PrepareDrag(const TBitmap& dragImage, TPoint imagePosition, TPoint hotSpot);
    void ShowDragImage();
    void HideDragImage();
    // Follows the pointer at p (screen), within the move restriction; true when the picture
    // moved (or forceRepaint showed it anew).
    bool DragTo(TPoint p, bool forceRepaint = false);
    // Hides the picture and forgets it.
    void EndDrag();
    // Where the picture is (screen), empty before PrepareDrag.
    TRect GetDragImageRect() const noexcept;
    bool Prepared() const noexcept { return m_prepared; }
    // Prepared and shown.
    bool Visible() const noexcept { return m_prepared && m_shown; }
    // Whether a move to p would move the picture.
    bool WillMove(TPoint p) const noexcept;

    // What the window shows: the picture's colours and the alpha of each pixel.
    const TBitmap& Picture() const noexcept { return m_picture; }
    const std::vector<std::uint8_t>& Alpha() const noexcept { return m_alpha; }
    const TTranslucentWindow& Window() const noexcept { return m_window; }

private:
    TPoint restricted(TPoint p) const noexcept;
    void draw();

    std::uint8_t m_transparency = 128;
    std::int8_t m_preBlendBias = 0;
    std::int8_t m_postBlendBias = 0;
    bool m_fade = false;
    TColor m_colorKey = clNone;
    TTreeDragMoveRestriction m_restriction = dmrNone;

    // The prepared picture (pre-blend bias applied) and its alpha before Transparency.
    TBitmap m_dragImage;
    std::vector<std::uint8_t> m_imageAlpha;
    // What the window shows now.
    TBitmap m_picture;
    std::vector<std::uint8_t> m_alpha;
    TTranslucentWindow m_window;
    TPoint m_imagePosition {};
    TPoint m_hotSpot {};
    TPoint m_lastPosition {};
    bool m_prepared = false;
    bool m_shown = false;
};

} // namespace treeview
