// Data drags: the format registry, byte data objects, file lists from URI lists, the drag loop
// (Qt's QDrag over a mime data object that renders each format when it is read) and the
// translation of Qt's drag events into CM_DATADRAG for the windows that take them.
//
//   source: DoDragDrop -> DataDragLoop().Run -> QDrag::exec(LayerMimeData over our object)
//   target: ClientWidget drag events -> dataFromMime (our own object again, or MimeDataObject)
//           -> DeliverDataDrag -> CM_DATADRAG -> the control sets the effect
#include "platform/DataDrag.h"

#include "BitmapImpl.h"
#include "DataDragPrivate.h"
#include "GuiPrivate.h"
#include "WindowData.h"
#include "platform/DroppedFiles.h"
#include "platform/Exceptions.h"
#include "platform/Strings.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <algorithm>
#include <array>
#include <cctype>
#include <map>
#include <mutex>
#include <utility>

namespace {

struct FormatEntry {
    std::string Name;
    std::string MimeType;
};

// A case-insensitive comparison by ASCII rules, used for format names.
bool sameName(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x))
            == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string mimeFromName(const std::string& name)
{
    // Example: "Rich Text" gives the fixed prefix followed by "rich-text"; each character that is
    // not a letter or digit becomes '-'.
    std::string mime = "application/x-ovduderozuzozu-";
    for (char c : name)
        mime += (std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : '-');
    return mime;
}

struct Registry {
    // std::map keeps ids ascending, so lookups by MIME type meet the lower ids first.
    std::map<TClipFormat, FormatEntry> formats;
    // next is the id the next new name receives; ids only grow.
    unsigned next = 0xC000;
};

// The standard formats 1-16 by their fixed ids, then the named formats whose MIME types other
// programs know, so that whoever registers them first (a tree, a grid) gets the same ones.
Registry makeRegistry()
{
    static constexpr std::array<const char*, 16> Standard { "Plain text", "Windows bitmap",
        "Windows metafile", "Symbolic link", "Data interchange format", "Tiff image", "OEM text",
        "DIB image", "Palette data", "Pen data", "Riff audio data", "Wav audio data",
        "Unicode text", "Enhanced metafile image", "File name(s)", "Locale descriptor" };
    Registry r;
    // Standard names get ids 1 to 16 with derived MIME types, and three of those types are then
    // replaced by public ones.
    for (std::size_t i = 0; i < Standard.size(); ++i)
        r.formats[TClipFormat(i + 1)] = { Standard[i], mimeFromName(Standard[i]) };
    r.formats[CF_TEXT].MimeType = "text/plain";
    r.formats[CF_UNICODETEXT].MimeType = "text/plain;charset=utf-8";
    r.formats[CF_HDROP].MimeType = "text/uri-list";
    static constexpr std::array<std::pair<const char*, const char*>, 4> Known { {
        { "HTML Format", "text/html" },
        { "Rich Text Format", "text/rtf" },
        { "Rich Text Format Without Objects", "text/rtf" },
        { "CSV", "text/csv" },
    } };
    // The four known formats take the first free ids in this order; both rich text formats share
    // text/rtf.
    for (const auto& [name, mime] : Known)
        r.formats[TClipFormat(r.next++)] = { name, mime };
    return r;
}

Registry& registry()
{
    // Built on first use; C++ runs that first initialisation only once, even across threads.
    static Registry r = makeRegistry();
    return r;
}

// The registry is read from any thread that registers a format (a tree's start-up may run on
// one); the drag machinery itself is the main thread's.
std::mutex g_registryMutex;

// Qt's drag loop.
class QtDragLoop final : public IDataDragLoop {
public:
    std::uint32_t Run(TWinControl& source, const std::shared_ptr<IDataObject>& data,
        std::uint32_t allowedEffects, const TBitmap& image, TPoint hotSpot) override
    {
        QWidget* widget = WindowAccess::Data(source).client;
        if (!widget)
            return DROPEFFECT_NONE;
        // The QDrag is parented to the source's client widget and owns the mime data it is given.
        // LayerMimeData renders a format only when Qt reads it.
        auto* drag = new QDrag(widget);
        drag->setMimeData(new LayerMimeData(data));
        if (!image.Empty())
            drag->setPixmap(QPixmap::fromImage(BitmapAccess::Image(image)));
        drag->setHotSpot(QPoint(hotSpot.X, hotSpot.Y));
        Qt::DropActions actions;
        // Each allowed effect bit maps to one Qt action; with no bit set, exec is given no action.
        if (allowedEffects & DROPEFFECT_COPY)
            actions |= Qt::CopyAction;
        if (allowedEffects & DROPEFFECT_MOVE)
            actions |= Qt::MoveAction;
        if (allowedEffects & DROPEFFECT_LINK)
            actions |= Qt::LinkAction;
        // exec runs Qt's drag loop and returns once the drop or the cancel is done.
        const Qt::DropAction done = drag->exec(actions);
        return EffectFromDropAction(done);
    }
};

