// The album commands (new album, new sub-album, rename, remove from album), library nodes
// dragged into an album, the Delete key of both trees, and removing items from the library,
// which takes the removed files out of every album and thumbnail tab as well.
//
// Removal: ask -> Busy -> the removed records in one set -> the current file let go
//          -> each tab's list swept once -> the album tree swept once -> the library nodes
//          deleted (records freed here, last) -> Busy cleared -> "File View" rebuilt once.
#include "ScopeGuards.h"
#include "TfrmMain.h"
#include "platform/Prompts.h"

#include <algorithm>
#include <unordered_set>
#include <utility>

using namespace treeview;

namespace {

using RecordSet = std::unordered_set<const TFileInfo*>;

// The node after node's subtree in a walk that stays within top's subtree; nullptr at its end.
PTreeNode nextOutside(PTreeNode node, PTreeNode top)
{
    for (; node && node != top; node = node->Parent)
        if (node->NextSibling)
            return node->NextSibling;
    return nullptr;
}

// Calls visit(fileNode, record) for every file node at or below node, in tree order. File
// nodes are leaves; the walk follows the links, so nothing is initialised or asked of the owner.
template <typename Visit> void forEachFile(const TBaseTree& files, PTreeNode node, Visit&& visit)
{
    for (PTreeNode n = node; n;) {
        if (TFileInfo* info = Library::Data(files, n)->FileInfo) {
            visit(n, info);
            n = nextOutside(n, node);
        } else {
            n = n->FirstChild ? n->FirstChild : nextOutside(n, node);
        }
    }
}

// Files library nodes into one album. The album's references are gathered into a set once, so
// that each file costs one look-up however many the album holds; sorting is the caller's, once.
class AlbumFiler {
public:
    AlbumFiler(const TBaseTree& files, TBaseTree& album, PTreeNode target)
        : m_files(files)
        , m_album(album)
        , m_target(target)
    {
        for (PTreeNode child = target->FirstChild; child; child = child->NextSibling)
            if (const TFileInfo* info = Library::Data(album, child)->FileInfo)
                m_present.insert(info);
    }

    // A file node is referenced in the album unless it is there already; a drive or directory
    // gives every file below it, at any depth, directly into the album, without directories.
    void AddNodeToAlbum(PTreeNode node)
    {
        forEachFile(m_files, node, [&](PTreeNode fileNode, TFileInfo* info) {
            if (!m_present.insert(info).second)
                return;
            const TNodeDataItem* source = Library::Data(m_files, fileNode);
            PTreeNode reference = m_album.AddChild(m_target);
            TNodeDataItem* data = Library::Data(m_album, reference);
            data->FileInfo = info;
            // A caption the library node reads from the record's path is read the same way here.
            if (source->Caption == TNodeDataItem::FromFile())
                data->SetCaptionFromFile();
            else
                data->SetCaption(std::string(source->GetCaption()));
            m_album.InvalidateNode(reference);
            ++m_added;
        });
    }

    std::size_t Added() const noexcept { return m_added; }

private:
    const TBaseTree& m_files;
    TBaseTree& m_album;
    PTreeNode m_target;
    RecordSet m_present;
    std::size_t m_added = 0;
};

} // namespace

void TfrmMain::wireAlbums()
{
    actAlbumNew->OnExecute = [this](TObject& s) { actAlbumNewExecute(s); };
    actAlbumNewSub->OnExecute = [this](TObject& s) { actAlbumNewSubExecute(s); };
    actAlbumRename->OnExecute = [this](TObject& s) { actAlbumRenameExecute(s); };
    actAlbumRemove->OnExecute = [this](TObject& s) { actAlbumRemoveExecute(s); };
    actLibraryRemoveItems->OnExecute = [this](TObject& s) { actLibraryRemoveExecute(s); };
    for (TStringTree* tree : { lstFiles, lstAlbum }) {
        tree->OnKeyUp
            = [this](TObject& s, WORD& key, TShiftState shift) { lstTreesKeyUp(s, key, shift); };
        tree->OnDragOver
            = [this](TBaseTree& s, TObject* source, TShiftState shift, TDragState state,
                  const TPoint& pt, TDropMode mode, std::uint32_t& effect, bool& accept) {
                  lstTreesDragOver(s, source, shift, state, pt, mode, effect, accept);
              };
    }
    // lstFiles has no drop handler: a drag dropped back on it does nothing.
    lstAlbum->OnDragDrop = [this](TBaseTree& s, TObject* source, IDataObject* dataObject,
                               const std::vector<TClipFormat>& formats, TShiftState shift,
                               const TPoint& pt, std::uint32_t& effect, TDropMode mode) {
        lstAlbumDragDrop(s, source, dataObject, formats, shift, pt, effect, mode);
    };
    lstFiles->OnMouseDown = [this](TObject&, TMouseButton button, TShiftState, int, int) {
        // The drag starts only once the mouse has moved 5 pixels, so a click stays a click.
        if (button == mbLeft)
            lstFiles->BeginDrag(false, 5);
    };
}

