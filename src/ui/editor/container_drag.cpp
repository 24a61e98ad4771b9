#include "ui/editor/container_drag.h"

#include "core/model_list.h"

#include <QDataStream>
#include <QIODevice>
#include <QMimeData>

namespace calv::ui {

namespace {

TElement *FindBySerial(TElement &element, std::uint64_t serial) {
    if (element.Serial() == serial)
        return &element;
    for (const auto &c : element.Children())
        if (TElement *found = FindBySerial(*c, serial))
            return found;
    return nullptr;
}

TElement *FindModelBySerial(const TModelList *models, std::uint64_t serial) {
    if (!models)
        return nullptr;
    for (int i = 0; i < models->Count(); ++i)
        if (TModelElement *entry = models->GetEntry(i))
            if (entry->Model().Serial() == serial)
                return &entry->Model();
    return nullptr;
}

} // namespace

QString ElementMimeType() {
    return QStringLiteral("application/x-calvane-element");
}

QMimeData *EncodeDrag(const TDragPayload &payload) {
    QByteArray bytes;
    QDataStream out(&bytes, QIODevice::WriteOnly);
    out << static_cast<qint32>(payload.Mode) << static_cast<qint32>(payload.Class)
        << static_cast<quint64>(payload.Element ? payload.Element->Serial() : 0);
    auto *data = new QMimeData;
    data->setData(ElementMimeType(), bytes);
    return data;
}

std::optional<TDragPayload> DecodeDrag(const QMimeData *data, TElement *building,
                                       const TModelList *models) {
    if (!data || !data->hasFormat(ElementMimeType()))
        return std::nullopt;
    QDataStream in(data->data(ElementMimeType()));
    qint32 mode = -1, kind = -1;
    quint64 serial = 0;
    in >> mode >> kind >> serial;
    if (in.status() != QDataStream::Ok || mode < 0 || mode > 2 || kind < 0 ||
        kind >= ElementTypeCount)
        return std::nullopt;
    TDragPayload payload{static_cast<TDragMode>(mode), static_cast<TElementType>(kind), nullptr};
    if (payload.Mode == TDragMode::Copy)
        payload.Element = building ? FindBySerial(*building, serial) : nullptr;
    else if (payload.Mode == TDragMode::Model)
        payload.Element = FindModelBySerial(models, serial);
    if (payload.Mode != TDragMode::Kind &&
        (!payload.Element || payload.Element->ElementClass() != payload.Class))
        return std::nullopt;
    return payload;
}

} // namespace calv::ui
