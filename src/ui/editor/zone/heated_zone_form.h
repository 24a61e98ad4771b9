#pragma once
// The heated zone's editor: use of the zone, typology and ventilation, the storeys with the
// areas and volumes they give, and the heating power with intermittent heating. What is shown
// under the building's standard follows ZoneUsageView (zone_view.h).
#include "ui/editor/junction_page.h"
#include "ui/editor/zone/zone_form.h"
#include "ui/editor/zone/zone_view.h"

#include <QAbstractTableModel>
#include <QCheckBox>
#include <QComboBox>
#include <QPushButton>
#include <QTableView>

#include <array>
#include <string>
#include <vector>

namespace calv {
class TElemZoneHeated;
}

namespace calv::ui {

// The storeys of a zone as table rows: height and SRE0 typed, SRE and net volume computed with
// the factors of the building's standard. A row is written to the zone when it is committed
// (a typed cell) or posted, and after a delete.
class TLevelsModel : public QAbstractTableModel {
    Q_OBJECT
public:
    struct TLevel {
        long double Height = 0;
        long double Area = 0;
    };
    explicit TLevelsModel(QObject *parent = nullptr) : QAbstractTableModel(parent) {}

    // Refills the rows; nothing is written.
    void SetLevels(std::vector<TLevel> levels, TLevelFactors factors);
    void SetFactors(TLevelFactors factors);
    const std::vector<TLevel> &Levels() const { return m_levels; }

    // A row of 0 × 0 before the row (at the end for a row past the end); written on Post.
    void InsertLevel(int row);
    void RemoveLevel(int row);
    // Writes the rows.
    void Post();

    int rowCount(const QModelIndex &parent = {}) const override;
    int columnCount(const QModelIndex &parent = {}) const override;
    QVariant data(const QModelIndex &index, int role) const override;
    QVariant headerData(int section, Qt::Orientation orientation, int role) const override;
    // The translated captions of the columns.
    bool setHeaderData(int section, Qt::Orientation orientation, const QVariant &value,
                       int role) override;
    Qt::ItemFlags flags(const QModelIndex &index) const override;
    // A text that is not a number ("," taken as the decimal point), or a value no building has,
    // is refused (false) and the cell keeps its value.
    bool setData(const QModelIndex &index, const QVariant &value, int role) override;
    // The key of the plausible range of a typed column.
    static std::string PlausibleKey(int column);

    // Column captions.
    std::array<QString, 4> Headers{QStringLiteral("Hauteur étage [m]"), QStringLiteral("SRE0 [m²]"),
                                   QStringLiteral("SRE [m²]"), QStringLiteral("Volume net V [m³]")};

signals:
    // The rows to write, after a commit, a post or a delete.
    void posted();

private:
    std::vector<TLevel> m_levels;
    TLevelFactors m_factors;
};

// The stored storeys: the two lists of the same length, one storey of 0 × 0 for no row.
struct TStoredLevels {
    std::vector<long double> Heights;
    std::vector<long double> Areas;
};
TStoredLevels StoredLevels(const std::vector<TLevelsModel::TLevel> &levels);

// The system of the kind whose GUID the zone stores under the key; nullptr for none.
TElement *SelectedSystem(const TElemZoneHeated &zone, PropId<Text> id, TElementType kind);
// The systems of the kind among the building's children, in their order.
std::vector<TElement *> SystemsOfKind(const TElement &zone, TElementType kind);
// The zone's selected HVAC and hot-water systems, listed with its envelopes.
std::vector<TElement *> SelectedSystems(const TElement &zone);

class TfmZoneHeated : public TfmZone {
    Q_OBJECT
public:
    explicit TfmZoneHeated(TEditorContext &context, QWidget *parent = nullptr);

    // The dependent display it ends with is part of the loading: what the form would store for
    // the user is only shown then.
    void LoadControls() override;
    void UpdateDependent() override;
    void AfterTranslate(int language) override;

    TElemZoneHeated *Zone() const;
    // Writes the grid's storeys to the zone: the heights quietly, the areas marked and told.
    void StoreLevels();
    // The standard's use values in their labels.
    void ShowStandardValues();
    void ShowHeatingPower();

