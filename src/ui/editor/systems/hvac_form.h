#pragma once
// The HVAC system's editor: under the UK method the page of its NCM choices, each list filtered
// by the system type and every choice the type forbids repaired, with the defaults and seasonal
// figures the calculation takes; under every other standard the SIA 380/4 inputs.
#include "ui/editor/element_form.h"
#include "ui/editor/systems/hvac_logic.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QStackedWidget>
#include <QStyledItemDelegate>
#include <QTabWidget>

namespace calv::ui {

// The type list: the name clipped at 300 pixels, then the kind ("Heating and Cooling" or
// "Heating") in a second column; the closed combo shows the name alone.
class THVACTypeDelegate : public QStyledItemDelegate {
public:
    using QStyledItemDelegate::QStyledItemDelegate;
    // The item data role of the kind.
    static constexpr int KindRole = Qt::UserRole + 1;
    void paint(QPainter *painter, const QStyleOptionViewItem &option,
               const QModelIndex &index) const override;
    QSize sizeHint(const QStyleOptionViewItem &option, const QModelIndex &index) const override;
};

class TfmSysHVAC : public TfmElement {
public:
    explicit TfmSysHVAC(TEditorContext &context, QWidget *parent = nullptr);
    void LoadControls() override;
    void UpdateDependent() override;
    void AfterTranslate(int language) override;
    const THVACPageView &PageView() const { return m_view; }

    QStackedWidget *pcGlobal;
    QWidget *tsHVACSIA3804, *tsHVACSBEM;
    // SIA 380/4
    TNumericField *enHeatCovering, *enHeatEfficiency, *enHeatCirculationLosses, *enChillerCovering,
        *enChillerEfficiency, *enDHWCovering, *enDHWEfficiency, *enDHWCirculationLosses,
        *enDHWStorageLos, *enDHWVolume_net;
    QCheckBox *ck__CirculationLosses__Heat, *ck__CirculationLosses__DHW,
        *ck__CirculationLosses__DHWStor;
    QComboBox *cbCirculationType1, *cbCirculationType2, *cbSIAFuel;
    // UK
    QTabWidget *pcHVAC;
    QComboBox *cbHVACTypes, *cbSBEMHeatSource, *cbSBEMECAHS, *cbSBEMFuel, *cbSBEMChillerType,
        *cbSBEMChillerPower, *cbSBEMChillerECA, *cbSBEMHeatRecovery, *cbSBEMAHULeakage,
        *cbSBEMAHUCENLeakage;
    QCheckBox *ck__SBEMHVACHSGenLater, *ck__SBEMHSCHP, *ck__SBEMHeatEfficiency, *ck__SBEMRadiant,
        *ck__SBEMChillerEfficiency, *ck__SBEMHeatRecSEFF, *ck__SBEMSpecificFanPower,
        *ck__SBEMHVACAuxEnergy, *ck__SBEMHVACAuxEnergyKWH, *ck__SBEMHVACProvisionMetering,
        *ck__SBEMHVACMTWithAlarm, *ckSBEMCTRLCorrection__Cooling, *ckSBEMCTRLCorrection__Heating,
        *ckSBEMCTRLCorrection__AuxEnergy;
    TNumericField *enSBEMHeatEfficiencyintroduced, *enSBEMRadiant,
        *enSBEMChillerEfficiencyintroduced, *enSBEMHeatRecSEFF, *enSBEMSpecificFanPower,
        *enSBEMHVACAuxEnergy, *enSBEMHVACAuxEnergyKWH, *enSBEMCTRLCCorrection,
        *enSBEMCTRLHCorrection, *enSBEMCTRLACorrection;
    QLabel *laSBEMHSEfficiencyValue, *laSBEMRadiantValue, *laSBEMChillerEfficiencyValue,
        *laSBEMHeatRecSEFF, *laSBEMSpecificFanPowerValue, *laSBEMHVACAuxEnergyValue,
        *laSBEMHVACAuxEnergyKWH, *laSBEMAirLeakage, *laSysSeasEffHea, *laSysSeasEffCoo,
        *laSysSeasEffAux, *laSBEMCTRLCCorrection, *laSBEMCTRLHCorrection, *laSBEMCTRLACorrection;
    QLabel *la__HVACZonalVentilation, *la__HVACHeatingOnlySystem, *la__SBEMTotalLeakage;
    QWidget *paVentilation, *paCooling;

protected:
    void LoadOwnControls() override;

private:
    TElemSysHVAC *System() const;
    // A type-dependent choice changed: stored with the choices it forces, in one change.
    void ChoiceChanged(const std::function<void(TElemSysHVAC &)> &store);
    void FillSBEMLists();
    void ShowSBEMDefaults();
    void ControlProvisionClicked();

    THVACPageView m_view;
    THVACDefaults m_defaults;
    // The repairs found while loading, stored once the load is over.
    std::vector<THVACWrite> m_pendingWrites;
};

} // namespace calv::ui
