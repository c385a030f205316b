// Private to the decoder: JPEG bytes to pixels through libjpeg.
#pragma once

#include "model/ImageDecoder.h"

// A preview at its own size, or a thumbnail by the DCT scale and the smooth resize. Raises
// EJPEG for whatever libjpeg refuses, a file cut short included.
PixelImage DecodeJpeg(std::span<const std::uint8_t> bytes, PictureKind kind);
