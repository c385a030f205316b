// Forms: where they go when shown, their client size, their smallest size, and their frame.
#include "platform/Application.h"
#include "platform/TButton.h"
#include "platform/TForm.h"
#include "platform/testing/GuiTest.h"
#include "platform/testing/NativeControls.h"
#include "platform/testing/NativeInput.h"

#include <memory>
#include <string>
#include <vector>

namespace {

// Fixture for the form tests; its two helpers turn a form's bounds into a TPoint, so each position
// check compares one whole point.
class Forms : public GuiTest {
protected:
    static TPoint screenCentreFor(const TForm& f)
    {
        // Centres the form on the primary screen by halving the leftover width and height with
        // integer division; a 300x200 form on a 1024x768 screen gives (362, 284).
        return { (GetSystemMetrics(SM_CXSCREEN) - f.Width()) / 2,
            (GetSystemMetrics(SM_CYSCREEN) - f.Height()) / 2 };
    }
    static TPoint topLeft(const TForm& f) { return { f.Left(), f.Top() }; }
};

} // namespace

TEST_F(Forms, PositionPlacesTheFormEachTimeItShows)
{
    TForm dialog(nullptr);
    dialog.SetBounds(5, 7, 300, 200);
    dialog.Show();
    // Shown with the default position, the form keeps exactly the bounds set before Show.
    EXPECT_EQ(topLeft(dialog), (TPoint { 5, 7 })) << "poDesigned keeps the bounds";
    dialog.Hide();

    // Changing the position of a hidden form leaves its bounds alone; the move waits for the next
    // Show.
    dialog.SetPosition(poScreenCenter);
    EXPECT_EQ(topLeft(dialog), (TPoint { 5, 7 })) << "a hidden form moves when it shows";
    dialog.Show();
    EXPECT_EQ(topLeft(dialog), screenCentreFor(dialog));
    dialog.Hide();
    // A new size while hidden changes the expected centre, so this checks that centring is worked
    // out again on each Show and not kept from the first one.
    dialog.SetBounds(0, 0, 200, 100);
    dialog.Show();
    EXPECT_EQ(topLeft(dialog), screenCentreFor(dialog)) << "and again when it shows again";

    // Over the main form, or the screen while there is no main form to show it over.
    dialog.Hide();
    dialog.SetPosition(poMainFormCenter);
    dialog.Show();
    EXPECT_EQ(topLeft(dialog), screenCentreFor(dialog));
    dialog.Hide();
    // The first form made through CreateForm becomes the main form, which the ASSERT checks before
    // the dialog is centred over it.
    TForm* main = Application->CreateForm<TForm>();
    ASSERT_EQ(Application->MainForm(), main);
    main->SetBounds(100, 50, 400, 300);
    main->Show();
    dialog.Show();
    // Worked numbers: main at (100, 50) sized 400x300 and the dialog sized 200x100 give 100 + (400
    // - 200) / 2 = 200 and 50 + (300 - 100) / 2 = 150.
    EXPECT_EQ(topLeft(dialog), (TPoint { 200, 150 }));

    // Set while the form shows, a position applies at once; a main form at the screen's edge
    // does not take its dialog off the screen.
    main->SetLeft(-250);
    dialog.SetPosition(poMainFormCenter);
    // With main at left -250 the centre would put the dialog at -250 + 100 = -150, so the left is
    // held at 0 while the top stays at 150.
    EXPECT_EQ(topLeft(dialog), (TPoint { 0, 150 }));
    // The test frees the main form itself; the dialog is a stack object and goes at the end of the
    // scope.
    delete main;
}

TEST_F(Forms, ClientSizeSetsTheSizeInsideTheFrame)
{
    TForm form(nullptr);
    // Client sizes set before the window exists are reported back unchanged.
    form.SetClientWidth(392);
    form.SetClientHeight(121);
    EXPECT_EQ(form.ClientWidth(), 392);
    EXPECT_EQ(form.ClientHeight(), 121);
    form.Show();
    // Once shown, the client rectangle starts at (0, 0) and has exactly the asked-for size, so the
    // frame lies outside it.
    EXPECT_EQ(form.ClientRect(), Rect(0, 0, 392, 121));
    form.SetClientWidth(200);
    EXPECT_EQ(form.ClientWidth(), 200);
}

