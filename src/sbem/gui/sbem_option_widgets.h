#pragma once
// The UK option lists in the editors' widgets: each item carries its list index, or its
// element, as item data, and the choice is read back the same way.
#include "refdata/ncm.h"
#include "sbem/sbem_options.h"

class QButtonGroup;
class QComboBox;
class QObject;
class QWidget;

namespace calv {

// Replaces the items; the index of each option is the item's data. Nothing without a box.
void FillOptionCombo(QComboBox *combo, const NCMOptionList &options);
// The same with the systems; the element is the item's data.
void FillSystemCombo(QComboBox *combo, const std::vector<TSystemOption> &systems);
// One radio button per option, laid out in the group's parent widget, the option's index as
// the button's id; the buttons there before are removed.
void FillOptionButtons(QButtonGroup *group, QWidget *parent, const NCMOptionList &options);

// The index carried by the chosen item of a combo box or the checked button of a group; the
// default without a choice, for another kind of object, or without one.
int GetSelectedObject(QObject *control, int def);
// The element carried by the chosen item of a system combo box; the default without one.
TElement *GetSelectedElement(QComboBox *combo, TElement *def);

} // namespace calv
