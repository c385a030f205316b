// Bitmaps: a picture in memory with its own canvas, loaded from BMP or PNG files or memory, saved
// to files or as PNG to a stream.
#pragma once

#include "platform/PixelImage.h"
#include "platform/TCanvas.h"
#include "platform/TObject.h"
#include "platform/Types.h"

#include <memory>
#include <string>
#include <string_view>

class TStream;

// A 32-bit picture. New areas are white. With Transparent set, drawing it leaves out the
// TransparentColor (by default the colour of its bottom-left pixel). Copies are independent.
class TBitmap : public TObject {
public:
    TBitmap();
    TBitmap(int width, int height);
    // Takes the pixels over without copying them (a decoded picture becomes a bitmap).
    explicit TBitmap(PixelImage&& image);
    TBitmap(const TBitmap& other);
    TBitmap& operator=(const TBitmap& other);
    ~TBitmap() override;

    int Width() const noexcept;
    int Height() const noexcept;
    bool Empty() const noexcept { return Width() == 0 || Height() == 0; }
    // Keeps the top-left part of the picture.
    void SetSize(int width, int height);
    void SetWidth(int value) { SetSize(value, Height()); }
    void SetHeight(int value) { SetSize(Width(), value); }

    TCanvas& Canvas();
    void Assign(const TBitmap& other) { *this = other; }

    bool Transparent() const noexcept { return m_transparent; }
    void SetTransparent(bool value) noexcept { m_transparent = value; }
    // clDefault while the bottom-left pixel decides.
    TColor TransparentColor() const;
    void SetTransparentColor(TColor value) noexcept { m_transparentColor = value; }

    // Reads a BMP or PNG file. A missing file raises EFOpenError; a file that is no readable
    // picture raises EInvalidGraphic. The bitmap is unchanged when reading fails.
    void LoadFromFile(const std::string& fileName);
    // Reads a picture held in memory (BMP, PNG, GIF and the other formats the reader knows),
    // frame 0 first for animations. Raises EInvalidGraphic, leaving the bitmap unchanged, when
    // the data holds no readable picture or no such frame.
    void LoadFromData(std::string_view data, int frame = 0);
    // Writes the picture as PNG, or as BMP when the name ends in ".bmp". Raises EFCreateError
    // when the file cannot be written.
    void SaveToFile(const std::string& fileName) const;
    // Writes the picture as PNG with its alpha, for data that travels (a cell stream). Raises
    // EWriteError when the picture cannot be encoded or the stream takes less.
    void SaveToStream(TStream& stream) const;

private:
    friend struct BitmapAccess;
    struct Impl;
    std::unique_ptr<Impl> m_impl;
    bool m_transparent = false;
    TColor m_transparentColor = clDefault;
};
