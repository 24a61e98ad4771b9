#pragma once
// The base of the glazed components' editors (window, transparent-insulation wall, window air
// collector): a general page, the shading frame on a second page, and glazing choices made in a
// table combo or in the glazings window.
#include "ui/editor/element_form.h"
#include "ui/editor/envelope/glazing_combo.h"

#include <QGridLayout>
#include <QPushButton>
#include <QTabWidget>

#include <functional>
#include <memory>
#include <vector>

namespace calv {
struct TShadingProps;
}

namespace calv::ui {

class TfrShadow;

// No Q_OBJECT: it adds no signals.
class TfmShadedItem : public TfmElement {
public:
    ~TfmShadedItem() override;
    void UpdateDependent() override;

    // What opens the glazings window (by default the data module's); a test answers in its
    // place.
    TPickGlazing RunPickGlazing;

    QTabWidget *pcInfo;
    QWidget *ts__General, *ts__Shadow;
    TfrShadow *fr__Shadow;

protected:
    TfmShadedItem(TEditorContext &context, QWidget *parent, const char *formName);

    using TGlazingGetter = std::function<const TGlazing *(const TElement &)>;
    using TGlazingSetter = std::function<void(TElement &, const TGlazing *, TSet)>;
    struct TGlazingRow {
        QComboBox *Combo;
        QPushButton *Search, *Show;
        TGlazingCombo *List;
    };
    // A glazing choice on row of grid: label, combo, search and "+" buttons; the combo and the
    // buttons store through set, the combo shows get's glazing when the form loads.
    TGlazingRow AddGlazingRow(QGridLayout &grid, int row, QWidget *parent, const char *label,
                              const char *labelText, const char *combo, const char *search,
                              const char *show, int use, TGlazingGetter get, TGlazingSetter set);
    // Stores the glazing as the element's and shows it in the row.
    void StoreGlazing(const TGlazingRow &row, const TGlazing *glazing);
    // Binds the shading frame to the element's shading keys; from SetElement.
    void BindShading(const TShadingProps &props, std::function<long double(const TElement &)> calc,
                     std::function<bool(const TElement &)> horizontal);
    // The variable shading is offered in a heated zone.
    virtual bool ShowVariableShading() const;
    void LoadOwnControls() override;

private:
    struct TGlazingChoice {
        TGlazingRow Row;
        TGlazingGetter Get;
        TGlazingSetter Set;
    };
    std::vector<std::unique_ptr<TGlazingCombo>> m_lists;
    std::vector<TGlazingChoice> m_choices;
};

} // namespace calv::ui
