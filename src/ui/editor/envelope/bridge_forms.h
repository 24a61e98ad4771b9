#pragma once
// The editors of the thermal bridges set into an envelope: a linear bridge (length, ψ, type,
// count, and its ψ × length × count × b) and a point bridge (number of bridges and χ).
#include "ui/editor/element_form.h"

#include <QComboBox>
#include <QLabel>

namespace calv::ui {

// No Q_OBJECT: they add no signals.
class TfmItemThermLin : public TfmElement {
public:
    explicit TfmItemThermLin(TEditorContext &context, QWidget *parent = nullptr);
    void UpdateDependent() override;

    TNumericField *enLength1, *enU_Value_Lin, *enNbObjects, *enUxbxarea;
    QComboBox *cbType_ThermalBriges;
    QLabel *laType_ThermalBriges;
};

class TfmItemThermPt : public TfmElement {
public:
    explicit TfmItemThermPt(TEditorContext &context, QWidget *parent = nullptr);

    TNumericField *enNbThermalPtBriges, *enU_Value_Pt;
};

} // namespace calv::ui
