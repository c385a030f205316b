// The keyboard: the command table of key-down (after OnKeyAction), moving the focus with
// selection by Shift and Ctrl, the space key's check, help, and handing typed characters to the
// incremental search.
//
// Moving keys (Up, Down, Page Up, Page Down, Home, End, and Left/Right where they move):
//   no modifier      focus the node, select only it, it becomes the range anchor
//   Shift            focus the node, select the range anchor .. node, nothing else (multi-select)
//   Ctrl+Shift       as Shift, but the range is added to what is selected
//   Ctrl             scroll the view (a line, a page, to the top or bottom, sideways) and leave
//                    focus and selection alone
// Without toMultiSelect, Shift moves like no modifier. With no focused node every moving key
// focuses the first node on display (End the last one).
#include "treeview/TBaseTree.h"

#include <algorithm>

namespace treeview {

namespace {

bool hasCheckBox(PTreeNode node) noexcept
{
    return node->CheckType > ctNoCheck && node->CheckType <= ctPushCheck;
}

bool printable(char16_t ch) noexcept
{
    return ch == 8 || ch >= 0x20;
}

} // namespace

bool TBaseTree::DoKeyAction(WORD& charCode, TShiftState& shift)
{
    bool doDefault = true;
    if (OnKeyAction)
        OnKeyAction(*this, charCode, shift, doDefault);
    return doDefault;
}

void TBaseTree::WMKeyDown(TMessage& message)
{
    m_search.setKeyPending(false);
    // OnKeyDown first; it may take the key.
    TCustomControl::WndProc(message);
    WORD key = static_cast<WORD>(message.WParam);
    if (key == 0)
        return;
    // Escape ends sizing or dragging a column first.
    if (key == VK_ESCAPE && m_header.CancelTracking()) {
        m_host->SetMouseCapture(false);
        followColumnDrag({});
        return;
    }
    TShiftState shift = KeyDataToShiftState(message.LParam);
    // Any other key lets go of a check the space key holds.
    if (key != VK_SPACE)
        cancelKeyCheck();
    if (!DoKeyAction(key, shift) || key == 0)
        return;

    const bool searching = m_states.Contains(tsIncrementalSearching);
    const bool ctrl = shift.Contains(ssCtrl), shiftKey = shift.Contains(ssShift);
    PTreeNode focused = m_selection.FocusedNode();
    // The expanding and collapsing keys end a running search instead of acting.
    auto endsSearch = [&] {
        if (!searching)
            return false;
        EndIncrementalSearch();
        return true;
    };

    switch (key) {
    case VK_ADD:
        if (endsSearch())
            break;
        if (ctrl && shiftKey)
            FullExpand();
        else if (ctrl)
            m_header.AutoFitColumns();
        else if (focused && (focused->States & vsHasChildren) && !(focused->States & vsExpanded))
            ToggleNode(focused);
        break;
    case VK_SUBTRACT:
        if (endsSearch())
            break;
        if (ctrl && shiftKey)
            FullCollapse();
        else if (ctrl)
            m_header.RestoreColumns();
        else if (focused && (focused->States & vsExpanded))
            ToggleNode(focused);
        break;
    case VK_MULTIPLY:
        if (!endsSearch() && focused)
            FullExpand(focused);
        break;
    case VK_DIVIDE:
        if (!endsSearch() && focused)
            FullCollapse(focused);
        break;
    case VK_F1:
        showHelp();
        break;
    case VK_F2:
        if (shift.Empty() && focused && CanEdit(focused, m_selection.FocusedColumn())) {
            m_editor.setColumn(m_selection.FocusedColumn());
            DoEdit();
        }
        break;
    case VK_BACK:
        if (searching)
            m_search.setKeyPending(true); // the character edits the search
        else if (focused && focused->Parent != m_root)
            moveFocusTo(GetVisibleParent(focused), shift);
        break;
    case VK_TAB:
        // Between the cells of the visible header columns under toExtendedFocus; a tree without
        // them keeps its focus.
        if (columnFocus() && focused)
            tabToCell(shiftKey);
        break;
    case VK_PRIOR:
    case VK_NEXT:
    case VK_HOME:
    case VK_END:
    case VK_UP:
    case VK_DOWN:
    case VK_LEFT:
    case VK_RIGHT:
        navigate(key, shift);
        break;
    case VK_SPACE:
        if (searching || !startKeyCheck(focused))
            m_search.setKeyPending(m_search.mode() != isNone && !ctrl);
        break;
    default:
        m_search.setKeyPending(m_search.mode() != isNone && !ctrl && !shift.Contains(ssAlt));
        break;
    }
}

void TBaseTree::WMKeyUp(TMessage& message)
{
    TCustomControl::WndProc(message);
    if (static_cast<WORD>(message.WParam) == VK_SPACE && m_mouse.keyCheckNode())
        finishKeyCheck();
}

void TBaseTree::WMChar(TMessage& message)
{
    const auto ch = static_cast<char16_t>(message.WParam);
    const bool search = m_search.takeKeyPending() || m_states.Contains(tsIncrementalSearching);
    if (search && m_search.mode() != isNone && printable(ch))
        DoIncrementalSearch(ch);
    TCustomControl::WndProc(message);
}

// ---------------------------------------------------------------------------------------------
// Moving the focus

void TBaseTree::navigate(WORD key, TShiftState shift)
{
    const bool ctrlOnly = shift.Contains(ssCtrl) && !shift.Contains(ssShift);
    if (ctrlOnly) {
        const int line = static_cast<int>(m_defaultNodeHeight);
        const int sideways = static_cast<int>(m_scrollBarOptions.HorizontalIncrement());
        switch (key) {
        case VK_UP:
            scrollBy(0, line);
            break;
        case VK_DOWN:
            scrollBy(0, -line);
            break;
        case VK_PRIOR:
            scrollBy(0, clientHeight());
            break;
        case VK_NEXT:
            scrollBy(0, -clientHeight());
            break;
        case VK_HOME:
            scrollBy(0, -m_layout.OffsetY());
            break;
        case VK_END:
            scrollBy(0, -RangeY() - m_layout.OffsetY());
            break;
        case VK_LEFT:
            scrollBy(sideways, 0);
            break;
        case VK_RIGHT:
            scrollBy(-sideways, 0);
            break;
        default:
            break;
        }
        return;
    }

    PTreeNode focused = m_selection.FocusedNode();
    if (!focused) {
        moveFocusTo(key == VK_END ? GetLastVisible() : GetFirstVisible(), shift);
        return;
    }
    PTreeNode target = nullptr;
    switch (key) {
    case VK_UP:
        target = GetPreviousVisible(focused);
        break;
    case VK_DOWN:
        target = GetNextVisible(focused);
        break;
    case VK_PRIOR:
        target = pageTarget(focused, false);
        break;
    case VK_NEXT:
        target = pageTarget(focused, true);
        break;
    case VK_HOME:
        target = GetFirstVisible();
        break;
    case VK_END:
        target = GetLastVisible();
        break;
    case VK_LEFT:
        if (m_states.Contains(tsIncrementalSearching)) {
            EndIncrementalSearch();
            return;
        }
        // Between columns first; at the first visible column as without columns.
        if (columnFocus()) {
            const TColumnIndex previous
                = m_header.Columns().GetPreviousVisibleColumn(m_selection.FocusedColumn());
            if (previous != InvalidColumn
                && m_header.Columns().IsValidColumn(m_selection.FocusedColumn())) {
                SetFocusedColumn(previous);
                return;
            }
        }
        // An expanded node collapses; a collapsed one (or a leaf) hands the focus to its parent.
        if ((focused->States & vsExpanded) && focused->ChildCount > 0) {
            ToggleNode(focused);
            return;
        }
        target = GetVisibleParent(focused);
        break;
    case VK_RIGHT:
        if (m_states.Contains(tsIncrementalSearching)) {
            EndIncrementalSearch();
            return;
        }
        if (columnFocus()) {
            const TColumnIndex next = m_header.Columns().IsValidColumn(m_selection.FocusedColumn())
                ? m_header.Columns().GetNextVisibleColumn(m_selection.FocusedColumn())
                : m_header.Columns().GetFirstVisibleColumn();
            if (next != InvalidColumn) {
                SetFocusedColumn(next);
                return;
            }
        }
        // A collapsed node expands; an expanded one hands the focus to its first child.
        if ((focused->States & vsHasChildren) && !(focused->States & vsExpanded)) {
            ToggleNode(focused);
            return;
        }
        if (focused->States & vsExpanded)
            target = GetFirstVisibleChild(focused);
        break;
    default:
        break;
    }
    if (target)
        moveFocusTo(target, shift);
}

bool TBaseTree::columnFocus() const
{
    return m_options->SelectionOptions().Contains(toExtendedFocus) && m_header.Shown()
        && m_header.UseColumns();
}

void TBaseTree::tabToCell(bool backwards)
{
    const TTreeColumns& columns = m_header.Columns();
    auto step = [&](TColumnIndex column) {
        return backwards ? columns.GetPreviousVisibleColumn(column)
                         : columns.GetNextVisibleColumn(column);
    };
    // The next cell of the focused node that OnFocusChanging allows, then the nodes after it.
    for (TColumnIndex column = step(m_selection.FocusedColumn()); column != InvalidColumn;
         column = step(column)) {
        SetFocusedColumn(column);
        if (m_selection.FocusedColumn() == column)
            return;
    }
    PTreeNode node = backwards ? GetPreviousVisible(m_selection.FocusedNode())
                               : GetNextVisible(m_selection.FocusedNode());
    if (!node)
        return;
    SetFocusedNodeAndColumn(
        node, backwards ? columns.GetLastVisibleColumn() : columns.GetFirstVisibleColumn());
    if (m_selection.FocusedNode() == node)
        moveFocusTo(node, {});
}

PTreeNode TBaseTree::pageTarget(PTreeNode node, bool down)
{
    if (!FullyVisible(node))
        return down ? GetNextVisible(node) : GetPreviousVisible(node);
    // A page is the client height, but at least the node's own row, so that the key moves.
    const int page = std::max(clientHeight(), static_cast<int>(NodeHeight(node)));
    const int top = nodeTop(node);
    const int y = down ? top + page : top - page;
    if (y < 0)
        return GetFirstVisible();
    int targetTop = 0;
    PTreeNode target = GetNodeAt(0, y, false, targetTop);
    return target ? target : GetLastVisible();
}

void TBaseTree::moveFocusTo(PTreeNode node, TShiftState shift)
{
    if (!node || node == m_root)
        return;
    const bool extend
        = shift.Contains(ssShift) && m_options->SelectionOptions().Contains(toMultiSelect);
    PTreeNode anchor = m_selection.Anchor() ? m_selection.Anchor() : m_selection.FocusedNode();
    if (node != m_selection.FocusedNode()) {
        SetFocusedNode(node);
        if (m_selection.FocusedNode() != node)
            return; // refused by OnFocusChanging
    }
    if (extend) {
        m_selection.SetAnchor(anchor ? anchor : node);
        SelectNodes(m_selection.Anchor(), node, shift.Contains(ssCtrl));
    } else {
        if (SelectedCount() != 1 || !Selected(node))
            ClearSelection();
        AddToSelection(node);
        m_selection.SetAnchor(node);
    }
}

// ---------------------------------------------------------------------------------------------
// The space key's check

bool TBaseTree::startKeyCheck(PTreeNode node)
{
    if (!node || !m_options->MiscOptions().Contains(toCheckSupport) || !hasCheckBox(node))
        return false;
    if (m_mouse.keyCheckNode() == node)
        return true; // the key repeats while held
    if ((node->States & vsDisabled) || !Enabled())
        return true;
    TCheckState next
        = DetermineNextCheckState(node->CheckType, MouseInput::normalState(node->CheckState));
    if (!DoChecking(node, next))
        return true;
    m_mouse.pressKeyCheck(node, next);
    InvalidateNode(node);
    return true;
}

void TBaseTree::finishKeyCheck()
{
    const MouseInput::HeldCheck check = m_mouse.releaseKeyCheck();
    DoCheckClick(check.Node, check.NewState);
    InvalidateNode(check.Node);
}

void TBaseTree::cancelKeyCheck()
{
    if (PTreeNode node = m_mouse.releaseKeyCheck().Node)
        InvalidateNode(node);
}

// ---------------------------------------------------------------------------------------------
// Help

int TBaseTree::DoGetHelpContext(PTreeNode node, TColumnIndex column)
{
    int context = 0;
    if (OnGetHelpContext)
        for (PTreeNode run = node; run && run != m_root && context == 0; run = run->Parent)
            OnGetHelpContext(*this, run, column, context);
    return context != 0 ? context : m_helpContext;
}

void TBaseTree::showHelp()
{
    if (int context = DoGetHelpContext(m_selection.FocusedNode(), m_selection.FocusedColumn());
        context != 0)
        ShowHelp(context);
}

void TBaseTree::ShowHelp(int helpContext)
{
    (void)helpContext;
}

} // namespace treeview
