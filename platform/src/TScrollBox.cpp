// The scroll box: ranges from its content's bounds, the bars' messages, the wheel.
#include "platform/TScrollBox.h"

#include <algorithm>

TScrollBox::TScrollBox(TComponent* owner)
    : TCustomControl(owner)
{
}

TScrollBox::~TScrollBox()
{
    // The resize listener captures this box, so it is removed before the box goes.
    forgetContent();
}

// Undoes SetContent's hooks but leaves the content's parent as it is.
void TScrollBox::forgetContent()
{
    if (!m_content)
        return;
    m_content->RemoveResizeListener(m_contentListener);
    RemoveFreeNotification(m_content);
    m_content = nullptr;
    m_contentListener = 0;
}

void TScrollBox::SetContent(TControl* control)
{
    if (control == m_content)
        return;
    forgetContent();
    // New content starts unscrolled, and the position is reset before the ranges are recomputed.
    m_position = {};
    if (control) {
        m_content = control;
        FreeNotification(control);
        // While the box aligns it, the box updates its bars itself afterwards.
        m_contentListener = control->AddResizeListener([this](TControl&) {
            if (!m_aligningContent)
                UpdateScrollBars();
        });
        control->SetParent(this);
    }
    // This also runs when the content is cleared: both ranges drop to zero and the bars collapse.
    UpdateScrollBars();
}

void TScrollBox::Notification(TComponent* component, TOperation operation)
{
    if (operation == opRemove && component && component == m_content) {
        // Its listener went with it.
        m_content = nullptr;
        m_contentListener = 0;
        m_position = {};
        // While the box itself is being destroyed there are no bars worth updating.
        if (!ComponentState().Contains(csDestroying))
            UpdateScrollBars();
    }
    TCustomControl::Notification(component, operation);
}

// Only unaligned content that is not being destroyed scrolls. For anything else both ranges are
// zero.
TControl* TScrollBox::scrolled() const
{
    if (!m_content || m_content->Align() != alNone
        || m_content->ComponentState().Contains(csDestroying))
        return nullptr;
    return m_content;
}

// The content's right edge in unscrolled coordinates. Content at Left -40 after a scroll of 40
// with width 300 gives 300. A negative edge counts as 0.
int TScrollBox::HorzRange() const
{
    const TControl* content = scrolled();
    return content ? std::max(0, content->Left() + m_position.X + content->Width()) : 0;
}

int TScrollBox::VertRange() const
{
    const TControl* content = scrolled();
    return content ? std::max(0, content->Top() + m_position.Y + content->Height()) : 0;
}

void TScrollBox::moveTo(TPoint position)
{
    if (position == m_position)
        return;
    // Content moves against the scroll: going from 0 to 30 moves it 30 pixels left.
    const int dx = position.X - m_position.X;
    const int dy = position.Y - m_position.Y;
    m_position = position;
    // Aligned content stays where its alignment puts it.
    if (TControl* content = scrolled())
        content->SetBounds(
            content->Left() - dx, content->Top() - dy, content->Width(), content->Height());
}

void TScrollBox::ScrollTo(int x, int y)
{
    // Range 500 and client width 200 allow positions 0 to 300, so a request for 450 lands on 300.
    // Without a handle only the stored position changes.
    moveTo({ std::clamp(x, 0, std::max(0, HorzRange() - ClientWidth())),
        std::clamp(y, 0, std::max(0, VertRange() - ClientHeight())) });
    if (!HandleAllocated())
        return;
    TScrollInfo info;
    info.fMask = SIF_POS;
    info.nPos = m_position.X;
    SetScrollInfo(SB_HORZ, info);
    info.nPos = m_position.Y;
    SetScrollInfo(SB_VERT, info);
}

TSize TScrollBox::pages() const
{
    // The room without bars decides which bars are needed: bars the content needs only because
    // of each other must go once the box has grown to hold it.
    const bool hasH = ScrollBarVisible(SB_HORZ);
    const bool hasV = ScrollBarVisible(SB_VERT);
    // Example with extent 17, client 200x100 and the vertical bar shown: room is 217x100. Range
    // 230x95 needs the horizontal bar, and then 95 > 83 needs the vertical one as well, so the
    // pages are 200x83.
    const int extent = GetSystemMetrics(SM_CXVSCROLL);
    const int width = ClientWidth() + (hasV ? extent : 0);
    const int height = ClientHeight() + (hasH ? extent : 0);
    const int rangeW = HorzRange();
    const int rangeH = VertRange();
    bool needH = rangeW > width;
    bool needV = rangeH > height;
    // A bar takes room from the other side, which the content may then need too.
    needV = needV || (needH && rangeH > height - extent);
    needH = needH || (needV && rangeW > width - extent);
    needV = needV || (needH && rangeH > height - extent);
    return { std::max(0, width - (needV ? extent : 0)),
        std::max(0, height - (needH ? extent : 0)) };
}

