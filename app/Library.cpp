// Placing files in the library tree, clearing, the trees' handlers, and the library file.
//
// Save: AtomicFile (a temporary beside the real target) -> writeTo -> flush -> Commit (on disk,
//       renamed over the target).
// Open: readContents (everything read and checked, nothing touched) -> adopt (clear, build the
//       trees from the checked contents, sort). Only adopt changes the library.
#include "Library.h"

#include "model/Globals.h"
#include "platform/Application.h"
#include "platform/AtomicFile.h"
#include "platform/Exceptions.h"
#include "platform/FileSystem.h"
#include "platform/Prompts.h"
#include "platform/Strings.h"
#include "platform/Types.h"

#include <array>
#include <string_view>
#include <unordered_set>
#include <vector>

using namespace treeview;

namespace {

// Names between the slashes of an absolute path, the last one the file. Empty names (from "//")
// are skipped. Raises EInOutError for a path the library tree cannot hold.
std::vector<std::string_view> splitLibraryPath(std::string_view fileName)
{
    if (fileName.empty() || fileName.front() != '/' || fileName.back() == '/')
        throw EInOutError("\"" + std::string(fileName) + "\" is not an absolute path of a file.");
    std::vector<std::string_view> parts;
    std::size_t start = 1;
    while (start <= fileName.size()) {
        std::size_t end = fileName.find('/', start);
        if (end == std::string_view::npos)
            end = fileName.size();
        if (end > start)
            parts.push_back(fileName.substr(start, end - start));
        start = end + 1;
    }
    return parts;
}

std::string joinPath(const std::vector<std::string_view>& parts)
{
    std::string path;
    for (std::string_view part : parts) {
        path += '/';
        path += part;
    }
    return path;
}

// Whether a path has the form of the files added from this disk: absolute, naming a file.
bool isLinuxFilePath(std::string_view fileName)
{
    return !fileName.empty() && fileName.front() == '/' && fileName.back() != '/';
}

// The key of the path index. "/a//b.jpg" and "/a/b.jpg" name the same file; any other path
// (written on another system, or relative) is matched exactly as written.
std::string pathKey(std::string_view fileName)
{
    return isLinuxFilePath(fileName) ? joinPath(splitLibraryPath(fileName)) : std::string(fileName);
}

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
    const std::string_view separators
        = !rooted && fileName.find('\\') != std::string_view::npos ? "\\/" : "/";
    std::vector<std::string_view> captions;
    if (rooted)
        captions.push_back(fileName.substr(0, 1));
    std::size_t start = 0;
    while (start < fileName.size()) {
        std::size_t end = fileName.find_first_of(separators, start);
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

// What every library file starts with: the magic as a string, then the version.
std::string fileSignature()
{
    const std::string magic = Library::Magic;
    std::string signature { static_cast<char>(magic.size()), '\0' };
    signature += magic;
    signature += { '\x01', '\0' };
    return signature;
}

// Smallest byte counts of the records, to reject counts that cannot fit in what is left.
constexpr std::int64_t MinFileRecord = 8;
constexpr std::int64_t MinAlbumEntry = 7;
constexpr std::int64_t MinAttributeRecord = 11;

struct AlbumEntry {
    std::uint32_t level;
    std::string caption;
    bool hasFile;
    std::string path;
};

// A library file read and checked, not yet part of any tree.
struct Contents {
    TScanSettings scan;
    std::vector<std::unique_ptr<TFileInfo>> files;
    std::vector<AlbumEntry> albums;
    std::vector<std::unique_ptr<TAttribute>> attributes;
};

// The reason may end with a message of its own, full stop included.
[[noreturn]] void reject(const std::string& fileName, const std::string& what)
{
    throw EReadError("The library file \"" + fileName + "\" is damaged: " + what
        + (what.ends_with('.') ? "" : "."));
}

// "1 byte follows", "2 bytes follow".
std::string bytesFollow(std::int64_t count)
{
    return std::to_string(count) + (count == 1 ? " byte follows" : " bytes follow");
}

void checkRoom(TLibraryFileStream& stream, std::uint64_t count, std::int64_t minSize,
    const char* one, const char* many)
{
    std::int64_t left = stream.Size() - stream.Position();
    if (count > static_cast<std::uint64_t>(left / minSize))
        reject(stream.FileName(),
            "it counts " + std::to_string(count) + " " + (count == 1 ? one : many) + " but only "
                + bytesFollow(left));
}

Contents readContents(TLibraryFileStream& stream, const std::function<void()>& pump)
{
    const std::string& name = stream.FileName();
    // A file too short, or with a length that runs past its end, is no library either.
    std::string magic;
    try {
        magic = stream.ReadString();
    } catch (const EReadError&) {
    }
    if (magic != Library::Magic)
        throw EReadError("This is not a Orvik Technologies Dovir Ozuze file.");
    std::uint16_t version = stream.ReadWord();
    if (version != 1)
        throw EReadError("Invalid file version when reading file main Procedure.");

    Contents c;
    c.scan.ScanFileTypes = stream.ReadString();
    c.scan.ScanInclusionTerms = stream.ReadString();
    c.scan.ScanExclusionTerms = stream.ReadString();
    c.scan.ScanSubdirectories = stream.ReadByte() != 0;

    auto fileCount = static_cast<std::uint32_t>(stream.ReadInteger());
    checkRoom(stream, fileCount, MinFileRecord, "file record", "file records");
    c.files.reserve(fileCount);
    std::unordered_set<std::string> paths;
    for (std::uint32_t i = 0; i < fileCount; ++i) {
        auto info = std::make_unique<TFileInfo>();
        info->LoadFromStream(stream, version);
        // The same path twice is placed once, as adding it again would do. Every other path has
        // a place, whatever system wrote it.
        if (paths.insert(pathKey(info->FileName)).second)
            c.files.push_back(std::move(info));
        if (pump)
            pump();
    }

    std::int32_t albumCount = stream.ReadInteger();
    if (albumCount < 0)
        reject(name, "the album count " + std::to_string(albumCount) + " is negative");
    checkRoom(stream, static_cast<std::uint32_t>(albumCount), MinAlbumEntry, "album entry",
        "album entries");
    c.albums.reserve(static_cast<std::size_t>(albumCount));
    for (std::int32_t i = 0; i < albumCount; ++i) {
        AlbumEntry entry;
        entry.level = static_cast<std::uint32_t>(stream.ReadInteger());
        entry.caption = stream.ReadString();
        entry.hasFile = stream.ReadByte() != 0;
        if (entry.hasFile)
            entry.path = stream.ReadString();
        c.albums.push_back(std::move(entry));
        if (pump)
            pump();
    }

    auto attributeCount = static_cast<std::uint32_t>(stream.ReadInteger());
    checkRoom(stream, attributeCount, MinAttributeRecord, "attribute", "attributes");
    std::array<std::vector<bool>, 3> slots;
    for (std::uint32_t i = 0; i < attributeCount; ++i) {
        std::int64_t start = stream.Position();
        auto attribute = std::make_unique<TAttribute>();
        attribute->LoadFromStream(stream, version);
        // The record keeps the low byte of the type only; check the whole stored word.
        std::int64_t end = stream.Position();
        stream.SetPosition(start + 2 + static_cast<std::int64_t>(attribute->Name.size()) + 2);
        std::uint16_t type = stream.ReadWord();
        stream.SetPosition(end);
        if (type > 2)
            reject(name,
                "attribute \"" + attribute->Name + "\" has the unknown type "
                    + std::to_string(type));
        auto& used = slots[type];
        auto index = static_cast<std::size_t>(attribute->Index);
        if (index >= used.size())
            used.resize(index + 1, false);
        if (used[index])
            reject(name,
                "attribute \"" + attribute->Name + "\" uses slot " + std::to_string(index)
                    + " of its type twice");
        used[index] = true;
        c.attributes.push_back(std::move(attribute));
        if (pump)
            pump();
    }
    std::array<std::size_t, 3> counts {};
    for (std::size_t t = 0; t < 3; ++t) {
        counts[t] = 0;
        for (bool used : slots[t])
            counts[t] += used ? 1 : 0;
        if (counts[t] != slots[t].size())
            reject(name,
                "the attributes of type " + AttrTypeCaption(static_cast<int>(t))
                    + " leave slot gaps");
    }
    if (stream.Position() != stream.Size())
        reject(name, bytesFollow(stream.Size() - stream.Position()) + " the last attribute");
    for (const auto& info : c.files) {
        if (info->TextValues.size() != counts[atText] || info->BoolValues.size() != counts[atYesNo]
            || info->NumberValues.size() != counts[atNumber])
            reject(name, "the values of \"" + info->FileName + "\" do not match the attributes");
    }
    return c;
}

// Holds a flag for the span of a scope, whatever way it is left.
class FlagGuard {
public:
    explicit FlagGuard(bool& flag)
        : m_flag(flag)
    {
        m_flag = true;
    }
    FlagGuard(const FlagGuard&) = delete;
    FlagGuard& operator=(const FlagGuard&) = delete;
    ~FlagGuard() { m_flag = false; }

private:
    bool& m_flag;
};

// An update bracket of a tree for the span of a scope.
class UpdateGuard {
public:
    explicit UpdateGuard(TBaseTree& tree)
        : m_tree(tree)
    {
        m_tree.BeginUpdate();
    }
    UpdateGuard(const UpdateGuard&) = delete;
    UpdateGuard& operator=(const UpdateGuard&) = delete;
    ~UpdateGuard() { m_tree.EndUpdate(); }

private:
    TBaseTree& m_tree;
};

} // namespace

std::size_t Library::ChildKeyHash::operator()(const ChildKey& key) const noexcept
{
    return std::hash<std::string>()(key.caption) ^ (std::hash<const void*>()(key.parent) * 31);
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
    lstAlbum.Clear();
    lstFiles.Clear();
    for (TBaseTree* tree : { &lstFiles, &lstAlbum }) {
        tree->OnFreeNode = nullptr;
        tree->OnCompareNodes = nullptr;
        tree->OnGetImageIndex = nullptr;
    }
}

PTreeNode Library::childOrAdd(PTreeNode parent, const std::string& caption)
{
    auto [it, added] = m_children.try_emplace(ChildKey { parent, caption }, nullptr);
    if (added) {
        PTreeNode node = lstFiles.AddChild(parent == lstFiles.RootNode() ? nullptr : parent);
        Data(lstFiles, node)->SetCaption(caption);
        lstFiles.InvalidateNode(node);
        it->second = node;
    }
    return it->second;
}

TFileInfo* Library::AddFileToLibrary(const std::string& fileName, TFileInfo* fileInfo)
{
    return placeFile(fileName, fileInfo, true);
}

TFileInfo* Library::placeFile(const std::string& fileName, TFileInfo* fileInfo, bool checkDisk)
{
    FlagGuard busy(Busy);
    if (checkDisk) {
        // Files come from this disk by absolute paths; only a library file brings others.
        splitLibraryPath(fileName);
        if (CheckFileExists)
            CheckFileExists(fileName);
    }
    std::string key = pathKey(fileName);
    if (m_paths.count(key))
        return nullptr;

    // Only directories are indexed by caption: a file node that shares its caption with a
    // directory (a path that was a file once and a directory later) stays beside it.
    std::vector<std::string_view> captions = nodeCaptions(fileName);
    PTreeNode node = lstFiles.RootNode();
    for (std::size_t i = 0; i + 1 < captions.size(); ++i)
        node = childOrAdd(node, std::string(captions[i]));

    // Create the record before the node, so a failing default leaves no half-made node.
    std::unique_ptr<TFileInfo> created;
    if (!fileInfo) {
        created = std::make_unique<TFileInfo>(fileName);
        for (int i = 0; i < Attributes.Count(); ++i)
            static_cast<TAttribute*>(Attributes.Objects(i))->AddToFileInfo(*created);
        fileInfo = created.get();
    }
    Modified = true;
    PTreeNode fileNode = lstFiles.AddChild(node == lstFiles.RootNode() ? nullptr : node);
    TNodeDataItem* data = Data(lstFiles, fileNode);
    data->SetCaption(std::string(captions.back()));
    data->FileInfo = fileInfo;
    created.release();
    lstFiles.InvalidateNode(fileNode);
    m_paths.emplace(std::move(key), fileNode);
    return fileInfo;
}

PTreeNode Library::FindFileNode(const std::string& fileName) const
{
    auto it = m_paths.find(pathKey(fileName));
    return it == m_paths.end() ? nullptr : it->second;
}

void Library::ClearLibrary()
{
    if (OnClearing)
        OnClearing();
    m_paths.clear();
    m_children.clear();
    // Albums first, so no album node ever points at a freed file record.
    lstAlbum.Clear();
    lstFiles.Clear();
    Attributes.Clear();
}

// -- Tree handlers ------------------------------------------------------------------------------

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
    if (data->FileInfo || data->MissingPath) {
        const std::string& path = data->FileInfo ? data->FileInfo->FileName : *data->MissingPath;
        ImageIndex = IsSupportedImage(path) ? 4 : 5;
        return;
    }
    bool expanded = (Node->States & vsExpanded) != 0;
    ImageIndex = (&Sender == &lstFiles ? 0 : 2) + (expanded ? 1 : 0);
}

