// The progress dialog's life: properties kept while hidden, the window made by Show and freed by
// Close, setters reaching the shown window, and the elapsed time on the fake clock.
#include "dialogs/TOVStatusDialog.h"
#include "dialogs/TfrmStatus.h"
#include "platform/Application.h"
#include "platform/TLabel.h"
#include "platform/TProgressBar.h"
#include "platform/TTimer.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/GuiTest.h"

#include <functional>
#include <string>
#include <vector>

namespace {

// The fake clock counts milliseconds: 999 is "not a second yet" below.
constexpr std::uint64_t Second = 1000;
constexpr std::uint64_t Hour = 3600 * Second;

class StatusDialog : public GuiTest {
protected:
    // The status windows that exist, wherever they came from.
    static std::vector<TfrmStatus*> statusWindows()
    {
        std::vector<TfrmStatus*> out;
        for (int i = 0; i < Application->ComponentCount(); ++i)
            if (auto* f = dynamic_cast<TfrmStatus*>(Application->Components(i)))
                out.push_back(f);
        return out;
    }

    // Lets time pass and the loop run, as it does while the caller works and pumps.
    void wait(std::uint64_t milliseconds)
    {
        clock.Advance(milliseconds);
        Application->ProcessMessages();
    }

    // Reads the shown window's label, so the dialog must have a window.
    std::string elapsed() const { return dialog.Form()->lblElapsed->Caption(); }

    FakeClock clock;
    // Declared after clock, so the dialog is destroyed before it.
    TOVStatusDialog dialog { nullptr };
};

} // namespace

TEST_F(StatusDialog, StartsWithItsDefaultsAndKeepsItsBanner)
{
    EXPECT_EQ(dialog.Caption(), "Progress");
    EXPECT_EQ(dialog.StatusText(), "Progress...");
    EXPECT_EQ(dialog.StatusTextExtra(), "");
    EXPECT_TRUE(dialog.ShowTimeStart());
    EXPECT_TRUE(dialog.ShowTimeElapsed());
    EXPECT_FALSE(dialog.ShowProgressBar());
    EXPECT_EQ(dialog.ProgressMin(), 0);
    EXPECT_EQ(dialog.ProgressMax(), 100);
    EXPECT_EQ(dialog.ProgressPos(), 0);
    EXPECT_EQ(dialog.Form(), nullptr);

    const std::string banner = dialog.About();
    EXPECT_EQ(banner.rfind("v1.0 - ", 0), 0u) << banner;
    dialog.SetAbout("something else");
    EXPECT_EQ(dialog.About(), banner);
}

TEST_F(StatusDialog, ValuesSetWhileHiddenAreOnlyStoredUntilShow)
{
    dialog.SetCaption("Library");
    dialog.SetStatusText("Opening file...");
    dialog.SetStatusTextExtra("/home/ann/pictures");
    dialog.SetShowProgressBar(true);
    dialog.SetProgressMin(200);
    dialog.SetProgressMax(500);
    dialog.SetProgressPos(260);
    dialog.SetShowTimeStart(false);
    // Nothing is created until Show; the values wait in the component.
    EXPECT_EQ(dialog.Form(), nullptr);
    EXPECT_TRUE(statusWindows().empty());

    dialog.Show();
    ASSERT_NE(dialog.Form(), nullptr);
    const TfrmStatus& form = *dialog.Form();
    // Show applies every stored value at once.
    EXPECT_TRUE(form.Showing());
    EXPECT_EQ(form.Caption(), "Library");
    EXPECT_EQ(form.lblStatusText->Caption(), "Opening file...");
    EXPECT_EQ(form.lblStatusTextExtra->Caption(), "/home/ann/pictures");
    EXPECT_TRUE(form.barProgress->Visible());
    // The minimum comes first and passes the old maximum of 100: the range must still end up
    // as set.
    EXPECT_EQ(form.barProgress->Min(), 200);
    EXPECT_EQ(form.barProgress->Max(), 500);
    EXPECT_EQ(form.barProgress->Position(), 260);
    // Hiding the start time hides both start labels, while the elapsed labels stay visible.
    EXPECT_FALSE(form.lblStartTime->Visible());
    EXPECT_FALSE(form.lblStart->Visible());
    EXPECT_TRUE(form.lblElapsedTime->Visible());
    EXPECT_TRUE(form.lblElapsed->Visible());
}

