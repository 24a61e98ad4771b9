#pragma once
// The construction editor: a construction composed layer by layer with its U value, surface
// resistances, temperature and vapour profiles and condensation verdict; the per-layer result
// window; and the layer material dialog it chooses layers with.
#include "core/gui/mem_table_model.h"
#include "core/gui/numeric_edit.h"
#include "core/gui/widget_translator.h"
#include "refdata/construction.h"
#include "refdata/construction_edit.h"
#include "refdata/material_view.h"
#include "reports/report_document.h"

#include <QDialog>

#include <functional>
#include <memory>
#include <optional>
#include <string>

class QCheckBox;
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

class TConstructionDrawingBox;

// Chooses a material and a thickness (m) for a layer.
class TfmLayerMaterial : public QDialog, public gui::ITranslatedWindow {
public:
    // searchFlags: HideMyWalls | HideComposites; material null and thickness 0 for a new layer.
    TfmLayerMaterial(TdmCalvane &dm, int searchFlags, const TMaterial *material,
                     long double thickness, QWidget *parent = nullptr);
    ~TfmLayerMaterial() override;

    // True on OK, with the chosen material and thickness.
    static bool PickLayerMaterial(TdmCalvane &dm, int searchFlags, TMaterial *&material,
                                  long double &thickness, QWidget *parent = nullptr);

    TMaterial *CurrentMaterial() const;
    void SetCurrentMaterial(const TMaterial *material);
    // What OK takes: the row's material and the thickness in metres (its own when it has one).
    TMaterial *ChosenMaterial() const;
    long double ChosenThickness() const;

    QTableView *Grid() const { return m_grid; }
    gui::TMemTableFilterModel &View() const { return *m_view; }
    const TLayerMaterialData &Data() const { return m_data; }
    QComboBox *Groups() const { return m_groups; }
    QComboBox *References() const { return m_references; }
    gui::TNumericEdit *MinMu() const { return m_minMu; }
    gui::TNumericEdit *MaxConductivity() const { return m_maxConductivity; }
    gui::TNumericEdit *Thickness() const { return m_thickness; }
    QLineEdit *Search() const { return m_search; }
    QPushButton *OkButton() const { return m_ok; }
    // What the search or OK said (no match, no thickness); empty when all is well.
    QString Message() const;

    void AfterTranslate(int language) override;

protected:
    // Enter in the search field goes to the grid, never to OK.
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void ApplyFilter();
    void RowChanged();
    // The first row whose name holds the text (letter case and accents ignored); false, and
    // the message says so, when none does.
    bool SearchName(const QString &text);
    // OK: a material chosen, and a thickness above 0 unless the material has its own.
    void TryAccept();

    TdmCalvane &m_dm;
    TLayerMaterialData m_data;
    std::unique_ptr<gui::TMemTableModel> m_model;
    std::unique_ptr<gui::TMemTableFilterModel> m_view;
    QTableView *m_grid = nullptr;
    QComboBox *m_groups = nullptr;
    QComboBox *m_references = nullptr;
    gui::TNumericEdit *m_minMu = nullptr;
    gui::TNumericEdit *m_maxConductivity = nullptr;
    gui::TNumericEdit *m_thickness = nullptr;
    QLineEdit *m_search = nullptr;
    QLabel *m_message = nullptr;
    QLabel *m_minMuLabel = nullptr;
    QLabel *m_maxConductivityLabel = nullptr;
    QPushButton *m_ok = nullptr;
    long double m_lastTyped = 0; // cm
    bool m_moving = false;
};

// The per-layer results: interior, boundary layer, each layer's exterior face, exterior.
class TfmLayerResults : public QDialog {
public:
    TfmLayerResults(TdmCalvane &dm, const std::vector<TLayerResultRow> &rows,
                    QWidget *parent = nullptr);
    QTableWidget *Grid() const { return m_grid; }

private:
    QTableWidget *m_grid = nullptr;
};

// The construction editor on a copy of the sections.
class TfmConstruction : public QDialog, public gui::ITranslatedWindow {
public:
    // Chooses a layer's material and thickness; the layer material dialog by default.
    using TLayerPicker =
        std::function<bool(int searchFlags, TMaterial *&material, long double &thickness)>;

