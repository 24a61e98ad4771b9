#pragma once
// The element pictures shared by the element list window and the editors: one picture per kind
// (and its alternate, shown for an element listed as a referrer), one per check status. They
// are drawn, not loaded, so the program needs no picture files.
#include "core/kinds.h"

#include <QIcon>
#include <QPixmap>

namespace calv::ui {

// The picture of the kinds table's image index (ImageIndexOfClass); an empty icon for -1.
QIcon ElementImage(int imageIndex);
// The kind's picture, normal or alternate.
QIcon KindIcon(TElementClass elementClass, bool alternate = false);
// The check status of CheckTree: 0 ready, 1 the element fails, 2 a descendant fails; any other
// status a picture of its own.
QIcon CheckStateIcon(int status);
// The check status's picture beside the picture of the image index, as the element tree
// shows its nodes: two squares of the given size with a gap of 2 pixels.
QPixmap StateAndKindPixmap(int status, int imageIndex, int size = 16);
// The kind's picture as a pixmap of the given size (the drag picture).
QPixmap KindPixmap(TElementClass elementClass, int size = 24);

} // namespace calv::ui
