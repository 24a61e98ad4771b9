#pragma once
// What the energy-system editors share: their controls' makers, a combo over the UK option lists
// (the list index as item data) and the compass for an orientation input.
#include "refdata/ncm.h"
#include "ui/editor/envelope/form_widgets.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>

#include <functional>
#include <string>

namespace calv::ui {

class TfmRoseVent;

// Replaces the items: each option's text with its index as the item data.
void FillOptions(QComboBox &combo, const NCMOptionList &options);
// The text of a dictionary key in the current language; the French text without a data module.
QString TranslatedText(const std::string &key, const char *french);
// label and input on the next row of the grid, the unit beside when given.
void AddRow(QGridLayout &grid, int &row, QWidget *label, QWidget *input, QWidget *unit = nullptr);
// Runs the compass preset with the orientation rounded to whole degrees (run: a test's answer
// in place of the dialog); the direction it ends with.
int PickDirection(QWidget *parent, long double orientation,
                  const std::function<void(TfmRoseVent &)> &run);
// An integer input (the multipliers): no decimals, at least min.
TNumericField *MakeCount(const TMake &m, const char *name, int min);

} // namespace calv::ui
