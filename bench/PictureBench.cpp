// Thumbnails of a 1280 x 960 JPEG: the loader's decode of a file (read, libjpeg at 1/8, smooth
// resize to 100 x 75) against the least any program must do, a bare libjpeg decode of the same
// file at 1/8 (160 x 120). ThumbnailAgainstBareDecode runs the two in turn and reports the ratio
// of their medians, which a shared machine's drift cannot tilt.
#include "model/ImageDecoder.h"

#include <algorithm>
#include <benchmark/benchmark.h>
#include <chrono>
#include <cstdio>
#include <filesystem>
#include <jpeglib.h>
#include <stdexcept>
#include <unistd.h>
#include <vector>

namespace {

// A photo-like picture: smooth gradients with fine noise, so the entropy decoding has real work.
std::vector<std::uint8_t> photoJpeg(int width, int height)
{
    jpeg_compress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_compress(&info);
    unsigned char* buffer = nullptr;
    unsigned long size = 0;
    jpeg_mem_dest(&info, &buffer, &size);
    info.image_width = JDIMENSION(width);
    info.image_height = JDIMENSION(height);
    info.input_components = 3;
    info.in_color_space = JCS_RGB;
    jpeg_set_defaults(&info);
    jpeg_set_quality(&info, 90, TRUE);
    // The quality is 90 with baseline forced, so the file decodes like a typical camera JPEG.
    jpeg_start_compress(&info, TRUE);
    std::vector<JSAMPLE> row(std::size_t(width) * 3);
    // A fixed seed makes every run encode the same picture.
    std::uint32_t seed = 12345;
    while (info.next_scanline < info.image_height) {
        const int y = int(info.next_scanline);
        for (int x = 0; x < width; ++x) {
            seed = seed * 1103515245u + 12345u;
            // The top five bits give 0..31, so the noise ranges from -16 to 15.
            const int noise = int(seed >> 27) - 16;
            // The red channel ramps across the width, so x = 640 of 1280 gives 127 before noise;
            // green ramps down the height and blue repeats every 256 pixels along the diagonal,
            // and clamping keeps each channel within 0..255 after the noise is added.
            row[std::size_t(x) * 3] = JSAMPLE(std::clamp(x * 255 / width + noise, 0, 255));
            row[std::size_t(x) * 3 + 1] = JSAMPLE(std::clamp(y * 255 / height + noise, 0, 255));
            row[std::size_t(x) * 3 + 2] = JSAMPLE(std::clamp((x + y) % 256 + noise, 0, 255));
        }
        JSAMPROW rows[] = { row.data() };
        jpeg_write_scanlines(&info, rows, 1);
    }
    jpeg_finish_compress(&info);
    // The bytes are copied out before the compressor is destroyed and its malloc'd buffer is
    // freed.
    std::vector<std::uint8_t> bytes(buffer, buffer + size);
    jpeg_destroy_compress(&info);
    std::free(buffer);
    return bytes;
}

const std::string& photoFile()
{
    // The lambda runs once, so every benchmark reads the same file, written on first use; if the
    // file cannot be opened or is written short, the call throws.
    static const std::string path = [] {
        const std::string name = (std::filesystem::temp_directory_path()
            / ("ov-bench-" + std::to_string(getpid()) + ".jpg"))
                                     .string();
        const std::vector<std::uint8_t> bytes = photoJpeg(1280, 960);
        std::FILE* f = std::fopen(name.c_str(), "wb");
        if (!f || std::fwrite(bytes.data(), 1, bytes.size(), f) != bytes.size())
            throw std::runtime_error("cannot write " + name);
        std::fclose(f);
        return name;
    }();
    return path;
}

struct RemoveFileAtExit {
    ~RemoveFileAtExit()
    {
        // The error_code overload keeps a failed removal from throwing during static destruction.
        std::error_code ignored;
        std::filesystem::remove(photoFile(), ignored);
    }
} removeFileAtExit;

void thumbnail()
{
    DecodedPicture picture = DecodePictureFile(photoFile(), PictureKind::Thumbnail);
    // 100 x 75 keeps the source's 4:3 shape; any other size or a failed decode aborts the run.
    if (!picture.Ok || picture.Image.Width != 100 || picture.Image.Height != 75)
        throw std::runtime_error("no thumbnail: " + picture.Error);
    benchmark::DoNotOptimize(picture.Image.Pixels.data());
}

// The least a thumbnail needs: the file read and decoded by libjpeg at 1/8, nothing more.
void bareEighthDecode()
{
    // The file is opened on each call, so the read is counted here as well as in the thumbnail.
    std::FILE* f = std::fopen(photoFile().c_str(), "rb");
    if (!f)
        throw std::runtime_error("cannot read the picture");
    jpeg_decompress_struct info {};
    jpeg_error_mgr errors {};
    info.err = jpeg_std_error(&errors);
    jpeg_create_decompress(&info);
    jpeg_stdio_src(&info, f);
    jpeg_read_header(&info, TRUE);
    info.scale_num = 1;
    info.scale_denom = 8;
    jpeg_start_decompress(&info);
    // 1280 / 8 = 160 and 960 / 8 = 120; a libjpeg build that ignores the scale would make the
    // comparison meaningless, so the call throws.
    if (info.output_width != 160 || info.output_height != 120)
        throw std::runtime_error("libjpeg did not scale to 1/8");
    // One row buffer is reused for every scanline.
    std::vector<JSAMPLE> row(std::size_t(info.output_width) * std::size_t(info.output_components));
    while (info.output_scanline < info.output_height) {
        JSAMPROW rows[] = { row.data() };
        jpeg_read_scanlines(&info, rows, 1);
    }
    jpeg_finish_decompress(&info);
    jpeg_destroy_decompress(&info);
    std::fclose(f);
    benchmark::DoNotOptimize(row.data());
}

void BM_JpegThumbnail1280x960(benchmark::State& state)
{
    for (auto _ : state)
        thumbnail();
}
BENCHMARK(BM_JpegThumbnail1280x960)->Unit(benchmark::kMicrosecond);

void BM_BareLibjpegEighth1280x960(benchmark::State& state)
{
    for (auto _ : state)
        bareEighthDecode();
}
BENCHMARK(BM_BareLibjpegEighth1280x960)->Unit(benchmark::kMicrosecond);

void BM_ThumbnailAgainstBareDecode(benchmark::State& state)
{
    using Clock = std::chrono::steady_clock;
    std::vector<double> ours, bare;
    // The two decodes run back to back within each iteration, so a slowdown of the machine affects
    // both samples alike.
    for (auto _ : state) {
        auto start = Clock::now();
        thumbnail();
        auto middle = Clock::now();
        bareEighthDecode();
        auto end = Clock::now();
        ours.push_back(std::chrono::duration<double, std::micro>(middle - start).count());
        bare.push_back(std::chrono::duration<double, std::micro>(end - middle).count());
    }
    auto median = [](std::vector<double>& v) {
        // Partial sorting puts the middle element in place; with 5 samples that is index 2, and
        // with an even count it is the upper of the two middle values.
        std::nth_element(v.begin(), v.begin() + long(v.size() / 2), v.end());
        return v[v.size() / 2];
    };
    const double oursMedian = median(ours), bareMedian = median(bare);
    state.counters["thumbnail_us"] = oursMedian;
    state.counters["bare_us"] = bareMedian;
    // A ratio above 1 means the thumbnail costs more than the bare decode.
    state.counters["ratio"] = oursMedian / bareMedian;
}
BENCHMARK(BM_ThumbnailAgainstBareDecode)->Unit(benchmark::kMicrosecond)->MinTime(2.0);

} // namespace
