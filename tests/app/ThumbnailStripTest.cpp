// The thumbnail strip offscreen: where thumbnails sit and what a point hits, pictures fitted in
// their boxes, placeholders, frames over every thumbnail of the current file, clicks, and a
// long list scrolled end to end that decodes only what was in view.
#include "ThumbnailStrip.h"

#include "LoaderTesting.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/SyntheticInput.h"

#include <set>

using namespace pictures;

namespace {

const std::uint32_t wide = OpaquePixel(220, 40, 30);
const std::uint32_t tall = OpaquePixel(30, 160, 40);

TColor asColor(std::uint32_t pixel)
{
    return RGB(red(pixel), green(pixel), blue(pixel));
}

class Strip : public GuiTest, protected LoaderFixture {
protected:
    // The window goes before the files of the test, which are gone once the test body ends.
    void TearDown() override
    {
        form.reset();
        loader.reset();
        GuiTest::TearDown();
    }

    // A strip 560 pixels wide (six thumbnails in view) over its own loader.
    void makeStrip(int workerCount, DecodeGate& gate)
    {
        loader = makeLoader(workerCount, gate);
        form = std::make_unique<TForm>(nullptr);
        form->SetBounds(0, 0, 600, 200);
        strip = new ThumbnailStrip(form.get(), *loader);
        strip->SetParent(form.get());
        strip->SetBounds(0, 0, 560, 120);
        loader->OnLoaded = [this](const std::string& path, PictureKind kind,
                               const ImageCache::Entry&) { strip->PictureArrived(path, kind); };
    }

    void show(const std::vector<TFileInfo*>& files)
    {
        strip->SetFiles(std::make_shared<const ThumbnailStrip::FileList>(files));
    }

    // Paints once to ask for the pictures in view, runs the message loop until they are
    // delivered, and paints again.
    TBitmap renderLoaded()
    {
        RenderControl(*strip);
        EXPECT_TRUE(WaitWhilePumping([&] { return loader->Idle(); }, 20000));
        return RenderControl(*strip);
    }

    std::string paintedFile(const std::string& name, std::uint32_t colour, int width, int height)
    {
        const std::string path = dir.file(name);
        writeFile(path, plainBmp(width, height, colour));
        return path;
    }

    std::unique_ptr<ImageLoader> loader;
    std::unique_ptr<TForm> form;
    ThumbnailStrip* strip = nullptr;
};

} // namespace

TEST_F(Strip, ThumbnailsSit110PixelsApartAndGapsHitNothing)
{
    DecodeGate gate;
    makeStrip(1, gate);
    std::vector<std::unique_ptr<TFileInfo>> owned;
    std::vector<TFileInfo*> files;
    for (int i = 0; i < 10; ++i) {
        owned.push_back(std::make_unique<TFileInfo>(dir.file(std::to_string(i) + ".gif")));
        files.push_back(owned.back().get());
    }
    show(files);
    EXPECT_EQ(strip->ThumbnailRect(3), (TRect { 330, 0, 430, 75 }));
    EXPECT_EQ(strip->FirstInView(), 0);
    EXPECT_EQ(strip->LastInView(), 5);

    struct Case {
        int scroll, x, y, index;
    };
    const Case cases[] = {
        { 0, 0, 0, 0 },
        { 0, 99, 74, 0 },
        { 0, 100, 10, -1 }, // the gap after a box
        { 0, 109, 10, -1 },
        { 0, 110, 0, 1 },
        { 0, 50, 75, -1 }, // below the boxes
        { 220, 0, 10, 2 },
        { 225, 95, 10, -1 },
        { 10000, 559, 10, 9 }, // scrolled as far as the list goes
        { 10000, 0, 10, 4 },
        { 10000, 15, 10, -1 },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(
            std::to_string(c.scroll) + ": " + std::to_string(c.x) + ", " + std::to_string(c.y));
        strip->SetScrollPos(c.scroll);
        EXPECT_EQ(strip->ThumbnailAt(c.x, c.y), c.index);
    }
    EXPECT_EQ(strip->ScrollPos(), 10 * 110 - 10 - 560);
}

