// The image control of the preview and the full-screen view: one shared picture, drawn at its
// own size or stretched with its proportions kept, centred or at the top left.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TCustomControl.h"

#include <memory>
#include <string>

// Shares its picture with whoever made it (the caches keep theirs). With AutoSize the control
// takes the picture's size whenever it gets one. Main thread only.
class PictureView : public TCustomControl {
public:
    explicit PictureView(TComponent* owner);

    const std::shared_ptr<const TBitmap>& Picture() const noexcept { return m_picture; }
    void SetPicture(std::shared_ptr<const TBitmap> value);
    bool Stretch() const noexcept { return m_stretch; }
    void SetStretch(bool value);
    bool Proportional() const noexcept { return m_proportional; }
    void SetProportional(bool value);
    bool Center() const noexcept { return m_center; }
    void SetCenter(bool value);
    bool AutoSize() const noexcept { return m_autoSize; }
    void SetAutoSize(bool value);

    // Where the picture goes in the client area (empty without a picture).
    TRect PictureRect() const;

protected:
    void Paint() override;

private:
    void changed();

    std::shared_ptr<const TBitmap> m_picture;
    bool m_stretch = false;
    bool m_proportional = false;
    bool m_center = false;
    bool m_autoSize = false;
};

// Where a picture of that size goes in area: its own size; with stretch the size of the area,
// or with proportional too as large as fits with its proportions kept; with proportional alone
// shrunk that way only when it is larger than the area. Centred or at the top left.
TRect PicturePlace(
    int width, int height, const TRect& area, bool stretch, bool proportional, bool center);

// The picture of a file that gives none: a white box with a black border, "NOT SUPPORTED" and
// the file's name (without its path) below, in Arial 8 pt.
std::shared_ptr<const TBitmap> MakePlaceholder(int width, int height, const std::string& fileName);
