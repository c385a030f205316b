// The thumbnail and preview caches: sizes of what they hold, use order and limits, hits without
// decoding, remembered failures, and entries made again when their file changes.
#include "model/ImageCache.h"

#include "LoaderTesting.h"

#include <fcntl.h>
#include <filesystem>
#include <sys/stat.h>

using namespace pictures;

namespace {

std::shared_ptr<const TBitmap> bitmap(int width, int height)
{
    // A blank bitmap of the given size, shared the way cache entries hold their images.
    return std::make_shared<const TBitmap>(width, height);
}

// The LoaderTest fixture supplies the thumbnails and previews caches, the temporary directory and
// the helpers used below.
class Caches : public LoaderTest { };

} // namespace

TEST_F(Caches, ThumbnailsFitTheBoxAndPreviewsKeepTheirSize)
{
    struct Case {
        int width, height, thumbWidth, thumbHeight;
    };
    // Thumbnails fit a 100 x 100 box keeping the proportions: 400 x 300 scales by a quarter to 100
    // x 75, and 1000 x 3 gets a height of 1 rather than 0; previews keep the full size.
    const Case cases[] = {
        { 400, 300, 100, 75 },
        { 300, 400, 75, 100 },
        { 200, 200, 100, 100 },
        { 1000, 3, 100, 1 },
        { 200, 125, 100, 62 },
    };
    DecodeGate gate;
    auto loader = makeLoader(4, gate);
    std::vector<std::string> paths;
    for (const Case& c : cases) {
        paths.push_back(bmpFile(
            std::to_string(c.width) + "x" + std::to_string(c.height) + ".bmp", c.width, c.height));
        // A first Fetch misses and returns null while it queues a decode; the results are in the
        // caches once the loader is idle.
        EXPECT_EQ(loader->Fetch(paths.back(), PictureKind::Thumbnail), nullptr);
        EXPECT_EQ(loader->Fetch(paths.back(), PictureKind::Preview), nullptr);
    }
    ASSERT_TRUE(waitIdle(*loader));
    for (std::size_t i = 0; i < paths.size(); ++i) {
        const Case& c = cases[i];
        SCOPED_TRACE(paths[i]);
        const ImageCache::Entry* thumbnail = thumbnails.Find(paths[i]);
        const ImageCache::Entry* preview = previews.Find(paths[i]);
        ASSERT_TRUE(thumbnail && thumbnail->Image && preview && preview->Image);
        EXPECT_EQ(thumbnail->Image->Width(), c.thumbWidth);
        EXPECT_EQ(thumbnail->Image->Height(), c.thumbHeight);
        EXPECT_EQ(preview->Image->Width(), c.width);
        EXPECT_EQ(preview->Image->Height(), c.height);
    }
}

TEST_F(Caches, KeepTheMostRecentlyUsedWithinTheirCapacity)
{
    // Paths of files that do not exist: nothing can be newer than the entry, which stays.
    auto path = [&](int i) { return dir.file("p" + std::to_string(i) + ".jpg"); };
    for (int i = 0; i < 101; ++i)
        thumbnails.Store(path(i), {}, bitmap(1, 1));
    // The thumbnail cache holds 100 entries, so the 101st store evicts the least recently used,
    // p0.
    EXPECT_EQ(thumbnails.Count(), 100u);
    EXPECT_EQ(thumbnails.Find(path(0)), nullptr);
    ASSERT_NE(thumbnails.Find(path(1)), nullptr);
    // Find counts as a use and moves p1 to the front: Paths lists the most recently used first.
    EXPECT_EQ(thumbnails.Paths().front(), path(1));
    // Used again, the oldest survives the next arrival and the second oldest goes.
    thumbnails.Store(path(101), {}, bitmap(1, 1));
    EXPECT_NE(thumbnails.Find(path(1)), nullptr);
    // p1 was just used, so the next store evicts p2, now the least recently used.
    EXPECT_EQ(thumbnails.Find(path(2)), nullptr);

    for (int i = 0; i < 11; ++i)
        previews.Store(path(i), {}, bitmap(2, 2));
    // The preview cache holds ten entries; with no Find in between, the oldest survivor p1 is at
    // the back of Paths.
    EXPECT_EQ(previews.Count(), 10u);
    EXPECT_EQ(previews.Find(path(0)), nullptr);
    EXPECT_EQ(previews.Paths().back(), path(1));

    // Paths are bytes: a name differing in case is another file.
    EXPECT_EQ(previews.Find(dir.file("P5.jpg")), nullptr);
}

TEST_F(Caches, PreviewsAreAlsoBoundedByTheirBytesButKeepTheNewest)
{
    // At most ten entries and at most the bytes of three 100 x 100 pictures at 4 bytes per pixel,
    // 120000 bytes.
    ImageCache cache(10, 3 * 100 * 100 * 4);
    for (int i = 0; i < 4; ++i)
        cache.Store("/p" + std::to_string(i), {}, bitmap(100, 100));
    // The byte limit, not the count, evicts /p0 when /p3 arrives, leaving exactly three pictures'
    // bytes, with /p1 the oldest.
    EXPECT_EQ(cache.Count(), 3u);
    EXPECT_EQ(cache.Bytes(), std::size_t(3 * 100 * 100 * 4));
    EXPECT_EQ(cache.Paths().back(), "/p1");
    // One picture over the whole budget is still shown: it stays alone.
    cache.Store("/big", {}, bitmap(400, 400));
    // 400 x 400 needs 640000 bytes, over the budget alone: every other entry goes and the new one
    // stays.
    EXPECT_EQ(cache.Paths(), std::vector<std::string> { "/big" });
}

