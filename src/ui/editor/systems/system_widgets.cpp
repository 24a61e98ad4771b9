/*
 * Fills option combos, places rows in a form's grid, builds integer count fields and runs the
 * compass for the system editors. A combo filled here carries each option's code as item data, so
 * a selection does not depend on the item's position. Without services, captions stay in French
 * and the compass opens untranslated.
 */
#include "ui/editor/systems/system_widgets.h"

#include "core/gui/widget_translator.h"
#include "datamodule/datamodule.h"
#include "ui/editor/envelope/rose_vent.h"

#include <cmath>

namespace calv::ui {

void FillOptions(QComboBox &combo, const NCMOptionList &options) {
    combo.clear();
    for (const NCMOption &o : options)
        combo.addItem(QString::fromStdString(o.text), o.code);
}

QString TranslatedText(const std::string &key, const char *french) {
    return QString::fromStdString(HasServices() ? Services().TranslateKey(key, french)
                                                : std::string(french));
}

void AddRow(QGridLayout &grid, int &row, QWidget *label, QWidget *input, QWidget *unit) {
    // Captions on one line: the form is as wide as its longest caption in the language shown.
    grid.addWidget(label, row, 0);
    grid.addWidget(input, row, 1);
    if (unit)
        grid.addWidget(unit, row, 2);
    // The caller's counter moves on here, so successive calls stack their rows downwards.
    ++row;
}

int PickDirection(QWidget *parent, long double orientation,
                  const std::function<void(TfmRoseVent &)> &run) {
    TfmRoseVent rose(parent);
    if (HasServices())
        if (auto *dm = dynamic_cast<TdmCalvane *>(&Services()))
            gui::TranslateForm(dm->Translator(), rose);
    // lround takes halves away from zero: 179.5 opens the compass at 180, 179.4 at 179.
    rose.SetDirection(static_cast<int>(std::lround(orientation)));
    if (run)
        run(rose);
    else
        rose.exec();
    return rose.Direction();
}

TNumericField *MakeCount(const TMake &m, const char *name, int min) {
    TNumericField *n = m.Number(name, -2, TValueRange::vrPositiveOrNull);
    n->SetValueType(TValueType::vtInteger);
    n->SetMinValue(min);
    // The interval clamps only with an upper end.
    n->SetMaxValue(1e9);
    return n;
}

} // namespace calv::ui
