/*
 * Tests the threading layer: worker threads, events, a locked list, a critical section, and the
 * calls that hand work to the main thread. Each test wraps a lambda in FunctionThread, starts it,
 * and joins it with WaitFor. The lambdas capture the test's locals by reference, so every join has
 * to happen before those locals go. On the main thread, WaitFor and MainThreadWaitFor also run the
 * calls that workers passed to Synchronize or QueueInMainThread. The tests check that those calls
 * run there, in order, and that their exceptions reach the right party.
 */
#include "platform/Application.h"
#include "platform/TThread.h"

#include <atomic>
#include <functional>
#include <gtest/gtest.h>
#include <numeric>
#include <string>
#include <vector>

namespace {

// Runs a function as its Execute; stops and waits before its members go.
class FunctionThread : public TThread {
public:
    // The body gets the thread itself, so it can call Synchronize, SetReturnValue and Terminated.
    explicit FunctionThread(std::function<void(FunctionThread&)> body)
        : m_body(std::move(body))
    {
    }
    // m_body is destroyed after this body returns, so Execute must already have ended by then;
    // Terminate asks it to stop and WaitFor joins it. A free-on-terminate thread is skipped here,
    // because waiting on one raises EThread.
    ~FunctionThread() override
    {
        Terminate();
        if (!FreeOnTerminate())
            WaitFor();
    }
    using TThread::SetReturnValue;
    using TThread::Synchronize;

protected:
    // Exceptions escaping here are kept as the thread's FatalException, as FailuresAreKeptNotLost
    // checks.
    void Execute() override { m_body(*this); }

private:
    std::function<void(FunctionThread&)> m_body;
};

// Only an exception derived from std::exception yields a message; any other kind propagates out of
// this helper.
std::string messageOf(std::exception_ptr e)
{
    try {
        std::rethrow_exception(e);
    } catch (const std::exception& ex) {
        return ex.what();
    }
}

} // namespace

// The 50 Synchronize calls can only run on the main thread, and the main thread is inside WaitFor
// the whole time. So WaitFor itself has to serve them for calls to reach 50.
TEST(Thread, WaitForOnTheMainThreadServesSynchronizeAndOnTerminate)
{
    int calls = 0;
    bool allOnMain = true;
    bool terminatedOnMain = false;
    FunctionThread worker([&](FunctionThread& self) {
        for (int i = 0; i < 50; ++i)
            self.Synchronize([&] {
                ++calls;
                allOnMain = allOnMain && IsMainThread();
            });
        // The value set here becomes WaitFor's result, 7.
        self.SetReturnValue(7);
    });
    // OnTerminate is also expected on the main thread, and it has run by the time WaitFor returns.
    worker.OnTerminate = [&](TThread&) { terminatedOnMain = IsMainThread(); };
    worker.Start();
    EXPECT_EQ(worker.WaitFor(), 7);
    EXPECT_EQ(calls, 50);
    EXPECT_TRUE(allOnMain);
    EXPECT_TRUE(terminatedOnMain);
    EXPECT_TRUE(worker.Finished());
}

TEST(Thread, FailuresAreKeptNotLost)
{
    // An exception ending Execute is kept for the owner.
    FunctionThread failing(
        [](FunctionThread&) { throw EReadError("The list could not be read."); });
    failing.Start();
    failing.WaitFor();
    ASSERT_TRUE(failing.FatalException());
    EXPECT_EQ(messageOf(failing.FatalException()), "The list could not be read.");

    // An exception in a synchronized call comes back to the worker that made it.
    std::string caught;
    FunctionThread syncing([&](FunctionThread& self) {
        try {
            self.Synchronize([] { throw EConvertError("'x' is not a valid integer value."); });
        } catch (const EConvertError& e) {
            // The synchronized throw reaches this catch as the same EConvertError type, and the
            // worker handles it here. Because of that, syncing has no fatal exception.
            caught = e.Message();
        }
    });
    syncing.Start();
    syncing.WaitFor();
    EXPECT_EQ(caught, "'x' is not a valid integer value.");
    EXPECT_FALSE(syncing.FatalException());
}

