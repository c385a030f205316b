// TBaseTree: expanding and collapsing single nodes (ToggleNode, with its animation and scrolling
// the expanded branch into view) and whole branches (FullExpand, FullCollapse), and the
// animation loop.
//
// FullExpand walks the branch in tree order, FullCollapse in reverse; both keep the nodes from
// the branch's top down to the current node as frames:
//   pushFrame(N)      N joins the path; FullExpand expands it here (before its children)
//   popFrame()        N leaves: what its subtree changed of its height is added to N and passed
//                     to the parent's frame (or up the real chain from the branch's top)
// FullCollapse collapses N when it leaves (after its children) and enters only nodes with
// children, the others being never expanded. No toggle climbs the ancestors,
// so whole-tree operations cost the same per node however deep the tree is. Whatever reads or
// changes heights meanwhile (an owner's handler, say) first settles what the frames owe.
#include "platform/Checked.h"
#include "platform/Clock.h"
#include "treeview/TBaseTree.h"

#include <algorithm>
#include <cmath>
#include <utility>
#include <vector>

namespace treeview {

namespace {

// Whether a change of node's TotalHeight reaches its parent's.
bool passesHeightUp(PTreeNode node, PTreeNode root) noexcept
{
    return node != root && (node->States & vsVisible) && (node->Parent->States & vsExpanded);
}

std::uint32_t shifted(std::uint32_t value, std::int64_t delta)
{
    return RangeChecked<std::uint32_t>(std::int64_t(value) + delta);
}

} // namespace

// Sets and clears vsToggling around a toggle, whatever the owner's handlers raise. Those
// handlers may have had the cache worker start on the tree before the flag is cleared.
class TBaseTree::Toggling {
public:
    Toggling(TBaseTree& tree, PTreeNode node)
        : m_tree(tree)
        , m_node(node)
    {
        m_tree.keepWorkerOut();
        m_node->States |= vsToggling;
    }
    Toggling(const Toggling&) = delete;
    Toggling& operator=(const Toggling&) = delete;
    ~Toggling()
    {
        m_tree.keepWorkerOut();
        m_node->States &= ~vsToggling;
    }

private:
    TBaseTree& m_tree;
    PTreeNode m_node;
};

// Registers a walk's frames with the tree for its lifetime, settling what they owe at the end.
class TBaseTree::HeightFrames {
public:
    HeightFrames(TBaseTree& tree, std::vector<HeightFrame>& frames)
        : m_tree(tree)
        , m_previous(tree.m_heightFrames)
    {
        m_tree.settleHeights();
        m_tree.m_heightFrames = &frames;
    }
    HeightFrames(const HeightFrames&) = delete;
    HeightFrames& operator=(const HeightFrames&) = delete;
    ~HeightFrames()
    {
        try {
            m_tree.settleHeights();
        } catch (...) {
        }
        m_tree.m_heightsOwed = false;
        m_tree.m_heightFrames = m_previous;
    }

private:
    TBaseTree& m_tree;
    std::vector<HeightFrame>* m_previous;
};

void TBaseTree::settleHeights() const
{
    if (!m_heightsOwed)
        return;
    m_heightsOwed = false;
    noteShapeChange();
    std::vector<HeightFrame>& frames = *m_heightFrames;
    for (std::size_t i = frames.size(); i-- > 0;) {
        std::int64_t delta = std::exchange(frames[i].Pending, 0);
        if (delta == 0)
            continue;
        PTreeNode node = frames[i].Node;
        node->TotalHeight = shifted(node->TotalHeight, delta);
        if (!passesHeightUp(node, m_root))
            continue;
        if (i > 0) {
            frames[i - 1].Pending += delta;
            continue;
        }
        for (PTreeNode run = node; passesHeightUp(run, m_root); run = run->Parent)
            run->Parent->TotalHeight = shifted(run->Parent->TotalHeight, delta);
    }
}

void TBaseTree::pushFrame(std::vector<HeightFrame>& frames, PTreeNode node)
{
    bool displayed;
    if (node == m_root)
        displayed = true;
    else if (frames.empty())
        displayed = FullyVisible(node);
    else
        displayed = frames.back().Displayed && (node->States & vsVisible)
            && (node->Parent == m_root || (node->Parent->States & vsExpanded));
    frames.push_back({ node, 0, displayed, 0 });
}

void TBaseTree::popFrame(std::vector<HeightFrame>& frames)
{
    HeightFrame frame = frames.back();
    frames.pop_back();
    if (frame.Pending == 0)
        return;
    frame.Node->TotalHeight = shifted(frame.Node->TotalHeight, frame.Pending);
    if (!passesHeightUp(frame.Node, m_root))
        return;
    if (!frames.empty()) {
        frames.back().Pending += frame.Pending;
        m_heightsOwed = true;
        noteShapeChange();
    } else {
        for (PTreeNode run = frame.Node; passesHeightUp(run, m_root); run = run->Parent)
            run->Parent->TotalHeight = shifted(run->Parent->TotalHeight, frame.Pending);
    }
}

// ---------------------------------------------------------------------------------------------
// One node

void TBaseTree::ToggleNode(PTreeNode node)
{
    Assert(node != nullptr, "Node must not be nil.");
    if (node == m_root || (node->States & (vsToggling | vsDeleting)))
        return;
    InterruptValidation();
    bool toggled = false;
    bool window = m_host->HandleAllocated();
    PTreeNode oldTop = nullptr;
    {
        Toggling toggling(*this, node);
        if (!Updating() && window)
            oldTop = TopNode();
        bool animated
            = m_options->AnimationOptions().Contains(toAnimatedToggle) && !Updating() && window;
        if (node->States & vsExpanded) {
            if (DoCollapsing(node)) {
                if (animated && !m_states.Contains(tsCollapsing))
                    animateToggle(node, false, std::int64_t(node->TotalHeight) - node->NodeHeight);
                std::int64_t shown = FullyVisible(node) ? CountVisibleChildren(node) : 0;
                keepWorkerOut();
                AdjustTotalHeight(node, node->NodeHeight, false);
                addToVisibleCount(-shown);
                node->States &= ~vsExpanded;
                toggled = true;
                DoCollapsed(node);
                if (m_options->AutoOptions().Contains(toAutoFreeOnCollapse) && node->ChildCount > 0)
                    DeleteChildren(node, false);
            }
        } else if (DoExpanding(node)) {
            initialize(node);
            createChildren(node);
            if (node->ChildCount > 0 && !(node->States & vsExpanded)) {
                std::int64_t height = 0;
                for (PTreeNode child = node->FirstChild; child; child = child->NextSibling) {
                    if (child->States & vsVisible)
                        height += child->TotalHeight;
                }
                if (animated && !m_states.ContainsAny({ tsExpanding, tsPainting })
                    && GetNextVisibleNoInit(node))
                    animateToggle(node, true, height);
                keepWorkerOut();
                AdjustTotalHeight(node, height, true);
                node->States |= vsExpanded;
                if (FullyVisible(node))
                    addToVisibleCount(CountVisibleChildren(node));
                toggled = true;
                DoExpanded(node);
            }
        }
    }
    if (!toggled)
        return;

    InvalidateCache();
    if (Updating())
        return;
    ValidateCache();
    if (node->ChildCount == 0) {
        InvalidateNode(node);
        return;
    }
    UpdateScrollBars(true);
    if (!window)
        return;
    if (m_options->AutoOptions().Contains(toAutoScrollOnExpand) && (node->States & vsExpanded)) {
        // Show as much of the opened branch as fits: from its top, or down to its end.
        if (std::int64_t(node->TotalHeight) > clientHeight())
            SetTopNode(node);
        else if (PTreeNode last = GetLastVisibleNoInit(node))
            ScrollIntoView(last, m_options->SelectionOptions().Contains(toCenterScrollIntoView));
    }
    if (TopNode() != oldTop)
        repaint();
    else
        InvalidateToBottom(node);
}

void TBaseTree::animateToggle(PTreeNode node, bool expanding, std::int64_t height)
{
    TRect r = GetDisplayRect(node, NoColumn, false);
    int space = clientHeight() - r.Bottom;
    if (r.IsEmpty() || r.Bottom <= 0 || space <= 0 || height <= 0)
        return;
    if (m_states.Contains(tsHint)) {
        m_host->CancelHint();
        m_states.Exclude(tsHint);
    }
    m_host->Update();
    TRect area { 0, r.Bottom, clientWidth(), clientHeight() };
    auto distance = std::uint32_t(std::min<std::int64_t>(height, space));
    Animate(distance, m_animationDuration, [&](std::uint32_t, std::uint32_t stepSize) {
        if (stepSize > 0)
            m_host->ScrollArea(area, expanding ? int(stepSize) : -int(stepSize));
        return true;
    });
}

void TBaseTree::Animate(
    std::uint32_t steps, std::uint32_t duration, const AnimationCallback& callback)
{
    if (m_states.Contains(tsInAnimation) || duration == 0)
        return;
    m_states.Include(tsInAnimation);
    struct Leave {
        TTreeStates& states;
        ~Leave() { states.Exclude(tsInAnimation).Exclude(tsCancelHintAnimation); }
    } leave { m_states };

    std::int64_t remainingTime = duration;
    // Rounded half to even, as the step sizes of the other animations are.
    auto stepSize = std::int64_t(std::nearbyint(std::max(1.0, double(steps) / duration)));
    std::int64_t remainingSteps = steps / stepSize;
    std::uint32_t currentStep = 0;
    while (remainingSteps > 0 && remainingTime > 0) {
        std::uint32_t start = timeGetTime();
        std::uint32_t end = start + std::uint32_t(remainingTime / remainingSteps);
        if (!callback(currentStep, std::uint32_t(stepSize)))
            break;
        m_host->WaitForTick(end);
        std::int64_t elapsed = std::uint32_t(timeGetTime() - start);
        if (elapsed <= remainingTime) {
            remainingTime -= elapsed;
            --remainingSteps;
        } else {
            remainingTime = remainingSteps = 0;
        }
        // Behind time: take larger steps, so that each still gets a millisecond.
        while (remainingSteps > 0 && remainingTime / remainingSteps < 1) {
            ++stepSize;
            remainingSteps = remainingTime / stepSize;
        }
        currentStep
            = std::uint32_t(std::max<std::int64_t>(0, std::int64_t(steps) - remainingSteps));
    }
    callback(0, 0);
}

// ---------------------------------------------------------------------------------------------
// Whole branches

bool TBaseTree::fullExpandNode(HeightFrame& frame)
{
    PTreeNode node = frame.Node;
    if (node == m_root || (node->States & (vsExpanded | vsToggling | vsDeleting)))
        return false;
    Toggling toggling(*this, node);
    if (!DoExpanding(node))
        return false;
    initialize(node);
    createChildren(node);
    if (node->ChildCount == 0 || (node->States & vsExpanded))
        return false;
    // A sorted list's array lets the loads of its nodes overlap; its links would not.
    std::int64_t height = 0;
    if (const std::vector<PTreeNode>* children = m_childOrder.Find(node)) {
        for (PTreeNode child : *children) {
            if (child->States & vsVisible)
                height += child->TotalHeight;
        }
    } else {
        for (PTreeNode child = node->FirstChild; child; child = child->NextSibling) {
            if (child->States & vsVisible)
                height += child->TotalHeight;
        }
    }
    frame.Pending += height;
    m_heightsOwed = true;
    noteShapeChange();
    node->States |= vsExpanded;
    if (frame.Displayed)
        addToVisibleCount(CountVisibleChildren(node));
    DoExpanded(node);
    return true;
}

bool TBaseTree::fullCollapseNode(HeightFrame& frame, bool countShown)
{
    PTreeNode node = frame.Node;
    if (node == m_root
        || (node->States & (vsExpanded | vsHasChildren)) != (vsExpanded | vsHasChildren)
        || (node->States & (vsToggling | vsDeleting)))
        return false;
    Toggling toggling(*this, node);
    if (!DoCollapsing(node))
        return false;
    if (countShown && frame.Displayed)
        addToVisibleCount(-std::int64_t(CountVisibleChildren(node)));
    // What the children owed no longer counts: the node's height is its own now. The parent
    // still counts the node's stored total, so the difference to that is what it is owed.
    frame.Pending = std::int64_t(node->NodeHeight) - node->TotalHeight;
    m_heightsOwed = true;
    noteShapeChange();
    node->States &= ~vsExpanded;
    DoCollapsed(node);
    if (m_options->AutoOptions().Contains(toAutoFreeOnCollapse) && node->ChildCount > 0)
        DeleteChildren(node, false);
    return true;
}

void TBaseTree::FullExpand(PTreeNode node)
{
    if (m_root->ChildCount == 0)
        return;
    if (!node)
        node = m_root;
    m_states.Include(tsExpanding);
    BeginUpdate();
    try {
        std::vector<HeightFrame> frames;
        HeightFrames owed(*this, frames);
        if (node != m_root)
            initialize(node);
        pushFrame(frames, node);
        fullExpandNode(frames.back());
        // Tree order: into the children (made on demand), else on to the next sibling of the
        // nearest node on the path that has one, until the branch is left.
        while (!frames.empty()) {
            PTreeNode current = frames.back().Node;
            if (current != m_root)
                createChildren(current);
            PTreeNode next = current->FirstChild;
            while (!next) {
                PTreeNode done = frames.back().Node;
                popFrame(frames);
                if (frames.empty())
                    break;
                next = done->NextSibling;
            }
            if (!next)
                break;
            initialize(next);
            pushFrame(frames, next);
            fullExpandNode(frames.back());
        }
    } catch (...) {
        EndUpdate();
        m_states.Exclude(tsExpanding);
        throw;
    }
    EndUpdate();
    m_states.Exclude(tsExpanding);
}

void TBaseTree::FullCollapse(PTreeNode node)
{
    if (m_root->ChildCount == 0)
        return;
    if (!node)
        node = m_root;
    m_states.Include(tsCollapsing);
    BeginUpdate();
    try {
        std::vector<HeightFrame> frames;
        HeightFrames owed(*this, frames);
        // Reverse tree order: a node's children, last first, before the node itself; only
        // existing nodes, none initialised. A node without children is never expanded, so
        // only nodes with children are entered: a node's children are looked through once,
        // front to back as they mostly lie in memory, for those to enter later, last first;
        // not at all when the totals tell that none of them has children.
        std::vector<PTreeNode> toEnter;
        auto enter = [&](PTreeNode next) {
            pushFrame(frames, next);
            frames.back().Entries = toEnter.size();
            if (next->TotalCount - 1 == next->ChildCount)
                return;
            for (PTreeNode child = next->FirstChild; child; child = child->NextSibling) {
                if (child->FirstChild)
                    toEnter.push_back(child);
            }
        };
        // Collapsing the whole tree counts the nodes left on display once at the end, which
        // spares looking at every child of every collapsed node again.
        bool wholeTree = node == m_root;
        enter(node);
        while (!frames.empty()) {
            if (toEnter.size() > frames.back().Entries) {
                PTreeNode child = toEnter.back();
                toEnter.pop_back();
                enter(child);
                continue;
            }
            fullCollapseNode(frames.back(), !wholeTree);
            popFrame(frames);
        }
        if (wholeTree)
            m_visibleCount = CountVisibleChildren(m_root);
    } catch (...) {
        EndUpdate();
        m_states.Exclude(tsCollapsing);
        throw;
    }
    EndUpdate();
    m_states.Exclude(tsCollapsing);
}

} // namespace treeview
