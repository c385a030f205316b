// The grid's drag and drop without Qt: data object, enumerator, source answers, starting a drag,
// and the drop target's decisions.
//
//   drag:  DragText / DragColumn -> DragData -> DataDragLoop().Run -> CANCEL or DROP
//   drop:  CM_DATADRAG -> HandleDataDrag -> DragEnter / DragOver / DragLeave / Drop
//          -> DropRTF or DropText, DropCol, DropFiles (overridden by the grid)
#include "grid/CellDragDrop.h"

#include "grid/GridFormats.h"
#include "platform/DataLimits.h"
#include "platform/Messages.h"
#include "platform/Strings.h"

#include <algorithm>

namespace grid {

namespace {

// A single switch shared by all grids, off by default. It decides both whether RTF is offered by a
// drag source and whether RTF is taken on a drop.
bool g_richTextDrops = false;

std::vector<std::uint8_t> bytesOf(std::string_view text)
{
    return { text.begin(), text.end() };
}

std::vector<std::uint8_t> littleEndian(int value)
{
    // Low byte first: 258 becomes {2, 1, 0, 0} and -1 becomes four 255s. TEnumFormats::GetInteger
    // reverses this.
    const auto v = std::uint32_t(value);
    return { std::uint8_t(v), std::uint8_t(v >> 8), std::uint8_t(v >> 16), std::uint8_t(v >> 24) };
}

TFormatEtc entry(TClipFormat format)
{
    TFormatEtc f;
    f.Format = format;
    return f;
}

bool isText(TClipFormat format) noexcept
{
    return format == CF_TEXT || format == CF_UNICODETEXT;
}

} // namespace

bool RichTextDrops() noexcept
{
    return g_richTextDrops;
}

void SetRichTextDrops(bool value) noexcept
{
    g_richTextDrops = value;
}

// ---- the enumerator

TSourceEnumFormatEtc::TSourceEnumFormatEtc(bool hasColumn)
    : m_entries { entry(CF_TEXT), entry(CF_UNICODETEXT), entry(GridFormatRTF()) }
{
    // The column format is listed only for a column drag. Text and RTF are always listed, and
    // QueryGetData then decides whether each one can really be given.
    if (hasColumn)
        m_entries.push_back(entry(GridFormatColumn()));
}

HRESULT TSourceEnumFormatEtc::Next(std::uint32_t count, std::vector<TFormatEtc>& out)
{
    // With 4 entries, m_pos at 3 and count 2, n is 1 and the result is S_FALSE because fewer
    // entries came back than were asked for.
    const std::size_t n = std::min<std::size_t>(count, m_entries.size() - m_pos);
    out.assign(
        m_entries.begin() + std::ptrdiff_t(m_pos), m_entries.begin() + std::ptrdiff_t(m_pos + n));
    m_pos += n;
    return n < count ? S_FALSE : S_OK;
}

HRESULT TSourceEnumFormatEtc::Skip(std::uint32_t count)
{
    // Skipping past the end parks the position at the end and reports S_FALSE.
    if (count > m_entries.size() - m_pos) {
        m_pos = m_entries.size();
        return S_FALSE;
    }
    m_pos += count;
    return S_OK;
}

HRESULT TSourceEnumFormatEtc::Reset()
{
    m_pos = 0;
    return S_OK;
}

std::unique_ptr<TSourceEnumFormatEtc> TSourceEnumFormatEtc::Clone() const
{
    return std::make_unique<TSourceEnumFormatEtc>(false);
}

// ---- the data object

TSourceDataObject::TSourceDataObject(std::string text, std::string rtf, int column)
    : m_text(std::move(text))
    , m_rtf(std::move(rtf))
    , m_column(column)
{
}

std::vector<TClipFormat> TSourceDataObject::Formats() const
{
    // What GetData can render: an empty rich text is listed by the enumerator but has no bytes.
    std::vector<TClipFormat> formats;
    TSourceEnumFormatEtc formatEnum(m_column >= 0);
    std::vector<TFormatEtc> entries;
    // A count of uint32(-1) takes every remaining entry in one call.
    formatEnum.Next(std::uint32_t(-1), entries);
    for (const TFormatEtc& f : entries)
        if (QueryGetData(f) == S_OK && (f.Format != GridFormatRTF() || !m_rtf.empty()))
            formats.push_back(f.Format);
    return formats;
}

std::optional<std::vector<std::uint8_t>> TSourceDataObject::GetData(TClipFormat format)
{
    // Only the formats Formats lists can be fetched. The bytes come without the trailing zero that
    // the medium overload adds.
    const std::vector<TClipFormat> offered = Formats();
    if (std::find(offered.begin(), offered.end(), format) == offered.end())
        return std::nullopt;
    if (isText(format))
        return bytesOf(m_text);
    if (format == GridFormatRTF())
        return bytesOf(m_rtf);
    return littleEndian(m_column);
}

HRESULT TSourceDataObject::QueryGetData(const TFormatEtc& format) const
{
    // Only content rendered into global memory is supported.
    if (format.Aspect != DVASPECT_CONTENT || format.Tymed != TYMED_HGLOBAL)
        return DV_E_FORMATETC;
    if (isText(format.Format))
        return m_text.empty() ? DV_E_FORMATETC : S_OK;
    if (format.Format == GridFormatRTF())
        return RichTextDrops() ? S_OK : DV_E_FORMATETC;
    if (format.Format == GridFormatColumn())
        return m_column >= 0 ? S_OK : DV_E_FORMATETC;
    return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetData(const TFormatEtc& format, TStgMedium& medium) const
{
    if (const HRESULT r = QueryGetData(format); r != S_OK)
        return r;
    std::vector<std::uint8_t> memory;
    if (format.Format == CF_TEXT) {
        memory = bytesOf(m_text);
        // CF_TEXT holds the UTF-8 bytes plus a terminating zero.
        memory.push_back(0);
    } else if (format.Format == CF_UNICODETEXT) {
        const std::u16string wide = Utf8ToUtf16(m_text);
        // Two bytes per UTF-16 unit, low byte first, followed by a zero unit. Resize zero-fills
        // the memory, so the last two bytes stay 0. For example, "é" becomes E9 00 00 00.
        memory.resize(2 * wide.size() + 2);
        for (std::size_t i = 0; i < wide.size(); ++i) {
            memory[2 * i] = std::uint8_t(wide[i]);
            memory[2 * i + 1] = std::uint8_t(wide[i] >> 8);
        }
    } else if (format.Format == GridFormatRTF()) {
        if (m_rtf.empty())
            return DV_E_FORMATETC;
        memory = bytesOf(m_rtf);
        memory.push_back(0);
    } else {
        memory = littleEndian(m_column);
    }
    medium.Tymed = TYMED_HGLOBAL;
    medium.HGlobal = std::move(memory);
    return S_OK;
}

HRESULT TSourceDataObject::GetDataHere(const TFormatEtc&, TStgMedium&) const
{
    return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::SetData(const TFormatEtc&, const TStgMedium&, bool)
{
    return DV_E_FORMATETC;
}

HRESULT TSourceDataObject::GetCanonicalFormatEtc(const TFormatEtc&, TFormatEtc& out) const
{
    out.Device = nullptr;
    return E_NOTIMPL;
}

HRESULT TSourceDataObject::EnumFormatEtc(
    std::uint32_t direction, std::unique_ptr<TSourceEnumFormatEtc>& out) const
{
    // Formats are only enumerated for reading. Any other direction leaves out empty.
    if (direction != DATADIR_GET) {
        out.reset();
        return E_NOTIMPL;
    }
    out = std::make_unique<TSourceEnumFormatEtc>(m_column >= 0);
    return S_OK;
}

HRESULT TSourceDataObject::DAdvise() const
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TSourceDataObject::DUnadvise() const
{
    return OLE_E_ADVISENOTSUPPORTED;
}

HRESULT TSourceDataObject::EnumDAdvise() const
{
    return OLE_E_ADVISENOTSUPPORTED;
}

// ---- the source

HRESULT TCellDropSource::QueryContinueDrag(bool escapePressed, std::uint32_t keyState)
{
    HRESULT result = S_OK;
    // Escape cancels the drag, releasing the left button drops it, and otherwise the drag goes on.
    // The notify hook sees the decision before it is returned.
    if (escapePressed)
        result = DRAGDROP_S_CANCEL;
    else if (!(keyState & MK_LBUTTON))
        result = DRAGDROP_S_DROP;
    QueryContinueDragNotify(keyState, result);
    return result;
}

HRESULT TCellDropSource::GiveFeedback(std::uint32_t effect)
{
    // The scroll bit is masked off, so an effect that only scrolls still counts as no effect.
    m_noEffect = (effect & ~DROPEFFECT_SCROLL) == DROPEFFECT_NONE;
    HRESULT result = DRAGDROP_S_USEDEFAULTCURSORS;
    GiveFeedbackNotify(effect, result);
    return result;
}

HRESULT DragData(TCellDropSource& source, TWinControl& from,
    const std::shared_ptr<TSourceDataObject>& data, std::uint32_t allowedEffects,
    std::uint32_t& effect, const TBitmap& image, TPoint hotSpot)
{
    // NoEffect is read after the loop, so the source's feedback state is reset before the loop
    // starts.
    source.ResetFeedback();
    effect = DataDragLoop().Run(from, data, allowedEffects, image, hotSpot);
    // Qt's loop reports a cancel (Escape, or a drop nobody took) as no effect.
    return effect == DROPEFFECT_NONE || source.NoEffect() ? DRAGDROP_S_CANCEL : DRAGDROP_S_DROP;
}

HRESULT DragText(TCellDropSource& source, TWinControl& from, std::string text, std::string rtf,
    std::uint32_t allowedEffects, std::uint32_t& effect)
{
    const TBitmap noImage;
    return DragData(source, from,
        std::make_shared<TSourceDataObject>(std::move(text), std::move(rtf)), allowedEffects,
        effect, noImage, {});
}

HRESULT DragColumn(TCellDropSource& source, TWinControl& from, int column,
    std::uint32_t allowedEffects, std::uint32_t& effect, const TBitmap& image, TPoint hotSpot)
{
    // With empty text and empty RTF, a column drag offers only the column format.
    return DragData(source, from, std::make_shared<TSourceDataObject>("", "", column),
        allowedEffects, effect, image, hotSpot);
}

// ---- the dropped data

TEnumFormats::TEnumFormats(std::shared_ptr<IDataObject> data)
    : m_data(std::move(data))
{
    // The formats are read once, here. With no data object the list stays empty, and every getter
    // then fails.
    if (m_data)
        m_formats = m_data->Formats();
}

bool TEnumFormats::HasFormat(TClipFormat format) const
{
    return std::find(m_formats.begin(), m_formats.end(), format) != m_formats.end();
}

int TEnumFormats::GetInteger(TClipFormat format) const
{
    // -1 is returned when the format is absent or its data is shorter than four bytes.
    if (!HasFormat(format))
        return -1;
    const std::optional<std::vector<std::uint8_t>> bytes = m_data->GetData(format);
    if (!bytes || bytes->size() < 4)
        return -1;
    const std::vector<std::uint8_t>& b = *bytes;
    return int(std::uint32_t(b[0]) | std::uint32_t(b[1]) << 8 | std::uint32_t(b[2]) << 16
        | std::uint32_t(b[3]) << 24);
}

std::optional<std::string> TEnumFormats::GetString(TClipFormat format)
{
    // Reset on every call, so StringOverLimit describes only the latest GetString.
    m_stringOverLimit = false;
    if (!HasFormat(format))
        return std::nullopt;
    std::optional<std::vector<std::uint8_t>> bytes = m_data->GetData(format);
    if (!bytes)
        return std::nullopt;
    if (bytes->size() > DataLimits::Text) {
        m_stringOverLimit = true;
        return std::nullopt;
    }
    // The text is cut at the first zero byte, which drops a C string's terminator.
    const auto zero = std::find(bytes->begin(), bytes->end(), std::uint8_t(0));
    return std::string(bytes->begin(), zero);
}

bool TEnumFormats::GetFiles()
{
    m_files.clear();
    if (HasFormat(CF_HDROP))
        if (std::optional<std::vector<std::uint8_t>> block = m_data->GetData(CF_HDROP))
            m_files = FileNamesFromDrop(*block);
    // Returns whether the drop carried at least one file name.
    return !m_files.empty();
}

// ---- the target

namespace {

// Text arrives as "Plain text", or from some programs only as "Unicode text".
TClipFormat textFormat(const TEnumFormats& formats)
{
    if (formats.HasFormat(CF_TEXT))
        return CF_TEXT;
    // 0 means the data offers no text format at all.
    return formats.HasFormat(CF_UNICODETEXT) ? CF_UNICODETEXT : 0;
}

TClipFormat rtfFormat(const TEnumFormats& formats)
{
    if (formats.HasFormat(GridFormatRTF()))
        return GridFormatRTF();
    // The grid's own RTF format is preferred over the application RTF format.
    return formats.HasFormat(GridFormatRTFApplication()) ? GridFormatRTFApplication() : 0;
}

} // namespace

std::uint32_t TCellDropTarget::KeyEffect(std::uint32_t keyState, std::uint32_t allowed) noexcept
{
    // Ctrl asks for a copy and otherwise a move is asked for. A move falls back to a copy, but a
    // copy never falls back to a move. So without Ctrl and with only COPY allowed, the result is
    // COPY, and with Ctrl and only MOVE allowed, it is NONE.
    const std::uint32_t wanted = (keyState & MK_CONTROL) ? DROPEFFECT_COPY : DROPEFFECT_MOVE;
    if (allowed & wanted)
        return wanted;
    return wanted == DROPEFFECT_MOVE && (allowed & DROPEFFECT_COPY) ? DROPEFFECT_COPY
                                                                    : DROPEFFECT_NONE;
}

std::uint32_t TCellDropTarget::effectFor(std::uint32_t keyState) const noexcept
{
    const std::uint32_t effect = KeyEffect(keyState, m_allowed);
    // A move becomes a copy when the drag carries files the grid accepts and the source allows
    // copying.
    if (effect == DROPEFFECT_MOVE && (m_formats & dfFiles) && AcceptFiles
        && (m_allowed & DROPEFFECT_COPY))
        return DROPEFFECT_COPY;
    return effect;
}

HRESULT TCellDropTarget::DragEnter(
    const std::shared_ptr<IDataObject>& data, std::uint32_t keyState, TPoint, std::uint32_t& effect)
{
    const TEnumFormats formats(data);
    m_formats = 0;
    if (textFormat(formats))
        m_formats |= dfText;
    if (formats.HasFormat(CF_HDROP))
        m_formats |= dfFiles;
    if (formats.HasFormat(GridFormatColumn()))
        m_formats |= dfCol;
    if (rtfFormat(formats))
        m_formats |= dfRTF;
    // Decided once, when the drag enters, and kept through DragOver and Drop. RTF counts only when
    // the shared switch is on and text is accepted.
    m_accepted = ((m_formats & dfText) && AcceptText) || ((m_formats & dfFiles) && AcceptFiles)
        || ((m_formats & dfRTF) && RichTextDrops() && AcceptText)
        || ((m_formats & dfCol) && AcceptCols);
    // The caller passes in the source's allowed effects and gets back the chosen effect in the
    // same variable.
    m_allowed = effect;
    effect = m_accepted ? effectFor(keyState) : DROPEFFECT_NONE;
    DragMouseEnter();
    return S_OK;
}

HRESULT TCellDropTarget::DragOver(std::uint32_t keyState, TPoint pt, std::uint32_t& effect)
{
    m_allowed = effect;
    if (!m_accepted) {
        effect = DROPEFFECT_NONE;
        return S_OK;
    }
    effect = effectFor(keyState);
    bool allow = effect != DROPEFFECT_NONE;
    // DragMouseMove receives allow along with the formats. If allow comes back false, the effect
    // shown is none.
    DragMouseMove(pt, allow, m_formats);
    if (!allow)
        effect = DROPEFFECT_NONE;
    return S_OK;
}

HRESULT TCellDropTarget::DragLeave()
{
    DragMouseLeave();
    return S_OK;
}

HRESULT TCellDropTarget::Drop(const std::shared_ptr<IDataObject>& data, std::uint32_t keyState,
    TPoint pt, std::uint32_t& effect)
{
    m_allowed = effect;
    // The effect is worked out again from the keys held at the moment of the drop. With no effect,
    // none of the drop handlers runs.
    effect = m_accepted ? effectFor(keyState) : DROPEFFECT_NONE;
    if (effect == DROPEFFECT_NONE)
        return S_OK;
    TEnumFormats formats(data);
    // A column drag takes precedence: it reaches only DropCol, never the text handlers.
    if (!formats.HasFormat(GridFormatColumn())) {
        const TClipFormat rtf = rtfFormat(formats);
        const TClipFormat text = textFormat(formats);
        // Files alone never reach DropText: only an offered text or rich text does.
        if (AcceptText && rtf && RichTextDrops()) {
            if (std::optional<std::string> s = formats.GetString(rtf))
                DropRTF(pt, *s);
        } else if (AcceptText && text) {
            if (std::optional<std::string> s = formats.GetString(text))
                DropText(pt, *s);
        }
        // This reflects whichever GetString ran above, so an oversized text calls DropOverLimit in
        // place of the text handler.
        if (formats.StringOverLimit())
            DropOverLimit(pt, DataLimits::TLimit::TextSize);
    } else if (AcceptCols) {
        DropCol(pt, formats.GetInteger(GridFormatColumn()));
    }
    // Files are handled independently of the branch above, so one drop can deliver text and files
    // together.
    if (AcceptFiles && formats.GetFiles())
        DropFiles(pt, formats.Files());
    return S_OK;
}

void TCellDropTarget::HandleDataDrag(TDataDragMessage what, TDataDragRec& rec)
{
    // The effect starts as the source's allowed effects, each step narrows it, and the result is
    // written back into rec.
    std::uint32_t effect = rec.AllowedEffects;
    switch (what) {
    case ddEnter:
        DragEnter(rec.Data, rec.KeyState, rec.Pos, effect);
        break;
    case ddOver:
        DragOver(rec.KeyState, rec.Pos, effect);
        break;
    case ddLeave:
        DragLeave();
        // After a leave the drop target reports no effect.
        effect = DROPEFFECT_NONE;
        break;
    case ddDrop:
        Drop(rec.Data, rec.KeyState, rec.Pos, effect);
        break;
    }
    rec.Effect = effect;
}

// ---- dropped files

TDroppedImport DroppedFileImport(std::string_view path)
{
    // Names are split at '/' only. When there is no '/', npos + 1 wraps to 0 and the whole path is
    // the name.
    const std::string_view name = path.substr(path.rfind('/') + 1);
    const std::size_t dot = name.rfind('.');
    // A name with no dot, such as "README", is not imported. Neither is "dir.v2/file", because
    // only the part after the last '/' is searched for a dot.
    if (dot == std::string_view::npos)
        return TDroppedImport::None;
    const std::string_view ext = name.substr(dot + 1);
    // Extensions are compared without regard to case and only the last one counts. "data.CSV" is
    // imported as CSV and "book.tar.xlsx" as a worksheet.
    if (SameText(ext, "csv"))
        return TDroppedImport::CSV;
    if (SameText(ext, "xls") || SameText(ext, "xlsx") || SameText(ext, "xlsm"))
        return TDroppedImport::Worksheet;
    return TDroppedImport::None;
}

} // namespace grid
