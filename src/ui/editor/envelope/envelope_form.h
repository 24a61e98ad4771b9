#pragma once
// The editor of a wall, roof or floor: the container editor with its geometry, U value and
// bridge on the first page, its components on the inventory, and what lies behind it on the
// situation page. The boundary repair, the comfort icons and what the kind shows come from
// envelope_logic.h; the form applies them.
#include "ui/editor/container_form.h"
#include "ui/editor/envelope/construction_edit.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QStackedWidget>

#include <array>

namespace calv {
class TElemEnveloppe;
}

namespace calv::ui {

class TfmEnveloppe : public TfmElementContainer {
    Q_OBJECT
public:
    explicit TfmEnveloppe(TEditorContext &context, QWidget *parent = nullptr);

    // The load repair runs first, so the bindings show the repaired boundary.
    void LoadControls() override;
    void UpdateDependent() override;

    TElemEnveloppe *Envelope() const;
    // Opens the compass on the rounded orientation and writes its direction back.
    void PickOrientation();
    // What the compass does when the form opens it (by default it runs modally); a test
    // answers in its place.
    std::function<void(class TfmRoseVent &)> RunCompass;
    // The construction editor on the envelope's layers; confirmed, they are stored with the U
    // inputs.
    void EditMaterials();
    // What opens the construction editor (by default the data module's); a test answers in its
    // place.
    TConstructionRunner RunConstruction;

    QWidget *ts__General, *ts__Situation;
    // General page.
    TNumericField *enOrientation, *enIncline, *enArea_B, *enRemainingArea;
    QLabel *laOrientation;
    QPushButton *buRosevent, *bbEditMaterials;
    QGroupBox *gbUValue, *gbBridge, *gbInformation, *gbRadiative;
    QRadioButton *rg__U_ValueFixed, *rg__U_ValueCalc;
    TNumericField *enU_Value1, *enU_Value1Calc, *enCm1, *enCm2, *enCm1Calc;
    QLabel *laCm1, *laCm2, *laCm1Unit, *laCm2Unit;
    QCheckBox *ckSBEMMetal_Cladding;
    QLabel *im__SIA180, *imUNICheck;
    TNumericField *enLength1, *enU_Value_Lin;
    QComboBox *cbType_ThermalBriges;
    TNumericField *enUxbxarea, *enb_mean;
    QCheckBox *ck__B_Radiatif;
    TNumericField *enEmissivity, *enAbsorption;
    QLabel *laEmissivity;
    // Situation page: the boundary radios by code, their inputs, the ground and zone pages.
    QButtonGroup *grAgainst;
    std::array<QRadioButton *, 6> rbAgainst{};
    QComboBox *cb__AgainstNotHeated_Enveloppe, *cbZone_Adj, *cbFloor_adj;
    TNumericField *enTemp_Adj, *enBValueFixed;
    QStackedWidget *pcAgainst;
    QWidget *tsAgainstEarth, *tsAgainstZone;
    TNumericField *enDepth, *enPerimeter, *enThickness;
    QLabel *laFloor_adj, *laPerimeter, *laThickness;
    QCheckBox *ck__GroundCalc;
    QButtonGroup *grAir_Change;
    TNumericField *enSAir_Change_Day, *enSAir_Change_Night, *enSAir_Change_Min, *enSAir_Change_Mean;

protected:
    void DefineToolbars() override;
    void LoadOwnControls() override;

private:
    void BuildGeneralPage();
    void BuildSituationPage();
    void FillCandidates();
    void BoundaryClicked(int code);
    // A zone (code 3) or floor (code 1, "---" none) chosen in its list becomes the reference.
    void ReferenceChosen(int code, const QComboBox &combo);
    void UValueChanged(bool flagFirst);
    // Where the comfort icons come from: the layers' U or the fixed one.
    long double ShownUValue() const;
};

} // namespace calv::ui
