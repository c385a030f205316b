// Seeded random sequences of structural operations, sorts, selection and check changes, toggles
// and scrolling, with every invariant checked after each step and every node accounted for when
// it is freed.
#include "TreeInvariants.h"
#include "TreeTestSupport.h"

#include <gtest/gtest.h>
#include <random>
#include <set>
#include <stdexcept>

using namespace treeview;
using namespace treetest;

namespace {

// Every node gets a number in its record after the step that made it; OnFreeNode must hand back
// each number exactly once.
class RandomRun {
public:
    // Each seed fixes both the tree's configuration and the whole sequence of steps, since every
    // random draw goes through m_rng. A seed divisible by 4 gives the tree the recording host, and
    // other seeds give it none. Because m_host is declared before m_tree, it is constructed before
    // the tree receives its address.
    explicit RandomRun(unsigned seed)
        : m_rng(seed)
        , m_tree(seed % 4 == 0 ? &m_host : nullptr)
    {
        // The client area is 200 by 100 pixels, while the geometry queries probe x from -10 to 209
        // and y from -10 to 289, so many of those points fall outside it.
        m_host.Client = Rect(0, 0, 200, 100);
        // Each node's data is a Record whose Id stays 0 until numberNewNodes gives it a number;
        // the compare and free handlers both read that Id.
        m_tree.SetNodeDataSize(sizeof(Record));
        TCustomTreeOptions& options = m_tree.TreeOptions();
        options.SetSelectionOptions({ toMultiSelect });
        if (seed % 5 == 0)
            options.SetAutoOptions(options.AutoOptions().Include(toAutoSort));
        // Nodes get a check type from their place; some changes are refused.
        m_tree.OnInitNode = [](TBaseTree&, PTreeNode, PTreeNode node, TTreeNodeInitStates&) {
            // Check types follow the node's index through five values: index 0 gets type 1, index
            // 3 gets 4 and index 4 wraps round to 0.
            node->CheckType = TCheckType((node->Index + 1) % 5);
        };
        m_tree.OnChecking = [this](TBaseTree&, PTreeNode, TCheckState&, bool& allowed) {
            // About one check change in six is refused.
            allowed = below(6) != 0;
        };
        // Orders by record number; fails now and then, which must leave lists as they were.
        m_tree.OnCompareNodes = [this](TBaseTree& sender, PTreeNode a, PTreeNode b, TColumnIndex,
                                    int& result) {
            // Throwing is possible only while a sort from StepBeyondStructure has set
            // m_failingCompares, and then once in about 40 comparisons.
            if (m_failingCompares && below(40) == 0)
                throw std::runtime_error("compare failed");
            // Only Id modulo 7 is compared, so many nodes tie: Ids 3 and 10 both give 3 and
            // compare equal.
            result = sender.GetNodeData<Record>(a)->Id % 7 - sender.GetNodeData<Record>(b)->Id % 7;
        };
        if (seed % 2)
            options.SetAutoOptions(options.AutoOptions().Include(toAutoFreeOnCollapse));
        if (seed % 3 == 0) {
            options.SetMiscOptions(options.MiscOptions().Include(toVariableNodeHeight));
            m_tree.OnMeasureItem = [this](TBaseTree&, TCanvas*, PTreeNode, int& height) {
                // Heights come from a counter rather than m_rng, so measuring does not shift later
                // draws; they run 8, 9, …, 31 and then start again, since the 25th call gives 8 +
                // 24 % 24 = 8.
                height = 8 + int(m_measured++ % 24);
            };
        }
        m_tree.OnInitChildren
            = [this](TBaseTree&, PTreeNode, std::uint32_t& count) { count = below(4); };
        m_tree.OnFreeNode = [this](TBaseTree& sender, PTreeNode node) {
            int id = sender.GetNodeData<Record>(node)->Id;
            // An Id of 0 belongs to a node created and freed within one step, before it was
            // numbered, so it is not tracked. erase returns 1 only for a live number, so a second
            // free or an unknown number is recorded as a fault.
            if (id != 0 && m_live.erase(id) != 1)
                m_faults.push_back("node " + std::to_string(id) + " freed twice or unknown");
        };
    }

