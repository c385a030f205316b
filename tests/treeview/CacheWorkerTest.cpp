// The position cache's worker thread: big trees get their checkpoints from it, the owner hears
// of it on its own thread with or without a window, and every change, destruction and flag
// write waits until the worker has let go of the tree. The worker is stopped at chosen nodes
// through the test pause, never raced with sleeps; these tests are meant to run under the
// thread and address sanitizers too.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"
#include "platform/TThread.h"
#include "treeview/TreeGlobals.h"
#include "treeview/ValidationTesting.h"

#include <csignal>
#include <cstdint>
#include <cstdlib>
#include <functional>
#include <gtest/gtest.h>
#include <memory>
#include <thread>
#include <unistd.h>
#include <vector>

using namespace treeview;
using namespace treetest;
namespace vt = treeview::testing;

namespace {

constexpr std::uint32_t Minimum = 5000;

// Fails the test instead of hanging it when the worker never comes back.
constexpr std::uint32_t PatienceMs = 20000;

struct StateChange {
    TTreeStates Enter;
    TTreeStates Leave;
    bool OnMainThread;
};

// A headless tree (no window at all) that the worker takes from Minimum visible nodes on, with
// its state changes recorded.
struct WorkerTree {
    std::vector<StateChange> Changes;
    std::unique_ptr<TestTree> Tree = std::make_unique<TestTree>();

    // count top-level nodes, every tenth with three expanded children of mixed heights.
    explicit WorkerTree(int count)
    {
        Tree->SetBackgroundValidationMinimum(Minimum);
        Tree->OnStateChange = [this](TBaseTree&, TTreeStates enter, TTreeStates leave) {
            Changes.push_back({ enter, leave, IsMainThread() });
        };
        Tree->BeginUpdate();
        for (int i = 0; i < count; ++i) {
            PTreeNode node = Tree->AddChild(nullptr);
            if (i % 10 == 0) {
                for (int c = 0; c < 3; ++c)
                    Tree->SetNodeHeight(Tree->AddChild(node), 10 + c);
                Tree->ToggleNode(node);
            }
        }
        Tree->EndUpdate();
    }
    TestTree& operator*() const { return *Tree; }
    TestTree* operator->() const { return Tree.get(); }

    bool Validating() const { return Tree->TreeStates().Contains(tsValidating); }
};

bool waitForCache(TBaseTree& tree)
{
    return MainThreadWaitFor([&] { return tree.UsesPositionCache(); }, PatienceMs);
}

// The checkpoints are the first node and every 2000th after it on display, with their tops.
void expectCheckpointsMatchTheRows(TBaseTree& tree)
{
    ASSERT_TRUE(tree.UsesPositionCache());
    std::vector<PTreeNode> rows;
    std::vector<std::int64_t> tops;
    std::int64_t top = 0;
    for (PTreeNode n = tree.GetFirstVisibleNoInit(); n; n = tree.GetNextVisibleNoInit(n)) {
        rows.push_back(n);
        tops.push_back(top);
        top += n->NodeHeight;
    }
    const auto& cache = tree.PositionCache();
    ASSERT_GE(cache.size(), 2u);
    for (std::size_t i = 0; i < cache.size(); ++i) {
        ASSERT_LT(i * 2000, rows.size());
        EXPECT_EQ(cache[i].Node, rows[i * 2000]) << i;
        EXPECT_EQ(cache[i].AbsoluteTop, tops[i * 2000]) << i;
    }
    int nodeTop = -1;
    std::size_t last = rows.size() - 1;
    EXPECT_EQ(tree.GetNodeAt(0, int(tops[last]), false, nodeTop), rows[last]);
    EXPECT_EQ(nodeTop, tops[last]);
}

// Lifts a pause the test left behind, so that a failing test does not hold the worker.
struct PauseGuard {
    ~PauseGuard() { vt::ResumeValidation(); }
};

} // namespace

