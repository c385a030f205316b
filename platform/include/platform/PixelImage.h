// Pictures as plain pixels, for work off the main thread: decoding with the toolkit's readers
// and handing the result to a TBitmap on the main thread (TBitmap takes the pixels over). No
// GUI; callable from any thread.
#pragma once

#include <cstdint>
#include <span>
#include <vector>

// Width x Height opaque pixels, top row first, each 0xFFRRGGBB (blue first in memory, as a
// bitmap canvas keeps them). An empty picture has no pixels.
struct PixelImage {
    int Width = 0;
    int Height = 0;
    std::vector<std::uint32_t> Pixels;

    PixelImage() = default;
    // Sized and black.
    PixelImage(int width, int height);

    std::uint32_t& At(int x, int y) { return Pixels[std::size_t(y) * std::size_t(Width) + x]; }
    std::uint32_t At(int x, int y) const { return Pixels[std::size_t(y) * std::size_t(Width) + x]; }
};

constexpr std::uint32_t OpaquePixel(int r, int g, int b) noexcept
{
    return 0xFF000000u | (std::uint32_t(r & 0xFF) << 16) | (std::uint32_t(g & 0xFF) << 8)
        | std::uint32_t(b & 0xFF);
}

// Decodes bytes holding a picture in the toolkit's format of that name ("BMP"), any alpha
// dropped. Raises EInvalidGraphic when the toolkit cannot read them. The bytes are trusted no
// further than the toolkit trusts them: check what the toolkit gets wrong before calling.
PixelImage DecodePicture(std::span<const std::uint8_t> bytes, const char* format);