bool TfrmMain::isFileReference(PTreeNode albumNode) const
{
    return Library::Data(*lstAlbum, albumNode)->FileInfo || CurrentLibrary->MissingPath(albumNode);
}

// ---- Album commands

void TfrmMain::actAlbumNewExecute(TObject&)
{
    runCommand([this] {
        const std::string name = InputBox("Album Name", "Enter the name of the new album:", "");
        if (name.empty())
            return;
        PTreeNode node = lstAlbum->AddChild(nullptr);
        Library::Data(*lstAlbum, node)->SetCaption(name);
        lstAlbum->InvalidateNode(node);
        CurrentLibrary->Modified = true;
        lstAlbum->SortTree(0, sdAscending);
    });
}

void TfrmMain::actAlbumNewSubExecute(TObject&)
{
    runCommand([this] {
        PTreeNode album = lstAlbum->FocusedNode();
        if (!album) {
            ShowMessage("You must select an album to create a sub-album.");
            return;
        }
        if (isFileReference(album))
            return;
        const std::string name
            = InputBox("Sub-Album Name", "Enter the name of the new sub-album:", "");
        if (!name.empty()) {
            PTreeNode node = lstAlbum->AddChild(album);
            Library::Data(*lstAlbum, node)->SetCaption(name);
            lstAlbum->InvalidateNode(node);
            lstAlbum->SortTree(0, sdAscending);
        }
        // Also for an empty answer, as the program always did.
        CurrentLibrary->Modified = true;
    });
}

void TfrmMain::actAlbumRenameExecute(TObject&)
{
    runCommand([this] {
        PTreeNode album = lstAlbum->FocusedNode();
        if (!album)
            return;
        if (isFileReference(album)) {
            ShowMessage("You can not rename a file.");
            return;
        }
        TNodeDataItem* data = Library::Data(*lstAlbum, album);
        // Cancel gives back the current name, which counts as a change all the same. The list
        // is not sorted again: the album stays where it was until the next sort.
        const std::string name
            = InputBox("Album Name", "Enter a new album name:", std::string(data->GetCaption()));
        if (name.empty())
            return;
        data->SetCaption(name);
        lstAlbum->InvalidateNode(album);
        CurrentLibrary->Modified = true;
    });
}

void TfrmMain::actAlbumRemoveExecute(TObject&)
{
    runCommand([this] {
        const int answer = MessageDlg(
            "Are you sure you wish to remove the selected items from your album list?\r\n"
            "(The files will still remain in the library)",
            mtWarning, TMsgDlgButtons { mbYes, mbNo });
        if (answer == mrNo)
            return;
        // References only: the records stay with their library nodes.
        lstAlbum->DeleteSelectedNodes();
        // Also with nothing selected.
        CurrentLibrary->Modified = true;
    });
}

// ---- Library tree events

void TfrmMain::lstTreesKeyUp(TObject& Sender, WORD& Key, TShiftState)
{
    if (Key != VK_DELETE)
        return;
    // The commands run whether or not their actions are enabled.
    if (&Sender == lstFiles)
        actLibraryRemoveExecute(Sender);
    else if (&Sender == lstAlbum)
        actAlbumRemoveExecute(Sender);
}

void TfrmMain::lstTreesDragOver(TBaseTree&, TObject* Source, TShiftState, TDragState, const TPoint&,
    TDropMode, std::uint32_t&, bool& Accept)
{
    Accept = Source == lstFiles;
}

