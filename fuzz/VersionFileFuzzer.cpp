// Untrusted bytes through the updater's version-file reader and the file-name extraction: the
// reader must end in a file or a reason, an accepted file must name a version and list only
// fetchable files, and no name may step out of the download folder.
#include "OVVersionFile.h"
#include "platform/HttpClient.h"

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

void checkName(std::string_view url)
{
    const std::optional<std::string> name = UpdateFileName(url);
    if (!name)
        return;
    if (name->empty() || *name == "." || *name == ".." || name->find('/') != std::string::npos
        || name->find('\0') != std::string::npos)
        fail("a name that leaves the folder: " + *name);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string_view bytes(reinterpret_cast<const char*>(data), size);
    const TVersionFile parsed = ParseVersionText(bytes);
    for (const std::string& line : parsed.Notes)
        if (line.find_first_of("\r\n") != std::string::npos)
            fail("a note holding a line break");
    std::string error;
    const std::optional<TVersionFile> file = ReadVersionFile(bytes, error);
    if (file.has_value() == !error.empty())
        fail("a result and a reason together, or neither");
    if (file) {
        if (file->UpdateVer.find_first_not_of(" \t") == std::string::npos)
            fail("an accepted file without a version");
        for (const std::string& url : file->Files)
            if (!IsHttpUrl(url) || !UpdateFileName(url))
                fail("an accepted file listing " + url);
    }
    checkName(bytes);
    for (const std::string& url : parsed.Files)
        checkName(url);
    return 0;
}
