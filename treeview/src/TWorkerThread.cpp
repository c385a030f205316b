// The position cache's worker thread: one for the whole process, started when the first tree is
// queued and freed by FinalizeGlobals (or at exit). It builds the checkpoints of queued caches,
// one at a time, and never runs the owner's code or touches the window. It knows the caches
// only (PositionCache.h); a cache reaches its tree through IPositionCacheOwner.
//
//   owner thread                                   worker thread
//   ValidateCache / a lookup -> Queue -> AddTree-> wakes; takes the first cache off the queue
//     (queue under its lock, event)                as its current one, under the same lock
//   BeginBackgroundBuild <--- RunInMainThread ---  enters tsValidating; hands over the first
//                                                  node, visible count and shape stamp
//                                                  BuildInBackground, through the owner's
//                                                  CacheCollect: links, flags and stored
//                                                  heights only, the stop flag at every node
//   EndBackgroundBuild <----- RunInMainThread ---  installs the checkpoints when complete and
//                                                  the shape unchanged; leaves tsValidating
//                                                  forgets its current cache, under the lock
//   InterruptValidation -> Interrupt: raises the stop flag; RemoveTree takes the cache off the
//   queue and waits, running these calls meanwhile, until the cache is no longer current.
// Every state change happens on the owner's thread inside those calls, window or not.
#include "TWorkerThread.h"

#include "treeview/PositionCache.h"
#include "treeview/ValidationTesting.h"

#include <condition_variable>
#include <cstdlib>
#include <memory>
#include <mutex>
#include <vector>

namespace treeview {

namespace {

// The test pause (ValidationTesting.h).
struct Pause {
    std::mutex Mutex;
    std::condition_variable Changed;
    std::atomic<bool> Armed { false };
    std::uint32_t After = 0;
    bool Paused = false;
    bool Released = false;
};

Pause& pause()
{
    // Never destroyed, like the worker's holder below, which the worker reads while it runs.
    static auto* instance = new Pause;
    return *instance;
}

std::atomic<std::uint32_t> g_threadsStarted { 0 };

} // namespace

// The worker. Its queue and current cache are guarded by the queue's lock; caches are touched
// only between taking one and its last call into the owner's thread.
class TWorkerThread : public TThread {
public:
    TWorkerThread() = default;
    ~TWorkerThread() override
    {
        Terminate();
        m_event.SetEvent();
        try {
            WaitFor();
        } catch (...) {
            // Only a thread waiting for itself raises here, and the worker never frees itself.
        }
    }

    void addTree(PositionCache& cache)
    {
        m_queue.Add(&cache);
        m_event.SetEvent();
    }

    void removeTree(PositionCache& cache)
    {
        {
            auto list = m_queue.LockList();
            std::erase(*list, &cache);
            if (m_current != &cache)
                return;
        }
        MainThreadWaitFor([&] {
            auto list = m_queue.LockList();
            return m_current != &cache;
        });
    }

    // Owner's thread: starts the worker when there is none, and queues the cache.
    static void queue(PositionCache& cache);

    // Owner's thread: takes every queued cache off the queue.
    void dropQueue()
    {
        auto list = m_queue.LockList();
        for (PositionCache* cache : *list)
            cache->Unqueued();
        list->clear();
    }

protected:
    void Execute() override
    {
        while (!Terminated()) {
            m_event.WaitFor();
            if (Terminated())
                break;
            PositionCache* cache = nullptr;
            {
                auto list = m_queue.LockList();
                if (!list->empty()) {
                    cache = list->front();
                    list->erase(list->begin());
                    // The event is auto-reset: one wake per cache.
                    if (!list->empty())
                        m_event.SetEvent();
                }
                m_current = cache;
            }
            if (!cache)
                continue;
            validate(*cache);
            {
                auto list = m_queue.LockList();
                m_current = nullptr;
            }
            WakeMainThread();
        }
    }

private:
    static void validate(PositionCache& cache)
    {
        PositionCache::BackgroundJob job;
        RunInMainThread([&] { cache.BeginBackgroundBuild(job); });
        bool completed = false;
        try {
            completed = cache.BuildInBackground(job);
        } catch (...) {
            // Only an inconsistent tree makes the walk assert; the tree then goes without a
            // cache, and the worker must still hand it back.
        }
        RunInMainThread([&] { cache.EndBackgroundBuild(job, completed); });
    }

