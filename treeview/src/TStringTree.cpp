// The string tree: texts through OnGetText and OnNewText, the per-node width cache, measuring
// and shortening. Drawing of texts comes with painting.
#include "treeview/TStringTree.h"

#include "platform/Application.h"
#include "platform/Checked.h"
#include "platform/Streams.h"
#include "platform/TCanvas.h"
#include "treeview/TStringEditLink.h"

#include <algorithm>
#include <vector>

namespace treeview {

namespace {
// The ellipsis added where a text is cut; its width is measured here only when the caller passes
// none.
constexpr std::u16string_view Ellipsis = u"...";
constexpr int CaptionChunk = 3;
}

// Keeps the longest start of s (or, right to left, the longest end) whose width plus the ellipsis
// fits in width, and puts the ellipsis on the cut side. Example: width 50, ellipsis 12, five
// characters measuring 35 and six measuring 42: 35 + 12 = 47 fits, 42 + 12 = 54 does not, so five
// characters plus "..." are returned.
std::u16string ShortenString(const TextMeasure& measure, std::u16string_view s, int width,
    bool rightToLeft, int ellipsisWidth)
{
    // An empty text or a width below 1 gives an empty string, not a lone ellipsis.
    if (s.empty() || width < 1)
        return {};
    // Zero means the width was not supplied, so the ellipsis is measured with the same measure as
    // the text.
    if (ellipsisWidth == 0)
        ellipsisWidth = measure(Ellipsis);
    // Nothing useful fits when the ellipsis alone takes the whole width.
    if (ellipsisWidth >= width)
        return {};
    // Right to left the text is cut at its start, so the part kept is its last length characters.
    auto part = [&](std::size_t length) {
        return rightToLeft ? s.substr(s.size() - length) : s.substr(0, length);
    };
    // The longest length whose part fits with the ellipsis; widths grow with the length.
    std::size_t low = 0;
    std::size_t high = s.size();
    while (low < high) {
        // Rounding mid up keeps the search moving: with low 2 and high 3, mid is 3, so low = mid
        // still ends the loop.
        std::size_t mid = low + (high - low + 1) / 2;
        if (measure(part(mid)) + ellipsisWidth <= width)
            low = mid;
        else
            high = mid - 1;
    }
    // When not even one character fits, low stays 0 and the result is the ellipsis alone.
    std::u16string result;
    if (rightToLeft) {
        result.assign(Ellipsis);
        result.append(part(low));
    } else {
        result.assign(part(low));
        result.append(Ellipsis);
    }
    return result;
}

// Reserves room for one std::uint32_t in each node's internal data area, the type cachedWidth
// hands out.
TCustomStringTree::TCustomStringTree(TComponent* owner)
    : TBaseTree(owner)
    , m_textWidthOffset(AllocateInternalDataArea(sizeof(std::uint32_t)))
{
    // TStringTree adds nothing to this class.
    m_directCompareType = &typeid(TStringTree);
}

// Builds the tree with no owner component, then attaches the host.
TCustomStringTree::TCustomStringTree(ITreeHost* host)
    : TCustomStringTree(static_cast<TComponent*>(nullptr))
{
    SetHost(host);
}

TCustomStringTree::~TCustomStringTree()
{
    // An edit still running is ended with EndEditNode rather than cancelled; whatever it throws is
    // swallowed.
    try {
        if (IsEditing())
            EndEditNode();
    } catch (...) {
        // A destructor cannot report what the owner raises.
    }
}

// The text starts as m_defaultText and OnGetText may replace it, so without a handler every cell
// shows the default text. A non-root node is initialized first, so the handler sees initialized
// data.
std::u16string TCustomStringTree::Text(PTreeNode node, TColumnIndex column)
{
    Assert(node != nullptr, "Node must not be nil.");
    if (node != RootNode() && !(node->States & vsInitialized))
        InitNode(node);
    std::u16string text = m_defaultText;
    DoGetText(node, column, ttNormal, text);
    return text;
}

// Every write goes through DoNewText, so the owner's OnNewText stores the text and the width
// caches are reset.
void TCustomStringTree::SetText(PTreeNode node, TColumnIndex column, const std::u16string& value)
{
    DoNewText(node, column, value);
}

// Joins the texts of the node and its ancestors below the root, outermost first, each followed by
// the delimiter. Example: "c" under "b" under "a" with '/' gives "a/b/c/". A null node or the root
// gives the delimiter alone.
std::u16string TCustomStringTree::Path(
    PTreeNode node, TColumnIndex column, TVSTTextType textType, char16_t delimiter)
{
    std::u16string result(1, delimiter);
    if (!node || node == RootNode())
        return result;
    // The delimiter was there only for the root case.
    result.clear();
    for (; node && node != RootNode(); node = node->Parent) {
        std::u16string text = m_defaultText;
        DoGetText(node, column, textType, text);
        text += delimiter;
        // Inserting at the front turns the upward walk into top-down order.
        result.insert(0, text);
    }
    return result;
}

void TCustomStringTree::SetDefaultText(const std::u16string& value)
{
    // An unchanged default neither resets the caches nor repaints.
    if (value == m_defaultText)
        return;
    m_defaultText = value;
    // Every node that shows the default may now be wider or narrower.
    resetCachedWidths();
    if (!Updating() && Host().HandleAllocated())
        Host().Invalidate(nullptr);
}

// Besides the base repaint, clears the node's cached width and its vsHeightMeasured state, so both
// are measured again when next asked. The root keeps no width.
TRect TCustomStringTree::InvalidateNode(PTreeNode node)
{
    TRect r = TBaseTree::InvalidateNode(node);
    if (node && node != RootNode()) {
        cachedWidth(node) = 0;
        keepWorkerOut();
        node->States &= ~vsHeightMeasured;
    }
    return r;
}

// Reinitializing may give the node another text, so its cached width is cleared and
// forgetWidestNode is called.
void TCustomStringTree::ReinitNode(PTreeNode node, bool recursive)
{
    TBaseTree::ReinitNode(node, recursive);
    if (node && node != RootNode()) {
        cachedWidth(node) = 0;
        forgetWidestNode();
    }
}

// A new font changes every measured width, so all caches are cleared before the repaint.
void TCustomStringTree::FontChanged()
{
    resetCachedWidths();
    if (!Updating() && Host().HandleAllocated())
        Host().Invalidate(nullptr);
}

// Only the main column's width is cached per node, so a new main column makes every cached value
// stale.
void TCustomStringTree::MainColumnChanged()
{
    TBaseTree::MainColumnChanged();
    resetCachedWidths();
}

// Walks the nodes without initializing any of them.
void TCustomStringTree::resetCachedWidths() noexcept
{
    for (PTreeNode node = GetFirstNoInit(); node; node = GetNextNoInit(node))
        cachedWidth(node) = 0;
    forgetWidestNode();
}

// The width is the measured text plus one TextMargin on each side: text 80 wide with a margin of 4
// gives 88. Empty text is 0, with no margins. DoPaintText runs first, so font changes made in
// OnPaintText are measured too.
int TCustomStringTree::CalculateTextWidth(
    TCanvas* canvas, PTreeNode node, TColumnIndex column, const std::u16string& text)
{
    if (text.empty())
        return 0;
    // A row canvas still holds the font of whatever it drew last.
    if (canvas)
        canvas->Font().Assign(Font());
    DoPaintText(node, canvas, column, ttNormal);
    return 2 * TextMargin() + DoTextMeasuring(canvas, node, column, text);
}

int TCustomStringTree::DoTextMeasuring(
    TCanvas* canvas, PTreeNode node, TColumnIndex column, std::u16string_view text)
{
    (void)node, (void)column;
    // Without a canvas (no GUI) every text measures 0.
    if (!canvas)
        return 0;
    // The lambda measures on the canvas; m_measureCache.Width is given the font and the text along
    // with it.
    return m_measureCache.Width(canvas->Font(), text, [&] { return canvas->TextWidth(text); });
}

// Null when there is no application or no GUI; otherwise the tree's canvas, reset to the tree
// font.
TCanvas* TCustomStringTree::TreeCanvas()
{
    if (!Application || !Application->HasGui())
        return nullptr;
    Canvas().Font().Assign(Font());
    return &Canvas();
}

// A cached value of 0 means "not measured", so a text that measures 0 is measured again on each
// call. A negative result is stored as 0.
int TCustomStringTree::DoGetNodeWidth(PTreeNode node, TColumnIndex column, TCanvas* canvas)
{
    if (!node || node == RootNode())
        return 0;
    if (!canvas)
        canvas = TreeCanvas();
    // The node keeps the width of its main column's text only (every column is the main one
    // without header columns); the other cells are measured when asked.
    if (UseColumns() && column != Header().MainColumn())
        return std::max(0, CalculateTextWidth(canvas, node, column, Text(node, column)));
    std::uint32_t& cached = cachedWidth(node);
    if (cached == 0) {
        int width = CalculateTextWidth(canvas, node, column, Text(node, column));
        cached = static_cast<std::uint32_t>(width > 0 ? width : 0);
    }
    return static_cast<int>(cached);
}

// As with the handler's result, 0 means a match. By default a match is a focused-column text that
// begins with the search text, case sensitively: searching "ap" in "Apple" gives 1.
int TCustomStringTree::DoIncrementalSearch(PTreeNode node, const std::u16string& text)
{
    int result = 0;
    if (OnIncrementalSearch) {
        OnIncrementalSearch(*this, node, text, result);
        return result;
    }
    std::u16string cellText = Text(node, FocusedColumn());
    return cellText.compare(0, text.size(), text) == 0 && cellText.size() >= text.size() ? 0 : 1;
}

// OnShortenString may supply the result by setting done; otherwise the default search runs with
// the same measuring that painting uses.
std::u16string TCustomStringTree::DoShortenString(TCanvas* canvas, PTreeNode node,
    TColumnIndex column, const std::u16string& s, int width, bool rightToLeft, int ellipsisWidth)
{
    std::u16string result;
    bool done = false;
    if (OnShortenString)
        OnShortenString(*this, canvas, node, column, s, width, rightToLeft, result, done);
    if (done)
        return result;
    return ShortenString(
        [&](std::u16string_view text) { return DoTextMeasuring(canvas, node, column, text); }, s,
        width, rightToLeft, ellipsisWidth);
}

std::u16string TCustomStringTree::DoGetNodeHint(
    PTreeNode node, TColumnIndex column, TTreeTooltipLineBreakStyle& lineBreakStyle)
{
    // Without OnGetHint the hint is the cell's text.
    if (!OnGetHint)
        return Text(node, column);
    std::u16string hint;
    OnGetHint(*this, node, column, lineBreakStyle, hint);
    return hint;
}

// The tooltip is always the cell's text; lineBreakStyle is left as it came.
std::u16string TCustomStringTree::DoGetNodeTooltip(
    PTreeNode node, TColumnIndex column, TTreeTooltipLineBreakStyle& lineBreakStyle)
{
    (void)lineBreakStyle;
    return Text(node, column);
}

// The font the cell is painted with: the tree font plus the changes made in OnPaintText. Without a
// GUI canvas it is the plain tree font.
TFont TCustomStringTree::GetTooltipFont(PTreeNode node, TColumnIndex column)
{
    TCanvas* canvas = TreeCanvas();
    if (!canvas)
        return Font();
    canvas->Font().Assign(Font());
    DoPaintText(node, canvas, column, ttNormal);
    return canvas->Font();
}

// With OnGetCellIsEmpty set, the base class decides; otherwise an empty text means an empty cell.
bool TCustomStringTree::ColumnIsEmpty(PTreeNode node, TColumnIndex column)
{
    if (OnGetCellIsEmpty)
        return TBaseTree::ColumnIsEmpty(node, column);
    return Text(node, column).empty();
}

// An editor from the base class (the owner's) takes precedence; only when there is none is the
// built-in string editor made.
std::shared_ptr<ITreeEditLink> TCustomStringTree::DoCreateEditor(
    PTreeNode node, TColumnIndex column)
{
    std::shared_ptr<ITreeEditLink> link = TBaseTree::DoCreateEditor(node, column);
    if (!link)
        link = std::make_shared<TStringEditLink>();
    return link;
}

// Gives the in-place editor its font, text and rectangle. The display rectangle is cut to one
// line's height and centred: a rectangle 20 high with a line of 14 gets Top + 3 and Bottom = Top +
// 14.
void TCustomStringTree::GetTextInfo(
    PTreeNode node, TColumnIndex column, TFont& font, TRect& r, std::u16string& text)
{
    font = GetTooltipFont(node, column);
    text = Text(node, column);
    r = GetDisplayRect(node, column, true);
    // Without a canvas the height stays 0 and the full rectangle is kept.
    int height = 0;
    if (TCanvas* canvas = TreeCanvas()) {
        canvas->Font().Assign(font);
        height = canvas->TextHeight(u"Wg");
    }
    if (height > 0 && height < r.Height()) {
        r.Top += (r.Height() - height) / 2;
        r.Bottom = r.Top + height;
    }
}

void TCustomStringTree::DoGetText(
    PTreeNode node, TColumnIndex column, TVSTTextType textType, std::u16string& text)
{
    if (OnGetText)
        OnGetText(*this, node, column, textType, text);
}

// After OnNewText the node's cached width is cleared, forgetWidestNode is called and, outside an
// update block, the scroll bars are updated.
void TCustomStringTree::DoNewText(PTreeNode node, TColumnIndex column, const std::u16string& text)
{
    if (OnNewText)
        OnNewText(*this, node, column, text);
    // The new text changes the node's width and with it perhaps the horizontal range.
    if (node && node != RootNode())
        cachedWidth(node) = 0;
    forgetWidestNode();
    if (!Updating())
        UpdateScrollBars(true);
}

void TCustomStringTree::DoPaintText(
    PTreeNode node, TCanvas* canvas, TColumnIndex column, TVSTTextType textType)
{
    if (OnPaintText)
        OnPaintText(*this, canvas, node, column, textType);
}

// After the base chunks, adds one caption chunk: a 4-byte type, a 4-byte byte count, then the
// UTF-16 units with the low byte first. Example: "ab" gives a count of 4 and 12 bytes in all. The
// chunk is written only with toSaveCaptions, for a non-root node that is initialized and has
// non-empty text.
void TCustomStringTree::WriteChunks(TStream& stream, PTreeNode node)
{
    TBaseTree::WriteChunks(stream, node);
    if (!m_stringOptions.Contains(toSaveCaptions) || node == RootNode()
        || !(node->States & vsInitialized))
        return;
    std::u16string text = Text(node, NoColumn);
    if (text.empty())
        return;
    // m_streamBuffer is reused from node to node instead of allocating per chunk.
    std::vector<std::uint8_t>& chunk = m_streamBuffer;
    chunk.resize(8 + 2 * text.size());
    auto put32 = [&](std::size_t at, std::uint32_t v) {
        for (int i = 0; i < 4; ++i)
            chunk[at + std::size_t(i)] = std::uint8_t(v >> (8 * i));
    };
    put32(0, CaptionChunk);
    put32(4, RangeChecked<std::uint32_t>(2 * text.size()));
    for (std::size_t i = 0; i < text.size(); ++i) {
        chunk[8 + 2 * i] = std::uint8_t(text[i]);
        chunk[9 + 2 * i] = std::uint8_t(text[i] >> 8);
    }
    stream.WriteBuffer(chunk.data(), std::int64_t(chunk.size()));
}

// Other chunk types go to the base class. A caption is read as byte pairs, low byte first, and an
// odd last byte is dropped. The text is passed to DoNewText, so OnNewText stores it.
bool TCustomStringTree::ReadChunk(
    TStream& stream, std::uint32_t version, PTreeNode node, int chunkType, int chunkSize)
{
    if (chunkType != CaptionChunk)
        return TBaseTree::ReadChunk(stream, version, node, chunkType, chunkSize);
    std::vector<std::uint8_t>& bytes = m_streamBuffer;
    bytes.resize(static_cast<std::size_t>(chunkSize));
    stream.ReadBuffer(bytes.data(), chunkSize);
    std::u16string text(bytes.size() / 2, u'\0');
    for (std::size_t i = 0; i < text.size(); ++i)
        text[i] = char16_t(bytes[2 * i] | (bytes[2 * i + 1] << 8));
    DoNewText(node, NoColumn, text);
    return true;
}

} // namespace treeview
