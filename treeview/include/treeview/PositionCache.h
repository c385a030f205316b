// PositionCache: a tree's checkpoints {node, top} every Spacing nodes on display, the denser
// marks lookups start from, the stamps that say whether they still hold, and the cache's side of
// the worker thread that builds them for big trees. The nodes, their walk and the tree's states
// stay the tree's; the cache asks for them through IPositionCacheOwner.
#pragma once

#include "treeview/TreeTypes.h"

#include <algorithm>
#include <atomic>
#include <cstdint>
#include <iterator>
#include <utility>
#include <vector>

namespace treeview {

// A checkpoint: a node on display and the top of its row in tree coordinates.
struct TCacheEntry {
    PTreeNode Node;
    std::uint32_t AbsoluteTop;
};

// Where a build starts: the first node on display, and how many nodes are on display.
struct CacheWalk {
    PTreeNode First = nullptr;
    std::uint32_t VisibleCount = 0;
};

// Where lookups start: every MarkSpacing-th node on display and the top of its row, in two
// arrays, so that a search reads only the tops. Empty when the owner collects no marks; lookups
// then start at the checkpoints.
struct CacheMarks {
    std::vector<PTreeNode> Nodes;
    std::vector<std::uint32_t> Tops;
    void Clear() noexcept
    {
        Nodes.clear();
        Tops.clear();
    }
};

// What the cache asks of the tree it serves. Called on the owner's thread, most of it inside the
// worker's calls into that thread; CacheCollect on the worker thread too.
class IPositionCacheOwner {
public:
    virtual ~IPositionCacheOwner() = default;
    // Enters and leaves tree states; the owner hears of it unless the tree is being destroyed.
    virtual void CacheStatesChange(TTreeStates enter, TTreeStates leave) = 0;
    // Whether the tree's states ask validation to stop.
    virtual bool CacheStopRequested() const = 0;
    // Pays whatever the stored heights still owe and says where a build starts.
    virtual CacheWalk CacheWalkStart() = 0;
    // The tree order of two nodes: negative when a comes first, 0 for the same node.
    virtual int CacheNodeOrder(PTreeNode a, PTreeNode b) const = 0;
    // PositionCache::Collect over the tree's nodes on display from walk.First, with the marks.
    // The worker runs it while the owner's thread goes on, so its walk reads only links and
    // flags. An owner that has no walk of its own for the marks leaves them empty.
    virtual bool CacheCollect(const CacheWalk& walk, std::vector<TCacheEntry>& entries,
        CacheMarks& marks, const std::atomic<bool>* stop) const = 0;
};

// The checkpoints of one tree and the stamps, counts and flags that decide when they are built
// and used. Owned by the tree, which tells it of every change of shape. Owner's thread only,
// except the stop flag and BuildInBackground, which the worker thread runs. Holds a reference
// to the worker thread (TWorkerThread.h) for its lifetime; going, it stops a build of its own
// and waits until the worker has let go of it.
class PositionCache {
public:
    // The checkpoints' spacing, and below it a tree has no cache: a walk that short costs less
    // than building one.
    static constexpr std::uint32_t Spacing = 2000;
    // The marks' spacing: a lookup walks at most this many rows from its mark (less where it
    // steps over branches), at 12 bytes a mark. It divides Spacing, so that a checkpoint's marks
    // are a run of MarksPerCheckpoint marks starting at it.
    static constexpr std::uint32_t MarkSpacing = 25;
    static constexpr std::uint32_t MarksPerCheckpoint = Spacing / MarkSpacing;
    static_assert(Spacing % MarkSpacing == 0);
    static constexpr std::uint32_t DefaultBackgroundMinimum = 100000;

    explicit PositionCache(IPositionCacheOwner& owner) noexcept;
    PositionCache(const PositionCache&) = delete;
    PositionCache& operator=(const PositionCache&) = delete;
    ~PositionCache();

    // -- Stamps. The shape stamp moves on with every change the checkpoints depend on; they
    // hold while it stays at the value it had when they were built (the cache stamp).
    void NoteShapeChange() const noexcept { ++m_shapeStamp; }
    std::uint64_t ShapeStamp() const noexcept { return m_shapeStamp; }
    std::uint64_t CacheStamp() const noexcept { return m_cacheStamp; }
    bool Current() const noexcept { return m_cacheStamp == m_shapeStamp; }
    const std::vector<TCacheEntry>& Entries() const noexcept { return m_entries; }
    const CacheMarks& Marks() const noexcept { return m_marks; }
    void Clear() noexcept
    {
        m_entries.clear();
        m_marks.Clear();
    }