TEST_F(Strip, PicturesFitTheirBoxesFailuresShowThePlaceholderAndTheCurrentFileIsFramed)
{
    DecodeGate gate;
    makeStrip(2, gate);
    TFileInfo a(paintedFile("a.bmp", wide, 400, 300));
    TFileInfo b(paintedFile("b.bmp", tall, 300, 400));
    TFileInfo missing(dir.file("missing.jpg"));
    TFileInfo gif(dir.file("c.gif"));
    show({ &a, &b, &missing, &gif, &a });

    // Nothing decoded yet: empty boxes, which are the strip's own colour.
    TBitmap first = RenderControl(*strip);
    const TColor face = first.Canvas().Pixels(50, 40);
    EXPECT_EQ(first.Canvas().Pixels(160, 40), face);

    strip->SetCurrentFile(&a);
    TBitmap shot = renderLoaded();
    TCanvas& c = shot.Canvas();
    EXPECT_EQ(c.Pixels(50, 40), asColor(wide));
    // 300 x 400 gives a 75 x 100 thumbnail, drawn 56 x 75 in the middle of its box.
    EXPECT_EQ(c.Pixels(110 + 50, 40), asColor(tall));
    EXPECT_EQ(c.Pixels(110 + 20, 40), face);
    EXPECT_EQ(c.Pixels(110 + 80, 40), face);

    // Placeholders: a black line round a white box, "NOT SUPPORTED" at the top left.
    for (int left : { 220, 330 }) {
        SCOPED_TRACE(left);
        EXPECT_EQ(c.Pixels(left, 0), clBlack);
        EXPECT_EQ(c.Pixels(left + 99, 74), clBlack);
        EXPECT_EQ(c.Pixels(left + 95, 30), clWhite);
        EXPECT_GT(InkIn(shot, { left + 4, 4, left + 60, 18 }), 0);
        EXPECT_GT(InkIn(shot, { left + 4, 37, left + 60, 50 }), 0) << "the file's name";
    }

    // Both thumbnails of the file listed twice are framed, three pixels of pure blue.
    for (int left : { 0, 440 }) {
        SCOPED_TRACE(left);
        for (int inset = 0; inset < 3; ++inset) {
            EXPECT_EQ(c.Pixels(left + inset, 40), clBlue);
            EXPECT_EQ(c.Pixels(left + 99 - inset, 40), clBlue);
            EXPECT_EQ(c.Pixels(left + 50, inset), clBlue);
            EXPECT_EQ(c.Pixels(left + 50, 74 - inset), clBlue);
        }
        EXPECT_EQ(c.Pixels(left + 3, 40), asColor(wide));
    }
    EXPECT_NE(c.Pixels(110, 0), clBlue);
    EXPECT_EQ(c.Pixels(100, 40), face) << "the frame stays on its box";

    // The damaged file was tried once and is not decoded again for the next paints.
    RenderControl(*strip);
    EXPECT_TRUE(loader->Idle());
    EXPECT_EQ(gate.Started(), 3u);
}

TEST_F(Strip, AClickOnAThumbnailNamesItsFileAndGapsDoNothing)
{
    DecodeGate gate;
    makeStrip(1, gate);
    TFileInfo a(dir.file("a.gif")), b(dir.file("b.gif"));
    show({ &a, &b, &a });
    form->Show();
    std::vector<std::pair<int, TFileInfo*>> clicks;
    strip->OnThumbClick = [&](ThumbnailStrip& sender, int index, TFileInfo* file) {
        clicks.emplace_back(index, file);
        sender.SetCurrentFile(file);
    };
    Synthetic::Click(*strip, 150, 30);
    Synthetic::Click(*strip, 105, 30);
    Synthetic::Click(*strip, 50, 80);
    // Pressed on one thumbnail and let go over another: no click.
    Synthetic::MouseDown(*strip, mbLeft, 10, 10);
    Synthetic::MouseUp(*strip, mbLeft, 120, 10);
    Synthetic::Click(*strip, 230, 70);
    EXPECT_EQ(clicks, (std::vector<std::pair<int, TFileInfo*>> { { 1, &b }, { 2, &a } }));

    TBitmap shot = renderLoaded();
    EXPECT_EQ(shot.Canvas().Pixels(0, 40), clBlue);
    EXPECT_EQ(shot.Canvas().Pixels(220, 40), clBlue);
    EXPECT_NE(shot.Canvas().Pixels(110, 40), clBlue);
}

TEST_F(Strip, ALongListScrolledEndToEndDecodesOnlyWhatWasInView)
{
    DecodeGate gate;
    makeStrip(4, gate);
    constexpr int count = 100000;
    std::vector<TFileInfo> owned;
    owned.reserve(count);
    std::vector<TFileInfo*> files;
    for (int i = 0; i < count; ++i) {
        owned.emplace_back(dir.file("f" + std::to_string(i) + ".jpg"));
        files.push_back(&owned.back());
    }
    show(files);

    std::set<std::string> inView;
    auto paint = [&] {
        RenderControl(*strip);
        for (int i = strip->FirstInView(); i <= strip->LastInView(); ++i)
            inView.insert(files[std::size_t(i)]->FileName);
    };
    // Page by page at the start, by the wheel, by the thumb in big jumps, and at the end.
    for (int page = 0; page < 20; ++page) {
        paint();
        strip->Perform(WM_HSCROLL, SB_PAGERIGHT);
    }
    for (int notch = 0; notch < 10; ++notch) {
        paint();
        Synthetic::MouseWheel(*strip, -120, 10, 10);
    }
    for (int jump = 1; jump <= 50; ++jump) {
        strip->SetScrollPos(jump * (count / 50) * ThumbnailStrip::Pitch - 3000);
        paint();
    }
    strip->Perform(WM_HSCROLL, SB_RIGHT);
    paint();
    EXPECT_EQ(strip->LastInView(), count - 1);
    ASSERT_TRUE(waitIdle(*loader));

    const std::vector<std::string> decoded = gate.Log();
    EXPECT_FALSE(decoded.empty());
    for (const std::string& path : decoded)
        EXPECT_TRUE(inView.count(path)) << path << " was decoded without being in view";
    EXPECT_EQ(std::set<std::string>(decoded.begin(), decoded.end()).size(), decoded.size())
        << "a file decoded twice";
}