    // Each step is followed by numbering, the invariant check, the navigation check and a look at
    // faults recorded by handlers. The first failure stops the run with the step number and
    // operation name, and an empty string means every check passed.
    std::string Run(int steps)
    {
        for (int step = 0; step < steps; ++step) {
            std::string op = Step();
            numberNewNodes();
            std::string fault = CheckTreeInvariants(m_tree);
            if (fault.empty())
                fault = CheckNavigation(m_tree);
            if (fault.empty() && !m_faults.empty())
                fault = m_faults.front();
            if (!fault.empty())
                return "step " + std::to_string(step) + " (" + op + "): " + fault;
        }
        // Steps can leave up to three update brackets open, and they must all be closed before the
        // final Clear and the count of freed nodes.
        while (m_tree.UpdateCount() > 0)
            m_tree.EndUpdate();
        m_tree.Clear();
        if (std::string fault = CheckTreeInvariants(m_tree); !fault.empty())
            return "after the final Clear: " + fault;
        // Every number that numberNewNodes handed out must have come back through OnFreeNode by
        // now.
        if (!m_live.empty())
            return std::to_string(m_live.size()) + " nodes were never reported freed";
        return m_faults.empty() ? "" : m_faults.front();
    }

private:
    // The result lies in 0 to n-1 inclusive; every caller passes an n of at least 1.
    std::uint32_t below(std::uint32_t n)
    {
        return std::uniform_int_distribution<std::uint32_t>(0, n - 1)(m_rng);
    }

    // The walk follows FirstChild and NextSibling links, so it includes collapsed and hidden nodes
    // as well. The root node itself is left out.
    std::vector<PTreeNode> allNodes()
    {
        std::vector<PTreeNode> nodes;
        std::vector<PTreeNode> stack { m_tree.RootNode() };
        while (!stack.empty()) {
            PTreeNode node = stack.back();
            stack.pop_back();
            for (PTreeNode child = node->FirstChild; child; child = child->NextSibling) {
                nodes.push_back(child);
                stack.push_back(child);
            }
        }
        return nodes;
    }

    // A node of the tree, or nullptr (for the root) now and then or when the tree is empty.
    PTreeNode pick(bool allowNil = true)
    {
        std::vector<PTreeNode> nodes = allNodes();
        // An empty tree yields nullptr even when allowNil is false. Otherwise, with allowNil set,
        // about one pick in eight is nullptr.
        if (nodes.empty() || (allowNil && below(8) == 0))
            return nullptr;
        return nodes[below(static_cast<std::uint32_t>(nodes.size()))];
    }

    // This runs after every step, so nodes made during a step, including those created by
    // OnInitChildren, are numbered before the checks look at them.
    void numberNewNodes()
    {
        for (PTreeNode node : allNodes()) {
            int& id = m_tree.GetNodeData<Record>(node)->Id;
            if (id == 0) {
                id = m_nextId++;
                m_live.insert(id);
            }
        }
    }

