#include "core/gui/layout_minimum.h"

#include <QLayout>
#include <QWidget>

namespace calv::gui {

void HoldLayoutMinimum(QWidget &window, QSize least) {
    QSize needed = least;
    if (QLayout *layout = window.layout()) {
        layout->activate();
        needed = needed.expandedTo(layout->totalMinimumSize());
    }
    window.setMinimumSize(needed);
    if (window.width() < needed.width() || window.height() < needed.height())
        window.resize(window.size().expandedTo(needed));
}

} // namespace calv::gui
