// The disposal thread: a queue of batches under one mutex, drained in order.
#include "RecordDisposal.h"

#include "model/FileInfo.h"

#include <condition_variable>
#include <deque>
#include <mutex>
#include <thread>

namespace {

class DisposalThread {
public:
    DisposalThread()
        : m_thread([this] { run(); })
    {
    }
    DisposalThread(const DisposalThread&) = delete;
    DisposalThread& operator=(const DisposalThread&) = delete;
    // At exit: whatever is queued is still freed, so that leak checkers see a clean end.
    ~DisposalThread()
    {
        {
            std::lock_guard lock(m_mutex);
            m_stopping = true;
        }
        m_changed.notify_all();
        m_thread.join();
    }

    void push(RecordDisposal::Batch&& batch)
    {
        {
            std::lock_guard lock(m_mutex);
            m_queue.push_back(std::move(batch));
            ++m_handed;
        }
        m_changed.notify_all();
    }

    void waitUntilIdle()
    {
        std::unique_lock lock(m_mutex);
        m_changed.wait(lock, [this] { return m_freed == m_handed; });
    }

private:
    void run()
    {
        std::unique_lock lock(m_mutex);
        for (;;) {
            m_changed.wait(lock, [this] { return m_stopping || !m_queue.empty(); });
            if (m_queue.empty())
                return;
            RecordDisposal::Batch batch = std::move(m_queue.front());
            m_queue.pop_front();
            lock.unlock();
            batch.free();
            lock.lock();
            ++m_freed;
            m_changed.notify_all();
        }
    }

    std::mutex m_mutex;
    std::condition_variable m_changed;
    std::deque<RecordDisposal::Batch> m_queue;
    std::size_t m_handed = 0;
    std::size_t m_freed = 0;
    bool m_stopping = false;
    // Last, so that it starts once the members it uses exist.
    std::thread m_thread;
};

DisposalThread* g_thread = nullptr;

DisposalThread& disposalThread()
{
    static DisposalThread thread;
    g_thread = &thread;
    return thread;
}

} // namespace

void RecordDisposal::Batch::free() noexcept
{
    for (TFileInfo* record : records)
        delete record;
    for (std::string* text : strings)
        delete text;
    records = {};
    strings = {};
}

void RecordDisposal::Dispose(Batch&& batch)
{
    if (batch.size() < BackgroundFrom) {
        Batch small = std::move(batch);
        small.free();
        return;
    }
    try {
        disposalThread().push(std::move(batch));
    } catch (...) {
        // No thread or no room in its queue: free here, late rather than never.
        Batch here = std::move(batch);
        here.free();
    }
}

void RecordDisposal::WaitUntilIdle()
{
    if (g_thread)
        g_thread->waitUntilIdle();
}