    std::string Step()
    {
        // Three steps in ten go to the non-structural operations.
        if (below(10) < 3)
            return StepBeyondStructure();
        std::uint32_t roll = below(100);
        // Above 300 nodes, growth rolls become 90, which skips every earlier band and reaches
        // DeleteNode because of the size test there.
        if (m_tree.RootNode()->TotalCount > 300 && roll < 30)
            roll = 90; // keep the tree from growing without bound
        if (roll < 20) {
            m_tree.AddChild(pick());
            return "AddChild";
        }
        if (roll < 30) {
            PTreeNode destination = pick();
            auto mode = TTreeNodeAttachMode(1 + below(4));
            // The root has no siblings, so the before and after modes are replaced by adding as
            // its last child.
            if (!destination && (mode == amInsertBefore || mode == amInsertAfter))
                mode = amAddChildLast;
            m_tree.Insert(destination, mode, below(4) != 0);
            return "Insert mode " + std::to_string(int(mode));
        }
        if (roll < 37) {
            m_tree.SetChildCount(pick(), below(6));
            return "SetChildCount";
        }
        if (roll < 46) {
            // Expanding more often than collapsing keeps much of the tree on display.
            std::vector<PTreeNode> parents;
            for (PTreeNode node : allNodes()) {
                // Collapsed parents are always candidates but expanded ones only one time in
                // three, so expanding is chosen more often.
                if ((node->States & vsHasChildren)
                    && (!(node->States & vsExpanded) || below(3) == 0))
                    parents.push_back(node);
            }
            if (!parents.empty())
                m_tree.ToggleNode(parents[below(static_cast<std::uint32_t>(parents.size()))]);
            return "ToggleNode";
        }
        if (roll < 56) {
            PTreeNode source = pick(false), target = pick();
            auto mode = TTreeNodeAttachMode(1 + below(4));
            bool childrenOnly = below(5) == 0;
            try {
                m_tree.MoveTo(source, target, mode, childrenOnly);
            } catch (const ETreeError& e) {
                // Only a move refused as hcWrongMoveError is expected; any other tree error
                // propagates and fails the test.
                if (e.HelpContext() != hcWrongMoveError)
                    throw;
            }
            return "MoveTo mode " + std::to_string(int(mode)) + (childrenOnly ? " children" : "");
        }
        if (roll < 62) {
            if (PTreeNode node = pick(false))
                m_tree.AddToSelection(node);
            return "AddToSelection";
        }
        if (roll < 65) {
            if (PTreeNode node = pick(false))
                m_tree.RemoveFromSelection(node);
            return "RemoveFromSelection";
        }
        if (roll < 69) {
            m_tree.SetFocusedNode(pick());
            return "SetFocusedNode";
        }
        if (roll < 73) {
            // The new height is between 1 and 40.
            m_tree.SetNodeHeight(pick(false), 1 + below(40));
            return "SetNodeHeight";
        }
        if (roll < 79) {
            // Nesting is capped at three open brackets.
            if (m_tree.UpdateCount() < 3 && below(2) == 0) {
                m_tree.BeginUpdate();
                return "BeginUpdate";
            }
            m_tree.EndUpdate();
            return "EndUpdate";
        }
        if (roll < 80) {
            m_tree.ResetNode(pick(false));
            return "ResetNode";
        }
        if (roll < 81) {
            m_tree.DeleteChildren(pick(), below(2) == 0);
            return "DeleteChildren";
        }
        // Rolls 81 to 83 clear the tree only one time in four; otherwise they fall through to
        // DeleteNode.
        if (roll < 84 && below(4) == 0) {
            m_tree.Clear();
            return "Clear";
        }
        if (roll < 90 || m_tree.RootNode()->TotalCount > 300) {
            m_tree.DeleteNode(pick(false));
            return "DeleteNode";
        }
        // This band grows the tree more than the earlier one, with up to 11 children.
        m_tree.SetChildCount(pick(), below(12));
        return "SetChildCount";
    }

