// The data a tree hands out for a drag or a cut or copy: its nodes as "String Tree Data" and, from
// a string tree, as text, HTML, RTF and CSV, each rendered from the tree only when a reader asks
// and only while the tree lives.
#pragma once

#include "platform/DataDrag.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace treeview {

class TBaseTree;

// The registered format of "String Tree Data" (application/x-ovduderozuzozu-tree-data).
TClipFormat StringTreeDataFormat();

// Made by a tree for one drag or one cut or copy; Qt's drag or the clipboard may keep it after
// the tree is gone. It names its tree by the tree's serial number, never by address, so a freed
// tree is simply not found (TreeDragSource::LiveTree).
class TTreeDataObject : public IDataObject {
public:
    // formats are those offered, fixed for the object's life; the tree passes its
    // GetNativeClipboardFormats.
    TTreeDataObject(const TBaseTree& source, bool forClipboard,
        std::vector<TClipFormat> formats = { StringTreeDataFormat() });
    // A cut or copy let go of by the clipboard tells its tree, which drops its marks when this
    // is still its latest one.
    ~TTreeDataObject() override;
    TTreeDataObject(const TTreeDataObject&) = delete;
    TTreeDataObject& operator=(const TTreeDataObject&) = delete;

    bool CameFrom(const TBaseTree& tree) const noexcept;
    bool ForClipboard() const noexcept { return m_forClipboard; }
    // The tree that made it, nullptr once that tree is gone.
    TBaseTree* SourceTree() const noexcept;

    // Rendered by the tree (TBaseTree::RenderData) while the object is the tree's current drag
    // or cut or copy: a later one has other nodes.
    std::vector<TClipFormat> Formats() const override;
    std::optional<std::vector<std::uint8_t>> GetData(TClipFormat format) override;

private:
    std::uint64_t m_serial;
    bool m_forClipboard;
    std::vector<TClipFormat> m_formats;
};

} // namespace treeview
