// Library files from untrusted bytes, read by the library file's reader alone and then opened
// the way the File menu opens one, without a window. The reader must refuse with EReadError or
// give what it promises: each path once, values that fit the attributes, and the same bytes when
// written back and read again. The open must refuse what the reader refuses, leaving the open
// library exactly as it was; an accepted file must leave both trees consistent and every file
// findable by its path.
#include "LibraryFixture.h"
#include "TreeInvariants.h"
#include "model/LibraryFile.h"
#include "model/LibraryPaths.h"
#include "platform/Exceptions.h"

#include <cstddef>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <sys/mman.h>
#include <unistd.h>
#include <unordered_set>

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

// An in-memory file for what the reader gave, written back.
const std::string& outputFile()
{
    static const int fd = memfd_create("library-output", MFD_CLOEXEC);
    static const std::string path = "/proc/self/fd/" + std::to_string(fd);
    if (fd < 0)
        fail("cannot make the output file");
    return path;
}

// The bytes contents is saved as; they stay in outputFile().
std::string writtenBytes(const LibraryFile::Contents& contents)
{
    const std::string& path = outputFile();
    {
        TLibraryFileStream stream(path, fmCreate);
        LibraryFile::writeTo(stream, LibraryFile::View(contents));
        stream.FlushBuffer();
    }
    TMemoryStream bytes;
    bytes.LoadFromFile(path);
    return std::string(bytes.Bytes().begin(), bytes.Bytes().end());
}

LibraryFile::Contents readFile(const std::string& fileName)
{
    TLibraryFileStream stream(fileName, fmOpenRead);
    return LibraryFile::readContents(stream);
}

// What the reader alone makes of the file; false when it refuses it.
bool readAlone(const std::string& fileName)
{
    LibraryFile::Contents contents;
    try {
        contents = readFile(fileName);
    } catch (const EReadError&) {
        return false;
    } catch (const Exception& e) {
        fail("the reader failed with another exception than EReadError: " + e.Message());
    }
    std::size_t counts[3] = {};
    for (const auto& attribute : contents.attributes)
        ++counts[static_cast<std::size_t>(attribute->AttrType)];
    std::unordered_set<std::string> keys;
    for (const auto& info : contents.files) {
        if (!keys.insert(pathKey(info->FileName)).second)
            fail("\"" + info->FileName + "\" is read twice");
        if (info->TextValues.size() != counts[atText] || info->BoolValues.size() != counts[atYesNo]
            || info->NumberValues.size() != counts[atNumber])
            fail("\"" + info->FileName + "\" has other values than the attributes");
    }

    // Written and read again, it is what was read.
    try {
        const std::string written = writtenBytes(contents);
        if (writtenBytes(readFile(outputFile())) != written)
            fail("what the reader gave reads back differently");
    } catch (const Exception& e) {
        fail("what the reader gave cannot be written and read again: " + e.Message());
    }
    return true;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size)
{
    const std::string& fileName = inputFile(data, size);
    const bool readable = readAlone(fileName);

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
        if (readable)
            fail("the open refused a file the reader takes");
        if (state(f) != before)
            fail("a refused file changed the library");
        requireConsistent(f.files, "file tree");
        requireConsistent(f.album, "album tree");
        return 0;
    } catch (const Exception& e) {
        fail("the reader failed with another exception than EReadError: " + e.Message());
    }

    if (!readable)
        fail("the open took a file the reader refuses");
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