    // -- Building.
    // Checkpoints for this many nodes on display: one per Spacing, rounded half to even.
    static std::uint32_t SizeFor(std::uint32_t visibleCount) noexcept;
    // Fills entries with the checkpoints of the nodes on display from first on, stepping with
    // next (the node on display after a node on display); false when there would be fewer than
    // two (a single one only names the first node) or stop was raised, which is polled before
    // every node. With marks, fills them too, walking on to the last node so that the rows
    // after the last checkpoint have theirs. Reads only stored heights besides what next reads,
    // so that the worker may run it (through its owner's CacheCollect).
    template <class NextOnDisplay>
    static bool Collect(PTreeNode first, std::uint32_t visibleCount,
        std::vector<TCacheEntry>& entries, const std::atomic<bool>* stop, NextOnDisplay next,
        CacheMarks* marks = nullptr)
    {
        entries.clear();
        if (marks)
            marks->Clear();
        const std::uint32_t size = SizeFor(visibleCount);
        if (size < 2)
            return false;
        entries.reserve(size);
        if (marks) {
            marks->Nodes.reserve(visibleCount / MarkSpacing + 1);
            marks->Tops.reserve(visibleCount / MarkSpacing + 1);
        }
        // Without marks the walk ends at the last checkpoint.
        const std::uint64_t rows = marks ? UINT64_MAX : std::uint64_t(size - 1) * Spacing + 1;
        const bool probing = stop && probeArmed();
        std::uint64_t top = 0;
        std::uint32_t index = 0;
        // Counted down rather than divided: this loop runs once for every node on display.
        std::uint32_t toMark = 0;
        std::uint32_t toCheckpoint = 0;
        for (PTreeNode run = first; run && index < rows; run = next(run), ++index) {
            if (stop) {
                if (probing)
                    probe(*stop, index);
                if (stop->load(std::memory_order_relaxed))
                    return false;
            }
            if (toMark == 0) {
                toMark = MarkSpacing;
                if (toCheckpoint == 0) {
                    toCheckpoint = MarksPerCheckpoint;
                    if (entries.size() < size)
                        entries.push_back({ run, static_cast<std::uint32_t>(top) });
                }
                --toCheckpoint;
                if (marks) {
                    marks->Nodes.push_back(run);
                    marks->Tops.push_back(static_cast<std::uint32_t>(top));
                }
            }
            --toMark;
            top += run->NodeHeight;
        }
        return entries.size() >= 2;
    }
    // Collects here and now; the checkpoints are current when that succeeds, and none are
    // otherwise.
    bool Build(PTreeNode first, std::uint32_t visibleCount);

    // -- Lookups, on current checkpoints. Each gives the last checkpoint at or above position,
    // or at or before node in tree order, with its top in top; nullptr (and 0) when there is
    // none.
    PTreeNode FindPosition(std::int64_t position, std::uint32_t& top) const noexcept
    {
        auto after = std::upper_bound(m_entries.begin(), m_entries.end(), position,
            [](std::int64_t value, const TCacheEntry& entry) { return value < entry.AbsoluteTop; });
        top = after == m_entries.begin() ? 0 : std::prev(after)->AbsoluteTop;
        return after == m_entries.begin() ? nullptr : std::prev(after)->Node;
    }
    PTreeNode FindNode(PTreeNode node, std::uint32_t& top) const;
    // The last mark at or above position, with its top in top; the checkpoint FindPosition
    // gives when there are no marks.
    PTreeNode FindMark(std::int64_t position, std::uint32_t& top) const noexcept
    {
        if (m_marks.Tops.empty())
            return FindPosition(position, top);
        // The checkpoint first, whose few entries stay in the processor's cache between
        // lookups; then the marks from it to the next one.
        const auto after = std::upper_bound(m_entries.begin(), m_entries.end(), position,
            [](std::int64_t value, const TCacheEntry& entry) { return value < entry.AbsoluteTop; });
        if (after == m_entries.begin()) {
            top = 0;
            return nullptr;
        }
        const auto tops = m_marks.Tops.begin();
        const auto [from, to] = marksOf(std::size_t(after - m_entries.begin()) - 1);
        const auto mark = std::prev(
            std::upper_bound(tops + std::ptrdiff_t(from) + 1, tops + std::ptrdiff_t(to), position,
                [](std::int64_t value, std::uint32_t markTop) { return value < markTop; }));
        top = *mark;
        return m_marks.Nodes[std::size_t(mark - tops)];
    }
    // The top of a node on display, walked from the nearest mark (or checkpoint) before it.
    std::int64_t NodeTop(PTreeNode node) const;

