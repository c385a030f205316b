// Private to the layer: Qt's side of data drags, shared by the drag loop and the window's drag
// events.
#pragma once

#include "platform/DataDrag.h"

#include <QMimeData>
#include <memory>

// The mime data Qt's drag or clipboard carries for one of our data objects: each format is
// rendered only when a reader asks for it. Several of our formats may share a MIME type (both
// RTF names); each type is offered once and read from the first of them the object offers.
class LayerMimeData final : public QMimeData {
public:
    explicit LayerMimeData(std::shared_ptr<IDataObject> data);
    // Our object, nullptr once released.
    const std::shared_ptr<IDataObject>& Data() const noexcept { return m_data; }
    // Lets go of the object while Qt still keeps this mime data; it then offers nothing.
    void Release() noexcept;
    QStringList formats() const override;
    bool hasFormat(const QString& mimeType) const override;

protected:
    QVariant retrieveData(const QString& mimeType, QMetaType type) const override;

private:
    std::shared_ptr<IDataObject> m_data;
};

// What another program dropped: the registered formats' bytes, a URI list as CF_HDROP.
class MimeDataObject final : public TBytesDataObject {
public:
    explicit MimeDataObject(const QMimeData& mime);
};

// The registered formats mime offers, once each, in its order: every name its MIME types are
// registered under.
std::vector<TClipFormat> FormatsOfMime(const QMimeData& mime);
// The bytes of one registered format in mime (a URI list read as a CF_HDROP block); nothing
// when mime does not offer its MIME type.
std::optional<std::vector<std::uint8_t>> ReadMimeFormat(const QMimeData& mime, TClipFormat format);

// Our own data object again when the drag is ours, else a copy of the bytes offered.
std::shared_ptr<IDataObject> DataFromMime(const QMimeData* mime);
std::uint32_t EffectFromDropAction(Qt::DropAction action);
Qt::DropAction DropActionFromEffect(std::uint32_t effect);
