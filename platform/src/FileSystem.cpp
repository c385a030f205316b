// File-system helpers on POSIX calls.
#include "platform/FileSystem.h"

#include "platform/Exceptions.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <dirent.h>
#include <fcntl.h>
#include <fnmatch.h>
#include <sys/stat.h>
#include <unistd.h>
#include <vector>

namespace {

// Closes a descriptor on every path out, keeping the errno of the failure that got us there.
struct Descriptor {
    // Minus one means nothing to close: close() sets it so the destructor skips a descriptor
    // already closed.
    int fd = -1;
    explicit Descriptor(int value)
        : fd(value)
    {
    }
    Descriptor(const Descriptor&) = delete;
    Descriptor& operator=(const Descriptor&) = delete;
    ~Descriptor()
    {
        if (fd >= 0) {
            // ::close may set errno, so it is saved and restored; a caller returning false after a
            // failed call still reports the original error.
            const int saved = errno;
            ::close(fd);
            errno = saved;
        }
    }
    // Closes now, reporting a failure: a write the system deferred may fail only here.
    bool close()
    {
        // fd is cleared before ::close, so a failing close is never retried by the destructor.
        const int f = fd;
        fd = -1;
        return ::close(f) == 0;
    }
};

// write may take fewer bytes than asked; the loop advances past what was written. For example,
// 70000 bytes written as 65536 then 4464. EINTR retries; any other error returns false with
// write's errno.
bool writeAll(int fd, const char* data, std::size_t size)
{
    while (size > 0) {
        const ssize_t n = ::write(fd, data, size);
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        data += n;
        size -= std::size_t(n);
    }
    return true;
}

// Content, permissions and modification time of in onto out, then onto the disk.
bool copyInto(int in, int out, const struct stat& source)
{
    std::vector<char> buffer(1 << 16);
    for (;;) {
        const ssize_t n = ::read(in, buffer.data(), buffer.size());
        if (n < 0) {
            if (errno == EINTR)
                continue;
            return false;
        }
        // A read of zero bytes is end of file.
        if (n == 0)
            break;
        if (!writeAll(out, buffer.data(), std::size_t(n)))
            return false;
    }
    // 07777 keeps the permission bits with setuid, setgid and sticky, and drops the file-type bits
    // of st_mode.
    if (::fchmod(out, source.st_mode & 07777) != 0)
        return false;
    // futimens takes the access time first, then the modification time.
    const struct timespec times[2] = { source.st_atim, source.st_mtim };
    if (::futimens(out, times) != 0)
        return false;
    // fsync makes the data durable before the caller closes and renames the file.
    return ::fsync(out) == 0;
}

// Returns false so a caller can write "return removeKeepingErrno(...)"; unlink's own errno would
// otherwise hide the copy's error.
bool removeKeepingErrno(const std::string& name)
{
    const int saved = errno;
    ::unlink(name.c_str());
    errno = saved;
    return false;
}

bool matches(const std::string& pattern, const char* name)
{
    // "*.*" is the old spelling of "every name", dot or no dot.
    if (pattern == "*" || pattern == "*.*")
        return true;
    // Flags 0 let wildcards match a leading dot too, so "*" and "a*" treat hidden names like any
    // other.
    return ::fnmatch(pattern.c_str(), name, 0) == 0;
}

// The next entry of the search that matches its pattern and attributes, into rec.
int nextEntry(DIR* dir, const std::string& pattern, int findAttr, std::string& name,
    std::int64_t& size, int& attr)
{
    for (;;) {
        // readdir returns null both at the end and on error; errno reset to 0 tells them apart,
        // and the end is reported as ENOENT.
        errno = 0;
        const dirent* entry = ::readdir(dir);
        if (!entry)
            return errno ? errno : ENOENT;
        if (!matches(pattern, entry->d_name))
            continue;
        struct stat info;
        // An entry removed since the directory was read is no longer there to report.
        if (::fstatat(::dirfd(dir), entry->d_name, &info, AT_SYMLINK_NOFOLLOW) != 0)
            continue;
        int a = 0;
        // A link is flagged, then described by its target; a dangling link keeps its own stat,
        // which is neither directory nor regular, so it gets faSysFile.
        if (S_ISLNK(info.st_mode)) {
            a |= faSymLink;
            struct stat target;
            if (::fstatat(::dirfd(dir), entry->d_name, &target, 0) == 0)
                info = target;
        }
        if (S_ISDIR(info.st_mode))
            a |= faDirectory;
        else if (!S_ISREG(info.st_mode))
            a |= faSysFile;
        const std::string_view n = entry->d_name;
        // Names starting with a dot are hidden, except "." (size 1) and "..".
        if (n.size() > 1 && n[0] == '.' && n != "..")
            a |= faHidden;
        if (!(info.st_mode & S_IWUSR))
            a |= faReadOnly;
        // Hidden, system and directory entries are reported only when findAttr asks for them;
        // read-only and link bits never filter. For example, findAttr faDirectory and an entry
        // ".git" (hidden directory): faHidden survives the mask, so it is skipped.
        if ((a & (faHidden | faSysFile | faDirectory)) & ~findAttr)
            continue;
        name = entry->d_name;
        size = S_ISDIR(info.st_mode) ? 0 : std::int64_t(info.st_size);
        attr = a;
        return 0;
    }
}

} // namespace

