// The data a tree hands out for a drag or a cut or copy: its nodes as "String Tree Data",
// rendered from the tree only when a reader asks and only while the tree lives.
#pragma once

#include "platform/DataDrag.h"

#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

namespace treeview {

class TBaseTree;

// Made by a tree for one drag or one cut or copy; Qt's drag or the clipboard may keep it after
// the tree is gone. It names its tree by the tree's serial number, never by address, so a freed
// tree is simply not found (TTreeDragManager::LiveTree).
class TTreeDataObject : public IDataObject {
public:
    TTreeDataObject(const TBaseTree& source, bool forClipboard);
    TTreeDataObject(const TTreeDataObject&) = delete;
    TTreeDataObject& operator=(const TTreeDataObject&) = delete;

    bool CameFrom(const TBaseTree& tree) const noexcept;
    bool ForClipboard() const noexcept { return m_forClipboard; }
    // The tree that made it, nullptr once that tree is gone.
    TBaseTree* SourceTree() const noexcept;

    // "String Tree Data": a drag's nodes (the source tree's drag selection). What a cut or copy
    // hands out comes with the clipboard formats.
    std::vector<TClipFormat> Formats() const override;
    std::optional<std::vector<std::uint8_t>> GetData(TClipFormat format) override;

private:
    std::uint64_t m_serial;
    bool m_forClipboard;
};

// The registered format of "String Tree Data" (application/x-ovduderozuzozu-tree-data).
TClipFormat StringTreeDataFormat();

} // namespace treeview
