// Untrusted bytes through the picture decoders: as a JPEG and as a BMP, each for a thumbnail and
// for a preview. Each must end in EInvalidGraphic or in an opaque picture of the size promised:
// pixels for every point, and a thumbnail that fits the box with a side of 100.
#include "model/ImageDecoder.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

void check(const PixelImage& image, PictureKind kind)
{
    if (image.Width <= 0 || image.Height <= 0
        || image.Pixels.size() != std::size_t(image.Width) * std::size_t(image.Height))
        fail("a picture of " + std::to_string(image.Width) + " x " + std::to_string(image.Height)
            + " with " + std::to_string(image.Pixels.size()) + " pixels");
    if (kind == PictureKind::Thumbnail
        && (std::max(image.Width, image.Height) != ThumbnailSide
            || std::min(image.Width, image.Height) < 1))
        fail(
            "a thumbnail of " + std::to_string(image.Width) + " x " + std::to_string(image.Height));
    if (std::any_of(image.Pixels.begin(), image.Pixels.end(),
            [](std::uint32_t p) { return p >> 24 != 0xFF; }))
        fail("a pixel that is not opaque");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    for (ImageFormat format : { ImageFormat::Jpeg, ImageFormat::Bmp })
        for (PictureKind kind : { PictureKind::Thumbnail, PictureKind::Preview }) {
            try {
                check(DecodePictureBytes(bytes, format, kind), kind);
            } catch (const EInvalidGraphic&) {
            } catch (const Exception& e) {
                fail("another exception: " + e.Message());
            }
        }
    return 0;
}
