// Untrusted bytes as the text/uri-list of a drop, through the program's one reader: every path
// read must be absolute and free of NUL bytes, no longer than the text allows; the reading must
// not depend on what follows a line (each line alone, cut at any CR or LF, gives what it gave
// inside the list); and a drop's CF_HDROP block holds exactly the reader's paths.
#include "platform/DataDrag.h"
#include "platform/DroppedFiles.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

namespace {

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const std::vector<std::string> paths = FilePathsFromUriList(bytes);
    std::vector<std::string> lineByLine;
    for (std::string_view rest = bytes; !rest.empty();) {
        const std::size_t end = rest.find_first_of("\r\n");
        for (std::string& path :
            FilePathsFromUriList(rest.substr(0, end == std::string_view::npos ? rest.size() : end)))
            lineByLine.push_back(std::move(path));
        rest.remove_prefix(end == std::string_view::npos ? rest.size() : end + 1);
    }
    if (paths != lineByLine)
        fail("a line read differently inside the list");
    if (FileNamesFromDrop(DropBlockFromUriList(data, size)) != paths)
        fail("the drop block differs from the reader's paths");
    for (const std::string& path : paths) {
        if (path.empty() || path.front() != '/')
            fail("a path that is not absolute: " + path);
        if (path.find('\0') != std::string::npos)
            fail("a path with a NUL byte");
        if (path.size() > size)
            fail("a path longer than the text");
    }
    return 0;
}
