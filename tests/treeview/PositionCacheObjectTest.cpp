// PositionCache on its own: a cache serving a recording owner over the nodes of a small tree of
// mixed shapes. Its checkpoints against the rows on display, the lookups from them, the stamps
// that make them stale, the worker's steps driven one by one, and the stop flag stopping a build
// on the worker thread.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"
#include "platform/TThread.h"
#include "treeview/PositionCache.h"
#include "treeview/ValidationTesting.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <gtest/gtest.h>
#include <vector>

using namespace treeview;
using namespace treetest;
namespace vt = treeview::testing;

namespace {

constexpr std::uint32_t PatienceMs = 20000;

struct StateChange {
    TTreeStates Enter;
    TTreeStates Leave;
    bool ServingWorker;
    bool OnMainThread;
};

// The owner a tree would be: states that the cache changes, recorded with whether the cache
// said it was serving the worker; the walks and the node order come from the test tree.
struct RecordingOwner : IPositionCacheOwner {
    explicit RecordingOwner(TestTree& tree)
        : Tree(tree)
    {
    }
    void CacheStatesChange(TTreeStates enter, TTreeStates leave) override
    {
        Changes.push_back({ enter, leave, Cache && Cache->ServingWorker(), IsMainThread() });
        States = (States + enter) - leave;
    }
    bool CacheStopRequested() const override { return States.Contains(tsStopValidation); }
    CacheWalk CacheWalkStart() override
    {
        return { Tree.GetFirstVisibleNoInit(), Tree.VisibleCount() };
    }
    int CacheNodeOrder(PTreeNode a, PTreeNode b) const override
    {
        return Tree.CompareNodePositions(a, b);
    }
    // No marks: lookups step from the checkpoints.
    bool CacheCollect(const CacheWalk& walk, std::vector<TCacheEntry>& entries, CacheMarks& marks,
        const std::atomic<bool>* stop) const override
    {
        marks.Clear();
        return PositionCache::Collect(walk.First, walk.VisibleCount, entries, stop,
            [this](PTreeNode node) { return Tree.GetNextVisibleNoInit(node); });
    }

    TestTree& Tree;
    const PositionCache* Cache = nullptr;
    TTreeStates States;
    std::vector<StateChange> Changes;
};

// The checkpoints are the first row and every Spacing-th after it, as many as SizeFor says.
void expectCheckpointsOfTheRows(const PositionCache& cache, const std::vector<DisplayRow>& rows)
{
    const auto& entries = cache.Entries();
    ASSERT_EQ(entries.size(), PositionCache::SizeFor(std::uint32_t(rows.size())));
    for (std::size_t i = 0; i < entries.size(); ++i) {
        const DisplayRow& row = rows[i * PositionCache::Spacing];
        EXPECT_EQ(entries[i].Node, row.Node) << i;
        EXPECT_EQ(entries[i].AbsoluteTop, row.Top) << i;
    }
}

// A cache of its own over a fresh mixed tree, and the tree's rows.
struct CacheFixture {
    explicit CacheFixture(int count)
    {
        buildMixedTree(Tree, count);
        Owner.Cache = &Cache;
        Rows = rowsOnDisplay(Tree);
    }
    bool Build() { return Cache.Build(Tree.GetFirstVisibleNoInit(), Tree.VisibleCount()); }

    TestTree Tree;
    RecordingOwner Owner { Tree };
    PositionCache Cache { Owner };
    std::vector<DisplayRow> Rows;
};

// An owner that collects the marks too, as the tree does.
struct MarkingOwner : RecordingOwner {
    using RecordingOwner::RecordingOwner;
    bool CacheCollect(const CacheWalk& walk, std::vector<TCacheEntry>& entries, CacheMarks& marks,
        const std::atomic<bool>* stop) const override
    {
        return PositionCache::Collect(
            walk.First, walk.VisibleCount, entries, stop,
            [this](PTreeNode node) { return Tree.GetNextVisibleNoInit(node); }, &marks);
    }
};

// Lifts a pause the test left behind, so that a failing test does not hold the worker.
struct PauseGuard {
    ~PauseGuard() { vt::ResumeValidation(); }
};

} // namespace

