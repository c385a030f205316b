#pragma once
#include "treeview/TBaseTree.h" // (whatever header declares PTreeNode)

#include <cstdint>
#include <unordered_map>
// What one node of the query editor's search-in tree stands for.
struct SearchInSource {
    enum class Kind : std::uint8_t { Files, Albums, OpenQueries, LibraryNode, AlbumNode, Tab };
    Kind kind = Kind::Files;
    treeview::PTreeNode node = nullptr; // LibraryNode, AlbumNode: the node it copies
    int tab = -1; // Tab: the tab's index
};
using SearchInMap = std::unordered_map<treeview::PTreeNode, SearchInSource>;
