// The preview and the full-screen view with pictures from a stand-in for the loader: where a
// picture goes in each mode and how Full Size scrolls, a picture that comes after it was asked for,
// the placeholder, and the full-screen window's frame, keys and closing.
#include "MainWindowFixture.h"
#include "PictureSource.h"
#include "TfrmFullScreen.h"
#include "platform/TScreen.h"
#include "platform/testing/NativeInput.h"

#include <gtest/gtest.h>
#include <map>
#include <utility>

using namespace treeview;

namespace {

// The loader as the window sees it: pictures ready or on their way, and a record of requests.
class FakePictures : public IPictureSource {
public:
    // Pictures by path. Fetched records only the paths asked for at preview size.
    std::map<std::string, Picture> Pictures;
    std::vector<std::string> Fetched;

    // A path not in Pictures gives a default-built Picture.
    Picture Fetch(const std::string& path, PictureSize size) override
    {
        if (size == PictureSize::Preview)
            Fetched.push_back(path);
        auto it = Pictures.find(path);
        return it == Pictures.end() ? Picture {} : it->second;
    }

    // Stores the picture as ready and notifies the listener, if one is set, as a preview-size
    // arrival.
    void Arrive(const std::string& path, std::shared_ptr<const TBitmap> image)
    {
        Pictures[path] = { true, std::move(image) };
        if (OnArrived)
            OnArrived(path, PictureSize::Preview);
    }
};

// A bitmap of one colour, so a pixel read tells whether the picture covers that spot.
std::shared_ptr<const TBitmap> solid(int width, int height, TColor color)
{
    auto bitmap = std::make_shared<TBitmap>(width, height);
    bitmap->Canvas().Brush().SetColor(color);
    bitmap->Canvas().FillRect({ 0, 0, width, height });
    return bitmap;
}

class Preview : public MainWindowFixture {
protected:
    FakePictures pictures;

    // Pictures are set before the files are added, so every focus change goes through this source.
    std::unique_ptr<TfrmMain> windowWith(const std::vector<std::string>& files)
    {
        auto form = makeWindow();
        form->SetPictures(&pictures);
        for (const std::string& file : files)
            form->CurrentLibrary->AddFileToLibrary(file);
        return form;
    }

    void focus(TfrmMain& form, const std::string& path)
    {
        // Focusing a file node is what drives the preview.
        form.lstFiles->SetFocusedNode(form.CurrentLibrary->FindFileNode(path));
    }

    // Full-screen views are found among the main window's owned components, so one that was freed
    // is no longer listed.
    std::vector<TfrmFullScreen*> fullScreens(TfrmMain& form)
    {
        std::vector<TfrmFullScreen*> out;
        for (int i = 0; i < form.ComponentCount(); ++i)
            if (auto* f = dynamic_cast<TfrmFullScreen*>(form.Components(i)))
                out.push_back(f);
        return out;
    }
};

} // namespace

