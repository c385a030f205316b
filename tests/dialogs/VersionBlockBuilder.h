// Version blocks put together in tests, in the 32-bit form (UTF-16, a type word in each block)
// or the 16-bit form (8-bit, no type word), with every stored length reachable so that a test
// can damage it.
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace versiontest {

// Wide writes each character as a little-endian 16-bit unit and adds a type word after the value
// length; Narrow keeps only each character's low byte and writes no type word.
enum class Form { Wide, Narrow };

// One block and its subtree. The kind chooses what follows the key: Text writes text, Binary
// writes raw bytes, and None writes nothing and gets a natural value length of 0.
struct Block {
    enum Kind { None, Text, Binary };
    std::string key;
    Kind kind = None;
    std::u16string text; // written with its NUL
    std::vector<std::uint8_t> binary;
    // Stored as given instead of the natural value.
    std::optional<std::uint16_t> valueLength;
    std::optional<std::uint16_t> type;
    std::vector<Block> children;
};

// Where a block's stored fields ended up.
struct BlockPlace {
    // Offset of the block's total-length word; its value-length word follows at start + 2.
    std::size_t start;
    // Offset just past the block's value or last child, before any padding that the next block
    // adds.
    std::size_t end;
    // The enclosing block's end; for the root, the size of the whole output.
    std::size_t parentEnd;
};

struct Written {
    std::vector<std::uint8_t> bytes;
    std::vector<BlockPlace> blocks; // in writing order, the root first
};

class BlockBuilder {
public:
    explicit BlockBuilder(Form form)
        : m_form(form)
    {
    }

    // Clears the previous output first, so one builder can write several roots in turn.
    Written Write(const Block& root)
    {
        m_out = {};
        write(root);
        // The root is always entry 0, because write records a block before its children. Having no
        // parent, it gets the end of the data.
        m_out.blocks[0].parentEnd = m_out.bytes.size();
        return std::move(m_out);
    }

private:
    bool wide() const { return m_form == Form::Wide; }
    void byte(std::uint8_t b) { m_out.bytes.push_back(b); }
    void word(std::uint16_t w)
    {
        byte(std::uint8_t(w & 0xFF));
        byte(std::uint8_t(w >> 8));
    }
    // Pads to a multiple of 4 counted from the start of the output. Since write aligns before
    // every block, each block begins on a 4-byte boundary of the buffer.
    void align()
    {
        while (m_out.bytes.size() % 4 != 0)
            byte(0);
    }
    // Overwrites a little-endian word that is already written; write uses it to fill in a block's
    // total length once its children are known.
    void put(std::size_t at, std::uint16_t w)
    {
        m_out.bytes[at] = std::uint8_t(w & 0xFF);
        m_out.bytes[at + 1] = std::uint8_t(w >> 8);
    }
    // The terminating NUL is two bytes wide in the Wide form and one byte in the Narrow form.
    void string(const std::u16string& s)
    {
        for (char16_t c : s) {
            if (wide())
                word(std::uint16_t(c));
            else
                byte(std::uint8_t(c));
        }
        if (wide())
            word(0);
        else
            byte(0);
    }

    // Writes, in order: padding, a placeholder for the total length, the value length, the type
    // (Wide only), the key with its NUL, padding, the value, and then each child. Returns the
    // block's index in blocks.
    std::size_t write(const Block& b)
    {
        align();
        const std::size_t start = m_out.bytes.size();
        const std::size_t index = m_out.blocks.size();
        m_out.blocks.push_back({ start, 0, 0 });
        // Text is counted in characters with the NUL included, binary in bytes, whatever the form:
        // "1.2.3" gives 6 and {0x34, 0x12} gives 2.
        std::uint16_t naturalLength = 0;
        if (b.kind == Block::Text)
            naturalLength = std::uint16_t(b.text.size() + 1);
        else if (b.kind == Block::Binary)
            naturalLength = std::uint16_t(b.binary.size());
        word(0);
        word(b.valueLength.value_or(naturalLength));
        if (wide())
            word(b.type.value_or(b.kind == Block::Binary ? 0 : 1));
        // Each char of the key becomes one character.
        string(std::u16string(b.key.begin(), b.key.end()));
        align();
        if (b.kind == Block::Text)
            string(b.text);
        else if (b.kind == Block::Binary)
            for (std::uint8_t v : b.binary)
                byte(v);
        std::vector<std::size_t> children;
        for (const Block& child : b.children)
            children.push_back(write(child));
        // Trailing padding is not counted, because the next block's align adds it. The last block
        // therefore ends the data unpadded.
        const std::size_t end = m_out.bytes.size();
        // The difference is cut to 16 bits.
        put(start, std::uint16_t(end - start));
        m_out.blocks[index].end = end;
        // Children learn their parent's end only now, after all of them are written.
        for (std::size_t c : children)
            m_out.blocks[c].parentEnd = end;
        return index;
    }

    Form m_form;
    Written m_out;
};

inline Block text(std::string key, std::u16string value)
{
    Block b;
    b.key = std::move(key);
    b.kind = Block::Text;
    b.text = std::move(value);
    return b;
}

inline Block binary(std::string key, std::vector<std::uint8_t> value)
{
    Block b;
    b.key = std::move(key);
    b.kind = Block::Binary;
    b.binary = std::move(value);
    return b;
}

// No value: kind None gives value length 0 and, in the Wide form, type 1.
inline Block parent(std::string key, std::vector<Block> children)
{
    Block b;
    b.key = std::move(key);
    b.children = std::move(children);
    return b;
}

inline void putDWord(std::vector<std::uint8_t>& out, std::uint32_t v)
{
    for (int i = 0; i < 4; ++i)
        out.push_back(std::uint8_t(v >> (8 * i)));
}

struct Fixed {
    std::uint32_t signature = 0xFEEF04BD;
    std::uint32_t fileVersionMS = 0x00010002;
    std::uint32_t fileVersionLS = 0x00030004;
    std::uint32_t flagsMask = 0x3F;
    std::uint32_t flags = 0;
};

// The value is thirteen little-endian dwords (52 bytes), and the file version pair is written
// twice. A test that stores a value length of 48 relies on this size.
inline Block root(std::vector<Block> children, Fixed fixed = {})
{
    std::vector<std::uint8_t> value;
    for (std::uint32_t v : { fixed.signature, 0x00010000u, fixed.fileVersionMS, fixed.fileVersionLS,
             fixed.fileVersionMS, fixed.fileVersionLS, fixed.flagsMask, fixed.flags, 0x00040004u,
             1u, 0u, 0u, 0u })
        putDWord(value, v);
    Block b = binary("VS_VERSION_INFO", std::move(value));
    b.children = std::move(children);
    return b;
}

// Each entry becomes one little-endian dword of a Translation value under VarFileInfo.
inline Block translations(std::vector<std::uint32_t> entries)
{
    std::vector<std::uint8_t> value;
    for (std::uint32_t e : entries)
        putDWord(value, e);
    return parent("VarFileInfo", { binary("Translation", std::move(value)) });
}

// A block as the program's would look: one English table and its translation.
inline Block typical()
{
    // The table key's two four-digit halves are the translation entry's two 16-bit words, swapped.
    return root({ parent("StringFileInfo",
                      { parent("040904E4",
                          { text("CompanyName", u"Orvik"), text("FileVersion", u"1.2.3"),
                              text("LegalCopyright", u"(c) Orvik") }) }),
        translations({ 0x04E40409 }) });
}

} // namespace versiontest
