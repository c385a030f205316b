// Reading a picture file and choosing its decoder; the thumbnail's size.
#include "model/ImageDecoder.h"

#include "JpegDecoder.h"
#include "model/Globals.h"
#include "platform/Paths.h"
#include "platform/Strings.h"

#include <cerrno>
#include <cmath>
#include <cstring>
#include <fcntl.h>
#include <new>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// The stamp holds size and modification time in nanoseconds, so a rewrite within the same second
// still shows.
FileStamp stampOf(const struct stat& st)
{
    return FileStamp { true, std::int64_t(st.st_size),
        std::int64_t(st.st_mtim.tv_sec) * 1'000'000'000 + st.st_mtim.tv_nsec };
}

// Closes the descriptor when it leaves scope, which covers every early return in
// DecodePictureFile.
class FileHandle {
public:
    explicit FileHandle(int fd)
        : m_fd(fd)
    {
    }
    FileHandle(const FileHandle&) = delete;
    FileHandle& operator=(const FileHandle&) = delete;
    ~FileHandle()
    {
        if (m_fd >= 0)
            ::close(m_fd);
    }
    int Get() const { return m_fd; }

private:
    int m_fd;
};

std::string systemError(const std::string& what, const std::string& fileName, int error)
{
    return what + " \"" + fileName + "\". " + std::strerror(error) + ".";
}

} // namespace

ImageFormat ImageFormatOf(std::string_view fileName)
{
    if (!IsSupportedImage(fileName))
        return ImageFormat::Unsupported;
    return UpperCase(ExtractFileExt(fileName)) == ".BMP" ? ImageFormat::Bmp : ImageFormat::Jpeg;
}

// The longer side becomes ThumbnailSide and the shorter is scaled and rounded, never below 1. With
// side S, 400×100 gives S by S/4. A square picture takes the second branch, giving S by S.
TSize ThumbnailSize(int width, int height)
{
    Assert(width > 0 && height > 0, "A thumbnail needs a picture of at least one pixel.");
    // nearbyint rounds halves to even in the default rounding mode.
    auto side = [](int part, int whole) {
        return std::max(1, int(std::nearbyint(double(ThumbnailSide) * part / whole)));
    };
    if (width > height)
        return { ThumbnailSide, side(height, width) };
    return { side(width, height), ThumbnailSide };
}

FileStamp ReadFileStamp(const std::string& fileName)
{
    struct stat st;
    // A file that cannot be stat'ed gives a default stamp.
    if (::stat(fileName.c_str(), &st) != 0)
        return {};
    return stampOf(st);
}

PixelImage DecodePictureBytes(
    std::span<const std::uint8_t> bytes, ImageFormat format, PictureKind kind)
{
    switch (format) {
    case ImageFormat::Jpeg:
        return DecodeJpeg(bytes, kind);
    case ImageFormat::Bmp: {
        // BMP headers are checked before the layer's decoder sees the bytes. Thumbnails are then
        // resized smoothly, while the JPEG decoder takes the kind itself.
        CheckBmpHeaders(bytes);
        PixelImage image = DecodePicture(bytes, "BMP");
        if (kind == PictureKind::Preview)
            return image;
        const TSize size = ThumbnailSize(image.Width, image.Height);
        return ResizeSmooth(image, size.cx, size.cy);
    }
    case ImageFormat::Unsupported:
        break;
    }
    throw EInvalidGraphic("The picture's format is not supported.");
}

// Failures come back as text in Error, with Ok set only after a successful decode. Where the file
// could be opened or stat'ed, Stamp is filled even on failure.
DecodedPicture DecodePictureFile(const std::string& fileName, PictureKind kind)
{
    DecodedPicture result;
    const ImageFormat format = ImageFormatOf(fileName);
    if (format == ImageFormat::Unsupported) {
        result.Stamp = ReadFileStamp(fileName);
        result.Error = "The file \"" + fileName + "\" is not a supported picture.";
        return result;
    }
    // Opening a FIFO for reading would wait for a writer; without blocking it opens at once
    // and is refused below as no regular file.
    FileHandle file(::open(fileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC));
    if (file.Get() < 0) {
        // errno is saved before ReadFileStamp can change it.
        const int error = errno;
        result.Stamp = ReadFileStamp(fileName);
        result.Error = systemError("Cannot open file", fileName, error);
        return result;
    }
    struct stat st;
    if (::fstat(file.Get(), &st) != 0) {
        result.Error = systemError("Cannot read file", fileName, errno);
        return result;
    }
    result.Stamp = stampOf(st);
    if (!S_ISREG(st.st_mode)) {
        result.Error = "The file \"" + fileName + "\" is not a regular file.";
        return result;
    }
    // Files known to be too large are refused before any buffer is made.
    if (st.st_size > MaxPictureFileBytes) {
        result.Error = "The file \"" + fileName + "\" is too large for a picture.";
        return result;
    }
    try {
        // Read to the end rather than to the size: some files tell no size.
        std::vector<std::uint8_t> bytes(std::size_t(st.st_size) + 1);
        std::size_t filled = 0;
        for (;;) {
            if (filled == bytes.size()) {
                if (std::int64_t(bytes.size()) > MaxPictureFileBytes) {
                    result.Error = "The file \"" + fileName + "\" is too large for a picture.";
                    return result;
                }
                bytes.resize(bytes.size() * 2);
            }
            const ssize_t n = ::read(file.Get(), bytes.data() + filled, bytes.size() - filled);
            // A read interrupted by a signal is retried.
            if (n < 0 && errno == EINTR)
                continue;
            if (n < 0) {
                result.Error = systemError("Cannot read file", fileName, errno);
                return result;
            }
            if (n == 0)
                break;
            filled += std::size_t(n);
        }
        if (filled == 0) {
            result.Error = "The file \"" + fileName + "\" is empty.";
            return result;
        }
        // Only the filled bytes are decoded, not the spare room at the end.
        result.Image
            = DecodePictureBytes(std::span<const std::uint8_t>(bytes.data(), filled), format, kind);
        result.Ok = true;
    } catch (const Exception& e) {
        result.Error = e.Message();
    } catch (const std::bad_alloc&) {
        result.Error = "Not enough memory for the picture in \"" + fileName + "\".";
    }
    return result;
}
