// TBaseTree's side of the clipboard: the data object of a cut or copy, rendering it, its release,
// and pasting. The state (the current object, the marks' count and walks) is TreeClipboard's;
// marking the selection is in TBaseTreeSelection.cpp.
//
// CopyToClipBoard/CutToClipBoard -> putOnClipboard (current first) -> host SetClipboard -> marks
// a reader asks -> TTreeDataObject::GetData -> RenderData (still current?) -> RenderOLEData
//   (the string tree's exports, OnRenderOLEData)
// the clipboard lets go -> ~TTreeDataObject -> ClipboardDataReleased (current? -> marks drop)
// PasteFromClipboard -> host ClipboardData (none: error 2007) -> ProcessOLEData
//   (a cut of this process: moveCutNodes; otherwise InsertTreeData, checked whole first)
//   -> this tree's cut: no marks left; another tree's: it runs FinishCutOrCopy
#include "treeview/TBaseTree.h"
#include "treeview/TTreeDataObject.h"

#include <algorithm>

namespace treeview {

bool TBaseTree::putOnClipboard()
{
    std::shared_ptr<TTreeDataObject> data = CreateClipboardDataObject();
    const IDataObject* previous = m_clipboard.Current();
    // Current before it is set: the object it replaces, let go of meanwhile, must not take the
    // marks of this cut or copy with it.
    m_clipboard.SetCurrent(data.get());
    bool done = false;
    try {
        done = m_host->SetClipboard(data);
    } catch (...) {
        m_clipboard.SetCurrent(previous);
        throw;
    }
    if (!done)
        m_clipboard.SetCurrent(previous);
    return done;
}

void TBaseTree::ClipboardDataReleased(const TTreeDataObject& data) noexcept
{
    if (!m_clipboard.IsCurrent(data))
        return;
    m_clipboard.SetCurrent(nullptr);
    if (m_destroying)
        return;
    // Another owner took the clipboard: nothing is left to paste these marks from.
    try {
        cancelCutOrCopy();
        repaint();
    } catch (...) {
        // Released by the layer's clipboard, which has no one to hand an error to; the
        // repaint only shows the marks gone.
    }
}

std::optional<std::vector<std::uint8_t>> TBaseTree::RenderData(
    const TTreeDataObject& data, TClipFormat format)
{
    if (!data.CameFrom(*this))
        return std::nullopt;
    const bool current = data.ForClipboard() ? m_clipboard.IsCurrent(data)
                                             : m_dragSource.DataObject().get() == &data;
    if (!current)
        return std::nullopt;
    return RenderOLEData(format, data.ForClipboard());
}

std::optional<std::vector<std::uint8_t>> TBaseTree::RenderOLEData(
    TClipFormat format, bool forClipboard)
{
    if (format == StringTreeDataFormat()) {
        const TNodeArray nodes
            = forClipboard ? GetSortedCutCopySet(true) : m_dragSource.DragSelection();
        if (nodes.empty())
            return std::nullopt;
        return RenderTreeData(nodes);
    }
    if (OnRenderOLEData) {
        std::vector<std::uint8_t> bytes;
        bool rendered = false;
        OnRenderOLEData(*this, format, bytes, forClipboard, rendered);
        if (rendered)
            return bytes;
    }
    return std::nullopt;
}

bool TBaseTree::InheritsFromClass(std::string_view name) const
{
    return name == "TBaseTree";
}

std::vector<TClipFormat> TBaseTree::GetNativeClipboardFormats()
{
    std::vector<std::string> names;
    names.reserve(std::size_t(m_clipboardFormats.Count()));
    for (int i = 0; i < m_clipboardFormats.Count(); ++i)
        names.push_back(m_clipboardFormats[i]);
    std::vector<TClipFormat> formats = EnumerateTreeClipboardFormats(
        [this](std::string_view treeClass) { return InheritsFromClass(treeClass); }, names);
    if (OnGetUserClipboardFormats)
        OnGetUserClipboardFormats(*this, formats);
    return formats;
}

TNodeArray TBaseTree::GetSortedCutCopySet(bool resolve) const
{
    return m_clipboard.SortedSet(m_root, resolve);
}

void TBaseTree::FinishCutOrCopy()
{
    if (!m_states.Contains(tsCutPending))
        return;
    const TNodeArray nodes = GetSortedCutCopySet(true);
    m_states.Exclude(tsCutPending);
    if (nodes.empty())
        return;
    BeginUpdate();
    try {
        // Last first, so that each sibling list is renumbered once, by its first entry.
        for (std::size_t i = nodes.size(); i-- > 0;)
            DeleteNode(nodes[i], i == 0 || nodes[i - 1]->Parent != nodes[i]->Parent);
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

bool TBaseTree::PasteFromClipboard()
{
    if (ReadOnly())
        return false;
    const std::shared_ptr<IDataObject> data = m_host->ClipboardData();
    if (!data)
        ShowError(hcClipboardFailed);
    TBaseTree* source = GetTreeFromDataObject(data.get());
    const bool cut = source && source->m_states.Contains(tsCutPending);
    const bool result = ProcessOLEData(source, *data, FocusedNode(), m_defaultPasteMode, cut);
    if (source == this) {
        if (cut) {
            // The nodes moved; those skipped (the target's ancestors) stay where they are and
            // are no longer part of a cut either.
            cancelCutOrCopy();
            repaint();
        }
    } else if (source)
        source->FinishCutOrCopy();
    return result;
}

void TBaseTree::moveCutNodes(TBaseTree& source, PTreeNode target, TTreeNodeAttachMode mode)
{
    TNodeArray nodes = source.GetSortedCutCopySet(true);
    if (mode != amInsertBefore && mode != amAddChildLast)
        std::reverse(nodes.begin(), nodes.end());
    BeginUpdate();
    try {
        for (PTreeNode node : nodes) {
            if (node == target || (&source == this && HasAsParent(target, node)))
                continue;
            // The moved branch is no longer cut: neither here nor in another tree.
            source.m_clipboard.UnmarkBranch(node);
            source.MoveTo(node, target, mode, false);
        }
    } catch (...) {
        EndUpdate();
        throw;
    }
    EndUpdate();
}

} // namespace treeview