TEST_F(Strip, RequestsOfThumbnailsScrolledAwayAreDropped)
{
    DecodeGate gate(false);
    makeStrip(1, gate);
    std::vector<TFileInfo> owned;
    owned.reserve(100);
    std::vector<TFileInfo*> files;
    for (int i = 0; i < 100; ++i) {
        owned.emplace_back(dir.file("f" + std::to_string(i) + ".jpg"));
        files.push_back(&owned.back());
    }
    show(files);
    RenderControl(*strip);
    ASSERT_TRUE(waitUntil([&] { return gate.Started() == 1; }));
    EXPECT_EQ(loader->PendingCount(), 5u);
    strip->SetScrollPos(50 * ThumbnailStrip::Pitch);
    EXPECT_EQ(loader->PendingCount(), 0u);
    RenderControl(*strip);
    gate.Open();
    ASSERT_TRUE(waitIdle(*loader));
    std::vector<std::string> expected { files[0]->FileName };
    for (int i = 50; i <= 55; ++i)
        expected.push_back(files[std::size_t(i)]->FileName);
    EXPECT_EQ(gate.Log(), expected);

    // A new list starts a new generation: what the old one still waited for is not shown.
    show({ files[0] });
    EXPECT_EQ(loader->PendingCount(), 0u);
}

TEST_F(Strip, AListFreedWhileItsDecodesArePendingLeavesNothingBehind)
{
    DecodeGate gate(false);
    makeStrip(2, gate);
    auto owned = std::make_unique<std::vector<TFileInfo>>();
    std::vector<TFileInfo*> files;
    for (int i = 0; i < 8; ++i)
        owned->emplace_back(paintedFile("f" + std::to_string(i) + ".bmp", wide, 40, 30));
    for (TFileInfo& f : *owned)
        files.push_back(&f);
    show(files);
    RenderControl(*strip);
    ASSERT_TRUE(waitUntil([&] { return gate.Started() == 2; }));

    // The tab closes: the strip is emptied and the files freed while two decodes run.
    strip->SetFiles(nullptr);
    owned.reset();
    gate.Open();
    ASSERT_TRUE(waitIdle(*loader));
    EXPECT_EQ(thumbnails.Count(), 0u);
    TBitmap shot = RenderControl(*strip);
    EXPECT_EQ(strip->Count(), 0);
    EXPECT_EQ(shot.Canvas().Pixels(50, 40), shot.Canvas().Pixels(5, 100));
    EXPECT_EQ(gate.Started(), 2u);
}

TEST(StripDrawing, PicturesFitTheirBoxCentredWithTheirProportions)
{
    struct Case {
        int width, height;
        TRect fitted;
    };
    const Case cases[] = {
        { 100, 75, { 0, 0, 100, 75 } },
        { 75, 100, { 22, 0, 78, 75 } },
        { 100, 100, { 12, 0, 87, 75 } },
        { 100, 1, { 0, 37, 100, 38 } },
        { 1, 100, { 49, 0, 50, 75 } }, // three quarters of a pixel still shows as one
        { 400, 300, { 0, 0, 100, 75 } },
        { 20, 10, { 0, 12, 100, 62 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::to_string(c.width) + " x " + std::to_string(c.height));
        EXPECT_EQ(FitPictureInto({ 0, 0, 100, 75 }, c.width, c.height), c.fitted);
    }
    EXPECT_EQ(FitPictureInto({ 110, 0, 210, 75 }, 75, 100), (TRect { 132, 0, 188, 75 }));
}

TEST(StripDrawing, ThePlaceholderClipsALongNameInsideItsBox)
{
    StartGuiForTests();
    TBitmap preview(300, 100);
    DrawNotSupported(
        preview.Canvas(), { 0, 0, 300, 100 }, "/photos/" + std::string(200, 'W') + ".jpg");
    EXPECT_EQ(preview.Canvas().Pixels(0, 0), clBlack);
    EXPECT_EQ(preview.Canvas().Pixels(299, 99), clBlack);
    EXPECT_GT(InkIn(preview, { 4, 4, 150, 20 }), 0) << "NOT SUPPORTED";
    EXPECT_GT(InkIn(preview, { 4, 50, 296, 96 }), 0) << "the name";
    EXPECT_EQ(InkIn(preview, { 296, 50, 299, 99 }), 0) << "the name runs past its margin";
}
