// The library file: a library's scan settings, file records, album entries and attributes, read
// whole and checked before anything adopts them, and written back in the same form.
//
// Form: the magic (a string), the version word 1, the scan settings (three strings and a byte),
// then three counted lists: the file records (TFileInfo::SaveToStream), the album entries in
// the walk order of the album tree (level, caption, a byte that says whether a path follows, the
// path) and the attribute records (TAttribute::SaveToStream).
#pragma once

#include "model/Attributes.h"
#include "model/FileInfo.h"
#include "model/LibraryFileStream.h"
#include "model/PageArray.h"

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

// Scan settings a library remembers from its last directory scan.
struct TScanSettings {
    std::string ScanFileTypes = "jpg,jpeg,bmp";
    std::string ScanInclusionTerms;
    std::string ScanExclusionTerms;
    bool ScanSubdirectories = true;
};

namespace LibraryFile {

inline constexpr const char* Magic = "OrvikTechnologies Dovir Ozuze";

// What every library file starts with: the magic as a string, then the version.
std::string Signature();

// An album node as stored: its level (0 at the top; as written, which the entries before it may
// not allow), its caption, and the path of its file when it has one.
struct AlbumEntry {
    std::uint32_t level;
    std::string caption;
    bool hasFile;
    std::string path;
};

// A library file read and checked, owned by no library yet. Each path is there once (of records
// whose paths have one pathKey, the first is kept), each record has one value per attribute of
// each type, and the attributes of a type use the slots from 0 up without gaps. The lists are as
// long as the library and live for one open, so they take their memory straight from the system.
struct Contents {
    TScanSettings scan;
    std::vector<std::unique_ptr<TFileInfo>, PageAllocator<std::unique_ptr<TFileInfo>>> files;
    std::vector<AlbumEntry, PageAllocator<AlbumEntry>> albums;
    std::vector<std::unique_ptr<TAttribute>> attributes;
};

// Reads the library file a new stream is open on, to its end, calling pump after every file record,
// album entry and attribute. Raises EReadError, naming the file and the fault, for a file that is
// not a library of version 1, ends early, counts more than it holds, holds more than it counts,
// or whose attributes and values do not fit together.
Contents readContents(TLibraryFileStream& stream, const std::function<void()>& pump = {});

// What a save writes: the parts of Contents, referring to the records, captions and paths where
// they live (in a library's trees, or in a Contents), so that a save copies none of them.
struct ContentsView {
    struct Album {
        std::int32_t level;
        std::string_view caption;
        bool hasFile;
        std::string_view path;
    };
    TScanSettings scan;
    std::vector<const TFileInfo*, PageAllocator<const TFileInfo*>> files;
    std::vector<Album, PageAllocator<Album>> albums;
    std::vector<const TAttribute*> attributes;
};

// contents as a save would write it; it must outlive the view.
ContentsView View(const Contents& contents);

// Writes a whole library file, calling pump after every file record, album entry and attribute.
// Raises what the stream raises, and ERangeError for a text, count or value the form cannot
// hold (the stream then holds part of the file).
void writeTo(TLibraryFileStream& stream, const ContentsView& contents,
    const std::function<void()>& pump = {});

} // namespace LibraryFile
