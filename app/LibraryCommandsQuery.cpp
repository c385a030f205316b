// The query commands of LibraryCommands: the search-in tree the editor shows, and the run.
//
// A search-in node stands for a node of the library or album tree, a tab, or a whole source
// (SearchInMap). The run asks each checked node what it stands for instead of comparing caption
// paths, so a name holding a tab, or one that merely starts like a checked directory's, cannot
// pull in files from elsewhere.
#include "LibraryCommands.h"
#include "LibraryWalk.h"
#include "ScopeGuards.h"
#include "platform/Checked.h"
#include "platform/Prompts.h"
#include "treeview/TStringTree.h"

#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

using namespace treeview;

namespace {

using Kind = SearchInSource::Kind;

bool isChecked(TCheckState state)
{
    return state == csCheckedNormal || state == csCheckedPressed;
}

// A node of the search-in tree: its caption and an unchecked tri-state check box.
PTreeNode addSearchNode(TStringTree& tree, PTreeNode parent, std::string caption)
{
    PTreeNode node = tree.AddChild(parent);
    Library::Data(tree, node)->SetCaption(std::move(caption));
    tree.SetCheckType(node, ctTriStateCheck);
    return node;
}

// The editor makes its tree ready for the node records; one that has not yet is made so here,
// so a filled tree frees and shows its captions.
void prepareSearchIn(TStringTree& tree)
{
    PrepareRecordTree(tree);
    if (!tree.OnGetText)
        tree.OnGetText
            = [](TCustomStringTree& sender, PTreeNode node, TColumnIndex column, TVSTTextType,
                  std::u16string& text) { lstTreesGetText(sender, node, column, text); };
}

// What the checked nodes of a search-in tree cover, in the order the run visits it.
struct Sources {
    std::vector<PTreeNode> library; // subtree tops, the root for the whole tree
    std::vector<PTreeNode> albums;
    std::vector<int> tabs; // ascending, each once
};

Sources checkedSources(const TStringTree& searchIn, const SearchInMap& map, const Library& library,
    const ThumbTabs& tabs)
{
    Sources sources;
    auto allTabs = [&] {
        for (int i = 0; i < tabs.Count(); ++i)
            sources.tabs.push_back(i);
    };
    const PTreeNode root = searchIn.RootNode();
    // Pre-order, so library and album subtrees come in their trees' order. A checked node covers
    // everything below it; any other may have checked nodes below it.
    for (PTreeNode node = root->FirstChild; node;) {
        if (!isChecked(searchIn.CheckState(node))) {
            node = node->FirstChild ? node->FirstChild : nextOutside(node, root);
            continue;
        }
        if (auto found = map.find(node); found != map.end()) {
            const SearchInSource& source = found->second;
            switch (source.kind) {
            case Kind::Files:
                sources.library.push_back(library.lstFiles.RootNode());
                break;
            case Kind::Albums:
                sources.albums.push_back(library.lstAlbum.RootNode());
                break;
            case Kind::OpenQueries:
                allTabs();
                break;
            case Kind::LibraryNode:
                sources.library.push_back(source.node);
                break;
            case Kind::AlbumNode:
                sources.albums.push_back(source.node);
                break;
            case Kind::Tab:
                if (source.tab >= 0 && source.tab < tabs.Count())
                    sources.tabs.push_back(source.tab);
                break;
            }
        }
        node = nextOutside(node, root);
    }
    std::sort(sources.tabs.begin(), sources.tabs.end());
    sources.tabs.erase(std::unique(sources.tabs.begin(), sources.tabs.end()), sources.tabs.end());
    return sources;
}

std::string queryCaption(int number)
{
    char caption[32];
    std::snprintf(caption, sizeof caption, "Query %03d", number);
    return caption;
}

} // namespace

