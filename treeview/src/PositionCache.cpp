// PositionCache: building the checkpoints, looking nodes up from them, and the cache's steps of
// a validation by the worker thread (whose order TWorkerThread.cpp draws). The worker's queue
// and thread are TWorkerThread.cpp's.
#include "treeview/PositionCache.h"

#include "TWorkerThread.h"
#include "platform/Application.h"
#include "platform/Exceptions.h"

#include <utility>

namespace treeview {

namespace {

bool isAncestor(PTreeNode ancestor, PTreeNode node) noexcept
{
    for (PTreeNode run = node->Parent; run; run = run->Parent) {
        if (run == ancestor)
            return true;
    }
    return false;
}

} // namespace

// Marks the cache as serving one of the worker's calls for the span of the call.
class PositionCache::Serving {
public:
    explicit Serving(PositionCache& cache)
        : m_cache(cache)
        , m_previous(cache.m_servingWorker)
    {
        m_cache.m_servingWorker = true;
    }
    Serving(const Serving&) = delete;
    Serving& operator=(const Serving&) = delete;
    ~Serving() { m_cache.m_servingWorker = m_previous; }

private:
    PositionCache& m_cache;
    bool m_previous;
};

PositionCache::PositionCache(IPositionCacheOwner& owner) noexcept
    : m_owner(owner)
{
    AddThreadReference();
}

PositionCache::~PositionCache()
{
    // A build of this cache still running is of no use now: stopping it ends the wait soon.
    m_stop.store(true);
    NotifyValidationStop();
    ReleaseThreadReference(*this);
}

// ---------------------------------------------------------------------------------------------
// Building

std::uint32_t PositionCache::SizeFor(std::uint32_t visibleCount) noexcept
{
    if (visibleCount <= Spacing)
        return 0;
    std::uint32_t whole = visibleCount / Spacing;
    std::uint32_t rest = visibleCount % Spacing;
    std::uint32_t size = whole;
    if (rest * 2 > Spacing || (rest * 2 == Spacing && whole % 2 == 1))
        ++size;
    return size;
}

bool PositionCache::probeArmed() noexcept
{
    return ValidationPauseArmed();
}

void PositionCache::probe(const std::atomic<bool>& stop, std::uint32_t walked)
{
    ValidationProbe(stop, walked);
}

bool PositionCache::Build(PTreeNode first, std::uint32_t visibleCount)
{
    m_uncachedLookups = 0;
    // The walk empties the entries first, so that a failed one leaves none current.
    m_cacheStamp = NoStamp;
    if (!m_owner.CacheCollect({ first, visibleCount }, m_entries, m_marks, nullptr)) {
        m_marks.Clear();
        return false;
    }
    m_cacheStamp = m_shapeStamp;
    return true;
}

// ---------------------------------------------------------------------------------------------
// Lookups

std::size_t PositionCache::entriesUpTo(PTreeNode node) const
{
    // Lookups by node compare tree positions, which climbs both nodes' paths: as few as the
    // checkpoints allow.
    return std::size_t(std::upper_bound(m_entries.begin(), m_entries.end(), node,
                           [this](PTreeNode n, const TCacheEntry& entry) {
                               return m_owner.CacheNodeOrder(n, entry.Node) < 0;
                           })
        - m_entries.begin());
}

PTreeNode PositionCache::FindNode(PTreeNode node, std::uint32_t& top) const
{
    const std::size_t count = entriesUpTo(node);
    top = count == 0 ? 0 : m_entries[count - 1].AbsoluteTop;
    return count == 0 ? nullptr : m_entries[count - 1].Node;
}

std::int64_t PositionCache::NodeTop(PTreeNode node) const
{
    const std::size_t count = entriesUpTo(node);
    // The first checkpoint is the first node on display, so one always lies at or before it.
    Assert(count > 0, "Node must be on display.");
    PTreeNode run = m_entries[count - 1].Node;
    std::int64_t top = m_entries[count - 1].AbsoluteTop;
    if (!m_marks.Nodes.empty() && run != node) {
        // The checkpoint's run of marks starts with the checkpoint itself.
        const auto [from, to] = marksOf(count - 1);
        const auto nodes = m_marks.Nodes.begin();
        const auto mark = std::prev(std::upper_bound(nodes + std::ptrdiff_t(from) + 1,
            nodes + std::ptrdiff_t(to), node, [this](PTreeNode n, PTreeNode markNode) {
                return m_owner.CacheNodeOrder(n, markNode) < 0;
            }));
        run = *mark;
        top = m_marks.Tops[std::size_t(mark - nodes)];
    }
    while (run != node) {
        if (isAncestor(run, node)) {
            top += run->NodeHeight;
            run = run->FirstChild;
            continue;
        }
        if (run->States & vsVisible)
            top += run->TotalHeight;
        while (run->Parent && !run->NextSibling)
            run = run->Parent;
        Assert(run->Parent != nullptr, "Node must be on display.");
        run = run->NextSibling;
    }
    return top;
}

// ---------------------------------------------------------------------------------------------
// The worker

void PositionCache::Queue()
{
    // The owner hears of it first; whatever its handler changes is done before the worker looks.
    m_owner.CacheStatesChange({}, { tsStopValidation });
    m_stop.store(false);
    m_queued = true;
    AddTree(*this);
}

void PositionCache::Interrupt(bool ownerDestroying)
{
    NoteShapeChange();
    // Every change of the tree comes here; once raised, the flag stays up until the next build
    // is queued (by this thread), so it is not written again: a write costs a locked
    // instruction, a sizeable part of adding a node.
    if (!m_stop.load(std::memory_order_relaxed))
        m_stop.store(true);
    // Only the worker's walk of a queued cache waits on this flag.
    if (m_queued || ownerDestroying)
        NotifyValidationStop();
    // Inside one of the worker's calls into this thread the worker waits for that call to
    // return, and it tests the stop flag before it reads a node again; waiting here would never
    // end. An owner being destroyed waits whatever the flags say.
    if ((m_queued || ownerDestroying) && !m_servingWorker) {
        RemoveTree(*this);
        m_queued = false;
    }
}

void PositionCache::BeginBackgroundBuild(BackgroundJob& job)
{
    Serving serving(*this);
    changeStates({ tsValidating }, { tsUseCache });
    if (m_stop.load() || m_owner.CacheStopRequested())
        return;
    job.Walk = m_owner.CacheWalkStart();
    // Read after the walk's start, which may pay owed heights and so move the stamp on.
    job.Stamp = m_shapeStamp;
    job.Proceed = true;
}

bool PositionCache::BuildInBackground(BackgroundJob& job) const
{
    return job.Proceed && m_owner.CacheCollect(job.Walk, job.Entries, job.Marks, &m_stop);
}

void PositionCache::EndBackgroundBuild(BackgroundJob& job, bool completed)
{
    Serving serving(*this);
    m_queued = false;
    bool usable = completed && !m_stop.load() && job.Stamp == m_shapeStamp;
    TTreeStates enter;
    TTreeStates leave { tsStopValidation, tsValidating };
    if (usable) {
        m_entries = std::move(job.Entries);
        m_marks = std::move(job.Marks);
        m_cacheStamp = job.Stamp;
        m_uncachedLookups = 0;
        enter.Include(tsUseCache);
        leave.Include(tsValidationNeeded);
    }
    changeStates(enter, leave);
}

void PositionCache::changeStates(TTreeStates enter, TTreeStates leave)
{
    GuardedCall([&] { m_owner.CacheStatesChange(enter, leave); });
}

} // namespace treeview
