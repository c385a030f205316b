// Pictures: the GIF frame walk on whole and cut data, loads by resource name, file and stream,
// files that must not be read, decoding errors, the container's names, the cache and file
// pictures read once.
#include "../support/TempDir.h"
#include "grid/PictureContainer.h"
#include "grid/TCellGrid.h"
#include "platform/Exceptions.h"
#include "platform/Streams.h"
#include "platform/TImageList.h"
#include "platform/testing/GuiTest.h"

#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <memory>
#include <string>
#include <sys/stat.h>

using namespace grid;

namespace {

// A 2 x 1 GIF of two 1 x 1 frames, the second at left 1; each frame's one pixel is colour 0.
std::string twoFrameGif()
{
    // The string's explicit lengths keep the embedded zero bytes; before the loop the data is 13 +
    // 6 = 19 bytes long.
    std::string gif("GIF89a\x02\x00\x01\x00\x80\x00\x00", 13);
    gif += std::string("\xFF\xFF\xFF\x00\x00\x00", 6);
    // Each pass appends one frame, and the two passes differ only in the byte given by left.
    for (const char left : { '\x00', '\x01' }) {
        gif += std::string("\x21\xF9\x04\x00\x0A\x00\x00\x00", 8);
        gif += std::string("\x2C", 1) + left + std::string("\x00\x00\x00\x01\x00\x01\x00\x00", 8);
        gif += std::string("\x02\x02\x44\x01\x00", 5);
    }
    gif += ';';
    return gif;
}

class Pictures : public GuiTest { };

} // namespace

TEST_F(Pictures, GifFramesAreCountedAndPlaced)
{
    const std::string gif = twoFrameGif();
    EXPECT_TRUE(IsGIFData(gif));
    EXPECT_EQ(GifFrameCount(gif), 2);
    EXPECT_EQ(GifFrameCount("BM not a gif"), -1);
    GifFrame rect;
    // Frames are numbered from 1, so 2 asks for the second frame and 3 asks for one past the last.
    ASSERT_TRUE(GifFrameRect(gif, 2, rect));
    EXPECT_EQ(rect.Left, 1);
    EXPECT_EQ(rect.Width, 1);
    EXPECT_FALSE(GifFrameRect(gif, 3, rect));

    THTMLPicture picture;
    TMemoryStream stream;
    stream.WriteBuffer(gif.data(), static_cast<std::int64_t>(gif.size()));
    stream.SetPosition(0);
    int frameChanges = 0;
    picture.OnFrameChange = [&](TObject&) { ++frameChanges; };
    picture.LoadFromStream(stream);
    EXPECT_EQ(picture.Frame(), 1);
    EXPECT_EQ(picture.Width(), 2);
    picture.SetFrame(2);
    EXPECT_FALSE(picture.Empty());
    EXPECT_EQ(picture.FrameRect().Left, 1);
    // Only the SetFrame call fires OnFrameChange; loading a picture that starts at frame 1 fires
    // nothing.
    EXPECT_EQ(frameChanges, 1);
    TMemoryStream saved;
    picture.SaveToStream(saved);
    // The saved stream is expected to be exactly as long as the loaded data, byte for byte in
    // count.
    EXPECT_EQ(saved.Size(), static_cast<std::int64_t>(gif.size()));
}

TEST_F(Pictures, CutGifsAreWalkedWithoutReadingPastTheirEnd)
{
    const std::string gif = twoFrameGif();
    // A frame counts only with all of its 17 bytes present.
    const std::size_t secondFrame = gif.find("\x21\xF9", 30);
    struct Case {
        std::size_t length;
        int frames;
    };
    // Each pair of lengths sits on a frame boundary: one byte short of 17 past the frame's start
    // counts nothing more, and the seventeenth byte adds the frame; 4 bytes is not even a whole
    // signature.
    const Case cases[] = {
        { 4, 0 },
        { 19 + 16, 0 },
        { 19 + 17, 1 },
        { secondFrame + 16, 1 },
        { secondFrame + 17, 2 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.length);
        // Copied into a buffer of exactly this length, so a read past it is caught.
        const std::string cut = gif.substr(0, c.length);
        EXPECT_EQ(GifFrameCount(cut), c.frames);
        THTMLPicture picture;
        TMemoryStream stream;
        stream.WriteBuffer(cut.data(), static_cast<std::int64_t>(cut.size()));
        stream.SetPosition(0);
        // A cut picture may load or throw; either outcome passes, but a throw must carry this
        // message and leave the picture empty.
        try {
            picture.LoadFromStream(stream);
        } catch (const Exception& e) {
            EXPECT_STREQ(e.what(), "Could not load image. Invalid format");
            EXPECT_TRUE(picture.Empty());
        }
    }
}

