/*
 * Fills combo boxes and radio groups from option lists and reads the choice back. Each fill stores
 * a code or an element's address beside the shown text, and the readers return that stored value
 * rather than the row, so items can be reordered or reworded freely. Element pointers travel as
 * quintptr, and the filling and reading sides must keep to that same type.
 */
#include "sbem/gui/sbem_option_widgets.h"

#include <QAbstractButton>
#include <QButtonGroup>
#include <QComboBox>
#include <QLayout>
#include <QRadioButton>
#include <QVBoxLayout>

namespace calv {

void FillOptionCombo(QComboBox *combo, const NCMOptionList &options) {
    if (!combo)
        return;
    combo->clear();
    for (const NCMOption &o : options)
        combo->addItem(QString::fromStdString(o.text), o.code);
}

void FillSystemCombo(QComboBox *combo, const std::vector<TSystemOption> &systems) {
    if (!combo)
        return;
    combo->clear();
    for (const TSystemOption &s : systems)
        combo->addItem(QString::fromStdString(s.Text),
                       QVariant::fromValue(reinterpret_cast<quintptr>(s.Element)));
}

void FillOptionButtons(QButtonGroup *group, QWidget *parent, const NCMOptionList &options) {
    if (!group || !parent)
        return;
    // buttons() returns its list by value, so removing and deleting inside the loop does not
    // disturb the iteration.
    for (QAbstractButton *b : group->buttons()) {
        group->removeButton(b);
        delete b;
    }
    QLayout *layout = parent->layout();
    // A layout built on the parent installs itself there, so the next fill finds and reuses it.
    if (!layout)
        layout = new QVBoxLayout(parent);
    for (const NCMOption &o : options) {
        auto *button = new QRadioButton(QString::fromStdString(o.text), parent);
        layout->addWidget(button);
        group->addButton(button, o.code);
    }
}

int GetSelectedObject(QObject *control, int def) {
    if (auto *combo = qobject_cast<QComboBox *>(control)) {
        if (combo->currentIndex() < 0)
            return def;
        bool ok = false;
        const int value = combo->currentData().toInt(&ok);
        // Item data that is no number gives def, not the 0 that toInt returns on failure.
        return ok ? value : def;
    }
    if (auto *group = qobject_cast<QButtonGroup *>(control))
        return group->checkedButton() ? group->checkedId() : def;
    return def;
}

TElement *GetSelectedElement(QComboBox *combo, TElement *def) {
    if (!combo || combo->currentIndex() < 0)
        return def;
    return reinterpret_cast<TElement *>(combo->currentData().value<quintptr>());
}

} // namespace calv
