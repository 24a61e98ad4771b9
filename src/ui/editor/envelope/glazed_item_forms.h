#pragma once
// The editors of the transparent-insulation wall (a translucent cover in front of an absorbing
// wall) and of the window air collector (a double window with air drawn through it), each with
// the shading frame on its second page.
#include "ui/editor/envelope/construction_edit.h"
#include "ui/editor/envelope/shaded_item_form.h"

#include <QComboBox>
#include <QLabel>
#include <QRadioButton>

namespace calv::ui {

// No Q_OBJECT: they add no signals.
class TfmItemIsolatedWall : public TfmShadedItem {
public:
    explicit TfmItemIsolatedWall(TEditorContext &context, QWidget *parent = nullptr);
    void SetElement(TElement &element) override;
    void UpdateDependent() override;
    // The construction editor on the absorbing wall's layers.
    void EditMaterials();
    TConstructionRunner RunConstruction;

    QComboBox *lcGlz_Type2;
    QPushButton *bbSearchGlz, *bbShowGlazing, *bbEditMaterials;
    TNumericField *enArea_B, *enFrm_Fraction2, *enFrm_U_Value2, *enLength2, *enU_Value_Lin2,
        *enAbsorption, *enU_Value1, *enU_Value1Calc;
    QComboBox *cbType_ThermalBriges;
    QRadioButton *rg__Fixe__u_value, *rg__Calculated__u_value;
    TNumericField *encoeff_k_global1, *encoeff_k_global2, *enUxbxarea;

protected:
    void LoadOwnControls() override;

private:
    void UValueChanged();
};

class TfmItemWinColl : public TfmShadedItem {
public:
    explicit TfmItemWinColl(TEditorContext &context, QWidget *parent = nullptr);
    void SetElement(TElement &element) override;
    void UpdateDependent() override;

    QTabWidget *pcGlazings;
    QWidget *ta__InternalWindow, *ta__ExternalWindow;
    QComboBox *lcGlz_Type, *lcGlz_Type2;
    QPushButton *bbShowGlazing, *bbShowGlazing2;
    TNumericField *enArea_B, *enAir_Flow_E, *enThreshold, *enCrtn_Fraction, *enAbsorption;
    TNumericField *enFrm_Fraction, *enFrm_U_Value, *enLength1, *enU_Value_Lin;
    TNumericField *enFrm_Fraction2, *enFrm_U_Value2, *enLength2, *enU_Value_Lin2;
    TNumericField *encoeff_k_global, *enUxbxarea;
};

} // namespace calv::ui
