/*
 * Sets an input's background through its palette, leaving the disabled colours alone.
 */
#include "ui/editor/form_widgets.h"

#include <QColor>
#include <QPalette>

namespace calv::ui {

void forms::SetBackground(QWidget &widget, std::uint32_t rgb) {
    // 0xFF8000 splits into 255, 128 and 0. The red part is not masked, so the top byte must be
    // zero.
    const QColor colour(static_cast<int>(rgb >> 16), static_cast<int>((rgb >> 8) & 0xFF),
                        static_cast<int>(rgb & 0xFF));
    // A disabled input keeps the style's disabled look.
    QPalette p = widget.palette();
    // Setting the same colour again leaves the palette untouched.
    if (p.color(QPalette::Active, QPalette::Base) == colour &&
        p.color(QPalette::Inactive, QPalette::Base) == colour)
        return;
    p.setColor(QPalette::Active, QPalette::Base, colour);
    p.setColor(QPalette::Inactive, QPalette::Base, colour);
    widget.setPalette(p);
}

} // namespace calv::ui
