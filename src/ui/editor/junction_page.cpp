/*
 * Builds and binds the rows of junction inputs, then refreshes their default labels in a separate
 * step. The two steps share the grid of control pointers, which building fills and refreshing
 * reads, so building must come first. Both use group 0 for metal cladding and the same row order.
 * Properties are found by key in the table passed in, which lets one page serve different element
 * classes. The default labels are not bound, so the caller must refresh them when a switch
 * changes.
 */
#include "ui/editor/junction_page.h"

#include "ui/editor/form_widgets.h"

#include <QGridLayout>
#include <QGroupBox>

namespace calv::ui {

using namespace forms;

QCheckBox *BuildJunctionGroups(QWidget &page, QVBoxLayout &column, TBindings &bindings,
                               const PropTable &table, TJunctionGrid &controls) {
    auto *global =
        Named(new QCheckBox(Q("Global Psi Values"), &page), "ck__SBEMGlobalPsiValuesChecked");
    column.addWidget(global);
    column.addWidget(MakeLabel(&page, "la__SBEMGlobalPsiHint", "Global values to be used in zone"));
    // Throws when the table lacks the key or holds it with another type, so a wrong table fails
    // while the page is being built.
    const PropId<Int> globalId = RuntimeId<Int>(table, "SBEMGlobalPsiValuesChecked");
    bindings.Bind(globalId, global);
    // The handle is captured by value because the bindings call this after the function has
    // returned. It points into the property table, which must therefore outlive the bindings.
    const auto enabled = [globalId](const TElement &e) { return e.Get(globalId) == 1; };
    for (int group = 0; group < 2; ++group) {
        const bool cladding = group == 0;
        auto *box = Named(new QGroupBox(cladding ? Q("Junctions involving metal cladding")
                                                 : Q("Junctions NOT involving metal cladding"),
                                        &page),
                          cladding ? "gb__SBEMJunctionswith" : "gb__SBEMJunctionswithout");
        auto *grid = new QGridLayout(box);
        grid->addWidget(MakeLabel(box, cladding ? "la__SBEMPsiUnit1" : "la__SBEMPsiUnit2", "W/mK"),
                        0, 1);
        auto *mcrmaHead =
            MakeLabel(box, cladding ? "la__SBEMMCRMA1" : "la__SBEMMCRMA2", "Conforme\r\nMCRMA");
        // In the cladding group the heading is hidden, not left out, so both groups are built by
        // the same code with the same columns.
        mcrmaHead->setVisible(!cladding);
        grid->addWidget(mcrmaHead, 0, 3);
        for (std::size_t r = 0; r < JunctionRows.size(); ++r) {
            const TJunctionRow &row = JunctionRows[r];
            const TJunctionKeys keys = JunctionKeys(row, cladding);
            TJunctionControls &c = controls[static_cast<std::size_t>(group)][r];
            const std::string stem = std::string("SBEMJNCT_") + row.Stem;
            c.Own = new QCheckBox(Q(row.Caption), box);
            // The suffix is the group number counted from 1: the cladding row ends in
            // "_MCChecked__1", the other in "_MCChecked__2".
            c.Own->setObjectName(
                QString::fromStdString("ck__" + stem + "_MCChecked__" + std::to_string(group + 1)));
            // The name is only known at run time, so an empty one is passed here and the real one
            // set on the next line.
            c.Psi = MakeNumber(box, "", 2, TValueRange::vrPositiveOrNull);
            c.Psi->setObjectName(QString::fromStdString("en" + keys.Psi));
            c.Default = new QLabel(box);
            c.Default->setObjectName(QString::fromStdString("la" + keys.Psi + "Def"));
            c.Mcrma = new QCheckBox(box);
            c.Mcrma->setObjectName(QString::fromStdString("ck" + keys.Mcrma));
            // Grid row 0 holds the headings, so junction r goes on row r + 1 and the seventh on
            // row 7.
            grid->addWidget(c.Own, static_cast<int>(r) + 1, 0);
            grid->addWidget(c.Psi, static_cast<int>(r) + 1, 1);
            grid->addWidget(c.Default, static_cast<int>(r) + 1, 2);
            grid->addWidget(c.Mcrma, static_cast<int>(r) + 1, 3);
            const PropId<Int> own = RuntimeId<Int>(table, keys.Checked);
            bindings.Bind(own, c.Own).EnabledWhen(enabled);
            // Enabling and showing follow different switches: with the own-value switch on and the
            // global one off, the psi value stays visible but greyed.
            bindings.Bind(RuntimeId<Real>(table, keys.Psi), c.Psi)
                .Unrounded()
                .EnabledWhen(enabled)
                .ShownWhen([own](const TElement &e) { return e.Get(own) == 1; });
            // The never-shown MCRMA boxes of the metal-cladding group are still bound.
            const auto shownMcrma = [cladding](const TElement &) { return !cladding; };
            // The flag is stored as a real for some keys and as an integer for others. RuntimeId
            // throws on the wrong type, so the type is checked before the handle is made.
            if (table.At(table.IndexOfKey(keys.Mcrma)).Type == calv::TValueType::Real)
                bindings.Bind(RuntimeId<Real>(table, keys.Mcrma), c.Mcrma)
                    .EnabledWhen(enabled)
                    .ShownWhen(shownMcrma);
            else
                bindings.Bind(RuntimeId<Int>(table, keys.Mcrma), c.Mcrma)
                    .EnabledWhen(enabled)
                    .ShownWhen(shownMcrma);
        }
        column.addWidget(box);
    }
    return global;
}

// Works on labels already built and changes only their text, visibility and enabled state, so it
// can be called repeatedly. The table must be that of the element passed in, since its switches
// are read through it.
void ShowJunctionDefaults(const TJunctionGrid &controls, const TElement &element,
                          const PropTable &table,
                          const std::function<std::string(int kind)> &defaultText) {
    const bool enabled = element.Get(RuntimeId<Int>(table, "SBEMGlobalPsiValuesChecked")) == 1;
    for (int group = 0; group < 2; ++group)
        for (std::size_t r = 0; r < JunctionRows.size(); ++r) {
            const TJunctionControls &c = controls[static_cast<std::size_t>(group)][r];
            const TJunctionRow &row = JunctionRows[r];
            const bool own =
                element.Get(RuntimeId<Int>(table, JunctionKeys(row, group == 0).Checked)) == 1;
            // The same junction has a different kind number with and without cladding, so the
            // group decides which default text is asked for.
            c.Default->setText(QString::fromStdString(
                defaultText(group == 0 ? row.KindWithCladding : row.KindWithout)));
            // The reverse of the psi field's rule: when the element is also the bound one, a row
            // shows either its own value or the default, not both.
            c.Default->setVisible(!own);
            c.Default->setEnabled(enabled);
        }
}

} // namespace calv::ui
