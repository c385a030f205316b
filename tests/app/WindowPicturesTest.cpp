// The main window over the program's own loader and caches: a focus change fills the strip and
// the preview as pictures come, "Loading thumbnails..." only for a strip slow to fill, and a tab
// closed or a new library while decodes are pending.
#include "LoaderTesting.h"
#include "MainWindowFixture.h"
#include "platform/testing/FakeClock.h"

#include <functional>

using namespace pictures;
using namespace treeview;

namespace {

// Two clearly different colours, so that a single pixel tells which picture a thumbnail or preview
// shows.
const std::uint32_t wide = OpaquePixel(220, 40, 30);
const std::uint32_t tall = OpaquePixel(30, 160, 40);

// Repacks an OpaquePixel value as a TColor, the type that canvas Pixels returns, so the two can be
// compared.
TColor asColor(std::uint32_t pixel)
{
    return RGB(red(pixel), green(pixel), blue(pixel));
}

class WindowPictures : public MainWindowFixture {
protected:
    // The caches are the program's: each test starts and ends with them empty.
    void SetUp() override
    {
        // The base fixture is set up first, then both program-wide caches are emptied so no
        // picture from an earlier test is found.
        MainWindowFixture::SetUp();
        ClearThumbnailCache();
        ClearPreviewCache();
    }
    void TearDown() override
    {
        // The window and its loader are destroyed first; only then are the caches emptied and the
        // base fixture torn down.
        form.reset();
        ClearThumbnailCache();
        ClearPreviewCache();
        MainWindowFixture::TearDown();
    }

    // Writes a single-colour BMP of the given size into the one pictures folder, creating that
    // folder if needed, so that every file shares one folder node.
    std::string paintedFile(const std::string& name, std::uint32_t colour, int width, int height)
    {
        const std::string path = dir.file("pictures/" + name);
        std::filesystem::create_directories(std::filesystem::path(path).parent_path());
        writeFile(path, plainBmp(width, height, colour));
        return path;
    }

    // A shown window whose library holds files; every decode passes gate.
    void windowWith(const std::vector<std::string>& files, DecodeGate& gate)
    {
        // Every decode calls gate.Pass with its path before decoding, which lets a test hold
        // decodes back until it calls gate.Open.
        form = makeWindow();
        form->Loader().SetBeforeDecode(
            [&gate](const std::string& path, PictureKind) { gate.Pass(path); });
        for (const std::string& file : files)
            form->CurrentLibrary->AddFileToLibrary(file);
        // Fixed bounds keep the strip's size, and with it the pixel positions the tests check, the
        // same on every run.
        form->SetBounds(0, 0, 1000, 700);
        form->Show();
    }

    // Focuses the folder of file in "File View": the strip shows the folder's files.
    void focusFolderOf(const std::string& file)
    {
        PTreeNode node = form->CurrentLibrary->FindFileNode(file);
        ASSERT_NE(node, nullptr);
        // Focusing the parent node, not the file, makes the strip list every file in that folder.
        form->lstFiles->SetFocusedNode(node->Parent);
    }

    bool waitIdle()
    {
        // True once the loader has nothing queued or running; false if it is still busy after
        // 20000.
        return MainThreadWaitFor([&] { return form->Loader().Idle(); }, 20000);
    }

    // The loading window exists exactly when dlgStatus has a form.
    bool statusShown() { return form->dlgStatus->Form() != nullptr; }

    std::unique_ptr<TfrmMain> form;
};

} // namespace