void Library::lstTreesFreeNode(TBaseTree& Sender, PTreeNode Node)
{
    TNodeDataItem* data = Data(Sender, Node);
    if (&Sender == &lstFiles) {
        // Only the pointer values of the key are used; the parent may already be gone.
        auto child = m_children.find(ChildKey { Node->Parent, data->GetCaption() });
        if (child != m_children.end() && child->second == Node)
            m_children.erase(child);
        if (data->FileInfo) {
            if (!m_paths.empty()) {
                // A record placed under another path than its own is not in the index.
                auto path = m_paths.find(pathKey(data->FileInfo->FileName));
                if (path != m_paths.end() && path->second == Node)
                    m_paths.erase(path);
            }
            delete data->FileInfo;
        }
    }
    data->FileInfo = nullptr;
    data->FreeStrings();
}

void Library::lstTreesCompareNodes(
    TBaseTree& Sender, PTreeNode Node1, PTreeNode Node2, TColumnIndex, int& Result)
{
    const TNodeDataItem* a = Data(Sender, Node1);
    const TNodeDataItem* b = Data(Sender, Node2);
    bool file1 = a->FileInfo || a->MissingPath;
    bool file2 = b->FileInfo || b->MissingPath;
    if (file1 != file2) {
        Result = file1 ? 1 : -1;
        return;
    }
    int c = CompareText(a->GetCaption(), b->GetCaption());
    Result = c < 0 ? -1 : (c > 0 ? 1 : 0);
}

