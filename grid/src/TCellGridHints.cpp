// The grid's answer to CM_HINTSHOW: an anchor's hint, a cell's text, the sizing hint; the text
// and its place, shown in the grid's HTML hint window.
#include "grid/CellUtil.h"
#include "grid/DrawHTMLText.h"
#include "grid/HTMLHintWindow.h"
#include "grid/HTMLToPlainText.h"
#include "grid/TCellGrid.h"
#include "platform/Hints.h"
#include "platform/Strings.h"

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

} // namespace grid
