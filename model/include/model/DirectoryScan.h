// Finding files under a directory: which names a scan keeps (file types, inclusion and exclusion
// terms) and the walk that applies them. The walk reads each directory once through the layer's
// reader and owns no window: it reports progress and asks whether to go on through callbacks.
#pragma once

#include "platform/DirectoryReader.h"

#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <unordered_set>
#include <vector>

class TStringList;

// Which file names a scan keeps. A name's extension (from its last ".", dot included) must equal
// one of the file types, and then at least one inclusion term (when there are any) and no
// exclusion term must occur in the name. Everything compares with ASCII-only upper-casing;
// terms look at the file's own name, never at its directories.
class ScanRules {
public:
    ScanRules() = default;
    // From the lists as read from comma text. A type whose first character is not "." gets one
    // in front (an empty one becomes "."); an empty term is left out, as it occurs in no name.
    ScanRules(const TStringList& fileTypes, const TStringList& inclusionTerms,
        const TStringList& exclusionTerms);

    bool Matches(std::string_view fileName) const;

private:
    // All upper-cased.
    std::vector<std::string> m_types;
    std::vector<std::string> m_include;
    std::vector<std::string> m_exclude;
};

// One walk over a directory tree. Subdirectories are entered where they are listed, before the
// entries after them (depth first). A directory is entered once however it is reached: a link
// to a directory is followed only when that directory is new to the walk, so loops end; proc,
// sysfs and devtmpfs mounts are never entered. Hidden entries count like any other. Only
// regular files are kept (a link to one counts as a file under its own name). Stats only the
// entries whose type the file system does not report, and links. Main thread or any one thread.
class DirectoryScan {
public:
    DirectoryScan(ScanRules rules, bool subdirectories);

    // As each directory is entered (once per directory), before its entries are read.
    std::function<void(const std::string& directory)> OnDirectory;
    // After each entry; false stops the walk at once.
    std::function<bool()> OnEntry;

    // Walks directory, appending the path of every kept file to found in the order met: the
    // names joined under directory with "/" (never two in a row). False when OnEntry stopped it.
    bool Run(const std::string& directory, TStringList& found);
    // The directories that could not be opened or read, in the order met; the walk went on
    // without them.
    const std::vector<std::string>& Unreadable() const noexcept { return m_unreadable; }

private:
    struct IdentityHash {
        std::size_t operator()(const TFileIdentity& id) const noexcept
        {
            return std::hash<std::uint64_t>()(id.Inode * 0x9E3779B97F4A7C15ull ^ id.Device);
        }
    };
    bool walk(const std::string& directory, std::uint64_t parentDevice, std::size_t depth,
        TStringList& found);
    bool kernelDevice(std::uint64_t device) const;

    ScanRules m_rules;
    bool m_subdirectories;
    std::vector<std::string> m_unreadable;
    std::unordered_set<TFileIdentity, IdentityHash> m_visited;
    std::vector<std::uint64_t> m_kernelDevices;
    // One reader per depth, so that a level's names stay while its subdirectories are read.
    std::vector<std::unique_ptr<DirectoryReader>> m_readers;
};

// path and name joined with one "/" between them.
std::string JoinPath(std::string_view directory, std::string_view name);
