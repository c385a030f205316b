// The thumbnail strip: one control showing a list of files as a row of thumbnails, scrolled
// sideways. It paints only the thumbnails in view and asks the loader for their pictures; it
// never decodes and owns neither the files nor the loader.
//
//   Paint -> for each thumbnail in the clip, left to right: ImageLoader::Fetch
//              cached picture: drawn to fit its box | failure: the placeholder | none: empty box
//            -> a blue frame over each thumbnail of the current file
//   OnLoaded of the loader (the window forwards it) -> PictureArrived -> repaint those boxes
//   scrolling -> the waiting requests of thumbnails that left the view are dropped
#pragma once

#include "model/FileInfo.h"
#include "model/ImageLoader.h"
#include "platform/TCustomControl.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

// Draws the placeholder of a file that has no picture over the whole of rect: a white box with
// a black line round it, "NOT SUPPORTED" at its top left and the file's name (without its
// path) from the middle down, clipped to the box.
void DrawNotSupported(TCanvas& canvas, const TRect& rect, const std::string& fileName);

// The part of box a width x height picture is drawn in: as large as fits with its proportions
// kept, centred.
TRect FitPictureInto(const TRect& box, int width, int height);

// Main thread only, as the loader it asks.
class ThumbnailStrip : public TCustomControl {
public:
    using FileList = std::vector<TFileInfo*>;

    static constexpr int Pitch = 110;
    static constexpr int BoxWidth = 100;
    static constexpr int BoxHeight = 75; // 100 / 1.3333 rounded
    static constexpr int FrameWidth = 3;
    static constexpr TColor FrameColor = clBlue;

    ThumbnailStrip(TComponent* owner, ImageLoader& loader);
    ~ThumbnailStrip() override;

    // Shows files from the first one, scrolled to the start, and starts a new generation of the
    // loader so nothing asked for the list before is shown. The list is shared so that whoever
    // replaces or frees its own copy meanwhile cannot pull it away from under a paint.
    void SetFiles(std::shared_ptr<const FileList> files);
    const FileList& Files() const noexcept { return *m_files; }
    int Count() const noexcept { return int(m_files->size()); }

    // The file whose thumbnails are framed (each one, for a file listed twice), or none.
    TFileInfo* CurrentFile() const noexcept { return m_current; }
    void SetCurrentFile(TFileInfo* file);

    // Thumbnail index's box in client coordinates, as scrolled now.
    TRect ThumbnailRect(int index) const;
    // The thumbnail under a client point; -1 for the gaps between and below the boxes.
    int ThumbnailAt(int x, int y) const;
    // The first and last thumbnail the client area shows (last < first when none).
    int FirstInView() const;
    int LastInView() const;

    int ScrollPos() const noexcept { return m_scrollPos; }
    // Scrolls to pos pixels from the start, kept within the list.
    void SetScrollPos(int pos);

    // A picture came in (the loader's OnLoaded): repaints the boxes of that file in view.
    void PictureArrived(const std::string& path, PictureKind kind);

    // A left click on thumbnail index (released over the one it was pressed on).
    std::function<void(ThumbnailStrip& sender, int index, TFileInfo* file)> OnThumbClick;

    void WndProc(TMessage& message) override;

protected:
    void CreateWnd() override;
    void Paint() override;
    void MouseDown(TMouseButton button, TShiftState shift, int x, int y) override;
    void MouseUp(TMouseButton button, TShiftState shift, int x, int y) override;
    bool DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos) override;
    void Resize() override;

private:
    int contentWidth() const;
    void updateScrollBar();
    void invalidateFile(const TFileInfo* file);

    ImageLoader& m_loader;
    std::shared_ptr<const FileList> m_files;
    TFileInfo* m_current = nullptr;
    int m_scrollPos = 0;
    int m_pressed = -1;
};
