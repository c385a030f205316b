#include "LibraryCommands.h"

#include "LibraryWalk.h"
#include "ScopeGuards.h"
#include "TfrmScanDirectorySettings.h"
#include "dialogs/TOVComboSelectDialog.h"
#include "model/DirectoryScan.h"
#include "platform/Exceptions.h"
#include "platform/ModalForms.h"
#include "platform/Prompts.h"
#include "platform/TCheckBox.h"
#include "platform/TEdit.h"
#include "platform/TLabel.h"

#include <memory>
#include <string_view>

using namespace treeview;

namespace {

// Whether a file at or below node passes test; the walk stops at the first that does.
template <typename Test> bool anyFile(const TBaseTree& files, PTreeNode node, Test&& test)
{
    for (PTreeNode n = node; n;) {
        if (const TFileInfo* info = Library::Data(files, n)->FileInfo) {
            if (test(info))
                return true;
            n = nextOutside(n, node);
        } else {
            n = n->FirstChild ? n->FirstChild : nextOutside(n, node);
        }
    }
    return false;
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

// The library's progress window for the span of a scope: shown with its text, closed on every
// way out, so a failed walk never leaves it up with the window disabled.
class StatusShown {
public:
    StatusShown(Library& library, const std::string& text)
        : m_library(library)
    {
        if (m_library.OnShowStatus)
            m_library.OnShowStatus(text);
    }
    StatusShown(const StatusShown&) = delete;
    StatusShown& operator=(const StatusShown&) = delete;
    ~StatusShown()
    {
        if (m_library.OnCloseStatus)
            m_library.OnCloseStatus();
    }

private:
    Library& m_library;
};

TAttribute& attributeAt(const TStringList& attributes, int index)
{
    return *static_cast<TAttribute*>(attributes.Objects(index));
}

} // namespace

LibraryCommands::LibraryCommands(Library& library, ThumbTabs& tabs, ILibraryCommandsOwner& owner)
    : m_library(library)
    , m_tabs(tabs)
    , m_owner(owner)
{
}

LibraryCommands::~LibraryCommands() = default;

// ---- Adding files

LibraryCommands::Adding::Adding(LibraryCommands& commands)
    : m_commands(commands)
    , m_outer(commands.m_adding)
{
    if (m_outer)
        return;
    m_commands.m_adding = this;
    m_commands.m_library.Busy = true;
    m_commands.files().BeginUpdate();
}

LibraryCommands::Adding::~Adding()
{
    if (!m_outer)
        close();
}

void LibraryCommands::Adding::Add(const std::string& fileName)
{
    Library& library = m_commands.m_library;
    try {
        library.AddFileToLibrary(fileName);
    } catch (const EInOutError&) {
        // Gone since it was found or dropped: the others still go in, and one message says
        // which did not.
        (m_outer ? m_outer : this)->m_failed.push_back(fileName);
    }
    if (library.OnPump)
        library.OnPump();
}

void LibraryCommands::Adding::Finish()
{
    if (m_outer)
        return;
    close();
    if (!m_failed.empty())
        MessageDlg(FailedPathsText(m_failed, "file could not be added", "files could not be added"),
            mtWarning, TMsgDlgButtons { mbOK });
}

void LibraryCommands::Adding::close()
{
    if (m_commands.m_adding != this)
        return;
    m_commands.m_adding = nullptr;
    m_commands.m_library.Busy = false;
    m_commands.files().EndUpdate();
}

void LibraryCommands::AddFiles(const std::vector<std::string>& fileNames)
{
    if (fileNames.empty())
        return;
    Adding adding(*this);
    for (const std::string& file : fileNames)
        adding.Add(file);
    adding.Finish();
}

void LibraryCommands::ScanDirectory(const std::string& path)
{
    Library& library = m_library;
    auto dialog = std::make_unique<TfrmScanDirectorySettings>(nullptr);
    dialog->lblPath->SetCaption(path);
    dialog->edtFileTypes->SetText(library.Scan.ScanFileTypes);
    dialog->edtInclude->SetText(library.Scan.ScanInclusionTerms);
    dialog->edtExclude->SetText(library.Scan.ScanExclusionTerms);
    dialog->cbxSubdirectories->SetChecked(library.Scan.ScanSubdirectories);
    dialog->OnPump = [&library] {
        if (library.OnPump)
            library.OnPump();
    };
    if (ShowModalForm(*dialog) != mrOk)
        return;

    Adding adding(*this);
    const TStringList& found = dialog->FoundFiles;
    for (int i = 0; i < found.Count(); ++i)
        adding.Add(found[i]);
    // Settings do not mark the library modified.
    library.Scan.ScanFileTypes = dialog->edtFileTypes->Text();
    library.Scan.ScanInclusionTerms = dialog->edtInclude->Text();
    library.Scan.ScanExclusionTerms = dialog->edtExclude->Text();
    library.Scan.ScanSubdirectories = dialog->cbxSubdirectories->Checked();
    dialog.reset();
    adding.Finish();
}

void LibraryCommands::ScanSelectedDirectory()
{
    const PTreeNode node = files().FocusedNode();
    if (!node || Library::Data(files(), node)->FileInfo) {
        ShowMessage("You must select a directory.");
        return;
    }
    std::vector<std::string_view> captions;
    for (PTreeNode n = node; n && n != files().RootNode(); n = n->Parent)
        captions.push_back(Library::Data(files(), n)->GetCaption());
    // The top node is "/" itself, or the first name of a path written on another system.
    std::string path(captions.back());
    for (auto caption = captions.rbegin() + 1; caption != captions.rend(); ++caption)
        path = JoinPath(path, *caption);
    ScanDirectory(path);
}

// ---- Removing from the library

void LibraryCommands::RemoveFromLibrary()
{
    const int answer = MessageDlg(
        "Are you sure you wish to remove the selected items from your album library?\r\n"
        "ALL attribute values will be lost!\r\n"
        "(The files will still remain on the disk)",
        mtWarning, TMsgDlgButtons { mbYes, mbNo });
    if (answer == mrNo)
        return;
    removeNodes(files().GetSortedSelection(true));
    m_owner.ShowFocusedFiles(files());
}

void LibraryCommands::removeNodes(const TNodeArray& nodes)
{
    Library& library = m_library;
    TBaseTree& files = this->files();
    TBaseTree& albums = this->albums();
    // Focus changes and strip rebuilding wait while the trees are taken apart.
    FlagGuard busy(library.Busy);

    // Every directory holds a file somewhere below it (directories are made on the way to a
    // file and go with their last one), so a selected node with no file below it is a leaf
    // that is no file: there is none, and nothing of it is removed.
    RecordSet removed;
    TNodeArray deleted;
    for (PTreeNode node : nodes) {
        const std::size_t before = removed.size();
        forEachFile(files, node, [&](PTreeNode, const TFileInfo* info) { removed.insert(info); });
        if (removed.size() != before)
            deleted.push_back(node);
    }
    if (removed.empty())
        return;
    const PTreeNode focus = focusAfterRemoval(removed);

    // Nothing may show or point at a record once it is freed: the tabs' lists lose the removed
    // files, and the window lets go of them (the preview, the File Info grid, the strip).
    m_tabs.RemoveFiles(removed);
    m_owner.ReleaseFiles(removed);

    // The albums' references first, while the records they point at still exist.
    {
        UpdateGuard update(albums);
        for (PTreeNode node = albums.GetFirstNoInit(); node;) {
            const TFileInfo* info = Library::Data(albums, node)->FileInfo;
            if (info && removed.contains(info)) {
                PTreeNode next = nextOutside(node, albums.RootNode());
                albums.DeleteNode(node);
                node = next;
            } else {
                node = albums.GetNextNoInit(node);
            }
        }
    }

    // A directory (and the top node) left without children goes with its last file: from each
    // node the deletion climbs through parents that hold only the way to it.
    {
        UpdateGuard update(files);
        PTreeNode root = files.RootNode();
        for (PTreeNode node : deleted) {
            PTreeNode top = node;
            while (top->Parent != root && top->Parent->ChildCount == 1)
                top = top->Parent;
            files.DeleteNode(top);
        }
    }
    library.Modified = true;

    // The focus stays where it was unless its node went. The node taking it is selected too, so
    // that Delete pressed again goes on with it.
    if (focus != files.FocusedNode()) {
        files.SetFocusedNode(focus);
        if (focus)
            files.SetSelected(focus, true);
    }
}

PTreeNode LibraryCommands::focusAfterRemoval(const RecordSet& removed) const
{
    const TBaseTree& files = this->files();
    // A directory stays while a file below it stays.
    auto stays = [&](PTreeNode node) {
        return anyFile(files, node, [&](const TFileInfo* info) { return !removed.contains(info); });
    };
    auto stayingSibling = [&](PTreeNode node) -> PTreeNode {
        for (PTreeNode n = node->NextSibling; n; n = n->NextSibling)
            if (stays(n))
                return n;
        for (PTreeNode n = node->PrevSibling; n; n = n->PrevSibling)
            if (stays(n))
                return n;
        return nullptr;
    };

    const PTreeNode focused = files.FocusedNode();
    if (!focused || stays(focused))
        return focused;
    if (PTreeNode sibling = stayingSibling(focused))
        return sibling;
    // Nothing beside it stays, so its directory goes too. The focus climbs to the nearest
    // directory that stays (the first whose child on the way up has a sibling that stays), or,
    // with nothing above staying, to a top node beside the one that goes.
    const PTreeNode root = files.RootNode();
    PTreeNode gone = focused;
    while (gone->Parent != root) {
        gone = gone->Parent;
        PTreeNode sibling = stayingSibling(gone);
        if (gone->Parent == root)
            return sibling;
        if (sibling)
            return gone->Parent;
    }
    return nullptr;
}

// ---- Albums

bool LibraryCommands::IsFileReference(PTreeNode albumNode) const
{
    return Library::Data(albums(), albumNode)->FileInfo || m_library.MissingPath(albumNode);
}

void LibraryCommands::NewAlbum()
{
    const std::string name = InputBox("Album Name", "Enter the name of the new album:", "");
    if (name.empty())
        return;
    PTreeNode node = albums().AddChild(nullptr);
    Library::Data(albums(), node)->SetCaption(name);
    albums().InvalidateNode(node);
    m_library.Modified = true;
    albums().SortTree(0, sdAscending);
}

void LibraryCommands::NewSubAlbum()
{
    PTreeNode album = albums().FocusedNode();
    if (!album) {
        ShowMessage("You must select an album to create a sub-album.");
        return;
    }
    if (IsFileReference(album))
        return;
    const std::string name = InputBox("Sub-Album Name", "Enter the name of the new sub-album:", "");
    if (!name.empty()) {
        PTreeNode node = albums().AddChild(album);
        Library::Data(albums(), node)->SetCaption(name);
        albums().InvalidateNode(node);
        albums().SortTree(0, sdAscending);
    }
    // Also for an empty answer, as the program always did.
    m_library.Modified = true;
}

void LibraryCommands::RenameAlbum()
{
    PTreeNode album = albums().FocusedNode();
    if (!album)
        return;
    if (IsFileReference(album)) {
        ShowMessage("You can not rename a file.");
        return;
    }
    TNodeDataItem* data = Library::Data(albums(), album);
    // Cancel gives back the current name, which counts as a change all the same. The list is not
    // sorted again: the album stays where it was until the next sort.
    const std::string name
        = InputBox("Album Name", "Enter a new album name:", std::string(data->GetCaption()));
    if (name.empty())
        return;
    data->SetCaption(name);
    albums().InvalidateNode(album);
    m_library.Modified = true;
}

void LibraryCommands::RemoveFromAlbum()
{
    const int answer
        = MessageDlg("Are you sure you wish to remove the selected items from your album list?\r\n"
                     "(The files will still remain in the library)",
            mtWarning, TMsgDlgButtons { mbYes, mbNo });
    if (answer == mrNo)
        return;
    // References only: the records stay with their library nodes.
    albums().DeleteSelectedNodes();
    // Also with nothing selected.
    m_library.Modified = true;
}

void LibraryCommands::FileIntoAlbum(PTreeNode album)
{
    if (!album || IsFileReference(album))
        return;
    // Nodes below another selected node come with it.
    const TNodeArray nodes = files().GetSortedSelection(true);
    AlbumFiler filer(files(), albums(), album);
    {
        UpdateGuard update(albums());
        for (PTreeNode node : nodes)
            filer.AddNodeToAlbum(node);
    }
    if (filer.Added() == 0)
        return;
    m_library.Modified = true;
    albums().SortTree(0, sdAscending);
}

// ---- Attributes

FileRecords LibraryCommands::libraryFiles() const
{
    FileRecords records;
    for (PTreeNode top = files().RootNode()->FirstChild; top; top = top->NextSibling)
        forEachFile(files(), top, [&](PTreeNode, TFileInfo* info) { records.push_back(info); });
    return records;
}

std::function<void(std::size_t)> LibraryCommands::walkStep()
{
    return [this](std::size_t k) {
        if (OnAttributeWalkStep)
            OnAttributeWalkStep(k);
        if (m_library.OnPump)
            m_library.OnPump();
    };
}

int LibraryCommands::pickAttribute(const std::string& text)
{
    const TStringList& attributes = m_library.Attributes;
    std::unique_ptr<TOVComboSelectDialog> own;
    TOVComboSelectDialog* dialog = SelectDialog;
    if (!dialog) {
        own = std::make_unique<TOVComboSelectDialog>(nullptr);
        dialog = own.get();
    }
    dialog->SetText(text);
    dialog->SetOptions(attributes);
    int result = mrCancel;
    try {
        result = dialog->Execute();
    } catch (...) {
        dialog->SetOptions(TStringList {});
        throw;
    }
    // The options point at the list's attributes, and a deleted one is freed: none stays.
    dialog->SetOptions(TStringList {});
    const int index = dialog->ItemIndex();
    // OK with nothing chosen is taken as Cancel, as the dialog's users all do.
    if (result != mrOk || index < 0 || index >= attributes.Count())
        return -1;
    return index;
}

void LibraryCommands::NewAttribute()
{
    if (!AttributeDialog)
        return;
    auto attribute = std::make_unique<TAttribute>();
    if (!AttributeDialog(*attribute))
        return;
    TStringList& attributes = m_library.Attributes;
    attribute->Index = NextAttributeIndex(attributes, attribute->AttrType);
    const FileRecords records = libraryFiles();
    CheckSlotCounts(records, attribute->AttrType, static_cast<std::size_t>(attribute->Index));
    {
        FlagGuard busy(m_library.Busy);
        StatusShown status(m_library, "Adding attribute to files...");
        AddSlotToFiles(*attribute, records, walkStep());
    }
    // Listed only once every file holds its slot, so nothing shows it half made.
    try {
        const std::string name = attribute->Name;
        attributes.AddObject(name, attribute.get());
    } catch (...) {
        if (attributes.IndexOfObject(attribute.get()) >= 0)
            attribute.release(); // listed after all, with its slots; a change handler raised
        else
            DropAddedSlot(*attribute, records);
        throw;
    }
    attribute.release();
    m_library.Modified = true;
    m_owner.AttributesChanged(AttributeChange::Added);
}

void LibraryCommands::EditAttribute()
{
    if (!AttributeDialog)
        return;
    const int index = pickAttribute("Select attribute to edit:");
    if (index < 0)
        return;
    TAttribute& attribute = attributeAt(m_library.Attributes, index);
    if (!AttributeDialog(attribute))
        return;
    m_library.Attributes.SetString(index, attribute.Name);
    m_library.Modified = true;
    m_owner.AttributesChanged(AttributeChange::Renamed);
}

void LibraryCommands::DeleteAttribute()
{
    TStringList& attributes = m_library.Attributes;
    const int index = pickAttribute("Select attribute to delete:");
    if (index < 0)
        return;
    TAttribute& attribute = attributeAt(attributes, index);
    const int answer = MessageDlg("Are you sure you want to delete this attribute: "
            + attribute.Name + "?\r\n(This attribute will be removed from ALL files)",
        mtWarning, TMsgDlgButtons { mbYes, mbNo });
    if (answer != mrYes)
        return;
    const FileRecords records = libraryFiles();
    CheckSlotCounts(records, attribute.AttrType,
        static_cast<std::size_t>(NextAttributeIndex(attributes, attribute.AttrType)));
    {
        FlagGuard busy(m_library.Busy);
        StatusShown status(m_library, "Removing attribute from files...");
        RemoveSlotFromFiles(attribute, records, walkStep());
    }
    RenumberAfterDelete(attributes, attribute);
    m_owner.ReleaseAttribute(attribute);
    attributes.Delete(index);
    m_library.Modified = true;
    m_owner.AttributesChanged(AttributeChange::Deleted);
}