// -- Library file -------------------------------------------------------------------------------

void Library::writeTo(TLibraryFileStream& stream)
{
    stream.WriteString(Magic);
    stream.WriteWord(1);
    stream.WriteString(Scan.ScanFileTypes);
    stream.WriteString(Scan.ScanInclusionTerms);
    stream.WriteString(Scan.ScanExclusionTerms);
    stream.WriteByte(Scan.ScanSubdirectories ? 1 : 0);

    // The count goes in once the one walk over the tree has found it.
    std::int64_t countPosition = stream.Position();
    stream.WriteInteger(0);
    std::int32_t fileCount = 0;
    for (PTreeNode node = lstFiles.GetFirst(); node; node = lstFiles.GetNext(node)) {
        if (const TFileInfo* info = Data(lstFiles, node)->FileInfo) {
            ++fileCount;
            info->SaveToStream(stream);
        }
        pump();
    }
    std::int64_t end = stream.Position();
    stream.SetPosition(countPosition);
    stream.WriteInteger(fileCount);
    stream.SetPosition(end);

    std::int32_t albumCount = 0;
    for (PTreeNode node = lstAlbum.GetFirst(); node; node = lstAlbum.GetNext(node))
        ++albumCount;
    stream.WriteInteger(albumCount);
    for (PTreeNode node = lstAlbum.GetFirst(); node; node = lstAlbum.GetNext(node)) {
        const TNodeDataItem* data = Data(lstAlbum, node);
        stream.WriteInteger(static_cast<std::int32_t>(lstAlbum.GetNodeLevel(node)));
        stream.WriteString(data->GetCaption());
        if (data->FileInfo) {
            stream.WriteByte(1);
            stream.WriteString(data->FileInfo->FileName);
        } else if (data->MissingPath) {
            stream.WriteByte(1);
            stream.WriteString(*data->MissingPath);
        } else {
            stream.WriteByte(0);
        }
        pump();
    }

    stream.WriteInteger(Attributes.Count());
    for (int i = 0; i < Attributes.Count(); ++i) {
        static_cast<const TAttribute*>(Attributes.Objects(i))->SaveToStream(stream);
        pump();
    }
}

