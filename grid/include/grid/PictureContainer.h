// The pictures cells and the HTML engine draw: THTMLPicture (raw data kept, one frame decoded),
// THTMLPictureCache (pictures by address), TPictureContainer (named pictures), the program's
// RES:// pictures, TFilePicture, the cell checker base and the grid's picture source.
#pragma once

#include "grid/HTMLPictureSource.h"
#include "platform/TBitmap.h"
#include "platform/TComponent.h"

#include <memory>
#include <string>
#include <string_view>
#include <vector>

class TCanvas;
class TStream;

namespace grid {

// A GIF's frames: each is a graphic control extension (0x21 0xF9 0x04) followed by an image
// descriptor. Every read is checked against the data's end.
struct GifFrame {
    int Left = 0;
    int Top = 0;
    int Width = 0;
    int Height = 0;
};
bool IsGIFData(std::string_view data) noexcept;
// -1 for data that is no GIF.
int GifFrameCount(std::string_view data) noexcept;
// The rectangle of frame (from 1); false when there is no such frame.
bool GifFrameRect(std::string_view data, int frame, GifFrame& rect) noexcept;

// Pictures the program carries, reached as "RES://name" (names compare upper-cased).
void RegisterPictureResource(std::string_view name, std::string data);
const std::string* FindPictureResource(std::string_view name);

// Files named by texts are read only when they are regular files of at most this size: a FIFO
// or a device would hang the painting that asked.
inline constexpr std::int64_t MaxPictureFileSize = 32 * 1024 * 1024;

// The raw data of one picture and its frame decoded for drawing. Loads raise the decoding
// messages ("Could not load image. Invalid format", ...) as Exception after leaving the picture
// empty; LoadFromURL never raises and leaves a picture it cannot have empty. Main thread only.
class THTMLPicture : public TObject {
public:
    // "RES://name" and "FILE://path" load (compared upper-cased); any other address is only
    // recorded, never fetched.
    void LoadFromURL(std::string_view url);
    // Raises EFOpenError for a missing file, one that is no regular file or one too large.
    void LoadFromFile(const std::string& fileName);
    void LoadFromStream(TStream& stream);
    void SaveToStream(TStream& stream) const;

    const std::string& URL() const noexcept { return m_url; }
    bool Empty() const noexcept { return m_image.Empty(); }
    int Width() const noexcept { return m_image.Width(); }
    int Height() const noexcept { return m_image.Height(); }
    bool IsGIF() const noexcept { return IsGIFData(m_data); }
    int FrameCount() const noexcept { return GifFrameCount(m_data); }
    int Frame() const noexcept { return m_frame; }
    // Decodes the frame (from 1) and fires OnFrameChange.
    void SetFrame(int value);
    // The frame's place in the GIF's logical screen (all 0 for other pictures).
    const GifFrame& FrameRect() const noexcept { return m_frameRect; }
    const TBitmap& Bitmap() const noexcept { return m_image; }

    bool Stretch = false;
    void Draw(TCanvas& canvas, const TRect& rect) const;

    TNotifyEvent OnChange;
    TNotifyEvent OnFrameChange;

private:
    void decode();
    void loadData(std::string data);

    std::string m_data;
    TBitmap m_image;
    int m_frame = 1;
    GifFrame m_frameRect;
    std::string m_url;
};

// Owns its pictures.
class THTMLPictureCache {
public:
    THTMLPicture& AddNew();
    // The first picture whose address is url exactly, or nullptr.
    THTMLPicture* FindByURL(std::string_view url) const;
    int Count() const noexcept { return static_cast<int>(m_items.size()); }
    THTMLPicture& Items(int index) const { return *m_items.at(index); }
    void Clear() { m_items.clear(); }

private:
    std::vector<std::unique_ptr<THTMLPicture>> m_items;
};

struct TPictureItem {
    THTMLPicture Picture;
    std::string Name;
    int Tag = 0;
};

// Named pictures a form gives its grids.
class TPictureContainer : public TComponent {
public:
    using TComponent::TComponent;
    TPictureItem& Add();
    int Count() const noexcept { return static_cast<int>(m_items.size()); }
    TPictureItem& Items(int index) const { return *m_items.at(index); }
    // The picture of the first item whose name equals name, both upper-cased; nullptr when none.
    THTMLPicture* FindByName(std::string_view name) const;

private:
    std::vector<std::unique_ptr<TPictureItem>> m_items;
};

// A checker a grid may be linked to: the base corrects and marks nothing.
class TCellGridCheck : public TComponent {
public:
    using TComponent::TComponent;
    bool AutoCorrect = false;
    bool AutoMarkError = false;
    bool GotoCell = false;
    bool UseCorrect = false;
    bool UseMarkError = false;
    virtual std::string Correct(const std::string& value) { return value; }
    virtual std::string MarkError(const std::string& value) { return value; }
    virtual void StartCheck() { }
    virtual void StopCheck() { }
};

// A picture cell drawn from a file: read once when the name is set (a file that cannot be had
// leaves it empty), stretched into the cell when drawn.
class TFilePicture : public TObject {
public:
    const std::string& Filename() const noexcept { return m_filename; }
    void SetFilename(std::string value);
    // The name with a picture already had, the file never read: a cell stream carries both, and
    // the name it brings is not to be trusted.
    void SetPicture(std::string name, const TBitmap& image);
    // The picture shown; nullptr while there is none.
    const TBitmap* Image() const noexcept { return m_image.get(); }
    int Width() const noexcept { return m_width; }
    int Height() const noexcept { return m_height; }
    void Draw(TCanvas& canvas, const TRect& rect) const;
    void Assign(const TFilePicture& source);

private:
    std::string m_filename;
    int m_width = 0;
    int m_height = 0;
    std::shared_ptr<TBitmap> m_image; // shared by copies made with Assign
};

// The grid's pictures for the HTML engine: named ones from the container (may be absent), by
// address from the cache, which loads what it has not seen.
class GridPictureSource : public HTMLPictureSource {
public:
    GridPictureSource(TPictureContainer*& container, THTMLPictureCache& cache)
        : m_container(container)
        , m_cache(cache)
    {
    }
    const TBitmap* PictureByName(std::string_view name) override;
    const TBitmap* PictureByURL(std::string_view url) override;

private:
    TPictureContainer*& m_container;
    THTMLPictureCache& m_cache;
};

} // namespace grid
