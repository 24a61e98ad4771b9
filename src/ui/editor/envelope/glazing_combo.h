#pragma once
// The glazing choice of the glazed components: a combo listing the data module's glazings of
// one use (window, translucent insulation, collector cover) with a table popup of name, U, Gg
// and Gp, and the glazings window whose answer is taken only when it serves that use.
#include <QComboBox>

#include <functional>

namespace calv {
class TGlazing;
}
namespace calv::gui {
class TMemTableModel;
class TMemTableFilterModel;
} // namespace calv::gui

namespace calv::ui {

// What opens the glazings window (by default the data module's): the glazing chosen, or none.
using TPickGlazing = std::function<TGlazing *(const TGlazing *current, int use)>;

class TGlazingCombo {
public:
    // Lists nothing without a data module.
    TGlazingCombo(QComboBox &combo, int use);
    ~TGlazingCombo();
    TGlazingCombo(const TGlazingCombo &) = delete;
    TGlazingCombo &operator=(const TGlazingCombo &) = delete;

    QComboBox &Combo() const { return m_combo; }
    int Use() const { return m_use; }
    // The glazing of a row of the list; nullptr for -1.
    const TGlazing *GlazingAt(int index) const;
    // Selects the glazing's row (none when it is not listed); false when it is not listed.
    bool Select(const TGlazing *glazing);
    // The glazings window (pick, else the data module's) on current: the glazing it returned
    // when it serves the use, the list followed first; else nullptr.
    const TGlazing *PickServing(const TPickGlazing &pick, const TGlazing *current);
    // The glazing search on current, with the same rule.
    const TGlazing *SearchServing(const TGlazing *current);

private:
    QComboBox &m_combo;
    int m_use;
    gui::TMemTableModel *m_model = nullptr;
    gui::TMemTableFilterModel *m_view = nullptr;
};

} // namespace calv::ui
