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
#include "platform/Exceptions.h"
#include "platform/Strings.h"

#include <QDrag>
#include <QMimeData>
#include <QPixmap>
#include <algorithm>
#include <cctype>
#include <map>
#include <mutex>
#include <utility>

namespace {

struct FormatEntry {
    std::string Name;
    std::string MimeType;
};

std::map<TClipFormat, FormatEntry>& registry()
{
    static std::map<TClipFormat, FormatEntry> formats {
        { CF_HDROP, { "File name(s)", "text/uri-list" } },
    };
    return formats;
}

unsigned g_nextFormat = 0xC000;
// The registry is read from any thread that registers a format (a tree's start-up may run on
// one); the drag machinery itself is the main thread's.
std::mutex g_registryMutex;

bool sameName(std::string_view a, std::string_view b) noexcept
{
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
        return std::tolower(static_cast<unsigned char>(x))
            == std::tolower(static_cast<unsigned char>(y));
    });
}

std::string mimeFromName(const std::string& name)
{
    std::string mime = "application/x-ovduderozuzozu-";
    for (char c : name)
        mime += (std::isalnum(static_cast<unsigned char>(c)) ? char(std::tolower(c)) : '-');
    return mime;
}

// The path of one URI line, or nothing for a line that names no local file.
std::optional<std::string> localPath(const std::uint8_t* p, std::size_t n)
{
    const std::string_view line(reinterpret_cast<const char*>(p), n);
    std::string_view rest;
    for (std::string_view prefix : { "file://localhost/", "file:///", "file:/" }) {
        if (line.size() >= prefix.size()
            && std::equal(prefix.begin(), prefix.end(), line.begin(),
                [](char a, char b) { return std::tolower(static_cast<unsigned char>(b)) == a; })) {
            rest = line.substr(prefix.size() - 1);
            break;
        }
    }
    // "file://host/..." names another machine's file.
    if (rest.empty() || rest.front() != '/' || (rest.size() > 1 && rest[1] == '/'))
        return std::nullopt;
    std::string path;
    for (std::size_t i = 0; i < rest.size(); ++i) {
        auto c = static_cast<std::uint8_t>(rest[i]);
        if (c == '%') {
            if (i + 2 >= rest.size())
                return std::nullopt;
            const int hi = HexDigitValue(rest[i + 1]), lo = HexDigitValue(rest[i + 2]);
            if (hi < 0 || lo < 0)
                return std::nullopt;
            c = std::uint8_t(hi * 16 + lo);
            i += 2;
        }
        if (c == 0)
            return std::nullopt;
        path += char(c);
    }
    return path;
}

// Qt's drag loop.
class QtDragLoop final : public IDataDragLoop {
public:
    std::uint32_t Run(TWinControl& source, const std::shared_ptr<IDataObject>& data,
        std::uint32_t allowedEffects, const TBitmap& image, TPoint hotSpot) override
    {
        QWidget* widget = WindowAccess::Data(source).client;
        if (!widget)
            return DROPEFFECT_NONE;
        auto* drag = new QDrag(widget);
        drag->setMimeData(new LayerMimeData(data));
        if (!image.Empty())
            drag->setPixmap(QPixmap::fromImage(BitmapAccess::Image(image)));
        drag->setHotSpot(QPoint(hotSpot.X, hotSpot.Y));
        Qt::DropActions actions;
        if (allowedEffects & DROPEFFECT_COPY)
            actions |= Qt::CopyAction;
        if (allowedEffects & DROPEFFECT_MOVE)
            actions |= Qt::MoveAction;
        if (allowedEffects & DROPEFFECT_LINK)
            actions |= Qt::LinkAction;
        const Qt::DropAction done = drag->exec(actions);
        return EffectFromDropAction(done);
    }
};

QtDragLoop g_qtLoop;
IDataDragLoop* g_loop = nullptr;

} // namespace

// ---- formats