TEST_F(Pictures, LoadsByAddress)
{
    TempDir dir;
    const std::string gif = twoFrameGif();
    writeFile(dir.file("p.gif"), gif);
    writeFile(dir.file("bad.gif"), "GIF89a but nothing after");
    // A named pipe is used because opening it for reading would block until a writer appears.
    ASSERT_EQ(mkfifo(dir.file("fifo").c_str(), 0600), 0);
    RegisterPictureResource("Logo", gif);
    struct Case {
        std::string url;
        bool loads;
    };
    // Both the scheme and the resource name match in any case, yet a failed load still leaves the
    // picture empty rather than throwing.
    const Case cases[] = {
        { "RES://logo", true }, { "res://LOGO", true }, { "RES://missing", false },
        { "FILE://" + dir.file("p.gif"), true }, { "file://" + dir.file("p.gif"), true },
        { "FILE://" + dir.file("missing.gif"), false }, { "FILE://" + dir.file("bad.gif"), false },
        { "FILE://" + dir.file("fifo"), false }, // refused, not read: reading would hang
        { "FILE://" + dir.path().string(), false },
        { "http://example.com/p.gif", false }, // recorded, never fetched
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.url);
        THTMLPicture picture;
        picture.LoadFromURL(c.url);
        // The address is kept as given, whether or not anything loaded.
        EXPECT_EQ(picture.URL(), c.url);
        EXPECT_EQ(!picture.Empty(), c.loads);
    }
    // Direct callers hear why.
    THTMLPicture picture;
    // Unlike LoadFromURL, which only leaves the picture empty, LoadFromFile reports the failure by
    // throwing.
    EXPECT_THROW(picture.LoadFromFile(dir.file("fifo")), EFOpenError);
    try {
        picture.LoadFromFile(dir.file("bad.gif"));
        ADD_FAILURE() << "a bad file loaded";
    } catch (const Exception& e) {
        EXPECT_STREQ(e.what(), "Could not load image. Invalid format");
    }
    EXPECT_TRUE(picture.Empty());
}

TEST_F(Pictures, ContainerNamesCacheAndFilePictures)
{
    TPictureContainer container(nullptr);
    const std::string gif = twoFrameGif();
    TMemoryStream stream;
    stream.WriteBuffer(gif.data(), static_cast<std::int64_t>(gif.size()));
    stream.SetPosition(0);
    TPictureItem& item = container.Add();
    item.Name = "Logo";
    item.Picture.LoadFromStream(stream);
    // FindByName matches names in any case and answers the item's own Picture, not a copy.
    for (const char* name : { "Logo", "logo", "LOGO" })
        EXPECT_EQ(container.FindByName(name), &item.Picture) << name;
    EXPECT_EQ(container.FindByName("other"), nullptr);

    // The cache loads an address once; the file may go afterwards.
    TempDir dir;
    writeFile(dir.file("p.gif"), gif);
    THTMLPictureCache cache;
    // The source is given this variable, and clearing it below is expected to make name lookups
    // fail, as when the container is freed.
    TPictureContainer* linked = &container;
    GridPictureSource source(linked, cache);
    const std::string url = "FILE://" + dir.file("p.gif");
    const TBitmap* first = source.PictureByURL(url);
    ASSERT_NE(first, nullptr);
    std::filesystem::remove(dir.file("p.gif"));
    // The second lookup must come from the cache, since the file is already gone; a reload would
    // fail.
    EXPECT_EQ(source.PictureByURL(url), first);
    EXPECT_EQ(cache.Count(), 1);
    EXPECT_NE(source.PictureByName("logo"), nullptr);
    linked = nullptr; // the container went away
    EXPECT_EQ(source.PictureByName("logo"), nullptr);

    // A file picture reads its file once, when named.
    writeFile(dir.file("f.gif"), gif);
    TFilePicture file;
    file.SetFilename(dir.file("f.gif"));
    std::filesystem::remove(dir.file("f.gif"));
    // The size is still known after the file is removed, so it was read when the name was set.
    EXPECT_EQ(file.Width(), 2);
    EXPECT_EQ(file.Height(), 1);
    TBitmap target(4, 4);
    target.Canvas().Brush().SetColor(clBlack);
    target.Canvas().FillRect({ 0, 0, 4, 4 });
    file.Draw(target.Canvas(), { 0, 0, 4, 4 });
    // The picture is stretched over the 4 x 4 rect, so even the far corner must have lost the
    // black fill.
    EXPECT_EQ(target.Canvas().Pixels(3, 3), TColor(0xFFFFFF));
    TFilePicture copy;
    copy.Assign(file);
    EXPECT_EQ(copy.Filename(), file.Filename());
    EXPECT_EQ(copy.Width(), 2);
}

// Each pass frees the grid and its three linked components in one of the two orders.
TEST_F(Pictures, TheGridForgetsComponentsFreedBeforeItAndFreesNoneOfThem)
{
    for (const bool gridFirst : { false, true }) {
        SCOPED_TRACE(gridFirst ? "grid freed first" : "components freed first");
        auto grid = std::make_unique<TCellGrid>();
        auto images = std::make_unique<TImageList>(nullptr);
        auto container = std::make_unique<TPictureContainer>(nullptr);
        auto checker = std::make_unique<TCellGridCheck>(nullptr);
        grid->SetGridImages(images.get());
        grid->SetPictureContainer(container.get());
        grid->SetCellChecker(checker.get());
        if (gridFirst) {
            // The components outlive the grid untouched and are freed by their owners.
            grid.reset();
            // The grid freed nothing it was given, so the container is still alive and usable
            // after the grid is gone.
            EXPECT_EQ(container->Count(), 0);
            continue;
        }
        images.reset();
        container.reset();
        checker.reset();
        // Each freed component must have been cleared from the grid, or these getters would answer
        // dangling pointers.
        EXPECT_EQ(grid->GridImages(), nullptr);
        EXPECT_EQ(grid->PictureContainer(), nullptr);
        EXPECT_EQ(grid->CellChecker(), nullptr);
        EXPECT_EQ(grid->Pictures().PictureByName("any"), nullptr);
    }
}
