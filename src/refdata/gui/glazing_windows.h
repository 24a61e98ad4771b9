#pragma once
// The glazing search dialog and the glazing database window.
#include "core/gui/mem_table_model.h"
#include "core/gui/numeric_edit.h"
#include "core/gui/widget_translator.h"
#include "refdata/glazing_view.h"
#include "refdata/gui/window_support.h"

#include <QDialog>

#include <memory>
#include <string>

class QButtonGroup;
class QCheckBox;
class QComboBox;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace calv {
class TdmCalvane;
}

namespace calv::refgui {

// Chooses a glazing of the kinds of a mask by supplier and name.
class TfmSearchGlazing : public QDialog, public gui::ITranslatedWindow {
public:
    TfmSearchGlazing(TdmCalvane &dm, const TGlazing *current, int mask, QWidget *parent = nullptr);
    ~TfmSearchGlazing() override;

    // The glazing taken with OK or a double click; nullptr when cancelled.
    static TGlazing *Execute(TdmCalvane &dm, const TGlazing *current, int mask,
                             QWidget *parent = nullptr);

    // The glazing of the current row; nullptr when there is none.
    TGlazing *CurrentGlazing() const;
    // What OK took; nullptr before (and after a cancel).
    TGlazing *Chosen() const { return m_chosen; }
    QCheckBox *TypeBox(int kind) const;
    QComboBox *Suppliers() const { return m_suppliers; }
    QLineEdit *FilterText() const { return m_filterText; }
    QTableView *Grid() const { return m_grid; }
    gui::TMemTableFilterModel &View() const { return *m_view; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

    void AfterTranslate(int language) override;

private:
    void ApplyFilter();
    void Take();

    TdmCalvane &m_dm;
    TGlazingSearchData m_data;
    std::unique_ptr<gui::TMemTableModel> m_model;
    std::unique_ptr<gui::TMemTableFilterModel> m_view;
    QCheckBox *m_types[3] = {};
    QComboBox *m_suppliers = nullptr;
    QLineEdit *m_filterText = nullptr;
    QTableView *m_grid = nullptr;
    QPushButton *m_ok = nullptr;
    QPushButton *m_cancel = nullptr;
    TGlazing *m_chosen = nullptr;
    bool m_ready = false;
};

// Browses every glazing of the data module's glazing table, adds user glazings and changes them.
class TfmGlazings : public QDialog, public gui::ITranslatedWindow {
public:
    // mask: the kinds listed (0: every kind); a new glazing takes them.
    TfmGlazings(TdmCalvane &dm, const std::string &settingsFile, int mask = 0,
                QWidget *parent = nullptr);
    ~TfmGlazings() override;

    TGlazing *GetCurrentGlazing() const;
    void SetCurrentGlazing(const TGlazing *glazing);
    // Closed with "&Fermer" (never while editing).
    bool ClosedByCloseButton() const { return m_closed; }

    bool Editing() const { return m_editing; }
    void Add();
    void Modify();
    // False, the window still editing, when the values are refused or the user file cannot be
    // written (the message is shown).
    bool Post();
    void Cancel();

    QTableView *Grid() const { return m_grid; }
    QTableWidget *Names() const { return m_names; }
    gui::TNumericEdit *ValueField(const char *field) const;
    QLineEdit *Supplier() const { return m_supplier; }
    gui::TNumericEdit *PaneCount() const { return m_nbGlz; }
    QLineEdit *Gas() const { return m_gas; }
    QCheckBox *TypeBox(int kind) const;
    QButtonGroup *Norms() const { return m_norms; }
    QPushButton *Button(const char *name) const;

    void AfterTranslate(int language) override;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowState();
    void ShowCurrent();
    void LoadEdit(const TGlazingEdit &edit);
    TGlazingEdit ReadEdit() const;
    void UpdateOk();
    void StartEditing(const TGlazingEdit &edit, TGlazing *glazing);

    TdmCalvane &m_dm;
    std::string m_settingsFile;
    int m_mask;
    std::unique_ptr<gui::TMemTableModel> m_model;
    std::unique_ptr<TLockedShadingView> m_view;
    QTableView *m_grid = nullptr;
    QTableWidget *m_names = nullptr;
    gui::TNumericEdit *m_values[4] = {};
    gui::TNumericEdit *m_nbGlz = nullptr;
    QLineEdit *m_supplier = nullptr;
    QLineEdit *m_gas = nullptr;
    QCheckBox *m_types[3] = {};
    QButtonGroup *m_norms = nullptr;
    QWidget *m_fields = nullptr;
    bool m_editing = false;
    bool m_closed = false;
    bool m_loading = false;
    TGlazingEdit m_edit;
    TGlazing *m_editedGlazing = nullptr; // null while adding
};

} // namespace calv::refgui
