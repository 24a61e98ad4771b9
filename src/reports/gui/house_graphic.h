#pragma once
// The energy-balance window: each heated zone's annual balance and the building's, drawn as an
// energy-flow diagram, with the limit of the standard, the smiley, four units and the what-if
// panel that computes the building again with better walls, roofs, floors, glazings or less
// ventilation without touching the project.
#include "core/gui/widget_translator.h"
#include "reports/energy_balance.h"
#include "reports/result_units.h"

#include <QDialog>
#include <QImage>

#include <array>
#include <optional>
#include <vector>

class QAction;
class QComboBox;
class QGroupBox;
class QLabel;
class QPushButton;
class QRadioButton;
class QWidget;

namespace calv {
class TElemBuilding;
class TTranslater;
} // namespace calv

namespace calv::gui {

class TZorvEBalance;

class TfmHouseGraphic : public QDialog, public ITranslatedWindow {
public:
    // translator: the window translates itself and its own texts (limit label, heading).
    TfmHouseGraphic(TElemBuilding &building, int normIndex, TTranslater *translator,
                    QWidget *parent = nullptr);
    // The what-if record is left off.
    ~TfmHouseGraphic() override;

    // Computes every heated zone, the totals and the limits, and shows the totals. Throws
    // Error when the station is unknown.
    void FillResults();
    void SetUnit(TResultUnit unit);
    TResultUnit Unit() const { return m_unit; }

    // The navigator: result, limit and what-if rows move together.
    void MoveTo(int row);
    void First() { MoveTo(0); }
    void Prior() { MoveTo(m_row - 1); }
    void Next() { MoveTo(m_row + 1); }
    void Last() { MoveTo(static_cast<int>(m_results.size()) - 1); }
    int CurrentRow() const { return m_row; }

    const TBalanceTable &Results() const { return m_results; }
    const std::vector<TLimitRow> &Limits() const { return m_limits; }
    const TBalanceTable &WhatIfRows() const { return m_whatIf; }
    const TWhatIfMeans &Means() const { return m_means; }

    // nullopt: no smiley; true: the "yes" picture.
    std::optional<bool> SmileyShown() const { return m_smiley; }
    void SetSmileOption(bool on);
    void SetVariationsOption(bool on);

    // The five choices of the what-if panel (0 "inchangé").
    void SetWhatIfChoices(const TWhatIfChoices &choices);
    // "Calculer Variation": throws what the zone calculations throw, the record left off.
    void CalculateVariation();

    const TZorvEBalance &Diagram() const { return *m_diagram; }
    // The drawing panel painted on white, the what-if panel in its print form.
    QImage RenderPanel();

protected:
    void AfterTranslate(int language) override;

private:
    struct TValueItem {
        TBalanceColumn Column;
        QLabel *Value = nullptr;
        QLabel *WhatIf = nullptr; // nullptr: the column has no what-if figure
        int Decimals = 1;
        int WhatIfDecimals = 1;
    };
    struct TChoice {
        QComboBox *Combo = nullptr;
        QLabel *PrintLabel = nullptr;
    };

    QWidget *ValueCell(const char *key, const char *caption, TBalanceColumn column, bool energy,
                       int decimals, int whatIfDecimals);
    // A second figure (per m², W/m²) on the line of a cell.
    void AddPerArea(QWidget *cell, TBalanceColumn column);
    QWidget *WhatIfPanel();
    void ShowRow();
    void FeedDiagram();
    void SetSmiley();
    void ShowMeans();
    void SetPrintForm(bool on);
    TWhatIfChoices Choices() const;

    TElemBuilding &m_building;
    int m_normIndex;
    TTranslater *m_translator;
    TResultUnit m_unit = TResultUnit::MJPerM2;
    bool m_smileOption = true;
    TBalanceTable m_results;
    std::vector<TLimitRow> m_limits;
    TBalanceTable m_whatIf;
    TWhatIfMeans m_means;
    int m_row = -1;
    std::optional<bool> m_smiley;

    QWidget *m_panel = nullptr;
    TZorvEBalance *m_diagram = nullptr;
    std::vector<TValueItem> m_items;
    std::vector<QLabel *> m_unitLabels;
    QLabel *m_heading = nullptr;
    QLabel *m_period = nullptr;
    QLabel *m_zoneName = nullptr;
    QWidget *m_primaryCell = nullptr;
    QWidget *m_limitCell = nullptr;
    QLabel *m_limitCaption = nullptr;
    QLabel *m_limitValue = nullptr;
    QLabel *m_smileyPicture = nullptr;
    QLabel *m_demandWhatIf = nullptr;
    QGroupBox *m_whatIfPanel = nullptr;
    std::array<TChoice, 5> m_choices{};
    std::array<QLabel *, 5> m_meanValues{};
    QPushButton *m_calculate = nullptr;
    std::array<QRadioButton *, 4> m_units{};
    std::array<QPushButton *, 4> m_navigator{};
    QAction *m_smileAction = nullptr;
    QAction *m_variationsAction = nullptr;
};

} // namespace calv::gui
