// Streams: the abstract TStream, an in-memory TMemoryStream and a buffered TFileStream.
// Counts and positions are 64-bit; a short transfer is reported by the return value of
// Read and Write and raised as EReadError or EWriteError by ReadBuffer and WriteBuffer.
#pragma once

#include "platform/TObject.h"

#include <cstdint>
#include <string>
#include <vector>

enum class TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream : public TObject {
public:
    // Reads up to count bytes; returns how many were read (fewer at the end of the data).
    virtual std::int64_t Read(void* buffer, std::int64_t count) = 0;
    // Writes up to count bytes; returns how many were written.
    virtual std::int64_t Write(const void* buffer, std::int64_t count) = 0;
    virtual std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) = 0;

    std::int64_t Position() { return Seek(0, TSeekOrigin::soCurrent); }
    void SetPosition(std::int64_t position) { Seek(position, TSeekOrigin::soBeginning); }
    virtual std::int64_t Size();
    virtual void SetSize(std::int64_t size) = 0;

    // Read or write exactly count bytes, else raise EReadError / EWriteError.
    void ReadBuffer(void* buffer, std::int64_t count);
    void WriteBuffer(const void* buffer, std::int64_t count);
    // Copies count bytes from source (the whole source from its start when count is 0).
    std::int64_t CopyFrom(TStream& source, std::int64_t count);
};

class TMemoryStream : public TStream {
public:
    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override { return static_cast<std::int64_t>(m_data.size()); }
    void SetSize(std::int64_t size) override;

    const std::uint8_t* Memory() const noexcept { return m_data.data(); }
    std::uint8_t* Memory() noexcept { return m_data.data(); }
    const std::vector<std::uint8_t>& Bytes() const noexcept { return m_data; }
    void Clear();
    void LoadFromStream(TStream& source);
    void LoadFromFile(const std::string& fileName);
    void SaveToStream(TStream& target);
    void SaveToFile(const std::string& fileName);

private:
    std::vector<std::uint8_t> m_data;
    std::int64_t m_position = 0;
};

// Open modes. Only the access part matters on Linux; the sharing flags are accepted and ignored.
constexpr std::uint16_t fmCreate = 0xFFFF; // create the file, or empty an existing one
constexpr std::uint16_t fmOpenRead = 0x0000;
constexpr std::uint16_t fmOpenWrite = 0x0001;
constexpr std::uint16_t fmOpenReadWrite = 0x0002;
constexpr std::uint16_t fmShareCompat = 0x0000;
constexpr std::uint16_t fmShareExclusive = 0x0010;
constexpr std::uint16_t fmShareDenyWrite = 0x0020;
constexpr std::uint16_t fmShareDenyNone = 0x0040;

// A file stream with a 64 KiB buffer: small reads and writes cost no system call each.
// Buffered writes reach the file on FlushBuffer, Seek, Size, SetSize and destruction. The
// destructor cannot report a failure, so code that must know the data was written calls
// FlushBuffer (or Sync, which also asks the disk to keep it) first.
class TFileStream : public TStream {
public:
    // Raises EFCreateError (fmCreate) or EFOpenError when the file cannot be opened.
    TFileStream(const std::string& fileName, std::uint16_t mode);
    // Reads and writes through handle, an open file that stays the caller's (not closed here);
    // fileName names it in messages.
    TFileStream(int handle, const std::string& fileName);
    TFileStream(const TFileStream&) = delete;
    TFileStream& operator=(const TFileStream&) = delete;
    ~TFileStream() override;

    std::int64_t Read(void* buffer, std::int64_t count) override;
    std::int64_t Write(const void* buffer, std::int64_t count) override;
    std::int64_t Seek(std::int64_t offset, TSeekOrigin origin) override;
    std::int64_t Size() override;
    void SetSize(std::int64_t size) override;

    // Writes buffered bytes to the file; raises EWriteError on failure.
    void FlushBuffer();
    // FlushBuffer, then fsync; raises EWriteError on failure.
    void Sync();

    const std::string& FileName() const noexcept { return m_fileName; }
    // System calls that wrote to the file so far (for tests and benchmarks of buffering).
    std::int64_t WriteCallCount() const noexcept { return m_writeCalls; }
    std::int64_t ReadCallCount() const noexcept { return m_readCalls; }

    static constexpr std::int64_t BufferSize = 64 * 1024;

private:
    std::int64_t readFromFile(void* buffer, std::int64_t count);
    void writeToFile(const void* buffer, std::int64_t count);
    void dropReadBuffer();
    [[noreturn]] void raiseWriteError(int error);

    std::string m_fileName;
    int m_handle = -1;
    bool m_ownsHandle = true;
    std::vector<std::uint8_t> m_buffer;
    // The buffer holds either bytes read from the file at m_bufferStart (m_bufferLength of them,
    // m_bufferPos consumed) or bytes waiting to be written at m_bufferStart (m_bufferPos of them).
    std::int64_t m_bufferStart = 0;
    std::int64_t m_bufferPos = 0;
    std::int64_t m_bufferLength = 0;
    bool m_writing = false;
    std::int64_t m_writeCalls = 0;
    std::int64_t m_readCalls = 0;
};
