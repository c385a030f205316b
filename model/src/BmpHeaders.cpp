// Our own check of a BMP file's headers before the layer's reader sees it: the reader trusts
// the headers, and a pixel offset past the end, say, gives a picture of whatever memory or
// zeros follow instead of a failure.
#include "model/ImageDecoder.h"

#include <bit>

namespace {

// Little-endian reads. Callers first make sure at+1, or at+3 for u32, lies inside bytes.
std::uint32_t u16(std::span<const std::uint8_t> b, std::size_t at)
{
    return std::uint32_t(b[at]) | std::uint32_t(b[at + 1]) << 8;
}

std::uint32_t u32(std::span<const std::uint8_t> b, std::size_t at)
{
    return u16(b, at) | u16(b, at + 2) << 16;
}

[[noreturn]] void refuse(const std::string& why)
{
    throw EInvalidGraphic("The BMP picture is damaged: " + why + ".");
}

// A colour channel's mask: one run of 1 to 8 bits inside the pixel (or no alpha at all).
bool usableMask(std::uint32_t mask, int bitCount, bool mayBeEmpty)
{
    if (mask == 0)
        return mayBeEmpty;
    // Bits above the pixel depth are refused. A depth of 32 skips the test because shifting by 32
    // is undefined.
    if (bitCount < 32 && (mask >> bitCount) != 0)
        return false;
    // Trailing zeros are shifted off; the run is contiguous ones when adding 1 clears it. For
    // example, 0x0F00 gives 0xF, which passes, while 0x0F0F gives 0xF0F, whose AND with 0xF10 is
    // 0xF00, so it is refused.
    const std::uint32_t run = mask >> std::countr_zero(mask);
    return (run & (run + 1)) == 0 && std::popcount(run) <= 8;
}

enum : std::uint32_t { BiRgb = 0, BiRle8 = 1, BiRle4 = 2, BiBitFields = 3 };

} // namespace

// Checks in order: signature, header size, dimensions, depth against compression, masks, palette,
// pixel offset, and for uncompressed data the full pixel length. The first failing check raises
// EInvalidGraphic.
void CheckBmpHeaders(std::span<const std::uint8_t> bytes)
{
    constexpr std::size_t fileHeader = 14;
    // Eighteen bytes cover the file header plus the info header's size field at 14.
    if (bytes.size() < fileHeader + 4 || bytes[0] != 'B' || bytes[1] != 'M')
        refuse("no BMP file header");
    const std::uint64_t size = bytes.size();
    const std::uint64_t pixelOffset = u32(bytes, 10);
    const std::uint32_t infoSize = u32(bytes, fileHeader);
    if (infoSize != 12 && infoSize != 40 && infoSize != 52 && infoSize != 56 && infoSize != 108
        && infoSize != 124)
        refuse("an unknown header of " + std::to_string(infoSize) + " bytes");
    if (fileHeader + infoSize > size)
        refuse("the header is cut short");

    const std::size_t info = fileHeader;
    std::int64_t width, height;
    std::uint32_t planes, bitCount, compression = BiRgb, colorsUsed = 0;
    // The 12-byte header holds unsigned 16-bit dimensions and has no compression or colour-count
    // fields. Longer headers hold signed 32-bit dimensions.
    if (infoSize == 12) {
        width = u16(bytes, info + 4);
        height = u16(bytes, info + 6);
        planes = u16(bytes, info + 8);
        bitCount = u16(bytes, info + 10);
    } else {
        width = std::int32_t(u32(bytes, info + 4));
        height = std::int32_t(u32(bytes, info + 8));
        planes = u16(bytes, info + 12);
        bitCount = u16(bytes, info + 14);
        compression = u32(bytes, info + 16);
        colorsUsed = u32(bytes, info + 32);
    }
    // A negative height marks rows stored top first; the check continues with its magnitude.
    const bool topDown = height < 0;
    if (topDown)
        height = -height;
    if (planes != 1)
        refuse("planes other than 1");
    if (width <= 0 || height <= 0)
        refuse("no pixels");
    // Both values are at most 2^31, so their 64-bit product cannot overflow.
    if (width * height > MaxPicturePixels)
        refuse("too many pixels");

    const bool paletted = bitCount == 1 || bitCount == 4 || bitCount == 8;
    switch (compression) {
    case BiRgb:
        // Without compression, paletted depths and 24 are accepted, plus 16 and 32 for headers
        // longer than 12 bytes.
        if (!paletted && bitCount != 24 && (infoSize == 12 || (bitCount != 16 && bitCount != 32)))
            refuse("a bit depth of " + std::to_string(bitCount));
        break;
    case BiRle8:
    case BiRle4:
        // Run-length pictures are drawn bottom up; the depth must be the one of the runs.
        if (bitCount != (compression == BiRle8 ? 8u : 4u) || topDown)
            refuse("run-length data that does not match the bit depth");
        break;
    case BiBitFields:
        if (bitCount != 16 && bitCount != 32)
            refuse("colour masks on a depth of " + std::to_string(bitCount));
        break;
    default:
        refuse("compression " + std::to_string(compression));
    }

    // The colour masks follow a 40-byte header and are part of the longer ones.
    std::uint64_t end = fileHeader + infoSize;
    if (compression == BiBitFields) {
        if (infoSize == 40)
            end += 12;
        if (end > size)
            refuse("the colour masks are cut short");
        // The masks sit at offsets 40, 44 and 48 from the info header. Alpha at 52 is read only
        // when the header is at least 56 bytes, and otherwise counts as empty.
        const std::uint32_t alpha = infoSize >= 56 ? u32(bytes, info + 52) : 0;
        const int depth = int(bitCount);
        if (!usableMask(u32(bytes, info + 40), depth, false)
            || !usableMask(u32(bytes, info + 44), depth, false)
            || !usableMask(u32(bytes, info + 48), depth, false) || !usableMask(alpha, depth, true))
            refuse("unusable colour masks");
    }
    if (paletted) {
        // Palette entries are 3 bytes after a 12-byte header and 4 otherwise. For example, 8 bits
        // with colorsUsed 0 means 256 colours, or 1024 bytes.
        const std::uint32_t most = 1u << bitCount;
        if (colorsUsed > most)
            refuse("more palette colours than the depth allows");
        const std::uint32_t colors = colorsUsed == 0 ? most : colorsUsed;
        end += std::uint64_t(colors) * (infoSize == 12 ? 3 : 4);
        if (end > size)
            refuse("the palette is cut short");
    }
    // The pixel data must start after headers, masks and palette and before the end of the file.
    if (pixelOffset < end || pixelOffset >= size)
        refuse("the pixel data lies outside the file");
    if (compression == BiRgb || compression == BiBitFields) {
        // Rows are padded to 4 bytes. For example, width 3 at 24 bits is 72 bits, and (72+31)/32*4
        // gives 12 bytes. Run-length data has no fixed length, so it gets no such check.
        const std::uint64_t stride = (std::uint64_t(width) * bitCount + 31) / 32 * 4;
        if (pixelOffset + stride * std::uint64_t(height) > size)
            refuse("the pixel data is cut short");
    }
}