TEST(Thread, MisuseOfWaitForRaisesInsteadOfHanging)
{
    // Waiting for itself would never return.
    bool raised = false;
    FunctionThread selfWaiting([&](FunctionThread& self) {
        try {
            // A thread waiting on itself must get EThread back instead of blocking forever.
            self.WaitFor();
        } catch (const EThread&) {
            raised = true;
        }
    });
    selfWaiting.Start();
    selfWaiting.WaitFor();
    EXPECT_TRUE(raised);

    // A thread that frees itself may be gone by the time a wait would look at it.
    std::atomic<bool> destroyed { false };
    TEvent release;
    // The flag outlives the object, so the test can tell when the thread has deleted itself.
    struct SelfFreeing : FunctionThread {
        SelfFreeing(std::function<void(FunctionThread&)> body, std::atomic<bool>& destroyedFlag)
            : FunctionThread(std::move(body))
            , flag(destroyedFlag)
        {
        }
        ~SelfFreeing() override { flag.store(true); }
        std::atomic<bool>& flag;
    };
    // The body blocks on release, so the thread is surely still running when WaitFor is called.
    // The EThread therefore comes from free-on-terminate alone, not from timing.
    auto* freeing = new SelfFreeing([&](FunctionThread&) { release.WaitFor(); }, destroyed);
    freeing->SetFreeOnTerminate(true);
    freeing->Start();
    EXPECT_THROW(freeing->WaitFor(), EThread);
    release.SetEvent();
    // Once released, the thread ends and deletes itself; the main thread polls the flag for up to
    // 10000.
    EXPECT_TRUE(MainThreadWaitFor([&] { return destroyed.load(); }, 10000));

    // Never started: nothing to wait for.
    FunctionThread idle([](FunctionThread&) {});
    // An unstarted thread returns 0 at once.
    EXPECT_EQ(idle.WaitFor(), 0);
}

TEST(Thread, DestroyingARunningThreadStopsIt)
{
    // Execute uses nothing of its own class, so the base's destructor alone has to stop it; the
    // counters outlive the object to tell what happened.
    static std::atomic<int> loops;
    static std::atomic<bool> returned;
    loops.store(0);
    returned.store(false);
    struct Looping : TThread {
        void Execute() override
        {
            while (!Terminated()) {
                loops.fetch_add(1);
                // Wakes the main thread so its MainThreadWaitFor checks the predicate again.
                WakeMainThread();
            }
            returned.store(true);
        }
    };
    {
        Looping looping;
        looping.Start();
        ASSERT_TRUE(MainThreadWaitFor([&] { return loops.load() > 0; }, 10000));
    }
    EXPECT_TRUE(returned.load()) << "destroyed before Execute returned";
}

TEST(Event, AutoResetReleasesOneWaitPerSignal)
{
    TEvent autoReset;
    // A zero timeout polls: an unset event reports wrTimeout.
    EXPECT_EQ(autoReset.WaitFor(0), wrTimeout);
    autoReset.SetEvent();
    // The auto-reset event lets one wait through and then clears itself. The manual one below
    // stays signalled until ResetEvent.
    EXPECT_EQ(autoReset.WaitFor(0), wrSignaled);
    EXPECT_EQ(autoReset.WaitFor(0), wrTimeout);

    TSimpleEvent manual;
    manual.SetEvent();
    EXPECT_EQ(manual.WaitFor(0), wrSignaled);
    EXPECT_EQ(manual.WaitFor(0), wrSignaled);
    manual.ResetEvent();
    EXPECT_EQ(manual.WaitFor(0), wrTimeout);
}

TEST(Event, WakesAWorkerWaitingWithoutTimeOut)
{
    TEvent go;
    std::atomic<int> rounds { 0 };
    FunctionThread worker([&](FunctionThread& self) {
        // The loop ends when the event times out or, after a wake, the thread has been asked to
        // stop.
        while (go.WaitFor() == wrSignaled && !self.Terminated()) {
            rounds.fetch_add(1);
            WakeMainThread();
        }
    });
    worker.Start();
    for (int i = 1; i <= 3; ++i) {
        go.SetEvent();
        ASSERT_TRUE(MainThreadWaitFor([&] { return rounds.load() == i; }, 10000));
    }
    // Terminate alone would leave the worker blocked in go.WaitFor(). The extra SetEvent wakes it,
    // and it sees Terminated before counting, so rounds stays 3.
    worker.Terminate();
    go.SetEvent();
    worker.WaitFor();
    EXPECT_EQ(rounds.load(), 3);
}