    // -- Lookups without checkpoints. A lookup on a changed shape starts the count again;
    // CountUncachedLookup is true once the lookups on this shape have paid for a build.
    void NoteLookup() noexcept
    {
        if (m_lookupStamp != m_shapeStamp) {
            m_lookupStamp = m_shapeStamp;
            m_uncachedLookups = 0;
        }
    }
    bool CountUncachedLookup(std::uint32_t visibleCount) noexcept
    {
        return ++m_uncachedLookups > visibleCount / Spacing;
    }
    std::uint32_t UncachedLookups() const noexcept { return m_uncachedLookups; }

    // -- The worker. Trees with at least BackgroundMinimum nodes on display have their stale
    // checkpoints built by the worker thread.
    std::uint32_t BackgroundMinimum() const noexcept { return m_backgroundMinimum; }
    void SetBackgroundMinimum(std::uint32_t value) noexcept { m_backgroundMinimum = value; }
    bool WantsWorker(std::uint32_t visibleCount) const noexcept
    {
        return visibleCount >= m_backgroundMinimum && SizeFor(visibleCount) >= 2;
    }
    // The worker may have the cache: from Queue until the worker's last call into this thread
    // or an interrupt. The worker reads nodes only while it is set.
    bool Queued() const noexcept { return m_queued; }
    // Set while one of the worker's calls runs on the owner's thread: an interrupt then cannot
    // wait for the worker.
    bool ServingWorker() const noexcept { return m_servingWorker; }
    // The owner's request to stop, polled by the worker at every node.
    bool StopRaised() const noexcept { return m_stop.load(); }
    // Tells the owner that stopping is over, and queues the cache for the worker (starting
    // the worker on first use).
    void Queue();
    // Raises the stop flag and, when the worker may have the cache (always for an owner being
    // destroyed) and this is not one of the worker's calls, waits until the worker has let go
    // of it, running the worker's calls into this thread meanwhile. Moves the shape stamp on.
    void Interrupt(bool ownerDestroying);

    // -- The worker's steps (TWorkerThread.cpp draws their order).
    struct BackgroundJob {
        CacheWalk Walk;
        std::uint64_t Stamp = 0;
        bool Proceed = false;
        std::vector<TCacheEntry> Entries;
        CacheMarks Marks;
    };
    // Owner's thread: enters tsValidating and, unless stopping was asked for meanwhile (the
    // owner's handler may change the tree), fills in where the walk starts and the stamp.
    void BeginBackgroundBuild(BackgroundJob& job);
    // Worker thread: collects the job's checkpoints, polling the stop flag at every node.
    bool BuildInBackground(BackgroundJob& job) const;
    // Owner's thread: installs the job's checkpoints when complete, not stopped and of the
    // current shape; leaves tsValidating. The worker reads nothing of the tree afterwards.
    void EndBackgroundBuild(BackgroundJob& job, bool completed);
    // Owner's thread: the worker dropped the cache from its queue without building.
    void Unqueued() noexcept { m_queued = false; }

private:
    class Serving;
    // The worker's test pause (ValidationTesting.h).
    static bool probeArmed() noexcept;
    static void probe(const std::atomic<bool>& stop, std::uint32_t walked);
    // How many checkpoints lie at or before node in tree order.
    std::size_t entriesUpTo(PTreeNode node) const;
    // The marks from checkpoint entry to the next one (to the last mark after the last one).
    std::pair<std::size_t, std::size_t> marksOf(std::size_t entry) const noexcept
    {
        const std::size_t from = entry * MarksPerCheckpoint;
        const std::size_t to = entry + 1 == m_entries.size()
            ? m_marks.Tops.size()
            : std::min(from + MarksPerCheckpoint, m_marks.Tops.size());
        return { from, to };
    }
    // Through the event boundary: a raising owner's handler must not end the worker's call.
    void changeStates(TTreeStates enter, TTreeStates leave);

    static constexpr std::uint64_t NoStamp = ~std::uint64_t(0);
    IPositionCacheOwner& m_owner;
    std::vector<TCacheEntry> m_entries;
    CacheMarks m_marks;
    mutable std::uint64_t m_shapeStamp = 0;
    std::uint64_t m_cacheStamp = NoStamp;
    std::uint32_t m_uncachedLookups = 0;
    std::uint64_t m_lookupStamp = 0;
    std::uint32_t m_backgroundMinimum = DefaultBackgroundMinimum;
    bool m_queued = false;
    bool m_servingWorker = false;
    std::atomic<bool> m_stop { false };
};

} // namespace treeview
