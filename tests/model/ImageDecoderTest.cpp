// Decoding pictures the tests wrote: JPEG kinds and BMP layouts against the pixels they hold, at
// full size and as thumbnails; thumbnail sizes; damaged and odd files that must fail cleanly.
#include "model/ImageDecoder.h"

#include "PictureFiles.h"
#include "TempDir.h"

#include <filesystem>
#include <gtest/gtest.h>
#include <jerror.h>
#include <sys/stat.h>
#include <unistd.h>

using namespace pictures;

namespace {

// One colour per quarter, distinct in every channel, so a mixed-up quarter or channel shows up.
const std::uint32_t colours[4] = { OpaquePixel(200, 30, 40), OpaquePixel(20, 180, 60),
    OpaquePixel(40, 60, 220), OpaquePixel(250, 250, 250) };

// Whether image shows the four quarters, probed in the middle of each.
void expectQuarters(const PixelImage& image, const std::uint32_t (&expected)[4], int tolerance)
{
    // The probes sit at a quarter and three quarters of each side; q % 2 picks the column and q /
    // 2 the row, so q runs top left, top right, bottom left, bottom right.
    const int xs[2] = { image.Width / 4, image.Width * 3 / 4 };
    const int ys[2] = { image.Height / 4, image.Height * 3 / 4 };
    for (int q = 0; q < 4; ++q) {
        const std::uint32_t got = image.At(xs[q % 2], ys[q / 2]);
        const std::uint32_t want = expected[q];
        SCOPED_TRACE("quarter " + std::to_string(q));
        EXPECT_NEAR(red(got), red(want), tolerance);
        EXPECT_NEAR(green(got), green(want), tolerance);
        EXPECT_NEAR(blue(got), blue(want), tolerance);
        // Every decoded pixel must be opaque: the top byte is alpha.
        EXPECT_EQ(got >> 24, 0xFFu);
    }
}

struct JpegCase {
    const char* name;
    JpegStyle style;
};

// Lets gtest print a case by its name instead of its bytes.
void PrintTo(const JpegCase& c, std::ostream* os)
{
    *os << c.name;
}

// The same JPEG with bytes that belong to no segment before its frame header, as some cameras
// write them: libjpeg warns and skips them.
Bytes withStrayBytesBeforeFrame(Bytes bytes)
{
    // The search starts past the two-byte start-of-image marker; the first FF C0 pair is taken as
    // the baseline frame header, and three bytes go in just before it.
    for (std::size_t i = 2; i + 1 < bytes.size(); ++i)
        if (bytes[i] == 0xFF && bytes[i + 1] == 0xC0) {
            bytes.insert(bytes.begin() + long(i), { 0x12, 0x34, 0x56 });
            return bytes;
        }
    throw std::logic_error("no frame header");
}

class JpegKinds : public ::testing::TestWithParam<JpegCase> { };

} // namespace

TEST_P(JpegKinds, DecodeToTheirPixelsAtFullSizeAndAsThumbnails)
{
    // A grey JPEG is expected to show each quarter at the green level of its source colour.
    const JpegStyle style = GetParam().style;
    std::uint32_t expected[4];
    for (int q = 0; q < 4; ++q) {
        const int g = green(colours[q]);
        expected[q] = style == JpegStyle::Grey ? OpaquePixel(g, g, g) : colours[q];
    }
    // Wide enough for libjpeg's smallest scale (1/8 gives 160 x 120 for a 100 x 75 thumbnail).
    const Bytes jpeg = jpegBytes(quarters(1280, 960, colours), style);
    const PixelImage preview = DecodePictureBytes(jpeg, ImageFormat::Jpeg, PictureKind::Preview);
    ASSERT_EQ(preview.Width, 1280);
    ASSERT_EQ(preview.Height, 960);
    // JPEG is lossy, so each channel may differ by up to 3.
    expectQuarters(preview, expected, 3);

    const PixelImage thumbnail
        = DecodePictureBytes(jpeg, ImageFormat::Jpeg, PictureKind::Thumbnail);
    ASSERT_EQ(thumbnail.Width, 100);
    ASSERT_EQ(thumbnail.Height, 75);
    expectQuarters(thumbnail, expected, 3);
}

