// The grid's clipboard formats and the split of pasted text. A copy offers everything in one data
// object, so a reader never sees the text of one copy beside the cells of another.
#include "grid/GridClipboard.h"

#include "grid/CellStream.h"
#include "grid/GridFormats.h"
#include "platform/Clipboard.h"
#include "platform/DataLimits.h"
#include "platform/Streams.h"

#include <algorithm>
#include <memory>

namespace grid {

namespace {

std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return { text.begin(), text.end() };
}

// Calls emit(value, field, line) for each field of text: fields end at TAB, lines at CR LF, CR
// or LF, and a break at the very end opens no line. With unquote, a field opening with a double
// quote runs to the closing one (a doubled quote is one quote) and may hold TABs and breaks.
template <class Emit> void splitFields(std::string_view text, bool unquote, Emit&& emit)
{
    const std::size_t n = text.size();
    std::size_t i = 0;
    int field = 0;
    int line = 0;
    std::string value;
    while (i < n) {
        value.clear();
        if (unquote && text[i] == '"') {
            std::size_t j = i + 1;
            while (j < n) {
                if (text[j] == '"') {
                    if (j + 1 < n && text[j + 1] == '"') {
                        value += '"';
                        j += 2;
                        continue;
                    }
                    break;
                }
                value += text[j++];
            }
            i = j < n ? j + 1 : n;
        }
        std::size_t k = i;
        while (k < n && text[k] != '\t' && text[k] != '\r' && text[k] != '\n')
            ++k;
        value.append(text.substr(i, k - i));
        i = k;
        emit(value, field, line);
        if (i >= n)
            break;
        if (text[i] == '\t') {
            ++field;
            if (++i == n)
                emit(std::string(), field, line);
            continue;
        }
        i += text[i] == '\r' && i + 1 < n && text[i + 1] == '\n' ? 2 : 1;
        ++line;
        field = 0;
    }
}

} // namespace

std::string LimitMessage(std::string_view source, DataLimits::TLimit limit)
{
    return std::string(source) + " exceeds the limit of " + DataLimits::LimitText(limit) + ".";
}

GridClipboard::GridClipboard()
{
    static int s_serial = 0;
    m_serial = ++s_serial;
}

bool GridClipboard::Copy(IGridClipboardOwner& owner, const TGridRect& rect, TCopyFormats formats)
{
    auto data = std::make_shared<TBytesDataObject>();
    const std::vector<std::uint8_t> text = bytesOf(owner.RangeText(rect));
    data->SetData(CF_TEXT, text);
    data->SetData(CF_UNICODETEXT, text);
    if (formats.RTF) {
        const std::string rtf = owner.RangeRTF(rect);
        if (!rtf.empty())
            data->SetData(GridFormatRTF(), bytesOf(rtf));
    }
    if (formats.Cells) {
        TMemoryStream stream;
        owner.WriteRange(stream, rect);
        data->SetData(GridFormatCells(), stream.Bytes());
    }
    if (!Clipboard().SetDataObject(std::move(data)))
        return false;
    m_origin = TPoint { rect.Left, rect.Top };
    m_copied = true;
    return true;
}

TClipboardContent GridClipboard::Read(bool cells)
{
    TClipboard& clipboard = Clipboard();
    const std::vector<TClipFormat> formats = clipboard.Formats();
    const auto offered = [&](TClipFormat format) {
        return std::find(formats.begin(), formats.end(), format) != formats.end();
    };
    TClipboardContent content;
    if (cells && offered(GridFormatCells())) {
        if (std::optional<std::vector<std::uint8_t>> bytes
            = clipboard.GetBytes(GridFormatCells())) {
            content.OverLimit = CellStreamOverLimit(bytes->data(), bytes->size());
            if (content.OverLimit)
                return content;
            content.What = TPasteResult::Cells;
            content.Bytes = std::move(*bytes);
            return content;
        }
    }
    for (const TClipFormat format : { CF_UNICODETEXT, CF_TEXT }) {
        if (!offered(format))
            continue;
        std::optional<std::vector<std::uint8_t>> bytes = clipboard.GetBytes(format);
        if (!bytes)
            continue;
        if (bytes->size() > DataLimits::Text) {
            content.OverLimit = DataLimits::TLimit::TextSize;
            continue;
        }
        content.OverLimit.reset();
        content.What = TPasteResult::Text;
        content.Bytes = std::move(*bytes);
        return content;
    }
    return content;
}

TPasteResult GridClipboard::PasteText(
    IGridClipboardOwner& owner, int col, int row, std::string_view text, bool unquote)
{
    TPasteResult result;
    if (text.empty() || text.size() > DataLimits::Text || col < 0 || row < 0)
        return result;
    result.What = TPasteResult::Text;
    int right = -1;
    int bottom = -1;
    splitFields(text, unquote, [&](const std::string& value, int field, int line) {
        if (result.FirstValues.size() < 2)
            result.FirstValues.push_back(value);
        ++result.ValueCount;
        const std::int64_t c = std::int64_t(col) + field;
        const std::int64_t r = std::int64_t(row) + line;
        // Fields arrive in order, so the grid is at most one short of the cell. The row comes
        // first: a line that finds no row adds no column either.
        if (r >= owner.ClipboardRowCount() && std::uint64_t(r) < DataLimits::Rows)
            owner.GrowRows();
        if (r >= owner.ClipboardRowCount())
            return;
        if (c >= owner.ClipboardColCount() && std::uint64_t(c) < DataLimits::Cols)
            owner.GrowCols();
        if (c >= owner.ClipboardColCount())
            return;
        owner.PasteField(int(c), int(r), value);
        right = std::max(right, int(c));
        bottom = std::max(bottom, int(r));
    });
    if (right >= 0)
        result.Rect = { col, row, right, bottom };
    return result;
}

TSize GridClipboard::TextSize(std::string_view text, bool unquote)
{
    TSize size;
    splitFields(text, unquote, [&](const std::string&, int field, int line) {
        size.cx = std::max(size.cx, field + 1);
        size.cy = std::max(size.cy, line + 1);
    });
    return size;
}

} // namespace grid
