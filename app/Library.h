// The open library without its window: the two trees' contents, the attribute list, the scan
// settings, placing files, clearing, and opening and saving library files (whose form
// model/LibraryFile.h reads and writes). Dialogs, progress display and the recent-files list
// belong to the main window, which drives this class.
#pragma once

#include "ChildIndex.h"
#include "NodeDataItems.h"
#include "RecordDisposal.h"
#include "model/Attributes.h"
#include "model/FileInfo.h"
#include "model/LibraryFile.h"
#include "model/LibraryFileStream.h"
#include "platform/TStringList.h"
#include "treeview/TBaseTree.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_map>

// Holds the library shown in lstFiles (the "/" root, directories and files; each file node
// owns its TFileInfo) and lstAlbum (albums and shared file references). A library file may also
// hold paths written on another system or relative ones (C:\Photos\a.jpg, photos/a.jpg): they
// sit under a top node named by their first name and are kept as written. The trees are the
// caller's; this class installs its free, compare and image handlers on them and keeps an
// index from (parent, caption) to child, where a file node may share its caption with a
// directory beside it. Main thread only.
class Library {
public:
    Library(treeview::TBaseTree& files, treeview::TBaseTree& album, TStringList& attributes);
    Library(const Library&) = delete;
    Library& operator=(const Library&) = delete;
    ~Library();

    treeview::TBaseTree& lstFiles;
    treeview::TBaseTree& lstAlbum;
    // Names as text, TAttribute as owned object, in creation order.
    TStringList& Attributes;
    TScanSettings Scan;
    bool Modified = false;
    bool Busy = false;

    // Raises EInOutError for a path that is not there; replaced by tests and skipped when
    // reading a library file (photos on a disk that is not mounted still belong to it).
    std::function<void(const std::string& fileName)> CheckFileExists;
    // Called after every file, album node and attribute read or written; the window pumps its
    // messages here.
    std::function<void()> OnPump;
    // Makes the stream a save writes through handle (fileName names it in messages); tests
    // replace it to inject write failures.
    std::function<std::unique_ptr<TLibraryFileStream>(int handle, const std::string& fileName)>
        CreateStream;

    // Places an absolute path ("/dir/sub/name.jpg") in lstFiles. Returns the file record of a
    // new file node, or nullptr when the library already holds that path (fileInfo then stays
    // the caller's). Without fileInfo a new record gets the default of every attribute.
    TFileInfo* AddFileToLibrary(const std::string& fileName, TFileInfo* fileInfo = nullptr);
    // Empties both trees and the attribute list, after OnClearing.
    void ClearLibrary();
    // Runs first in every clearing, while the file records still exist (the window lets go of
    // its references to them).
    std::function<void()> OnClearing;
    // The file node of a path placed in the library, or nullptr. Absolute paths match however
    // many slashes separate their names; other paths match exactly as written.
    treeview::PTreeNode FindFileNode(const std::string& fileName) const;

    // Writes the library to a temporary file beside the file fileName names (through links)
    // and renames it over that file once on disk, so a failure or a crash leaves any previous
    // file untouched; the new file keeps the old one's mode and group. Clears Modified on
    // success only.
    void SaveToFile(const std::string& fileName);
    // Reads and checks the whole file, then replaces the library with it. A rejected file
    // raises EReadError (or the error that ended the read) and leaves the library as it was.
    void LoadFromFile(const std::string& fileName);

    // -- Commands of the File menu ----------------------------------------------------------
    // Each asks through the prompts seam. A save or open that fails raises, after the library
    // and CurrentFileName are back as they were; the window's error boundary shows the message.

    // Path of the open library file; empty for a new library.
    std::string CurrentFileName;
    int QueryCounter = 0;
    // The progress window: shown with its text while a file is read or written, closed after.
    std::function<void(const std::string& statusText)> OnShowStatus;
    std::function<void()> OnCloseStatus;
    // A file was saved or opened as CurrentFileName (the window updates its caption and puts
    // the file at the top of its recent list).
    std::function<void(const std::string& fileName)> OnFileAdopted;

    // The folder of the file last chosen in each file dialog; the window keeps them in its
    // settings file. A dialog starts in the open library's folder, else in its own last folder,
    // else in the home folder.
    struct DialogFolders {
        std::string OpenLibrary;
        std::string SaveLibrary;
        std::string AddFiles;
    };
    DialogFolders LastFolders;
    // Where a file dialog whose last folder is lastFolder starts. A folder no longer on disk is
    // passed over, as the dialog would start somewhere unrelated.
    std::string DialogStartFolder(const std::string& lastFolder) const;

