// The loader's workers: request order, dropped and repeated requests, generations that end
// while decodes are under way, and a loader freed with work still in its hands. Run under
// ./test.sh --sanitize and --tsan too.
#include "model/ImageLoader.h"

#include "LoaderTesting.h"

namespace {

class Loader : public LoaderTest {
protected:
    // Each file is a BMP 30 high whose width is 40 + i, so no two files are the same.
    std::vector<std::string> files(int count)
    {
        std::vector<std::string> paths;
        for (int i = 0; i < count; ++i)
            paths.push_back(bmpFile("f" + std::to_string(i) + ".bmp", 40 + i, 30));
        return paths;
    }
};

} // namespace

TEST_F(Loader, DecodesInRequestOrderAndDeliversOnTheMainThread)
{
    // The gate starts closed: the first decode waits in it until Open, which keeps the queue in
    // place while the test checks it.
    DecodeGate gate(false);
    auto loader = makeLoader(1, gate);
    std::vector<std::string> delivered;
    bool allOnMain = true;
    loader->OnLoaded = [&](const std::string& path, PictureKind kind, const ImageCache::Entry& e) {
        // Records whether every delivery ran on the main thread, and checks that each entry
        // belongs to the path delivered.
        allOnMain = allOnMain && IsMainThread();
        EXPECT_EQ(e.Path, path);
        delivered.push_back(path + (kind == PictureKind::Preview ? " preview" : ""));
    };
    const std::vector<std::string> paths = files(4);
    for (const std::string& path : paths)
        EXPECT_TRUE(loader->Request(path, PictureKind::Thumbnail, loader->Generation()));
    // The preview of a picture is a separate request from its thumbnail, so it is queued.
    EXPECT_TRUE(loader->Request(paths[0], PictureKind::Preview, loader->Generation()));
    // The same picture twice, or for a generation gone, is not queued again.
    EXPECT_FALSE(loader->Request(paths[2], PictureKind::Thumbnail, loader->Generation()));
    EXPECT_FALSE(loader->Request(paths[2], PictureKind::Thumbnail, loader->Generation() - 1));
    // Waits until the single worker holds the first thumbnail.
    ASSERT_TRUE(waitUntil([&] { return gate.Started() == 1; }));
    // A picture already being decoded is not queued again either.
    EXPECT_FALSE(loader->Request(paths[0], PictureKind::Thumbnail, loader->Generation()));
    gate.Open();
    ASSERT_TRUE(waitIdle(*loader));

    // One worker takes requests in the order made: four thumbnails, then the preview of the first.
    std::vector<std::string> expected = paths;
    expected.push_back(paths[0]);
    EXPECT_EQ(gate.Log(), expected);
    expected.back() += " preview";
    EXPECT_EQ(delivered, expected);
    EXPECT_TRUE(allOnMain);
    // Four thumbnails and one preview end up cached.
    EXPECT_EQ(thumbnails.Count(), 4u);
    EXPECT_EQ(previews.Count(), 1u);
}

TEST_F(Loader, RequestsDroppedBeforeTheirTurnAreNeverDecoded)
{
    DecodeGate gate(false);
    auto loader = makeLoader(1, gate);
    const std::vector<std::string> paths = files(6);
    for (int i = 0; i < 4; ++i)
        loader->Request(paths[std::size_t(i)], PictureKind::Thumbnail, loader->Generation());
    ASSERT_TRUE(waitUntil([&] { return gate.Started() == 1; }));
    // Scrolled away from 1 and 3; the decode of 0 is under way and ends.
    loader->Drop(paths[1], PictureKind::Thumbnail);
    loader->Drop(paths[3], PictureKind::Thumbnail);
    loader->Drop(paths[0], PictureKind::Thumbnail);
    EXPECT_EQ(loader->PendingCount(), 1u);
    loader->Request(paths[4], PictureKind::Thumbnail, loader->Generation());
    gate.Open();
    ASSERT_TRUE(waitIdle(*loader));
    // paths[4] was requested after the drops and queues behind paths[2].
    EXPECT_EQ(gate.Log(), (std::vector<std::string> { paths[0], paths[2], paths[4] }));

    DecodeGate second(false);
    // A new gate, closed, takes over as the hook run before each decode.
    loader->SetBeforeDecode([&](const std::string& path, PictureKind) { second.Pass(path); });
    for (const std::string& path : paths)
        loader->Request(path, PictureKind::Preview, loader->Generation());
    ASSERT_TRUE(waitUntil([&] { return second.Started() == 1; }));
    // DropPending empties the whole queue; only the preview of paths[0], already under way, is
    // decoded.
    loader->DropPending();
    second.Open();
    ASSERT_TRUE(waitIdle(*loader));
    EXPECT_EQ(second.Log(), std::vector<std::string> { paths[0] });
    EXPECT_EQ(previews.Count(), 1u);
}

