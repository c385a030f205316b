// The thumbnail strip (call flow in ThumbnailStrip.h): geometry, painting what is in view,
// scrolling, clicks.
#include "ThumbnailStrip.h"

#include "platform/Paths.h"

#include <algorithm>
#include <utility>

void DrawNotSupported(TCanvas& canvas, const TRect& rect, const std::string& fileName)
{
    // Every brush, pen and font setting is made here, so nothing left from earlier drawing on the
    // canvas changes the placeholder.
    canvas.Brush().SetColor(clWhite);
    canvas.Brush().SetStyle(bsSolid);
    canvas.Pen().SetColor(clBlack);
    canvas.Pen().SetStyle(psSolid);
    canvas.Pen().SetWidth(1);
    canvas.Font().SetName("Arial");
    canvas.Font().SetSize(8);
    canvas.Font().SetColor(clBlack);
    canvas.Rectangle(rect);
    canvas.TextOut(rect.Left + 4, rect.Top + 4, std::string_view("NOT SUPPORTED"));
    const int middle = rect.Top + rect.Height() / 2;
    canvas.TextRect({ rect.Left + 4, middle, rect.Right - 4, rect.Bottom - 4 }, rect.Left + 4,
        middle, ExtractFileName(fileName));
}

TRect FitPictureInto(const TRect& box, int width, int height)
{
    // A picture without size gives an empty rectangle at the box's top left, before aspect could
    // divide by zero.
    if (width <= 0 || height <= 0)
        return { box.Left, box.Top, box.Left, box.Top };
    const int boxWidth = box.Width(), boxHeight = box.Height();
    // The longer side fills the box first; the other follows by the picture's proportions,
    // truncated, and takes over when that would not fit.
    const double aspect = double(width) / double(height);
    int w, h;
    // Box 100 x 75: a 200 x 50 picture has aspect 4, so w = 100 and h = 25, drawn from top + 25; a
    // 300 x 400 one takes h = 75 and w = int(75 x 0.75) = 56, drawn from left + 22.
    if (width > height) {
        w = boxWidth;
        h = int(boxWidth / aspect);
        if (h > boxHeight) {
            h = boxHeight;
            w = int(boxHeight * aspect);
        }
    } else {
        h = boxHeight;
        w = int(boxHeight * aspect);
        if (w > boxWidth) {
            w = boxWidth;
            h = int(boxWidth / aspect);
        }
    }
    // A sliver of a picture still shows as one pixel.
    w = std::max(w, 1);
    h = std::max(h, 1);
    const int left = box.Left + (boxWidth - w) / 2;
    const int top = box.Top + (boxHeight - h) / 2;
    return { left, top, left + w, top + h };
}

ThumbnailStrip::ThumbnailStrip(TComponent* owner, ImageLoader& loader)
    : TCustomControl(owner)
    , m_loader(loader)
    , m_files(std::make_shared<const FileList>())
{
}

ThumbnailStrip::~ThumbnailStrip() = default;

void ThumbnailStrip::SetFiles(std::shared_ptr<const FileList> files)
{
    // A null list becomes an empty one, keeping m_files non-null for Count, Paint and the rest.
    m_files = files ? std::move(files) : std::make_shared<const FileList>();
    m_loader.NewGeneration();
    m_scrollPos = 0;
    // Drops a press on the old list so its release cannot click an index in the new one.
    m_pressed = -1;
    updateScrollBar();
    Invalidate();
}

void ThumbnailStrip::SetCurrentFile(TFileInfo* file)
{
    if (file == m_current)
        return;
    invalidateFile(m_current);
    m_current = file;
    invalidateFile(m_current);
}

TRect ThumbnailStrip::ThumbnailRect(int index) const
{
    // Index 3 scrolled by 250 px: left = 330 - 250 = 80, so the box runs from 80 to 180.
    const int left = index * Pitch - m_scrollPos;
    return { left, 0, left + BoxWidth, BoxHeight };
}

