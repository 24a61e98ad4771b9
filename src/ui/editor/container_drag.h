#pragma once
// A drag of an element, a model or a kind between the element list window and the container
// editors, as data that crosses Qt's drag and drop. It names the element by its serial number
// and finds it again on drop, so a drag never carries a pointer that may have gone meanwhile.
#include "core/kinds.h"

#include <QString>

#include <optional>

class QMimeData;

namespace calv {
class TElement;
class TModelList;
} // namespace calv

namespace calv::ui {

// What a drop makes of a drag: a new default element of the class, a deep copy of the element,
// a new element linked to the model.
enum class TDragMode { Kind = 0, Copy = 1, Model = 2 };

struct TDragPayload {
    TDragMode Mode = TDragMode::Kind;
    TElementType Class = eltElement;
    TElement *Element = nullptr; // the dragged element or model; none for a kind
};

QString ElementMimeType();

QMimeData *EncodeDrag(const TDragPayload &payload);
// The payload with its element found again: an active element of the building's tree (copy),
// a model of the library (model); nullopt for other data or an element that is gone.
std::optional<TDragPayload> DecodeDrag(const QMimeData *data, TElement *building,
                                       const TModelList *models);

} // namespace calv::ui
