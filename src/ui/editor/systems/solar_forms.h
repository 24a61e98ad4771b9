#pragma once
// The solar storage tank's editor (the zone it stands in, its water and insulation, the outer
// diameter) and the solar collector's (cover glazing, geometry, shading; under the UK method
// the multiplier and the hot-water system it feeds instead of glazing, frame and shading).
#include "ui/editor/element_form.h"
#include "ui/editor/envelope/shaded_item_form.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>

#include <functional>
#include <vector>

namespace calv {
class TElemSolarStock;
}

namespace calv::ui {

class TfmRoseVent;

// What opening the tank's editor repairs: a tank said to stand in a zone that is not among the
// building's zones is put back to no zone.
struct TStockRepair {
    bool ClearReference = false;    // the reference goes
    bool ResetPlacement = false;    // "Against_P" and "Against_S" become 0
    const TElement *Zone = nullptr; // the listed zone to select; none when nullptr
    bool Any() const { return ClearReference || ResetPlacement; }
};
TStockRepair StockLoadRepair(const TElemSolarStock &tank, const TElementList &zones);

class TfmItemSolarStock : public TfmElement {
public:
    explicit TfmItemSolarStock(TEditorContext &context, QWidget *parent = nullptr);
    void LoadControls() override;
    void UpdateDependent() override;

    QComboBox *cbZone_Adj;
    TNumericField *enVolume_net, *enThickness, *enStockdiameter, *enDepth, *enConductivity,
        *enConv_Augm, *enRecovery_Eff, *enT_Max, *enT_Min;

protected:
    void LoadOwnControls() override;

private:
    TElemSolarStock *Tank() const;
    void ZoneChosen();
    TStockRepair m_repair;
};

class TfmItemSolarCaptor : public TfmShadedItem {
public:
    explicit TfmItemSolarCaptor(TEditorContext &context, QWidget *parent = nullptr);
    void SetElement(TElement &element) override;
    void UpdateDependent() override;
    void AfterTranslate(int language) override;
    // What runs the compass (by default its dialog); a test answers in its place.
    std::function<void(TfmRoseVent &)> RunCompass;

    QComboBox *lcGlz_Type, *cbSBEMSESDHW;
    QPushButton *bbSearchGlz, *bbShowGlazing, *buRosevent;
    QLabel *la__Glz_Type, *la__Frm_Fraction, *la__NbObjectsSES, *la__SBEMSESDHW;
    // The cover's efficiency-curve coefficients: a (its U) and b (its Gg), without unit.
    QLabel *laGG, *laDescU, *lbCoverA, *lbCoverB;
    TNumericField *enArea_B, *enFrm_Fraction, *enOrientation, *enIncline, *enMultiplier;

protected:
    bool ShowVariableShading() const override { return false; }

private:
    TElementComboBinding *m_dhw = nullptr;
    std::vector<QWidget *> m_curve; // a, b, their values and units
};

} // namespace calv::ui
