// TreeClipboard: what a tree keeps of its cut or copy (the data object it last put on the
// clipboard and the nodes marked vsCutOrCopy), and the process-wide registry of the clipboard
// formats tree classes render, in their order of preference. The writers of the formats
// themselves are in TreeExport.h; the tree's side of cutting, copying and pasting is
// TBaseTreeClipboard.cpp.
#pragma once

#include "platform/DataDrag.h"
#include "treeview/TreeTypes.h"

#include <cstddef>
#include <cstdint>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

namespace treeview {

class TBaseTree;

// Which nodes an export takes: every node (creating the tree), those initialised so far, the
// selected ones, those marked by a cut or copy, or those on display.
enum TVSTTextSourceType : std::uint8_t {
    tstAll,
    tstInitialized,
    tstSelected,
    tstCutCopySet,
    tstVisible,
};

// Adds formats to those the tree offers (GetNativeClipboardFormats).
using TTreeGetUserClipboardFormatsEvent
    = std::function<void(TBaseTree& Sender, std::vector<TClipFormat>& Formats)>;
// Renders a format the tree has no writer for into Data; Rendered says it did.
using TTreeRenderOLEDataEvent = std::function<void(TBaseTree& Sender, TClipFormat Format,
    std::vector<std::uint8_t>& Data, bool ForClipboard, bool& Rendered)>;

// ---- the registry: one list for the process, main thread only

struct TreeClipboardFormat {
    std::string Description;
    std::string TreeClass;
    int Priority = 0;
    std::uint16_t Id = 0;
};

// Registers name in the layer's registry (one id per name, whatever its case) and offers it
// for treeClass and its descendants at priority (lower goes first); returns the id.
TClipFormat RegisterTreeClipboardFormat(
    const std::string& name, std::string_view treeClass, int priority);
// The same for a format known by id: 1-16 by their standard names, others by their registered
// names. An unknown id raises ETreeError.
TClipFormat RegisterTreeClipboardFormat(
    TClipFormat formatId, std::string_view treeClass, int priority);
// The newest registration of description, compared without regard to ASCII case; false when
// there is none.
bool FindTreeClipboardFormat(std::string_view description, std::string& treeClass, TClipFormat& id);
// The formats registered for a class that isClass accepts and, when names is not empty, named
// there (any case), in priority order.
std::vector<TClipFormat> EnumerateTreeClipboardFormats(
    const std::function<bool(std::string_view treeClass)>& isClass,
    const std::vector<std::string>& names);
// Forgets every registration; the next use of the registry makes the trees' own again.
void ResetTreeClipboardFormats();

// ---- the cut or copy of one tree

// Owned by its tree. Knows which data object of the tree the clipboard holds (compared by
// address only, never read) and counts the nodes marked; the marks themselves are the nodes'
// vsCutOrCopy bits, which painting reads.
class TreeClipboard {
public:
    // The object of the last cut or copy, while the clipboard holds it; nullptr otherwise.
    const IDataObject* Current() const noexcept { return m_current; }
    bool IsCurrent(const IDataObject& data) const noexcept { return m_current == &data; }
    void SetCurrent(const IDataObject* data) noexcept { m_current = data; }

    // Marks node as cut or copied.
    void Mark(PTreeNode node) noexcept
    {
        if (!(node->States & vsCutOrCopy)) {
            node->States |= vsCutOrCopy;
            ++m_marked;
        }
    }
    // Takes the marks off node's branch, or off every node below root.
    void UnmarkBranch(PTreeNode node) noexcept;
    void UnmarkAll(PTreeNode root) noexcept;
    // No more than this many nodes carry a mark: the bits are also dropped where a node is
    // reset or connected, without the count hearing of it. 0 means none does.
    std::size_t MarkedAtMost() const noexcept { return m_marked; }

    // The marked nodes below root in tree order; with resolve without those whose ancestor is
    // marked. Walks only the nodes made so far.
    TNodeArray SortedSet(PTreeNode root, bool resolve) const;

    // A freed node leaves the count.
    void forget(PTreeNode node) noexcept
    {
        // Inline: every freed node passes here, and mostly nothing is marked.
        if (m_marked != 0 && (node->States & vsCutOrCopy))
            --m_marked;
    }
    void forgetAll() noexcept { m_marked = 0; }

private:
    const IDataObject* m_current = nullptr;
    std::size_t m_marked = 0;
};

} // namespace treeview
