// The data a tree hands to the clipboard for a cut or copy. For now it only names the tree it came
// from; rendering the clipboard formats is added with them.
#pragma once

namespace treeview {

class TBaseTree;

// Made by a tree for one cut or copy and given to the window's clipboard, which may keep it after
// the tree is gone: it only identifies its tree and never dereferences it.
class TTreeDataObject {
public:
    TTreeDataObject(const TBaseTree& source, bool forClipboard)
        : m_source(&source)
        , m_forClipboard(forClipboard)
    {
    }
    virtual ~TTreeDataObject() = default;
    TTreeDataObject(const TTreeDataObject&) = delete;
    TTreeDataObject& operator=(const TTreeDataObject&) = delete;

    bool CameFrom(const TBaseTree& tree) const noexcept { return m_source == &tree; }
    bool ForClipboard() const noexcept { return m_forClipboard; }

private:
    const TBaseTree* m_source;
    bool m_forClipboard;
};

} // namespace treeview
