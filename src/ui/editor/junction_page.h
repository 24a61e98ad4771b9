#pragma once
// The page of the fourteen UK junction psi values, shared by the building's and the heated
// zone's editors: the global switch, then the group with metal cladding and the group without,
// one row per junction kind (own-value switch, psi value, default value, MCRMA flag). The
// element class gives the property table; both hold the same keys.
#include "building/building.h"
#include "core/element.h"
#include "ui/editor/bindings.h"
#include "ui/editor/building/building_view.h"

#include <QCheckBox>
#include <QLabel>
#include <QVBoxLayout>

#include <array>
#include <functional>
#include <string>

namespace calv::ui {

struct TJunctionControls {
    QCheckBox *Own = nullptr;
    TNumericField *Psi = nullptr;
    QLabel *Default = nullptr;
    QCheckBox *Mcrma = nullptr;
};
// [0] the group with metal cladding, [1] the group without; rows in JunctionRows order.
using TJunctionGrid = std::array<std::array<TJunctionControls, 7>, 2>;

// A runtime handle of a property of the table by its key; throws for a key the table lacks or
// of another type.
template <class Tag> PropId<Tag> RuntimeId(const PropTable &table, const std::string &key) {
    const int index = table.IndexOfKey(key);
    if (index < 0 || table.At(index).Type != Tag::Type)
        throw std::logic_error("no property " + key);
    return {index, &table, &table.At(index)};
}

// Builds the global switch (returned) and both groups into the column of the page and binds
// every input: enabled while the global switch is on, a psi value shown while its own-value
// switch is on.
QCheckBox *BuildJunctionGroups(QWidget &page, QVBoxLayout &column, TBindings &bindings,
                               const PropTable &table, TJunctionGrid &controls);

// The default labels: the text of the kind number, shown while the row's own-value switch (of
// the element that decides, the shown one by default) is off, enabled with the global switch.
void ShowJunctionDefaults(const TJunctionGrid &controls, const TElement &element,
                          const PropTable &table,
                          const std::function<std::string(int kind)> &defaultText);

} // namespace calv::ui