    // Pages.
    QWidget *ts__typologie, *ts__VolumeSurface, *ts__IntermittentHeating;
    // General page.
    TNumericField *enHeat_People, *enFact_Elect, *enWater_Needs, *enTemp_CW, *enTemp_WW,
        *enUNIRendProdEau, *enUNIRendDistrEau, *enUNIVolumeEau, *enUNIRenewableEau;
    QGroupBox *gb__BesoinsdeECS;
    QLabel *laFixedPeople, *laFixedHeat_People, *laFixedOcc_People, *laFixedEl_Cons,
        *laFixedFact_Elect, *laFixedAir_Change_Day, *laFixedAir_Change_Night, *laFixedInt_Temp,
        *laFixedQww, *la__Qww, *laUnitWater_Needs, *la__Comment__0, *la__Comment__2;
    // Typology page.
    QGroupBox *gbTypology1, *gbTypology2;
    TNumericField *enInt_Temp, *enCapa_Th, *enVent_On, *enAir_Flow_E, *enAir_Flow_S,
        *enRecovery_Eff;
    QComboBox *cb__Cat_Building, *cbDLGTypeBat, *cbHtg_Reg;
    QLabel *la__Htg_Reg;
    QCheckBox *ck__Ventilation;
    QWidget *pa__Tightness_1, *pa__Shielding_1;
    QButtonGroup *grTightness, *grShielding;
    QLabel *lan50, *lae, *laf, *laVx, *LaVa4;
    // Storey page.
    TLevelsModel *ta__Levels;
    QTableView *gr__Levels;
    TNumericField *envolume_net, *envolume_brut, *enArea_E, *enArea_B;
    // Heating page.
    QGroupBox *gb__HeatingPower, *gb__IntermittentHeating;
    QLabel *enHVentilation, *enHTie, *enHTiue, *enHTig, *enHTij, *enHTmin, *enlafRH,
        *enIntBoostPower2, *en__HeatingPower, *enWaterPower, *EnVentilationHeating;
    QComboBox *coIntREHours, *cb__Hics;
    QButtonGroup *grInterHeating;
    TNumericField *enIntT0Day, *enIntT0WE, *enIntTRedDay, *enIntTRedWE, *enTintDay, *enTintWE,
        *enPuissRedDay, *enPuissRedWeek, *enBoost, *enHic, *enExtTemp;
    QCheckBox *ck__IntOptHeat, *ck__IntElectHeat;

    // UK pages.
    QWidget *tsSBEM__General, *tsSBEM__Ventilation, *ts__SBEMLight, *tsSBEM__ThermalBridges;
    QComboBox *cbSBEMBatType, *cbSBEMActivities, *cbDHWGenerator, *cbHVAC, *cbSBEMHeatRecovery,
        *cbVentMechEXHNCM, *cbSBEMLightType, *cbSBEMLightOccSensType;
    QCheckBox *ck__DaylightFactor, *ck__SBEMHEPAFilter, *ck__SBEMDestratFan,
        *ck__SBEMSpecificFanPowerChoice, *ck__SBEMHeatRecSEFF, *ck__SBEMVentMechExh,
        *ck__SBEMSpecificExhaustFanPowerChoice, *ckSBEM__LightDisplayEff, *ck__SBEMLightControl0,
        *ck__SBEMLightControl1, *ckSBEM__LightPhBack, *ck__SBEMGlobalPsiValuesChecked;
    TNumericField *enDaylightFactor, *enSBEMDHWPipeLen, *enSBEMSpecificFanPower, *enSBEMHeatRecSEFF,
        *enSBEMQVMEXH, *enSBEMSpecificExhaustFanPower, *enSBEMQ50Inf, *enSBEMLightActWatt,
        *enSBEMLightLuxDesign, *enSBEMLampBallastEff, *enSBEMLampEffDl, *enSBEMLightGainF,
        *enSBEMLightParasPw, *enSBEMLightDispHoff, *enSBEMLightDispF, *enSBEMN_corners;
    QLabel *laDaylightFactorDef, *laSBEMSpecificFanPowerDef, *laSBEMSpecificExhaustFanPowerDef,
        *laSBEMLampEffDlDef, *laSBEMHeatRecSEFF, *laSBEMLightDispF;
    QButtonGroup *grVentilationType, *grLightCase, *grPhotoType, *grLightTimeSwitch;
    QRadioButton *rg__Natural, *rg__Mechanical, *rg__SBEMLightCase0, *rg__SBEMLightCase1,
        *rg__SBEMLightCase2;
    QGroupBox *rgLightTimeSwitch;
    QPushButton *bb__BuildingThermalBridge;
    TJunctionGrid Junctions{};

    // The building's fourteen psi values into the zone's; the zone's switches stay.
    void CopyJunctionsFromBuilding();

protected:
    void LoadOwnControls() override;

private:
    void BuildGeneralPage();
    void BuildTypologyPage();
    void BuildStoreyPage();
    void BuildHeatingPage();
    void ShowAreas();
    void ShowInfiltration();
    void BuildSBEMGeneralPage();
    void BuildSBEMVentilationPage();
    void BuildSBEMLightPage();
    void BuildSBEMJunctionPage();
    void LoadSBEMControls();
    // loading: the controls are being filled; a choice the form makes for the user is then only
    // shown, not stored.
    void UpdateSBEMDependent(bool loading);
    // A hot-water or HVAC system chosen for the zone: its GUID, "" for none.
    void SystemChosen(QComboBox &combo, PropId<Text> id);
    void ShowIntermittentHeating(const TZoneUsageView &view);
    void ApplyView(const TZoneUsageView &view);
    void SetPageShown(QWidget *page, bool shown);
    TLevelFactors Factors() const;

    // Widgets shown by the rows of the heating page's visibility table.
    std::vector<QWidget *> m_periodWidgets, m_setBackWidgets, m_reducedWidgets, m_reheatWidgets;
    std::vector<QWidget *> m_useInputs; // coloured and enabled with the user-values flag
    int m_loading = 0;
    QGridLayout *m_water = nullptr;
    int m_waterRow = 0;
    int m_qwwRow = 0;
};

} // namespace calv::ui
