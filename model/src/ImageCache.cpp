// The caches: a list in use order with an index by path beside it.
#include "model/ImageCache.h"

// A capacity of 0 is raised to 1, so the newest entry always fits.
ImageCache::ImageCache(std::size_t capacity, std::size_t byteLimit)
    : m_capacity(std::max<std::size_t>(capacity, 1))
    , m_byteLimit(byteLimit)
{
}

const ImageCache::Entry* ImageCache::Find(const std::string& path)
{
    const auto found = m_index.find(path);
    if (found == m_index.end())
        return nullptr;
    const auto it = found->second;
    const FileStamp now = ReadFileStamp(path);
    // An entry is dropped only when the file still exists with another stamp. A missing file keeps
    // its entry.
    if (now.Exists && now != it->Stamp) {
        erase(it);
        return nullptr;
    }
    // A hit moves to the front, so the back holds the least recently used entry.
    m_entries.splice(m_entries.begin(), m_entries, it);
    return &*it;
}

// Replaces any entry for the same path, counts 4 bytes per pixel, then evicts from the back while
// over count or bytes. The newest entry is never evicted, so one image above the byte limit stays
// on its own. The reference is valid until that entry is erased.
const ImageCache::Entry& ImageCache::Store(
    std::string path, FileStamp stamp, std::shared_ptr<const TBitmap> image, std::string error)
{
    if (const auto found = m_index.find(path); found != m_index.end())
        erase(found->second);
    Entry entry { std::move(path), stamp, std::move(image), std::move(error), 0 };
    if (entry.Image)
        entry.Bytes = std::size_t(entry.Image->Width()) * std::size_t(entry.Image->Height()) * 4;
    m_entries.push_front(std::move(entry));
    m_index.emplace(m_entries.front().Path, m_entries.begin());
    m_bytes += m_entries.front().Bytes;
    while (m_entries.size() > 1 && (m_entries.size() > m_capacity || m_bytes > m_byteLimit))
        erase(std::prev(m_entries.end()));
    return m_entries.front();
}

void ImageCache::Clear()
{
    m_index.clear();
    m_entries.clear();
    m_bytes = 0;
}

std::vector<std::string> ImageCache::Paths() const
{
    std::vector<std::string> paths;
    paths.reserve(m_entries.size());
    for (const Entry& entry : m_entries)
        paths.push_back(entry.Path);
    return paths;
}

void ImageCache::erase(std::list<Entry>::iterator it)
{
    // The byte total is adjusted before erasing, while the entry can still be read.
    m_bytes -= it->Bytes;
    m_index.erase(it->Path);
    m_entries.erase(it);
}

ImageCache& ThumbnailCache()
{
    static ImageCache cache(ThumbnailCacheCapacity);
    return cache;
}

ImageCache& PreviewCache()
{
    static ImageCache cache(PreviewCacheCapacity, PreviewCacheByteLimit);
    return cache;
}

ImageCache& CacheFor(PictureKind kind)
{
    return kind == PictureKind::Thumbnail ? ThumbnailCache() : PreviewCache();
}

void ClearThumbnailCache()
{
    ThumbnailCache().Clear();
}

void ClearPreviewCache()
{
    PreviewCache().Clear();
}