void Library::SaveToFile(const std::string& fileName)
{
    AtomicFile file(fileName, fileSignature());
    std::unique_ptr<TLibraryFileStream> stream = CreateStream(file.Handle(), fileName);
    writeTo(*stream);
    stream->FlushBuffer();
    stream.reset();
    file.Commit();
    Modified = false;
}

void Library::LoadFromFile(const std::string& fileName)
{
    Contents contents;
    {
        TLibraryFileStream stream(fileName, fmOpenRead);
        contents = readContents(stream, OnPump);
    }

    // From here on nothing can fail but memory: every record read has a place in the tree.
    ClearLibrary();
    Scan = contents.scan;
    {
        UpdateGuard filesUpdate(lstFiles);
        UpdateGuard albumUpdate(lstAlbum);
        for (auto& info : contents.files) {
            std::string path = info->FileName;
            // The photos may sit on a disk that is not mounted: they still belong to the library.
            if (placeFile(path, info.get(), false))
                info.release();
            pump();
        }

        PTreeNode previous = nullptr;
        for (AlbumEntry& entry : contents.albums) {
            PTreeNode parent = nullptr;
            if (previous) {
                std::uint32_t level = lstAlbum.GetNodeLevel(previous);
                if (entry.level == level) {
                    parent = previous->Parent;
                } else if (entry.level > level) {
                    parent = previous;
                } else {
                    PTreeNode node = previous;
                    while (lstAlbum.GetNodeLevel(node) > entry.level)
                        node = node->Parent;
                    parent = node->Parent;
                }
                if (parent == lstAlbum.RootNode())
                    parent = nullptr;
            }
            PTreeNode node = lstAlbum.AddChild(parent);
            TNodeDataItem* data = Data(lstAlbum, node);
            data->SetCaption(std::move(entry.caption));
            if (entry.hasFile) {
                PTreeNode fileNode = FindFileNode(entry.path);
                if (fileNode)
                    data->FileInfo = Data(lstFiles, fileNode)->FileInfo;
                else
                    data->SetMissingPath(std::move(entry.path));
            }
            lstAlbum.InvalidateNode(node);
            pump();
            previous = node;
        }

        for (auto& attribute : contents.attributes) {
            std::string name = attribute->Name;
            Attributes.AddObject(std::move(name), attribute.release());
            pump();
        }
    }
    lstFiles.SortTree(0, sdAscending);
    lstAlbum.SortTree(0, sdAscending);
    Modified = false;
}

// -- Commands -----------------------------------------------------------------------------------

namespace {

TFileDialogOptions libraryDialogOptions()
{
    TFileDialogOptions options;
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
        std::optional<std::string> chosen = Prompts().SaveDialog(libraryDialogOptions());
        if (!chosen)
            return false;
        target = *chosen;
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
    if (!FileNew())
        return false;
    std::string fileName;
    if (reopenCaption) {
        for (char c : *reopenCaption)
            if (c != '&')
                fileName += c;
    } else {
        std::vector<std::string> chosen = Prompts().OpenDialog(libraryDialogOptions());
        if (chosen.empty())
            return false;
        fileName = chosen.front();
    }
    openFile(fileName);
    return true;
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
    RemoveSaveLeftover(fileName, fileSignature());
    LoadFromFile(fileName);
    CurrentFileName = fileName;
    if (OnFileAdopted)
        OnFileAdopted(fileName);
}
