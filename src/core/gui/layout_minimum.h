#pragma once
// A window never smaller than what its layout needs in the language shown.
#include <QSize>

class QWidget;

namespace calv::gui {

// The window's minimum size: least, or what its layout needs when that is more (in the language
// shown, with the controls shown), so that no size it takes cuts or squashes a control; a window
// smaller than that grows. Call it again after a translation or when controls are shown.
void HoldLayoutMinimum(QWidget &window, QSize least);

} // namespace calv::gui
