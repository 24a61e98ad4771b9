/*
 * Turns the MIME data of a drag into the plain payload the drop rules read, or nullopt when it is
 * unusable.
 */
#include "ui/editor/container_drag.h"

namespace calv::ui {

std::optional<TDragPayload> PayloadOf(const QMimeData *data) {
    const TZQDragObject *object = TZQDragObject::FromMime(data);
    if (!object)
        return std::nullopt;
    TDragPayload payload{object->Mode(), object->ElementClass(), object->Element()};
    if (payload.Mode != TDragMode::Kind && !payload.Element)
        return std::nullopt;
    return payload;
}

} // namespace calv::ui