int ThumbnailStrip::ThumbnailAt(int x, int y) const
{
    if (y < 0 || y >= BoxHeight || x < 0)
        return -1;
    const int content = x + m_scrollPos;
    const int index = content / Pitch;
    // With scroll 300, x = 125 gives content 425, index 3 and 95 px in, so thumbnail 3; x = 135
    // lands 105 px in, in the gap, so -1.
    if (index >= Count() || content - index * Pitch >= BoxWidth)
        return -1;
    return index;
}

int ThumbnailStrip::FirstInView() const
{
    // Kept at Count() so an empty list gives 0, with LastInView at -1.
    return std::min(Count(), m_scrollPos / Pitch);
}

int ThumbnailStrip::LastInView() const
{
    // right is the last client column, counted from the start of the list.
    const int right = m_scrollPos + std::max(0, ClientWidth()) - 1;
    return std::min(Count() - 1, right / Pitch);
}

void ThumbnailStrip::SetScrollPos(int pos)
{
    // Ten thumbnails are 9 x 110 + 100 = 1090 px wide; in a 500 px client, pos stays within 0 to
    // 590.
    pos = std::clamp(pos, 0, std::max(0, contentWidth() - ClientWidth()));
    if (pos == m_scrollPos)
        return;
    // The old range must be read before m_scrollPos moves.
    const int oldFirst = FirstInView(), oldLast = LastInView();
    m_scrollPos = pos;
    // What scrolled out of view is not decoded any more unless it comes back.
    const int first = FirstInView(), last = LastInView();
    // Only thumbnails in the old range but not in the new one have their thumbnail requests
    // dropped.
    for (int i = oldFirst; i <= oldLast; ++i)
        if (i < first || i > last)
            m_loader.Drop((*m_files)[std::size_t(i)]->FileName, PictureKind::Thumbnail);
    updateScrollBar();
    Invalidate();
}

void ThumbnailStrip::PictureArrived(const std::string& path, PictureKind kind)
{
    if (kind != PictureKind::Thumbnail)
        return;
    // Each box of that file in view is repainted, so a file listed twice is redrawn in both
    // places.
    for (int i = FirstInView(); i <= LastInView(); ++i)
        if ((*m_files)[std::size_t(i)]->FileName == path)
            InvalidateRect(ThumbnailRect(i));
}

int ThumbnailStrip::contentWidth() const
{
    return Count() == 0 ? 0 : (Count() - 1) * Pitch + BoxWidth;
}

void ThumbnailStrip::updateScrollBar()
{
    // Before the window exists there is no scroll bar to set; CreateWnd sets it once the handle is
    // made.
    if (!HandleAllocated())
        return;
    TScrollInfo info;
    info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
    info.nMin = 0;
    // nMax is the last pixel, so the range is 0 to contentWidth - 1, with the client width as the
    // page.
    info.nMax = std::max(0, contentWidth() - 1);
    info.nPage = UINT(std::max(0, ClientWidth()));
    info.nPos = m_scrollPos;
    SetScrollInfo(SB_HORZ, info);
}

void ThumbnailStrip::invalidateFile(const TFileInfo* file)
{
    if (!file)
        return;
    for (int i = FirstInView(); i <= LastInView(); ++i)
        if ((*m_files)[std::size_t(i)] == file)
            InvalidateRect(ThumbnailRect(i));
}

void ThumbnailStrip::CreateWnd()
{
    TCustomControl::CreateWnd();
    updateScrollBar();
}

void ThumbnailStrip::Resize()
{
    TCustomControl::Resize();
    // A wider window may show the end of the list with room to spare: scroll back into it.
    const int pos = std::clamp(m_scrollPos, 0, std::max(0, contentWidth() - ClientWidth()));
    if (pos != m_scrollPos)
        SetScrollPos(pos);
    else
        updateScrollBar();
}

