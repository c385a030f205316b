// Reading directories for walks over many files: a directory's entries in one pass of getdents
// with the type the file system reports for each, so that a walk stats only what it must; what
// a name resolves to; and the mounts of the kernel's own file systems, which a walk leaves
// alone. Names are bytes, as the file system keeps them. No GUI; callable from any thread.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

// The type of a directory entry. Unknown when the file system does not tell (a walk must stat
// the entry then); Link for a symbolic link, whatever it points to; Other for devices, pipes and
// sockets.
enum class TEntryType : std::uint8_t { Unknown, File, Directory, Link, Other };

// Where a file lives: the same device and inode are the same file, however it is reached.
struct TFileIdentity {
    std::uint64_t Device = 0;
    std::uint64_t Inode = 0;
    bool operator==(const TFileIdentity&) const = default;
};

struct TDirectoryEntry {
    std::string_view Name;
    TEntryType Type = TEntryType::Unknown;
};

// Reads one directory at a time: Open, then ReadEntries, whose names stay valid until the next
// Open. Owns the directory's descriptor while it is open. Not shared between threads.
class DirectoryReader {
public:
    DirectoryReader() = default;
    DirectoryReader(const DirectoryReader&) = delete;
    DirectoryReader& operator=(const DirectoryReader&) = delete;
    ~DirectoryReader();

    // Opens directory (links followed); 0, or the errno value that stopped it (ENOTDIR for a
    // name that is not a directory).
    int Open(const std::string& directory);
    // The open directory's device and inode.
    TFileIdentity Identity() const noexcept { return m_identity; }
    // Whether the open directory lies on proc or sysfs, by the file system's magic number.
    bool OnKernelFileSystem() const;
    // Reads every entry of the open directory, "." and ".." left out, in the file system's order,
    // and closes it. 0, or the errno value that stopped the reading (no entries then).
    int ReadEntries();
    const std::vector<TDirectoryEntry>& Entries() const noexcept { return m_entries; }
    void Close() noexcept;

private:
    int m_fd = -1;
    TFileIdentity m_identity;
    std::vector<char> m_buffer;
    std::vector<TDirectoryEntry> m_entries;
};

// What path names once links are followed: File, Directory or Other, or Unknown when it names
// nothing (a dangling link, a link loop, a name gone since it was listed). Without followLinks a
// link is reported as Link. Fills identity when given.
TEntryType StatEntry(
    const std::string& path, TFileIdentity* identity = nullptr, bool followLinks = true);

// The devices of the mounted proc, sysfs and devtmpfs file systems, as /proc/self/mountinfo
// lists them; empty when it cannot be read.
std::vector<std::uint64_t> KernelFileSystemDevices();
// The devices of those mounts in the text of a mountinfo file.
std::vector<std::uint64_t> KernelFileSystemDevices(std::string_view mountInfo);
