#include "ui/element_list/drag_object.h"

#include "core/element.h"
#include "core/services.h"
#include "ui/element_list/element_images.h"

#include <QDrag>
#include <QWidget>

namespace calv::ui {

namespace {

// The element of that GUID where a drag may have taken it from: the building's tree (its trash
// excluded: a trashed element cannot be dragged) or the model library.
TElement *FindDraggable(const std::string &guid, TDragMode mode) {
    if (!HasServices())
        return nullptr;
    IElementServices &services = Services();
    if (mode == TDragMode::Model)
        return services.FindModelByGuid(guid);
    TElement *building = services.Building();
    if (!building)
        return nullptr;
    if (building->Guid() == guid)
        return building;
    return building->FindByGuid(guid, GuidRecursive);
}

} // namespace

QString TZQDragObject::MimeType() {
    return QStringLiteral("application/x-calvane-element");
}

TZQDragObject::TZQDragObject(TDragMode mode, TElementClass elementClass, TElement *element)
    : m_mode(mode), m_class(elementClass), m_element(element),
      m_guid(element ? element->Guid() : std::string()) {
    const std::string text = std::to_string(static_cast<int>(mode)) + ';' +
                             std::to_string(static_cast<int>(elementClass)) + ';' + m_guid;
    setData(MimeType(), QByteArray::fromStdString(text));
}

TZQDragObject *TZQDragObject::CreateForElement(TElement &element, TDragMode mode) {
    if (mode == TDragMode::Kind)
        return CreateForKind(element.ElementClass());
    return new TZQDragObject(mode, element.ElementClass(), &element);
}

TZQDragObject *TZQDragObject::CreateForKind(TElementClass elementClass) {
    return new TZQDragObject(TDragMode::Kind, elementClass, nullptr);
}

const TZQDragObject *TZQDragObject::FromMime(const QMimeData *mime) {
    // Data of another process arrives as a plain QMimeData, whatever format it announces.
    return qobject_cast<const TZQDragObject *>(mime);
}

int TZQDragObject::ImageIndex() const {
    return ImageIndexOfClass(m_class, false);
}

TElement *TZQDragObject::Element() const {
    if (!m_element)
        return nullptr;
    // Compared by address too: another element may carry the GUID of one that went.
    TElement *found = FindDraggable(m_guid, m_mode);
    return found == m_element ? found : nullptr;
}

Qt::DropAction TZQDragObject::Exec(QWidget *source, TZQDragObject *object,
                                   Qt::DropActions actions) {
    auto *drag = new QDrag(source);
    drag->setMimeData(object);
    const QPixmap picture = KindPixmap(object->ElementClass(), 24);
    if (!picture.isNull()) {
        drag->setPixmap(picture);
        drag->setHotSpot(HotSpot);
    }
    return drag->exec(actions, Qt::CopyAction);
}

} // namespace calv::ui
