// Window timers and the timer component on the fake clock: they fire by identifier when the
// loop is pumped after the clock has passed their time.
#include "RecordingControl.h"
#include "platform/Application.h"
#include "platform/TForm.h"
#include "platform/TTimer.h"
#include "platform/testing/FakeClock.h"
#include "platform/testing/GuiTest.h"

#include <memory>
#include <vector>

namespace {

class Timers : public GuiTest, protected FormWithControl {
protected:
    void SetUp() override
    {
        createForm(0, 0, 100, 100);
        control->SetBounds(0, 0, 50, 50);
        control->HandleNeeded();
    }

    // The timer ids delivered by one pump of the loop.
    std::vector<WPARAM> pump()
    {
        control->Messages.clear();
        Application->ProcessMessages();
        std::vector<WPARAM> ids;
        for (const RecordedMessage& m : control->Only({ WM_TIMER }))
            ids.push_back(m.WParam);
        return ids;
    }

    FakeClock clock;
};

using Ids = std::vector<WPARAM>;

} // namespace

TEST_F(Timers, FireByIdentifierWhenTheirTimeHasCome)
{
    control->SetTimer(1, 100);
    control->SetTimer(7, 250);
    clock.Advance(99);
    EXPECT_EQ(pump(), Ids {});
    clock.Advance(1);
    EXPECT_EQ(pump(), Ids { 1 });
    clock.Advance(150); // timer 1 was due at 200, timer 7 at 250: the earlier first
    EXPECT_EQ(pump(), (Ids { 1, 7 }));
    EXPECT_TRUE(control->KillTimer(1));
    EXPECT_FALSE(control->KillTimer(1));
    clock.Advance(250);
    EXPECT_EQ(pump(), Ids { 7 });
    // Setting an id again starts its count anew.
    control->SetTimer(7, 50);
    clock.Advance(49);
    EXPECT_EQ(pump(), Ids {});
    clock.Advance(1);
    EXPECT_EQ(pump(), Ids { 7 });
}

TEST_F(Timers, FireOnceWhenTheLoopFellBehind)
{
    control->SetTimer(3, 10);
    clock.Advance(1000);
    EXPECT_EQ(pump(), Ids { 3 });
    EXPECT_EQ(pump(), Ids {});
}

// A 1 ms interval (the tree's default auto-scroll interval) must not fire a thousand times a
// second: window timers run every 10 ms at the fastest.
TEST_F(Timers, IntervalsBelowTenMillisecondsRunEveryTenMilliseconds)
{
    control->SetTimer(4, 1);
    clock.Advance(9);
    EXPECT_EQ(pump(), Ids {});
    clock.Advance(1);
    EXPECT_EQ(pump(), Ids { 4 });
    clock.Advance(9);
    EXPECT_EQ(pump(), Ids {});
}

TEST_F(Timers, AHandlerMayStopAnotherDueTimerOrItself)
{
    control->SetTimer(1, 100);
    control->SetTimer(2, 100);
    control->OnMessage = [&](TMessage& m) {
        if (m.Msg == WM_TIMER && m.WParam == 1) {
            control->KillTimer(1);
            control->KillTimer(2);
        }
        return false;
    };
    clock.Advance(100);
    EXPECT_EQ(pump(), Ids { 1 });
    clock.Advance(1000);
    EXPECT_EQ(pump(), Ids {});
}

TEST_F(Timers, EndWithTheirWindow)
{
    control->SetTimer(5, 100);
    const HWND handle = control->Handle();
    delete control;
    control = nullptr;
    clock.Advance(500);
    Application->ProcessMessages(); // must not reach the freed control
    EXPECT_EQ(FindControl(handle), nullptr);
}

TEST_F(Timers, TimerComponentFiresWhileEnabledAndRestartsOnANewInterval)
{
    TTimer timer(nullptr);
    int ticks = 0;
    timer.OnTimer = [&](TObject& sender) {
        EXPECT_EQ(&sender, &timer);
        ++ticks;
    };
    timer.SetInterval(300);
    clock.Advance(299);
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 0);
    clock.Advance(1);
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 1);

    clock.Advance(200);
    timer.SetInterval(500); // 200 ms into the interval: the count starts again
    clock.Advance(499);
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 1);
    clock.Advance(1);
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 2);

    timer.SetEnabled(false);
    clock.Advance(5000);
    Application->ProcessMessages();
    EXPECT_EQ(ticks, 2);
}