TEST(PositionCacheObject, OneCheckpointPerSpacingRoundedHalfToEven)
{
    struct Case {
        std::uint32_t visible;
        std::uint32_t size;
    } cases[] = {
        { 0, 0 },
        { 2000, 0 },
        { 2001, 1 },
        { 4999, 2 },
        { 5000, 2 }, // 2.5 to the even 2
        { 5001, 3 },
        { 11000, 6 }, // 5.5 to the even 6
        { UINT32_MAX, 2147484 },
    };
    for (const Case& c : cases)
        EXPECT_EQ(PositionCache::SizeFor(c.visible), c.size) << c.visible;
}

TEST(PositionCacheObject, CheckpointsAndLookupsMatchTheRowsOnDisplay)
{
    CacheFixture f(6000);
    const auto& rows = f.Rows;
    ASSERT_GT(rows.size(), 3 * PositionCache::Spacing);
    ASSERT_TRUE(f.Build());
    expectCheckpointsOfTheRows(f.Cache, rows);
    const auto& entries = f.Cache.Entries();

    // By position: a checkpoint's own top finds it, the pixel above finds the one before.
    std::uint32_t top = 99;
    EXPECT_EQ(f.Cache.FindPosition(-1, top), nullptr);
    EXPECT_EQ(top, 0u);
    for (std::size_t i = 0; i < entries.size(); ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(f.Cache.FindPosition(entries[i].AbsoluteTop, top), entries[i].Node);
        EXPECT_EQ(top, entries[i].AbsoluteTop);
        if (i > 0) {
            EXPECT_EQ(f.Cache.FindPosition(entries[i].AbsoluteTop - 1, top), entries[i - 1].Node);
            EXPECT_EQ(top, entries[i - 1].AbsoluteTop);
        }
    }
    EXPECT_EQ(f.Cache.FindPosition(rows.back().Top + 1000, top), entries.back().Node);

    // By node, and the top of every row walked from its checkpoint: within a branch, across
    // hidden and collapsed nodes, right before and on a checkpoint.
    for (std::size_t r = 0; r < rows.size(); ++r) {
        const DisplayRow& row = rows[r];
        std::size_t holder = r / PositionCache::Spacing;
        ASSERT_EQ(f.Cache.FindNode(row.Node, top), entries[holder].Node) << r;
        ASSERT_EQ(top, entries[holder].AbsoluteTop) << r;
        ASSERT_EQ(f.Cache.NodeTop(row.Node), row.Top) << NodePath(f.Tree, row.Node);
    }
}

// The marks are every MarkSpacing-th row up to the last one, also where the checkpoints stop
// well short of it (SizeFor rounded down); a lookup by position or by node starts at the mark
// of the row's run, and a top walked from there is the row's.
TEST(PositionCacheObject, MarksCoverEveryRowAndLookupsStartAtTheNearest)
{
    constexpr std::size_t MarkSpacing = PositionCache::MarkSpacing;
    // The mixed tree shows 11 rows for every 6 top-level nodes.
    for (int count : { 2700, 3000 }) {
        SCOPED_TRACE(count);
        TestTree tree;
        buildMixedTree(tree, count);
        MarkingOwner owner(tree);
        PositionCache cache(owner);
        const std::vector<DisplayRow> rows = rowsOnDisplay(tree);
        ASSERT_TRUE(cache.Build(tree.GetFirstVisibleNoInit(), tree.VisibleCount()));
        expectCheckpointsOfTheRows(cache, rows);
        if (count == 2700) {
            ASSERT_GT(rows.size(), cache.Entries().size() * PositionCache::Spacing)
                << "rows past the last checkpoint's run";
        }

        const CacheMarks& marks = cache.Marks();
        ASSERT_EQ(marks.Nodes.size(), (rows.size() + MarkSpacing - 1) / MarkSpacing);
        ASSERT_EQ(marks.Tops.size(), marks.Nodes.size());
        for (std::size_t r = 0; r < rows.size(); ++r) {
            const DisplayRow& row = rows[r];
            const std::size_t holder = r / MarkSpacing;
            if (r % MarkSpacing == 0) {
                ASSERT_EQ(marks.Nodes[holder], row.Node) << r;
                ASSERT_EQ(marks.Tops[holder], row.Top) << r;
            }
            std::uint32_t top = 99;
            for (std::int64_t y : { row.Top, row.Top + row.Height - 1 }) {
                ASSERT_EQ(cache.FindMark(y, top), marks.Nodes[holder]) << r << " at " << y;
                ASSERT_EQ(top, marks.Tops[holder]);
            }
            ASSERT_EQ(cache.NodeTop(row.Node), row.Top) << NodePath(tree, row.Node);
        }
        std::uint32_t top = 99;
        EXPECT_EQ(cache.FindMark(-1, top), nullptr);
        EXPECT_EQ(top, 0u);
        EXPECT_EQ(cache.FindMark(rows.back().Top + 1000, top), marks.Nodes.back());

        cache.NoteShapeChange();
        EXPECT_FALSE(cache.Build(tree.GetFirstVisibleNoInit(), 2999));
        EXPECT_TRUE(cache.Marks().Nodes.empty()) << "a failed build keeps no marks";
    }
}