// Example: 1600 by 400 in 800 by 600 is halved to 800 by 200 and centred at top (600 - 200) / 2 =
// 200. Stretched, 200 by 100 grows four times to 800 by 400, top 100. The 10000 by 1 line scales
// to under a pixel of height yet keeps 1.
TEST(PicturePlace, OwnSizeShrunkOrStretchedWithItsProportions)
{
    struct Case {
        const char* name;
        int width, height;
        bool stretch, proportional, center;
        TRect expected;
    };
    const TRect area { 0, 0, 800, 600 };
    const Case cases[] = {
        { "own size, top left", 2000, 1500, false, false, false, { 0, 0, 2000, 1500 } },
        { "large, shrunk to fit", 2000, 1500, false, true, true, { 0, 0, 800, 600 } },
        { "wide, shrunk and centred", 1600, 400, false, true, true, { 0, 200, 800, 400 } },
        { "small, kept and centred", 200, 100, false, true, true, { 300, 250, 500, 350 } },
        { "small, stretched to fit", 200, 100, true, true, true, { 0, 100, 800, 500 } },
        { "stretched, proportions not kept", 200, 100, true, false, false, area },
        { "a hair of a picture keeps a pixel", 10000, 1, false, true, false, { 0, 0, 800, 1 } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(
            PicturePlace(c.width, c.height, area, c.stretch, c.proportional, c.center), c.expected);
    }
}

TEST_F(Preview, TheModesPlaceThePictureAndSwitchAtOnce)
{
    auto form = windowWith({ "/p/big.jpg" });
    form->SetBounds(0, 0, 954, 699);
    pictures.Pictures["/p/big.jpg"] = { true, solid(2000, 1500, clRed) };
    focus(*form, "/p/big.jpg");
    // The picture is ready in the source, so focusing shows it at once.
    ASSERT_EQ(form->imgPreview->Picture(), pictures.Pictures["/p/big.jpg"].Image);

    form->actPreviewFull->Execute();
    EXPECT_TRUE(form->actPreviewFull->Checked());
    EXPECT_FALSE(form->actPreviewFit->Checked());
    // Full Size undocks the image and gives it the picture's own size.
    EXPECT_EQ(form->imgPreview->Align(), alNone);
    EXPECT_EQ(form->imgPreview->Width(), 2000);
    EXPECT_EQ(form->imgPreview->Height(), 1500);
    EXPECT_EQ(form->imgPreview->PictureRect(), (TRect { 0, 0, 2000, 1500 }));

    form->actPreviewFit->Execute();
    EXPECT_TRUE(form->actPreviewFit->Checked());
    EXPECT_FALSE(form->actPreviewFull->Checked());
    // Fit Window docks the image over the scroll box's client area.
    EXPECT_EQ(form->imgPreview->BoundsRect(), form->scrImagePreview->ClientRect());
    const TRect fitted = form->imgPreview->PictureRect();
    EXPECT_LE(fitted.Width(), form->scrImagePreview->ClientWidth());
    EXPECT_LE(fitted.Height(), form->scrImagePreview->ClientHeight());
    // The 2000 by 1500 picture is 4:3, so width times 3 should equal height times 4, give or take
    // rounding.
    EXPECT_NEAR(fitted.Width() * 3, fitted.Height() * 4, 4) << "proportions kept";

    // A small picture keeps its own size in the middle.
    form->CurrentLibrary->AddFileToLibrary("/p/small.jpg");
    pictures.Pictures["/p/small.jpg"] = { true, solid(200, 100, clBlue) };
    focus(*form, "/p/small.jpg");
    const TRect small = form->imgPreview->PictureRect();
    EXPECT_EQ(small.Width(), 200);
    EXPECT_EQ(small.Height(), 100);
    // A small picture keeps its size and is centred across.
    EXPECT_EQ(small.Left, (form->imgPreview->ClientWidth() - 200) / 2);
}

TEST_F(Preview, FullSizeScrollsOverALargePictureFromItsTopLeftAndFitWindowShowsNoBars)
{
    auto form = windowWith({ "/p/big.jpg", "/p/small.jpg" });
    pictures.Pictures["/p/big.jpg"] = { true, solid(2000, 1500, clRed) };
    pictures.Pictures["/p/small.jpg"] = { true, solid(200, 100, clBlue) };
    form->SetBounds(0, 0, 954, 699);
    form->Show();
    TScrollBox& box = *form->scrImagePreview;
    auto bars = [&] {
        return std::pair { box.ScrollBarVisible(SB_HORZ), box.ScrollBarVisible(SB_VERT) };
    };
    form->actPreviewFull->Execute();
    focus(*form, "/p/big.jpg");
    // In Full Size the scroll ranges equal the picture's size.
    EXPECT_EQ(bars(), std::pair(true, true));
    EXPECT_EQ(box.HorzRange(), 2000);
    EXPECT_EQ(box.VertRange(), 1500);

    // The wheel over the picture and the bars scroll it.
    SendNativeWheel(*form->imgPreview, { 20, 20 }, 0, -120);
    EXPECT_GT(box.VertPosition(), 0);
    SendNativeThumbDrag(box, SB_HORZ, 700);
    EXPECT_EQ(box.HorzPosition(), 700);
    // The image moves left by the scroll position.
    EXPECT_EQ(form->imgPreview->Left(), -700);

    // A larger window keeps the far corner at its edges.
    box.ScrollTo(5000, 5000);
    form->SetBounds(0, 0, 1200, 900);
    EXPECT_EQ(form->imgPreview->BoundsRect().Right, box.ClientWidth());
    EXPECT_EQ(form->imgPreview->BoundsRect().Bottom, box.ClientHeight());

    // Another file starts from its top left; a small one needs no bars.
    focus(*form, "/p/small.jpg");
    EXPECT_EQ(bars(), std::pair(false, false));
    EXPECT_EQ(form->imgPreview->BoundsRect(), (TRect { 0, 0, 200, 100 }));
    focus(*form, "/p/big.jpg");
    EXPECT_EQ(bars(), std::pair(true, true));
    EXPECT_EQ(form->imgPreview->BoundsRect(), (TRect { 0, 0, 2000, 1500 }));

    // Fit Window: no bars whatever the picture; back in Full Size it starts at the top left.
    box.ScrollTo(500, 400);
    form->actPreviewFit->Execute();
    EXPECT_EQ(bars(), std::pair(false, false));
    EXPECT_EQ(box.ClientRect(), (TRect { 0, 0, box.Width(), box.Height() }));
    EXPECT_EQ(form->imgPreview->BoundsRect(), box.ClientRect());
    form->SetBounds(0, 0, 954, 699);
    EXPECT_EQ(bars(), std::pair(false, false));
    EXPECT_EQ(form->imgPreview->BoundsRect(), box.ClientRect());
    form->actPreviewFull->Execute();
    EXPECT_EQ(bars(), std::pair(true, true));
    EXPECT_EQ(box.HorzPosition(), 0);
    EXPECT_EQ(box.VertPosition(), 0);
    EXPECT_EQ(form->imgPreview->BoundsRect(), (TRect { 0, 0, 2000, 1500 }));
}

TEST_F(Preview, APictureOnItsWayShowsWhenItComesAndAFileWithoutOneGetsThePlaceholder)
{
    auto form = windowWith({ "/p/a.jpg", "/p/notes.txt" });
    focus(*form, "/p/a.jpg");
    // The file info changes with focus even while the picture is still on its way.
    EXPECT_EQ(form->CurrentFileInfo->FileName, "/p/a.jpg");
    EXPECT_EQ(form->imgPreview->Picture(), nullptr) << "nothing yet";
    const auto image = solid(40, 30, clRed);
    // An arrival for another path leaves the preview alone.
    pictures.Arrive("/p/other.jpg", solid(5, 5, clBlue));
    EXPECT_EQ(form->imgPreview->Picture(), nullptr) << "another file's picture is not shown";
    pictures.Arrive("/p/a.jpg", image);
    EXPECT_EQ(form->imgPreview->Picture(), image);

    // Ready with no image is a file that has no picture, which gets the 300 by 100 placeholder.
    pictures.Pictures["/p/notes.txt"] = { true, nullptr };
    focus(*form, "/p/notes.txt");
    ASSERT_NE(form->imgPreview->Picture(), nullptr);
    TBitmap placeholder = *form->imgPreview->Picture();
    EXPECT_EQ(placeholder.Width(), 300);
    EXPECT_EQ(placeholder.Height(), 100);
    EXPECT_EQ(placeholder.Canvas().Pixels(0, 0), clBlack) << "border";
    EXPECT_EQ(placeholder.Canvas().Pixels(150, 30), clWhite);
    EXPECT_GT(InkIn(placeholder, { 4, 4, 120, 20 }), 0) << "NOT SUPPORTED";
    EXPECT_GT(InkIn(placeholder, { 4, 50, 100, 66 }), 0) << "the file's name";
}

TEST_F(Preview, FullScreenShowsThePictureFramelessOnTopAndClosesOnlyOnADoubleClick)
{
    auto form = windowWith({ "/p/a.jpg" });
    const auto image = solid(40, 30, clRed);
    pictures.Pictures["/p/a.jpg"] = { true, image };
    focus(*form, "/p/a.jpg");
    form->Show();
    form->actPreviewFullScreen->Execute();
    std::vector<TfrmFullScreen*> shown = fullScreens(*form);
    ASSERT_EQ(shown.size(), 1u);
    TfrmFullScreen& full = *shown.front();
    ASSERT_TRUE(WaitWhilePumping([&] { return full.Showing(); }));
    EXPECT_EQ(full.Caption(), "Full Screen View");
    EXPECT_TRUE(NativeFrameless(full));
    EXPECT_TRUE(NativeStaysOnTop(full));
    EXPECT_EQ(full.WindowState(), wsMaximized);
    EXPECT_EQ(full.imgFullScreen->Picture(), image);

    // 400 by 300 is 4:3 like the 40 by 30 picture, so the stretched picture reaches the corners.
    full.SetBounds(0, 0, 400, 300);
    TBitmap shot = RenderControl(*full.imgFullScreen);
    EXPECT_EQ(shot.Canvas().Pixels(200, 150), clRed) << "stretched over the middle";
    EXPECT_EQ(shot.Canvas().Pixels(2, 2), clRed) << "4:3 fills a 4:3 window";
    // At 600 by 300 the picture is scaled ten times to 400 by 300 and centred from x = 100, so x =
    // 50 is outside it.
    full.SetBounds(0, 0, 600, 300);
    shot = RenderControl(*full.imgFullScreen);
    EXPECT_EQ(shot.Canvas().Pixels(300, 150), clRed);
    EXPECT_EQ(shot.Canvas().Pixels(50, 150), clBlack) << "black beside the picture";

    // Escape must leave the view open.
    SendNativeKey(*full.imgFullScreen, NativeKey::Escape, {}, u"\x1b");
    RunIdle();
    EXPECT_EQ(fullScreens(*form).size(), 1u) << "keys do nothing";
    // Press, release, double click and release is the order the window system sends for a double
    // click.
    SendNativeMouse(*full.imgFullScreen, NativeMouseAction::Press, NativeButton::Left, { 10, 10 });
    SendNativeMouse(
        *full.imgFullScreen, NativeMouseAction::Release, NativeButton::Left, { 10, 10 });
    SendNativeMouse(
        *full.imgFullScreen, NativeMouseAction::DoubleClick, NativeButton::Left, { 10, 10 });
    SendNativeMouse(
        *full.imgFullScreen, NativeMouseAction::Release, NativeButton::Left, { 10, 10 });
    EXPECT_TRUE(WaitWhilePumping([&] { return fullScreens(*form).empty(); }))
        << "a double click closes and frees it";
}

TEST_F(Preview, EachFullScreenViewCoversTheDisplayOnItsOwnAndSeveralMayBeOpen)
{
    auto form = windowWith({ "/p/a.jpg", "/p/b.jpg" });
    pictures.Pictures["/p/a.jpg"] = { true, solid(40, 30, clRed) };
    pictures.Pictures["/p/b.jpg"] = { true, solid(40, 30, clBlue) };
    form->Show();
    focus(*form, "/p/a.jpg");
    form->actPreviewFullScreen->Execute();
    focus(*form, "/p/b.jpg");
    form->actPreviewFullScreen->Execute();
    const std::vector<TfrmFullScreen*> shown = fullScreens(*form);
    // Two views at once must each get a name of their own.
    ASSERT_EQ(shown.size(), 2u) << "the second view is no name clash";
    EXPECT_NE(shown[0]->Name(), shown[1]->Name());
    EXPECT_EQ(shown[1]->imgFullScreen->Picture(), pictures.Pictures["/p/b.jpg"].Image);
    // A desktop without a window manager never maximizes a window: its own bounds must cover
    // the display (one of no size would not even show).
    ASSERT_FALSE(Screen->MonitorRects().empty());
    // Each view's normal bounds are the first monitor's rectangle.
    for (TfrmFullScreen* view : shown)
        EXPECT_EQ(view->NormalBounds(), Screen->MonitorRects().front());
    for (TfrmFullScreen* view : shown)
        view->Close();
    EXPECT_TRUE(WaitWhilePumping([&] { return fullScreens(*form).empty(); }));
}

TEST_F(Preview, FullScreenOfAPictureOnItsWayShowsItWhenItComes)
{
    auto form = windowWith({ "/p/a.jpg", "/p/b.jpg" });
    focus(*form, "/p/a.jpg");
    form->actPreviewFullScreen->Execute();
    ASSERT_EQ(fullScreens(*form).size(), 1u);
    TfrmFullScreen& full = *fullScreens(*form).front();
    // The view opens with no picture while its file's picture is on its way.
    EXPECT_EQ(full.imgFullScreen->Picture(), nullptr);
    const auto image = solid(40, 30, clRed);
    // One arrival fills both the view and the preview.
    pictures.Arrive("/p/a.jpg", image);
    EXPECT_EQ(full.imgFullScreen->Picture(), image);
    EXPECT_EQ(form->imgPreview->Picture(), image);

    // The view keeps its file when the preview moves on.
    focus(*form, "/p/b.jpg");
    pictures.Arrive("/p/b.jpg", solid(10, 10, clBlue));
    // The view keeps its first file's picture when the preview's file and picture change.
    EXPECT_EQ(full.imgFullScreen->Picture(), image);
    full.Close();
    EXPECT_TRUE(WaitWhilePumping([&] { return fullScreens(*form).empty(); }));
}