TEST_F(Forms, ASmallestSizeHoldsForTheProgramAndForTheUsersDrag)
{
    TForm form(nullptr);
    form.SetBounds(10, 10, 500, 400);
    form.SetConstraints({ 300, 200 });
    // Under a 300x200 minimum, a request for 100x250 widens to 300 and keeps 250, so the bounds
    // run from (10, 10) to (310, 260).
    form.SetBounds(10, 10, 100, 250);
    EXPECT_EQ(form.BoundsRect(), Rect(10, 10, 310, 260)) << "before the window exists";
    form.Show();
    EXPECT_EQ(NativeMinimumSize(form), (TSize { 300, 200 }));
    // Resizing the native window stands for a user's drag on the frame; 120x90 is below both
    // limits.
    ResizeNativeWindow(form, 120, 90);
    EXPECT_EQ(form.Width(), 300) << "a drag on the frame stops at the smallest size";
    EXPECT_EQ(form.Height(), 200);
    ResizeNativeWindow(form, 640, 480);
    EXPECT_EQ(form.Width(), 640);
    EXPECT_EQ(form.Height(), 480);

    // New limits apply at once, growing a window that is smaller; 0 lifts a limit.
    form.SetConstraints({ 700, 0 });
    EXPECT_EQ(form.Width(), 700);
    EXPECT_EQ(form.Height(), 480);
    EXPECT_EQ(NativeMinimumSize(form), (TSize { 700, 0 }));
    form.SetClientHeight(50);
    EXPECT_EQ(form.ClientHeight(), 50);
}

TEST_F(Forms, FixedFramesStillTakeTheProgramsSizesAndFrameChangesKeepTheFormShown)
{
    // Every style, bsNone included, runs through the same steps; SCOPED_TRACE names the style's
    // number on a failure.
    for (TFormBorderStyle style : { bsDialog, bsSingle, bsSizeable, bsNone }) {
        SCOPED_TRACE(int(style));
        TForm form(nullptr);
        form.SetBorderStyle(style);
        form.SetBounds(10, 10, 200, 100);
        form.Show();
        // Only bsNone gives a frameless native window.
        EXPECT_EQ(NativeFrameless(form), style == bsNone);
        form.SetBounds(10, 10, 320, 140);
        // For every style, fixed or sizeable, the size given to SetBounds shows up as the client
        // size and as the rendered width.
        EXPECT_EQ(form.ClientRect(), Rect(0, 0, 320, 140));
        EXPECT_EQ(RenderControl(form).Width(), 320);

        // Clearing the border icons changes the frame, and the form has to stay showing
        // afterwards.
        form.SetBorderIcons({});
        EXPECT_TRUE(form.Showing()) << "the toolkit hides a window whose frame changes";
        // bsDialog turns into bsSizeable and every other style into bsDialog, so each pass really
        // changes the style and no pass ends frameless.
        form.SetBorderStyle(style == bsDialog ? bsSizeable : bsDialog);
        EXPECT_TRUE(form.Showing());
        EXPECT_FALSE(NativeFrameless(form));
        form.SetClientWidth(250);
        EXPECT_EQ(RenderControl(form).Width(), 250);
    }
}

TEST_F(Forms, APopupShowsFramelessAtItsScreenPointAndHearsWhenAnotherWindowTakesOver)
{
    // Activation changes are logged here as strings, in the order they happen.
    std::vector<std::string> events;
    TForm main(nullptr);
    main.SetBounds(0, 0, 300, 200);
    main.OnActivate = [&](TObject&) { events.push_back("main active"); };
    main.OnDeactivate = [&](TObject&) { events.push_back("main inactive"); };
    // The test never deletes the button; main is both its owner and its parent.
    auto* button = new TButton(&main);
    button->SetParent(&main);
    main.Show();
    // Waiting for main's first activation makes every later event start from a known state.
    ASSERT_TRUE(WaitWhilePumping([&] { return !events.empty(); }));

    TForm popup(nullptr);
    popup.SetBounds(0, 0, 120, 80);
    popup.OnActivate = [&](TObject&) { events.push_back("popup active"); };
    popup.OnDeactivate = [&](TObject&) { events.push_back("popup inactive"); };
    // The log is cleared just before Popup, so only the handover to the popup gets recorded.
    events.clear();
    // Popup takes a screen point; the popup's top-left lands on it exactly.
    popup.Popup(400, 250);
    EXPECT_EQ(topLeft(popup), (TPoint { 400, 250 }));
    EXPECT_TRUE(NativeFrameless(popup));
    EXPECT_TRUE(popup.IsPopup());
    // Activation arrives through the message loop, so the test keeps pumping until both events are
    // in.
    ASSERT_TRUE(WaitWhilePumping([&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (std::vector<std::string> { "main inactive", "popup active" }));
    EXPECT_TRUE(popup.Active());
    EXPECT_FALSE(main.Active());

    events.clear();
    // Focusing a control on main hands activation back to main without hiding the popup.
    button->SetFocus();
    ASSERT_TRUE(WaitWhilePumping([&] { return events.size() >= 2; }));
    EXPECT_EQ(events, (std::vector<std::string> { "popup inactive", "main active" }));
    EXPECT_TRUE(popup.Visible()) << "it does not close by itself";
    EXPECT_TRUE(main.Active());
    EXPECT_FALSE(popup.Active());

    // Another program's window: neither is.
    ActivateForeignWindow();
    // Main loses activation to the foreign window, and the popup does not take it either; the
    // foreign window is closed afterwards.
    ASSERT_TRUE(WaitWhilePumping([&] { return !main.Active(); }));
    EXPECT_FALSE(popup.Active());
    CloseForeignWindow();
}
