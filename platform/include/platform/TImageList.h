// Image lists: numbered images of one size, drawn with their transparent parts left out.
#pragma once

#include "platform/TBitmap.h"
#include "platform/TComponent.h"

#include <functional>
#include <memory>
#include <vector>

class TImageList;

// Tells its holder when an image list changes; unregisters itself when freed.
class TChangeLink {
public:
    TChangeLink() = default;
    TChangeLink(const TChangeLink&) = delete;
    TChangeLink& operator=(const TChangeLink&) = delete;
    ~TChangeLink();

    TImageList* Sender() const noexcept { return m_sender; }
    std::function<void(TObject& sender)> OnChange;

private:
    friend class TImageList;
    TImageList* m_sender = nullptr;
};

// Images of Width x Height pixels. A bitmap wider than the list adds one image per Width
// pixels. Changing the size empties the list.
class TImageList : public TComponent {
public:
    explicit TImageList(TComponent* owner = nullptr);
    ~TImageList() override;

    int Width() const noexcept { return m_width; }
    int Height() const noexcept { return m_height; }
    void SetWidth(int value) { SetSize(value, m_height); }
    void SetHeight(int value) { SetSize(m_width, value); }
    void SetSize(int width, int height);
    int Count() const noexcept;

    // Adds image; where mask is given, its white pixels make the image transparent there.
    // Returns the index of the first image added.
    int Add(const TBitmap& image, const TBitmap* mask = nullptr);
    // Adds image with every pixel of maskColor transparent.
    int AddMasked(const TBitmap& image, TColor maskColor);
    // Raises ERangeError for an index out of range.
    void Delete(int index);
    void Clear();
    void GetBitmap(int index, TBitmap& target) const;

    // Draws image index at (x, y); a disabled image is drawn greyed. An index out of range
    // draws nothing, so painting goes on.
    void Draw(TCanvas& canvas, int x, int y, int index, bool enabled = true) const;
    // Draws image index with its visible pixels half mixed with blendColor (clDefault: the
    // highlight colour), as selected or ghosted images show.
    void DrawBlended(
        TCanvas& canvas, int x, int y, int index, TColor blendColor, bool enabled = true) const;

    // Overlay images: overlay slots 0..14 name images that are drawn over others.
    static constexpr int OverlayCount = 15;
    // Makes image imageIndex the picture of slot overlay; false for a slot or image out of range.
    bool Overlay(int imageIndex, int overlay);
    // The image of the slot, -1 when it has none.
    int OverlayImage(int overlay) const noexcept;

    void RegisterChanges(TChangeLink* link);
    void UnRegisterChanges(TChangeLink* link);

private:
    friend struct ImageListAccess;
    struct Impl;
    void changed();

    int m_width = 16;
    int m_height = 16;
    int m_overlays[OverlayCount] = { -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1, -1 };
    std::unique_ptr<Impl> m_impl;
    std::vector<TChangeLink*> m_links;
};
