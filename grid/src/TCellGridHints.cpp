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
    if (CellTextKind(hint, true) != 1)
        hint = escapedHint(hint);
    info->HintStr = Utf8ToUtf16(hint);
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
    // The thumb runs from the bar's minimum to its last position, over the rows (columns)
    // that can come to the top (left): past the fixed ones up to the last full view.
    const int fixed = vertical ? FixedRows() : FixedCols();
    const int span = std::max((vertical ? MaxTopRow() : MaxLeftCol()) - fixed, 0);
    int first = fixed, last = fixed + span;
    if (HandleAllocated()) {
        TScrollInfo info;
        info.fMask = SIF_RANGE | SIF_PAGE;
        if (GetScrollInfo(bar, info)) {
            first = info.nMin;
            last = info.nMax - std::max(static_cast<int>(info.nPage), 1) + 1;
        }
    }
    int n = fixed;
    if (last > first) {
        const std::int64_t along = std::clamp(pos, first, last) - first;
        n += static_cast<int>((along * span + (last - first) / 2) / (last - first));
    }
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
        // The word in WParam holds 16 bits; the bar keeps the whole track position.
        TScrollInfo info;
        info.fMask = SIF_TRACKPOS;
        const int pos = GetScrollInfo(bar, info) ? info.nTrackPos : HIWORD(message.WParam);
        std::string hint = ScrollHintText(bar, pos);
        if (hint.empty()) {
            if (m_hintWindow)
                m_hintWindow->EndScrollHint();
            return;
        }
        if (CellTextKind(hint, true) != 1)
            hint = escapedHint(hint);
        // A cell's hint in the same window gives way to it.
        if (Hints::HintControl() == this)
            Hints::CancelHint();
        hintWindow().ShowScrollHint(
            GetCursorPos(), Utf8ToUtf16(hint), Screen ? Screen->WorkAreaRect() : TRect {});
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