SearchInMap LibraryCommands::FillSearchIn(TStringTree& searchIn)
{
    prepareSearchIn(searchIn);
    SearchInMap map;
    UpdateGuard update(searchIn);
    auto addTop = [&](const char* caption, Kind kind) {
        PTreeNode node = addSearchNode(searchIn, nullptr, caption);
        map[node] = SearchInSource { kind, nullptr, -1 };
        return node;
    };
    CopyTree(files(), files().RootNode(), searchIn, addTop("Files", Kind::Files), map,
        Kind::LibraryNode);
    CopyTree(albums(), albums().RootNode(), searchIn, addTop("Albums", Kind::Albums), map,
        Kind::AlbumNode);
    const PTreeNode openQueries = addTop("Open Queries", Kind::OpenQueries);
    for (int i = 0; i < m_tabs.Count(); ++i)
        map[addSearchNode(searchIn, openQueries, m_tabs.Caption(i))]
            = SearchInSource { Kind::Tab, nullptr, i };
    return map;
}

void LibraryCommands::CopyTree(TBaseTree& source, PTreeNode sourceNode, TStringTree& target,
    PTreeNode targetParent, SearchInMap& map, SearchInSource::Kind kind)
{
    const PTreeNode top = sourceNode ? sourceNode : source.RootNode();
    // A loop rather than recursion: albums may nest thousands deep. copyParent is the copy of
    // node's parent.
    PTreeNode copyParent = targetParent;
    for (PTreeNode node = top->FirstChild; node;) {
        const TNodeDataItem* data = Library::Data(source, node);
        const bool isFile = data->FileInfo || m_library.MissingPath(node);
        if (!isFile) {
            PTreeNode copy = addSearchNode(target, copyParent, std::string(data->GetCaption()));
            map[copy] = SearchInSource { kind, node, -1 };
            if (node->FirstChild) {
                copyParent = copy;
                node = node->FirstChild;
                continue;
            }
        }
        while (!node->NextSibling) {
            node = node->Parent;
            if (node == top)
                return;
            copyParent = copyParent->Parent;
        }
        node = node->NextSibling;
    }
}

bool LibraryCommands::RunQuery(
    const TQuery& query, const TStringTree& searchIn, const SearchInMap& map)
{
    const TQueryMatcher matcher(query);
    // Every file would raise it: said once, before anything is searched.
    if (const auto error = matcher.FirstError()) {
        MessageDlg("Row " + std::to_string(error->Line + 1) + ": " + error->Message, mtError,
            TMsgDlgButtons { mbOK });
        return false;
    }

    TThumbFileList result;
    {
        const Sources sources = checkedSources(searchIn, map, m_library, m_tabs);
        // Focus changes and the strip wait while the loop pumps.
        FlagGuard busy(m_library.Busy);
        // A file reached again (an album entry of a library file, a tab's file) is not looked
        // at twice; records are one per path, shared by the albums and tabs. The checked library
        // subtrees are apart, so their files need the set only for what comes after them.
        const bool laterSources = !sources.albums.empty() || !sources.tabs.empty();
        RecordSet seen;
        auto evaluate = [&](TFileInfo* info) {
            if (matcher.Matches(*info))
                result.push_back(info);
            if (m_library.OnPump)
                m_library.OnPump();
        };
        for (PTreeNode top : sources.library)
            forEachFile(files(), top, [&](PTreeNode, TFileInfo* info) {
                if (laterSources)
                    seen.insert(info);
                evaluate(info);
            });
        auto unseen = [&](TFileInfo* info) {
            if (seen.insert(info).second)
                evaluate(info);
        };
        for (PTreeNode top : sources.albums)
            forEachFile(albums(), top, [&](PTreeNode, TFileInfo* info) { unseen(info); });
        for (int tab : sources.tabs) {
            // Kept here, so a pump that rebuilds the tab cannot free the list under the walk.
            const ThumbTabs::Files list = m_tabs.TabFiles(tab);
            for (TFileInfo* info : *list)
                unseen(info);
        }
    }

    const int number = CheckedAdd(m_library.QueryCounter, 1);
    m_library.QueryCounter = number;
    m_owner.ShowFilesInTab(queryCaption(number), result);
    return true;
}
