// TBaseTree: in-place editing, the tree's side. The state of an edit is the TreeEditor's; here
// is the order of things.
//
//   click on the focused node   HandleMouseDown enters tsEditPending, HandleMouseUp starts the
//                               edit timer (EditDelay); F2 and EditNode go straight on
//   DoEdit                      DoCreateEditor gives a link; tsEditing; PrepareEdit,
//                               UpdateEditBounds, BeginEdit
//   DoEndEdit / DoCancelEdit    the link's EndEdit / CancelEdit agrees; tsEditing is left, the
//                               link let go of, OnEdited / OnEditCancelled
//   the edited node is freed    forgetNode cancels the edit whatever the link answers
//
// A link calls back into the tree (its editor lost the focus, Escape); while the tree itself
// calls the link, such a call changes nothing and the tree's call finishes the edit.
#include "treeview/TBaseTree.h"

#include <algorithm>
#include <exception>
#include <utility>

namespace treeview {

bool TBaseTree::EditNode(PTreeNode node, TColumnIndex column)
{
    Assert(node, "Node must not be nil.");
    Assert(column >= NoColumn && column < m_header.Columns().Count(),
        "Column must be a valid column index (-1 if no header is shown).");
    if (IsEditing())
        return true;
    if (ReadOnly())
        return false;
    SetFocusedNode(node);
    if (m_selection.FocusedNode() == node && CanEdit(node, column)) {
        m_editor.setColumn(column);
        initialize(node);
        DoEdit();
    }
    return IsEditing();
}

bool TBaseTree::CanEdit(PTreeNode node, TColumnIndex column)
{
    if (!node || node == m_root || ReadOnly() || (node->States & vsDisabled)
        || !m_options->MiscOptions().Contains(toEditable))
        return false;
    bool allowed = true;
    if (OnEditing)
        OnEditing(*this, node, column, allowed);
    return allowed;
}

void TBaseTree::DoEdit()
{
    m_host->CancelHint();
    m_host->StopTimer(ScrollTimer);
    dropWaitingEdit();
    PTreeNode node = m_selection.FocusedNode();
    if (!node || (node->States & vsDisabled) || ReadOnly() || m_editor.link())
        return;
    const TColumnIndex column = m_editor.column();
    std::shared_ptr<ITreeEditLink> link = DoCreateEditor(node, column);
    if (!link)
        return;
    m_editor.begin(link, node);
    bool started = false;
    try {
        DoStateChange({ tsEditing });
        ScrollIntoView(node, m_options->SelectionOptions().Contains(toCenterScrollIntoView),
            !m_options->AutoOptions().Contains(toDisableAutoscrollOnEdit));
        TreeEditor::Calling calling(m_editor);
        if (link->PrepareEdit(*this, node, column)) {
            UpdateEditBounds();
            InvalidateNode(node);
            started = link->BeginEdit();
        }
    } catch (...) {
        m_editor.finish();
        DoStateChange({}, { tsEditing });
        throw;
    }
    if (!started)
        DoStateChange({}, { tsEditing });
    if (!IsEditing() && m_editor.link() == link)
        m_editor.finish();
}

bool TBaseTree::DoEndEdit()
{
    dropWaitingEdit();
    if (!IsEditing() || m_editor.calling() || !m_editor.link())
        return false;
    std::shared_ptr<ITreeEditLink> link = m_editor.link();
    {
        TreeEditor::Calling calling(m_editor);
        if (!link->EndEdit())
            return false;
    }
    PTreeNode node = m_editor.node();
    const TColumnIndex column = m_editor.column();
    DoStateChange({}, { tsEditing });
    m_editor.finish();
    if (node)
        InvalidateNode(node);
    if (OnEdited)
        OnEdited(*this, node, column);
    return true;
}

bool TBaseTree::DoCancelEdit()
{
    dropWaitingEdit();
    if (!IsEditing() || m_editor.calling() || !m_editor.link())
        return false;
    std::shared_ptr<ITreeEditLink> link = m_editor.link();
    {
        TreeEditor::Calling calling(m_editor);
        if (!link->CancelEdit())
            return false;
    }
    PTreeNode node = m_editor.node();
    const TColumnIndex column = m_editor.column();
    DoStateChange({}, { tsEditing });
    if (OnEditCancelled)
        OnEditCancelled(*this, column);
    m_editor.finish();
    if (node)
        InvalidateNode(node);
    return true;
}

void TBaseTree::UpdateEditBounds()
{
    PTreeNode node = m_editor.node();
    if (!IsEditing() || !m_editor.link() || !node)
        return;
    const TColumnIndex column = m_editor.column();
    TAlignment alignment = columnAlignment(column);
    if (columnBiDiMode(column) != bdLeftToRight && alignment != taCenter)
        alignment = alignment == taLeftJustify ? taRightJustify : taLeftJustify;
    // A multi-line node is edited in its whole cell, any other over its text, as wide as the
    // text even where the cell cuts it off.
    const bool multiLine = node->States & vsMultiline;
    TRect r = GetDisplayRect(node, column, !multiLine, true);
    if (!multiLine) {
        const int width = std::max(0, DoGetNodeWidth(node, column, nullptr));
        if (alignment == taLeftJustify)
            r.Right = r.Left + width;
        else if (alignment == taRightJustify)
            r.Left = r.Right - width;
        else {
            r.Left += (r.Width() - width) / 2;
            r.Right = r.Left + width;
        }
    }
    if (m_options->MiscOptions().Contains(toGridExtensions)) {
        int left, right;
        columnExtent(column, left, right);
        if (alignment == taLeftJustify)
            r.Right = right + m_layout.OffsetX();
        else
            r.Left = left + m_layout.OffsetX();
    }
    // The grid line below the cell stays visible.
    if (m_options->PaintOptions().Contains(toShowHorzGridLines))
        --r.Bottom;
    m_editor.link()->SetBounds(r);
}

std::shared_ptr<ITreeEditLink> TBaseTree::DoCreateEditor(PTreeNode node, TColumnIndex column)
{
    std::shared_ptr<ITreeEditLink> link;
    if (OnCreateEditor)
        OnCreateEditor(*this, node, column, link);
    return link;
}

void TBaseTree::GetTextInfo(
    PTreeNode node, TColumnIndex column, TFont& font, TRect& r, std::u16string& text)
{
    (void)node, (void)column;
    font.Assign(Font());
    r = {};
    text.clear();
}

bool TBaseTree::endEditForClick()
{
    if (m_states.Contains(tsEditPending))
        dropWaitingEdit();
    return !IsEditing() || DoEndEdit();
}

void TBaseTree::dropWaitingEdit()
{
    m_editor.stopWaiting(*m_host);
    DoStateChange({}, { tsEditPending });
}

void TBaseTree::dropEditOfFreedNode() noexcept
{
    m_editor.stopWaiting(*m_host);
    const bool editing = m_states.Contains(tsEditing) && m_editor.link();
    const TColumnIndex column = m_editor.column();
    std::shared_ptr<ITreeEditLink> link = m_editor.finish();
    // The owner's answers cannot stop this; what it raises waits for the deletion's end.
    auto keep = [&] {
        if (!m_deferredError)
            m_deferredError = std::current_exception();
    };
    if (editing) {
        try {
            TreeEditor::Calling calling(m_editor);
            link->CancelEdit();
        } catch (...) {
            keep();
        }
    }
    try {
        DoStateChange({}, { tsEditing, tsEditPending });
        if (editing && OnEditCancelled)
            OnEditCancelled(*this, column);
    } catch (...) {
        keep();
    }
}

} // namespace treeview
