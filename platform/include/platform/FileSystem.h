// File-system helpers on POSIX: what exists, creating folders with their parents, deleting,
// renaming and copying files, searching a directory, and the paths that depend on the current
// directory or the home folder. "/" is the only separator and names compare byte for byte. No
// GUI; callable from any thread. A helper that returns false leaves errno saying why.
#pragma once

#include "platform/Paths.h"

#include <cstdint>
#include <string>
#include <string_view>

// True for an existing name that is not a directory (links followed).
bool FileExists(const std::string& fileName);
bool DirectoryExists(const std::string& directory);
// Creates directory and every missing directory above it; true when it exists afterwards (also
// when it existed before). Raises EInOutError for an empty name.
bool ForceDirectories(const std::string& directory);
// Removes a file (never a directory).
bool DeleteFile(const std::string& fileName);
// Renames or moves a file; a file already named newName is replaced in one step, so nobody
// ever sees neither of the two.
bool RenameFile(const std::string& oldName, const std::string& newName);
// Copies the content, permissions and modification time of source to target. With failIfExists
// an existing target is left alone and the copy fails. Otherwise an existing target is
// replaced only once the whole copy is on disk, so a failed copy (or one of a file onto itself)
// never damages it. A failed copy leaves nothing behind.
bool CopyFile(const std::string& source, const std::string& target, bool failIfExists);

// Attributes of a directory entry. On Linux a name starting with "." is hidden, anything but a
// regular file or a directory (devices, pipes, sockets, dangling links) is a system file, and a
// file its owner may not write is read-only. faSymLink marks a link (Attr then describes what
// it points to), so a walk can leave linked directories alone.
enum : int {
    faReadOnly = 0x01,
    faHidden = 0x02,
    faSysFile = 0x04,
    faDirectory = 0x10,
    faArchive = 0x20,
    faSymLink = 0x400,
    faAnyFile = 0x3F,
};

// One entry found by FindFirst or FindNext, and the search it belongs to. The search ends with
// FindClose or when the record is destroyed.
struct TSearchRec {
    std::string Name; // the name alone, without the directory
    std::int64_t Size = 0; // bytes; 0 for a directory
    int Attr = 0;

    TSearchRec() = default;
    TSearchRec(const TSearchRec&) = delete;
    TSearchRec& operator=(const TSearchRec&) = delete;
    TSearchRec(TSearchRec&& other) noexcept;
    TSearchRec& operator=(TSearchRec&& other) noexcept;
    ~TSearchRec();

private:
    friend int FindFirst(const std::string& path, int attr, TSearchRec& rec);
    friend int FindNext(TSearchRec& rec);
    friend void FindClose(TSearchRec& rec);
    void* m_dir = nullptr;
    std::string m_pattern;
    int m_findAttr = 0;
};

// Searches the directory part of path for names matching its last part, a pattern with * and ?
// ("*" and "*.*" match every name, with a dot or without). Plain files always match; hidden and
// system files and directories only when attr asks for them. The entries come in the file
// system's order, "." and ".." included when directories are asked for, as the system lists
// them. Returns 0 with the first entry in rec, or an errno value (ENOENT when nothing matches).
int FindFirst(const std::string& path, int attr, TSearchRec& rec);
// 0 with the next entry, or an errno value (ENOENT after the last one).
int FindNext(TSearchRec& rec);
void FindClose(TSearchRec& rec);

// $HOME, or "/" when it is not set to an absolute path.
std::string HomeFolder();
// Raises EInOutError when the current directory cannot be read (it was removed, say).
std::string GetCurrentDir();
// The absolute form of fileName: relative to the current directory, "." and ".." and repeated
// "/" resolved by the text alone (links are not followed); a final "/" stays. "" stays "".
std::string ExpandFileName(std::string_view fileName);
