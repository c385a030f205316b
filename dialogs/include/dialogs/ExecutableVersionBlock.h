// Where an executable keeps its version block: an ELF file in the section OV_VERSION_SECTION
// names (".ov_version", which our build fills), a PE file (PE32 or PE32+) in its RT_VERSION
// resource. Only the headers, tables and directories on the way are read, each checked against
// the file's size and its parent before use.
#pragma once

#include <cstdint>
#include <span>
#include <string>
#include <vector>

class TStream;

// The bytes of a file by position, so that a reader takes only the parts it needs.
class ByteSource {
public:
    virtual ~ByteSource() = default;
    virtual std::uint64_t Size() = 0;
    // Reads out.size() bytes at offset, which the caller has checked against Size().
    virtual void ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) = 0;
};

class MemoryByteSource : public ByteSource {
public:
    explicit MemoryByteSource(std::span<const std::uint8_t> bytes)
        : m_bytes(bytes)
    {
    }
    std::uint64_t Size() override { return m_bytes.size(); }
    void ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    std::span<const std::uint8_t> m_bytes;
};

// A stream's bytes; a read the stream cannot satisfy raises its read error.
class StreamByteSource : public ByteSource {
public:
    explicit StreamByteSource(TStream& stream)
        : m_stream(stream)
    {
    }
    std::uint64_t Size() override;
    void ReadAt(std::uint64_t offset, std::span<std::uint8_t> out) override;

private:
    TStream& m_stream;
};

// The largest version block we take: a block's own length field cannot say more.
constexpr std::uint32_t MaxVersionBlockSize = 64 * 1024;

// The version block of the executable in file. Raises EFileVersionInfoError for a file of
// another kind, one without a block, and one whose headers, tables or directories do not hold
// together.
std::vector<std::uint8_t> readVersionBlock(ByteSource& file);