// Each JPEG kind runs as its own test, named after its case.
INSTANTIATE_TEST_SUITE_P(Decoder, JpegKinds,
    ::testing::Values(JpegCase { "Baseline", JpegStyle::Baseline },
        JpegCase { "Progressive", JpegStyle::Progressive }, JpegCase { "Grey", JpegStyle::Grey },
        JpegCase { "Cmyk", JpegStyle::Cmyk }),
    [](const auto& test) { return std::string(test.param.name); });

TEST(Decoder, BmpLayoutsGiveTheirExactPixels)
{
    // 5 x 3: an odd width pads every 24-bit row, and every pixel differs.
    PixelImage image(5, 3);
    // Worked at the corners: x = 4 gives red 160, y = 2 gives green 160, and blue falls to 255 -
    // 120 - 40 = 95 at most, so every channel stays within a byte.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            image.At(x, y) = OpaquePixel(40 * x, 80 * y, 255 - 30 * x - 20 * y);

    // Paletted pictures: colour index x + y (mod 4), stored bottom row first.
    const std::vector<std::uint32_t> palette
        = { 0x000000, 0xFF0000, 0x00FF00, 0x0000FF }; // as BMP stores them: 0xRRGGBB
    PixelImage indexed(5, 3);
    Bytes rows8, rle8;
    // Rows are written bottom row first; each holds 5 index bytes, then 3 zero bytes so its length
    // of 8 is a multiple of 4.
    for (int y = 2; y >= 0; --y) {
        for (int x = 0; x < 5; ++x)
            rows8.push_back(std::uint8_t((x + y) % 4));
        rows8.insert(rows8.end(), 3, 0);
    }
    // The expected image is top-down, each index mapped through the palette and made opaque.
    for (int y = 0; y < 3; ++y)
        for (int x = 0; x < 5; ++x)
            indexed.At(x, y) = palette[std::size_t((x + y) % 4)] | 0xFF000000u;
    // Each row bottom first: an absolute run of three indexes (padded to a word), a run of two
    // equal ones where the pattern allows, then end of line; end of picture after the last.
    for (int y = 2; y >= 0; --y) {
        const auto at = [&](int x) { return std::uint8_t((x + y) % 4); };
        // An absolute run: 0, then a count of 3, three indexes, and one pad byte to keep the run
        // an even length.
        rle8.insert(rle8.end(), { 0, 3, at(0), at(1), at(2), 0 });
        // Two encoded runs of one pixel each, for x = 3 and x = 4, then 0, 0 ends the line.
        rle8.insert(rle8.end(), { 1, at(3), 1, at(4), 0, 0 });
    }
    // The last line's closing 0, 0 becomes 0, 1, which ends the picture.
    rle8.back() = 1;

    struct Case {
        const char* name;
        Bytes bytes;
        const PixelImage& expected;
    };
    // The top-down BMP stores the same pixels with rows in display order; the 8-bit cases differ
    // only in compression, 0 for raw rows and 1 for run-length.
    const Case cases[] = {
        { "24-bit bottom-up", bmp24(image, false), image },
        { "24-bit top-down", bmp24(image, true), image },
        { "8-bit paletted", bmpBytes(5, 3, 8, 0, palette, rows8), indexed },
        { "8-bit run-length", bmpBytes(5, 3, 8, 1, palette, rle8), indexed },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const PixelImage got = DecodePictureBytes(c.bytes, ImageFormat::Bmp, PictureKind::Preview);
        ASSERT_EQ(got.Width, 5);
        ASSERT_EQ(got.Height, 3);
        // BMP is lossless, so every pixel must match exactly.
        EXPECT_EQ(got.Pixels, c.expected.Pixels);
    }
}

TEST(Decoder, BmpThumbnailsAreScaledSmoothly)
{
    const Bytes bmp = bmp24(quarters(400, 300, colours), false);
    const PixelImage thumbnail = DecodePictureBytes(bmp, ImageFormat::Bmp, PictureKind::Thumbnail);
    ASSERT_EQ(thumbnail.Width, 100);
    ASSERT_EQ(thumbnail.Height, 75);
    // Tolerance 0: each probe lies well inside a uniform quarter, so smooth scaling keeps its
    // colour exactly.
    expectQuarters(thumbnail, colours, 0);
}

