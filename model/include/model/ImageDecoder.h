// Turning image files into pixels, on any thread: JPEG through libjpeg with its DCT scaling, BMP
// through the layer's reader once our own check of its headers passed, and the smooth resize to
// a thumbnail. Touches no file record, cache or control; the loader's workers call it.
#pragma once

#include "platform/Exceptions.h"
#include "platform/PixelImage.h"
#include "platform/Types.h"

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <string_view>

// A failure inside libjpeg; the message is "JPEG error #" and libjpeg's message number.
OV_DECLARE_EXCEPTION(EJPEG, EInvalidGraphic, "JPEG error");

// What a picture is made for: a thumbnail fits a 100 x 100 box, a preview keeps its own size.
enum class PictureKind { Thumbnail, Preview };

// The reader a file gets, by its extension as IsSupportedImage tests it.
enum class ImageFormat { Unsupported, Jpeg, Bmp };
ImageFormat ImageFormatOf(std::string_view fileName);

constexpr int ThumbnailSide = 100;
// No picture is decoded to more pixels than this (a preview, or a BMP before it is scaled).
constexpr std::int64_t MaxPicturePixels = std::int64_t(64) << 20;
// A JPEG's thumbnail reads at most an eighth of each side, so it may come from a bigger picture:
// 256 Mpx is well over the largest cameras' pictures (about 150 Mpx), and a header claiming
// more is taken for damage instead of seconds spent decoding made-up data.
constexpr std::int64_t MaxJpegThumbnailPixels = std::int64_t(256) << 20;
// Files longer than this are not read.
constexpr std::int64_t MaxPictureFileBytes = std::int64_t(512) << 20;

// The thumbnail of a width x height picture: the longer side 100 (the width for a square), the
// other 100 x short / long rounded half to even, and never 0, as a 0-pixel side would make
// every later fit divide by zero.
TSize ThumbnailSize(int width, int height);

// What a file was when it was read: its size and modification time, or that it did not exist.
struct FileStamp {
    bool Exists = false;
    std::int64_t Size = 0;
    std::int64_t ModifiedNs = 0;

    bool operator==(const FileStamp&) const = default;
};

// The stamp of fileName now (links followed).
FileStamp ReadFileStamp(const std::string& fileName);

// Decodes a whole picture held in bytes: to its own size for a preview, or scaled smoothly to
// ThumbnailSize for a thumbnail (a JPEG first by libjpeg's DCT scaling, to the smallest size
// that keeps both sides at least the thumbnail's). Raises EInvalidGraphic (EJPEG from libjpeg)
// for bytes that are no such picture, data libjpeg would have to make up, or a picture over
// MaxPicturePixels (a JPEG thumbnail: MaxJpegThumbnailPixels).
PixelImage DecodePictureBytes(
    std::span<const std::uint8_t> bytes, ImageFormat format, PictureKind kind);

// Raises EInvalidGraphic unless bytes start with BMP headers the layer's reader can be trusted
// with: known header and compression, sizes and bit depth that agree, colour masks and palette
// inside the file, and all pixel data of an uncompressed picture inside the file.
void CheckBmpHeaders(std::span<const std::uint8_t> bytes);

// One file read and decoded: the picture, or why there is none, and the stamp of what was read.
struct DecodedPicture {
    PixelImage Image;
    bool Ok = false;
    std::string Error;
    FileStamp Stamp;
};

// Reads and decodes fileName; never throws. Unsupported extensions fail without opening the
// file, and only regular files are read (a FIFO, device or directory fails at once).
DecodedPicture DecodePictureFile(const std::string& fileName, PictureKind kind);

// A smooth resize fed one row at a time, so that a picture far bigger than its result never
// needs to be held whole: each side is averaged over the area a target pixel covers when it
// shrinks and interpolated linearly when it grows.
class SmoothResizer {
public:
    SmoothResizer(int sourceWidth, int sourceHeight, int width, int height);
    SmoothResizer(const SmoothResizer&) = delete;
    SmoothResizer& operator=(const SmoothResizer&) = delete;
    ~SmoothResizer();

    // The next source row, top first: sourceWidth pixels 0xFFRRGGBB.
    void AddRow(const std::uint32_t* row);
    // The result once every source row was added.
    PixelImage Finish();

private:
    struct Impl;
    std::unique_ptr<Impl> m_impl;
};

// The whole of source resized smoothly.
PixelImage ResizeSmooth(const PixelImage& source, int width, int height);
