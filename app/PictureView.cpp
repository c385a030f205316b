// Placing and painting the picture of the preview and the full-screen view.
#include "PictureView.h"

#include "platform/Paths.h"

#include <algorithm>
#include <cstdint>

// Holds one shared picture and the flags that say how to place it. Each setter stores its value
// and calls changed(), which sizes the control to the picture under AutoSize and asks for a
// repaint. Paint fills the client area with the control's colour, then draws the picture where
// PictureRect, through PicturePlace, puts it. MakePlaceholder builds the bitmap shown for files
// that give no picture.
PictureView::PictureView(TComponent* owner)
    : TCustomControl(owner)
{
}

void PictureView::SetPicture(std::shared_ptr<const TBitmap> value)
{
    m_picture = std::move(value);
    changed();
}

void PictureView::SetStretch(bool value)
{
    m_stretch = value;
    changed();
}

void PictureView::SetProportional(bool value)
{
    m_proportional = value;
    changed();
}

void PictureView::SetCenter(bool value)
{
    m_center = value;
    changed();
}

void PictureView::SetAutoSize(bool value)
{
    m_autoSize = value;
    changed();
}

void PictureView::changed()
{
    // AutoSize takes effect only on an unaligned control, since alignment sets the bounds itself;
    // no picture shrinks the control to 0 x 0.
    if (m_autoSize && Align() == alNone) {
        const int width = m_picture ? m_picture->Width() : 0;
        const int height = m_picture ? m_picture->Height() : 0;
        SetBounds(Left(), Top(), width, height);
    }
    Invalidate();
}

TRect PictureView::PictureRect() const
{
    if (!m_picture || m_picture->Empty())
        return {};
    return PicturePlace(
        m_picture->Width(), m_picture->Height(), ClientRect(), m_stretch, m_proportional, m_center);
}

void PictureView::Paint()
{
    TCanvas& canvas = Canvas();
    canvas.Brush().SetColor(Color());
    canvas.FillRect(ClientRect());
    const TRect place = PictureRect();
    if (place.IsEmpty())
        return;
    // A picture placed at its own size is drawn as it is, so no stretch blurs it.
    if (place.Width() == m_picture->Width() && place.Height() == m_picture->Height())
        canvas.Draw(place.Left, place.Top, *m_picture);
    else
        canvas.StretchDraw(place, *m_picture);
}

TRect PicturePlace(
    int width, int height, const TRect& area, bool stretch, bool proportional, bool center)
{
    int w = width;
    int h = height;
    const int areaWidth = area.Width();
    const int areaHeight = area.Height();
    // Proportional alone only shrinks a picture too large for the area; with Stretch it also
    // grows a smaller one.
    const bool fit = width > 0 && height > 0
        && (stretch || (proportional && (width > areaWidth || height > areaHeight)));
    // Stretch without Proportional fills the whole area, changing the picture's proportions.
    if (fit && !proportional) {
        w = areaWidth;
        h = areaHeight;
    } else if (fit) {
        // The side that meets the area first decides; the other keeps the proportion, rounded,
        // and never becomes 0.
        const std::int64_t byWidth = std::int64_t(areaWidth) * height;
        const std::int64_t byHeight = std::int64_t(areaHeight) * width;
        // Example: 400 x 200 in 100 x 100 gives byWidth 20000 and byHeight 40000, so w = 100 and h
        // = (20000 + 200) / 400 = 50.
        if (byWidth <= byHeight) {
            w = areaWidth;
            h = static_cast<int>((byWidth + width / 2) / width);
        } else {
            h = areaHeight;
            w = static_cast<int>((byHeight + height / 2) / height);
        }
        // Example: 1000 x 1 in 100 x 100 rounds h to (100 + 500) / 1000 = 0, raised here to 1.
        w = std::max(w, areaWidth > 0 ? 1 : 0);
        h = std::max(h, areaHeight > 0 ? 1 : 0);
    }
    int left = area.Left;
    int top = area.Top;
    if (center) {
        // A picture larger than the area and not fitted gets a negative offset, so it overhangs
        // both sides equally: 300 wide in 100 starts at -100.
        left += (areaWidth - w) / 2;
        top += (areaHeight - h) / 2;
    }
    return { left, top, left + w, top + h };
}

std::shared_ptr<const TBitmap> MakePlaceholder(int width, int height, const std::string& fileName)
{
    auto bitmap = std::make_shared<TBitmap>(width, height);
    TCanvas& canvas = bitmap->Canvas();
    canvas.Brush().SetColor(clWhite);
    canvas.Pen().SetColor(clBlack);
    canvas.Pen().SetWidth(1);
    TFont font;
    font.SetName("Arial");
    font.SetSize(8);
    font.SetColor(clBlack);
    canvas.SetFont(font);
    canvas.Rectangle({ 0, 0, width, height });
    canvas.TextOut(4, 4, "NOT SUPPORTED");
    // The name is clipped to the lower half, 4 pixels inside the border.
    const TRect clip { 4, height / 2, width - 4, height - 4 };
    canvas.TextRect(clip, 4, height / 2, ExtractFileName(fileName));
    return bitmap;
}
