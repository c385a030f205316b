// The thumbnail and preview caches: ready bitmaps by file path, most recently used first. The
// caches never decode; the loader (ImageLoader.h) fills them on the main thread.
#pragma once

#include "model/ImageDecoder.h"
#include "platform/TBitmap.h"

#include <cstddef>
#include <list>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

// One cache, keyed by the exact bytes of a path. An entry keeps the stamp of the file it was
// made from and is dropped when the file's size or modification time changes; a file that is
// gone keeps its entry, as nothing newer can be shown. A failed decode is kept too (no image,
// its error), so the file is not decoded again until it changes. Entries beyond Capacity, or
// beyond ByteLimit in all, are freed least recently used first, but never the newest one.
// Images are shared: a bitmap pushed out stays alive for whoever still draws it.
// Main thread only.
class ImageCache {
public:
    struct Entry {
        std::string Path;
        FileStamp Stamp;
        std::shared_ptr<const TBitmap> Image; // null when the file could not be decoded
        std::string Error;
        std::size_t Bytes = 0;
    };

    explicit ImageCache(std::size_t capacity, std::size_t byteLimit = SIZE_MAX);
    ImageCache(const ImageCache&) = delete;
    ImageCache& operator=(const ImageCache&) = delete;

    // The entry for path, moved to the front; nullptr when there is none or the file changed
    // since (that entry is then freed). The pointer holds until the cache next changes.
    const Entry* Find(const std::string& path);
    // Adds or replaces the entry for path at the front, then frees what the limits exceed, and
    // returns the new entry (it stays while the cache does not change).
    const Entry& Store(std::string path, FileStamp stamp, std::shared_ptr<const TBitmap> image,
        std::string error = {});
    void Clear();

    std::size_t Capacity() const noexcept { return m_capacity; }
    std::size_t ByteLimit() const noexcept { return m_byteLimit; }
    std::size_t Count() const noexcept { return m_entries.size(); }
    std::size_t Bytes() const noexcept { return m_bytes; }
    // The cached paths, most recently used first.
    std::vector<std::string> Paths() const;

private:
    void erase(std::list<Entry>::iterator it);

    std::size_t m_capacity;
    std::size_t m_byteLimit;
    std::size_t m_bytes = 0;
    std::list<Entry> m_entries;
    std::unordered_map<std::string, std::list<Entry>::iterator> m_index;
};

constexpr std::size_t ThumbnailCacheCapacity = 100;
constexpr std::size_t PreviewCacheCapacity = 10;
constexpr std::size_t PreviewCacheByteLimit = std::size_t(256) << 20;

// The program's two caches, made on first use and living for the whole run.
ImageCache& ThumbnailCache();
ImageCache& PreviewCache();
ImageCache& CacheFor(PictureKind kind);
// Free every bitmap of a cache (those still drawn somewhere live on with their users).
void ClearThumbnailCache();
void ClearPreviewCache();
