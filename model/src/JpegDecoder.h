// Private to the decoder: JPEG bytes to pixels through libjpeg.
#pragma once

#include "model/ImageDecoder.h"

// A preview at its own size, or a thumbnail by the DCT scale and the smooth resize. Raises
// EJPEG for whatever libjpeg refuses, and for data it would have to make up (a file cut short,
// a scan whose data ends early or does not decode).
PixelImage DecodeJpeg(std::span<const std::uint8_t> bytes, PictureKind kind);
