// TStream, TMemoryStream and the buffered TFileStream.
#include "platform/Streams.h"

#include "platform/Exceptions.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

// [SECTION] TStream

std::int64_t TStream::Size()
{
    // Measures by seeking: the current position is kept, the end's offset is the size, and the
    // position is then restored.
    std::int64_t position = Seek(0, TSeekOrigin::soCurrent);
    std::int64_t size = Seek(0, TSeekOrigin::soEnd);
    Seek(position, TSeekOrigin::soBeginning);
    return size;
}

void TStream::ReadBuffer(void* buffer, std::int64_t count)
{
    // A count of zero never calls Read, and a short read throws instead of returning a partial
    // count.
    if (count != 0 && Read(buffer, count) != count)
        throw EReadError();
}

void TStream::WriteBuffer(const void* buffer, std::int64_t count)
{
    if (count != 0 && Write(buffer, count) != count)
        throw EWriteError();
}

std::int64_t TStream::CopyFrom(TStream& source, std::int64_t count)
{
    // Zero means the whole source from its start: the source is rewound and its full size copied.
    if (count == 0) {
        source.SetPosition(0);
        count = source.Size();
    }
    // The chunk is at most 65536 bytes and no larger than the copy itself, so copying 100 bytes
    // allocates 100.
    std::vector<std::uint8_t> chunk(
        static_cast<std::size_t>(std::min<std::int64_t>(count, 1 << 16)));
    std::int64_t left = count;
    while (left > 0) {
        std::int64_t n = std::min<std::int64_t>(left, static_cast<std::int64_t>(chunk.size()));
        // ReadBuffer throws if the source ends early, so the return value is always the full
        // count.
        source.ReadBuffer(chunk.data(), n);
        WriteBuffer(chunk.data(), n);
        left -= n;
    }
    return count;
}

// [SECTION] TMemoryStream

std::int64_t TMemoryStream::Read(void* buffer, std::int64_t count)
{
    const auto size = static_cast<std::int64_t>(m_data.size());
    if (count <= 0 || m_position >= size)
        return 0;
    // Clamped to the bytes left; a position at or past the end, which Seek allows, yields 0.
    std::int64_t n = std::min(count, size - m_position);
    std::memcpy(buffer, m_data.data() + m_position, static_cast<std::size_t>(n));
    m_position += n;
    return n;
}

std::int64_t TMemoryStream::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0)
        return 0;
    std::int64_t end = m_position + count;
    // Writing past the end grows the data; bytes between the old size and the position become
    // zero. With size 4 at position 10, writing 2 bytes makes the size 12 and bytes 4 to 9 zero.
    if (end > static_cast<std::int64_t>(m_data.size()))
        m_data.resize(static_cast<std::size_t>(end));
    std::memcpy(m_data.data() + m_position, buffer, static_cast<std::size_t>(count));
    m_position = end;
    return count;
}

std::int64_t TMemoryStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    std::int64_t base = origin == TSeekOrigin::soBeginning ? 0
        : origin == TSeekOrigin::soCurrent                 ? m_position
                                           : static_cast<std::int64_t>(m_data.size());
    std::int64_t target = base + offset;
    // Positions beyond the end are allowed; only negative ones are refused.
    if (target < 0)
        throw EStreamError("Cannot seek to a negative position in a memory stream.");
    m_position = target;
    return m_position;
}

void TMemoryStream::SetSize(std::int64_t size)
{
    if (size < 0)
        throw EStreamError("A memory stream cannot have a negative size.");
    m_data.resize(static_cast<std::size_t>(size));
    // Shrinking pulls the position back to the new end; growing leaves it.
    m_position = std::min(m_position, size);
}

void TMemoryStream::Clear()
{
    m_data.clear();
    m_position = 0;
}

void TMemoryStream::LoadFromStream(TStream& source)
{
    source.SetPosition(0);
    std::int64_t size = source.Size();
    std::vector<std::uint8_t> data(static_cast<std::size_t>(size));
    source.ReadBuffer(data.data(), size);
    // The new data replaces the old only after the whole source was read, so a failed read leaves
    // the stream as it was.
    m_data.swap(data);
    m_position = 0;
}

void TMemoryStream::LoadFromFile(const std::string& fileName)
{
    TFileStream file(fileName, fmOpenRead);
    LoadFromStream(file);
}

void TMemoryStream::SaveToStream(TStream& target)
{
    // The whole content is written, whatever the current position.
    target.WriteBuffer(m_data.data(), static_cast<std::int64_t>(m_data.size()));
}

void TMemoryStream::SaveToFile(const std::string& fileName)
{
    TFileStream file(fileName, fmCreate);
    SaveToStream(file);
    // Flushed here so a write error is thrown to the caller; the destructor would swallow it.
    file.FlushBuffer();
}

