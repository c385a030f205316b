// TBaseTree: check states and their propagation between tri-state parents and their children.
//
// SetCheckState(N, s)        ask OnChecking, then DoCheckClick
//   DoCheckClick(N, s)       ChangeCheckState; OnChecked(N) when N's state was stored
//     changeCheckState(N)    mark N vsChecking; a tri-state N passes s down to its children
//                            through SetCheckState and takes the state they end up giving it;
//                            radio siblings are unchecked; store; then one climb, one ancestor
//                            at a time, through CheckParentCheckState
//       CheckParentCheckState(N)   derive the parent's state, ask OnChecking, store it without
//                                  climbing again, OnChecked(parent)
// vsChecking keeps a change from coming back to a node that is being changed: children passed a
// state from above do not climb into their parent, which derives its state itself.
#include "treeview/TBaseTree.h"

namespace treeview {

namespace {

bool takesPart(PTreeNode node) noexcept
{
    return node->CheckType == ctTriStateCheck || node->CheckType == ctCheckBox;
}

} // namespace

void TBaseTree::SetCheckState(PTreeNode node, TCheckState value)
{
    if (!node || node == m_root)
        return;
    if (value == node->CheckState || (node->States & vsDisabled))
        return;
    if (DoChecking(node, value))
        DoCheckClick(node, value);
}

void TBaseTree::SetCheckType(PTreeNode node, TCheckType value)
{
    if (!node || node == m_root || node->CheckType == value)
        return;
    node->CheckType = value;
    // The check image changes the node's width.
    m_layout.Forget(node);
    InvalidateNode(node);
}

void TBaseTree::DoCheckClick(PTreeNode node, TCheckState newCheckState)
{
    if (ChangeCheckState(node, newCheckState))
        DoChecked(node);
}

bool TBaseTree::ChangeCheckState(PTreeNode node, TCheckState value)
{
    return changeCheckState(node, value, true);
}

bool TBaseTree::deriveCheckState(
    PTreeNode parent, PTreeNode changed, TCheckState changedState, TCheckState& derived)
{
    bool anyChecked = false, anyUnchecked = false, anyMixed = false;
    for (PTreeNode child = parent->FirstChild; child; child = child->NextSibling) {
        // The owner may give a node its check type when it is initialised.
        initialize(child);
        if (!takesPart(child))
            continue;
        switch (child == changed ? changedState : child->CheckState) {
        case csCheckedNormal:
        case csCheckedPressed:
            anyChecked = true;
            break;
        case csMixedNormal:
        case csMixedPressed:
            anyMixed = true;
            break;
        default:
            anyUnchecked = true;
            break;
        }
    }
    if (!anyChecked && !anyUnchecked && !anyMixed)
        return false;
    if (anyMixed || (anyChecked && anyUnchecked))
        derived = csMixedNormal;
    else
        derived = anyChecked ? csCheckedNormal : csUncheckedNormal;
    return true;
}

bool TBaseTree::changeCheckState(PTreeNode node, TCheckState value, bool propagateUp)
{
    if (node->States & vsChecking)
        return false;
    keepWorkerOut();
    node->States |= vsChecking;
    if (m_checkPropagationCount++ == 0)
        m_states.Include(tsCheckPropagation);
    // The owner's handlers run below; whatever they raise, the node is not left "checking".
    struct Checking {
        TBaseTree& tree;
        PTreeNode node;
        ~Checking()
        {
            // The owner's handlers may have had the worker start on the tree meanwhile.
            tree.keepWorkerOut();
            node->States &= ~vsChecking;
            if (--tree.m_checkPropagationCount == 0)
                tree.m_states.Exclude(tsCheckPropagation);
        }
    } checking { *this, node };
    initialize(node);

    bool tracking = m_options->AutoOptions().Contains(toAutoTristateTracking);
    if (tracking && node->CheckType == ctTriStateCheck && node->FirstChild
        && (value == csCheckedNormal || value == csUncheckedNormal)) {
        for (PTreeNode child = node->FirstChild; child; child = child->NextSibling) {
            initialize(child);
            if (takesPart(child))
                SetCheckState(child, value);
        }
        // Children that refused leave the node the state the others give it.
        deriveCheckState(node, nullptr, csUncheckedNormal, value);
    }

    if (node->CheckType == ctRadioCheck && value == csCheckedNormal) {
        for (PTreeNode sibling = node->Parent->FirstChild; sibling;
             sibling = sibling->NextSibling) {
            if (sibling->CheckType == ctRadioCheck)
                sibling->CheckState = csUncheckedNormal;
        }
        repaint();
    }

    node->CheckState = value;
    if (node->Parent != m_root)
        initialize(node->Parent);
    // Each ancestor is derived once, from the state stored below it; the climb stops where a
    // parent refuses or does not change.
    if (propagateUp && tracking && takesPart(node)) {
        for (PTreeNode run = node; CheckParentCheckState(run, run->CheckState); run = run->Parent) {
        }
    }
    InvalidateNode(node);
    return true;
}

bool TBaseTree::CheckParentCheckState(PTreeNode node, TCheckState newCheckState)
{
    PTreeNode parent = node->Parent;
    if (!parent || parent == m_root)
        return false;
    initialize(parent);
    if ((parent->States & (vsChecking | vsDisabled)) || parent->CheckType != ctTriStateCheck)
        return false;
    TCheckState state;
    if (!deriveCheckState(parent, node, newCheckState, state) || state == parent->CheckState)
        return false;
    if (!DoChecking(parent, state))
        return false;
    if (!changeCheckState(parent, state, false))
        return false;
    DoChecked(parent);
    return true;
}

} // namespace treeview
