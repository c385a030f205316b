// Messages between threads: a worker's send is handled on the main thread and must not
// deadlock against a main thread that is waiting for that worker.
#include "RecordingControl.h"
#include "platform/Application.h"
#include "platform/TForm.h"
#include "platform/TThread.h"
#include "platform/testing/GuiTest.h"

#include <atomic>
#include <functional>
#include <memory>

namespace {

// Runs the given body as the thread's Execute, handing it the thread itself, and makes Synchronize
// public so a body can call it through that reference.
class WorkerThread : public TThread {
public:
    explicit WorkerThread(std::function<void(WorkerThread&)> body)
        : m_body(std::move(body))
    {
    }
    ~WorkerThread() override
    {
        // Terminate then WaitFor, so the thread has ended before the destructor returns; each test
        // declares its worker after the locals its body captures by reference, so those locals are
        // still alive while it finishes.
        Terminate();
        WaitFor();
    }
    using TThread::Synchronize;

protected:
    void Execute() override { m_body(*this); }

private:
    std::function<void(WorkerThread&)> m_body;
};

class CrossThread : public GuiTest, protected FormWithControl {
protected:
    void SetUp() override
    {
        createForm(0, 0, 100, 100);
        control->SetBounds(0, 0, 50, 50);
        // The handle is kept apart from the control so workers send to the window by handle alone,
        // and so a test can still send to it after deleting the control.
        handle = control->Handle();
    }

    HWND handle = 0;
};

} // namespace

TEST_F(CrossThread, SendFromAWorkerWhileTheMainThreadWaitsForItDoesNotDeadlock)
{
    bool allOnMain = true;
    control->OnMessage = [&](TMessage& m) {
        // Only WM_USER + 1 is answered here; returning false leaves every other message to the
        // control.
        if (m.Msg != WM_USER + 1)
            return false;
        // Stays true only if every one of the sends was handled on the main thread.
        allOnMain = allOnMain && IsMainThread();
        m.Result = LRESULT(m.WParam * 2);
        return true;
    };
    std::atomic<long> sum { 0 };
    // Sends 1 to 100, each answered with twice its wParam, so the answers add up to 2 * (1 + ... +
    // 100) = 2 * 5050 = 10100.
    WorkerThread worker([&](WorkerThread&) {
        for (int i = 1; i <= 100; ++i)
            sum += long(SendMessage(handle, WM_USER + 1, WPARAM(i), 0));
    });
    worker.Start();
    worker.WaitFor(); // serves the sends while it waits
    EXPECT_EQ(sum.load(), 2 * 5050);
    EXPECT_EQ(control->Count(WM_USER + 1), 100);
    EXPECT_TRUE(allOnMain);
}

TEST_F(CrossThread, TheMainThreadCanServeSendsWhileItWaitsForItsOwnCondition)
{
    // As a control waits for a worker to acknowledge a stop, which the worker does by a send.
    bool acknowledged = false;
    control->OnMessage = [&](TMessage& m) {
        if (m.Msg != WM_CHANGESTATE)
            return false;
        acknowledged = true;
        return true;
    };
    WorkerThread worker([&](WorkerThread&) { SendMessage(handle, WM_CHANGESTATE, 0x01, 0x04); });
    worker.Start();
    // The condition can only turn true by handling the worker's send, so the wait must serve sends
    // rather than just block.
    EXPECT_TRUE(MainThreadWaitFor([&] { return acknowledged; }, 10000));
}

TEST_F(CrossThread, ASendToAWindowThatIsGoneAnswersZero)
{
    control->OnMessage = [](TMessage& m) {
        m.Result = 42;
        return true;
    };
    // The window is gone but its handle is still kept, so the sends below target a window that no
    // longer exists and answer 0, not the handler's 42.
    delete control;
    control = nullptr;
    LRESULT answer = -1;
    WorkerThread worker([&](WorkerThread&) { answer = SendMessage(handle, WM_USER, 0, 0); });
    worker.Start();
    worker.WaitFor();
    EXPECT_EQ(answer, 0);
    EXPECT_EQ(SendMessage(handle, WM_USER), 0);
    // A post to a null handle reports failure.
    EXPECT_FALSE(PostMessage(0, WM_USER));
}

TEST_F(CrossThread, PostsFromAWorkerArriveInOrderThroughTheLoop)
{
    WorkerThread worker([&](WorkerThread&) {
        for (int i = 0; i < 50; ++i)
            PostMessage(handle, WM_USER + 2, WPARAM(i), 0);
    });
    worker.Start();
    worker.WaitFor();
    // All 50 posts are queued once WaitFor returns, but none is handled until something pumps the
    // loop.
    EXPECT_EQ(control->Count(WM_USER + 2), 0) << "posted messages wait for the message loop";
    ASSERT_TRUE(WaitWhilePumping([&] { return control->Count(WM_USER + 2) == 50; }));
    const auto posted = control->Only({ WM_USER + 2 });
    // The wParams come back as 0 to 49 in turn, so the posts arrive in the order they were made.
    for (int i = 0; i < 50; ++i)
        EXPECT_EQ(posted[std::size_t(i)].WParam, WPARAM(i));
}

TEST_F(CrossThread, SynchronizeRunsWhileTheMainThreadIsInTheMessageLoop)
{
    int calls = 0;
    bool terminated = false;
    WorkerThread worker([&](WorkerThread& self) {
        for (int i = 0; i < 20; ++i)
            self.Synchronize([&] { ++calls; });
    });
    // The flag set here ends the pumping wait below; by then the test expects all 20 Synchronize
    // calls to have run on the main thread.
    worker.OnTerminate = [&](TThread&) { terminated = true; };
    worker.Start();
    EXPECT_TRUE(WaitWhilePumping([&] { return terminated; }));
    EXPECT_EQ(calls, 20);
}