TEST_F(Caches, AnImagePushedOutLivesOnForWhoeverDrawsIt)
{
    thumbnails.Store("/a.jpg", {}, bitmap(100, 75));
    const std::shared_ptr<const TBitmap> drawn = thumbnails.Find("/a.jpg")->Image;
    // Clear drops the cache's reference; the shared pointer taken before keeps the bitmap alive.
    thumbnails.Clear();
    EXPECT_EQ(drawn->Width(), 100);
    EXPECT_EQ(drawn->Height(), 75);
}

TEST_F(Caches, AHitNeedsNoDecodeEvenWhenTheFileIsGone)
{
    DecodeGate gate;
    auto loader = makeLoader(1, gate);
    const std::string path = bmpFile("a.bmp", 40, 30);
    EXPECT_EQ(loader->Fetch(path, PictureKind::Thumbnail), nullptr);
    ASSERT_TRUE(waitIdle(*loader));
    // Once the thumbnail is cached, the file is removed; a missing file does not count as changed,
    // so the entry stays valid.
    std::filesystem::remove(path);
    const ImageCache::Entry* entry = loader->Fetch(path, PictureKind::Thumbnail);
    ASSERT_NE(entry, nullptr);
    ASSERT_TRUE(entry->Image);
    // 40 x 30 scales up to 100 x 75, and only the first Fetch started a decode.
    EXPECT_EQ(entry->Image->Width(), 100);
    EXPECT_TRUE(loader->Idle());
    EXPECT_EQ(gate.Started(), 1u);
}

TEST_F(Caches, FailuresAreRememberedUntilTheFileChanges)
{
    DecodeGate gate;
    auto loader = makeLoader(1, gate);
    std::vector<std::string> loaded;
    loader->OnLoaded = [&](const std::string& path, PictureKind, const ImageCache::Entry& entry) {
        loaded.push_back(path + (entry.Image ? " ok" : " failed"));
    };
    const std::string damaged = dir.file("damaged.jpg");
    // Three bytes that cannot hold a picture, under a JPEG name so the loader tries to decode
    // them.
    writeFile(damaged, Bytes { 0xFF, 0xD8, 0xFF });
    // Unsupported types fail without a decode, whether the file exists or not.
    const std::string gif = dir.file("x.gif");
    for (const std::string& path : { damaged, gif })
        EXPECT_EQ(loader->Fetch(path, PictureKind::Thumbnail), nullptr);
    ASSERT_TRUE(waitIdle(*loader));
    // Both failures are delivered with no image, yet only the damaged file reached the decode
    // gate: the gif fails before any decode.
    EXPECT_EQ(loaded, (std::vector<std::string> { damaged + " failed", gif + " failed" }));
    EXPECT_EQ(gate.Log(), std::vector<std::string> { damaged });

    // The second Fetch returns the remembered failure, with no image and an error text, without
    // queuing another decode.
    for (const std::string& path : { damaged, gif }) {
        const ImageCache::Entry* entry = loader->Fetch(path, PictureKind::Thumbnail);
        ASSERT_NE(entry, nullptr);
        EXPECT_FALSE(entry->Image);
        EXPECT_FALSE(entry->Error.empty());
    }
    EXPECT_TRUE(loader->Idle());
    EXPECT_EQ(gate.Started(), 1u);

    // Mended, the file is decoded again.
    writeFile(damaged, jpegBytes(PixelImage(64, 48), JpegStyle::Baseline));
    EXPECT_EQ(loader->Fetch(damaged, PictureKind::Thumbnail), nullptr);
    ASSERT_TRUE(waitIdle(*loader));
    const ImageCache::Entry* entry = thumbnails.Find(damaged);
    ASSERT_TRUE(entry && entry->Image);
    EXPECT_EQ(entry->Image->Height(), 75);
}

TEST_F(Caches, AChangedFileIsDecodedAgain)
{
    DecodeGate gate;
    auto loader = makeLoader(2, gate);
    const std::string path = bmpFile("a.bmp", 200, 200);
    loader->Fetch(path, PictureKind::Thumbnail);
    ASSERT_TRUE(waitIdle(*loader));

    struct Change {
        const char* name;
        std::function<void()> change;
        int thumbHeight;
    };
    const Change changes[] = {
        { "another size", [&] { writeFile(path, plainBmp(400, 300)); }, 75 },
        { "the same size, another time",
            [&] {
                writeFile(path, plainBmp(400, 300, OpaquePixel(0, 0, 0)));
                // UTIME_OMIT keeps the access time; the modification time is set to one billion
                // seconds since the epoch, differing from the time the write just gave.
                const timespec times[2] = { { 0, UTIME_OMIT }, { 1'000'000'000, 0 } };
                utimensat(AT_FDCWD, path.c_str(), times, 0);
            },
            75 },
    };
    for (const Change& c : changes) {
        SCOPED_TRACE(c.name);
        const std::size_t before = gate.Started();
        c.change();
        // After a change, Find already returns nothing, before any new Fetch.
        EXPECT_EQ(thumbnails.Find(path), nullptr);
        EXPECT_EQ(loader->Fetch(path, PictureKind::Thumbnail), nullptr);
        ASSERT_TRUE(waitIdle(*loader));
        // Each change costs exactly one new decode, and 400 x 300 again gives a thumbnail 75 high.
        EXPECT_EQ(gate.Started(), before + 1);
        const ImageCache::Entry* entry = loader->Fetch(path, PictureKind::Thumbnail);
        ASSERT_TRUE(entry && entry->Image);
        EXPECT_EQ(entry->Image->Height(), c.thumbHeight);
    }
}
