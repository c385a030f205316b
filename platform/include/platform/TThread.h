// Threads and what they share: the thread class, events, a critical section, a locked list, and
// the queue through which workers run code on the main thread. No GUI is needed for any of it:
// the main thread serves the queue in CheckSynchronize, in MainThreadWaitFor and in
// TThread::WaitFor, and the message loop serves it too once the application has a GUI.
#pragma once

#include "platform/Exceptions.h"

#include <atomic>
#include <condition_variable>
#include <cstdint>
#include <exception>
#include <functional>
#include <mutex>
#include <thread>
#include <vector>

constexpr std::uint32_t INFINITE = 0xFFFFFFFF;

// True on the thread that started the program.
bool IsMainThread();

// Runs fn on the main thread and blocks until it has run; an exception fn throws is raised
// again in the caller. On the main thread fn simply runs.
void RunInMainThread(const std::function<void()>& fn);

// Queues fn to run on the main thread and returns at once, from any thread. Queued calls run
// in the order queued, in CheckSynchronize after the calls workers wait for; an exception fn
// throws goes to Application->HandleException. Whatever fn refers to must outlive it: hold it
// by a shared reference, or make fn check that it is still wanted.
void QueueInMainThread(std::function<void()> fn);

// Main thread: runs every call that workers are waiting for, then the queued ones. True when
// at least one ran. Elsewhere it does nothing and returns false.
bool CheckSynchronize();

// Main thread: waits until done() holds, running the workers' synchronous calls and
// cross-thread sends meanwhile, so a worker that needs the main thread cannot deadlock against
// it. done() is tested after each call served, after each WakeMainThread, and otherwise every
// few milliseconds. False on time-out.
bool MainThreadWaitFor(const std::function<bool()>& done, std::uint32_t timeoutMs = INFINITE);

// Tells a main thread waiting in MainThreadWaitFor to test its condition again. Callable from
// any thread; call it after changing what the main thread waits for.
void WakeMainThread();

// A thread of its own running Execute. Construct it, then Start it. A subclass whose Execute uses
// the subclass's own members must Terminate and WaitFor in its own destructor, since those
// members are gone by the time this destructor waits.
class TThread {
public:
    TThread();
    TThread(const TThread&) = delete;
    TThread& operator=(const TThread&) = delete;
    virtual ~TThread();

    void Start();
    // Asks Execute to stop; Execute must test Terminated and return.
    void Terminate() noexcept { m_terminated.store(true); }
    bool Terminated() const noexcept { return m_terminated.load(); }
    bool Started() const noexcept { return m_started.load(); }
    bool Finished() const noexcept { return m_finished.load(); }

    // Waits for the thread to end and returns ReturnValue. On the main thread the wait serves
    // Synchronize calls and cross-thread sends. Raises EThread for a thread that frees itself
    // or a thread waiting for itself; a thread never started returns at once.
    int WaitFor();

    bool FreeOnTerminate() const noexcept { return m_freeOnTerminate.load(); }
    void SetFreeOnTerminate(bool value) noexcept { m_freeOnTerminate.store(value); }
    int ReturnValue() const noexcept { return m_returnValue.load(); }
    // The exception that ended Execute (or OnTerminate), if any: kept, never lost.
    std::exception_ptr FatalException() const;

    // Runs on the main thread after Execute has returned, before WaitFor returns.
    std::function<void(TThread& sender)> OnTerminate;

    static void Synchronize(TThread* thread, const std::function<void()>& fn);

protected:
    virtual void Execute() = 0;
    // Runs OnTerminate on the main thread when one is assigned.
    virtual void DoTerminate();
    void Synchronize(const std::function<void()>& fn) { RunInMainThread(fn); }
    void SetReturnValue(int value) noexcept { m_returnValue.store(value); }

private:
    void run();
    void join();

    std::thread m_thread;
    std::mutex m_threadMutex; // guards m_thread between Start, WaitFor and a self-freeing end
    std::atomic<bool> m_started { false };
    std::atomic<bool> m_terminated { false };
    std::atomic<bool> m_finished { false };
    std::atomic<bool> m_freeOnTerminate { false };
    std::atomic<int> m_returnValue { 0 };
    mutable std::mutex m_fatalMutex;
    std::exception_ptr m_fatal;
    std::mutex m_finishMutex;
    std::condition_variable m_finishedChanged;
};

enum TWaitResult { wrSignaled, wrTimeout, wrAbandoned, wrError };

// An event object: auto-reset (one SetEvent releases one waiter and clears itself) unless made
// manual-reset. WaitFor does not serve the main thread's queue; see MainThreadWaitFor.
class TEvent {
public:
    explicit TEvent(bool manualReset = false, bool initialState = false)
        : m_manualReset(manualReset)
        , m_signaled(initialState)
    {
    }
    TEvent(const TEvent&) = delete;
    TEvent& operator=(const TEvent&) = delete;
    virtual ~TEvent() = default;

    void SetEvent();
    void ResetEvent();
    TWaitResult WaitFor(std::uint32_t timeoutMs = INFINITE);

private:
    std::mutex m_mutex;
    std::condition_variable m_changed;
    const bool m_manualReset;
    bool m_signaled;
};

// A manual-reset event, initially clear.
class TSimpleEvent : public TEvent {
public:
    TSimpleEvent()
        : TEvent(true, false)
    {
    }
};

// A lock that the same thread may enter again.
class TCriticalSection {
public:
    void Enter() { m_mutex.lock(); }
    void Leave() { m_mutex.unlock(); }
    bool TryEnter() { return m_mutex.try_lock(); }

    // Holds the section for its own lifetime.
    class Guard {
    public:
        explicit Guard(TCriticalSection& section)
            : m_section(section)
        {
            m_section.Enter();
        }
        Guard(const Guard&) = delete;
        Guard& operator=(const Guard&) = delete;
        ~Guard() { m_section.Leave(); }

    private:
        TCriticalSection& m_section;
    };

private:
    std::recursive_mutex m_mutex;
};

// A list under its own lock. LockList gives the items for as long as the returned object lives;
// Add ignores an item already in the list.
template <class T> class TThreadList {
public:
    class Locked {
    public:
        explicit Locked(TThreadList& list)
            : m_lock(list.m_mutex)
            , m_items(list.m_items)
        {
        }
        std::vector<T>& operator*() const noexcept { return m_items; }
        std::vector<T>* operator->() const noexcept { return &m_items; }

    private:
        std::unique_lock<std::recursive_mutex> m_lock;
        std::vector<T>& m_items;
    };

    Locked LockList() { return Locked(*this); }

    void Add(const T& item)
    {
        std::lock_guard lock(m_mutex);
        for (const T& existing : m_items)
            if (existing == item)
                return;
        m_items.push_back(item);
    }
    void Remove(const T& item)
    {
        std::lock_guard lock(m_mutex);
        for (auto it = m_items.begin(); it != m_items.end(); ++it)
            if (*it == item) {
                m_items.erase(it);
                return;
            }
    }
    void Clear()
    {
        std::lock_guard lock(m_mutex);
        m_items.clear();
    }

private:
    std::recursive_mutex m_mutex;
    std::vector<T> m_items;
};
