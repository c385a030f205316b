// Pictures written by the tests themselves: JPEGs through libjpeg's compressor (baseline,
// progressive, grey, four-colour) and BMPs byte by byte, with the pixels a reader must find.
#pragma once

#include "platform/PixelImage.h"

#include <cstdint>
#include <cstdio>
#include <fstream>
#include <jpeglib.h>
#include <stdexcept>
#include <string>
#include <vector>

namespace pictures {

using Bytes = std::vector<std::uint8_t>;

inline int red(std::uint32_t p)
{
    return int(p >> 16 & 0xFF);
}
inline int green(std::uint32_t p)
{
    return int(p >> 8 & 0xFF);
}
inline int blue(std::uint32_t p)
{
    return int(p & 0xFF);
}

// Four flat quarters (top left, top right, bottom left, bottom right), which survive JPEG's
// loss and any scaling away from their borders.
inline PixelImage quarters(int width, int height, const std::uint32_t (&colours)[4])
{
    PixelImage image(width, height);
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x)
            image.At(x, y) = colours[(y >= height / 2 ? 2 : 0) + (x >= width / 2 ? 1 : 0)];
    return image;
}

enum class JpegStyle { Baseline, Progressive, Grey, Cmyk };

// Quality 100 with full-resolution colour. Grey keeps the green channel; four-colour files are
// written as Adobe writes them (inks inverted, black 255 = none), so they read back as image.
inline Bytes jpegBytes(const PixelImage& image, JpegStyle style)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(image.Width);
    info.image_height = JDIMENSION(image.Height);
    switch (style) {
    case JpegStyle::Grey:
        info.input_components = 1;
        info.in_color_space = JCS_GRAYSCALE;
        break;
    case JpegStyle::Cmyk:
        info.input_components = 4;
        info.in_color_space = JCS_CMYK;
        break;
    default:
        info.input_components = 3;
        info.in_color_space = JCS_RGB;
    }
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 100, TRUE);
    for (int c = 0; c < info.num_components; ++c)
        info.comp_info[c].h_samp_factor = info.comp_info[c].v_samp_factor = 1;
    if (style == JpegStyle::Progressive)
        jpeg_simple_progression(&info);
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(image.Width) * 4);
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t p = image.At(x, y);
            JSAMPLE* out = &row[std::size_t(x) * std::size_t(info.input_components)];
            if (style == JpegStyle::Grey) {
                out[0] = JSAMPLE(green(p));
            } else if (style == JpegStyle::Cmyk) {
                out[0] = JSAMPLE(red(p));
                out[1] = JSAMPLE(green(p));
                out[2] = JSAMPLE(blue(p));
                out[3] = 255;
            } else {
                out[0] = JSAMPLE(red(p));
                out[1] = JSAMPLE(green(p));
                out[2] = JSAMPLE(blue(p));
            }
        }
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    Bytes bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

// The same JPEG with its frame header claiming another size.
inline Bytes withJpegSize(Bytes bytes, int width, int height)
{
    for (std::size_t i = 2; i + 9 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && (bytes[i + 1] == 0xC0 || bytes[i + 1] == 0xC2)) {
            bytes[i + 5] = std::uint8_t(height >> 8);
            bytes[i + 6] = std::uint8_t(height);
            bytes[i + 7] = std::uint8_t(width >> 8);
            bytes[i + 8] = std::uint8_t(width);
            return bytes;
        }
    throw std::logic_error("no frame header");
}

inline void put16(Bytes& b, std::size_t at, std::uint32_t v)
{
    b[at] = std::uint8_t(v);
    b[at + 1] = std::uint8_t(v >> 8);
}
inline void put32(Bytes& b, std::size_t at, std::uint32_t v)
{
    put16(b, at, v & 0xFFFF);
    put16(b, at + 2, v >> 16);
}

// A BMP with a 40-byte header: the file header, the info header, the palette, then pixels.
inline Bytes bmpBytes(int width, int height, int bitCount, std::uint32_t compression,
    const std::vector<std::uint32_t>& palette, const Bytes& pixels)
{
    const std::size_t offset = 14 + 40 + palette.size() * 4;
    Bytes b(offset);
    b[0] = 'B';
    b[1] = 'M';
    put32(b, 2, std::uint32_t(offset + pixels.size()));
    put32(b, 10, std::uint32_t(offset));
    put32(b, 14, 40);
    put32(b, 18, std::uint32_t(width));
    put32(b, 22, std::uint32_t(height));
    put16(b, 26, 1);
    put16(b, 28, std::uint32_t(bitCount));
    put32(b, 30, compression);
    put32(b, 34, std::uint32_t(pixels.size()));
    put32(b, 46, std::uint32_t(palette.size()));
    for (std::size_t i = 0; i < palette.size(); ++i)
        put32(b, 54 + 4 * i, palette[i] & 0xFFFFFF);
    b.insert(b.end(), pixels.begin(), pixels.end());
    return b;
}

// Uncompressed 24-bit rows, bottom row first unless topDown, each padded to 4 bytes.
inline Bytes bmp24(const PixelImage& image, bool topDown)
{
    Bytes pixels;
    for (int i = 0; i < image.Height; ++i) {
        const int y = topDown ? i : image.Height - 1 - i;
        for (int x = 0; x < image.Width; ++x) {
            const std::uint32_t p = image.At(x, y);
            pixels.insert(pixels.end(),
                { std::uint8_t(blue(p)), std::uint8_t(green(p)), std::uint8_t(red(p)) });
        }
        while (pixels.size() % 4)
            pixels.push_back(0);
    }
    return bmpBytes(image.Width, topDown ? -image.Height : image.Height, 24, 0, {}, pixels);
}

inline void writeFile(const std::string& path, const Bytes& bytes)
{
    std::ofstream out(path, std::ios::binary);
    out.write(reinterpret_cast<const char*>(bytes.data()), std::streamsize(bytes.size()));
    if (!out)
        throw std::runtime_error("cannot write " + path);
}

// A small BMP of the given size, for tests that care about sizes and not pixels.
inline Bytes plainBmp(int width, int height, std::uint32_t colour = OpaquePixel(10, 120, 230))
{
    PixelImage image(width, height);
    for (std::uint32_t& p : image.Pixels)
        p = colour;
    return bmp24(image, false);
}

} // namespace pictures