TEST(Decoder, ThumbnailSizesKeepTheProportionsAndNeverASideOfZero)
{
    struct Case {
        int width, height, thumbWidth, thumbHeight;
    };
    // Small pictures are enlarged to the box as well (1 x 1 gives 100 x 100), and the largest
    // 16-bit sides must not overflow.
    const Case cases[] = {
        { 400, 300, 100, 75 },
        { 300, 400, 75, 100 },
        { 200, 200, 100, 100 },
        { 200, 125, 100, 62 }, // 62.5 rounds to even
        { 200, 130, 100, 65 },
        { 1000, 3, 100, 1 }, // 0.3 would round to 0
        { 3, 1000, 1, 100 },
        { 1, 1, 100, 100 },
        { 65535, 65535, 100, 100 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        const TSize size = ThumbnailSize(c.width, c.height);
        EXPECT_EQ(size.cx, c.thumbWidth);
        EXPECT_EQ(size.cy, c.thumbHeight);
    }
}

TEST(Decoder, SmoothResizeAveragesWhenShrinkingAndBlendsWhenGrowing)
{
    PixelImage stripes(4, 1);
    stripes.Pixels = { OpaquePixel(0, 0, 0), OpaquePixel(200, 200, 200), OpaquePixel(0, 0, 0),
        OpaquePixel(200, 200, 200) };
    // Each half-size pixel averages one black and one grey source pixel: (0 + 200) / 2 = 100.
    const PixelImage half = ResizeSmooth(stripes, 2, 1);
    EXPECT_EQ(half.Pixels, std::vector<std::uint32_t>(2, OpaquePixel(100, 100, 100)));
    // A third of the way: each target pixel covers one and a third source pixels.
    const PixelImage thirds = ResizeSmooth(stripes, 3, 1);
    // Target pixel 0 covers all of source 0 and a third of source 1: (0 + 200 / 3) / (4 / 3) = 50;
    // target 1 covers two thirds each of a grey and a black pixel, giving 100.
    EXPECT_EQ(thirds.Pixels[0], OpaquePixel(50, 50, 50));
    EXPECT_EQ(thirds.Pixels[1], OpaquePixel(100, 100, 100));

    PixelImage two(2, 1);
    two.Pixels = { OpaquePixel(0, 0, 0), OpaquePixel(200, 200, 200) };
    // With one source row both target rows match; the edges keep the source values, and x = 1 and
    // x = 2 lie at a quarter and three quarters of the way from black to grey: 50 and 150.
    const PixelImage grown = ResizeSmooth(two, 4, 2);
    EXPECT_EQ(grown.At(0, 0), OpaquePixel(0, 0, 0));
    EXPECT_EQ(grown.At(1, 1), OpaquePixel(50, 50, 50));
    EXPECT_EQ(grown.At(2, 0), OpaquePixel(150, 150, 150));
    EXPECT_EQ(grown.At(3, 1), OpaquePixel(200, 200, 200));
}

TEST(Decoder, DamagedAndOddFilesFailWithAReason)
{
    TempDir dir;
    const Bytes jpeg = jpegBytes(quarters(64, 48, colours), JpegStyle::Baseline);
    const Bytes progressive = jpegBytes(quarters(64, 48, colours), JpegStyle::Progressive);
    const Bytes bmp = bmp24(quarters(8, 6, colours), false);
    // Copies the valid BMP and overwrites a 16- or 32-bit field at a byte offset; the offsets are
    // the BMP header fields the case names give.
    auto bmpWith = [&](std::size_t at, std::uint32_t value, int width) {
        Bytes b = bmp;
        (width == 2 ? put16 : put32)(b, at, value);
        return b;
    };
    auto cut
        = [](const Bytes& b, std::size_t size) { return Bytes(b.begin(), b.begin() + long(size)); };

    struct Case {
        const char* name;
        std::string file;
        Bytes bytes;
    };
    // Every case is a file some part of the decoder must turn down: cut data, empty files, sizes
    // too large, header fields out of range, a BMP under a JPEG name and plain text.
    std::vector<Case> cases = {
        { "JPEG cut short", "cut.jpg", cut(jpeg, jpeg.size() / 2) },
        { "progressive JPEG cut short", "cutp.jpg", cut(progressive, progressive.size() / 2) },
        { "JPEG cut inside its header", "head.jpg", cut(jpeg, 20) },
        { "BMP cut short", "cut.bmp", cut(bmp, bmp.size() - 1) },
        { "empty JPEG", "empty.jpg", {} },
        { "empty BMP", "empty.bmp", {} },
        { "JPEG of 65535 x 65535", "huge.jpg", withJpegSize(jpeg, 65535, 65535) },
        { "progressive JPEG of 65000 x 65000", "hugep.jpg",
            withJpegSize(progressive, 65000, 65000) },
        { "JPEG of one block claiming 60000 x 60000", "claims.jpg",
            withJpegSize(jpegBytes(quarters(8, 8, colours), JpegStyle::Baseline), 60000, 60000) },
        { "JPEG of one block claiming 4000 x 3000", "claims2.jpg",
            withJpegSize(jpegBytes(quarters(8, 8, colours), JpegStyle::Baseline), 4000, 3000) },
        { "BMP of 65535 x 65535", "huge.bmp", bmpWith(18, 65535, 4) },
        { "BMP header of 65535 x 65535 over its pixels", "huge2.bmp",
            [&] {
                // Both width and height set to 65535 while the pixel data stays that of an 8 x 6
                // picture.
                Bytes b = bmpWith(18, 65535, 4);
                put32(b, 22, 65535);
                return b;
            }() },
        { "BMP without its magic", "magic.bmp", bmpWith(0, 'X', 2) },
        { "BMP of 7 bits", "depth.bmp", bmpWith(28, 7, 2) },
        { "BMP of two planes", "planes.bmp", bmpWith(26, 2, 2) },
        { "BMP with pixels past the end", "offset.bmp", bmpWith(10, 4096, 4) },
        { "BMP of unknown header size", "header.bmp", bmpWith(14, 41, 4) },
        { "BMP with unknown compression", "compression.bmp", bmpWith(30, 9, 4) },
        { "BMP with run-length data on 24 bits", "rle24.bmp", bmpWith(30, 1, 4) },
        { "BMP of no width", "width.bmp", bmpWith(18, 0, 4) },
        { "BMP of a palette cut short", "palette.bmp", bmpBytes(2, 2, 8, 0, {}, Bytes(8)) },
        { "JPEG that is a BMP", "bmp.jpg", bmp },
        { "text", "text.bmp", Bytes { 'h', 'e', 'l', 'l', 'o' } },
    };
    // The files are written first so the special files below can share the same directory.
    for (const Case& c : cases)
        writeFile(dir.file(c.file), c.bytes);

    // Files that are no pictures at all.
    const std::string fifo = dir.file("fifo.jpg");
    // A FIFO under a JPEG name: with no writer, reading it would wait forever, so it must be
    // refused rather than read.
    ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);
    std::filesystem::create_directory(dir.file("folder.jpg"));
    const std::string unreadable = dir.file("unreadable.jpg");
    writeFile(unreadable, jpeg);
    chmod(unreadable.c_str(), 0);
    // If chmod 0 does not stop reading, the user can read anything anyway.
    if (access(unreadable.c_str(), R_OK) == 0) {
        // Permissions do not stop this user: a file whose reading fails stands in for it.
        std::filesystem::remove(unreadable);
        std::filesystem::create_symlink("/proc/self/mem", unreadable);
    }
    // These four cases carry no bytes: their files are special or absent.
    for (const char* name : { "fifo.jpg", "folder.jpg", "unreadable.jpg", "missing.jpg" })
        cases.push_back({ name, name, {} });

    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Each file must fail for thumbnails and previews alike, with a reason and no pixels.
        for (PictureKind kind : { PictureKind::Thumbnail, PictureKind::Preview }) {
            const DecodedPicture picture = DecodePictureFile(dir.file(c.file), kind);
            EXPECT_FALSE(picture.Ok);
            EXPECT_FALSE(picture.Error.empty());
            EXPECT_TRUE(picture.Image.Pixels.empty());
        }
    }
}