void ThumbnailStrip::Paint()
{
    TCanvas& canvas = Canvas();
    const TRect clip = canvas.ClipRect();
    canvas.Brush().SetColor(Color());
    // The clip is cleared first, so a thumbnail whose picture has not arrived stays an empty box.
    canvas.FillRect(clip);
    if (Count() == 0)
        return;
    // Only the thumbnails the clip reaches, left to right: the loader serves them in this order.
    const int first = std::max(FirstInView(), (clip.Left + m_scrollPos) / Pitch);
    const int last = std::min(LastInView(), (clip.Right - 1 + m_scrollPos) / Pitch);
    for (int i = first; i <= last; ++i) {
        const TRect box = ThumbnailRect(i);
        // Boxes outside the clip's columns are skipped, as is a clip lying wholly below the boxes.
        if (box.Right <= clip.Left || box.Left >= clip.Right || clip.Top >= box.Bottom)
            continue;
        TFileInfo* file = (*m_files)[std::size_t(i)];
        const ImageCache::Entry* entry = m_loader.Fetch(file->FileName, PictureKind::Thumbnail);
        if (entry && entry->Image) {
            const TBitmap& picture = *entry->Image;
            canvas.StretchDraw(FitPictureInto(box, picture.Width(), picture.Height()), picture);
        } else if (entry) {
            DrawNotSupported(canvas, box, file->FileName);
        }
        if (file == m_current) {
            canvas.Brush().SetColor(FrameColor);
            // FrameWidth one-pixel frames, each inset one pixel more, give a 3 px border inside
            // the box.
            for (int inset = 0; inset < FrameWidth; ++inset)
                canvas.FrameRect(
                    { box.Left + inset, box.Top + inset, box.Right - inset, box.Bottom - inset });
        }
    }
}

void ThumbnailStrip::MouseDown(TMouseButton button, TShiftState shift, int x, int y)
{
    // A press in a gap records -1, which no release can match.
    if (button == mbLeft)
        m_pressed = ThumbnailAt(x, y);
    TCustomControl::MouseDown(button, shift, x, y);
}

void ThumbnailStrip::MouseUp(TMouseButton button, TShiftState shift, int x, int y)
{
    TCustomControl::MouseUp(button, shift, x, y);
    if (button != mbLeft)
        return;
    // Clears the press so that one press yields at most one click.
    const int index = std::exchange(m_pressed, -1);
    if (index >= 0 && index == ThumbnailAt(x, y) && OnThumbClick)
        OnThumbClick(*this, index, (*m_files)[std::size_t(index)]);
}

bool ThumbnailStrip::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos))
        return true;
    // Each 120 of wheelDelta scrolls one Pitch, so +240 moves 220 px toward the start.
    SetScrollPos(m_scrollPos - wheelDelta * Pitch / 120);
    return true;
}

void ThumbnailStrip::WndProc(TMessage& message)
{
    if (message.Msg != WM_HSCROLL) {
        TCustomControl::WndProc(message);
        return;
    }
    // The scroll request code sits in the low word of WParam.
    switch (LOWORD(message.WParam)) {
    case SB_LINELEFT:
        SetScrollPos(m_scrollPos - Pitch);
        break;
    case SB_LINERIGHT:
        SetScrollPos(m_scrollPos + Pitch);
        break;
    case SB_PAGELEFT:
        SetScrollPos(m_scrollPos - ClientWidth());
        break;
    case SB_PAGERIGHT:
        SetScrollPos(m_scrollPos + ClientWidth());
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        TScrollInfo info;
        info.fMask = SIF_TRACKPOS;
        // The bar's tracking position is used as it is; SetScrollPos keeps it within range.
        if (GetScrollInfo(SB_HORZ, info))
            SetScrollPos(info.nTrackPos);
        break;
    }
    case SB_LEFT:
        SetScrollPos(0);
        break;
    case SB_RIGHT:
        // contentWidth lies beyond the range; SetScrollPos clamps it to the last position.
        SetScrollPos(contentWidth());
        break;
    default:
        break;
    }
}
