// The library's commands without its window: adding files, removing them from the library, and
// the album commands. They work on the open Library, its two trees and the thumbnail tabs'
// lists, ask through the prompts seam, and tell the window through ILibraryCommandsOwner what it
// must let go of or show again. The window's action handlers forward here; running one command
// at a time (none while another pumps its loop) stays the window's. Each family of commands has
// its block below and its part of LibraryCommands.cpp. Main thread only.
//
// Adding:  Adding (Busy set, the library tree in one update bracket; an inner one joins the
//          outer) -> Add per file, failures collected -> Finish: the bracket closes and the tree
//          sorts itself once (toAutoSort) -> one message naming what failed.
// Removal: ask -> Busy -> the removed records in one set -> where the focus goes next
//          -> the tabs' lists swept -> the owner lets go of them -> the album tree swept once
//          -> the library nodes deleted (records freed here, last) -> the focus placed
//          -> Busy cleared -> the owner shows the focused node's files, once.
// Attributes: the dialog (or the pick, then the dialog) -> the files' counts checked -> Busy and
//          the progress window -> every file's slot added or taken out, all put back if
//          anything raises -> the progress window closed, Busy cleared -> the list changed
//          (a deleted attribute let go by the owner first) -> Modified -> the owner shows it.
// Queries: FillSearchIn copies the trees and tabs into the editor's search-in tree, with a map
//          from each copy back to what it stands for -> the editor builds the query and the user
//          ticks nodes -> RunQuery: the lines checked, nothing evaluated on an error -> Busy ->
//          the checked nodes' library subtrees, then album subtrees, then tabs, each file
//          evaluated once -> Busy cleared -> the counter -> the owner shows the result tab.
#pragma once

#include "Library.h"
#include "SearchInSources.h"
#include "ThumbTabs.h"
#include "model/AttributeSlots.h"
#include "model/Query.h"

#include <cstddef>
#include <functional>
#include <string>
#include <vector>

class TOVComboSelectDialog;
namespace treeview {
class TStringTree;
}

// What an attribute command changed, for the window to show.
enum class AttributeChange { Added, Renamed, Deleted };

// What the library commands ask of the window that shows the library.
class ILibraryCommandsOwner {
public:
    // The records in removed are about to be freed, and the tabs' lists hold none of them any
    // more: nothing the window shows may point at one (the current file, the strip's list).
    virtual void ReleaseFiles(const RecordSet& removed) = 0;
    // The tree's focused node is another, or lost files: the window shows its files.
    virtual void ShowFocusedFiles(treeview::TBaseTree& tree) = 0;
    // The attribute is about to be freed: nothing the window shows may point at it.
    virtual void ReleaseAttribute(const TAttribute& attribute) { (void)attribute; }
    // The attribute list or the files' values changed; Busy is clear again.
    virtual void AttributesChanged(AttributeChange change) { (void)change; }
    // Shows a copy of files in the thumbnail tab of that caption (found without regard to ASCII
    // case, or appended) and selects it.
    virtual void ShowFilesInTab(const std::string& caption, const TThumbFileList& files)
    {
        (void)caption;
        (void)files;
    }

protected:
    ~ILibraryCommandsOwner() = default;
};

class LibraryCommands {
public:
    LibraryCommands(Library& library, ThumbTabs& tabs, ILibraryCommandsOwner& owner);
    LibraryCommands(const LibraryCommands&) = delete;
    LibraryCommands& operator=(const LibraryCommands&) = delete;
    ~LibraryCommands();

    // ---- Adding files.

    // One command's adding: Busy and the update bracket of the library tree for its span, and
    // the files that could not be added. One started inside another (the scans of a drop) joins
    // the outer one.
    class Adding {
    public:
        explicit Adding(LibraryCommands& commands);
        Adding(const Adding&) = delete;
        Adding& operator=(const Adding&) = delete;
        ~Adding();

        // Places the file; one gone since it was found or dropped is noted for the message.
        void Add(const std::string& fileName);
        // Ends the outermost command: the tree sorts itself as the bracket closes, then the
        // files that failed are reported once.
        void Finish();

    private:
        void close();

        LibraryCommands& m_commands;
        Adding* m_outer;
        std::vector<std::string> m_failed;
    };