// The checkpoints hold while the shape stamp stays where it was at the build; a build that
// fails leaves none current. Lookups without them count up to repaying a build, and a changed
// shape starts the count again.
TEST(PositionCacheObject, StampsSayWhetherTheCheckpointsHold)
{
    CacheFixture f(6000);
    EXPECT_FALSE(f.Cache.Current()) << "nothing built yet";
    ASSERT_TRUE(f.Build());
    EXPECT_TRUE(f.Cache.Current());
    EXPECT_EQ(f.Cache.CacheStamp(), f.Cache.ShapeStamp());

    f.Cache.NoteShapeChange();
    EXPECT_FALSE(f.Cache.Current());
    ASSERT_TRUE(f.Build());
    EXPECT_TRUE(f.Cache.Current());

    // The same nodes counted as too few for two checkpoints.
    EXPECT_FALSE(f.Cache.Build(f.Tree.GetFirstVisibleNoInit(), 2999));
    EXPECT_FALSE(f.Cache.Current());
    EXPECT_TRUE(f.Cache.Entries().empty());

    const std::uint32_t visible = 4 * PositionCache::Spacing;
    f.Cache.NoteLookup();
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(f.Cache.CountUncachedLookup(visible)) << i;
    f.Cache.NoteLookup();
    EXPECT_EQ(f.Cache.UncachedLookups(), 4u) << "the same shape keeps the count";
    f.Cache.NoteShapeChange();
    f.Cache.NoteLookup();
    EXPECT_EQ(f.Cache.UncachedLookups(), 0u);
    for (int i = 0; i < 4; ++i)
        EXPECT_FALSE(f.Cache.CountUncachedLookup(visible)) << i;
    EXPECT_TRUE(f.Cache.CountUncachedLookup(visible));
    ASSERT_TRUE(f.Build());
    EXPECT_EQ(f.Cache.UncachedLookups(), 0u);
}

// The worker's steps, run one after the other on this thread: what ends the build between its
// steps decides whether the checkpoints are installed and which states the owner leaves. The
// owner hears every change while the cache says it serves the worker.
TEST(PositionCacheObject, WorkerStepsInstallOnlyCompleteCheckpointsOfTheCurrentShape)
{
    struct Case {
        const char* name;
        std::function<void(CacheFixture&)> beforeBegin;
        std::function<void(CacheFixture&)> beforeEnd;
        bool completed;
        bool installed;
    } cases[] = {
        { "undisturbed", nullptr, nullptr, true, true },
        { "the shape changed meanwhile", nullptr,
            [](CacheFixture& f) { f.Cache.NoteShapeChange(); }, true, false },
        { "interrupted meanwhile", nullptr, [](CacheFixture& f) { f.Cache.Interrupt(false); }, true,
            false },
        { "the owner's states ask to stop",
            [](CacheFixture& f) { f.Owner.States.Include(tsStopValidation); }, nullptr, true,
            false },
        { "the walk did not complete", nullptr, nullptr, false, false },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        CacheFixture f(6000);
        f.Owner.States.Include(tsValidationNeeded);
        if (c.beforeBegin)
            c.beforeBegin(f);

        PositionCache::BackgroundJob job;
        f.Cache.BeginBackgroundBuild(job);
        ASSERT_EQ(f.Owner.Changes.size(), 1u);
        EXPECT_TRUE(f.Owner.States.Contains(tsValidating));
        bool built = f.Cache.BuildInBackground(job);
        EXPECT_EQ(built, job.Proceed);
        if (c.beforeEnd)
            c.beforeEnd(f);
        f.Cache.EndBackgroundBuild(job, built && c.completed);

        EXPECT_FALSE(f.Cache.Queued());
        EXPECT_FALSE(f.Cache.ServingWorker());
        EXPECT_FALSE(f.Owner.States.ContainsAny({ tsValidating, tsStopValidation }));
        EXPECT_EQ(f.Owner.States.Contains(tsUseCache), c.installed);
        EXPECT_EQ(f.Owner.States.Contains(tsValidationNeeded), !c.installed);
        EXPECT_EQ(f.Cache.Current(), c.installed);
        if (c.installed)
            expectCheckpointsOfTheRows(f.Cache, f.Rows);
        else
            EXPECT_TRUE(f.Cache.Entries().empty());
        for (const StateChange& change : f.Owner.Changes)
            EXPECT_TRUE(change.ServingWorker);
    }
}

