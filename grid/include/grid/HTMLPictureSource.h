// Where the markup's named and addressed pictures come from: the grid's picture container and
// picture cache fill this; tests give bitmaps of their own.
#pragma once

#include "platform/TBitmap.h"

#include <string_view>

// Pictures stay owned by the source and must live until the drawing call returns. An animated
// picture gives its current frame. Either call may raise; the engine then draws nothing there.
class HTMLPictureSource {
public:
    virtual ~HTMLPictureSource() = default;
    // The container's picture of this name, or nullptr.
    virtual const TBitmap* PictureByName(std::string_view name) = 0;
    // The cached picture of this address, loaded into the cache when first asked for; nullptr
    // when it cannot be had.
    virtual const TBitmap* PictureByURL(std::string_view url) = 0;
};
