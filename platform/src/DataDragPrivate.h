// Private to the layer: Qt's side of data drags, shared by the drag loop and the window's drag
// events.
#pragma once

#include "platform/DataDrag.h"

#include <QMimeData>
#include <memory>

// The mime data Qt's drag carries for one of our data objects: each format is rendered only
// when a target reads it.
class LayerMimeData final : public QMimeData {
public:
    explicit LayerMimeData(std::shared_ptr<IDataObject> data);
    const std::shared_ptr<IDataObject>& Data() const noexcept { return m_data; }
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

// Our own data object again when the drag is ours, else a copy of the bytes offered.
std::shared_ptr<IDataObject> DataFromMime(const QMimeData* mime);
std::uint32_t EffectFromDropAction(Qt::DropAction action);
Qt::DropAction DropActionFromEffect(std::uint32_t effect);
