// A library on two headless trees, and what the tests read back from it.
#pragma once

#include "Library.h"

#include <string>

struct LibraryFixture {
    treeview::TBaseTree files;
    treeview::TBaseTree album;
    TStringList attributes { true };
    Library library { files, album, attributes };

    LibraryFixture() { library.CheckFileExists = nullptr; }

    // One line per node: two spaces per level, the caption, "*" for a file node, and
    // " -> path" for an album node with a file.
    std::string dump(treeview::TBaseTree& tree)
    {
        std::string out;
        for (auto node = tree.GetFirst(); node; node = tree.GetNext(node)) {
            const TNodeDataItem* data = Library::Data(tree, node);
            out += std::string(2 * tree.GetNodeLevel(node), ' ');
            out += data->GetCaption();
            if (data->FileInfo)
                out += "*";
            if (&tree == &album && data->FileInfo)
                out += " -> " + data->FileInfo->FileName;
            if (&tree == &album && library.MissingPath(node))
                out += " -> missing " + *library.MissingPath(node);
            out += "\n";
        }
        return out;
    }
    std::string filesDump() { return dump(files); }
    std::string albumDump() { return dump(album); }

    TAttribute* addAttribute(const std::string& name, std::int8_t type, int index)
    {
        auto* a = new TAttribute;
        a->Name = name;
        a->AttrType = type;
        a->Index = index;
        a->DefaultText = "t-" + name;
        a->DefaultBool = true;
        a->DefaultNumber = static_cast<std::int16_t>(index + 7);
        attributes.AddObject(name, a);
        return a;
    }

    treeview::PTreeNode addAlbum(
        treeview::PTreeNode parent, const std::string& caption, TFileInfo* file = nullptr)
    {
        auto node = album.AddChild(parent);
        Library::Data(album, node)->SetCaption(caption);
        Library::Data(album, node)->FileInfo = file;
        return node;
    }
};
