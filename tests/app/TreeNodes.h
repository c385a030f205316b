// Finding, adding and listing the nodes of the window's trees in the tests, by their captions.
#pragma once

#include "Library.h"

#include <string>
#include <vector>

// The node along captions from the top level, each a child of the one before; nullptr when
// there is none.
inline treeview::PTreeNode NodeAlong(
    const treeview::TBaseTree& tree, const std::vector<std::string>& captions)
{
    treeview::PTreeNode node = tree.RootNode();
    for (const std::string& caption : captions) {
        node = node->FirstChild;
        while (node && Library::Data(tree, node)->GetCaption() != caption)
            node = node->NextSibling;
        if (!node)
            return nullptr;
    }
    return node;
}

// The node along a path of captions split at "/" ("Holiday/Kids"); a path starting with "/"
// starts at the library's top node "/" ("/p/sub", "/"). nullptr when there is none.
inline treeview::PTreeNode NodeAt(const treeview::TBaseTree& tree, const std::string& path)
{
    std::vector<std::string> captions;
    if (path.starts_with('/'))
        captions.push_back("/");
    for (std::size_t start = 0; start < path.size();) {
        std::size_t end = path.find('/', start);
        if (end == std::string::npos)
            end = path.size();
        if (end > start)
            captions.push_back(path.substr(start, end - start));
        start = end + 1;
    }
    return NodeAlong(tree, captions);
}

// Adds an album (file nullptr) or a file reference to the album tree.
inline treeview::PTreeNode AddAlbumNode(treeview::TBaseTree& album, treeview::PTreeNode parent,
    const std::string& caption, TFileInfo* file = nullptr)
{
    treeview::PTreeNode node = album.AddChild(parent);
    TNodeDataItem* data = Library::Data(album, node);
    data->FileInfo = file;
    data->SetCaption(caption);
    return node;
}

// One line per node: two spaces per level, the caption, "*" for a node with a file.
inline std::string TreeDump(const treeview::TBaseTree& tree)
{
    std::string out;
    for (treeview::PTreeNode node = tree.GetFirstNoInit(); node; node = tree.GetNextNoInit(node)) {
        const TNodeDataItem* data = Library::Data(tree, node);
        out += std::string(2 * tree.GetNodeLevel(node), ' ');
        out += data->GetCaption();
        out += data->FileInfo ? "*\n" : "\n";
    }
    return out;
}
