// JPEG through libjpeg (the 6b interface): read the header, pick the DCT scale, read the rows.
// libjpeg leaves a failing call by its error handler, which must not return; ours jumps back
// into the one step that called libjpeg, so every call sits in a small function that holds
// nothing a jump could leak, and the caller raises EJPEG from there.
#include "JpegDecoder.h"

#include "model/ImageDecoder.h"

#include <csetjmp>
#include <cstdio>
#include <jconfig.h> // first: which messages jerror.h lists depends on it
#include <jerror.h>
#include <jpeglib.h>
#include <vector>

namespace {

struct ErrorManager {
    jpeg_error_mgr Manager; // first, so libjpeg's pointer to it is a pointer to the whole
    std::jmp_buf Jump;
};

[[noreturn]] void errorExit(j_common_ptr info)
{
    std::longjmp(reinterpret_cast<ErrorManager*>(info->err)->Jump, 1);
}

// Warnings after which libjpeg goes on with made-up data (the rest of a scan grey, or blocks out
// of step with their places), so the file is damaged, not a picture. The others leave every pixel
// decoded and are common in real camera files: stray bytes between segments, odd scan fields of
// a sequential file, unknown JFIF or Adobe versions, a broken ICC profile (which we never use).
bool losesData(int code)
{
    switch (code) {
    case JWRN_JPEG_EOF: // the file cut short
    case JWRN_HIT_MARKER: // the scan's data ends before its last block
    case JWRN_HUFF_BAD_CODE:
    case JWRN_ARITH_BAD_CODE:
    case JWRN_MUST_RESYNC: // a restart marker missing: blocks skipped or repeated
        return true;
    default:
        return false;
    }
}

void emitMessage(j_common_ptr info, int level)
{
    if (level >= 0)
        return;
    if (losesData(info->err->msg_code))
        errorExit(info);
    ++info->err->num_warnings;
}

void outputMessage(j_common_ptr)
{
}

// Scanned libjpeg state. Each step gives false when libjpeg gave up, with its message number
// in ErrorCode.
class Decompressor {
public:
    Decompressor()
    {
        Info.err = jpeg_std_error(&m_errors.Manager);
        m_errors.Manager.error_exit = errorExit;
        m_errors.Manager.emit_message = emitMessage;
        m_errors.Manager.output_message = outputMessage;
    }
    Decompressor(const Decompressor&) = delete;
    Decompressor& operator=(const Decompressor&) = delete;
    ~Decompressor()
    {
        if (m_created)
            jpeg_destroy_decompress(&Info);
    }

    int ErrorCode() const { return m_errors.Manager.msg_code; }

    bool Open(const std::uint8_t* data, std::size_t size)
    {
        if (setjmp(m_errors.Jump))
            return false;
        jpeg_create_decompress(&Info);
        m_created = true;
        // Progressive files keep all coefficients; past this libjpeg fails instead of trying.
        Info.mem->max_memory_to_use = 512L << 20;
        jpeg_mem_src(&Info, data, static_cast<unsigned long>(size));
        jpeg_read_header(&Info, TRUE);
        return true;
    }

    bool CalcOutputDimensions()
    {
        if (setjmp(m_errors.Jump))
            return false;
        jpeg_calc_output_dimensions(&Info);
        return true;
    }

    bool Start()
    {
        if (setjmp(m_errors.Jump))
            return false;
        jpeg_start_decompress(&Info);
        return true;
    }

    bool ReadRow(JSAMPROW row)
    {
        if (setjmp(m_errors.Jump))
            return false;
        return jpeg_read_scanlines(&Info, &row, 1) == 1;
    }

    jpeg_decompress_struct Info {};

private:
    ErrorManager m_errors {};
    bool m_created = false;
};

[[noreturn]] void raise(const Decompressor& jpeg)
{
    throw EJPEG("JPEG error #" + std::to_string(jpeg.ErrorCode()));
}

// Four-colour rows to opaque pixels. Adobe's files store the inks inverted (255 is no ink),
// which its marker tells.
void cmykToPixels(const JSAMPLE* in, std::uint32_t* out, int width, bool inverted)
{
    for (int x = 0; x < width; ++x, in += 4) {
        int c = in[0], m = in[1], y = in[2], k = in[3];
        if (!inverted) {
            c = 255 - c;
            m = 255 - m;
            y = 255 - y;
            k = 255 - k;
        }
        out[x] = OpaquePixel((c * k + 127) / 255, (m * k + 127) / 255, (y * k + 127) / 255);
    }
}

} // namespace

PixelImage DecodeJpeg(std::span<const std::uint8_t> bytes, PictureKind kind)
{
    Decompressor jpeg;
    if (!jpeg.Open(bytes.data(), bytes.size()))
        raise(jpeg);
    jpeg_decompress_struct& info = jpeg.Info;
    const bool fourColour = info.jpeg_color_space == JCS_CMYK || info.jpeg_color_space == JCS_YCCK;
    // libjpeg writes the other kinds straight in our pixel layout.
    info.out_color_space = fourColour ? JCS_CMYK : JCS_EXT_BGRA;
    const int width = int(info.image_width);
    const int height = int(info.image_height);
    TSize target { width, height };
    if (std::int64_t(width) * height
        > (kind == PictureKind::Preview ? MaxPicturePixels : MaxJpegThumbnailPixels))
        throw EInvalidGraphic("The picture is too large.");
    if (kind == PictureKind::Thumbnail) {
        // The smallest of libjpeg's scales n/8 that keeps both sides at least the target's.
        target = ThumbnailSize(width, height);
        for (unsigned n = 1; n <= 8; ++n) {
            info.scale_num = n;
            info.scale_denom = 8;
            if (!jpeg.CalcOutputDimensions())
                raise(jpeg);
            if (int(info.output_width) >= target.cx && int(info.output_height) >= target.cy)
                break;
        }
    }
    if (!jpeg.Start())
        raise(jpeg);
    const int outWidth = int(info.output_width);
    const int outHeight = int(info.output_height);
    std::vector<JSAMPLE> fourColourRow(fourColour ? static_cast<std::size_t>(outWidth) * 4 : 0);
    auto readRow = [&](std::uint32_t* out) {
        JSAMPROW row = fourColour ? fourColourRow.data() : reinterpret_cast<JSAMPROW>(out);
        if (!jpeg.ReadRow(row))
            raise(jpeg);
        if (fourColour)
            cmykToPixels(row, out, outWidth, info.saw_Adobe_marker);
    };
    if (kind == PictureKind::Preview) {
        PixelImage image(outWidth, outHeight);
        for (int y = 0; y < outHeight; ++y)
            readRow(&image.At(0, y));
        return image;
    }
    SmoothResizer resizer(outWidth, outHeight, target.cx, target.cy);
    std::vector<std::uint32_t> row(static_cast<std::size_t>(outWidth));
    for (int y = 0; y < outHeight; ++y) {
        readRow(row.data());
        resizer.AddRow(row.data());
    }
    return resizer.Finish();
}
