#pragma once
// The drag object that carries an element kind, an element or a model between the element list
// window and the container editors. It is a QMimeData of this process only: a drop reads it back
// with TZQDragObject::FromMime, which refuses anything else (another program's data, a drag from
// another instance of the program). The element is named by pointer and GUID together and found
// again on every read, so an element that went while the drag was under way reads as none.
#include "core/kinds.h"

#include <QMimeData>
#include <QPoint>
#include <Qt>
#include <string>

class QWidget;

namespace calv {
class TElement;
}

namespace calv::ui {

// What a drop makes of the object (the numbers are the ones the container editor's drop uses).
enum class TDragMode {
    Kind = 0,  // a new default element of ElementClass
    Copy = 1,  // a deep copy of Element (an element dragged out of a container editor's list)
    Model = 2, // a new element linked to Element (a model dragged out of the repository)
};

class TZQDragObject : public QMimeData {
    Q_OBJECT
public:
    // The format the object announces; its bytes are "mode;kind;guid" for the curious, a drop
    // never reads them.
    static QString MimeType();
    // Where the cursor holds the drag picture.
    static constexpr QPoint HotSpot{10, 10};

    // Copy or model mode for an element (a model for Model).
    static TZQDragObject *CreateForElement(TElement &element, TDragMode mode);
    // Kind mode: no element, only the class.
    static TZQDragObject *CreateForKind(TElementClass elementClass);

    // The drag object a drop or drag-over carries; nullptr for anything else.
    static const TZQDragObject *FromMime(const QMimeData *mime);

    TDragMode Mode() const { return m_mode; }
    TElementClass ElementClass() const { return m_class; }
    // The kind picture of the class (the element images' index).
    int ImageIndex() const;
    // The dragged element while it still exists where it was (the building's tree or the model
    // library); nullptr in kind mode and once it went.
    TElement *Element() const;
    // Shows the object's picture at the cursor and runs the drag from source; the object is
    // handed to Qt (freed when the drag ends). The action the target took.
    static Qt::DropAction Exec(QWidget *source, TZQDragObject *object,
                               Qt::DropActions actions = Qt::CopyAction);

private:
    TZQDragObject(TDragMode mode, TElementClass elementClass, TElement *element);

    TDragMode m_mode;
    TElementClass m_class;
    TElement *m_element;
    std::string m_guid;
};

} // namespace calv::ui
