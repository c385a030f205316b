// Replacing a file in one step, on Linux system calls.
//
// AtomicFile(target): follow links -> open the folder -> remove our leftover -> create the
//   temporary (unnamed with O_TMPFILE, else the fixed name of TemporaryNameOf) -> lock it
//   -> old mode and group
// caller writes to Handle()
// Commit: fsync -> link the unnamed file to the fixed name -> rename over the target -> fsync
//   the folder
//
// What proves a file at the fixed name is ours, so that it may be removed: the name itself;
// a regular file (not a link, directory or device) with one name only, owned by our user; not
// locked, as every temporary stays locked by the process writing it for as long as it lives;
// and content that starts with the caller's signature (or, cut short, is a start of it). A
// file failing any of these is left alone and the replacement fails instead.
#include "platform/AtomicFile.h"

#include "platform/Exceptions.h"

#include <cerrno>
#include <cstdint>
#include <cstring>
#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

namespace {

const AtomicFileSeams* g_seams = nullptr;

constexpr const char* TemporaryPrefix = ".ov-saving-";
// What earlier versions named the temporary: "." + name + this.
constexpr const char* OldTemporarySuffix = ".ov-saving";
// As the kernel's own limit on following links.
constexpr int MaxLinkHops = 40;

std::string reasonOf(int error)
{
    return std::string(std::strerror(error)) + ".";
}

// Where target lives or would live: the end of its chain of links, each read relative to the
// folder of the link that holds it. Returns false with errno set for a loop.
bool followLinks(const std::string& target, std::string& path)
{
    path = target;
    for (int hop = 0;; ++hop) {
        struct stat info;
        if (::lstat(path.c_str(), &info) != 0 || !S_ISLNK(info.st_mode))
            return true; // missing or not a link: creating it there reports what is wrong
        if (hop == MaxLinkHops) {
            errno = ELOOP;
            return false;
        }
        std::string link(std::size_t(info.st_size > 0 ? info.st_size : 4095) + 1, '\0');
        const ssize_t n = ::readlink(path.c_str(), link.data(), link.size());
        if (n < 0)
            return true;
        link.resize(std::size_t(n));
        if (link.empty() || link.front() == '/') {
            path = link;
        } else {
            const std::size_t slash = path.rfind('/');
            path = slash == std::string::npos ? link : path.substr(0, slash + 1) + link;
        }
    }
}

struct PathParts {
    std::string folder;
    std::string name;
};

PathParts splitPath(const std::string& path)
{
    const std::size_t slash = path.rfind('/');
    if (slash == std::string::npos)
        return { std::string("."), path };
    return { slash == 0 ? std::string("/") : path.substr(0, slash), path.substr(slash + 1) };
}

int openFolder(const std::string& folder)
{
    return ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
}

struct ClosedOnExit {
    int fd;
    ~ClosedOnExit()
    {
        if (fd >= 0) {
            const int saved = errno;
            ::close(fd);
            errno = saved;
        }
    }
};

bool sameFile(const struct stat& a, const struct stat& b)
{
    return a.st_dev == b.st_dev && a.st_ino == b.st_ino;
}

enum class Leftover { None, Removed, NotOurs, Busy };

// Removes the fixed temporary name in folder when the file there is ours (see the top).
Leftover removeLeftover(int folder, const std::string& name, std::string_view signature)
{
    // O_NONBLOCK: a pipe put there must not stop us; O_NOFOLLOW: a link is never ours.
    ClosedOnExit file { ::openat(
        folder, name.c_str(), O_RDONLY | O_NOFOLLOW | O_NONBLOCK | O_CLOEXEC) };
    if (file.fd < 0) {
        // Something we may not open (or a link) is not ours; nothing at all is no leftover.
        struct stat info;
        const bool there = ::fstatat(folder, name.c_str(), &info, AT_SYMLINK_NOFOLLOW) == 0;
        return there ? Leftover::NotOurs : Leftover::None;
    }
    struct stat info;
    if (::fstat(file.fd, &info) != 0 || !S_ISREG(info.st_mode) || info.st_nlink != 1
        || info.st_uid != ::geteuid())
        return Leftover::NotOurs;
    if (::flock(file.fd, LOCK_EX | LOCK_NB) != 0)
        return errno == EWOULDBLOCK ? Leftover::Busy : Leftover::NotOurs;
    std::string head(signature.size(), '\0');
    std::size_t got = 0;
    while (got < head.size()) {
        const ssize_t n = ::pread(file.fd, head.data() + got, head.size() - got, off_t(got));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            return Leftover::NotOurs;
        if (n == 0)
            break;
        got += std::size_t(n);
    }
    if (signature.substr(0, got) != std::string_view(head).substr(0, got))
        return Leftover::NotOurs;
    if (got < head.size() && off_t(got) != info.st_size)
        return Leftover::NotOurs;
    // Holding the lock, the name can only have changed hands before we took it.
    struct stat now;
    if (::fstatat(folder, name.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0 || !sameFile(now, info))
        return Leftover::Busy;
    if (::unlinkat(folder, name.c_str(), 0) != 0)
        return Leftover::NotOurs;
    return Leftover::Removed;
}

bool canLinkUnnamedFiles()
{
    // Linking an unnamed file by its /proc name needs no privilege, unlike AT_EMPTY_PATH.
    static const bool available = ::access("/proc/self/fd", X_OK) == 0;
    return available;
}

bool folderRefuses(int error)
{
    return error == EACCES || error == EPERM || error == EROFS;
}

int createIn(int folder, const char* name, int flags)
{
    if (g_seams && g_seams->CreateError != 0) {
        errno = g_seams->CreateError;
        return -1;
    }
    return ::openat(folder, name, flags | O_CLOEXEC, 0666);
}

} // namespace

// The temporary's name keeps one length whatever the target's is, so that a target whose name
// is at the folder's limit can still be replaced. It stays one per target, fixed across
// versions of the program, so that another replacement of the same target meets it and a
// leftover is found again.
std::string TemporaryNameOf(std::string_view name)
{
    std::uint64_t hash = 14695981039346656037ull; // FNV-1a
    for (const char c : name) {
        hash ^= std::uint8_t(c);
        hash *= 1099511628211ull;
    }
    static constexpr char Digits[] = "0123456789abcdef";
    std::string result = TemporaryPrefix;
    for (int shift = 60; shift >= 0; shift -= 4)
        result += Digits[(hash >> shift) & 0xf];
    return result;
}

void SetAtomicFileSeams(const AtomicFileSeams* seams)
{
    g_seams = seams;
}

AtomicFile::AtomicFile(const std::string& target, std::string_view signature)
    : m_target(target)
    , m_signature(signature)
{
    try {
        open();
    } catch (...) {
        drop();
        throw;
    }
    step("created");
}

void AtomicFile::open()
{
    std::string real;
    if (!followLinks(m_target, real))
        fail(reasonOf(errno));
    PathParts parts = splitPath(real);
    const std::string& folder = parts.folder;
    m_name = std::move(parts.name);
    m_temporaryName = TemporaryNameOf(m_name);
    m_folder = openFolder(folder);
    if (m_folder < 0)
        fail(reasonOf(errno));
    // A new name too long for the folder is found now rather than after the whole content is
    // written.
    const long longestName = ::fpathconf(m_folder, _PC_NAME_MAX);
    if (longestName > 0 && m_name.size() > std::size_t(longestName))
        fail(reasonOf(ENAMETOOLONG));

    const Leftover leftover = removeLeftover(m_folder, m_temporaryName, m_signature);
    auto inTheWay = [&](Leftover what) {
        if (what == Leftover::Busy)
            fail("another save of it is under way.");
        fail("\"" + folder + "/" + m_temporaryName
            + "\" is in the way and was not made by this program.");
    };
    if (leftover == Leftover::NotOurs || leftover == Leftover::Busy)
        inTheWay(leftover);

    auto refused = [&](int error) {
        if (folderRefuses(error))
            fail("its folder \"" + folder + "\" takes no new file. " + reasonOf(error));
        fail(reasonOf(error));
    };
    if (!(g_seams && g_seams->NamedTemporaryOnly) && canLinkUnnamedFiles()) {
        m_fd = createIn(m_folder, ".", O_TMPFILE | O_RDWR);
        if (m_fd >= 0)
            m_unnamed = true;
        else if (errno != EOPNOTSUPP && errno != EISDIR && errno != EINVAL)
            refused(errno);
    }
    if (m_fd < 0) {
        m_fd = createIn(m_folder, m_temporaryName.c_str(), O_RDWR | O_CREAT | O_EXCL | O_NOFOLLOW);
        if (m_fd < 0)
            refused(errno);
    }
    // Nobody else can see an unnamed file yet; a named one may have been taken for a leftover
    // in the moment before the lock. The name is ours to remove only once we hold the lock
    // and it still leads to this file.
    struct stat mine;
    if (::flock(m_fd, LOCK_EX | LOCK_NB) != 0 || ::fstat(m_fd, &mine) != 0)
        inTheWay(Leftover::Busy);
    if (!m_unnamed) {
        struct stat now;
        if (::fstatat(m_folder, m_temporaryName.c_str(), &now, AT_SYMLINK_NOFOLLOW) != 0
            || !sameFile(now, mine))
            inTheWay(Leftover::Busy);
        m_named = true;
    }

    struct stat old;
    if (::fstatat(m_folder, m_name.c_str(), &old, AT_SYMLINK_NOFOLLOW) == 0
        && S_ISREG(old.st_mode)) {
        // The group first: changing it may clear the set-id bits that the mode then restores.
        // Only a group of the user's own may be given, else the folder's stays.
        if (old.st_gid != mine.st_gid && ::fchown(m_fd, uid_t(-1), old.st_gid) != 0
            && errno != EPERM)
            fail(reasonOf(errno));
        if (::fchmod(m_fd, old.st_mode & 07777) != 0)
            fail(reasonOf(errno));
    }
}

AtomicFile::~AtomicFile()
{
    drop();
}

void AtomicFile::drop() noexcept
{
    if (m_named) {
        // Still locked by us, so the name is still this file.
        ::unlinkat(m_folder, m_temporaryName.c_str(), 0);
        m_named = false;
    }
    if (m_fd >= 0)
        ::close(m_fd);
    if (m_folder >= 0)
        ::close(m_folder);
    m_fd = -1;
    m_folder = -1;
}

void AtomicFile::step(std::string_view name) const
{
    if (g_seams && g_seams->OnStep)
        g_seams->OnStep(name);
}

void AtomicFile::fail(const std::string& reason) const
{
    const std::string message = "Cannot create file \"" + m_target + "\"";
    // A reason that is a sentence of its own follows a full stop, a clause a colon.
    const bool sentence = !reason.empty() && reason.front() >= 'A' && reason.front() <= 'Z';
    throw EFCreateError(message + (sentence ? ". " : ": ") + reason);
}

void AtomicFile::Commit()
{
    auto writeError = [&](const std::string& reason) {
        throw EWriteError("Cannot write to file \"" + m_target + "\". " + reason);
    };
    if (::fsync(m_fd) != 0)
        writeError(reasonOf(errno));
    step("synced");
    if (m_unnamed) {
        const std::string self = "/proc/self/fd/" + std::to_string(m_fd);
        auto link = [&] {
            return ::linkat(
                       AT_FDCWD, self.c_str(), m_folder, m_temporaryName.c_str(), AT_SYMLINK_FOLLOW)
                == 0;
        };
        if (!link()) {
            // A leftover can have come since we looked, or another save holds the name.
            if (errno != EEXIST)
                writeError(reasonOf(errno));
            const Leftover leftover = removeLeftover(m_folder, m_temporaryName, m_signature);
            if (leftover == Leftover::Busy)
                writeError("Another save of it is under way.");
            if (leftover != Leftover::Removed)
                writeError("Another file, \"" + m_temporaryName + "\", is in the way beside it.");
            if (!link())
                writeError(reasonOf(errno));
        }
        m_named = true;
        step("linked");
    }
    if (::renameat(m_folder, m_temporaryName.c_str(), m_folder, m_name.c_str()) != 0)
        writeError(reasonOf(errno));
    m_named = false;
    step("renamed");
    // Without this the rename may not survive a power cut. Some file systems cannot sync a
    // folder at all; they keep their entries by other means.
    if (::fsync(m_folder) != 0 && errno != EINVAL)
        writeError(reasonOf(errno));
}

void RemoveSaveLeftover(const std::string& target, std::string_view signature)
{
    std::string real;
    if (!followLinks(target, real))
        return;
    const auto [folder, name] = splitPath(real);
    ClosedOnExit dir { openFolder(folder) };
    if (dir.fd < 0)
        return;
    removeLeftover(dir.fd, TemporaryNameOf(name), signature);
    // Too long a name is simply not found.
    removeLeftover(dir.fd, "." + name + OldTemporarySuffix, signature);
}