TEST_F(WindowPictures, AFocusChangeFillsTheStripAndThePreviewAsPicturesCome)
{
    DecodeGate gate;
    const std::string a = paintedFile("a.bmp", wide, 400, 300);
    const std::string b = paintedFile("b.bmp", tall, 300, 400);
    windowWith({ a, b }, gate);
    focusFolderOf(a);

    ThumbnailStrip& strip = *form->scrThumbs;
    ASSERT_EQ(strip.Count(), 2);
    EXPECT_EQ(&strip.Files(), form->TabFiles(form->tabThumbs->TabIndex()).get())
        << "the strip shares the tab's list";
    EXPECT_EQ(strip.CurrentFile(), form->CurrentFileInfo);
    EXPECT_EQ(form->CurrentFileInfo->FileName, a);
    // Right after the focus change the preview is still empty, because its decode has only been
    // queued.
    EXPECT_EQ(form->imgPreview->Picture(), nullptr) << "decoded on a worker, not here";

    // The first paint asks for the thumbnails that are in view; the paint after the loader is idle
    // draws them.
    RenderControl(strip);
    ASSERT_TRUE(waitIdle());
    TBitmap shot = RenderControl(strip);
    // x 50 lies inside the first thumbnail and x 160 inside the second, so the strip places its
    // thumbnails 110 pixels apart.
    EXPECT_EQ(shot.Canvas().Pixels(50, 40), asColor(wide));
    EXPECT_EQ(shot.Canvas().Pixels(110 + 50, 40), asColor(tall));
    // x 1 is on the border of the first thumbnail, which is drawn in blue because it is the
    // current file.
    EXPECT_EQ(shot.Canvas().Pixels(1, 40), clBlue) << "the current file is framed";
    ASSERT_NE(form->imgPreview->Picture(), nullptr);
    // Width 400 is a's full width, so the preview holds the picture itself, not its thumbnail.
    EXPECT_EQ(form->imgPreview->Picture()->Width(), 400);

    // A click on the second thumbnail shows its file.
    strip.OnThumbClick(strip, 1, strip.Files()[1]);
    EXPECT_EQ(form->CurrentFileInfo->FileName, b);
    EXPECT_EQ(strip.CurrentFile(), strip.Files()[1]);
    ASSERT_TRUE(waitIdle());
    ASSERT_NE(form->imgPreview->Picture(), nullptr);
    // Height 400 belongs to b, which is 300 by 400, so the preview followed the click.
    EXPECT_EQ(form->imgPreview->Picture()->Height(), 400);
}

TEST_F(WindowPictures, TheLoadingWindowShowsOnlyWhileThumbnailsInViewAreMissingAfterHalfASecond)
{
    struct Case {
        const char* name;
        bool arriveFirst;
    };
    // In the first case the gate is open and every thumbnail arrives at once; in the second,
    // decodes wait until the gate opens.
    for (const Case& c : { Case { "decoded in time", true }, Case { "slow decodes", false } }) {
        SCOPED_TRACE(c.name);
        ClearThumbnailCache();
        // The loading timer reads this fake clock, so the half second passes only through Advance.
        FakeClock clock;
        DecodeGate gate(c.arriveFirst);
        const std::string a = paintedFile("a.bmp", wide, 40, 30);
        windowWith({ a, paintedFile("b.bmp", tall, 30, 40) }, gate);
        focusFolderOf(a);
        form->lstFiles->SetFocus();
        ASSERT_TRUE(WaitWhilePumping([&] { return form->lstFiles->Focused(); }));
        RenderControl(*form->scrThumbs);
        // With an open gate the test waits until every thumbnail is in before any time passes.
        if (c.arriveFirst) {
            ASSERT_TRUE(waitIdle());
        }

        // At 499 ms the window must not show even while thumbnails are missing.
        clock.Advance(499);
        RunIdle();
        EXPECT_FALSE(statusShown());
        // At exactly 500 ms it shows only when thumbnails in view are still missing.
        clock.Advance(1);
        RunIdle();
        EXPECT_EQ(statusShown(), !c.arriveFirst);
        if (statusShown()) {
            EXPECT_EQ(form->dlgStatus->StatusText(), "Loading thumbnails...");
            EXPECT_TRUE(form->lstFiles->Focused()) << "the tree keeps the keyboard";
        }

        // Releasing the held decodes fills the strip, which must close the window and stop its
        // timer.
        gate.Open();
        ASSERT_TRUE(waitIdle());
        EXPECT_FALSE(statusShown()) << "closed once every thumbnail in view came";
        EXPECT_FALSE(form->tmrThumbsLoading->Enabled());
        // The window is destroyed so the next case builds a fresh one over an empty thumbnail
        // cache.
        form.reset();
    }
}