    // Sorting, selection, check states, whole branches and scrolling.
    std::string StepBeyondStructure()
    {
        std::uint32_t roll = below(40);
        if (roll < 5) {
            // One sort in three may meet a throwing compare; the exception is swallowed, and the
            // following invariant check confirms the lists survived. m_failingCompares is reset
            // afterwards so auto-sorting never throws.
            m_failingCompares = below(3) == 0;
            try {
                if (roll < 3)
                    m_tree.Sort(pick(), NoColumn, TSortDirection(below(2)), below(2) == 0);
                else
                    m_tree.SortTree(NoColumn, TSortDirection(below(2)), below(2) == 0);
            } catch (const std::runtime_error&) {
            }
            m_failingCompares = false;
            return roll < 3 ? "Sort" : "SortTree";
        }
        if (roll < 9) {
            m_tree.SetSelected(pick(false), below(3) != 0);
            return "SetSelected";
        }
        if (roll < 12) {
            if (PTreeNode end = pick(false))
                m_tree.SelectNodes(pick(), end, below(2) == 0);
            return "SelectNodes";
        }
        if (roll < 13) {
            if (PTreeNode end = pick(false))
                m_tree.ToggleSelection(pick(), end);
            return "ToggleSelection";
        }
        if (roll < 14) {
            if (PTreeNode end = pick(false))
                m_tree.UnselectNodes(pick(), end);
            return "UnselectNodes";
        }
        if (roll < 15) {
            m_tree.DeleteSelectedNodes();
            return "DeleteSelectedNodes";
        }
        if (roll < 16) {
            if (below(2))
                m_tree.CopyToClipBoard();
            else
                m_tree.CutToClipBoard();
            return "CopyOrCut";
        }
        if (roll < 17) {
            if (PTreeNode node = pick(false)) {
                // The mask keeps only bits 0 and 2: a draw of 7 becomes 5, and a draw of 2 becomes
                // 0.
                TShiftState shift = TShiftState::FromBits(below(8) & 0b101);
                m_tree.HandleClickSelection(nullptr, node, shift, below(4) == 0);
            }
            return "HandleClickSelection";
        }
        if (roll < 24) {
            // All six check-state values from 0 to 5 are tried, including any the handler refuses.
            if (PTreeNode node = pick(false))
                m_tree.SetCheckState(node, TCheckState(below(6)));
            return "SetCheckState";
        }
        if (roll < 25) {
            if (PTreeNode node = pick(false))
                m_tree.SetCheckType(node, TCheckType(below(5)));
            return "SetCheckType";
        }
        if (roll < 29) {
            // A whole branch, not the whole tree too often, which would create a lot.
            PTreeNode node = pick(false);
            // A collapse covers the whole tree about one time in four. Expanding is skipped once
            // the tree reaches 200 nodes.
            if (below(2))
                m_tree.FullCollapse(below(4) ? node : nullptr);
            else if (m_tree.RootNode()->TotalCount < 200)
                m_tree.FullExpand(node);
            return "FullExpandOrCollapse";
        }
        if (roll < 31) {
            m_tree.ScrollIntoView(pick(false), below(2) == 0, below(2) == 0);
            return "ScrollIntoView";
        }
        if (roll < 32) {
            m_tree.SetTopNode(pick(false));
            return "SetTopNode";
        }
        if (roll < 33) {
            // Both offsets are zero or negative, with up to 99 pixels sideways and 399 down.
            m_tree.SetOffsetXY({ -int(below(100)), -int(below(400)) });
            return "SetOffsetXY";
        }
        if (roll < 36) {
            if (PTreeNode node = pick(false)) {
                int top = 0;
                TRect r = m_tree.GetDisplayRect(node, NoColumn, below(2) == 0);
                // Positions above the client area count as its top, so only those below.
                if (!r.IsEmpty() && r.Top >= 0 && m_tree.GetNodeAt(0, r.Top, true, top) != node)
                    m_faults.push_back("GetNodeAt disagrees with GetDisplayRect");
                // Only the call itself is exercised, with points partly outside the client area;
                // its result is unused.
                m_tree.GetHitTestInfoAt(int(below(220)) - 10, int(below(300)) - 10, true);
            }
            return "GeometryQueries";
        }
        if (roll < 38) {
            m_tree.ClearSelection();
            return "ClearSelection";
        }
        m_tree.SetFocusedNodeAndColumn(pick(), NoColumn);
        return "SetFocusedNodeAndColumn";
    }

    // m_rng is the only source of randomness, so a seed replays its run exactly.
    std::mt19937 m_rng;
    // These are the numbers handed out whose nodes have not yet been reported freed.
    std::set<int> m_live;
    int m_nextId = 1;
    unsigned m_measured = 0;
    // Faults recorded by the handlers are collected here, and Run reports only the first.
    std::vector<std::string> m_faults;
    bool m_failingCompares = false;
    RecordingHost m_host;
    // Last, so that it is destroyed first, while the handlers' state still exists.
    TestTree m_tree;
};

} // namespace

TEST(RandomTree, EveryStepKeepsTheInvariants)
{
    // Each seed gets a fresh RandomRun of 2000 steps. The trace names the seed, so a failure can
    // be replayed on its own.
    for (unsigned seed = 1; seed <= 24; ++seed) {
        SCOPED_TRACE(testing::Message() << "seed " << seed);
        EXPECT_EQ(RandomRun(seed).Run(2000), "");
    }
}