    TThreadList<PositionCache*> m_queue;
    PositionCache* m_current = nullptr;
    TEvent m_event;
};

namespace {

// The thread is freed by the last tree or by FinalizeGlobals at exit. The holder itself is never
// destroyed: a tree kept in a static object may release its reference after every function-local
// static made later than it is gone.
std::unique_ptr<TWorkerThread>& worker()
{
    pause();
    static auto* instance = new std::unique_ptr<TWorkerThread>;
    return *instance;
}

} // namespace

void TWorkerThread::queue(PositionCache& cache)
{
    auto& w = worker();
    if (!w) {
        // A program may end with trees still alive (in static objects, or never freed), while
        // the worker waits for this thread to serve its call: the thread must end before the
        // thread services it waits on are destroyed at exit.
        static std::once_flag atExit;
        std::call_once(atExit, [] { std::atexit(FreeWorkerThread); });
        auto created = std::make_unique<TWorkerThread>();
        created->Start();
        w = std::move(created);
        ++g_threadsStarted;
    }
    w->addTree(cache);
}

namespace {

// Main thread only, as trees and their caches are.
std::uint32_t threadReferences = 0;

} // namespace

void AddThreadReference() noexcept
{
    ++threadReferences;
}

void ReleaseThreadReference(PositionCache& cache)
{
    RemoveTree(cache);
    if (threadReferences > 0 && --threadReferences == 0)
        FreeWorkerThread();
}

void AddTree(PositionCache& cache)
{
    TWorkerThread::queue(cache);
}

void RemoveTree(PositionCache& cache)
{
    if (auto& w = worker())
        w->removeTree(cache);
}

void FreeWorkerThread()
{
    auto& w = worker();
    if (!w)
        return;
    w->dropQueue();
    w.reset();
}

void NotifyValidationStop()
{
    Pause& p = pause();
    if (!p.Armed.load())
        return;
    // Taking the lock orders the stop flag before the paused worker's next look at it.
    std::lock_guard lock(p.Mutex);
    p.Changed.notify_all();
}

bool ValidationPauseArmed() noexcept
{
    return pause().Armed.load();
}

void ValidationProbe(const std::atomic<bool>& stop, std::uint32_t walked)
{
    Pause& p = pause();
    std::unique_lock lock(p.Mutex);
    if (!p.Armed.load() || walked != p.After)
        return;
    p.Paused = true;
    WakeMainThread();
    p.Changed.wait(lock, [&] { return p.Released || stop.load(); });
    p.Paused = false;
    p.Armed.store(false);
}

namespace testing {

void PauseValidationAfter(std::uint32_t nodes)
{
    Pause& p = pause();
    std::lock_guard lock(p.Mutex);
    p.After = nodes;
    p.Released = false;
    p.Paused = false;
    p.Armed.store(true);
}

bool WaitUntilValidationPaused(std::uint32_t timeoutMs)
{
    Pause& p = pause();
    return MainThreadWaitFor(
        [&] {
            std::lock_guard lock(p.Mutex);
            return p.Paused;
        },
        timeoutMs);
}

void ResumeValidation()
{
    Pause& p = pause();
    std::lock_guard lock(p.Mutex);
    p.Released = true;
    p.Armed.store(false);
    p.Changed.notify_all();
}

std::uint32_t WorkerThreadsStarted()
{
    return g_threadsStarted.load();
}

bool WorkerThreadExists()
{
    return worker() != nullptr;
}

} // namespace testing

} // namespace treeview