    // Offers to save a modified library (Yes, No, Cancel), then empties it. False, with the
    // library kept, when the user cancelled the offer, or agreed to save and then cancelled or
    // failed the save.
    bool FileNew();
    // Saves to CurrentFileName, or to a chosen file when there is none or saveAs is set.
    // False when the dialog was cancelled.
    bool FileSave(bool saveAs);
    // Asks for a file (or takes reopenCaption, a recent-files entry, with every "&" removed),
    // then New, then opens it. False when the dialog was cancelled or New stopped; either
    // leaves the library as it was.
    bool FileOpen(const std::string* reopenCaption = nullptr);
    // New, then opens fileName as it is written (a recent file). False when New stopped.
    bool FileOpenFile(const std::string& fileName);

    // Tree handlers, installed on both trees by the constructor.
    void lstTreesGetImageIndex(treeview::TBaseTree& Sender, treeview::PTreeNode Node,
        treeview::TTreeImageKind Kind, treeview::TColumnIndex Column, bool& Ghosted,
        int& ImageIndex);
    void lstTreesFreeNode(treeview::TBaseTree& Sender, treeview::PTreeNode Node);
    void lstTreesCompareNodes(treeview::TBaseTree& Sender, treeview::PTreeNode Node1,
        treeview::PTreeNode Node2, treeview::TColumnIndex Column, int& Result);

    // The stored path of an album node whose file is not in the library, or nullptr.
    const std::string* MissingPath(treeview::PTreeNode albumNode) const
    {
        return missingPath(lstAlbum, albumNode);
    }

    static TNodeDataItem* Data(const treeview::TBaseTree& tree, treeview::PTreeNode node)
    {
        return tree.GetNodeData<TNodeDataItem>(node);
    }

private:
    // The directory node of the file placed last, by the text of its absolute path up to the
    // file's name (the last "/" included). The files of a library file come directory by
    // directory, so most find their directory here without a walk from the top.
    struct LastDirectory {
        std::string_view path;
        treeview::PTreeNode node = nullptr;
    };
    // The directories files were placed in while a library file is read, by the same text as
    // LastDirectory's, so that album entries, which name files all over the library, find
    // their directory in one look-up. Kept for the first MaxReadDirectories only; an entry in a
    // directory past them, or named in another form, is found by FindFileNode.
    using ReadDirectories = std::unordered_map<std::string_view, treeview::PTreeNode>;
    static constexpr std::size_t MaxReadDirectories = 65536;
    treeview::PTreeNode findReadFile(
        const std::string& fileName, const ReadDirectories& directories) const;
    void prefetchReadFile(const std::string& fileName, const ReadDirectories& directories) const;
    // last, when given, is used and kept up to date; the path it keeps must outlive it.
    TFileInfo* placeFile(const std::string& fileName, TFileInfo* fileInfo, bool checkDisk,
        LastDirectory* last = nullptr);
    // The directory under parent with this caption; a new one is added when there is none.
    treeview::PTreeNode childOrAdd(treeview::PTreeNode parent, std::string_view caption);
    // Adds a child of parent holding fileInfo (the record of a new file node, or nullptr for a
    // directory) and indexes it.
    treeview::PTreeNode addChild(
        treeview::PTreeNode parent, std::string_view caption, TFileInfo* fileInfo);
    // The file node under parent with this caption whose record has the path fileName.
    treeview::PTreeNode fileChild(
        treeview::PTreeNode parent, std::string_view caption, std::string_view fileName) const;
    void pump()
    {
        if (OnPump)
            OnPump();
    }
    // The library as a save writes it: the records, captions and paths where the trees hold
    // them, in the trees' walk order.
    LibraryFile::ContentsView contentsView() const;
    // Replaces the library with contents, whose records the file tree takes over.
    void adopt(LibraryFile::Contents&& contents);
    void openFile(const std::string& fileName);
    const std::string* missingPath(const treeview::TBaseTree& tree, treeview::PTreeNode node) const;
    // Empties both trees; what their nodes own is handed to RecordDisposal.
    void clearTrees();

    ChildIndex m_children { lstFiles };
    // While the trees are cleared: where the free handler puts what the nodes owned.
    RecordDisposal::Batch* m_disposal = nullptr;
    // The stored paths of album file entries whose file is not in the library, kept so that
    // saving writes them back as they were read. Few, so kept beside the nodes, not in them.
    std::unordered_map<treeview::PTreeNode, std::string> m_missingPaths;
};

// The caption of a path's file node: its last name, split as the library tree splits the path
// (so C:\Photos\a.jpg ends in a.jpg, and /a/b\c.jpg in b\c.jpg).
std::string_view LibraryCaption(std::string_view fileName);

// Makes a tree other than the library's hold node records: room for them, and their strings
// freed with the nodes. What the tree has already is kept.
void PrepareRecordTree(treeview::TBaseTree& tree);

// The text of a node of either tree: its caption, for every column and text type.
void lstTreesGetText(treeview::TBaseTree& Sender, treeview::PTreeNode Node,
    treeview::TColumnIndex Column, std::u16string& CellText);