void TfrmMain::lstAlbumDragDrop(TBaseTree& Sender, TObject* Source, IDataObject*,
    const std::vector<TClipFormat>&, TShiftState, const TPoint&, std::uint32_t&, TDropMode)
{
    if (Source != lstFiles)
        return;
    runCommand([&] {
        PTreeNode target = Sender.DropTargetNode();
        if (!target || isFileReference(target))
            return;
        // Nodes below another selected node come with it.
        const TNodeArray nodes = lstFiles->GetSortedSelection(true);
        AlbumFiler filer(*lstFiles, *lstAlbum, target);
        {
            UpdateGuard update(*lstAlbum);
            for (PTreeNode node : nodes)
                filer.AddNodeToAlbum(node);
        }
        if (filer.Added() == 0)
            return;
        CurrentLibrary->Modified = true;
        lstAlbum->SortTree(0, sdAscending);
    });
}

// ---- Removing items from the library

void TfrmMain::actLibraryRemoveExecute(TObject&)
{
    runCommand([this] {
        const int answer = MessageDlg(
            "Are you sure you wish to remove the selected items from your album library?\r\n"
            "ALL attribute values will be lost!\r\n"
            "(The files will still remain on the disk)",
            mtWarning, TMsgDlgButtons { mbYes, mbNo });
        if (answer == mrNo)
            return;
        removeFromLibrary(lstFiles->GetSortedSelection(true));
        lstTreesFocusChanged(*lstFiles, lstFiles->FocusedNode(), lstFiles->FocusedColumn());
    });
}

void TfrmMain::removeFromLibrary(const TNodeArray& nodes)
{
    Library& library = *CurrentLibrary;
    // Focus changes and strip rebuilding wait while the trees are taken apart.
    FlagGuard busy(library.Busy);

    // Every directory holds a file somewhere below it (directories are made on the way to a
    // file and go with their last one), so a selected node with no file below it is a leaf
    // that is no file: there is none, and nothing of it is removed.
    RecordSet removed;
    TNodeArray deleted;
    for (PTreeNode node : nodes) {
        const std::size_t before = removed.size();
        forEachFile(
            *lstFiles, node, [&](PTreeNode, const TFileInfo* info) { removed.insert(info); });
        if (removed.size() != before)
            deleted.push_back(node);
    }
    if (removed.empty())
        return;

    // Nothing may show or point at a record once it is freed: the preview, the File Info grid
    // and the frames let go of the current file, and each tab's list loses the removed files.
    if (removed.contains(CurrentFileInfo))
        ShowPreview(nullptr);
    for (int i = 0; i < tabThumbs->Count(); ++i) {
        auto* tab = static_cast<ThumbTab*>(tabThumbs->Objects(i));
        if (!tab)
            continue;
        const TThumbFileList& files = *tab->Files;
        auto isRemoved = [&](const TFileInfo* info) { return removed.contains(info); };
        if (std::none_of(files.begin(), files.end(), isRemoved))
            continue;
        auto kept = std::make_shared<TThumbFileList>();
        kept->reserve(files.size());
        for (TFileInfo* info : files)
            if (!isRemoved(info))
                kept->push_back(info);
        tab->Files = kept;
        // The strip shares the shown list; it must not paint the removed files meanwhile.
        if (i == tabThumbs->TabIndex() && scrThumbs)
            scrThumbs->SetFiles(kept);
    }

    // The albums' references first, while the records they point at still exist.
    {
        UpdateGuard update(*lstAlbum);
        for (PTreeNode node = lstAlbum->GetFirstNoInit(); node;) {
            const TFileInfo* info = Library::Data(*lstAlbum, node)->FileInfo;
            if (info && removed.contains(info)) {
                PTreeNode next = nextOutside(node, lstAlbum->RootNode());
                lstAlbum->DeleteNode(node);
                node = next;
            } else {
                node = lstAlbum->GetNextNoInit(node);
            }
        }
    }

    // A directory (and the top node) left without children goes with its last file: from each
    // node the deletion climbs through parents that hold only the way to it.
    {
        UpdateGuard update(*lstFiles);
        PTreeNode root = lstFiles->RootNode();
        for (PTreeNode node : deleted) {
            PTreeNode top = node;
            while (top->Parent != root && top->Parent->ChildCount == 1)
                top = top->Parent;
            lstFiles->DeleteNode(top);
        }
    }
    library.Modified = true;
}
