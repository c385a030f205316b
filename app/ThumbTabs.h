// The thumbnail tabs' lists: a caption and a list of files per tab, in the order the tab control
// shows them. The window's tab control and strip show them; the library commands take removed
// files out of them. Knows nothing of the window. Main thread only.
#pragma once

#include "model/FileInfo.h"

#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

// The files of one thumbnail tab. Shared, so a walk over them keeps them while the tab is
// closed or rebuilt under it; the records belong to the library tree.
using TThumbFileList = std::vector<TFileInfo*>;
// Library records by address, such as those a removal is about to free.
using RecordSet = std::unordered_set<const TFileInfo*>;

class ThumbTabs {
public:
    using Files = std::shared_ptr<const TThumbFileList>;

    int Count() const noexcept { return static_cast<int>(m_tabs.size()); }
    // Raise ERangeError for an index with no tab, as the tab control does.
    const std::string& Caption(int index) const;
    // The files of a tab (never null).
    const Files& TabFiles(int index) const;
    // The first tab whose caption is caption without regard to ASCII case, or -1.
    int IndexOf(std::string_view caption) const;

    // Appends a tab with no files and returns its index.
    int Add(std::string caption);
    // The tab's list becomes files (nullptr: an empty one). Whoever shares the old list keeps it.
    void SetFiles(int index, Files files);
    void Delete(int index);
    // Drops every tab; the lists live on only where they are shared.
    void Clear() noexcept { m_tabs.clear(); }

    // Takes the records in removed out of every list. A list that holds one is replaced by a new
    // list without them; the others stay as they are, shared or not.
    void RemoveFiles(const RecordSet& removed);

private:
    struct Tab {
        std::string Caption;
        Files List;
    };
    Tab& at(int index);
    const Tab& at(int index) const { return const_cast<ThumbTabs&>(*this).at(index); }

    std::vector<Tab> m_tabs;
};
