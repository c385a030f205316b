// Placing files in the library tree, clearing, the trees' handlers, and the library file.
//
// Save: AtomicFile (a temporary beside the real target) -> contentsView (what the trees hold,
//       by reference) -> LibraryFile::writeTo -> flush -> Commit (on disk, renamed over the
//       target).
// Open: LibraryFile::readContents (everything read and checked, nothing touched) -> adopt
//       (clear, build the trees from the checked contents, sort). Only adopt changes the library.
#include "Library.h"

#include "ScopeGuards.h"
#include "model/Globals.h"
#include "model/LibraryPaths.h"
#include "platform/Application.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/Strings.h"
#include "platform/Types.h"
#include "resources/TreeIcons.h"

#include <algorithm>
#include <cstring>
#include <malloc.h>
#include <optional>
#include <string_view>
#include <utility>
#include <vector>

using namespace treeview;

namespace {

// Captions of the nodes that hold a stored path, from the top node down to the file. A path
// that starts with "/" sits under the "/" node and splits at "/" only (a backslash is part of a
// name on Linux). Any other path sits under a top node named by its first name, as C: for
// C:\Photos\a.jpg or photos for photos/a.jpg. A path that holds a backslash was written on
// Windows, which takes "\" and "/" alike, so it splits at both: C:\Photos/2004\a.jpg is C:,
// Photos, 2004, a.jpg. Empty names are skipped; a path of one name is a file at the top, and a
// path of none keeps its whole text as the file's caption.
std::vector<std::string_view> nodeCaptions(std::string_view fileName)
{
    const bool rooted = !fileName.empty() && fileName.front() == '/';
    const bool windows = !rooted && fileName.find('\\') != std::string_view::npos;
    std::vector<std::string_view> captions;
    captions.reserve(8);
    if (rooted)
        captions.push_back(fileName.substr(0, 1));
    std::size_t start = 0;
    while (start < fileName.size()) {
        // A search for one character is one pass; a set of two is a pass per character.
        std::size_t end
            = windows ? fileName.find_first_of("\\/", start) : fileName.find('/', start);
        if (end == std::string_view::npos)
            end = fileName.size();
        if (end > start)
            captions.push_back(fileName.substr(start, end - start));
        start = end + 1;
    }
    if (captions.empty())
        captions.push_back(fileName);
    return captions;
}

} // namespace

std::string_view LibraryCaption(std::string_view fileName)
{
    // nodeCaptions' last caption, without making the others.
    const bool rooted = !fileName.empty() && fileName.front() == '/';
    const bool windows = !rooted && fileName.find('\\') != std::string_view::npos;
    std::size_t end = fileName.size();
    while (end > 0) {
        const std::size_t sep
            = windows ? fileName.find_last_of("\\/", end - 1) : fileName.rfind('/', end - 1);
        const std::size_t start = sep == std::string_view::npos ? 0 : sep + 1;
        if (start < end)
            return fileName.substr(start, end - start);
        if (sep == std::string_view::npos)
            break;
        end = sep;
    }
    return rooted ? fileName.substr(0, 1) : fileName;
}

Library::Library(TBaseTree& files, TBaseTree& album, TStringList& attributes)
    : lstFiles(files)
    , lstAlbum(album)
    , Attributes(attributes)
{
    CheckFileExists = [](const std::string& fileName) {
        if (!FileExists(fileName))
            throw EInOutError("File not found");
    };
    CreateStream = [](int handle, const std::string& fileName) {
        return std::make_unique<TLibraryFileStream>(handle, fileName);
    };
    for (TBaseTree* tree : { &lstFiles, &lstAlbum }) {
        tree->SetNodeDataSize(static_cast<int>(sizeof(TNodeDataItem)));
        tree->OnFreeNode = [this](TBaseTree& s, PTreeNode n) { lstTreesFreeNode(s, n); };
        tree->OnCompareNodes = [this](TBaseTree& s, PTreeNode a, PTreeNode b, TColumnIndex c,
                                   int& r) { lstTreesCompareNodes(s, a, b, c, r); };
        tree->OnGetImageIndex = [this](TBaseTree& s, PTreeNode n, TTreeImageKind k, TColumnIndex c,
                                    bool& g, int& i) { lstTreesGetImageIndex(s, n, k, c, g, i); };
    }
}

