// Incremental search: typed characters find the next node whose text matches, walking the nodes
// the search mode allows from the start setting's node and wrapping round once. The text typed
// so far, the last hit and the rules for each character are SearchState's; walking the nodes,
// asking the owner to compare and moving focus and selection are the tree's.
#include "treeview/TBaseTree.h"

#include <string>

namespace treeview {

void TBaseTree::SetIncrementalSearch(TTreeIncrementalSearch value)
{
    if (value == m_search.mode())
        return;
    m_search.setMode(value);
    if (value == isNone)
        m_search.end(*m_host);
}

void TBaseTree::DoIncrementalSearch(char16_t charCode)
{
    m_search.stopTimer(*m_host);
    if (m_search.mode() == isNone)
        return;
    if (charCode != 0)
        DoStateChange({ tsIncrementalSearching });

    PTreeNode start = m_search.startNode(m_selection.FocusedNode());
    if (start && m_search.mode() == isInitializedOnly && !(start->States & vsInitialized))
        start = nullptr;
    if (start && m_search.mode() == isVisibleOnly && !FullyVisible(start))
        start = nullptr;
    const SearchState::Step step = m_search.typeCharacter(charCode, start != nullptr,
        [&](const std::u16string& text) { return DoIncrementalSearch(start, text) == 0; });

    if (step.Walk) {
        const bool forward = m_search.direction() == sdForward;
        auto first = [&]() -> PTreeNode {
            switch (m_search.mode()) {
            case isInitializedOnly:
                return forward ? GetFirstNoInit() : GetLastNoInit();
            case isVisibleOnly:
                return forward ? GetFirstVisible() : GetLastVisible();
            default:
                return forward ? GetFirst() : GetLast();
            }
        };
        auto advance = [&](PTreeNode node) -> PTreeNode {
            PTreeNode next;
            switch (m_search.mode()) {
            case isInitializedOnly:
                next = forward ? GetNextNoInit(node) : GetPreviousNoInit(node);
                break;
            case isVisibleOnly:
                next = forward ? GetNextVisible(node) : GetPreviousVisible(node);
                break;
            default:
                next = forward ? GetNext(node) : GetPrevious(node);
                break;
            }
            return next ? next : first();
        };

        PTreeNode run = !start ? first() : step.FromNext ? advance(start) : start;
        const PTreeNode stop = start ? start : run;
        bool began = step.FromNext;
        PTreeNode found = nullptr;
        // Comparing asks the owner for texts, which would initialise the node.
        const bool initializedOnly = m_search.mode() == isInitializedOnly;
        while (run && !(began && run == stop)) {
            began = true;
            if ((!initializedOnly || (run->States & vsInitialized))
                && DoIncrementalSearch(run, step.Text) == 0) {
                found = run;
                break;
            }
            run = advance(run);
        }

        if (found) {
            m_search.found(found, step);
            SetFocusedNode(found);
            // A focus change the owner refuses leaves the selection alone too.
            if (m_selection.FocusedNode() == found) {
                ClearSelection();
                SetSelected(found, true);
            }
        } else {
            m_search.notFound(step);
            if (!(start && DoIncrementalSearch(start, step.Text) == 0))
                m_host->Beep();
        }
    }
    m_search.restartTimer(*m_host);
}

int TBaseTree::DoIncrementalSearch(PTreeNode node, const std::u16string& text)
{
    // The base tree has no texts to compare; the string tree has.
    (void)node, (void)text;
    return 0;
}

void TBaseTree::EndIncrementalSearch()
{
    m_search.end(*m_host);
    DoStateChange({}, { tsIncrementalSearching });
}

} // namespace treeview