TEST(ThreadList, KeepsEachItemOnceUnderConcurrentUse)
{
    TThreadList<int> list;
    std::vector<std::unique_ptr<FunctionThread>> workers;
    for (int t = 0; t < 4; ++t)
        workers.push_back(std::make_unique<FunctionThread>([&list](FunctionThread&) {
            for (int i = 0; i < 500; ++i)
                list.Add(i); // every thread adds the same items
        }));
    for (auto& w : workers)
        w->Start();
    for (auto& w : workers)
        w->WaitFor();
    auto locked = list.LockList();
    // Four workers each add 0..499, yet only 500 items are kept: a duplicate Add is not stored.
    EXPECT_EQ(locked->size(), 500u);
    // Remove takes the lock that this thread already holds through locked, and it succeeds without
    // deadlock.
    list.Remove(3); // the lock is re-entrant for the thread holding it
    EXPECT_EQ(locked->size(), 499u);
}

TEST(CriticalSection, GuardsSharedStateAndMayBeEnteredAgain)
{
    TCriticalSection section;
    int counter = 0;
    std::vector<std::unique_ptr<FunctionThread>> workers;
    for (int t = 0; t < 4; ++t)
        workers.push_back(std::make_unique<FunctionThread>([&](FunctionThread&) {
            for (int i = 0; i < 1000; ++i) {
                // The second guard re-enters a section this thread already holds; four workers
                // times 1000 rounds gives 4000.
                TCriticalSection::Guard outer(section);
                TCriticalSection::Guard inner(section);
                ++counter;
            }
        }));
    for (auto& w : workers)
        w->Start();
    for (auto& w : workers)
        w->WaitFor();
    EXPECT_EQ(counter, 4000);
}

TEST(MainThreadWaitFor, ReturnsWhenWokenAndTimesOutOtherwise)
{
    // A false predicate with a zero timeout returns false at once.
    EXPECT_FALSE(MainThreadWaitFor([] { return false; }, 0));

    std::atomic<bool> ready { false };
    FunctionThread worker([&](FunctionThread&) {
        ready.store(true);
        WakeMainThread();
    });
    worker.Start();
    // No timeout is given here; WakeMainThread in the worker makes the main thread check ready
    // again.
    EXPECT_TRUE(MainThreadWaitFor([&] { return ready.load(); }));
    worker.WaitFor();
}

TEST(QueueInMainThread, RunsLaterOnTheMainThreadInOrderAndReportsFailures)
{
    std::vector<int> ran;
    bool allOnMain = true;
    FunctionThread worker([&](FunctionThread&) {
        for (int i = 0; i < 20; ++i)
            QueueInMainThread([&ran, &allOnMain, i] {
                allOnMain = allOnMain && IsMainThread();
                ran.push_back(i);
            });
        QueueInMainThread([] { throw EInvalidOperation("queued and failed"); });
    });
    std::string reported;
    // An exception from a queued call has no waiting worker to go to, so it is passed to
    // Application->OnException.
    Application->OnException = [&](TObject&, const Exception& e) { reported = e.Message(); };
    worker.Start();
    worker.WaitFor();
    // Nobody waited for the calls; the main thread runs them when it next serves its queue.
    MainThreadWaitFor([&] { return !reported.empty(); }, 20000);
    Application->OnException = nullptr;
    std::vector<int> expected(20);
    std::iota(expected.begin(), expected.end(), 0);
    EXPECT_EQ(ran, expected);
    EXPECT_TRUE(allOnMain);
    EXPECT_EQ(reported, "queued and failed");

    // Queued from the main thread itself, a call waits for the next turn too.
    bool later = false;
    QueueInMainThread([&] { later = true; });
    EXPECT_FALSE(later);
    // CheckSynchronize runs the pending queue and returns true because it ran something.
    EXPECT_TRUE(CheckSynchronize());
    EXPECT_TRUE(later);
}