// A few bytes of data under a header claiming a large picture: libjpeg would fill the rest in
// grey, so the file must give no picture, and before any long decoding: a thumbnail over its
// limit is refused from the header, one under it at the first block past the data, and a
// warning that loses no data still decodes.
TEST(Decoder, JpegDataThatRunsOutIsDamageAndHarmlessWarningsAreNot)
{
    // An 8 x 8 JPEG holds one block of data; rewriting its header size makes it claim far more
    // than it has.
    const Bytes block = jpegBytes(quarters(8, 8, colours), JpegStyle::Baseline);
    // Tells the outcomes apart: a libjpeg error gives its message, a refusal from the header is
    // prefixed "refused: ", and a clean decode gives "decoded".
    auto failure = [](const Bytes& bytes, PictureKind kind) -> std::string {
        try {
            DecodePictureBytes(bytes, ImageFormat::Jpeg, kind);
        } catch (const EJPEG& e) {
            return e.Message();
        } catch (const EInvalidGraphic& e) {
            return "refused: " + e.Message();
        }
        return "decoded";
    };
    // The libjpeg warning for data ending before the picture is complete comes back as an error
    // that carries the warning's number.
    const std::string lostData = "JPEG error #" + std::to_string(JWRN_HIT_MARKER);
    struct Case {
        const char* name;
        Bytes bytes;
        PictureKind kind;
        std::string expected;
    };
    // 60000 x 60000 is refused from the header for both kinds; a 16000 x 16000 thumbnail gets past
    // the header and fails only when the data runs out.
    const Case cases[] = {
        { "thumbnail of 60000 x 60000", withJpegSize(block, 60000, 60000), PictureKind::Thumbnail,
            "refused: The picture is too large." },
        { "preview of 60000 x 60000", withJpegSize(block, 60000, 60000), PictureKind::Preview,
            "refused: The picture is too large." },
        { "thumbnail of 16000 x 16000", withJpegSize(block, 16000, 16000), PictureKind::Thumbnail,
            lostData },
        { "preview of 4000 x 3000", withJpegSize(block, 4000, 3000), PictureKind::Preview,
            lostData },
        { "stray bytes before the frame header", withStrayBytesBeforeFrame(block),
            PictureKind::Preview, "decoded" },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(failure(c.bytes, c.kind), c.expected);
    }
}

