// Threads, events and the queue of calls that workers make into the main thread.
//
// A worker's call:  RunInMainThread -> queue + wake hook -> the main thread, in CheckSynchronize
// (message loop, MainThreadWaitFor, TThread::WaitFor), runs it -> the worker is released.
// A queued call: QueueInMainThread -> second queue + wake hook -> CheckSynchronize runs it after
// the waiting calls; nobody waits for it.
#include "platform/TThread.h"

#include "MainThreadQueue.h"
#include "platform/Application.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <deque>

namespace {

struct QueuedCall {
    const std::function<void()>* fn = nullptr;
    bool done = false;
    std::exception_ptr error;
};

std::mutex g_mutex;
std::condition_variable g_mainWake; // the main thread waits here in MainThreadWaitFor
std::condition_variable g_callDone; // workers wait here for their call
std::deque<QueuedCall*> g_queue;
std::deque<std::function<void()>> g_posted;
std::uint64_t g_wakeSerial = 0;
std::atomic<void (*)()> g_wakeHook { nullptr };

const std::thread::id g_mainThread = std::this_thread::get_id();
thread_local const TThread* t_currentThread = nullptr;

void callWakeHook()
{
    if (void (*hook)() = g_wakeHook.load(std::memory_order_acquire))
        hook();
}

} // namespace

void SetMainThreadWakeUp(void (*wake)())
{
    g_wakeHook.store(wake, std::memory_order_release);
}

bool IsMainThread()
{
    return std::this_thread::get_id() == g_mainThread;
}

void RunInMainThread(const std::function<void()>& fn)
{
    if (IsMainThread()) {
        fn();
        return;
    }
    QueuedCall call;
    call.fn = &fn;
    {
        std::lock_guard lock(g_mutex);
        g_queue.push_back(&call);
        ++g_wakeSerial;
    }
    g_mainWake.notify_all();
    callWakeHook();
    std::unique_lock lock(g_mutex);
    g_callDone.wait(lock, [&] { return call.done; });
    if (call.error)
        std::rethrow_exception(call.error);
}

void QueueInMainThread(std::function<void()> fn)
{
    {
        std::lock_guard lock(g_mutex);
        g_posted.push_back(std::move(fn));
        ++g_wakeSerial;
    }
    g_mainWake.notify_all();
    callWakeHook();
}

bool CheckSynchronize()
{
    if (!IsMainThread())
        return false;
    bool any = false;
    for (;;) {
        QueuedCall* call;
        {
            std::lock_guard lock(g_mutex);
            if (g_queue.empty())
                break;
            call = g_queue.front();
            g_queue.pop_front();
        }
        std::exception_ptr error;
        try {
            (*call->fn)();
        } catch (...) {
            error = std::current_exception();
        }
        {
            // The worker gets the only reference, so the exception is freed on its side after
            // it has read it; a copy kept here could free it from this thread, ordered only by
            // the standard library's count, which ThreadSanitizer does not see.
            std::lock_guard lock(g_mutex);
            call->error = std::move(error);
            call->done = true;
        }
        g_callDone.notify_all();
        any = true;
    }
    // Only the calls queued so far: one that queues another leaves it to the next turn.
    std::deque<std::function<void()>> posted;
    {
        std::lock_guard lock(g_mutex);
        posted.swap(g_posted);
    }
    for (std::function<void()>& fn : posted) {
        GuardedCall(fn);
        any = true;
    }
    return any;
}

void WakeMainThread()
{
    {
        std::lock_guard lock(g_mutex);
        ++g_wakeSerial;
    }
    g_mainWake.notify_all();
    callWakeHook();
}

