// Pictures for cells and the HTML engine: loading by address, file or stream, the GIF frame
// walk, the picture cache and container, RES:// pictures and file pictures.
#include "grid/PictureContainer.h"

#include "platform/Exceptions.h"
#include "platform/LocaleInfo.h"
#include "platform/Streams.h"
#include "platform/TCanvas.h"

#include <fstream>
#include <map>
#include <sys/stat.h>

namespace grid {

namespace {

// Named picture data, keyed by the upper-cased name; the function-local static is built on first
// use.
std::map<std::string, std::string, std::less<>>& resources()
{
    static std::map<std::string, std::string, std::less<>> items;
    return items;
}

// Little-endian 16-bit value; the caller must have checked that both bytes lie in the data, as
// frameAt does for all 17.
int u16At(std::string_view data, std::size_t at) noexcept
{
    return static_cast<unsigned char>(data[at]) | (static_cast<unsigned char>(data[at + 1]) << 8);
}

// The whole file when it is a regular one within the size limit.
std::string readPictureFile(const std::string& fileName)
{
    // Anything that is not a regular file, or is larger than MaxPictureFileSize, is refused before
    // the file is opened.
    struct stat info { };
    if (stat(fileName.c_str(), &info) != 0 || !S_ISREG(info.st_mode)
        || info.st_size > MaxPictureFileSize)
        throw EFOpenError("Cannot open file \"" + fileName + "\". It is no picture file.");
    std::ifstream in(fileName, std::ios::binary);
    if (!in)
        throw EFOpenError("Cannot open file \"" + fileName + "\".");
    std::string data;
    data.resize(static_cast<std::size_t>(info.st_size));
    in.read(data.data(), info.st_size);
    // Keeps only the bytes actually read, should the file have shrunk since stat.
    data.resize(static_cast<std::size_t>(in.gcount()));
    return data;
}

bool startsWithNoCase(std::string_view text, std::string_view prefix)
{
    return text.size() >= prefix.size() && AnsiUpperCase(text.substr(0, prefix.size())) == prefix;
}

} // namespace

// ---------------------------------------------------------------------------------------------
// [SECTION] GIF structure

bool IsGIFData(std::string_view data) noexcept
{
    // Only the common prefix of the signature is checked, so both the GIF87a and the GIF89a header
    // pass.
    return data.starts_with("GIF8");
}

// A frame starts at a graphic control extension (8 bytes: 0x21 0xF9 0x04, four bytes, the
// terminator) followed by an image descriptor: ',' and left, top, width, height of 16 bits. The
// whole 17 bytes must lie inside the data before any of them is read.
static bool frameAt(std::string_view data, std::size_t at) noexcept
{
    return at + 17 <= data.size() && data[at] == '\x21' && data[at + 1] == '\xF9'
        && data[at + 2] == '\x04' && data[at + 8] == ',';
}

// Counts every byte offset that frameAt matches, scanning byte by byte: -1 for data that is not a
// GIF, 0 for a GIF where no frame pattern is found.
int GifFrameCount(std::string_view data) noexcept
{
    if (!IsGIFData(data))
        return -1;
    int count = 0;
    for (std::size_t at = 0; at < data.size(); ++at) {
        if (frameAt(data, at))
            ++count;
    }
    return count;
}

// Frames count from 1: frame 2 takes its rectangle from the second match, read from the offsets
// after the ',' at at + 8.
bool GifFrameRect(std::string_view data, int frame, GifFrame& rect) noexcept
{
    if (!IsGIFData(data) || frame < 1)
        return false;
    int count = 0;
    for (std::size_t at = 0; at < data.size(); ++at) {
        if (!frameAt(data, at) || ++count != frame)
            continue;
        rect = { u16At(data, at + 9), u16At(data, at + 11), u16At(data, at + 13),
            u16At(data, at + 15) };
        return true;
    }
    return false;
}

void RegisterPictureResource(std::string_view name, std::string data)
{
    // Registering a name again replaces its data; names differing only in case are the same.
    resources()[AnsiUpperCase(name)] = std::move(data);
}

const std::string* FindPictureResource(std::string_view name)
{
    auto& items = resources();
    auto it = items.find(AnsiUpperCase(name));
    return it == items.end() ? nullptr : &it->second;
}

// ---------------------------------------------------------------------------------------------
// [SECTION] THTMLPicture

void THTMLPicture::LoadFromURL(std::string_view url)
{
    // The URL is kept before loading, so the cache finds the picture by it even when loading
    // fails.
    m_url = std::string(url);
    try {
        // The scheme is matched without regard to case; a URL with any other scheme leaves the
        // picture unloaded.
        if (startsWithNoCase(url, "RES://")) {
            if (const std::string* data = FindPictureResource(url.substr(6)))
                loadData(*data);
        } else if (startsWithNoCase(url, "FILE://"))
            LoadFromFile(std::string(url.substr(7)));
    } catch (const Exception&) {
        // The engine draws an empty picture for one it cannot have.
    }
}

void THTMLPicture::LoadFromFile(const std::string& fileName)
{
    loadData(readPictureFile(fileName));
}

void THTMLPicture::LoadFromStream(TStream& stream)
{
    std::string data;
    // Reads in 64 KiB chunks until Read reports zero or a negative count.
    char buffer[65536];
    for (;;) {
        const std::int64_t got = stream.Read(buffer, sizeof buffer);
        if (got <= 0)
            break;
        data.append(buffer, static_cast<std::size_t>(got));
    }
    loadData(std::move(data));
}

void THTMLPicture::SaveToStream(TStream& stream) const
{
    stream.WriteBuffer(m_data.data(), static_cast<std::int64_t>(m_data.size()));
}

void THTMLPicture::loadData(std::string data)
{
    m_data = std::move(data);
    // Every new picture starts at its first frame; OnChange fires only when decode did not throw.
    m_frame = 1;
    decode();
    if (OnChange)
        OnChange(*this);
}

void THTMLPicture::SetFrame(int value)
{
    m_frame = value;
    decode();
    if (OnFrameChange)
        OnFrameChange(*this);
}

void THTMLPicture::decode()
{
    // Image and rectangle are cleared first, so a failed decode leaves an empty picture behind.
    m_image = TBitmap();
    m_frameRect = {};
    if (m_data.empty())
        throw Exception("Empty image stream created");
    // A GIF without frame patterns counts as still; for an animated one a frame out of range keeps
    // a zero rectangle.
    const bool animated = GifFrameCount(m_data) >= 1;
    if (animated && !GifFrameRect(m_data, m_frame, m_frameRect))
        m_frameRect = {};
    try {
        // The loader takes frames from 0, so frame 1 is passed as 0.
        m_image.LoadFromData(m_data, animated ? std::max(m_frame - 1, 0) : 0);
    } catch (const EInvalidGraphic&) {
        m_image = TBitmap();
        // A format error becomes a plain Exception, the kind LoadFromURL catches.
        throw Exception("Could not load image. Invalid format");
    }
}

void THTMLPicture::Draw(TCanvas& canvas, const TRect& rect) const
{
    if (m_image.Empty())
        return;
    if (Stretch)
        canvas.StretchDraw(rect, m_image);
    else
        canvas.Draw(rect.Left, rect.Top, m_image);
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Cache, container, file pictures, the grid's source

THTMLPicture& THTMLPictureCache::AddNew()
{
    // The cache owns its pictures through unique_ptr, so the returned reference stays valid as the
    // vector grows.
    m_items.push_back(std::make_unique<THTMLPicture>());
    return *m_items.back();
}

// A linear search by exact, case-sensitive URL.
THTMLPicture* THTMLPictureCache::FindByURL(std::string_view url) const
{
    for (const auto& item : m_items) {
        if (item->URL() == url)
            return item.get();
    }
    return nullptr;
}

TPictureItem& TPictureContainer::Add()
{
    m_items.push_back(std::make_unique<TPictureItem>());
    return *m_items.back();
}

// Names are compared without regard to case; among duplicates the first one wins.
THTMLPicture* TPictureContainer::FindByName(std::string_view name) const
{
    const std::string wanted = AnsiUpperCase(name);
    for (const auto& item : m_items) {
        if (AnsiUpperCase(item->Name) == wanted)
            return &item->Picture;
    }
    return nullptr;
}

void TFilePicture::SetFilename(std::string value)
{
    m_filename = std::move(value);
    // Size and image are cleared before loading, so a file that cannot be loaded leaves 0 by 0 and
    // nothing to draw.
    m_width = m_height = 0;
    m_image.reset();
    if (m_filename.empty())
        return;
    try {
        auto image = std::make_shared<TBitmap>();
        image->LoadFromData(readPictureFile(m_filename));
        m_width = image->Width();
        m_height = image->Height();
        m_image = std::move(image);
    } catch (const Exception&) {
        // A cell naming a file that cannot be had shows nothing.
    }
}

void TFilePicture::SetPicture(std::string name, const TBitmap& image)
{
    m_filename = std::move(name);
    m_width = image.Width();
    m_height = image.Height();
    // The bitmap is copied into a shared one; an empty image is stored as null, which Draw skips.
    m_image = image.Empty() ? nullptr : std::make_shared<TBitmap>(image);
}

void TFilePicture::Draw(TCanvas& canvas, const TRect& rect) const
{
    if (m_image && !m_filename.empty())
        canvas.StretchDraw(rect, *m_image);
}

void TFilePicture::Assign(const TFilePicture& source)
{
    m_filename = source.m_filename;
    m_width = source.m_width;
    m_height = source.m_height;
    // The bitmap itself is shared with the source through the shared_ptr, not copied.
    m_image = source.m_image;
}

const TBitmap* GridPictureSource::PictureByName(std::string_view name)
{
    THTMLPicture* picture = m_container ? m_container->FindByName(name) : nullptr;
    return picture && !picture->Empty() ? &picture->Bitmap() : nullptr;
}

// A URL is loaded once and kept in the cache even when loading fails, so it is not tried again; an
// empty picture gives null.
const TBitmap* GridPictureSource::PictureByURL(std::string_view url)
{
    THTMLPicture* picture = m_cache.FindByURL(url);
    if (!picture) {
        picture = &m_cache.AddNew();
        picture->LoadFromURL(url);
    }
    return picture->Empty() ? nullptr : &picture->Bitmap();
}

} // namespace grid
