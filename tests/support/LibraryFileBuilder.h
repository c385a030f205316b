// Little-endian pieces of a hand-made library file.
#pragma once

#include "model/LibraryFile.h"

#include <cstdint>
#include <string>

struct Builder {
    std::string b;
    Builder& u8(int v)
    {
        b += static_cast<char>(v);
        return *this;
    }
    Builder& u16(int v) { return u8(v & 0xFF).u8((v >> 8) & 0xFF); }
    Builder& i32(std::int64_t v)
    {
        return u16(static_cast<int>(v & 0xFFFF)).u16(static_cast<int>((v >> 16) & 0xFFFF));
    }
    Builder& str(const std::string& s)
    {
        u16(static_cast<int>(s.size()));
        b += s;
        return *this;
    }
    Builder& header(int version = 1)
    {
        return str(LibraryFile::Magic).u16(version).str("jpg").str("").str("").u8(1);
    }
    // A file record with the given value counts.
    Builder& file(const std::string& path, int texts = 0, int bools = 0, int numbers = 0)
    {
        str(path).u16(texts);
        for (int i = 0; i < texts; ++i)
            str("v");
        u16(bools);
        for (int i = 0; i < bools; ++i)
            u8(1);
        u16(numbers);
        for (int i = 0; i < numbers; ++i)
            u16(3);
        return *this;
    }
    Builder& attribute(const std::string& name, int index, int type, int defaultBool = 0)
    {
        return str(name).u16(index).u16(type).str("").u8(defaultBool).u16(0);
    }
    // A file record with one value of each type for the attributes of valuedAttributes. Its
    // first Yes/No byte is 2: Yes, and to be written back as 2.
    Builder& valuedFile(const std::string& path)
    {
        return str(path).u16(1).str("on " + path).u16(2).u8(2).u8(0).u16(1).u16(-3);
    }
    Builder& valuedAttributes()
    {
        return i32(4)
            .attribute("Note", 0, 0)
            .attribute("Seen", 0, 1, 2)
            .attribute("Done", 1, 1)
            .attribute("Stars", 0, 2);
    }
};
