// Library files from untrusted bytes, opened the way the File menu opens one but without a
// window. A refused file must raise EReadError and leave the open library exactly as it was; an
// accepted one must leave both trees consistent and every file findable by its path.
#include "LibraryFixture.h"
#include "TreeInvariants.h"
#include "platform/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>

namespace {

[[noreturn]] void fail(const std::string& what)
{
    std::fprintf(stderr, "fuzz target: %s\n", what.c_str());
    std::fflush(stderr);
    std::abort();
}

// The reader opens files by name: the input goes into an in-memory file that is reached by a
// path, so no run leaves files behind.
const std::string& inputFile(const std::uint8_t* data, std::size_t size)
{
    static const int fd = memfd_create("library-input", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0 || ftruncate(fd, 0) != 0)
        fail("cannot make the input file");
    std::size_t written = 0;
    while (written < size) {
        ssize_t n = pwrite(fd, data + written, size - written, static_cast<off_t>(written));
        if (n <= 0)
            fail("cannot write the input file");
        written += static_cast<std::size_t>(n);
    }
    return path;
}

void requireConsistent(const treeview::TBaseTree& tree, const char* name)
{
    std::string broken = treetest::CheckTreeInvariants(tree);
    if (!broken.empty())
        fail(std::string(name) + " broken: " + broken);
}

// Everything a load may change, as text.
std::string state(LibraryFixture& f)
{
    std::string out = f.filesDump() + "|" + f.albumDump() + "|";
    for (int i = 0; i < f.attributes.Count(); ++i)
        out += f.attributes[i] + ",";
    const TScanSettings& scan = f.library.Scan;
    return out + "|" + scan.ScanFileTypes + "|" + scan.ScanInclusionTerms + "|"
        + scan.ScanExclusionTerms + "|" + (scan.ScanSubdirectories ? "sub" : "") + "|"
        + (f.library.Modified ? "modified" : "");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& fileName = inputFile(data, size);

    // An open library with a file, an album entry and an attribute, all of which a refused
    // file must leave in place.
    LibraryFixture f;
    f.addAttribute("Kept", atText, 0);
    TFileInfo* kept = f.library.AddFileToLibrary("/kept/k.jpg");
    f.addAlbum(nullptr, "Kept album", kept);
    f.library.Scan.ScanInclusionTerms = "kept";
    const std::string before = state(f);

    try {
        f.library.LoadFromFile(fileName);
    } catch (const EReadError&) {
        if (state(f) != before)
            fail("a refused file changed the library");
        requireConsistent(f.files, "file tree");
        requireConsistent(f.album, "album tree");
        return 0;
    } catch (const Exception& e) {
        fail("the reader failed with another exception than EReadError: " + e.Message());
    }

    requireConsistent(f.files, "file tree");
    requireConsistent(f.album, "album tree");
    if (f.library.Modified)
        fail("an opened library counts as modified");
    for (auto node = f.files.GetFirst(); node; node = f.files.GetNext(node)) {
        const TFileInfo* info = Library::Data(f.files, node)->FileInfo;
        if (!info)
            continue;
        if (f.library.FindFileNode(info->FileName) != node)
            fail("\"" + info->FileName + "\" is not found at its own node");
        if (info->TextValues.size() + info->BoolValues.size() + info->NumberValues.size()
            != static_cast<std::size_t>(f.attributes.Count()))
            fail("\"" + info->FileName + "\" has other values than the attributes");
    }
    return 0;
}
