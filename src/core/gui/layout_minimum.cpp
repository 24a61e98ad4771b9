#include "core/gui/layout_minimum.h"

#include <QLayout>
#include <QWidget>

#include <algorithm>

namespace calv::gui {

void HoldLayoutMinimum(QWidget &window, QSize least) {
    QSize needed = least;
    if (QLayout *layout = window.layout()) {
        // Texts changed on pages not shown leave their layouts' sizes as they were: computed
        // again, so that every page counts with the texts it has now.
        for (QWidget *w : window.findChildren<QWidget *>())
            w->updateGeometry();
        for (QLayout *l : window.findChildren<QLayout *>())
            l->invalidate();
        layout->activate();
        needed = needed.expandedTo(layout->totalMinimumSize());
        // Wrapped captions and rows need more height than the layout's minimum says: the
        // height they need at the width the window will have.
        if (layout->hasHeightForWidth()) {
            const int width = std::max(window.width(), needed.width());
            needed.setHeight(std::max(needed.height(), layout->totalMinimumHeightForWidth(width)));
        }
    }
    window.setMinimumSize(needed);
    if (window.width() < needed.width() || window.height() < needed.height())
        window.resize(window.size().expandedTo(needed));
}

} // namespace calv::gui