    TfmConstruction(TdmCalvane &dm, const std::string &settingsFile, const std::string &title,
                    int searchFlags, int surfaceClass, int exteriorKind, int ventilated,
                    int rsiNull, const TMaterialEditInfo &info, QWidget *parent = nullptr);
    ~TfmConstruction() override;

    // Opens the editor modally; on OK writes the edited sections, humidities, temperatures and
    // the two flags back and returns true; otherwise changes nothing.
    static bool EditConstruction(TdmCalvane &dm, const std::string &settingsFile,
                                 const std::string &title, int searchFlags, int surfaceClass,
                                 int exteriorKind, int &ventilated, int &rsiNull,
                                 TMaterialEditInfo &info, QWidget *parent = nullptr);

    void SetLayerPicker(TLayerPicker picker) { m_picker = std::move(picker); }

    // ---- the layer commands and what they act on ----
    void AddLayer();
    void InsertLayer();
    void ModifyLayer();
    void DeleteLayer();
    void MoveLayer(bool towardsExterior);
    void ShowResults();
    // The construction's one-page sheet in the report preview.
    void PrintSheet();
    TReportDocument SheetDocument() const;
    // Below the most layers the printed sheet holds: Add and Insert take one more.
    bool TakesAnotherLayer() const;
    // The layer under x in the drawing, selected; -1 when none.
    int SelectDrawnLayerAt(int x);
    std::optional<TLayerPos> Selected() const { return m_selected; }
    void Select(std::optional<TLayerPos> pos);

    // ---- what the window shows and holds ----
    const TMatSections &Sections() const { return m_sections; }
    TMaterialEditInfo EditedInfo() const;
    int Ventilated() const { return m_ventilated; }
    int RsiNull() const { return m_rsiNull; }
    const TConstructionResult &Result() const { return m_result; }
    const TConstructionDrawing &Drawing() const { return m_drawing; }
    // The layers calculated (and drawn), interior side first.
    int CalculatedLayerCount() const { return m_calculated; }
    QTableWidget *LayerList() const { return m_layers; }
    QLineEdit *UValue() const { return m_u; }
    QLabel *RsiLabel() const { return m_rsi; }
    QLabel *RseLabel() const { return m_rse; }
    QLabel *ExteriorCaption() const { return m_exterior; }
    QLabel *CondensationLabel() const { return m_condensation; }
    QCheckBox *VentilatedBox() const { return m_ventilatedBox; }
    QCheckBox *RsiNullBox() const { return m_rsiNullBox; }
    gui::TNumericEdit *Field(const char *name) const;
    QPushButton *Button(const char *name) const;
    TConstructionDrawingBox *DrawingBox() const { return m_box; }

    void AfterTranslate(int language) override;
    // Recalculates and redraws; called after every change.
    void Recalculate();

protected:
    void done(int result) override;

private:
    void FillLayerList();
    TConstructionConditions Conditions() const;
    bool PickLayer(TMaterial *&material, long double &thickness);

    TdmCalvane &m_dm;
    std::string m_settingsFile;
    std::string m_title;
    int m_searchFlags;
    int m_surfaceClass;
    int m_exteriorKind;
    int m_ventilated;
    int m_rsiNull;
    TMatSections m_sections;
    std::optional<TLayerPos> m_selected;
    TConstructionResult m_result;
    TConstructionDrawing m_drawing;
    int m_calculated = 0;
    bool m_loading = true;
    TLayerPicker m_picker;

    QTableWidget *m_layers = nullptr;
    QLineEdit *m_u = nullptr;
    QLabel *m_rsi = nullptr;
    QLabel *m_rse = nullptr;
    QLabel *m_exterior = nullptr;
    QLabel *m_condensation = nullptr;
    QCheckBox *m_ventilatedBox = nullptr;
    QCheckBox *m_rsiNullBox = nullptr;
    gui::TNumericEdit *m_tempInt = nullptr;
    gui::TNumericEdit *m_tempExt = nullptr;
    gui::TNumericEdit *m_hrInt = nullptr;
    gui::TNumericEdit *m_hrExt = nullptr;
    TConstructionDrawingBox *m_box = nullptr;
};

} // namespace calv::refgui