// [SECTION] TFileStream

namespace {

std::string systemError(int error)
{
    std::string text = std::strerror(error);
    return text + ".";
}

} // namespace

TFileStream::TFileStream(const std::string& fileName, std::uint16_t mode)
    : m_fileName(fileName)
{
    if (mode == fmCreate) {
        // fmCreate is matched as a whole value and creates or truncates the file; 0666 is further
        // limited by the process umask.
        m_handle = ::open(fileName.c_str(), O_RDWR | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
        if (m_handle < 0)
            throw EFCreateError("Cannot create file \"" + fileName + "\". " + systemError(errno));
    } else {
        int flags = O_CLOEXEC;
        // The low two bits choose the access; any other value opens for reading only.
        switch (mode & 0x0003) {
        case fmOpenWrite:
            flags |= O_WRONLY;
            break;
        case fmOpenReadWrite:
            flags |= O_RDWR;
            break;
        default:
            flags |= O_RDONLY;
            break;
        }
        m_handle = ::open(fileName.c_str(), flags);
        if (m_handle < 0)
            throw EFOpenError("Cannot open file \"" + fileName + "\". " + systemError(errno));
        struct stat info;
        // Opening a directory read-only succeeds on POSIX, so it is caught here and the handle
        // closed before throwing.
        if (::fstat(m_handle, &info) == 0 && S_ISDIR(info.st_mode)) {
            ::close(m_handle);
            m_handle = -1;
            throw EFOpenError("Cannot open file \"" + fileName + "\". It is a directory.");
        }
    }
    m_buffer.resize(static_cast<std::size_t>(BufferSize));
}

// A borrowed handle: m_ownsHandle false keeps the destructor from closing it.
TFileStream::TFileStream(int handle, const std::string& fileName)
    : m_fileName(fileName)
    , m_handle(handle)
    , m_ownsHandle(false)
{
    // The stream starts where the handle stands.
    const off_t position = ::lseek(handle, 0, SEEK_CUR);
    // When lseek fails, as on a pipe, the stream counts from 0.
    m_bufferStart = position > 0 ? std::int64_t(position) : 0;
    m_buffer.resize(static_cast<std::size_t>(BufferSize));
}

TFileStream::~TFileStream()
{
    try {
        // Pending written bytes reach the file here; an error has nowhere to go and is dropped.
        FlushBuffer();
    } catch (const Exception&) {
        // Nowhere to report it: callers that care flush before destruction.
    }
    if (m_handle >= 0 && m_ownsHandle)
        ::close(m_handle);
}

std::int64_t TFileStream::readFromFile(void* buffer, std::int64_t count)
{
    std::int64_t done = 0;
    auto* out = static_cast<std::uint8_t*>(buffer);
    // Loops until count bytes arrive or the file ends, retrying calls interrupted by a signal;
    // fewer than count means end of file.
    while (done < count) {
        ++m_readCalls;
        ssize_t n = ::read(m_handle, out + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n < 0)
            throw EReadError("Cannot read from file \"" + m_fileName + "\". " + systemError(errno));
        if (n == 0)
            break;
        done += n;
    }
    return done;
}

void TFileStream::writeToFile(const void* buffer, std::int64_t count)
{
    std::int64_t done = 0;
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    while (done < count) {
        ++m_writeCalls;
        ssize_t n = ::write(m_handle, in + done, static_cast<std::size_t>(count - done));
        if (n < 0 && errno == EINTR)
            continue;
        if (n <= 0)
            raiseWriteError(n < 0 ? errno : ENOSPC);
        done += n;
    }
}

void TFileStream::raiseWriteError(int error)
{
    throw EWriteError("Cannot write to file \"" + m_fileName + "\". " + systemError(error));
}

void TFileStream::dropReadBuffer()
{
    // The file offset is at the end of the read buffer; move it back to the logical position.
    if (!m_writing && m_bufferLength > 0) {
        // While reading, the file offset sits past the prefetched bytes: with a buffer starting at
        // 0, length 4096 and 10 bytes consumed, the offset goes back to 10.
        std::int64_t logical = m_bufferStart + m_bufferPos;
        ::lseek(m_handle, logical, SEEK_SET);
        m_bufferStart = logical;
    }
    m_bufferPos = 0;
    m_bufferLength = 0;
}

void TFileStream::FlushBuffer()
{
    if (!m_writing || m_bufferPos == 0)
        return;
    std::int64_t pending = m_bufferPos;
    // Keep the bytes buffered until they are written, so a failed flush loses nothing silently.
    writeToFile(m_buffer.data(), pending);
    // The start advances only after writeToFile returns, so a throw leaves the pending bytes and
    // the logical position untouched.
    m_bufferStart += pending;
    m_bufferPos = 0;
}

void TFileStream::Sync()
{
    FlushBuffer();
    // Written bytes are first flushed to the file, then forced to storage.
    if (::fsync(m_handle) != 0)
        raiseWriteError(errno);
}

std::int64_t TFileStream::Read(void* buffer, std::int64_t count)
{
    if (count <= 0)
        return 0;
    // m_bufferStart is the file offset of the buffer's first byte; in reading mode the buffer
    // holds m_bufferLength bytes read ahead with m_bufferPos the next, in writing mode m_bufferPos
    // bytes wait to be written. Flushing leaves the file offset at m_bufferStart with an empty
    // buffer.
    if (m_writing) {
        FlushBuffer();
        m_writing = false;
    }
    auto* out = static_cast<std::uint8_t*>(buffer);
    std::int64_t done = 0;
    while (done < count) {
        std::int64_t available = m_bufferLength - m_bufferPos;
        if (available > 0) {
            std::int64_t n = std::min(available, count - done);
            std::memcpy(out + done, m_buffer.data() + m_bufferPos, static_cast<std::size_t>(n));
            m_bufferPos += n;
            done += n;
            continue;
        }
        // Buffer empty: large requests go straight to the file, small ones refill the buffer.
        m_bufferStart += m_bufferLength;
        m_bufferPos = 0;
        m_bufferLength = 0;
        std::int64_t left = count - done;
        // A request of at least a buffer's size is read straight into the caller's memory,
        // skipping the copy.
        if (left >= BufferSize) {
            std::int64_t n = readFromFile(out + done, left);
            m_bufferStart += n;
            done += n;
            break;
        }
        m_bufferLength = readFromFile(m_buffer.data(), BufferSize);
        // End of file: done stays below count.
        if (m_bufferLength == 0)
            break;
    }
    return done;
}

std::int64_t TFileStream::Write(const void* buffer, std::int64_t count)
{
    if (count <= 0)
        return 0;
    if (!m_writing) {
        // Discarding the read-ahead moves the file offset back to the logical position, where the
        // written bytes must land.
        dropReadBuffer();
        m_writing = true;
    }
    const auto* in = static_cast<const std::uint8_t*>(buffer);
    // When the bytes would overflow the buffer it is flushed; a request of a buffer's size or more
    // then goes straight to the file, a smaller one into the emptied buffer.
    if (m_bufferPos + count > BufferSize) {
        FlushBuffer();
        if (count >= BufferSize) {
            writeToFile(in, count);
            m_bufferStart += count;
            return count;
        }
    }
    std::memcpy(m_buffer.data() + m_bufferPos, in, static_cast<std::size_t>(count));
    m_bufferPos += count;
    return count;
}

std::int64_t TFileStream::Seek(std::int64_t offset, TSeekOrigin origin)
{
    std::int64_t current = m_bufferStart + m_bufferPos;
    // Asking for the position costs no flush or system call.
    if (origin == TSeekOrigin::soCurrent && offset == 0)
        return current;
    std::int64_t target;
    if (origin == TSeekOrigin::soBeginning) {
        target = offset;
    } else if (origin == TSeekOrigin::soCurrent) {
        target = current + offset;
    } else {
        target = Size() + offset;
    }
    if (target < 0)
        throw EStreamError("Cannot seek to a negative position in file \"" + m_fileName + "\".");
    // A target inside the read buffer, its end included, only moves the cursor, and the bytes
    // already read are kept.
    if (!m_writing && target >= m_bufferStart && target <= m_bufferStart + m_bufferLength) {
        m_bufferPos = target - m_bufferStart;
        return target;
    }
    // Otherwise pending writes go out, the buffer is emptied and the file offset moved.
    FlushBuffer();
    m_writing = false;
    m_bufferPos = 0;
    m_bufferLength = 0;
    if (::lseek(m_handle, target, SEEK_SET) < 0)
        throw EStreamError("Cannot seek in file \"" + m_fileName + "\". " + systemError(errno));
    m_bufferStart = target;
    return target;
}

std::int64_t TFileStream::Size()
{
    // Flushed first so the size includes bytes still buffered.
    FlushBuffer();
    struct stat info;
    if (::fstat(m_handle, &info) != 0)
        throw EStreamError(
            "Cannot read the size of file \"" + m_fileName + "\". " + systemError(errno));
    return static_cast<std::int64_t>(info.st_size);
}

void TFileStream::SetSize(std::int64_t size)
{
    // The position is taken before flushing; after truncation the stream is placed at the smaller
    // of it and the new size.
    std::int64_t position = m_bufferStart + m_bufferPos;
    FlushBuffer();
    dropReadBuffer();
    if (::ftruncate(m_handle, size) != 0)
        throw EStreamError(
            "Cannot change the size of file \"" + m_fileName + "\". " + systemError(errno));
    Seek(std::min(position, size), TSeekOrigin::soBeginning);
}
