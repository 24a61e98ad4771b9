#pragma once
// The hot-water system's editor: an independent generator (type, fuel allowed for it, default
// or own seasonal efficiency) or an existing HVAC system of the building, an optional storage
// and an optional secondary circulation.
#include "ui/editor/element_form.h"

#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QRadioButton>

namespace calv::ui {

class TfmSysHotWater : public TfmElement {
public:
    explicit TfmSysHotWater(TEditorContext &context, QWidget *parent = nullptr);
    void UpdateDependent() override;

    QRadioButton *rg__SBEMDHWGenerator, *rg__SBEMHVACGenerator, *rg__SBEMDHWEfficiencyDefault,
        *rg__SBEMDHWEfficiencyIntro;
    QComboBox *cbSBEMDHWGenerator, *cbSBEMFuel, *cbSBEMDHWHVAC;
    QCheckBox *ck__GeneratorPost98, *ck__StorageSystem, *ck__SecondaryCirculation;
    QGroupBox *gb__SBEMDHWGeneratorEff;
    TNumericField *enSBEMDHWEfficiencyintroduced, *enVolume_net, *enSBEMDHWStorageLos,
        *enSBEMDHWPumpPower, *enSBEMDHWLoopLength, *enSBEMDHWCirculation;
    QLabel *laSBEMDHWEfficiencyValue;

protected:
    void LoadOwnControls() override;

private:
    void RefreshFuelList();
    void ShowDefaultEfficiency();
};

} // namespace calv::ui
