// The library file's stream primitives.
#include "model/LibraryFileStream.h"

#include "platform/Exceptions.h"
#include "platform/Strings.h"

#include <bit>

// The Write and Read primitives copy an integer's in-memory bytes straight to or from the stream,
// so the file's byte order matches the host's only on little-endian machines, and this check stops
// the build anywhere else.
static_assert(std::endian::native == std::endian::little,
    "the library primitives copy integers as little-endian bytes");

void TLibraryFileStream::readExact(void* buffer, std::int64_t count, const char* what)
{
    // Read can return fewer bytes than asked near the end of the stream, and the offset is found
    // by subtracting what was consumed from the new position: asking 4 bytes at position 10 with
    // only 2 left gives got 2 and Position 12, so offset 10 is reported.
    std::int64_t got = Read(buffer, count);
    if (got != count) {
        std::int64_t offset = Position() - got;
        throw EReadError("The library file \"" + FileName() + "\" ends unexpectedly: " + what
            + " at offset " + IntToStr(offset) + " needs " + IntToStr(count)
            + (count == 1 ? " byte" : " bytes") + ", but only " + IntToStr(got)
            + (got == 1 ? " remains." : " remain."));
    }
}

void TLibraryFileStream::WriteInteger(std::int32_t value)
{
    WriteBuffer(&value, 4);
}
void TLibraryFileStream::WriteByte(std::uint8_t value)
{
    WriteBuffer(&value, 1);
}
void TLibraryFileStream::WriteSmallInt(std::int16_t value)
{
    WriteBuffer(&value, 2);
}
void TLibraryFileStream::WriteWord(std::uint16_t value)
{
    WriteBuffer(&value, 2);
}

void TLibraryFileStream::WriteString(std::string_view s)
{
    // The length prefix is one 16-bit word, so 65535 bytes is the longest string that can be
    // written.
    if (s.size() > 0xFFFF)
        throw ERangeError();
    WriteWord(static_cast<std::uint16_t>(s.size()));
    if (!s.empty())
        WriteBuffer(s.data(), static_cast<std::int64_t>(s.size()));
}

std::int32_t TLibraryFileStream::ReadInteger()
{
    return readAs<std::int32_t>("an integer");
}
std::uint16_t TLibraryFileStream::ReadWord()
{
    return readAs<std::uint16_t>("a word");
}
std::int16_t TLibraryFileStream::ReadSmallInt()
{
    return readAs<std::int16_t>("a number");
}
std::uint8_t TLibraryFileStream::ReadByte()
{
    return readAs<std::uint8_t>("a byte");
}

std::string TLibraryFileStream::ReadString()
{
    std::uint16_t length = ReadWord();
    // The string is sized first and then filled in place; a zero length reads nothing past the
    // prefix and returns an empty string.
    std::string s(length, ' ');
    if (length > 0)
        readExact(s.data(), length, "a string");
    return s;
}