TEST_F(Loader, ANewGenerationThrowsAwayWhatTheOldOneAskedFor)
{
    DecodeGate gate(false);
    auto loader = makeLoader(2, gate);
    std::vector<std::string> delivered;
    loader->OnLoaded = [&](const std::string& path, PictureKind, const ImageCache::Entry&) {
        delivered.push_back(path);
    };
    const std::vector<std::string> paths = files(6);
    // All six requests are for the generation current now.
    const std::uint64_t old = loader->Generation();
    for (const std::string& path : paths)
        loader->Request(path, PictureKind::Thumbnail, old);
    ASSERT_TRUE(waitUntil([&] { return gate.Started() == 2; }));

    // A new generation has a different value and empties the queue; the two decodes already under
    // way still finish.
    const std::uint64_t current = loader->NewGeneration();
    EXPECT_NE(current, old);
    EXPECT_EQ(loader->PendingCount(), 0u);
    // A picture still decoding for the old generation is asked for again by the new one.
    EXPECT_TRUE(loader->Request(paths[0], PictureKind::Thumbnail, current));
    EXPECT_FALSE(loader->Request(paths[5], PictureKind::Thumbnail, old));
    gate.Open();
    ASSERT_TRUE(waitIdle(*loader));
    // Results for the old generation are neither delivered nor cached, so only the re-requested
    // paths[0] arrives; three decodes ran: the two under way and the repeat.
    EXPECT_EQ(delivered, std::vector<std::string> { paths[0] });
    EXPECT_EQ(thumbnails.Paths(), std::vector<std::string> { paths[0] });
    EXPECT_EQ(gate.Started(), 3u);
}

TEST_F(Loader, FreedWithDecodesUnderWayAndResultsUndelivered)
{
    const std::vector<std::string> paths = files(12);
    for (int round = 0; round < 3; ++round) {
        SCOPED_TRACE(round);
        DecodeGate gate;
        // Four workers; the rounds free the loader once 1, 5 and 9 decodes have started.
        auto loader = makeLoader(4, gate);
        int delivered = 0;
        loader->OnLoaded
            = [&](const std::string&, PictureKind, const ImageCache::Entry&) { ++delivered; };
        for (const std::string& path : paths) {
            loader->Request(path, PictureKind::Thumbnail, loader->Generation());
            loader->Request(path, PictureKind::Preview, loader->Generation());
        }
        // Some decoded, some under way, some waiting; the main thread has served none yet.
        while (gate.Started() < std::size_t(4 * round + 1))
            std::this_thread::yield();
        // Freed with decodes under way and results not yet delivered; no delivery may happen
        // during the reset.
        loader.reset();
        EXPECT_EQ(delivered, 0);
        // Deliveries queued before the loader went find it gone.
        CheckSynchronize();
        EXPECT_EQ(delivered, 0);
    }
}

// The callback frees the loader during its first delivery; any deliveries still queued must then
// do nothing, so the count stays at one.
TEST_F(Loader, ALoaderFreedByItsOwnCallbackDeliversNothingMore)
{
    DecodeGate gate(false);
    std::unique_ptr<ImageLoader> loader = makeLoader(2, gate);
    int delivered = 0;
    loader->OnLoaded = [&](const std::string&, PictureKind, const ImageCache::Entry&) {
        ++delivered;
        loader.reset();
    };
    const std::vector<std::string> paths = files(6);
    for (const std::string& path : paths)
        loader->Request(path, PictureKind::Thumbnail, loader->Generation());
    gate.Open();
    ASSERT_TRUE(waitUntil([&] { return loader == nullptr; }));
    CheckSynchronize();
    EXPECT_EQ(delivered, 1);
}

TEST_F(Loader, APictureOnItsWayBackIsNotDecodedAgain)
{
    // One worker: once it holds the second file, the first one's result waits for the main
    // thread, which has not served it (the test only spins, it does not pump).
    DecodeGate gate;
    // Only the second file's decode is held; the first passes its gate at once.
    DecodeGate second(false);
    const std::vector<std::string> paths = files(2);
    auto loader = makeLoader(1, gate);
    loader->SetBeforeDecode([&](const std::string& path, PictureKind) {
        (path == paths[1] ? second : gate).Pass(path);
    });
    loader->Request(paths[0], PictureKind::Thumbnail, loader->Generation());
    loader->Request(paths[1], PictureKind::Thumbnail, loader->Generation());
    while (second.Started() == 0)
        std::this_thread::yield();
    // The first file is decoded but not yet cached, yet a new request for it is still refused.
    EXPECT_EQ(thumbnails.Find(paths[0]), nullptr);
    EXPECT_FALSE(loader->Request(paths[0], PictureKind::Thumbnail, loader->Generation()));
    second.Open();
    ASSERT_TRUE(waitIdle(*loader));
    // The first file was decoded only once and is cached once the main thread serves its result.
    EXPECT_EQ(gate.Log(), std::vector<std::string> { paths[0] });
    EXPECT_NE(thumbnails.Find(paths[0]), nullptr);
}
