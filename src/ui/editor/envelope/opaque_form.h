#pragma once
// The editor of the opaque components set into an envelope: a partial surface, a door or a
// roller-blind box. One form in three configurations: what differs between them (labels, the
// count, the radiative balance, the heating element, the door's own inputs, the icons, the
// order in which the U inputs are stored) is the table OpaqueDifferences; the rest is shared.
#include "ui/editor/element_form.h"
#include "ui/editor/envelope/construction_edit.h"
#include "ui/editor/envelope/form_widgets.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QComboBox>
#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <functional>

namespace calv::ui {

enum class TOpaqueKind { PartSurf, Door, StoreBox };

// What one configuration shows and does otherwise.
struct TOpaqueDifferences {
    const char *FormName;
    const char *GlobalULabel, *GlobalUText; // label name (its key) and French text
    const char *BridgeTitle, *LengthLabel, *LengthText;
    bool Count;            // "NbObjects"
    bool Radiative;        // the radiative balance
    bool EmissivityMax100; // the emissivity held to 100 %
    bool HeatingElement;
    bool DoorInputs; // permeability, UK door type, "DoorPlus"
    bool BridgeTypeShown;
    bool PositivePsi;
    bool ComfortIcon, ItalianIcon;
    // The construction read and stored back before the U inputs (else after them).
    bool ConstructionFirst;
};
const TOpaqueDifferences &OpaqueDifferences(TOpaqueKind kind);

// No Q_OBJECT: it adds no signals.
class TfmItemOpaque : public TfmElement {
public:
    TfmItemOpaque(TEditorContext &context, TOpaqueKind kind, QWidget *parent = nullptr);

    void UpdateDependent() override;
    TOpaqueKind Kind() const { return m_kind; }
    // The construction editor on the component's layers; confirmed, they are stored with the U
    // inputs.
    void EditMaterials();
    // What opens the construction editor (by default the data module's); a test answers in its
    // place.
    TConstructionRunner RunConstruction;

    TNumericField *enArea_B, *enNbObjects = nullptr;
    QRadioButton *rg__Fixe__u_value, *rg__Calculated__u_value;
    TNumericField *enU_Value1, *enU_Value1Calc;
    QPushButton *bbEditMaterials;
    QGroupBox *gbBridge, *gbCm;
    TNumericField *enLength1, *enU_Value_Lin;
    QComboBox *cbType_ThermalBriges;
    TNumericField *enCm1, *enCm2, *enCm1Calc;
    QCheckBox *ckMetalCladding;
    QCheckBox *ck__B_Radiatif = nullptr;
    TNumericField *enEmissivity = nullptr, *enAbsorption = nullptr;
    QCheckBox *ck__Heating_Elem = nullptr;
    QWidget *paHeating = nullptr;
    TNumericField *enU_Value_ElemInt = nullptr, *enElemHtg_RelPWr = nullptr,
                  *enHeat_Max_Temp = nullptr, *enHeating = nullptr;
    QLabel *laHeating = nullptr, *laElemInt = nullptr, *laRelPwr = nullptr, *laMaxTemp = nullptr;
    QComboBox *cb__UNIPermSerr = nullptr, *cbSBEMTypeDoor = nullptr;
    QCheckBox *ck__DoorPlus = nullptr;
    QWidget *paInformation;
    TNumericField *encoeff_k_global, *enUxbxarea;
    QLabel *im__SIA180, *im__UNICheck;
    QLabel *laType = nullptr, *laEmissivity = nullptr, *laAbsorption = nullptr, *laPerm = nullptr,
           *laDoorType = nullptr;

protected:
    void LoadOwnControls() override;

private:
    template <class T> void BindKind();
    void UValueChanged();

    TOpaqueKind m_kind;
    const TOpaqueDifferences &m_diff;
    // Through the class's own handles.
    std::function<bool(const TElement &)> m_calculated;
    std::function<void(TElement &, int calculated, long double u)> m_storeU;
    TConstructionAccess m_construction;
    THeatingPanel m_heating{};
};

} // namespace calv::ui