Library::~Library()
{
    // The handlers point at this object: free the nodes while it still exists.
    clearTrees();
    for (TBaseTree* tree : { &lstFiles, &lstAlbum }) {
        tree->OnFreeNode = nullptr;
        tree->OnCompareNodes = nullptr;
        tree->OnGetImageIndex = nullptr;
    }
}

PTreeNode Library::childOrAdd(PTreeNode parent, std::string_view caption)
{
    PTreeNode node = m_children.Find(
        parent, caption, [this](PTreeNode child) { return !Data(lstFiles, child)->FileInfo; });
    return node ? node : addChild(parent, caption, nullptr);
}

PTreeNode Library::addChild(PTreeNode parent, std::string_view caption, TFileInfo* fileInfo)
{
    // Room first: once the node holds the record, nothing may fail.
    m_children.MakeRoomForOne();
    // A tree that keeps itself sorted (toAutoSort) sorts as soon as a node is added outside an
    // update bracket, before the node has its caption; a bracket of its own lets that sort see
    // the node whole.
    std::optional<UpdateGuard> update;
    if (lstFiles.UpdateCount() == 0 && lstFiles.TreeOptions().AutoOptions().Contains(toAutoSort))
        update.emplace(lstFiles);
    PTreeNode node = lstFiles.AddChild(parent == lstFiles.RootNode() ? nullptr : parent);
    TNodeDataItem* data = Data(lstFiles, node);
    // A file's name is read from its record's path rather than kept a second time.
    if (fileInfo && ExtractFileName(fileInfo->FileName) == caption) {
        data->FileInfo = fileInfo;
        data->SetCaptionFromFile();
    } else {
        data->SetCaption(std::string(caption));
        data->FileInfo = fileInfo;
    }
    lstFiles.InvalidateNode(node);
    m_children.Add(node);
    return node;
}

PTreeNode Library::fileChild(
    PTreeNode parent, std::string_view caption, std::string_view fileName) const
{
    // Paths that lead to one node hold the same file when both are absolute (they differ at
    // most in repeated slashes); any other path is matched exactly as written.
    const bool linuxPath = isLinuxFilePath(fileName);
    return m_children.Find(parent, caption, [&](PTreeNode child) {
        const TFileInfo* info = Data(lstFiles, child)->FileInfo;
        return info && (linuxPath ? isLinuxFilePath(info->FileName) : info->FileName == fileName);
    });
}

TFileInfo* Library::AddFileToLibrary(const std::string& fileName, TFileInfo* fileInfo)
{
    return placeFile(fileName, fileInfo, true);
}

TFileInfo* Library::placeFile(
    const std::string& fileName, TFileInfo* fileInfo, bool checkDisk, LastDirectory* last)
{
    FlagGuard busy(Busy);
    if (checkDisk) {
        // Files come from this disk by absolute paths; only a library file brings others.
        splitLibraryPath(fileName);
        if (CheckFileExists)
            CheckFileExists(fileName);
    }

    // A file node that shares its caption with a directory (a path that was a file once and a
    // directory later) stays beside it: the walk goes through directories only. An absolute
    // path splits at "/" only, so one text before its last "/" always leads to one directory.
    const std::size_t slash
        = isLinuxFilePath(fileName) ? fileName.rfind('/') : std::string_view::npos;
    PTreeNode node;
    std::string_view caption;
    if (last && last->node && slash != std::string::npos
        && std::string_view(fileName).substr(0, slash + 1) == last->path) {
        node = last->node;
        caption = std::string_view(fileName).substr(slash + 1);
    } else {
        std::vector<std::string_view> captions = nodeCaptions(fileName);
        node = lstFiles.RootNode();
        for (std::size_t i = 0; i + 1 < captions.size(); ++i)
            node = childOrAdd(node, captions[i]);
        caption = captions.back();
        if (last && slash != std::string::npos)
            *last = { std::string_view(fileName).substr(0, slash + 1), node };
    }
    if (fileChild(node, caption, fileName))
        return nullptr;

    // Create the record before the node, so a failing default leaves no half-made node.
    std::unique_ptr<TFileInfo> created;
    if (!fileInfo) {
        created = std::make_unique<TFileInfo>(fileName);
        for (int i = 0; i < Attributes.Count(); ++i)
            static_cast<TAttribute*>(Attributes.Objects(i))->AddToFileInfo(*created);
        fileInfo = created.get();
    }
    Modified = true;
    addChild(node, caption, fileInfo);
    created.release();
    return fileInfo;
}

