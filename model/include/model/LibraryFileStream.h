// The file stream every byte of a library file passes through: fixed-width little-endian
// integers and u16-length-prefixed 8-bit strings. Reads never invent bytes: a read that finds
// fewer bytes than it needs raises EReadError saying where the file ends.
#pragma once

#include "platform/Streams.h"

#include <cstdint>
#include <string>
#include <string_view>

class TLibraryFileStream : public TFileStream {
public:
    // mode is fmCreate (0xFFFF) for writing a library, fmOpenRead (0) for reading one.
    TLibraryFileStream(const std::string& fileName, std::uint16_t mode)
        : TFileStream(fileName, mode)
    {
    }
    // Writes a library through an open file that stays the caller's; fileName is for messages.
    TLibraryFileStream(int handle, const std::string& fileName)
        : TFileStream(handle, fileName)
    {
    }

    void WriteInteger(std::int32_t value);
    void WriteByte(std::uint8_t value);
    void WriteSmallInt(std::int16_t value);
    void WriteWord(std::uint16_t value);
    // Raises ERangeError, writing nothing, for a string longer than 65535 bytes.
    void WriteString(std::string_view s);

    std::int32_t ReadInteger();
    std::uint16_t ReadWord();
    std::int16_t ReadSmallInt();
    std::uint8_t ReadByte();
    std::string ReadString();

private:
    void readExact(void* buffer, std::int64_t count, const char* what);
    template <class T> T readAs(const char* what)
    {
        T value;
        readExact(&value, sizeof value, what);
        return value;
    }
};