// Without any window the worker's handshake still reaches the owner, on the owner's thread:
// validating is entered, then left with the cache in use and no validation needed.
TEST(CacheWorker, HandshakeWithoutAWindowChangesStatesOnTheOwnersThread)
{
    WorkerTree tree(12000);
    ASSERT_FALSE(tree->Host().HandleAllocated());
    ASSERT_TRUE(waitForCache(*tree));
    expectCheckpointsMatchTheRows(*tree);

    TTreeStates states = tree->TreeStates();
    EXPECT_FALSE(states.ContainsAny({ tsValidating, tsValidationNeeded, tsStopValidation }));
    ASSERT_GE(tree.Changes.size(), 2u);
    const StateChange& begin = tree.Changes[tree.Changes.size() - 2];
    const StateChange& end = tree.Changes.back();
    EXPECT_TRUE(begin.Enter.Contains(tsValidating));
    EXPECT_TRUE(begin.Leave.Contains(tsUseCache));
    EXPECT_TRUE(end.Enter.Contains(tsUseCache));
    EXPECT_TRUE(end.Leave.Contains(tsValidating));
    EXPECT_TRUE(end.Leave.Contains(tsValidationNeeded));
    for (const StateChange& change : tree.Changes)
        EXPECT_TRUE(change.OnMainThread);
}

// Trees below their minimum never reach the worker; their cache is built on the owner's thread
// by UpdatePositionCache, as before.
TEST(CacheWorker, SmallTreesBuildOnTheOwnersThread)
{
    WorkerTree tree(3000);
    ASSERT_LT(tree->VisibleCount(), Minimum);
    tree->AddChild(nullptr);
    int top = 0;
    tree->GetNodeAt(0, 0, false, top);
    EXPECT_FALSE(tree.Validating());
    ASSERT_TRUE(tree->UpdatePositionCache());
    expectCheckpointsMatchTheRows(*tree);
    for (const StateChange& change : tree.Changes)
        EXPECT_FALSE(change.Enter.Contains(tsValidating));
}

// Every change stops a validation the worker is in the middle of: the change runs only once
// the worker has let go of the tree, and a lookup afterwards finds a cache of the new shape.
// The flag writes (selection, check state, cut and copy marks, initialising) change no shape,
// but share the node's flags with what the worker reads.
TEST(CacheWorker, ChangesDuringValidationWaitUntilTheWorkerHasLetGo)
{
    struct Case {
        const char* name;
        std::function<void(TestTree&)> change;
    } cases[] = {
        { "delete a node", [](TestTree& t) { t.DeleteNode(t.GetFirst()->NextSibling); } },
        { "add a node", [](TestTree& t) { t.AddChild(t.GetFirst()); } },
        { "collapse a node", [](TestTree& t) { t.ToggleNode(t.GetFirst()); } },
        { "set a height", [](TestTree& t) { t.SetNodeHeight(t.GetFirst(), 40); } },
        { "clear", [](TestTree& t) { t.Clear(); } },
        { "select a node", [](TestTree& t) { t.SetSelected(t.GetLast(), true); } },
        { "check a node",
            [](TestTree& t) {
                t.TreeOptions().SetMiscOptions(
                    t.TreeOptions().MiscOptions().Set(toCheckSupport, true));
                t.SetCheckType(t.GetLast(), ctCheckBox);
                t.SetCheckState(t.GetLast(), csCheckedNormal);
            } },
        { "reinitialise a node", [](TestTree& t) { t.ReinitNode(t.GetLast(), false); } },
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        PauseGuard guard;
        vt::PauseValidationAfter(3000);
        WorkerTree tree(12000);
        ASSERT_TRUE(vt::WaitUntilValidationPaused(PatienceMs));
        ASSERT_TRUE(tree.Validating());

        bool validatingDuringChange = true;
        tree->OnFreeNode
            = [&](TBaseTree&, PTreeNode) { validatingDuringChange = tree.Validating(); };
        c.change(*tree);
        if (validatingDuringChange)
            validatingDuringChange = tree.Validating();
        EXPECT_FALSE(validatingDuringChange);
        EXPECT_FALSE(tree->UsesPositionCache());
        EXPECT_EQ(CheckTreeInvariants(*tree), "");

        if (tree->VisibleCount() >= Minimum) {
            int top = 0;
            tree->GetNodeAt(0, 0, false, top);
            ASSERT_TRUE(waitForCache(*tree));
            expectCheckpointsMatchTheRows(*tree);
        }
    }
}