PTreeNode Library::FindFileNode(const std::string& fileName) const
{
    std::vector<std::string_view> captions = nodeCaptions(fileName);
    PTreeNode node = lstFiles.RootNode();
    for (std::size_t i = 0; node && i + 1 < captions.size(); ++i) {
        node = m_children.Find(node, captions[i],
            [this](PTreeNode child) { return !Data(lstFiles, child)->FileInfo; });
    }
    return node ? fileChild(node, captions.back(), fileName) : nullptr;
}

PTreeNode Library::findReadFile(
    const std::string& fileName, const ReadDirectories& directories) const
{
    if (isLinuxFilePath(fileName)) {
        const std::size_t slash = fileName.rfind('/');
        auto found = directories.find(std::string_view(fileName).substr(0, slash + 1));
        if (found != directories.end())
            return fileChild(found->second, std::string_view(fileName).substr(slash + 1), fileName);
    }
    return FindFileNode(fileName);
}

void Library::prefetchReadFile(
    const std::string& fileName, const ReadDirectories& directories) const
{
    if (isLinuxFilePath(fileName)) {
        const std::size_t slash = fileName.rfind('/');
        auto found = directories.find(std::string_view(fileName).substr(0, slash + 1));
        if (found != directories.end())
            m_children.Prefetch(found->second, std::string_view(fileName).substr(slash + 1));
    }
}

void Library::ClearLibrary()
{
    if (OnClearing)
        OnClearing();
    clearTrees();
    Attributes.Clear();
}

void Library::clearTrees()
{
    // The index goes first, so that no freed node is looked up in it.
    m_children.Clear();
    m_missingPaths.clear();
    // What the nodes own is collected and freed as one batch, on the disposal thread when the
    // library is large: nothing can reach it once the trees are empty.
    RecordDisposal::Batch batch;
    batch.records.reserve(lstFiles.RootNode()->TotalCount);
    batch.strings.reserve(lstFiles.RootNode()->TotalCount + lstAlbum.RootNode()->TotalCount);
    m_disposal = &batch;
    try {
        // Albums first, so no album node ever points at a freed file record.
        lstAlbum.Clear();
        lstFiles.Clear();
    } catch (...) {
        m_disposal = nullptr;
        RecordDisposal::Dispose(std::move(batch));
        throw;
    }
    m_disposal = nullptr;
    RecordDisposal::Dispose(std::move(batch));
}

// -- Tree handlers ------------------------------------------------------------------------------

void PrepareRecordTree(TBaseTree& tree)
{
    if (tree.NodeDataSize() < static_cast<int>(sizeof(TNodeDataItem)))
        tree.SetNodeDataSize(static_cast<int>(sizeof(TNodeDataItem)));
    if (!tree.OnFreeNode)
        tree.OnFreeNode
            = [](TBaseTree& sender, PTreeNode node) { Library::Data(sender, node)->FreeStrings(); };
}

void lstTreesGetText(TBaseTree& Sender, PTreeNode Node, TColumnIndex, std::u16string& CellText)
{
    CellText = Utf8ToUtf16(Library::Data(Sender, Node)->GetCaption());
}

void Library::lstTreesGetImageIndex(
    TBaseTree& Sender, PTreeNode Node, TTreeImageKind Kind, TColumnIndex, bool&, int& ImageIndex)
{
    if (Kind == ikOverlay) {
        ImageIndex = -1;
        return;
    }
    const TNodeDataItem* data = Data(Sender, Node);
    const std::string* missing = data->FileInfo ? nullptr : missingPath(Sender, Node);
    if (data->FileInfo || missing) {
        const std::string& path = data->FileInfo ? data->FileInfo->FileName : *missing;
        ImageIndex = IsSupportedImage(path) ? resources::ImageFile : resources::OtherFile;
        return;
    }
    const bool expanded = (Node->States & vsExpanded) != 0;
    if (&Sender == &lstFiles)
        ImageIndex = expanded ? resources::LibraryFolderOpen : resources::LibraryFolder;
    else
        ImageIndex = expanded ? resources::AlbumOpen : resources::Album;
}

