/*
 * Builds the editors of the linear and the point thermal bridge. Each constructor fills the base
 * form's body with labelled fields and binds them to properties, after which the base loads them
 * and writes them back. Only the linear form has a computed result, which it refreshes in
 * UpdateDependent.
 */
#include "ui/editor/envelope/bridge_forms.h"

#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "envelope/thermal_bridge.h"
#include "ui/editor/envelope/form_widgets.h"

#include <QFormLayout>
#include <QVBoxLayout>

namespace calv::ui {

namespace {

using L = TElemItemThermLin;
using P = TElemItemThermPt;

// The stretch below the form takes the spare height, so the rows stay together at the top when the
// window grows.
QFormLayout *FormPage(QWidget *body) {
    auto *column = new QVBoxLayout(body);
    auto *form = new QFormLayout;
    column->addLayout(form);
    column->addStretch(1);
    return form;
}

} // namespace

TfmItemThermLin::TfmItemThermLin(TEditorContext &context, QWidget *parent)
    : TfmElement(context, parent) {
    // Replaces the name given by the base constructor, which has already run.
    setObjectName(QStringLiteral("fmItemThermLin"));
    resize(440, 400);
    const TMake m{Body()};
    QFormLayout *form = FormPage(Body());
    enLength1 = m.Number("enLength1", -2, TValueRange::vrPositiveOrNull);
    auto *laLength = m.Label("la__LinLength1", "Longueur [m]");
    form->addRow(laLength, enLength1);
    Bind(L::Length, enLength1).Label(laLength);
    // Any sign: a bridge may reduce the losses.
    enU_Value_Lin = m.Number("enU_Value_Lin", -2);
    auto *laPsi = m.Label("la__LinU_Value_Lin", "Coeff.linéique Psi [W/m·K]");
    form->addRow(laPsi, enU_Value_Lin);
    Bind(L::U_Value_Lin, enU_Value_Lin).Label(laPsi);
    cbType_ThermalBriges = m.Combo("cbType_ThermalBriges");
    // The number is stored as item data besides being the text, so type 1 sits at index 0 but
    // carries the value 1.
    for (int i = 1; i <= 5; ++i)
        cbType_ThermalBriges->addItem(QString::number(i), i);
    laType_ThermalBriges = m.Label("la__LinType_ThermalBriges", "Type: ");
    laType_ThermalBriges->setToolTip(QString::fromUtf8(
        "Type 1: dalle de balcon, avant-toit\n"
        "Type 2: jonction d'éléments massifs de l'enveloppe interrompant l'isolation\n"
        "Type 3: arête horizontale ou verticale (faîte, corniche, socle)\n"
        "Type 4: cadre de fenêtre élargi ou caisson de store\n"
        "Type 5: embrasure de fenêtre contre le mur"));
    form->addRow(laType_ThermalBriges, cbType_ThermalBriges);
    // Kept under every standard; shown only where the standard asks for it.
    Bind(L::Type_ThermalBriges, cbType_ThermalBriges)
        .Label(laType_ThermalBriges)
        .ShownWhen([](const TElement &) {
            // The standard is looked up at each evaluation and not captured when the form is
            // built, so the row follows a change of standard at the next dependent update.
            const int family = HasServices() ? NormFamilyOf(Services().NormIndex()) : 0;
            return family == FamilySia || family == FamilySbem;
        });
    enNbObjects = m.Number("enNbObjects", -2, TValueRange::vrPositive);
    enNbObjects->SetMinValue(1);
    auto *laCount = m.Label("la__LinNbObjects", "Nb d'éléments (min 1):");
    form->addRow(laCount, enNbObjects);
    Bind(L::NbObjects, enNbObjects).Label(laCount);
    enUxbxarea = m.Display("enUxbxarea", -1);
    form->addRow(m.Label("la__LinUxbxarea", "Coeff. U x b x Surf. [W/K]"), enUxbxarea);
}

void TfmItemThermLin::UpdateDependent() {
    // The base goes first: it refreshes the bound inputs and asks for the layout check, and only
    // the result is left to do here.
    TfmElement::UpdateDependent();
    // The result is not bound to a property and is recomputed from the element after each load or
    // change. A reduction factor of 0.9 and a coefficient of 5 W/K show 4.5. Before SetElement
    // there is nothing to compute.
    if (TElement *e = Element())
        enUxbxarea->SetValue(RoundTo(e->MeanReductionFactor() * e->TransmissionCoefficient(), 2));
}

TfmItemThermPt::TfmItemThermPt(TEditorContext &context, QWidget *parent)
    : TfmElement(context, parent) {
    setObjectName(QStringLiteral("fmItemThermPt"));
    // The base's smallest editor size holds the two inputs.
    resize(MinWidth, MinHeight);
    const TMake m{Body()};
    QFormLayout *form = FormPage(Body());
    enNbThermalPtBriges = m.Number("enNbThermalPtBriges", -2, TValueRange::vrPositiveOrNull);
    auto *laCount = m.Label("la__PtNbThermalPtBriges", "Nombre de ponts");
    form->addRow(laCount, enNbThermalPtBriges);
    Bind(P::NbThermalPtBriges, enNbThermalPtBriges).Label(laCount);
    enU_Value_Pt = m.Number("enU_Value_Pt", -2);
    auto *laChi = m.Label("la__PtU_Value_Pt", "Coeff. ponctuel Chi [W/K]");
    form->addRow(laChi, enU_Value_Pt);
    Bind(P::U_Value_Pt, enU_Value_Pt).Label(laChi);
}

} // namespace calv::ui