    // Adds the files as one command.
    void AddFiles(const std::vector<std::string>& fileNames);
    // Runs the scan dialog on path and, after OK, adds what it found and keeps its settings.
    void ScanDirectory(const std::string& path);
    // Scans the library tree's focused directory; a message when no directory is focused.
    void ScanSelectedDirectory();

    // ---- Removing from the library.

    // Asks, then removes the library tree's selected nodes with every file below them from the
    // library, the albums and the tabs; directories left empty go too. A focused node that goes
    // hands the focus on, as a file manager does: to the next node beside it that stays, else
    // the one before it, else the nearest directory above it that stays.
    void RemoveFromLibrary();

    // ---- Albums.

    void NewAlbum();
    // Under the album tree's focused album.
    void NewSubAlbum();
    void RenameAlbum();
    // Asks, then deletes the album tree's selected nodes with their subtrees; the files stay.
    void RemoveFromAlbum();
    // Files the library tree's selected nodes into album: a file once, a directory as every
    // file below it. Nothing for no album or a file reference.
    void FileIntoAlbum(treeview::PTreeNode album);
    // Whether an album tree node refers to a file (one in the library or one missing from it).
    bool IsFileReference(treeview::PTreeNode albumNode) const;

    // ---- Attributes.

    // Runs the attribute dialog on attribute: true after OK, with attribute holding what was
    // entered; false after Cancel, with attribute untouched. Unset, New and Edit do nothing.
    std::function<bool(TAttribute& attribute)> AttributeDialog;
    // The pick-one dialog Edit and Delete ask with (not owned); unset, a dialog of their own.
    TOVComboSelectDialog* SelectDialog = nullptr;
    // Runs before file k of a walk over the library's files changes (a raise here undoes the
    // walk, as any failure does).
    std::function<void(std::size_t k)> OnAttributeWalkStep;

    // Runs the dialog on a new attribute and, after OK, gives every file its slot holding the
    // default and appends it to the attribute list.
    void NewAttribute();
    // Picks an attribute and runs the dialog on it; OK renames its list entry. The type never
    // changes, so the files stay as they are.
    void EditAttribute();
    // Picks an attribute, asks, then takes its slot out of every file and frees it.
    void DeleteAttribute();

    // ---- Queries.

    // Fills the query editor's empty search-in tree: "Files" with a copy of the library tree,
    // "Albums" with a copy of the album tree, "Open Queries" with one node per tab in tab order;
    // every node a tri-state check box, unchecked. The map tells what each node stands for; it
    // holds nodes of the library's trees, so it must not outlive them or a change to them.
    SearchInMap FillSearchIn(treeview::TStringTree& searchIn);
    // Adds under targetParent (nullptr: the top level) a copy of sourceNode's children and
    // their subtrees, in their order, leaving out file nodes (and album references to files the
    // library lacks); each copy is mapped to the node it copies, as kind.
    void CopyTree(treeview::TBaseTree& source, treeview::PTreeNode sourceNode,
        treeview::TStringTree& target, treeview::PTreeNode targetParent, SearchInMap& map,
        SearchInSource::Kind kind);
    // Runs query over what the checked nodes of searchIn stand for (a checked node covers its
    // whole subtree) and opens the result in a new tab "Query NNN". A query line that cannot be
    // matched is reported with its row before any file is looked at: then there is no tab, the
    // counter stays and the answer is false.
    bool RunQuery(
        const TQuery& query, const treeview::TStringTree& searchIn, const SearchInMap& map);

private:
    treeview::TBaseTree& files() const noexcept { return m_library.lstFiles; }
    treeview::TBaseTree& albums() const noexcept { return m_library.lstAlbum; }
    void removeNodes(const treeview::TNodeArray& nodes);
    // Where the library tree's focus is once removed has left the library.
    treeview::PTreeNode focusAfterRemoval(const RecordSet& removed) const;
    // Every file record of the library, in the library tree's order.
    FileRecords libraryFiles() const;
    // The position in the attribute list the user picked with the prompt text, or -1 after
    // Cancel or with no valid entry chosen.
    int pickAttribute(const std::string& text);
    // What runs before each file of a walk: the test hook, then the window's pump.
    std::function<void(std::size_t)> walkStep();

    Library& m_library;
    ThumbTabs& m_tabs;
    ILibraryCommandsOwner& m_owner;
    // The adding command under way, or nullptr.
    Adding* m_adding = nullptr;
};
