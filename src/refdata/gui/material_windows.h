#pragma once
// The materials window (plain materials: browse, add, change) and the composite window (the
// user's own walls or the composites, each a named stack of layers).
#include "core/gui/mem_table_model.h"
#include "core/gui/numeric_edit.h"
#include "core/gui/widget_translator.h"
#include "refdata/gui/window_support.h"
#include "refdata/material_view.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <string>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTableView;
class QTableWidget;

namespace calv {
class TdmCalvane;
}

namespace calv::refgui {

// A material's number: the letter "e" of an exponent is refused, typed or pasted.
class TMaterialNumberEdit : public gui::TNumericEdit {
public:
    using gui::TNumericEdit::TNumericEdit;

protected:
    void keyPressEvent(QKeyEvent *event) override;
};

// Browses the plain materials of the data module's material table, adds user materials and
// changes those not locked. The user material file is written once, at close, when a row was
// confirmed.
class TfmMaterials : public QDialog, public gui::ITranslatedWindow {
public:
    TfmMaterials(TdmCalvane &dm, const std::string &settingsFile, QWidget *parent = nullptr);
    ~TfmMaterials() override;

    TMaterial *GetCurrentMaterial() const;
    void SetCurrentMaterial(const TMaterial *material);
    // Closed with "&Fermer" (never while editing).
    bool ClosedByCloseButton() const { return m_closed; }

    bool Editing() const { return m_editing; }
    void Add();
    void Modify();
    // False, the window still editing, when the values are incomplete or refused.
    bool Post();
    void Cancel();

    QTableView *Grid() const { return m_grid; }
    gui::TMemTableFilterModel &View() const;
    QTableWidget *Names() const { return m_names; }
    QLineEdit *Reference() const { return m_reference; }
    QComboBox *Group() const { return m_group; }
    // Conductivity, Mu_Min, Mu_Max, Emissivity, FixedThickness, Density, En_Content, Spec_Heat.
    gui::TNumericEdit *ValueField(const char *field) const;
    QPushButton *Button(const char *name) const;

    void AfterTranslate(int language) override;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowState();
    void ShowCurrent();
    void LoadEdit(const TMaterialEdit &edit);
    TMaterialEdit ReadEdit() const;
    void UpdateOk();
    void StartEditing(const TMaterialEdit &edit, TMaterial *material);
    void FillGroups();

    TdmCalvane &m_dm;
    std::string m_settingsFile;
    std::unique_ptr<gui::TMemTableModel> m_model;
    std::unique_ptr<TLockedShadingView> m_view;
    QTableView *m_grid = nullptr;
    QTableWidget *m_names = nullptr;
    QLineEdit *m_reference = nullptr;
    QComboBox *m_group = nullptr;
    TMaterialNumberEdit *m_values[8] = {};
    QWidget *m_fields = nullptr;
    bool m_editing = false;
    bool m_closed = false;
    bool m_loading = false;
    bool m_confirmed = false;
    TMaterialEdit m_edit;
    TMaterial *m_editedMaterial = nullptr; // null while adding
};

// The user's own walls ("_MyWalls") or the composites ("_Composite"): the list, the layers of
// the current one, and a name, a reference and layers for a new or changed one. The user
// composite file is written at each confirmation.
class TfmMatComposite : public QDialog, public gui::ITranslatedWindow {
public:
    // Edits the layers as the construction editor does; true when confirmed.
    using TLayerEditor = std::function<bool(const std::string &title, TMaterialEditInfo &info)>;

    TfmMatComposite(TdmCalvane &dm, const std::string &settingsFile, bool composites,
                    QWidget *parent = nullptr);
    ~TfmMatComposite() override;

    TMaterial *GetCurrentMaterial() const;
    void SetCurrentMaterial(const TMaterial *material);
    bool ClosedByCloseButton() const { return m_closed; }
    bool CompositeMode() const { return m_composites; }

    void SetLayerEditor(TLayerEditor editor) { m_layerEditor = std::move(editor); }

    bool Editing() const { return m_editing; }
    void Add();
    void Modify();
    void EditLayers();
    // False, the window still editing, when the name is empty or the composite cannot be kept.
    bool Post();
    void Cancel();

    QTableView *Grid() const { return m_grid; }
    gui::TMemTableFilterModel &View() const;
    QTableView *LayerGrid() const { return m_layerGrid; }
    const TMemTable &Layers() const { return m_layers; }
    QLineEdit *NameField() const { return m_name; }
    QLineEdit *Reference() const { return m_reference; }
    QLabel *Note() const { return m_note; }
    QPushButton *Button(const char *name) const;

    void AfterTranslate(int language) override;

protected:
    void done(int result) override;
    void keyPressEvent(QKeyEvent *event) override;

private:
    void ShowState();
    // The layer grid's titles, given again whenever its table is filled anew (its fields come
    // with their file names).
    void TitleLayerColumns();
    void LayersRefilled();
    void ShowCurrent();

    TdmCalvane &m_dm;
    std::string m_settingsFile;
    bool m_composites;
    int m_groupId = -1;
    std::unique_ptr<gui::TMemTableModel> m_model;
    std::unique_ptr<TLockedShadingView> m_view;
    TMemTable m_layers;
    std::unique_ptr<gui::TMemTableModel> m_layerModel;
    std::unique_ptr<gui::TMemTableFilterModel> m_layerView;
    QTableView *m_grid = nullptr;
    QTableView *m_layerGrid = nullptr;
    QLineEdit *m_name = nullptr;
    QLineEdit *m_reference = nullptr;
    QLabel *m_note = nullptr;
    bool m_editing = false;
    bool m_closed = false;
    TMaterial *m_editedComposite = nullptr; // null while adding
    TLayerEditor m_layerEditor;
};

} // namespace calv::refgui
