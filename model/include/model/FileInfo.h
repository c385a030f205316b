// One catalogued image file: its full path and one value array per attribute type. The value
// of an attribute sits at that attribute's Index in the array of its type.
#pragma once

#include "model/ImageCache.h"
#include "model/ShortArray.h"
#include "platform/TObject.h"

#include <cstdint>
#include <string>
#include <vector>

class TLibraryFileStream;

class TFileInfo : public TObject {
public:
    explicit TFileInfo(std::string fileName = {})
        : FileName(std::move(fileName))
    {
    }

    std::vector<std::string> TextValues;
    // Yes/No values in the byte they are held in: 0 is No, any other byte Yes. A byte read from
    // a library file is written back as it was. A library has few of either type, so they are
    // held in the record itself.
    ShortArray<std::uint8_t> BoolValues;
    ShortArray<std::int16_t> NumberValues;
    std::string FileName;

    // Built-in field 1 "File Name" or 2 "Path" of FileName; "Unknown" for any other number.
    std::string GetInfoValue(int number) const;

    // What the thumbnail or preview cache holds for FileName now: the bitmap, or no bitmap and
    // why for a file that could not be decoded; nullptr when nothing valid is cached and the
    // loader has to make it (ImageLoader::Fetch looks and asks in one go). Main thread only.
    const ImageCache::Entry* GetThumbnail() const { return ThumbnailCache().Find(FileName); }
    const ImageCache::Entry* GetPreviewImage() const { return PreviewCache().Find(FileName); }

    // The file record: path, then each value array as a u16 count and its elements.
    // Raises ERangeError for a path over 65535 bytes or an array over 65535 elements.
    void SaveToStream(TLibraryFileStream& stream) const;
    // Reads a file record written by SaveToStream. Version must be 1. On any failure the
    // object is left as it was.
    void LoadFromStream(TLibraryFileStream& stream, std::uint16_t version);

    // Records are kept in slabs of their own (FileInfoPool.cpp): a million of them would
    // otherwise pay the heap's header on each.
    static void* operator new(std::size_t size);
    static void operator delete(void* block, std::size_t size) noexcept;
};

// Caption of built-in field 1 ("File Name") or 2 ("Path"); "Unknown" for any other number.
std::string GetInfoName(int number);