bool FileExists(const std::string& fileName)
{
    struct stat info;
    // stat follows links; anything that is not a directory counts, devices and pipes included.
    return ::stat(fileName.c_str(), &info) == 0 && !S_ISDIR(info.st_mode);
}

bool DirectoryExists(const std::string& directory)
{
    struct stat info;
    return ::stat(directory.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

bool ForceDirectories(const std::string& directory)
{
    if (directory.empty())
        throw EInOutError("Cannot create a directory without a name.");
    if (DirectoryExists(directory))
        return true;
    // Each prefix up to a "/" in turn, then the whole name.
    for (std::size_t end = directory.find('/', 1);; end = directory.find('/', end + 1)) {
        // Starting the search at 1 skips a leading root slash: "/a/b" tries "/a", then "/a/b".
        const std::string part = directory.substr(0, end);
        // A prefix ending in "/" comes from a doubled slash ("a//b" gives "a/") and is skipped,
        // its directory having been handled already.
        if (!part.empty() && part.back() != '/' && !DirectoryExists(part)) {
            // Someone else may make it meanwhile; what counts is that it is there.
            if (::mkdir(part.c_str(), 0777) != 0 && !(errno == EEXIST && DirectoryExists(part))) {
                // The name exists but is not a directory, so ENOTDIR tells the caller a component
                // is a file.
                if (errno == EEXIST)
                    errno = ENOTDIR;
                return false;
            }
        }
        if (end == std::string::npos)
            break;
    }
    return true;
}

bool DeleteFile(const std::string& fileName)
{
    return ::unlink(fileName.c_str()) == 0;
}

bool RenameFile(const std::string& oldName, const std::string& newName)
{
    return ::rename(oldName.c_str(), newName.c_str()) == 0;
}

bool CopyFile(const std::string& source, const std::string& target, bool failIfExists)
{
    // O_CLOEXEC keeps the descriptor from leaking into any program this process starts; the
    // Descriptor closes it on every return below.
    Descriptor in(::open(source.c_str(), O_RDONLY | O_CLOEXEC));
    if (in.fd < 0)
        return false;
    struct stat info;
    if (::fstat(in.fd, &info) != 0)
        return false;
    if (S_ISDIR(info.st_mode)) {
        errno = EISDIR;
        return false;
    }
    if (failIfExists) {
        // Created here or not at all: nobody's file is touched, and what fails is ours to remove.
        Descriptor out(::open(target.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600));
        if (out.fd < 0)
            return false;
        // close is checked, since a deferred write error may surface only there.
        if (!copyInto(in.fd, out.fd, info) || !out.close())
            return removeKeepingErrno(target);
        return true;
    }
    // Beside the target, so that the final rename stays on one file system and replaces the
    // target in one step.
    std::string temp = ExtractFileDir(target);
    // mkostemp replaces the trailing XXXXXX with a unique name: target "docs/a.txt" gives
    // "docs/.ovcopy-XXXXXX"; a target with no directory part puts it in the current directory.
    temp = (temp.empty() ? std::string() : IncludeTrailingPathDelimiter(temp)) + ".ovcopy-XXXXXX";
    Descriptor out(::mkostemp(temp.data(), O_CLOEXEC));
    if (out.fd < 0)
        return false;
    if (!copyInto(in.fd, out.fd, info) || !out.close())
        return removeKeepingErrno(temp);
    // rename replaces an existing target in one step; on failure the copy is removed and the
    // target stays as it was.
    if (::rename(temp.c_str(), target.c_str()) != 0)
        return removeKeepingErrno(temp);
    return true;
}

// ---- directory search

TSearchRec::TSearchRec(TSearchRec&& other) noexcept
    : Name(std::move(other.Name))
    , Size(other.Size)
    , Attr(other.Attr)
    , m_dir(other.m_dir)
    , m_pattern(std::move(other.m_pattern))
    , m_findAttr(other.m_findAttr)
{
    // The moved-from record drops the directory so its destructor does not close the one now held
    // here.
    other.m_dir = nullptr;
}

TSearchRec& TSearchRec::operator=(TSearchRec&& other) noexcept
{
    if (this != &other) {
        // Closes this record's own search before taking over the other's.
        FindClose(*this);
        Name = std::move(other.Name);
        Size = other.Size;
        Attr = other.Attr;
        m_dir = other.m_dir;
        m_pattern = std::move(other.m_pattern);
        m_findAttr = other.m_findAttr;
        other.m_dir = nullptr;
    }
    return *this;
}

TSearchRec::~TSearchRec()
{
    FindClose(*this);
}

int FindFirst(const std::string& path, int attr, TSearchRec& rec)
{
    FindClose(rec);
    const std::size_t slash = path.rfind('/');
    const std::string directory = slash == std::string::npos ? std::string(".")
        : slash == 0                                         ? std::string("/")
                                                             : path.substr(0, slash);
    const std::string pattern = slash == std::string::npos ? path : path.substr(slash + 1);
    // A path ending in a slash leaves no pattern to match.
    if (pattern.empty())
        return ENOENT;
    DIR* dir = ::opendir(directory.c_str());
    if (!dir)
        return errno;
    rec.m_dir = dir;
    rec.m_pattern = pattern;
    rec.m_findAttr = attr;
    const int result = nextEntry(dir, pattern, attr, rec.Name, rec.Size, rec.Attr);
    // On any failure, no match included, the record is closed, so a later FindNext returns EBADF.
    if (result != 0)
        FindClose(rec);
    return result;
}

int FindNext(TSearchRec& rec)
{
    if (!rec.m_dir)
        return EBADF;
    return nextEntry(
        static_cast<DIR*>(rec.m_dir), rec.m_pattern, rec.m_findAttr, rec.Name, rec.Size, rec.Attr);
}

void FindClose(TSearchRec& rec)
{
    if (rec.m_dir) {
        ::closedir(static_cast<DIR*>(rec.m_dir));
        rec.m_dir = nullptr;
    }
}

// ---- home folder, current directory and absolute names

std::string HomeFolder()
{
    const char* home = std::getenv("HOME");
    // HOME is used only when it is an absolute name.
    return home && home[0] == '/' ? std::string(home) : std::string("/");
}

std::string GetCurrentDir()
{
    std::string buffer(256, '\0');
    for (;;) {
        if (::getcwd(buffer.data(), buffer.size())) {
            // getcwd wrote a terminated string; the size shrinks to it.
            buffer.resize(std::strlen(buffer.c_str()));
            return buffer;
        }
        if (errno != ERANGE)
            throw EInOutError(
                std::string("Cannot read the current directory. ") + std::strerror(errno) + ".");
        // The buffer doubles on ERANGE: 256, 512, 1024 and so on, until the name fits.
        buffer.resize(buffer.size() * 2);
    }
}

// The name is resolved by text alone, and links are not followed: "/a/b/../c/./d" gives "/a/c/d",
// and ".." above the root is dropped ("/../x" gives "/x").
std::string ExpandFileName(std::string_view fileName)
{
    if (fileName.empty())
        return {};
    const std::string whole = fileName.front() == '/'
        ? std::string(fileName)
        : GetCurrentDir() + "/" + std::string(fileName);
    std::vector<std::string_view> parts;
    std::string_view rest = whole;
    while (!rest.empty()) {
        const std::size_t slash = rest.find('/');
        const std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".")
            continue;
        if (part == "..") {
            if (!parts.empty())
                parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (std::string_view part : parts) {
        out += '/';
        out += part;
    }
    // Every part collapsed ("/", "/.."), so the root is the result, with no extra slash added.
    if (out.empty())
        return "/";
    // A trailing slash in the input is kept: "a/" becomes the current directory plus "/a/".
    if (fileName.back() == '/')
        out += '/';
    return out;
}
