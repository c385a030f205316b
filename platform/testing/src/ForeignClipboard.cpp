/*
 * Puts bytes on the toolkit's clipboard the way another program's data would arrive, and reads
 * back the formats and bytes that are there. RefusingClipboard sets a flag shared with the
 * clipboard code for its lifetime and then restores the value it found. Without a GUI application,
 * offering does nothing and reading returns empty.
 */
#include "platform/testing/ForeignClipboard.h"

#include "ClipboardPrivate.h"

#include <QClipboard>
#include <QGuiApplication>
#include <QMimeData>

namespace {

QClipboard* clipboard()
{
    // The cast fails for a plain core application, which has no clipboard to ask.
    return qobject_cast<QGuiApplication*>(QCoreApplication::instance())
        ? QGuiApplication::clipboard()
        : nullptr;
}

} // namespace

void OfferForeignClipboard(
    const std::vector<std::pair<std::string, std::vector<std::uint8_t>>>& mimeBytes)
{
    QClipboard* target = clipboard();
    if (!target)
        return;
    // The clipboard takes ownership of the mime data once it is set.
    auto* mime = new QMimeData;
    for (const auto& [type, bytes] : mimeBytes)
        mime->setData(QString::fromStdString(type),
            QByteArray(reinterpret_cast<const char*>(bytes.data()), qsizetype(bytes.size())));
    target->setMimeData(mime);
}

std::vector<std::string> ClipboardMimeTypes()
{
    std::vector<std::string> types;
    if (QClipboard* source = clipboard())
        if (const QMimeData* mime = source->mimeData())
            for (const QString& type : mime->formats())
                types.push_back(type.toStdString());
    return types;
}

// Nothing for a type that is not offered; an offered type with no bytes gives an empty vector.
std::optional<std::vector<std::uint8_t>> ClipboardMimeBytes(const std::string& mimeType)
{
    QClipboard* source = clipboard();
    const QMimeData* mime = source ? source->mimeData() : nullptr;
    const QString type = QString::fromStdString(mimeType);
    if (!mime || !mime->hasFormat(type))
        return std::nullopt;
    const QByteArray raw = mime->data(type);
    const auto* p = reinterpret_cast<const std::uint8_t*>(raw.constData());
    return std::vector<std::uint8_t>(p, p + raw.size());
}

RefusingClipboard::RefusingClipboard()
    : m_before(ClipboardPrivate::g_refusing)
{
    ClipboardPrivate::g_refusing = true;
}

RefusingClipboard::~RefusingClipboard()
{
    ClipboardPrivate::g_refusing = m_before;
}