TClipFormat RegisterClipboardFormat(const std::string& name, const std::string& mimeType)
{
    std::lock_guard lock(g_registryMutex);
    for (const auto& [id, entry] : registry())
        if (sameName(entry.Name, name))
            return id;
    if (g_nextFormat > 0xFFFF)
        throw ERangeError();
    const auto id = TClipFormat(g_nextFormat++);
    registry()[id] = { name, mimeType.empty() ? mimeFromName(name) : mimeType };
    return id;
}

std::string ClipboardFormatName(TClipFormat format)
{
    std::lock_guard lock(g_registryMutex);
    auto it = registry().find(format);
    return it == registry().end() ? std::string() : it->second.Name;
}

std::string ClipboardFormatMimeType(TClipFormat format)
{
    std::lock_guard lock(g_registryMutex);
    auto it = registry().find(format);
    return it == registry().end() ? std::string() : it->second.MimeType;
}

TClipFormat ClipboardFormatFromMimeType(std::string_view mimeType)
{
    std::lock_guard lock(g_registryMutex);
    for (const auto& [id, entry] : registry())
        if (entry.MimeType == mimeType)
            return id;
    return 0;
}

// ---- data objects

bool IDataObject::HasFormat(TClipFormat format) const
{
    const std::vector<TClipFormat> formats = Formats();
    return std::find(formats.begin(), formats.end(), format) != formats.end();
}

void TBytesDataObject::SetData(TClipFormat format, std::vector<std::uint8_t> bytes)
{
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
    std::vector<std::uint8_t> block;
    std::size_t start = 0;
    while (start < size) {
        std::size_t end = start;
        while (end < size && data[end] != '\n' && data[end] != '\r')
            ++end;
        if (end > start && data[start] != '#')
            if (std::optional<std::string> path = localPath(data + start, end - start)) {
                block.insert(block.end(), path->begin(), path->end());
                block.push_back(0);
            }
        start = end + 1;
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
    TDataDragRec rec { data, screenPos, keyState, allowedEffects, DROPEFFECT_NONE };
    target.Perform(CM_DATADRAG, what, reinterpret_cast<LPARAM>(&rec));
    return rec.Effect;
}

// ---- private to the layer

LayerMimeData::LayerMimeData(std::shared_ptr<IDataObject> data)
    : m_data(std::move(data))
{
}

QStringList LayerMimeData::formats() const
{
    QStringList list;
    for (TClipFormat f : m_data->Formats())
        if (std::string mime = ClipboardFormatMimeType(f); !mime.empty() && f != CF_HDROP)
            list << QString::fromStdString(mime);
    return list;
}

bool LayerMimeData::hasFormat(const QString& mimeType) const
{
    return formats().contains(mimeType);
}

QVariant LayerMimeData::retrieveData(const QString& mimeType, QMetaType) const
{
    const TClipFormat f = ClipboardFormatFromMimeType(mimeType.toStdString());
    if (!f)
        return {};
    std::optional<std::vector<std::uint8_t>> bytes = m_data->GetData(f);
    if (!bytes)
        return {};
    return QByteArray(reinterpret_cast<const char*>(bytes->data()), qsizetype(bytes->size()));
}

MimeDataObject::MimeDataObject(const QMimeData& mime)
{
    // The bytes are copied now: Qt's object lives only as long as the event.
    for (const QString& type : mime.formats()) {
        const TClipFormat f = ClipboardFormatFromMimeType(type.toStdString());
        if (!f)
            continue;
        const QByteArray raw = mime.data(type);
        const auto* p = reinterpret_cast<const std::uint8_t*>(raw.constData());
        if (f == CF_HDROP)
            SetData(f, DropBlockFromUriList(p, std::size_t(raw.size())));
        else
            SetData(f, std::vector<std::uint8_t>(p, p + raw.size()));
    }
}

std::shared_ptr<IDataObject> DataFromMime(const QMimeData* mime)
{
    if (!mime)
        return nullptr;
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
    if (effect & DROPEFFECT_MOVE)
        return Qt::MoveAction;
    if (effect & DROPEFFECT_COPY)
        return Qt::CopyAction;
    if (effect & DROPEFFECT_LINK)
        return Qt::LinkAction;
    return Qt::IgnoreAction;
}