// The stop flag is polled before every node: raised while the walk is at some node, the build
// ends there, before the next node is read.
TEST(PositionCacheObject, TheStopFlagEndsACollectBeforeTheNextNode)
{
    CacheFixture f(6000);
    const std::size_t checkpoints = PositionCache::SizeFor(std::uint32_t(f.Rows.size()));
    for (std::size_t raiseAt : { std::size_t(1), std::size_t(2000), std::size_t(7777),
             (checkpoints - 1) * PositionCache::Spacing }) {
        SCOPED_TRACE(raiseAt);
        std::atomic<bool> stop { false };
        std::vector<PTreeNode> walked;
        std::vector<TCacheEntry> entries;
        bool done = PositionCache::Collect(f.Tree.GetFirstVisibleNoInit(),
            std::uint32_t(f.Rows.size()), entries, &stop, [&](PTreeNode node) {
                walked.push_back(node);
                if (walked.size() == raiseAt)
                    stop.store(true);
                return f.Tree.GetNextVisibleNoInit(node);
            });
        EXPECT_FALSE(done);
        EXPECT_EQ(walked.size(), raiseAt);
        EXPECT_EQ(entries.size(), (raiseAt - 1) / PositionCache::Spacing + 1);
    }

    std::atomic<bool> stop { false };
    std::vector<TCacheEntry> entries;
    EXPECT_TRUE(PositionCache::Collect(f.Tree.GetFirstVisibleNoInit(), std::uint32_t(f.Rows.size()),
        entries, &stop, [&](PTreeNode node) { return f.Tree.GetNextVisibleNoInit(node); }));
    EXPECT_EQ(entries.size(), checkpoints);
}

// On the worker thread: the stop flag raised while the worker is held in the middle of the
// walk ends that build without checkpoints, once the worker has let go; queued again, the
// cache gets them. The owner hears everything on its own thread.
TEST(PositionCacheObject, TheStopFlagStopsABuildOnTheWorker)
{
    PauseGuard guard;
    CacheFixture f(6000);
    vt::PauseValidationAfter(2500);
    f.Cache.Queue();
    EXPECT_TRUE(f.Cache.Queued());
    ASSERT_TRUE(vt::WaitUntilValidationPaused(PatienceMs));
    EXPECT_TRUE(f.Owner.States.Contains(tsValidating));

    f.Cache.Interrupt(false);
    EXPECT_FALSE(f.Cache.Queued()) << "the worker has let go";
    EXPECT_TRUE(f.Cache.StopRaised());
    EXPECT_FALSE(f.Owner.States.Contains(tsValidating));
    EXPECT_FALSE(f.Owner.States.Contains(tsUseCache));
    EXPECT_FALSE(f.Cache.Current());
    EXPECT_TRUE(f.Cache.Entries().empty());

    f.Cache.Queue();
    EXPECT_FALSE(f.Cache.StopRaised());
    ASSERT_TRUE(MainThreadWaitFor([&] { return !f.Cache.Queued(); }, PatienceMs));
    EXPECT_TRUE(f.Owner.States.Contains(tsUseCache));
    EXPECT_TRUE(f.Cache.Current());
    expectCheckpointsOfTheRows(f.Cache, f.Rows);
    for (const StateChange& change : f.Owner.Changes)
        EXPECT_TRUE(change.OnMainThread);
}
