#pragma once
// The editors of the UK systems outside the heat balance: the combined heat and power generator,
// the photovoltaic field and the wind generator.
#include "ui/editor/element_form.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <functional>

namespace calv::ui {

class TfmRoseVent;

class TfmSysCHP : public TfmElement {
public:
    explicit TfmSysCHP(TEditorContext &context, QWidget *parent = nullptr);

    QComboBox *cbSBEMCHPFuel;
    TNumericField *enSBEMCHPEfficiency, *enSBEMCHPHeatSupplier, *enSBEMCHPDHWSupplied,
        *enSBEMCHPHPRatio;
};

class TfmSysPhotoV : public TfmElement {
public:
    explicit TfmSysPhotoV(TEditorContext &context, QWidget *parent = nullptr);
    void UpdateDependent() override;
    // What runs the compass (by default its dialog); a test answers in its place.
    std::function<void(TfmRoseVent &)> RunCompass;

    TNumericField *enMultiplier, *enArea_B, *enOrientation, *enIncline;
    QPushButton *buRosevent;
    QComboBox *cbSBEMPVSType;
    QLabel *laKWHProd, *lakwh;
};

class TfmSysWind : public TfmElement {
public:
    explicit TfmSysWind(TEditorContext &context, QWidget *parent = nullptr);

    TNumericField *enMultiplier, *enSBEMWindDiameter, *enSBEMWindHub, *enSBEMWindPower;
    QComboBox *cb__SBEMWindTerrain;
};

} // namespace calv::ui