void Library::lstTreesFreeNode(TBaseTree& Sender, PTreeNode Node)
{
    TNodeDataItem* data = Data(Sender, Node);
    if (&Sender == &lstFiles) {
        m_children.Remove(Node);
        if (m_disposal && data->FileInfo
            && m_disposal->records.size() < m_disposal->records.capacity())
            m_disposal->records.push_back(data->FileInfo);
        else
            delete data->FileInfo;
    }
    if (&Sender == &lstAlbum && !m_missingPaths.empty())
        m_missingPaths.erase(Node);
    data->FileInfo = nullptr;
    // Within the room reserved; what does not fit is freed here.
    if (m_disposal && data->Caption && data->Caption != TNodeDataItem::FromFile()
        && m_disposal->strings.size() < m_disposal->strings.capacity())
        m_disposal->strings.push_back(std::exchange(data->Caption, nullptr));
    data->FreeStrings();
}

const std::string* Library::missingPath(const TBaseTree& tree, PTreeNode node) const
{
    if (&tree != &lstAlbum || m_missingPaths.empty())
        return nullptr;
    auto found = m_missingPaths.find(node);
    return found == m_missingPaths.end() ? nullptr : &found->second;
}

void Library::lstTreesCompareNodes(
    TBaseTree& Sender, PTreeNode Node1, PTreeNode Node2, TColumnIndex, int& Result)
{
    const TNodeDataItem* a = Data(Sender, Node1);
    const TNodeDataItem* b = Data(Sender, Node2);
    bool file1 = a->FileInfo || missingPath(Sender, Node1);
    bool file2 = b->FileInfo || missingPath(Sender, Node2);
    if (file1 != file2) {
        Result = file1 ? 1 : -1;
        return;
    }
    // Equal leading bytes are equal in any case, so the comparison by text starts where the
    // captions first differ; up to there eight bytes are compared a step.
    const std::string_view caption1 = a->GetCaption();
    const std::string_view caption2 = b->GetCaption();
    const std::size_t length = std::min(caption1.size(), caption2.size());
    std::size_t same = 0;
    for (std::uint64_t word1, word2; same + 8 <= length; same += 8) {
        std::memcpy(&word1, caption1.data() + same, 8);
        std::memcpy(&word2, caption2.data() + same, 8);
        if (word1 != word2)
            break;
    }
    int c = CompareText(caption1.substr(same), caption2.substr(same));
    Result = c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// -- Library file -------------------------------------------------------------------------------

LibraryFile::ContentsView Library::contentsView() const
{
    LibraryFile::ContentsView view;
    view.scan = Scan;
    // Directories are counted too: the lists are mapped, and pages never written cost nothing.
    view.files.reserve(lstFiles.RootNode()->TotalCount);
    for (PTreeNode node = lstFiles.GetFirst(); node; node = lstFiles.GetNext(node)) {
        if (const TFileInfo* info = Data(lstFiles, node)->FileInfo)
            view.files.push_back(info);
    }

    view.albums.reserve(lstAlbum.RootNode()->TotalCount);
    // The level follows the walk: one deeper into a first child, one up per parent left.
    std::int32_t level = 0;
    for (PTreeNode node = lstAlbum.GetFirst(), next; node; node = next) {
        const TNodeDataItem* data = Data(lstAlbum, node);
        LibraryFile::ContentsView::Album album { level, data->GetCaption(), false, {} };
        if (data->FileInfo) {
            album.hasFile = true;
            album.path = data->FileInfo->FileName;
        } else if (const std::string* missing = missingPath(lstAlbum, node)) {
            album.hasFile = true;
            album.path = *missing;
        }
        view.albums.push_back(album);
        next = lstAlbum.GetNext(node);
        if (next && next->Parent == node) {
            ++level;
        } else if (next) {
            for (PTreeNode up = node; up->Parent != next->Parent; up = up->Parent)
                --level;
        }
    }

    view.attributes.reserve(static_cast<std::size_t>(Attributes.Count()));
    for (int i = 0; i < Attributes.Count(); ++i)
        view.attributes.push_back(static_cast<const TAttribute*>(Attributes.Objects(i)));
    return view;
}

void Library::SaveToFile(const std::string& fileName)
{
    AtomicFile file(fileName, LibraryFile::Signature());
    std::unique_ptr<TLibraryFileStream> stream = CreateStream(file.Handle(), fileName);
    LibraryFile::writeTo(*stream, contentsView(), OnPump);
    stream->FlushBuffer();
    stream.reset();
    file.Commit();
    Modified = false;
}

void Library::LoadFromFile(const std::string& fileName)
{
    LibraryFile::Contents contents;
    {
        TLibraryFileStream stream(fileName, fmOpenRead);
        contents = LibraryFile::readContents(stream, OnPump);
    }
    adopt(std::move(contents));
}

void Library::adopt(LibraryFile::Contents&& contents)
{
    // From here on nothing can fail but memory: every record read has a place in the tree.
    ClearLibrary();
    Scan = std::move(contents.scan);
    // Directories are few beside their files; growing for them costs little.
    m_children.Reserve(contents.files.size());
    {
        UpdateGuard filesUpdate(lstFiles);
        UpdateGuard albumUpdate(lstAlbum);
        // The records are read a little ahead of placing: each record, then its path, then
        // the index slot of its file when it goes to the directory of the file before. All
        // three are far apart in a large library.
        LastDirectory last;
        ReadDirectories directories;
        auto& files = contents.files;
        for (std::size_t i = 0; i < files.size(); ++i) {
            if (i + 32 < files.size())
                __builtin_prefetch(files[i + 32].get());
            if (i + 16 < files.size())
                __builtin_prefetch(files[i + 16]->FileName.data());
            if (i + 8 < files.size() && last.node) {
                std::string_view ahead = files[i + 8]->FileName;
                if (ahead.size() > last.path.size() && ahead.starts_with(last.path)
                    && ahead.find('/', last.path.size()) == std::string_view::npos)
                    m_children.Prefetch(last.node, ahead.substr(last.path.size()));
            }
            // The photos may sit on a disk that is not mounted: they still belong to the library.
            const PTreeNode lastNode = last.node;
            if (placeFile(files[i]->FileName, files[i].get(), false, &last)) {
                files[i].release();
                // The path text lives in the record, which the tree keeps.
                if (last.node != lastNode && directories.size() < MaxReadDirectories)
                    directories.emplace(last.path, last.node);
            }
            pump();
        }
        // The placed records belong to the tree now; repeated paths and the list go at once,
        // and each album entry's texts once it is placed, so that they are not held beside the
        // whole library.
        decltype(contents.files)().swap(contents.files);

        // Each entry's file first, its path freed once found, and the freed paths given back:
        // read last, they lie together at the end of the heap, as large as a tenth of the
        // library's records, and the album nodes would otherwise come on top of them.
        auto& albums = contents.albums;
        std::vector<PTreeNode> entryFiles(albums.size());
        for (std::size_t i = 0; i < albums.size(); ++i) {
            LibraryFile::AlbumEntry& entry = albums[i];
            // Album entries name files all over the library: the index slot of the file of an
            // entry a few ahead is fetched while this one is looked up.
            if (i + 8 < albums.size() && albums[i + 8].hasFile)
                prefetchReadFile(albums[i + 8].path, directories);
            if (entry.hasFile)
                entryFiles[i] = findReadFile(entry.path, directories);
            if (entryFiles[i])
                std::string().swap(entry.path);
        }
        malloc_trim(0);

        // The previous node's level is carried along, so that deep albums cost no more per
        // entry than flat ones.
        PTreeNode previous = nullptr;
        std::uint32_t previousLevel = 0;
        for (std::size_t i = 0; i < albums.size(); ++i) {
            LibraryFile::AlbumEntry& entry = albums[i];
            PTreeNode parent = nullptr;
            std::uint32_t level = 0;
            if (previous) {
                level = previousLevel;
                if (entry.level == level) {
                    parent = previous->Parent;
                } else if (entry.level > level) {
                    parent = previous;
                    ++level;
                } else {
                    PTreeNode node = previous;
                    for (; level > entry.level; --level)
                        node = node->Parent;
                    parent = node->Parent;
                }
                if (parent == lstAlbum.RootNode())
                    parent = nullptr;
            }
            PTreeNode node = lstAlbum.AddChild(parent);
            TNodeDataItem* data = Data(lstAlbum, node);
            PTreeNode fileNode = entryFiles[i];
            data->FileInfo = fileNode ? Data(lstFiles, fileNode)->FileInfo : nullptr;
            if (data->FileInfo && entry.caption == ExtractFileName(data->FileInfo->FileName))
                data->SetCaptionFromFile();
            else
                data->SetCaption(std::move(entry.caption));
            if (entry.hasFile && !fileNode)
                m_missingPaths[node] = std::move(entry.path);
            lstAlbum.InvalidateNode(node);
            pump();
            previous = node;
            previousLevel = level;
            std::string().swap(entry.caption);
            std::string().swap(entry.path);
        }
        // Nor is the list held while the trees are sorted.
        decltype(contents.albums)().swap(contents.albums);

        for (auto& attribute : contents.attributes) {
            std::string name = attribute->Name;
            Attributes.AddObject(std::move(name), attribute.release());
            pump();
        }
    }
    // A library tree that keeps itself in order (toAutoSort, as the window's) sorted once as
    // the bracket above closed.
    if (!lstFiles.TreeOptions().AutoOptions().Contains(toAutoSort))
        lstFiles.SortTree(0, sdAscending);
    lstAlbum.SortTree(0, sdAscending);
    Modified = false;
}

// -- Commands -----------------------------------------------------------------------------------

namespace {

TFileDialogOptions libraryDialogOptions(std::string initialDir)
{
    TFileDialogOptions options;
    options.InitialDir = std::move(initialDir);
    options.DefaultExt = "*.ovlib";
    options.Filter = "OV Duder Ozuzozu File|*.ovlib|All Files|*.*";
    return options;
}

// Shows the progress window for the span of a scope.
class StatusGuard {
public:
    StatusGuard(Library& library, const std::string& text)
        : m_library(library)
    {
        if (m_library.OnShowStatus)
            m_library.OnShowStatus(text);
    }
    StatusGuard(const StatusGuard&) = delete;
    StatusGuard& operator=(const StatusGuard&) = delete;
    ~StatusGuard()
    {
        if (m_library.OnCloseStatus)
            m_library.OnCloseStatus();
    }

private:
    Library& m_library;
};

} // namespace

std::string Library::DialogStartFolder(const std::string& lastFolder) const
{
    for (const std::string& folder : { ExtractFileDir(CurrentFileName), lastFolder })
        if (!folder.empty() && DirectoryExists(folder))
            return folder;
    return HomeFolder();
}

bool Library::FileNew()
{
    if (Modified) {
        // Escape or the box's close button mean "not now", never "throw my work away": the
        // offer has a Cancel that keeps the library, and the command stops there.
        const int answer = Prompts().MessageDlg(
            "This file has been modified since the last time it was saved.\r\n"
            "Would you like to save the current file before continuing?",
            mtWarning, TMsgDlgButtons { mbYes, mbNo, mbCancel },
            Application ? Application->Title() : std::string());
        if (answer == mrCancel)
            return false;
        // A cancelled or failed save keeps the library: nothing unsaved is thrown away.
        if (answer == mrYes && !FileSave(false))
            return false;
    }
    ClearLibrary();
    QueryCounter = 0;
    CurrentFileName.clear();
    Modified = false;
    return true;
}

bool Library::FileSave(bool saveAs)
{
    std::string target = CurrentFileName;
    if (target.empty() || saveAs) {
        std::optional<std::string> chosen = Prompts().SaveDialog(
            libraryDialogOptions(DialogStartFolder(LastFolders.SaveLibrary)));
        if (!chosen)
            return false;
        target = *chosen;
        LastFolders.SaveLibrary = ExtractFileDir(target);
    }
    StatusGuard status(*this, "Saving File...");
    SaveToFile(target);
    CurrentFileName = target;
    if (OnFileAdopted)
        OnFileAdopted(target);
    return true;
}

bool Library::FileOpen(const std::string* reopenCaption)
{
    // The file first: a cancelled dialog must find the library still open.
    std::string fileName;
    if (reopenCaption) {
        for (char c : *reopenCaption)
            if (c != '&')
                fileName += c;
    } else {
        std::vector<std::string> chosen = Prompts().OpenDialog(
            libraryDialogOptions(DialogStartFolder(LastFolders.OpenLibrary)));
        if (chosen.empty())
            return false;
        fileName = chosen.front();
        LastFolders.OpenLibrary = ExtractFileDir(fileName);
    }
    return FileOpenFile(fileName);
}

bool Library::FileOpenFile(const std::string& fileName)
{
    if (!FileNew())
        return false;
    openFile(fileName);
    return true;
}

void Library::openFile(const std::string& fileName)
{
    StatusGuard status(*this, "Opening file...");
    RemoveSaveLeftover(fileName, LibraryFile::Signature());
    LoadFromFile(fileName);
    CurrentFileName = fileName;
    if (OnFileAdopted)
        OnFileAdopted(fileName);
}