void TScrollBox::UpdateScrollBars()
{
    // Showing or hiding a bar resizes the client area, which comes back here through
    // AlignControls: that turn only asks for one more round of this loop.
    if (m_updating) {
        m_updateAgain = true;
        return;
    }
    m_updating = true;
    // Clears m_updating on every return path, including the early returns inside the loop.
    struct Reset {
        bool& flag;
        ~Reset() { flag = false; }
    } reset { m_updating };
    // Three rounds at most, so bars that keep flipping cannot loop forever.
    for (int round = 0; round < 3; ++round) {
        m_updateAgain = false;
        // Without a handle there are no bars, so the whole client area is the page.
        const TSize page = HandleAllocated() ? pages() : TSize { ClientWidth(), ClientHeight() };
        // Clamping against the new page keeps the position valid after the content shrinks or the
        // box grows.
        moveTo({ std::clamp(m_position.X, 0, std::max(0, HorzRange() - page.cx)),
            std::clamp(m_position.Y, 0, std::max(0, VertRange() - page.cy)) });
        if (!HandleAllocated())
            return;
        for (int bar : { SB_HORZ, SB_VERT }) {
            const bool horizontal = bar == SB_HORZ;
            TScrollInfo info;
            info.fMask = SIF_RANGE | SIF_PAGE | SIF_POS;
            info.nMin = 0;
            // nMax is inclusive, so a range of 300 gives 0..299; a range of 0 gives 0..0.
            info.nMax = std::max(0, (horizontal ? HorzRange() : VertRange()) - 1);
            info.nPage = UINT(horizontal ? page.cx : page.cy);
            info.nPos = horizontal ? m_position.X : m_position.Y;
            SetScrollInfo(bar, info);
        }
        if (!m_updateAgain)
            return;
    }
}

// The bars exist only once the handle does, so their first range and page are pushed here.
void TScrollBox::CreateWnd()
{
    TCustomControl::CreateWnd();
    UpdateScrollBars();
}

void TScrollBox::AlignControls()
{
    // Bars that come or go change the client area that aligned content fills: align again
    // until it stays put.
    for (int round = 0; round < 3; ++round) {
        const TRect client = ClientRect();
        // The flag keeps the content's resize listener from updating the bars mid-alignment; they
        // are updated once, just after.
        m_aligningContent = true;
        TCustomControl::AlignControls();
        m_aligningContent = false;
        UpdateScrollBars();
        if (ClientRect() == client)
            return;
    }
}

void TScrollBox::scrollBar(int bar, WORD code)
{
    const bool horizontal = bar == SB_HORZ;
    const int pos = horizontal ? m_position.X : m_position.Y;
    // A page step is the client size, not pages(), which also counts the room that bars take.
    const int page = horizontal ? ClientWidth() : ClientHeight();
    int to = pos;
    switch (code) {
    case SB_LINEUP:
        to = pos - Increment;
        break;
    case SB_LINEDOWN:
        to = pos + Increment;
        break;
    case SB_PAGEUP:
        to = pos - page;
        break;
    case SB_PAGEDOWN:
        to = pos + page;
        break;
    case SB_THUMBTRACK:
    case SB_THUMBPOSITION: {
        TScrollInfo info;
        info.fMask = SIF_TRACKPOS;
        // If the track position cannot be read, the message is ignored.
        if (!GetScrollInfo(bar, info))
            return;
        to = info.nTrackPos;
        break;
    }
    case SB_TOP:
        to = 0;
        break;
    case SB_BOTTOM:
        // The full range is asked for, and ScrollTo clamps it to range minus client size, the last
        // page.
        to = horizontal ? HorzRange() : VertRange();
        break;
    default:
        return;
    }
    if (horizontal)
        ScrollTo(to, m_position.Y);
    else
        ScrollTo(m_position.X, to);
}

bool TScrollBox::DoMouseWheel(TShiftState shift, int wheelDelta, TPoint mousePos)
{
    // The base handler gets the wheel first; only what it leaves is scrolled here.
    if (TCustomControl::DoMouseWheel(shift, wheelDelta, mousePos))
        return true;
    const bool canH = HorzRange() > ClientWidth();
    const bool canV = VertRange() > ClientHeight();
    // Shift scrolls sideways when there is horizontal room. Without shift the wheel scrolls
    // sideways only when there is no vertical room.
    const bool sideways = shift.Contains(ssShift) ? canH : !canV && canH;
    if (!sideways && !canV)
        return false;
    // A notch scrolls the lines the desktop asks for; finer wheels scroll their share of it.
    const int step = -wheelDelta * WheelScrollLines() * Increment / WHEEL_DELTA;
    if (sideways)
        ScrollTo(m_position.X + step, m_position.Y);
    else
        ScrollTo(m_position.X, m_position.Y + step);
    return true;
}

void TScrollBox::WndProc(TMessage& message)
{
    switch (message.Msg) {
    case WM_HSCROLL:
        scrollBar(SB_HORZ, LOWORD(message.WParam));
        break;
    case WM_VSCROLL:
        scrollBar(SB_VERT, LOWORD(message.WParam));
        break;
    case WM_MOUSEHWHEEL:
        // The tilt wheel is not negated: a positive delta scrolls right. Without horizontal room
        // the message goes to the base class.
        if (HorzRange() > ClientWidth()) {
            const int delta = GET_WHEEL_DELTA_WPARAM(message.WParam);
            ScrollTo(
                m_position.X + delta * WheelScrollLines() * Increment / WHEEL_DELTA, m_position.Y);
            message.Result = 1;
        } else {
            TCustomControl::WndProc(message);
        }
        break;
    default:
        TCustomControl::WndProc(message);
        break;
    }
}
