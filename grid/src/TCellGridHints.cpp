// The grid's answer to CM_HINTSHOW: an anchor's hint, a cell's text, the sizing hint; the text
// and its place, shown in the grid's HTML hint window. And the scroll hint: while a thumb is
// dragged (WM_VSCROLL/WM_HSCROLL with SB_THUMBTRACK) the row or column it brings shows beside
// the pointer in the same window, which the hint window keeps until SB_ENDSCROLL.
#include "grid/CellUtil.h"
#include "grid/DrawHTMLText.h"
#include "grid/HTMLHintWindow.h"
#include "grid/HTMLToPlainText.h"
#include "grid/TCellGrid.h"
#include "platform/Hints.h"
#include "platform/Strings.h"
#include "platform/TScreen.h"

#include <algorithm>
#include <cstdint>

namespace grid {

namespace {

// The hint window reads markup, so a hint that is none shows as typed.
std::string escapedHint(std::string_view text)
{
    std::string out;
    out.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (c == '&')
            out += "&amp;";
        else if (c == '<')
            out += "&lt;";
        else if (c == '\r' || c == '\n') {
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n')
                ++i;
            out += "<BR>";
        } else
            out += c;
    }
    return out;
}

// What the hint window is given: markup as it is, other text escaped.
std::u16string hintMarkup(const std::string& hint)
{
    return Utf8ToUtf16(CellTextKind(hint, true) == 1 ? hint : escapedHint(hint));
}

// The row (column) a thumb at pos brings to the top (left): the thumb runs from the bar's
// minimum to its last position, over the rows past the fixed ones up to the last full view
// (fixed + span). A control without a window has the bar it would get, one position a row.
int thumbCell(TWinControl& control, int bar, int pos, int fixed, int span)
{
    int first = fixed, last = fixed + span;
    TScrollInfo info;
    info.fMask = SIF_RANGE | SIF_PAGE;
    if (control.HandleAllocated() && control.GetScrollInfo(bar, info)) {
        first = info.nMin;
        last = info.nMax - std::max(static_cast<int>(info.nPage), 1) + 1;
    }
    if (last <= first)
        return fixed;
    const std::int64_t along = std::clamp(pos, first, last) - first;
    return fixed + static_cast<int>((along * span + (last - first) / 2) / (last - first));
}

// The whole track position of a dragged thumb: the word in WParam holds only 16 bits.
int trackPosition(TWinControl& control, int bar, WPARAM wParam)
{
    TScrollInfo info;
    info.fMask = SIF_TRACKPOS;
    return control.GetScrollInfo(bar, info) ? info.nTrackPos : HIWORD(wParam);
}

} // namespace

void TCellGrid::onHintShow(TMessage& message)
{
    TBaseGrid::WndProc(message);
    auto* info = reinterpret_cast<THintInfo*>(message.LParam);
    if (!info || message.Result != 0)
        return;
    TGridCoord cell = MouseCoord(info->CursorPos.X, info->CursorPos.Y);
    if (cell.X < 0 || cell.Y < 0)
        return;
    const TPoint base = MergeBaseCell(cell.X, cell.Y);
    cell = { base.X, base.Y };
    const int col = cell.X, row = cell.Y;

    TRect place = CellRect(col, row);
    std::string hint;
    bool found = false;
    DrawHTMLTextResult hit;
    if (AnchorHint && hitTestCell(col, row, info->CursorPos, hit) && hit.OnAnchor
        && hit.ControlID.empty()) {
        hint = hit.AnchorText;
        if (OnAnchorHint)
            OnAnchorHint(*this, row, col, hint);
        place = hit.AnchorRect;
        found = true;
    } else if ((HintShowCells || HintShowLargeText) && !IsFixedCell(col, row, false)) {
        const std::string text = GetCellText(col, row);
        // A text that fits its column needs no hint with HintShowLargeText.
        const bool show = !text.empty()
            && (!HintShowLargeText || GetCellTextSize(col, row, false).cx > place.Width());
        if (show) {
            hint = HTMLHint || textKindAt(col, row, text) != 1 ? text : HTMLToPlainText(text);
            found = true;
        }
    }
    if (!found)
        hint = Utf16ToUtf8(info->HintStr);
    GetCellHint(col, row, hint);
    if (!found && hint == Utf16ToUtf8(info->HintStr))
        return;
    info->HintStr = hintMarkup(hint);
    info->HintWindow = &hintWindow();
    info->CursorRect = place;
    info->HintPos = ClientToScreen({ place.Left, place.Top });
}

// ---------------------------------------------------------------------------------------------
// [SECTION] Scroll hints

std::string TCellGrid::ScrollHintText(int bar, int pos)
{
    const bool vertical = bar == SB_VERT;
    const bool shown
        = ScrollHints == shBoth || ScrollHints == (vertical ? shVertical : shHorizontal);
    if (!shown)
        return {};
    const int fixed = vertical ? FixedRows() : FixedCols();
    const int span = std::max((vertical ? MaxTopRow() : MaxLeftCol()) - fixed, 0);
    const int n = thumbCell(*this, bar, pos, fixed, span);
    std::string hint = (vertical ? "Row : " : "Col : ") + std::to_string(n);
    if (OnScrollHint)
        OnScrollHint(*this, n, hint);
    return hint;
}

void TCellGrid::onScroll(TMessage& message)
{
    const int bar = message.Msg == WM_VSCROLL ? SB_VERT : SB_HORZ;
    TBaseGrid::WndProc(message);
    switch (LOWORD(message.WParam)) {
    case SB_THUMBTRACK: {
        const std::string hint = ScrollHintText(bar, trackPosition(*this, bar, message.WParam));
        if (hint.empty()) {
            if (m_hintWindow)
                m_hintWindow->EndScrollHint();
            return;
        }
        // A cell's hint in the same window gives way to it.
        if (Hints::HintControl() == this)
            Hints::CancelHint();
        hintWindow().ShowScrollHint(
            GetCursorPos(), hintMarkup(hint), Screen ? Screen->WorkAreaRect() : TRect {});
        return;
    }
    case SB_ENDSCROLL:
        if (m_hintWindow)
            m_hintWindow->EndScrollHint();
        return;
    default:
        return;
    }
}

} // namespace grid
