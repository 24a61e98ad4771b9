#pragma once
// What a drag onto a container's list carries, as the drop rules read it: the mode, the class
// and the element or model, read back from the drag object of the element list window.
#include "core/kinds.h"
#include "ui/element_list/drag_object.h"

#include <optional>

class QMimeData;

namespace calv {
class TElement;
}

namespace calv::ui {

struct TDragPayload {
    TDragMode Mode = TDragMode::Kind;
    TElementType Class = eltElement;
    TElement *Element = nullptr; // the dragged element or model; none for a kind
};

// Nullopt for anything but a drag object, and for one whose element or model went meanwhile.
std::optional<TDragPayload> PayloadOf(const QMimeData *data);

} // namespace calv::ui
