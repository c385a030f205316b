// Untrusted bytes through the version reader, twice: as an executable (ELF or PE) whose version
// block is then walked, and as a version block itself. Each must end in a result or in
// EFileVersionInfoError; a result must hold only well-formed UTF-8 and keep its current table's
// items among all items.
#include "dialogs/ExecutableVersionBlock.h"
#include "dialogs/TFileVersionInfo.h"

#include <algorithm>
#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <span>
#include <string>

namespace {

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// Checks only the shape of each sequence: the lead byte gives the length and every following byte
// must be a continuation byte (10xxxxxx); it returns false on a truncated sequence or a stray lead
// byte.
bool wellFormedUtf8(const std::string& text)
{
    for (std::size_t i = 0; i < text.size();) {
        const auto c = static_cast<unsigned char>(text[i]);
        // For example 0xE2 >> 4 is 0xE, so a three-byte sequence; 0x80 matches no pattern and
        // gives 0, which fails at once.
        const std::size_t length = c < 0x80 ? 1
            : (c >> 5) == 0x6               ? 2
            : (c >> 4) == 0xE               ? 3
            : (c >> 3) == 0x1E              ? 4
                                            : 0;
        // Comparing against the bytes left rather than i + length keeps the sum from running past
        // the end of the text.
        if (length == 0 || text.size() - i < length)
            return false;
        for (std::size_t k = 1; k < length; ++k)
            if ((static_cast<unsigned char>(text[i + k]) >> 6) != 0x2)
                return false;
        i += length;
    }
    return true;
}

void check(const TFileVersionInfo& info)
{
    // Every item must be valid UTF-8 and point at a table that has a language.
    for (const TVersionItem& item : info.AllItems()) {
        if (!wellFormedUtf8(item.Text))
            fail("an item is not well-formed UTF-8");
        if (item.Table < 0 || std::size_t(item.Table) >= info.Languages().size())
            fail("an item's table has no language");
    }
    // Counts the items tagged with the current table; the current table's item list must hold
    // exactly that many.
    std::size_t current = 0;
    for (const TVersionItem& item : info.AllItems())
        current += item.Table == info.LanguageIndex();
    if (current != info.Items().size())
        fail("the current table's items differ from those tagged with it");
    // Runs from one index below the keys to one past KeyCount, so out-of-range indices are also
    // asked; any non-empty value must end some current item after its "=".
    for (int index = -1; index <= TFileVersionInfo::KeyCount + 1; ++index) {
        const std::string value = info.GetKeyValue(index);
        if (!value.empty()
            && std::none_of(info.Items().begin(), info.Items().end(),
                [&](const std::string& item) { return item.ends_with("=" + value); }))
            fail("a key value that is no item's value");
    }
}

// A refusal (EFileVersionInfoError) is expected and ignored; any other Exception aborts, naming
// the way the bytes were read.
template <class Read> void expectResultOrRefusal(const char* as, Read read)
{
    try {
        read();
    } catch (const EFileVersionInfoError&) {
    } catch (const Exception& e) {
        fail(std::string("read as ") + as + ", another exception: " + e.Message());
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::span<const std::uint8_t> bytes(data, size);
    expectResultOrRefusal("an executable", [&] {
        MemoryByteSource file(bytes);
        const std::vector<std::uint8_t> block = readVersionBlock(file);
        // Once the reader returns a block without throwing, it must hold at least one byte and no
        // more than MaxVersionBlockSize.
        if (block.empty() || block.size() > MaxVersionBlockSize)
            fail("a version block of " + std::to_string(block.size()) + " bytes");
        check(TFileVersionInfo::FromBlock(block));
    });
    // The same bytes are also handed straight to the block parser, with no executable around them.
    expectResultOrRefusal("a block", [&] { check(TFileVersionInfo::FromBlock(bytes)); });
    return 0;
}