// The owner's state handler runs inside the worker's call, while the worker waits for it: a
// change made there cannot wait for the worker, so it stops the validation before the worker
// walks anything, and a later lookup queues the tree again.
TEST(CacheWorker, AChangeInTheOwnersStateHandlerStopsThatValidation)
{
    WorkerTree tree(12000);
    bool deleted = false;
    tree->OnStateChange = [&](TBaseTree& sender, TTreeStates enter, TTreeStates) {
        if (enter.Contains(tsValidating) && !deleted) {
            deleted = true;
            sender.DeleteNode(sender.GetFirst());
        }
    };
    ASSERT_TRUE(MainThreadWaitFor([&] { return deleted && !tree.Validating(); }, PatienceMs));
    EXPECT_FALSE(tree->UsesPositionCache());
    EXPECT_EQ(CheckTreeInvariants(*tree), "");

    int top = 0;
    tree->GetNodeAt(0, 0, false, top);
    ASSERT_TRUE(waitForCache(*tree));
    expectCheckpointsMatchTheRows(*tree);
}

// A tree destroyed while the worker walks it waits for the worker, which goes on with the next
// tree; nothing of the destroyed tree is read afterwards (the address sanitizer would tell),
// and its owner hears no more state changes.
TEST(CacheWorker, DestroyingATreeDuringValidation)
{
    PauseGuard guard;
    vt::PauseValidationAfter(2500);
    auto doomed = std::make_unique<WorkerTree>(12000);
    ASSERT_TRUE(vt::WaitUntilValidationPaused(PatienceMs));
    // The worker's last calls find a tree that no longer tells its owner anything.
    int heard = 0;
    (*doomed)->OnStateChange = [&](TBaseTree&, TTreeStates, TTreeStates) { ++heard; };
    doomed.reset();
    EXPECT_EQ(heard, 0);

    WorkerTree next(9000);
    ASSERT_TRUE(waitForCache(*next));
    expectCheckpointsMatchTheRows(*next);
}

// One worker serves every tree in turn. While it is held on the first, one queued tree is
// destroyed and another interrupted; the others all get their caches.
TEST(CacheWorker, ManyTreesShareOneWorker)
{
    PauseGuard guard;
    vt::PauseValidationAfter(2000);
    std::vector<std::unique_ptr<WorkerTree>> trees;
    trees.push_back(std::make_unique<WorkerTree>(12000));
    ASSERT_TRUE(vt::WaitUntilValidationPaused(PatienceMs));
    std::uint32_t started = vt::WorkerThreadsStarted();
    for (int i = 1; i < 8; ++i)
        trees.push_back(std::make_unique<WorkerTree>(8000 + 1000 * i));

    trees[3].reset();
    (*trees[5])->SetSelected((*trees[5])->GetFirst(), true);
    vt::ResumeValidation();

    int top = 0;
    (*trees[5])->GetNodeAt(0, 0, false, top);
    for (auto& tree : trees) {
        if (!tree)
            continue;
        ASSERT_TRUE(waitForCache(**tree));
        expectCheckpointsMatchTheRows(**tree);
    }
    EXPECT_EQ(vt::WorkerThreadsStarted(), started);
}

// The worker ends with the tree control's globals, and the next big tree starts a new one.
TEST(CacheWorker, TheLastTreeOrFinalizingTheGlobalsEndsTheWorker)
{
    {
        WorkerTree first(9000);
        {
            WorkerTree second(9000);
            ASSERT_TRUE(waitForCache(*second));
        }
        EXPECT_TRUE(vt::WorkerThreadExists()) << "a tree is still there";
        ASSERT_TRUE(waitForCache(*first));
    }
    EXPECT_FALSE(vt::WorkerThreadExists()) << "the last tree is gone";

    WorkerTree survivor(9000);
    ASSERT_TRUE(waitForCache(*survivor));
    ASSERT_TRUE(vt::WorkerThreadExists());
    std::uint32_t started = vt::WorkerThreadsStarted();
    FinalizeGlobals();
    EXPECT_FALSE(vt::WorkerThreadExists());

    WorkerTree tree(9000);
    ASSERT_TRUE(waitForCache(*tree));
    EXPECT_EQ(vt::WorkerThreadsStarted(), started + 1);
    expectCheckpointsMatchTheRows(*tree);
}

// A program may end with a big tree still alive, kept in a static object that goes after the
// worker's own statics, while the worker waits for the program's thread to serve its call:
// ending must neither hang nor touch the worker after it is gone.
TEST(CacheWorkerDeathTest, AProgramEndsWithATreeInAStaticObject)
{
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EXPECT_EXIT(
        {
            alarm(PatienceMs / 1000);
            static std::unique_ptr<WorkerTree> kept;
            kept = std::make_unique<WorkerTree>(12000);
            std::exit(0);
        },
        ::testing::ExitedWithCode(0), "");
}