bool MainThreadWaitFor(const std::function<bool()>& done, std::uint32_t timeoutMs)
{
    using Clock = std::chrono::steady_clock;
    // A condition changed without WakeMainThread is still seen, a little later.
    constexpr auto recheck = std::chrono::milliseconds(20);
    const auto deadline = Clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        std::uint64_t serial;
        {
            std::lock_guard lock(g_mutex);
            serial = g_wakeSerial;
        }
        CheckSynchronize();
        if (done())
            return true;
        std::unique_lock lock(g_mutex);
        // A wake or a queued call after the serial was read keeps us from sleeping through it.
        auto woken
            = [&] { return !g_queue.empty() || !g_posted.empty() || g_wakeSerial != serial; };
        const auto until = timeoutMs == INFINITE ? Clock::now() + recheck
                                                 : std::min(deadline, Clock::now() + recheck);
        g_mainWake.wait_until(lock, until, woken);
        if (timeoutMs != INFINITE && Clock::now() >= deadline) {
            lock.unlock();
            CheckSynchronize();
            return done();
        }
    }
}

// ---- TThread

TThread::TThread() = default;

TThread::~TThread()
{
    if (m_started.load() && !m_freeOnTerminate.load()) {
        Terminate();
        try {
            WaitFor();
        } catch (...) {
            // A destructor must not throw; the thread has ended either way once join returns.
        }
    }
    join();
}

void TThread::Start()
{
    std::lock_guard lock(m_threadMutex);
    if (m_started.load())
        throw EThread("Cannot start a thread that was started already.");
    m_started.store(true);
    m_thread = std::thread([this] { run(); });
}

void TThread::run()
{
    t_currentThread = this;
    try {
        Execute();
    } catch (...) {
        std::lock_guard lock(m_fatalMutex);
        m_fatal = std::current_exception();
    }
    try {
        DoTerminate();
    } catch (...) {
        std::lock_guard lock(m_fatalMutex);
        if (!m_fatal)
            m_fatal = std::current_exception();
    }
    const bool freeSelf = m_freeOnTerminate.load();
    {
        std::lock_guard lock(m_finishMutex);
        m_finished.store(true);
    }
    m_finishedChanged.notify_all();
    WakeMainThread();
    if (freeSelf) {
        {
            // Start may still be storing m_thread; take it before letting go of it.
            std::lock_guard lock(m_threadMutex);
            m_thread.detach();
        }
        delete this;
    }
}

void TThread::DoTerminate()
{
    if (OnTerminate)
        Synchronize([this] {
            if (OnTerminate)
                OnTerminate(*this);
        });
}

int TThread::WaitFor()
{
    if (!m_started.load())
        return ReturnValue();
    if (m_freeOnTerminate.load())
        throw EThread("Cannot wait for a thread that frees itself.");
    if (t_currentThread == this)
        throw EThread("A thread cannot wait for itself.");
    if (IsMainThread())
        MainThreadWaitFor([this] { return m_finished.load(); });
    else {
        std::unique_lock lock(m_finishMutex);
        m_finishedChanged.wait(lock, [this] { return m_finished.load(); });
    }
    join();
    return ReturnValue();
}

void TThread::join()
{
    std::lock_guard lock(m_threadMutex);
    if (m_thread.joinable())
        m_thread.join();
}

std::exception_ptr TThread::FatalException() const
{
    std::lock_guard lock(m_fatalMutex);
    return m_fatal;
}

void TThread::Synchronize(TThread*, const std::function<void()>& fn)
{
    RunInMainThread(fn);
}

// ---- TEvent

void TEvent::SetEvent()
{
    {
        std::lock_guard lock(m_mutex);
        m_signaled = true;
    }
    if (m_manualReset)
        m_changed.notify_all();
    else
        m_changed.notify_one();
}

void TEvent::ResetEvent()
{
    std::lock_guard lock(m_mutex);
    m_signaled = false;
}

TWaitResult TEvent::WaitFor(std::uint32_t timeoutMs)
{
    std::unique_lock lock(m_mutex);
    auto signaled = [this] { return m_signaled; };
    if (timeoutMs == INFINITE)
        m_changed.wait(lock, signaled);
    else if (!m_changed.wait_for(lock, std::chrono::milliseconds(timeoutMs), signaled))
        return wrTimeout;
    if (!m_manualReset)
        m_signaled = false;
    return wrSignaled;
}