TEST_F(WindowPictures, ATabClosedOrANewLibraryWhileDecodesArePendingShowsNothingOld)
{
    struct Case {
        const char* name;
        std::function<void(TfrmMain&)> act;
    };
    const Case cases[] = {
        { "tab closed",
            [](TfrmMain& f) {
                // The handler needs a sender; a local object serves.
                TObject sender;
                f.actThumbsCloseTabExecute(sender);
            } },
        { "new library",
            [](TfrmMain& f) {
                // Cleared so that New has no unsaved changes to offer to save and runs at once.
                f.CurrentLibrary->Modified = false;
                f.actFileNew->Execute();
            } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ClearThumbnailCache();
        ClearPreviewCache();
        // Held closed, so every decode waits at the gate until the act below has run.
        DecodeGate gate(false);
        std::vector<std::string> files;
        for (int i = 0; i < 6; ++i)
            files.push_back(paintedFile("f" + std::to_string(i) + ".bmp", wide, 40, 30));
        windowWith(files, gate);
        // The file infos of the folder's children are collected to fill a second tab with the same
        // files.
        PTreeNode folder = form->CurrentLibrary->FindFileNode(files[0])->Parent;
        TThumbFileList shown;
        for (PTreeNode n = form->lstFiles->GetFirstChild(folder); n;
             n = form->lstFiles->GetNextSibling(n))
            shown.push_back(Library::Data(*form->lstFiles, n)->FileInfo);
        // Opens a tab named Extra over the collected list, which the strip then shows.
        form->ShowFileList("Extra", &shown);
        RenderControl(*form->scrThumbs);
        // Waits until a decode is blocked at the gate, so the act happens while that decode is
        // pending.
        ASSERT_TRUE(MainThreadWaitFor([&] { return gate.Started() >= 1; }, 20000));

        c.act(*form);
        gate.Open();
        ASSERT_TRUE(waitIdle());
        // Decodes released after the act finish, but none of their results reaches either cache.
        EXPECT_EQ(ThumbnailCache().Count(), 0u) << "older generations are dropped unseen";
        EXPECT_EQ(PreviewCache().Count(), 0u);
        EXPECT_EQ(form->scrThumbs->Count(), 0);
        RenderControl(*form->scrThumbs);
        EXPECT_TRUE(form->Loader().Idle());
        form.reset();
    }
}

TEST_F(WindowPictures, PictureOfTheWindowWithThumbnailsForALookByEye)
{
    // This test only writes pictures for a person to look at, so it runs only when this variable
    // names a folder.
    const char* out = std::getenv("OV_TEST_RENDER_DIR");
    if (!out)
        GTEST_SKIP() << "OV_TEST_RENDER_DIR names no folder for the pictures";
    DecodeGate gate;
    std::vector<std::string> files;
    const std::uint32_t colours[][4] = {
        { wide, tall, OpaquePixel(240, 220, 60), OpaquePixel(40, 80, 200) },
        { OpaquePixel(250, 250, 250), OpaquePixel(20, 20, 20), wide, tall },
    };
    // The pictures and a library of them stay in the folder, for the program to open there.
    const std::string folder = std::string(out) + "/library/";
    std::filesystem::create_directories(folder);
    for (int i = 0; i < 6; ++i) {
        const std::string path = folder + "photo" + std::to_string(i) + ".jpg";
        // Photos 1 and 4 are upright at 300 by 400; the others are 400 by 300.
        const bool upright = i % 3 == 1;
        writeFile(path,
            jpegBytes(quarters(upright ? 300 : 400, upright ? 400 : 300, colours[i % 2]),
                JpegStyle::Baseline));
        files.push_back(path);
    }
    files.push_back(folder + "large.jpg");
    // A 2000 by 1500 progressive JPEG adds one large picture that decodes differently.
    writeFile(files.back(), jpegBytes(quarters(2000, 1500, colours[0]), JpegStyle::Progressive));
    files.push_back(folder + "damaged.jpg");
    // BMP bytes under a .jpg name give the strip a file whose content does not match its
    // extension.
    writeFile(files.back(), plainBmp(10, 10, wide));
    windowWith(files, gate);
    form->SetBounds(0, 0, 1280, 800);
    focusFolderOf(files[0]);
    RenderControl(*form);
    ASSERT_TRUE(waitIdle());
    // Previews the strip's second file, then waits for its decode before the window is painted.
    form->ShowPreview(form->scrThumbs->Files()[1]);
    ASSERT_TRUE(waitIdle());
    RunIdle();
    RenderControl(*form).SaveToFile(std::string(out) + "/main-window-thumbnails.png");
    // The library is saved next to its pictures, so the program can open it from that folder.
    form->CurrentLibrary->SaveToFile(folder + "pictures.ovlib");
}
