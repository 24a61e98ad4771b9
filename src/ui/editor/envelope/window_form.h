#pragma once
// The window's editor: glazing, area and count, frame, curtain, glazing spacer, heating element,
// the Italian and UK inputs on the first page, the shading frame on the second. It shows the
// window's global U, U × b × A and the comfort-limit icons.
#include "ui/editor/envelope/shaded_item_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTabWidget>

#include <functional>

namespace calv {
class TElemItemWindow;
class TGlazing;
} // namespace calv

namespace calv::ui {

// No Q_OBJECT: it adds no signals.
class TfmItemWindow : public TfmShadedItem {
public:
    explicit TfmItemWindow(TEditorContext &context, QWidget *parent = nullptr);
    ~TfmItemWindow() override;

    void SetElement(TElement &element) override;
    void UpdateDependent() override;

    TElemItemWindow *Window() const;
    // Selects and stores the glazing; false (nothing stored) when it is not listed.
    bool SelectGlazing(const TGlazing *glazing);
    // "Imprimer": the window's sheet in the report preview.
    void PrintSheet();

    QComboBox *lcGlz_Type;
    QPushButton *bbSearchGlz, *bbShowGlazing, *bb__Print;
    TNumericField *enArea_B, *enNbObjects, *enFrm_Fraction, *enCrtn_Fraction, *enFrm_U_Value;
    QLabel *laFrm_Fraction, *laLength1, *laCrtn_Fraction;
    QButtonGroup *grIntercalaire;
    TNumericField *enLength1, *enU_Value_Lin;
    QComboBox *cbType_ThermalBriges;
    QCheckBox *ck__Heating_Elem_win;
    QWidget *paHeating;
    TNumericField *enU_Value_ElemInt, *enElemHtg_RelPWr, *enHeat_Max_Temp;
    QComboBox *cb__UNIPermSerr, *cbSBEMWindShadSys;
    QCheckBox *ck__SBEMDisplayWindow;
    TNumericField *enSBEMWindowRatio;
    QWidget *paInformation;
    TNumericField *encoeff_k_global, *enUxbxarea;
    QLabel *imSIA180, *imUNICheck, *imUNICheckGLZ;

protected:
    void LoadOwnControls() override;
    // A model offers it too.
    bool ShowVariableShading() const override;

private:
    void BuildGeneralPage();

    TGlazingRow m_glazing{};
};

} // namespace calv::ui
