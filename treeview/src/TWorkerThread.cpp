// The position cache's worker thread: one for the whole process, started when the first tree is
// queued and freed by FinalizeGlobals (or at exit). It builds the checkpoints of queued trees,
// one tree at a time, and never runs the owner's code or touches the window.
//
//   owner thread                                   worker thread
//   ValidateCache / a lookup -> AddTree ---------> wakes; takes the first tree off the queue
//     (queue under its lock, event)                as its current tree, under the same lock
//   beginValidation  <------ RunInMainThread ----  enters tsValidating; hands over the first
//                                                  node, visible count and shape stamp
//                                                  DoValidateCache: links, flags and stored
//                                                  heights only, the stop flag at every node
//   endValidation    <------ RunInMainThread ----  installs the checkpoints when complete and
//                                                  the shape unchanged; leaves tsValidating
//                                                  forgets its current tree, under the lock
//   InterruptValidation: raises the stop flag; RemoveTree takes the tree off the queue and
//   waits, running these calls meanwhile, until the tree is no longer current.
// Every state change happens on the owner's thread inside those calls, window or not.
#include "TWorkerThread.h"

#include "platform/Application.h"
#include "treeview/TBaseTree.h"
#include "treeview/ValidationTesting.h"

#include <condition_variable>
#include <memory>
#include <mutex>
#include <vector>

namespace treeview {

namespace {

// What the owner hands the worker at the start of a validation, and what it builds.
struct ValidationJob {
    PTreeNode First = nullptr;
    std::uint32_t VisibleCount = 0;
    std::uint64_t Stamp = 0;
    bool Proceed = false;
    std::vector<TBaseTree::TCacheEntry> Cache;
};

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
    static Pause instance;
    return instance;
}

std::atomic<std::uint32_t> g_threadsStarted { 0 };

} // namespace

// The worker. Its queue and current tree are guarded by the queue's lock; trees are touched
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

    void addTree(TBaseTree& tree)
    {
        m_queue.Add(&tree);
        m_event.SetEvent();
    }

    void removeTree(TBaseTree& tree)
    {
        {
            auto list = m_queue.LockList();
            std::erase(*list, &tree);
            if (m_current != &tree)
                return;
        }
        MainThreadWaitFor([&] {
            auto list = m_queue.LockList();
            return m_current != &tree;
        });
    }

    // Owner's thread: starts the worker when there is none, and queues the tree.
    static void queue(TBaseTree& tree);

    // Owner's thread: takes every queued tree off the queue.
    void dropQueue()
    {
        auto list = m_queue.LockList();
        for (TBaseTree* tree : *list)
            tree->m_cacheQueued = false;
        list->clear();
    }

protected:
    void Execute() override
    {
        while (!Terminated()) {
            m_event.WaitFor();
            if (Terminated())
                break;
            TBaseTree* tree = nullptr;
            {
                auto list = m_queue.LockList();
                if (!list->empty()) {
                    tree = list->front();
                    list->erase(list->begin());
                    // The event is auto-reset: one wake per tree.
                    if (!list->empty())
                        m_event.SetEvent();
                }
                m_current = tree;
            }
            if (!tree)
                continue;
            validate(*tree);
            {
                auto list = m_queue.LockList();
                m_current = nullptr;
            }
            WakeMainThread();
        }
    }

private:
    static void validate(TBaseTree& tree)
    {
        ValidationJob job;
        RunInMainThread([&] { beginValidation(tree, job); });
        bool completed = false;
        try {
            completed = job.Proceed
                && tree.DoValidateCache(
                    job.First, job.VisibleCount, job.Cache, &tree.m_stopValidation);
        } catch (...) {
            // Only an inconsistent tree makes the walk assert; the tree then goes without a
            // cache, and the worker must still hand it back.
        }
        RunInMainThread([&] { endValidation(tree, job, completed); });
    }

    // Marks the tree as serving one of the worker's calls for the span of the call.
    class Serving {
    public:
        explicit Serving(TBaseTree& tree)
            : m_tree(tree)
            , m_previous(tree.m_servingWorker)
        {
            m_tree.m_servingWorker = true;
        }
        Serving(const Serving&) = delete;
        Serving& operator=(const Serving&) = delete;
        ~Serving() { m_tree.m_servingWorker = m_previous; }

    private:
        TBaseTree& m_tree;
        bool m_previous;
    };

    // Owner's thread. The owner's handler of the state change may change the tree (and stop
    // validation); what the worker is handed is taken afterwards.
    static void beginValidation(TBaseTree& tree, ValidationJob& job)
    {
        Serving serving(tree);
        changeStates(tree, { tsValidating }, { tsUseCache });
        if (tree.m_stopValidation.load() || tree.m_states.Contains(tsStopValidation))
            return;
        tree.settleHeights();
        job.First = tree.GetFirstVisibleNoInit();
        job.VisibleCount = tree.m_visibleCount;
        job.Stamp = tree.m_shapeStamp;
        job.Proceed = true;
    }

    // Owner's thread. The worker reads nothing of the tree after this.
    static void endValidation(TBaseTree& tree, ValidationJob& job, bool completed)
    {
        Serving serving(tree);
        tree.m_cacheQueued = false;
        bool usable = completed && !tree.m_stopValidation.load() && job.Stamp == tree.m_shapeStamp;
        TTreeStates enter;
        TTreeStates leave { tsStopValidation, tsValidating };
        if (usable) {
            tree.m_positionCache = std::move(job.Cache);
            tree.m_cacheStamp = job.Stamp;
            tree.m_uncachedLookups = 0;
            enter.Include(tsUseCache);
            leave.Include(tsValidationNeeded);
        }
        changeStates(tree, enter, leave);
    }

    // A tree being destroyed tells its owner nothing more; an owner's handler that raises is
    // handled at the event boundary, not in the worker.
    static void changeStates(TBaseTree& tree, TTreeStates enter, TTreeStates leave)
    {
        if (tree.m_destroying)
            tree.m_states = (tree.m_states + enter) - leave;
        else
            GuardedCall([&] { tree.DoStateChange(enter, leave); });
    }

    TThreadList<TBaseTree*> m_queue;
    TBaseTree* m_current = nullptr;
    TEvent m_event;
};

namespace {

// Freed at exit at the latest. Made on first use, after the thread services and the test
// pause it relies on, so that it goes before them.
std::unique_ptr<TWorkerThread>& worker()
{
    pause();
    static std::unique_ptr<TWorkerThread> instance;
    return instance;
}

} // namespace

void TWorkerThread::queue(TBaseTree& tree)
{
    auto& w = worker();
    if (!w) {
        auto created = std::make_unique<TWorkerThread>();
        created->Start();
        w = std::move(created);
        ++g_threadsStarted;
    }
    // The owner hears of it first; whatever its handler changes is done before the worker looks.
    tree.DoStateChange({}, { tsStopValidation });
    tree.m_stopValidation.store(false);
    tree.m_cacheQueued = true;
    w->addTree(tree);
}

namespace {

// Main thread only, as trees are.
std::uint32_t threadReferences = 0;

} // namespace

void AddThreadReference() noexcept
{
    ++threadReferences;
}

void ReleaseThreadReference(TBaseTree& tree)
{
    RemoveTree(tree);
    if (threadReferences > 0 && --threadReferences == 0)
        FreeWorkerThread();
}

void AddTree(TBaseTree& tree)
{
    TWorkerThread::queue(tree);
}

void RemoveTree(TBaseTree& tree)
{
    if (auto& w = worker())
        w->removeTree(tree);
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
