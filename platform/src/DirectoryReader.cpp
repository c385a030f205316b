// Directories read with getdents64 into one buffer that grows as needed, so a directory of any
// size costs one open, a few reads and no stat of its entries.
#include "platform/DirectoryReader.h"

#include <cerrno>
#include <charconv>
#include <dirent.h>
#include <fcntl.h>
#include <fstream>
#include <sstream>
#include <sys/stat.h>
#include <sys/statfs.h>
#include <sys/sysmacros.h>
#include <unistd.h>

namespace {

// From linux/magic.h, which not every system installs.
constexpr long ProcSuperMagic = 0x9fa0;
constexpr long SysfsMagic = 0x62656572;

// DT_UNKNOWN comes from file systems that leave d_type unset, which a caller can resolve with
// StatEntry.
TEntryType typeOf(unsigned char dtype) noexcept
{
    switch (dtype) {
    case DT_REG:
        return TEntryType::File;
    case DT_DIR:
        return TEntryType::Directory;
    case DT_LNK:
        return TEntryType::Link;
    case DT_UNKNOWN:
        return TEntryType::Unknown;
    default:
        return TEntryType::Other;
    }
}

// Links never reach here, because StatEntry returns Link before calling this.
TEntryType typeOfMode(mode_t mode) noexcept
{
    if (S_ISREG(mode))
        return TEntryType::File;
    if (S_ISDIR(mode))
        return TEntryType::Directory;
    return TEntryType::Other;
}

} // namespace

DirectoryReader::~DirectoryReader()
{
    Close();
}

// Can be called again and again; -1 marks no open descriptor.
void DirectoryReader::Close() noexcept
{
    if (m_fd >= 0)
        ::close(m_fd);
    m_fd = -1;
}

// Clears the entries and identity first, so a failed open leaves none of the last directory's
// data. Returns 0 or the errno of open or fstat.
int DirectoryReader::Open(const std::string& directory)
{
    Close();
    m_entries.clear();
    m_identity = {};
    int fd;
    do
        fd = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    while (fd < 0 && errno == EINTR);
    if (fd < 0)
        return errno;
    struct stat st;
    if (::fstat(fd, &st) != 0) {
        const int error = errno;
        ::close(fd);
        return error;
    }
    m_fd = fd;
    // Device and inode, which tell whether two paths name the same directory.
    m_identity = { static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino) };
    return 0;
}

// Needs the open descriptor, so it answers false after ReadEntries, which closes it; call it
// between Open and ReadEntries.
bool DirectoryReader::OnKernelFileSystem() const
{
    struct statfs fs;
    if (m_fd < 0 || ::fstatfs(m_fd, &fs) != 0)
        return false;
    const long magic = static_cast<long>(fs.f_type);
    return magic == ProcSuperMagic || magic == SysfsMagic;
}

// Returns 0 or an errno, EBADF when nothing is open. It closes the descriptor whether or not
// reading succeeds, so reading again needs another Open. Entry names point into m_buffer and last
// until the next ReadEntries.
int DirectoryReader::ReadEntries()
{
    m_entries.clear();
    if (m_fd < 0)
        return EBADF;
    // The whole listing goes into the buffer before any name is taken from it, so that growing
    // the buffer never moves a name already handed out.
    constexpr std::size_t Chunk = 64 * 1024;
    std::size_t used = 0;
    for (;;) {
        // Keeps a full Chunk free after the bytes already read; after one full chunk the buffer
        // grows to 128 KiB.
        if (m_buffer.size() < used + Chunk)
            m_buffer.resize(used + Chunk);
        const ssize_t got = ::getdents64(m_fd, m_buffer.data() + used, Chunk);
        if (got < 0) {
            if (errno == EINTR)
                continue;
            const int error = errno;
            Close();
            return error;
        }
        // A count of 0 marks the end of the directory.
        if (got == 0)
            break;
        used += static_cast<std::size_t>(got);
    }
    Close();
    for (std::size_t at = 0; at < used;) {
        const auto* entry = reinterpret_cast<const struct dirent64*>(m_buffer.data() + at);
        // d_reclen includes padding, so adding it reaches the start of the next record.
        at += entry->d_reclen;
        const std::string_view name(entry->d_name);
        if (name == "." || name == "..")
            continue;
        m_entries.push_back({ name, typeOf(entry->d_type) });
    }
    return 0;
}

// Returns Unknown when stat fails. Identity is written only for entries that are not links, and
// with followLinks set a link reports its target's type.
TEntryType StatEntry(const std::string& path, TFileIdentity* identity, bool followLinks)
{
    struct stat st;
    if ((followLinks ? ::stat(path.c_str(), &st) : ::lstat(path.c_str(), &st)) != 0)
        return TEntryType::Unknown;
    if (S_ISLNK(st.st_mode))
        return TEntryType::Link;
    if (identity)
        *identity
            = { static_cast<std::uint64_t>(st.st_dev), static_cast<std::uint64_t>(st.st_ino) };
    return typeOfMode(st.st_mode);
}

std::vector<std::uint64_t> KernelFileSystemDevices(std::string_view mountInfo)
{
    std::vector<std::uint64_t> devices;
    while (!mountInfo.empty()) {
        const std::size_t end = mountInfo.find('\n');
        std::string_view line = mountInfo.substr(0, end);
        mountInfo.remove_prefix(end == std::string_view::npos ? mountInfo.size() : end + 1);

        // "id parent major:minor root mount-point options [optional fields] - type source ..."
        std::vector<std::string_view> fields;
        // Splits on single spaces and skips empty fields, so double spaces do not shift the field
        // numbers.
        for (std::size_t at = 0; at < line.size();) {
            const std::size_t blank = line.find(' ', at);
            const std::size_t stop = blank == std::string_view::npos ? line.size() : blank;
            if (stop > at)
                fields.push_back(line.substr(at, stop - at));
            at = stop + 1;
        }
        // The search for "-" starts after the six fixed fields, since optional fields may come
        // before it.
        std::size_t dash = 6;
        while (dash < fields.size() && fields[dash] != "-")
            ++dash;
        // Lines with no device field, or no type after "-", are skipped.
        if (fields.size() < 3 || dash + 1 >= fields.size())
            continue;
        const std::string_view type = fields[dash + 1];
        if (type != "proc" && type != "sysfs" && type != "devtmpfs")
            continue;
        const std::string_view numbers = fields[2];
        const std::size_t colon = numbers.find(':');
        unsigned major = 0, minor = 0;
        if (colon == std::string_view::npos
            || std::from_chars(numbers.data(), numbers.data() + colon, major).ec != std::errc()
            || std::from_chars(numbers.data() + colon + 1, numbers.data() + numbers.size(), minor)
                    .ec
                != std::errc())
            continue;
        // Builds the same number that stat reports as st_dev, so it can be compared with a file's
        // device.
        devices.push_back(static_cast<std::uint64_t>(makedev(major, minor)));
    }
    return devices;
}

std::vector<std::uint64_t> KernelFileSystemDevices()
{
    // Reads the whole mount table at once; if it cannot be opened, the list is empty.
    std::ifstream in("/proc/self/mountinfo", std::ios::binary);
    if (!in)
        return {};
    std::stringstream text;
    text << in.rdbuf();
    return KernelFileSystemDevices(text.str());
}
