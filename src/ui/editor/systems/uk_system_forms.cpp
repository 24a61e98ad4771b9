/*
 * Builds the entry forms for combined heat and power, photovoltaic fields and wind generators.
 * Each constructor creates the controls in the form's body, lays them out row by row and binds
 * them to properties of the element, so loading and storing run through the bindings of
 * TfmElement. Two combos go through index getters and setters of the element instead of a plain
 * property. The photovoltaic form also has a compass button that writes the orientation itself,
 * and a yearly production figure refreshed in UpdateDependent.
 */
#include "ui/editor/systems/uk_system_forms.h"

#include "core/toolbox/domain_codes.h"
#include "datamodule/datamodule.h"
#include "sbem/sbem_options.h"
#include "systems/uk_systems.h"
#include "ui/editor/systems/system_widgets.h"

#include <QVBoxLayout>

namespace calv::ui {

namespace {

// A grid with a stretch below, in the form's body.
QGridLayout *Page(QWidget *body) {
    // The stretch after the grid takes the spare height, so the rows stay packed at the top
    // instead of spreading over the form. Column 1, which holds the inputs, takes the spare width.
    auto *outer = new QVBoxLayout(body);
    outer->setContentsMargins(6, 6, 6, 6);
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    outer->addLayout(grid);
    outer->addStretch(1);
    return grid;
}

TNumericField *Real(const TMake &m, const char *name, int decimal) {
    return m.Number(name, decimal, TValueRange::vrPositiveOrNull);
}

TNumericField *Percent(const TMake &m, const char *name) {
    TNumericField *n = m.Percent(name, 1);
    n->SetMaxValue(100);
    return n;
}

} // namespace

// ---- CHP ----------------------------------------------------------------------------------------

TfmSysCHP::TfmSysCHP(TEditorContext &context, QWidget *parent) : TfmElement(context, parent) {
    using K = TElemSysCHP;
    setObjectName(QStringLiteral("fmSysCHP"));
    const TMake m{Body()};
    QGridLayout *grid = Page(Body());
    int row = 0;
    cbSBEMCHPFuel = m.Combo("cbSBEMCHPFuel");
    // The options are filled in before the binding is made, so the combo already has the items
    // among which a stored value is to be found.
    FillOptions(*cbSBEMCHPFuel, FillCHPFuelList());
    QLabel *l = m.Label("la__SBEMCHPFuel", "Fuel Type:");
    AddRow(*grid, row, l, cbSBEMCHPFuel);
    Bind(K::SBEMCHPFuel, cbSBEMCHPFuel).Label(l);
    enSBEMCHPEfficiency = Real(m, "enSBEMCHPEfficiency", 3);
    l = m.Label("la__SBEMCHPEfficiency", "Thermal seasonal efficiency:");
    AddRow(*grid, row, l, enSBEMCHPEfficiency);
    Bind(K::SBEMCHPEfficiency, enSBEMCHPEfficiency).Label(l);
    enSBEMCHPHeatSupplier = Percent(m, "enSBEMCHPHeatSupplier");
    l = m.Label("la__SBEMCHPHeatSupplier", "Building space heat supplied:");
    AddRow(*grid, row, l, enSBEMCHPHeatSupplier, m.Label("laUnitHeat", "%"));
    Bind(K::SBEMCHPHeatSupplier, enSBEMCHPHeatSupplier).Label(l);
    enSBEMCHPDHWSupplied = Percent(m, "enSBEMCHPDHWSupplied");
    l = m.Label("la__SBEMCHPDHWSupplied", "Building DHW supplied:");
    AddRow(*grid, row, l, enSBEMCHPDHWSupplied, m.Label("laUnitDHW", "%"));
    Bind(K::SBEMCHPDHWSupplied, enSBEMCHPDHWSupplied).Label(l);
    enSBEMCHPHPRatio = Real(m, "enSBEMCHPHPRatio", 2);
    l = m.Label("la__SBEMCHPHPRatio", "Heat to Power ratio:");
    AddRow(*grid, row, l, enSBEMCHPHPRatio);
    Bind(K::SBEMCHPHPRatio, enSBEMCHPHPRatio).Label(l);
}

// ---- photovoltaic -------------------------------------------------------------------------------

TfmSysPhotoV::TfmSysPhotoV(TEditorContext &context, QWidget *parent) : TfmElement(context, parent) {
    using P = TElemSysPhotoV;
    setObjectName(QStringLiteral("fmSysPhotoV"));
    const TMake m{Body()};
    QGridLayout *grid = Page(Body());
    int row = 0;
    enMultiplier = MakeCount(m, "enMultiplier", 1);
    QLabel *l = m.Label("la__NbObjectsPV", "Nb d'éléments (min 1):");
    AddRow(*grid, row, l, enMultiplier);
    Bind(P::Multiplier, enMultiplier).Label(l);
    enArea_B = Real(m, "enArea_B", -2);
    l = m.Label("la__SolarArea_B", "Surface [m²]");
    AddRow(*grid, row, l, enArea_B);
    Bind(P::Area_B, enArea_B).Label(l);
    enOrientation = Real(m, "enOrientation", -2);
    buRosevent = m.Make<QPushButton>("buRosevent", "+");
    // In a dialog, a button with auto-default on can be pressed by Enter typed in a field; that
    // would open the compass in the middle of an entry.
    buRosevent->setAutoDefault(false);
    buRosevent->setFixedWidth(24);
    l = m.Label("la__SolarOrientation", "Orientation (Sud=180°) [°]");
    AddRow(*grid, row, l, enOrientation, buRosevent);
    Bind(P::Orientation, enOrientation).Label(l);
    enIncline = Real(m, "enIncline", -2);
    l = m.Label("la__SolarIncline", "Inclinaison (Vertical=90°) [°]");
    AddRow(*grid, row, l, enIncline);
    Bind(P::Incline, enIncline).Label(l);
    cbSBEMPVSType = m.Combo("cbSBEMPVSType");
    FillOptions(*cbSBEMPVSType, FillNCMPVTypeList());
    l = m.Label("la__SBEMPVSType", "Type of solar panel:");
    AddRow(*grid, row, l, cbSBEMPVSType);
    // The panel type is read and written through GetPVTypeIndex and SetPVTypeIndex, with nf
    // reporting a value that has no item. The static casts rely on this form being given a
    // TElemSysPhotoV; they do not check it.
    BindIndex(
        P::SBEMPVSType.Index, cbSBEMPVSType,
        [](const TElement &e, bool &nf) { return static_cast<const P &>(e).GetPVTypeIndex(nf); },
        [](TElement &e, int i, TSet f) { static_cast<P &>(e).SetPVTypeIndex(i, f); })
        .Label(l);
    laKWHProd = m.Label("laKWHProd", "");
    lakwh = m.Label("la__KWHProd", "Production annuelle estimée [kWh]:");
    AddRow(*grid, row, lakwh, laKWHProd);
    connect(buRosevent, &QPushButton::clicked, this, [this] {
        if (!Element())
            return;
        // RunCompass is read at the click, so it can be set after construction. While it is empty,
        // PickDirection runs the dialog itself. An orientation of 134.6 opens the compass at 135.
        const int direction = PickDirection(this, enOrientation->Value(), RunCompass);
        enOrientation->SetValue(direction);
        // Setting the field shows the direction; this call writes it to the element, as a real
        // number because the orientation is also typed with decimals.
        SetPropValue(TElemSysPhotoV::Orientation, static_cast<long double>(direction));
    });
}

void TfmSysPhotoV::UpdateDependent() {
    TfmElement::UpdateDependent();
    // The cast gives null both without an element and for an element of another class; the two
    // labels then keep their last state.
    const auto *pv = dynamic_cast<const TElemSysPhotoV *>(Element());
    if (!pv)
        return;
    // The estimate belongs to the norms outside the SBEM family. Caption and figure are hidden
    // together, and the production is not calculated while they are hidden.
    const bool uk = NormFamilyOf(NormIndex()) == FamilySbem;
    laKWHProd->setVisible(!uk);
    lakwh->setVisible(!uk);
    // The figure is rounded to whole kilowatt-hours, and the 'f' format keeps large values out of
    // exponent notation: 12345.6 reads 12346.
    if (!uk)
        laKWHProd->setText(
            QString::number(static_cast<double>(RoundDecimals(0, pv->AnnualProduction())), 'f', 0));
}

// ---- wind ---------------------------------------------------------------------------------------

TfmSysWind::TfmSysWind(TEditorContext &context, QWidget *parent) : TfmElement(context, parent) {
    using D = TElemSysWind;
    setObjectName(QStringLiteral("fmSysWind"));
    const TMake m{Body()};
    QGridLayout *grid = Page(Body());
    int row = 0;
    enMultiplier = MakeCount(m, "enMultiplier", 1);
    QLabel *l = m.Label("la__NbObjectsWind", "Nb d'éléments (min 1):");
    AddRow(*grid, row, l, enMultiplier);
    Bind(D::Multiplier, enMultiplier).Label(l);
    // Its items are translated under the combo's key.
    cb__SBEMWindTerrain = m.Combo("cb__SBEMWindTerrain");
    FillOptions(*cb__SBEMWindTerrain, FillNCMTerrainList());
    l = m.Label("la__SBEMWindTerrain", "Terrain type:");
    AddRow(*grid, row, l, cb__SBEMWindTerrain);
    // As with the panel type, the terrain passes through the element's own index functions, and
    // the casts need the element to be a TElemSysWind.
    BindIndex(
        D::SBEMWindTerrain.Index, cb__SBEMWindTerrain,
        [](const TElement &e, bool &nf) { return static_cast<const D &>(e).GetTerrainIndex(nf); },
        [](TElement &e, int i, TSet f) { static_cast<D &>(e).SetTerrainIndex(i, f); })
        .Label(l);
    // One call makes a complete row: field, caption, unit and binding. The field pointer is taken
    // by reference because the call fills in the form's member, and id is generic so that the
    // property keeps its own type when it reaches Bind.
    const auto real = [&](TNumericField *&edit, const char *name, const char *label,
                          const char *text, const char *unitName, const char *unit, auto id) {
        // Whole metres and kilowatts, as the turbine's data sheet gives them.
        edit = Real(m, name, 0);
        edit->SetValueType(TValueType::vtInteger);
        QLabel *lab = m.Label(label, text);
        AddRow(*grid, row, lab, edit, m.Label(unitName, unit));
        Bind(id, edit).Label(lab);
    };
    real(enSBEMWindDiameter, "enSBEMWindDiameter", "la__SBEMWindDiameter",
         "Diameter:", "laUnitDiameter", "[m]", D::SBEMWindDiameter);
    real(enSBEMWindHub, "enSBEMWindHub", "la__SBEMWindHub", "Hub height", "laUnitHub", "[m]",
         D::SBEMWindHub);
    real(enSBEMWindPower, "enSBEMWindPower", "la__SBEMWindPower", "Wind power:", "laUnitPower",
         "[kW]", D::SBEMWindPower);
}

} // namespace calv::ui