TEST(Decoder, LibjpegFailuresCarryTheirNumberAndFileStampsTellChanges)
{
    const Bytes jpeg = jpegBytes(quarters(64, 48, colours), JpegStyle::Baseline);
    try {
        DecodePictureBytes(
            Bytes(jpeg.begin(), jpeg.begin() + 30), ImageFormat::Jpeg, PictureKind::Preview);
        FAIL() << "a cut header decoded";
    } catch (const EJPEG& e) {
        EXPECT_TRUE(e.Message().starts_with("JPEG error #")) << e.Message();
    }

    TempDir dir;
    const std::string path = dir.file("a.jpg");
    // A missing file has a stamp that says it does not exist.
    EXPECT_FALSE(ReadFileStamp(path).Exists);
    writeFile(path, jpeg);
    const DecodedPicture picture = DecodePictureFile(path, PictureKind::Thumbnail);
    ASSERT_TRUE(picture.Ok) << picture.Error;
    // The stamp recorded with the decode equals one read afterwards, and its size is the file's
    // length in bytes.
    EXPECT_EQ(picture.Stamp, ReadFileStamp(path));
    EXPECT_EQ(picture.Stamp.Size, std::int64_t(jpeg.size()));
    // 64 x 48 keeps its proportions in the box: 100 x 75.
    EXPECT_EQ(picture.Image.Width, 100);
    EXPECT_EQ(picture.Image.Height, 75);
}