QtDragLoop g_qtLoop;
// Null means Qt's loop is used; SetDataDragLoop swaps in another and returns the old one so it can
// be put back.
IDataDragLoop* g_loop = nullptr;

} // namespace

// ---- formats

TClipFormat RegisterClipboardFormat(const std::string& name, const std::string& mimeType)
{
    std::lock_guard lock(g_registryMutex);
    Registry& r = registry();
    // A name already known, in any case, returns its existing id even when mimeType differs, so
    // the first registration's MIME type stays.
    for (const auto& [id, entry] : r.formats)
        if (sameName(entry.Name, name))
            return id;
    // Ids must fit in 16 bits.
    if (r.next > 0xFFFF)
        throw ERangeError();
    const auto id = TClipFormat(r.next++);
    // An empty mimeType gets one derived from the name.
    r.formats[id] = { name, mimeType.empty() ? mimeFromName(name) : mimeType };
    return id;
}

std::string ClipboardFormatName(TClipFormat format)
{
    std::lock_guard lock(g_registryMutex);
    const auto& formats = registry().formats;
    auto it = formats.find(format);
    return it == formats.end() ? std::string() : it->second.Name;
}

std::string ClipboardFormatMimeType(TClipFormat format)
{
    std::lock_guard lock(g_registryMutex);
    const auto& formats = registry().formats;
    auto it = formats.find(format);
    return it == formats.end() ? std::string() : it->second.MimeType;
}

TClipFormat ClipboardFormatFromMimeType(std::string_view mimeType)
{
    std::lock_guard lock(g_registryMutex);
    // Matches the string exactly, and the lowest id wins, so "text/rtf" gives Rich Text Format
    // rather than the variant without objects. Zero means no match.
    for (const auto& [id, entry] : registry().formats)
        if (entry.MimeType == mimeType)
            return id;
    return 0;
}

std::vector<TClipFormat> ClipboardFormatsFromMimeType(std::string_view mimeType)
{
    std::lock_guard lock(g_registryMutex);
    std::vector<TClipFormat> ids;
    for (const auto& [id, entry] : registry().formats)
        if (entry.MimeType == mimeType)
            ids.push_back(id);
    return ids;
}

// ---- data objects

