/*
 * Fills a combo with the glazings of one use and converts between list rows and glazing objects. A
 * table model wraps the data module's glazing table, and a filter model on top keeps the rows of
 * that use. Indexes given to GlazingAt and Select's results are rows of the filtered list.
 * PickServing and SearchServing let the user choose elsewhere and refuse a glazing that does not
 * serve the use.
 */
#include "ui/editor/envelope/glazing_combo.h"

#include "core/gui/mem_table_model.h"
#include "core/services.h"
#include "datamodule/datamodule.h"
#include "refdata/glazing.h"
#include "ui/editor/envelope/window_logic.h"

#include <QHeaderView>
#include <QTableView>

#include <string>
#include <string_view>
#include <utility>

namespace calv::ui {

namespace {

// Null without services or when they are of another type; callers must test it.
TdmCalvane *Dm() {
    return HasServices() ? dynamic_cast<TdmCalvane *>(&Services()) : nullptr;
}

} // namespace

TGlazingCombo::TGlazingCombo(QComboBox &combo, int use) : m_combo(combo), m_use(use) {
    TdmCalvane *dm = Dm();
    if (!dm)
        return;
    TMemTable &table = dm->GlazingTable();
    // Both models are children of the combo, which deletes them.
    m_model = new gui::TMemTableModel(table, &combo);
    m_view = new gui::TMemTableFilterModel(*m_model, &combo);
    // Use 2, for example, reads field Type_GLZ2; if the table lacks the field, the list stays
    // unfiltered.
    const std::string useField = "Type_GLZ" + std::to_string(use);
    if (table.HasField(useField)) {
        const std::size_t f = table.FieldIndex(useField);
        m_view->SetRowFilter(
            [f](const TMemTable &t, std::size_t row) { return t.AsInteger(row, f) != 0; });
    }
    combo.setModel(m_view);
    auto *view = new QTableView(&combo);
    view->setSelectionBehavior(QAbstractItemView::SelectRows);
    view->verticalHeader()->hide();
    // The view gets its columns from the combo's model, so columns can be hidden only after this.
    combo.setView(view);
    for (int c = 0; c < m_model->columnCount(); ++c) {
        const std::string &field = table.Fields()[static_cast<std::size_t>(c)].name;
        view->setColumnHidden(c, field != "Name" && field != "U" && field != "Gg" && field != "Gp");
        // The closed combo shows the name alone.
        if (field == "Name")
            combo.setModelColumn(c);
    }
    view->horizontalHeader()->setSectionResizeMode(QHeaderView::ResizeToContents);
    view->setMinimumWidth(420);
    // The list in the user's language and to the glazing window's decimals.
    for (const auto &[field, title] : {std::pair{"Name", "Nom"}, std::pair{"U", "U"},
                                       std::pair{"Gg", "Gg"}, std::pair{"Gp", "Gp"}})
        if (const auto column = table.FindField(field)) {
            // The label is set on the shared table itself, not just on this list.
            table.SetFieldLabel(*column, dm->Translate(std::string("fld_") + field, title));
            if (std::string_view(field) != "Name")
                m_model->SetDecimals(field, 2);
        }
}

TGlazingCombo::~TGlazingCombo() = default;

const TGlazing *TGlazingCombo::GlazingAt(int index) const {
    TdmCalvane *dm = Dm();
    if (!dm || !m_view || index < 0 || index >= m_view->rowCount())
        return nullptr;
    // TableRow turns the filtered row into a table row; the two differ once rows are filtered out.
    return dm->Glazings().RowGlazing(dm->GlazingTable(), m_view->TableRow(index));
}

bool TGlazingCombo::Select(const TGlazing *glazing) {
    // Glazings are compared by address, and a null one ends the loop at once.
    if (m_view)
        for (int r = 0; glazing && r < m_view->rowCount(); ++r)
            if (GlazingAt(r) == glazing) {
                m_combo.setCurrentIndex(r);
                return true;
            }
    m_combo.setCurrentIndex(-1);
    return false;
}

const TGlazing *TGlazingCombo::PickServing(const TPickGlazing &pick, const TGlazing *current) {
    TGlazing *chosen = nullptr;
    if (pick)
        chosen = pick(current, m_use);
    else if (TdmCalvane *dm = Dm())
        chosen = dm->PickGlazing(current, m_use);
    // A glazing of another use has no place here.
    if (!GlazingServes(chosen, m_use))
        return nullptr;
    // The window may have changed the table, so the list is brought up to date before the caller
    // selects the result.
    if (m_model)
        m_model->SyncWithTable();
    return chosen;
}

const TGlazing *TGlazingCombo::SearchServing(const TGlazing *current) {
    TdmCalvane *dm = Dm();
    const TGlazing *chosen = dm ? dm->SearchGlazing(current, m_use) : nullptr;
    return GlazingServes(chosen, m_use) ? chosen : nullptr;
}

} // namespace calv::ui