TEST_F(StatusDialog, SettersReachTheShownWindow)
{
    dialog.Show();
    TfrmStatus& form = *dialog.Form();
    struct Case {
        const char* name;
        std::function<void()> set;
        std::function<bool()> shows;
    };
    // The cases run in order on the same window, and their effects add up: the maximum drops to
    // 40, then position 30 fits under it, then minimum 10 stays below that position.
    const Case cases[] = {
        { "caption", [&] { dialog.SetCaption("Scan"); }, [&] { return form.Caption() == "Scan"; } },
        { "status text", [&] { dialog.SetStatusText("Saving File..."); },
            [&] { return form.lblStatusText->Caption() == "Saving File..."; } },
        { "second line", [&] { dialog.SetStatusTextExtra("/srv/photos/2023"); },
            [&] { return form.lblStatusTextExtra->Caption() == "/srv/photos/2023"; } },
        { "bar shown", [&] { dialog.SetShowProgressBar(true); },
            [&] { return form.barProgress->Visible(); } },
        { "bar maximum", [&] { dialog.SetProgressMax(40); },
            [&] { return form.barProgress->Max() == 40; } },
        { "bar position", [&] { dialog.SetProgressPos(30); },
            [&] { return form.barProgress->Position() == 30; } },
        { "bar minimum", [&] { dialog.SetProgressMin(10); },
            [&] { return form.barProgress->Min() == 10; } },
        { "bar hidden", [&] { dialog.SetShowProgressBar(false); },
            [&] { return !form.barProgress->Visible(); } },
        { "start hidden", [&] { dialog.SetShowTimeStart(false); },
            [&] { return !form.lblStartTime->Visible() && !form.lblStart->Visible(); } },
        { "start shown", [&] { dialog.SetShowTimeStart(true); },
            [&] { return form.lblStartTime->Visible() && form.lblStart->Visible(); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        c.set();
        EXPECT_TRUE(c.shows());
    }
    EXPECT_EQ(dialog.Form(), &form) << "setters keep the window";
}

TEST_F(StatusDialog, EverySetterPumpsTheLoopShownOrNot)
{
    int ticks = 0;
    // A 10 ms timer stands in for other work waiting on the loop.
    TTimer timer(nullptr);
    timer.SetInterval(10);
    timer.OnTimer = [&](TObject&) { ++ticks; };
    const std::vector<std::function<void()>> setters = {
        [&] { dialog.SetCaption("c"); },
        [&] { dialog.SetStatusText("s"); },
        [&] { dialog.SetStatusTextExtra("e"); },
        [&] { dialog.SetShowTimeStart(true); },
        [&] { dialog.SetShowTimeElapsed(true); },
        [&] { dialog.SetShowProgressBar(true); },
        [&] { dialog.SetProgressMin(0); },
        [&] { dialog.SetProgressMax(10); },
        [&] { dialog.SetProgressPos(5); },
    };
    for (bool shown : { false, true }) {
        if (shown)
            dialog.Show();
        for (std::size_t i = 0; i < setters.size(); ++i) {
            SCOPED_TRACE(testing::Message() << (shown ? "shown" : "hidden") << ", setter " << i);
            // Advancing 10 ms makes the timer due, and only the setter's own pump can run it, so
            // exactly one tick shows that the setter pumped the loop.
            clock.Advance(10);
            const int before = ticks;
            setters[i]();
            EXPECT_EQ(ticks, before + 1) << "the due timer ran inside the setter";
        }
    }
}

TEST_F(StatusDialog, ShowingAgainReplacesTheWindowAndRestartsTheTimes)
{
    dialog.Show();
    TfrmStatus* first = dialog.Form();
    const HWND firstWindow = first->Handle();
    // The first start time is the fake clock's time at Show.
    EXPECT_EQ(first->lblStart->Caption(), "09:26:53");
    wait(3 * Second);
    EXPECT_EQ(elapsed(), "00:00:03");

    wait(2 * Second);
    // Five seconds after the first Show, a second Show destroys the first window and makes a new
    // one.
    dialog.Show();
    // The old handle no longer maps to a control, so the window was destroyed rather than hidden.
    EXPECT_EQ(FindControl(firstWindow), nullptr) << "the first window is gone";
    ASSERT_EQ(statusWindows().size(), 1u);
    EXPECT_EQ(statusWindows().front(), dialog.Form());
    // Five seconds later than the first start, and the elapsed count begins again at zero.
    EXPECT_EQ(dialog.Form()->lblStart->Caption(), "09:26:58");
    EXPECT_EQ(elapsed(), "00:00:00");
    wait(Second);
    EXPECT_EQ(elapsed(), "00:00:01") << "counted from the second Show";
}

TEST_F(StatusDialog, CloseFreesTheWindowAndIsHarmlessWithoutOne)
{
    // Close with no window does nothing and creates none.
    dialog.Close();
    EXPECT_TRUE(statusWindows().empty());

    dialog.Show();
    const HWND window = dialog.Form()->Handle();
    dialog.Close();
    EXPECT_EQ(dialog.Form(), nullptr);
    EXPECT_EQ(FindControl(window), nullptr);
    EXPECT_TRUE(statusWindows().empty());
    // A second Close on the closed dialog does nothing either.
    dialog.Close();
    wait(5 * Second); // no timer of the freed window may fire

    dialog.SetStatusText("Done");
    EXPECT_EQ(dialog.StatusText(), "Done") << "values persist across Close";
}

TEST_F(StatusDialog, ElapsedTimeCountsTotalHoursPastADay)
{
    dialog.Show();
    EXPECT_EQ(elapsed(), "00:00:00");
    wait(999);
    EXPECT_EQ(elapsed(), "00:00:00") << "not a second yet";
    struct Step {
        std::uint64_t advance;
        const char* shows;
    };
    // Each advance adds to the total so far: after 00:01:00, Hour - 60 s + 1 s is 3541 s, and 60 +
    // 3541 = 3601 s shows as 01:00:01. Hours do not wrap at 24 and widen past two digits.
    const Step steps[] = {
        { 1, "00:00:01" },
        { 58 * Second, "00:00:59" },
        { Second, "00:01:00" },
        { Hour - 60 * Second + 1 * Second, "01:00:01" },
        { 22 * Hour + 59 * 60 * Second + 58 * Second, "23:59:59" },
        { Second, "24:00:00" },
        { Hour + 3 * Second, "25:00:03" },
        { 75 * Hour, "100:00:03" },
    };
    for (const Step& s : steps) {
        SCOPED_TRACE(s.shows);
        wait(s.advance);
        EXPECT_EQ(elapsed(), s.shows);
    }
    // The start label keeps the Show time however long the count runs.
    EXPECT_EQ(dialog.Form()->lblStart->Caption(), "09:26:53") << "the start stays";
}

TEST_F(StatusDialog, WithoutElapsedTimeItsLabelsHideAndStandStill)
{
    dialog.SetShowTimeElapsed(false);
    dialog.Show();
    TfrmStatus& form = *dialog.Form();
    EXPECT_FALSE(form.lblElapsedTime->Visible());
    EXPECT_FALSE(form.lblElapsed->Visible());
    // Ten seconds pass while the count is off, and the label stays at zero.
    wait(10 * Second);
    EXPECT_EQ(elapsed(), "00:00:00");

    // Turned on while shown, the count starts from the window's own start.
    dialog.SetShowTimeElapsed(true);
    EXPECT_TRUE(form.lblElapsed->Visible());
    wait(Second);
    // The ten seconds while off plus one more give 00:00:11.
    EXPECT_EQ(elapsed(), "00:00:11");

    dialog.SetShowTimeElapsed(false);
    // Turned off again, the label stops at 11 seconds while 30 more pass.
    wait(30 * Second);
    EXPECT_EQ(elapsed(), "00:00:11");
    EXPECT_FALSE(form.lblElapsed->Visible());
}

TEST_F(StatusDialog, WindowAndComponentMayGoInEitherOrder)
{
    // The application frees its windows at the end of the run, the dialog's included.
    dialog.Show();
    delete dialog.Form();
    // The dialog learns of the deletion and drops its pointer; Close and setters afterwards must
    // not touch the freed window.
    EXPECT_EQ(dialog.Form(), nullptr);
    dialog.Close();
    dialog.SetStatusText("still usable");

    // A dialog freed while it shows takes its window along.
    auto* other = new TOVStatusDialog(nullptr);
    other->Show();
    const HWND window = other->Form()->Handle();
    // Deleting the dialog while it shows destroys its window too.
    delete other;
    EXPECT_EQ(FindControl(window), nullptr);
    EXPECT_TRUE(statusWindows().empty());
}

TEST_F(StatusDialog, WorkRunByTheTicksPumpMayCloseTheDialog)
{
    dialog.Show();
    // Due together with the first tick but after it, so it runs in the pump of that tick.
    TTimer finisher(nullptr);
    finisher.OnTimer = [&](TObject&) {
        // Disabled first, so the timer runs only once; the Close inside it frees the window during
        // the pump of a tick.
        finisher.SetEnabled(false);
        dialog.Close();
    };
    wait(Second);
    // The window is gone after that one second.
    EXPECT_EQ(dialog.Form(), nullptr);
    EXPECT_FALSE(finisher.Enabled());
    // Five more seconds must pass without a tick reaching the freed window.
    wait(5 * Second);
}

TEST_F(StatusDialog, TheWindowNeverBecomesTheMainForm)
{
    ASSERT_EQ(Application->MainForm(), nullptr);
    dialog.Show();
    EXPECT_EQ(Application->MainForm(), nullptr);
    // The application owns the window, which is how statusWindows finds it, but does not make it
    // the main form.
    EXPECT_EQ(dialog.Form()->Owner(), Application);
}
