// Timers on the real clock in the program's own message loop, which sleeps until the toolkit
// wakes it: a timer of a window on the main window and the progress window's elapsed time.
#include "MainWindowFixture.h"
#include "dialogs/TfrmStatus.h"
#include "platform/TLabel.h"

#include <gtest/gtest.h>

namespace {

class RunningLoop : public MainWindowFixture { };

// A control that counts the timer messages its window gets.
class TimerCounter : public TCustomControl {
public:
    using TCustomControl::TCustomControl;
    int Ticks = 0;
    void WndProc(TMessage& message) override
    {
        if (message.Msg == WM_TIMER && message.WParam == 1)
            ++Ticks;
        TCustomControl::WndProc(message);
    }
};

} // namespace

TEST_F(RunningLoop, AWindowTimerAndTheProgressWindowsClockFireWhileTheLoopSleeps)
{
    auto form = makeWindow();
    auto* counter = new TimerCounter(form.get());
    counter->SetParent(form->pnlMiddle);
    form->Show();
    ASSERT_TRUE(WaitWhilePumping([&] { return form->Showing(); }));
    ASSERT_TRUE(counter->SetTimer(1, 30));
    // As while a library is read: the progress window with its elapsed time.
    form->dlgStatus->SetStatusText("Opening file...");
    form->dlgStatus->Show();
    ASSERT_NE(form->dlgStatus->Form(), nullptr);
    TLabel& elapsed = *form->dlgStatus->Form()->lblElapsed;
    EXPECT_EQ(elapsed.Caption(), "00:00:00");

    EXPECT_TRUE(RunLoopUntil([&] {
        return counter->Ticks >= 3 && elapsed.Caption() != "00:00:00";
    })) << "window timer ticks: "
        << counter->Ticks << ", elapsed: " << elapsed.Caption();
    EXPECT_EQ(elapsed.Caption(), "00:00:01");
    counter->KillTimer(1);
    form->dlgStatus->Close();
}
