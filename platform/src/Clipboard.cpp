// The clipboard through Qt's: our data objects ride in a LayerMimeData that holds the only
// owning reference the clipboard keeps, so Qt deleting it (another owner took over) lets go of
// the object. Where Qt keeps a replaced mime data alive, the clipboard's change signal lets go
// instead. Another owner's bytes are read format by format when asked, never copied whole.
#include "platform/Clipboard.h"

#include "ClipboardPrivate.h"
#include "DataDragPrivate.h"
#include "GuiPrivate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>
#include <QPointer>
#include <algorithm>
#include <utility>

namespace {

// Counts the clipboard's changes, so that a reader of another owner's data knows its bytes are
// gone.
std::uint64_t g_generation = 0;

QClipboard* qtClipboard()
{
    return HasQtGui() ? QGuiApplication::clipboard() : nullptr;
}

// Another owner's data, read when asked while the clipboard still holds it.
class ClipboardReader final : public IDataObject {
public:
    explicit ClipboardReader(std::vector<TClipFormat> formats)
        : m_formats(std::move(formats))
        , m_generation(g_generation)
    {
    }
    std::vector<TClipFormat> Formats() const override { return m_formats; }
    std::optional<std::vector<std::uint8_t>> GetData(TClipFormat format) override
    {
        QClipboard* clipboard = qtClipboard();
        if (!clipboard || m_generation != g_generation
            || std::find(m_formats.begin(), m_formats.end(), format) == m_formats.end())
            return std::nullopt;
        const QMimeData* mime = clipboard->mimeData();
        return mime ? ReadMimeFormat(*mime, format) : std::nullopt;
    }

private:
    std::vector<TClipFormat> m_formats;
    std::uint64_t m_generation;
};

} // namespace

struct TClipboard::State {
    // The mime data we set last; Qt owns it.
    QPointer<LayerMimeData> mime;
    QPointer<QClipboard> watched;
    QMetaObject::Connection connection;

    ~State() { QObject::disconnect(connection); }

    // Qt's clipboard, watched for changes; nullptr without a GUI. A GUI started again has a new
    // clipboard to watch.
    QClipboard* clipboard()
    {
        QClipboard* clipboard = qtClipboard();
        if (clipboard && watched != clipboard) {
            watched = clipboard;
            connection = QObject::connect(clipboard, &QClipboard::dataChanged, clipboard, [this] {
                ++g_generation;
                if (mime && watched && watched->mimeData() != mime.data())
                    std::exchange(mime, nullptr)->Release();
            });
        }
        return clipboard;
    }

    // Our mime data while the clipboard holds it.
    LayerMimeData* own() const
    {
        if (!mime || !watched || watched->mimeData() != mime.data())
            return nullptr;
        return mime.data();
    }
};

TClipboard::TClipboard()
    : m_state(std::make_unique<State>())
{
}

TClipboard::~TClipboard() = default;

bool TClipboard::SetDataObject(std::shared_ptr<IDataObject> data)
{
    QClipboard* clipboard = m_state->clipboard();
    if (!clipboard || ClipboardPrivate::g_refusing)
        return false;
    if (!data) {
        Clear();
        return true;
    }
    // Known as ours before Qt announces the change.
    auto* mime = new LayerMimeData(std::move(data));
    m_state->mime = mime;
    ++g_generation;
    clipboard->setMimeData(mime);
    return true;
}

std::shared_ptr<IDataObject> TClipboard::DataObject()
{
    if (std::shared_ptr<IDataObject> own = OwnData())
        return own;
    std::vector<TClipFormat> formats = Formats();
    if (formats.empty())
        return nullptr;
    return std::make_shared<ClipboardReader>(std::move(formats));
}

std::vector<TClipFormat> TClipboard::Formats()
{
    QClipboard* clipboard = m_state->clipboard();
    if (!clipboard)
        return {};
    if (LayerMimeData* own = m_state->own())
        return own->Data() ? own->Data()->Formats() : std::vector<TClipFormat> {};
    const QMimeData* mime = clipboard->mimeData();
    return mime ? FormatsOfMime(*mime) : std::vector<TClipFormat> {};
}

std::optional<std::vector<std::uint8_t>> TClipboard::GetBytes(TClipFormat format)
{
    QClipboard* clipboard = m_state->clipboard();
    if (!clipboard)
        return std::nullopt;
    if (LayerMimeData* own = m_state->own()) {
        const std::shared_ptr<IDataObject>& data = own->Data();
        if (!data || !data->HasFormat(format))
            return std::nullopt;
        return data->GetData(format);
    }
    const QMimeData* mime = clipboard->mimeData();
    return mime ? ReadMimeFormat(*mime, format) : std::nullopt;
}

std::shared_ptr<IDataObject> TClipboard::OwnData() const
{
    if (!qtClipboard())
        return nullptr;
    LayerMimeData* own = m_state->own();
    return own ? own->Data() : nullptr;
}

bool TClipboard::Owns(const IDataObject& data) const
{
    return OwnData().get() == &data;
}

void TClipboard::Clear()
{
    if (QClipboard* clipboard = m_state->clipboard())
        clipboard->clear();
}

std::string TClipboard::AsText()
{
    QClipboard* clipboard = m_state->clipboard();
    return clipboard ? clipboard->text().toStdString() : std::string();
}

void TClipboard::SetAsText(const std::string& utf8)
{
    if (QClipboard* clipboard = m_state->clipboard())
        clipboard->setText(toQString(utf8));
}

TClipboard& Clipboard()
{
    static TClipboard clipboard;
    return clipboard;
}

std::string ClipboardText()
{
    return Clipboard().AsText();
}

void SetClipboardText(const std::string& text)
{
    Clipboard().SetAsText(text);
}