bool IDataObject::HasFormat(TClipFormat format) const
{
    const std::vector<TClipFormat> formats = Formats();
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

void TBytesDataObject::SetData(TClipFormat format, std::vector<std::uint8_t> bytes)
{
    // Setting a format again replaces its bytes and keeps its place in the order Formats reports.
    for (auto& [f, b] : m_data)
        if (f == format) {
            b = std::move(bytes);
            return;
        }
    m_data.emplace_back(format, std::move(bytes));
}

std::vector<TClipFormat> TBytesDataObject::Formats() const
{
    std::vector<TClipFormat> formats;
    for (const auto& entry : m_data)
        formats.push_back(entry.first);
    return formats;
}

std::optional<std::vector<std::uint8_t>> TBytesDataObject::GetData(TClipFormat format)
{
    for (const auto& [f, b] : m_data)
        if (f == format)
            return b;
    return std::nullopt;
}

std::vector<std::string> FileNamesFromDrop(const std::vector<std::uint8_t>& block)
{
    std::vector<std::string> names;
    std::string name;
    // The block holds zero-terminated names and ends with an empty one, so "a\0b\0\0" gives {"a",
    // "b"}. A last name without a closing zero is not returned.
    for (std::uint8_t c : block) {
        if (c != 0) {
            name += char(c);
        } else if (name.empty()) {
            break;
        } else {
            names.push_back(std::move(name));
            name.clear();
        }
    }
    return names;
}

std::vector<std::uint8_t> DropBlockFromUriList(const std::uint8_t* data, std::size_t size)
{
    // Builds the same layout from a URI list's file paths; an empty list still yields the single
    // closing zero.
    std::vector<std::uint8_t> block;
    for (const std::string& path :
        FilePathsFromUriList(std::string_view(reinterpret_cast<const char*>(data), size))) {
        block.insert(block.end(), path.begin(), path.end());
        block.push_back(0);
    }
    block.push_back(0);
    return block;
}

// ---- the loop

IDataDragLoop& DataDragLoop()
{
    return g_loop ? *g_loop : g_qtLoop;
}

IDataDragLoop* SetDataDragLoop(IDataDragLoop* loop)
{
    return std::exchange(g_loop, loop);
}

// ---- targets

void RegisterDragDrop(TWinControl& control, bool accept)
{
    // The handle is forced so the client widget exists; the choice is also kept in acceptsData.
    control.HandleNeeded();
    auto& d = WindowAccess::Data(control);
    d.acceptsData = accept;
    if (d.client)
        d.client->setAcceptDrops(accept);
}

std::uint32_t DeliverDataDrag(TControl& target, TDataDragMessage what,
    const std::shared_ptr<IDataObject>& data, TPoint screenPos, std::uint32_t keyState,
    std::uint32_t allowedEffects)
{
    // Effect starts at none and ends as whatever the target's CM_DATADRAG handler leaves in rec.
    TDataDragRec rec { data, screenPos, keyState, allowedEffects, DROPEFFECT_NONE };
    target.Perform(CM_DATADRAG, what, reinterpret_cast<LPARAM>(&rec));
    return rec.Effect;
}

// ---- private to the layer

LayerMimeData::LayerMimeData(std::shared_ptr<IDataObject> data)
    : m_data(std::move(data))
{
}

void LayerMimeData::Release() noexcept
{
    // Moved out first: the object's destructor may reach the clipboard again.
    std::shared_ptr<IDataObject> data = std::move(m_data);
    data.reset();
}

QStringList LayerMimeData::formats() const
{
    QStringList list;
    if (!m_data)
        return list;
    for (TClipFormat f : m_data->Formats())
        if (std::string mime = ClipboardFormatMimeType(f); !mime.empty() && f != CF_HDROP)
            if (const QString type = QString::fromStdString(mime); !list.contains(type))
                list << type;
    return list;
}

bool LayerMimeData::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QVariant LayerMimeData::retrieveData(const QString& mimeType, QMetaType) const
{
    if (!m_data)
        return {};
    const std::string type = mimeType.toStdString();
    // The first format with the wanted MIME type answers. If it yields no bytes the result is
    // empty, and no other format of that type is tried.
    for (TClipFormat f : m_data->Formats()) {
        if (f == CF_HDROP || ClipboardFormatMimeType(f) != type)
            continue;
        std::optional<std::vector<std::uint8_t>> bytes = m_data->GetData(f);
        if (!bytes)
            return {};
        return QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
    }
    return {};
}

MimeDataObject::MimeDataObject(const QMimeData& mime)
{
    // The bytes are copied now: Qt's object lives only as long as the event.
    for (TClipFormat f : FormatsOfMime(mime))
        if (std::optional<std::vector<std::uint8_t>> bytes = ReadMimeFormat(mime, f))
            SetData(f, std::move(*bytes));
}

std::vector<TClipFormat> FormatsOfMime(const QMimeData& mime)
{
    std::vector<TClipFormat> formats;
    // Takes every registered id for each offered type, without duplicates; text/rtf, for example,
    // yields both rich text formats.
    for (const QString& type : mime.formats())
        for (TClipFormat f : ClipboardFormatsFromMimeType(type.toStdString()))
            if (std::find(formats.begin(), formats.end(), f) == formats.end())
                formats.push_back(f);
    return formats;
}

std::optional<std::vector<std::uint8_t>> ReadMimeFormat(const QMimeData& mime, TClipFormat format)
{
    const QString type = QString::fromStdString(ClipboardFormatMimeType(format));
    if (type.isEmpty() || !mime.hasFormat(type))
        return std::nullopt;
    const QByteArray raw = mime.data(type);
    const auto* p = reinterpret_cast<const std::uint8_t*>(raw.constData());
    // File drops arrive as URI lists and are turned into the zero-terminated name block.
    if (format == CF_HDROP)
        return DropBlockFromUriList(p, std::size_t(raw.size()));
    return std::vector<std::uint8_t>(p, p + raw.size());
}

std::shared_ptr<IDataObject> DataFromMime(const QMimeData* mime)
{
    if (!mime)
        return nullptr;
    // A drag from this program gets its own object back, so formats are still rendered on request
    // rather than copied.
    if (auto* ours = dynamic_cast<const LayerMimeData*>(mime))
        return ours->Data();
    return std::make_shared<MimeDataObject>(*mime);
}

std::uint32_t EffectFromDropAction(Qt::DropAction action)
{
    switch (action) {
    case Qt::CopyAction:
        return DROPEFFECT_COPY;
    case Qt::MoveAction:
    // Qt's target-move counts as a move.
    case Qt::TargetMoveAction:
        return DROPEFFECT_MOVE;
    case Qt::LinkAction:
        return DROPEFFECT_LINK;
    default:
        return DROPEFFECT_NONE;
    }
}

Qt::DropAction DropActionFromEffect(std::uint32_t effect)
{
    // Move wins over copy, and copy over link: COPY | MOVE gives MoveAction.
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}
