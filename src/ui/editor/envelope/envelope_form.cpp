/*
 * Edits one envelope on a general page and a boundary page, beside the inventory page of the
 * container base. Bound fields follow the base form's load and write-back path. The boundary
 * radios, the zone, floor and not heated lists and the U radios are not bound: LoadOwnControls
 * sets them and their handlers write through SetProps. LoadControls first checks the stored
 * boundary against the current candidates, then loads. UpdateDependent settles visibility,
 * enabling and computed figures. The boundary lives in Against_P, Against_S and the element's
 * reference, which have to agree.
 */
#include "ui/editor/envelope/envelope_form.h"

#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "datamodule/datamodule.h"
#include "envelope/envelope.h"
#include "ui/editor/container_logic.h"
#include "ui/editor/envelope/envelope_logic.h"
#include "ui/editor/envelope/form_widgets.h"
#include "ui/editor/envelope/rose_vent.h"

#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QStyle>
#include <QTabWidget>
#include <QVBoxLayout>

#include <cmath>

namespace calv::ui {

namespace {

using E = TElemEnveloppe;

// Looked up at each call and not cached, so the conditions that use it follow the project's
// current standard.
int Family() {
    return HasServices() ? NormFamilyOf(Services().NormIndex()) : 0;
}

// The position in this table is the value stored in Against_S, so reordering or inserting entries
// would change the meaning of saved elements. The b values are caption text only; nothing in this
// form computes with them.
constexpr const char *NotHeatedKinds[] = {
    "Pièce annexe (b=0.9)",
    "Combles/Toit (b=0.9)",
    "Combles/Toit non isolé (b=0.9)",
    "Combles/Toit partiellement isolé (b=0.9)",
    "Combles/Toit isolé (b=0.7)",
    "Sous-sol partiellement enterré (b=0.9)",
    "Sous-sol entièrement hors terre (b=0.9)",
    "Sous-sol entièrement enterré (b=0.8)",
    "Serre, jardin d'hiver, véranda (b=0.9)",
};

bool Against(const TElement &e, int code) {
    return e.Get(E::Against_P) == code;
}

} // namespace

TfmEnveloppe::TfmEnveloppe(TEditorContext &context, QWidget *parent)
    : TfmElementContainer(context, parent) {
    setObjectName(QStringLiteral("fmEnveloppe"));
    resize(600, 560);
    BuildGeneralPage();
    BuildSituationPage();
    // Inventory second, as the envelope's components come after its own data.
    pcInfo->removeTab(pcInfo->indexOf(tsElements));
    // removeTab takes the page out of the tab widget without deleting it, so the same page can be
    // put back at index 1, behind the general data.
    pcInfo->insertTab(1, tsElements, QStringLiteral("&Inventaire"));
    // Moving tabs can change the current one, so the general page is selected once the order is
    // final.
    pcInfo->setCurrentIndex(0);
}

// Null both when no element is bound and when it is of another class, so callers need a single
// test.
TElemEnveloppe *TfmEnveloppe::Envelope() const {
    return dynamic_cast<TElemEnveloppe *>(Element());
}

void TfmEnveloppe::DefineToolbars() {
    for (TElemToolbar &t : EnvelopeToolbars())
        DefineToolbar(std::move(t));
}

// Each group box gets its own TMake, which makes the box the parent of its widgets. The conditions
// given to ShownWhen and EnabledWhen are kept by the bindings and judged again at each dependent
// update, so they read the element passed to them and capture nothing of the form.
void TfmEnveloppe::BuildGeneralPage() {
    ts__General = new QWidget(pcInfo);
    ts__General->setObjectName(QStringLiteral("ts__General"));
    pcInfo->addTab(ts__General, QString::fromUtf8("&Données Générales"));
    const TMake m{ts__General};
    auto *grid = new QGridLayout(ts__General);

    // Geometry.
    auto *geometry = new QGridLayout;
    laOrientation = m.Label("la__EnvOrientation", "Orientation (Sud=180) [°]");
    laOrientation->setToolTip(QString::fromUtf8(
        "0 Nord\n45 Nord-Est\n90 Est\n135 Sud-Est\n180 Sud\n225 Sud-Ouest\n270 Ouest\n"
        "315 Nord-Ouest\n360 Nord"));
    enOrientation = m.Number("enOrientation", -1, TValueRange::vrPositiveOrNull);
    buRosevent = m.Make<QPushButton>("buRosevent", "+");
    buRosevent->setAutoDefault(false);
    buRosevent->setFixedWidth(24);
    geometry->addWidget(laOrientation, 0, 0);
    geometry->addWidget(enOrientation, 0, 1);
    geometry->addWidget(buRosevent, 0, 2);
    // The compass button beside the field is not part of this binding; UpdateDependent applies the
    // same OrientationShown rule to it, and the two must stay alike.
    Bind(E::Orientation, enOrientation).Label(laOrientation).ShownWhen([](const TElement &e) {
        return OrientationShown(EnvelopeKindOf(e), e.Get(E::Incline));
    });
    connect(buRosevent, &QPushButton::clicked, this, &TfmEnveloppe::PickOrientation);
    auto *laIncline = m.Label("la__EnvIncline", "Inclinaison  (vertical=90°) [°]");
    enIncline = m.Number("enIncline", -2, TValueRange::vrPositiveOrNull);
    geometry->addWidget(laIncline, 1, 0);
    geometry->addWidget(enIncline, 1, 1);
    Bind(E::Incline, enIncline).Label(laIncline);
    auto *laArea = m.Label("la__EnvArea_B", "Surface [m²]");
    enArea_B = m.Number("enArea_B", -2, TValueRange::vrPositiveOrNull);
    geometry->addWidget(laArea, 2, 0);
    geometry->addWidget(enArea_B, 2, 1);
    Bind(E::Area_B, enArea_B).Label(laArea);
    // Display only and not bound: LoadOwnControls and UpdateDependent both fill it from NetArea.
    enRemainingArea = m.Display("enRemainingArea", -2);
    geometry->addWidget(m.Label("la__EnvRemainingArea", "Surface restante [m²]"), 3, 0);
    geometry->addWidget(enRemainingArea, 3, 1);
    grid->addLayout(geometry, 0, 0);

    // Radiative balance.
    gbRadiative = m.Make<QGroupBox>("gb__EnvRadiatif", "Rayonnement");
    const TMake r{gbRadiative};
    auto *radiative = new QGridLayout(gbRadiative);
    ck__B_Radiatif = r.Make<QCheckBox>("ck__B_Radiatif", "Bilan &Radiatif");
    radiative->addWidget(ck__B_Radiatif, 0, 0, 1, 2);
    Bind(E::B_Radiatif, ck__B_Radiatif).ShownWhen([](const TElement &) {
        return Family() != FamilySbem;
    });
    laEmissivity = r.Label("la__EnvEmissivity", "Emissivité [%]");
    enEmissivity = r.Number("enEmissivity", -2, TValueRange::vrPositiveOrNull);
    enEmissivity->SetScaleValue(100);
    enEmissivity->SetMaxValue(100);
    radiative->addWidget(laEmissivity, 1, 0);
    radiative->addWidget(enEmissivity, 1, 1);
    // Emissivity matters only with the radiative balance switched on, so it is greyed out while
    // B_Radiatif is 0 and hidden together with the check box under SBEM.
    Bind(E::Emissivity, enEmissivity)
        .Label(laEmissivity)
        .Unrounded()
        .ShownWhen([](const TElement &) { return Family() != FamilySbem; })
        .EnabledWhen([](const TElement &e) { return e.Get(E::B_Radiatif) != 0; });
    auto *laAbsorption = r.Label("la__EnvAbsorption", "Coef absorption [%]");
    enAbsorption = r.Number("enAbsorption", -2, TValueRange::vrPositiveOrNull);
    enAbsorption->SetScaleValue(100);
    radiative->addWidget(laAbsorption, 2, 0);
    radiative->addWidget(enAbsorption, 2, 1);
    // Under SBEM the check box that would enable this field is hidden, so the family alone has to
    // enable it; otherwise the absorption could not be typed there.
    Bind(E::Absorption, enAbsorption)
        .Label(laAbsorption)
        .Unrounded()
        .EnabledWhen(
            [](const TElement &e) { return e.Get(E::B_Radiatif) != 0 || Family() == FamilySbem; });
    grid->addWidget(gbRadiative, 0, 1);

    // U value.
    gbUValue = m.Make<QGroupBox>("gb__EnvUValue", "Coeff. U [W/m²K]");
    const TMake u{gbUValue};
    auto *uGrid = new QGridLayout(gbUValue);
    // The two radios share the group box as parent, which makes Qt treat them as exclusive. They
    // are not bound: LoadOwnControls checks one of them from U_Element_calculated, and
    // UValueChanged reads them back.
    rg__U_ValueFixed = u.Make<QRadioButton>("rg__U_ValueFixed", "Coeff. U fixe [W/m²K]");
    rg__U_ValueCalc = u.Make<QRadioButton>("rg__U_ValueCalc", "Coeff. U calculé [W/m²K]");
    enU_Value1 = u.Number("enU_Value1", -2, TValueRange::vrPositiveOrNull);
    enU_Value1Calc = u.Display("enU_Value1Calc", -2);
    bbEditMaterials = u.Make<QPushButton>("bbEditMaterials", "+");
    bbEditMaterials->setAutoDefault(false);
    bbEditMaterials->setFixedWidth(24);
    connect(bbEditMaterials, &QPushButton::clicked, this, &TfmEnveloppe::EditMaterials);
    // Both icons are switched on and off by UpdateDependent, from the result of
    // EnvelopeComfortIcons.
    im__SIA180 = Icon(u, "im__SIA180", "U trop grand, comfort pas garanti selon SIA180!");
    imUNICheck = Icon(u, "imUNICheck", "");
    uGrid->addWidget(rg__U_ValueFixed, 0, 0);
    uGrid->addWidget(enU_Value1, 0, 1);
    uGrid->addWidget(im__SIA180, 0, 2);
    uGrid->addWidget(imUNICheck, 0, 3);
    uGrid->addWidget(rg__U_ValueCalc, 1, 0);
    uGrid->addWidget(enU_Value1Calc, 1, 1);
    uGrid->addWidget(bbEditMaterials, 1, 2);
    laCm1 = u.Label("laCm1", "Cm");
    laCm1Unit = u.Label("laCm1Unit", "[kJ/m2K]");
    enCm1 = u.Number("enCm1", -2, TValueRange::vrPositiveOrNull);
    enCm1Calc = u.Display("enCm1Calc", -2);
    laCm2 = u.Label("laCm2", "Cm");
    laCm2Unit = u.Label("laCm2Unit", "[kJ/m2K]");
    enCm2 = u.Number("enCm2", -2, TValueRange::vrPositiveOrNull);
    ckSBEMMetal_Cladding = u.Make<QCheckBox>("ckSBEMMetal_Cladding", "Metal Cladding");
    uGrid->addWidget(laCm1, 2, 0);
    uGrid->addWidget(enCm1, 2, 1);
    uGrid->addWidget(laCm1Unit, 2, 2);
    uGrid->addWidget(enCm1Calc, 2, 3);
    uGrid->addWidget(laCm2, 3, 0);
    uGrid->addWidget(enCm2, 3, 1);
    uGrid->addWidget(laCm2Unit, 3, 2);
    uGrid->addWidget(ckSBEMMetal_Cladding, 4, 0, 1, 3);
    // Hides the heat capacity inputs and the cladding box outside SBEM. The captions and units
    // next to them are not bound, so UpdateDependent switches those by the same family test.
    const auto uk = [](const TElement &) { return Family() == FamilySbem; };
    // A flag of 0 means the typed values count. With any other value these inputs are greyed out,
    // and the calculated displays show what the layers give.
    const auto fixedU = [](const TElement &e) { return e.Get(E::U_Element_calculated) == 0; };
    Bind(E::U_Value, enU_Value1).EnabledWhen(fixedU);
    // Beside the binding's write: the flag and the layers follow the typed U.
    OnNumberEdited(*enU_Value1, this, [this] { UValueChanged(false); });
    Bind(E::Cm, enCm1).ShownWhen(uk).EnabledWhen(fixedU);
    Bind(E::Cm2, enCm2).ShownWhen(uk).EnabledWhen(fixedU);
    Bind(E::SBEMMETAL_CLADDING, ckSBEMMetal_Cladding).ShownWhen(uk);
    // The fixed U and the flag are written together (UValueChanged), not by the binding alone.
    connect(rg__U_ValueFixed, &QRadioButton::clicked, this, [this] { UValueChanged(true); });
    // clicked comes from the user and not from setChecked, so checking a radio during loading does
    // not write. Both radios call the same handler, which finds out itself which one is checked.
    connect(rg__U_ValueCalc, &QRadioButton::clicked, this, [this] { UValueChanged(true); });
    grid->addWidget(gbUValue, 1, 0);

    // Bridge.
    gbBridge = m.Make<QGroupBox>("gb__EnvThermalBridge", "Pont thermique linéaire ou ponctuel: ");
    const TMake b{gbBridge};
    auto *bridge = new QGridLayout(gbBridge);
    auto *laLength = b.Label("la__EnvLength1", "Longueur [m]\nou nombre");
    enLength1 = b.Number("enLength1", -2, TValueRange::vrPositiveOrNull);
    auto *laPsi = b.Label("la__EnvU_Value_Lin", "Coeff. linéique ");
    enU_Value_Lin = b.Number("enU_Value_Lin", -2);
    auto *laType = b.Label("la__EnvType_ThermalBriges", "Type:");
    cbType_ThermalBriges = b.Combo("cbType_ThermalBriges");
    // The type number is stored as item data, so the entry at index 0 carries the value 1.
    for (int i = 1; i <= 5; ++i)
        cbType_ThermalBriges->addItem(QString::number(i), i);
    bridge->addWidget(laLength, 0, 0);
    bridge->addWidget(enLength1, 0, 1);
    bridge->addWidget(laPsi, 1, 0);
    bridge->addWidget(enU_Value_Lin, 1, 1);
    bridge->addWidget(laType, 2, 0);
    bridge->addWidget(cbType_ThermalBriges, 2, 1);
    Bind(E::Length, enLength1).Label(laLength);
    Bind(E::U_Value_Lin, enU_Value_Lin).Label(laPsi).Unrounded();
    Bind(E::Type_ThermalBriges, cbType_ThermalBriges).Label(laType);
    grid->addWidget(gbBridge, 1, 1);

    // Information.
    gbInformation = m.Make<QGroupBox>("gb__Information", "Information");
    const TMake i{gbInformation};
    auto *info = new QFormLayout(gbInformation);
    enUxbxarea = i.Display("enUxbxarea", -1);
    enb_mean = i.Display("enb_mean", -2);
    info->addRow(i.Label("la__EnvUxbxarea", "Coeff. U x b x Surf. [W/K]"), enUxbxarea);
    info->addRow(i.Label("la__Envb_mean", "b moyen:"), enb_mean);
    grid->addWidget(gbInformation, 2, 0);
    // Rows 0 to 2 hold the groups; the empty row 3 takes the spare height so that they are not
    // pulled apart.
    grid->setRowStretch(3, 1);
}

// The upper part chooses what lies behind the envelope, with the detail input of a choice on the
// same grid row. The stacked pages below hold the further data for ground and zone, and
// UpdateDependent selects between them.
void TfmEnveloppe::BuildSituationPage() {
    ts__Situation = new QWidget(pcInfo);
    ts__Situation->setObjectName(QStringLiteral("ts__Situation"));
    pcInfo->addTab(ts__Situation, QStringLiteral("&Situation"));
    auto *column = new QVBoxLayout(ts__Situation);

    auto *boundary = new QWidget(ts__Situation);
    boundary->setObjectName(QStringLiteral("paAgainst"));
    const TMake m{boundary};
    auto *grid = new QGridLayout(boundary);
    grAgainst = new QButtonGroup(boundary);
    static constexpr const char *Names[] = {"rb__against_0_Enveloppe", "rb__against_1_Enveloppe",
                                            "rb__against_2_Enveloppe", "rb__against_3_Enveloppe",
                                            "rb__against_4_Enveloppe", "rb__against_5_Enveloppe"};
    static constexpr const char *Captions[] = {"contre extérieur",
                                               "contre terre",
                                               "contre non chauffé",
                                               "contre zone",
                                               "contre un bâtiment voisin chauffé à:",
                                               "Valeur b fixe"};
    // One number serves as grid row, index in rbAgainst, button id and stored Against_P value. The
    // order of names and captions must therefore match the adj constants, which are used elsewhere
    // to index rbAgainst and to compare with Against_P.
    for (int code = 0; code < 6; ++code) {
        rbAgainst[static_cast<std::size_t>(code)] =
            m.Make<QRadioButton>(Names[code], Captions[code]);
        grAgainst->addButton(rbAgainst[static_cast<std::size_t>(code)], code);
        grid->addWidget(rbAgainst[static_cast<std::size_t>(code)], code, 0);
    }
    // idClicked is sent for clicks only, so checking the stored choice during loading does not
    // come back as a change.
    connect(grAgainst, &QButtonGroup::idClicked, this, &TfmEnveloppe::BoundaryClicked);
    cb__AgainstNotHeated_Enveloppe = m.Combo("cb__AgainstNotHeated_Enveloppe");
    for (const char *kind : NotHeatedKinds)
        cb__AgainstNotHeated_Enveloppe->addItem(QString::fromUtf8(kind));
    grid->addWidget(cb__AgainstNotHeated_Enveloppe, 2, 1);
    connect(cb__AgainstNotHeated_Enveloppe, &QComboBox::activated, this, [this](int index) {
        // Kind and boundary are written in one SetProps, so the change is told once. The list
        // index is stored as it is: the fifth entry gives Against_S = 4. The boundary is written
        // as well, so that the index cannot end up beside another kind of boundary.
        SetProps([index](TElement &e) {
            e.Set(E::Against_P, adjUnheated, UserChange);
            e.Set(E::Against_S, index, UserChange);
        });
    });
    cbZone_Adj = m.Combo("cbZone_Adj");
    grid->addWidget(cbZone_Adj, 3, 1);
    connect(cbZone_Adj, &QComboBox::activated, this,
            [this] { ReferenceChosen(adjZone, *cbZone_Adj); });
    auto *temperature = new QHBoxLayout;
    enTemp_Adj = m.Number("enTemp_Adj", -2);
    temperature->addWidget(enTemp_Adj);
    temperature->addWidget(m.Label("laTemp_AdjUnit", "[°C]"));
    grid->addLayout(temperature, 4, 1);
    // The temperature counts only for a heated neighbour, so it stays visible but greyed out for
    // the other choices; the fixed b below works the same way.
    Bind(E::Temp_Adj, enTemp_Adj).EnabledWhen([](const TElement &e) {
        return Against(e, adjNeighbour);
    });
    enBValueFixed = m.Number("enBValueFixed", -2);
    grid->addWidget(enBValueFixed, 5, 1);
    Bind(E::BValueFixed, enBValueFixed).EnabledWhen([](const TElement &e) {
        return Against(e, adjFixedB);
    });
    grid->setColumnStretch(1, 1);
    column->addWidget(boundary);

    pcAgainst = new QStackedWidget(ts__Situation);
    pcAgainst->setObjectName(QStringLiteral("pcAgainst"));
    column->addWidget(pcAgainst);
    column->addStretch(1);

    // Ground.
    tsAgainstEarth = new QWidget(pcAgainst);
    tsAgainstEarth->setObjectName(QStringLiteral("tsAgainstEarth"));
    pcAgainst->addWidget(tsAgainstEarth);
    const TMake g{tsAgainstEarth};
    auto *ground = new QFormLayout(tsAgainstEarth);
    ck__GroundCalc =
        g.Make<QCheckBox>("ck__GroundCalc", "Calculs selon SIA380/1 (optionnels plus pessimistes)");
    ground->addRow(ck__GroundCalc);
    Bind(E::GroundCalc, ck__GroundCalc);
    enDepth = g.Number("enDepth", -2);
    auto *laDepth = g.Label("la__EnvDepth", "Profondeur [m]");
    ground->addRow(laDepth, enDepth);
    Bind(E::Depth, enDepth).Label(laDepth);
    enPerimeter = g.Number("enPerimeter", -2);
    laPerimeter = g.Label("la__EnvPerimeter", "Périmètre [m]");
    ground->addRow(laPerimeter, enPerimeter);
    // The perimeter is asked for a floor in either calculation mode, but for a roof only while
    // GroundCalc is 0. A wall does not show it.
    Bind(E::Perimeter, enPerimeter).Label(laPerimeter).ShownWhen([](const TElement &e) {
        const TEnvelopeKind kind = EnvelopeKindOf(e);
        return kind == TEnvelopeKind::Floor ||
               (kind == TEnvelopeKind::Roof && e.Get(E::GroundCalc) == 0);
    });
    enThickness = g.Number("enThickness", -2);
    laThickness = g.Label("la__EnvThickness", "Epaisseur des murs entourant le plancher (CEN) [m]");
    laThickness->setWordWrap(true);
    ground->addRow(laThickness, enThickness);
    // Narrower than the perimeter: only a floor with GroundCalc at 0 needs the thickness of the
    // walls around it.
    Bind(E::Thickness, enThickness).Label(laThickness).ShownWhen([](const TElement &e) {
        return EnvelopeKindOf(e) == TEnvelopeKind::Floor && e.Get(E::GroundCalc) == 0;
    });
    cbFloor_adj = g.Combo("cbFloor_adj");
    laFloor_adj = g.Label("la__EnvFloor_adj", "Plancher au pied du mur:");
    ground->addRow(laFloor_adj, cbFloor_adj);
    // activated reports a choice made by the user, so refilling the list or setting its index in
    // code does not write a reference.
    connect(cbFloor_adj, &QComboBox::activated, this,
            [this] { ReferenceChosen(adjGround, *cbFloor_adj); });

    // Air exchange with the zone behind.
    tsAgainstZone = new QWidget(pcAgainst);
    tsAgainstZone->setObjectName(QStringLiteral("tsAgainstZone"));
    pcAgainst->addWidget(tsAgainstZone);
    auto *zoneLayout = new QVBoxLayout(tsAgainstZone);
    auto *air =
        new QGroupBox(QString::fromUtf8("Débit d'air entre zones [m³/(h·m²)]"), tsAgainstZone);
    air->setObjectName(QStringLiteral("gb__EnvAir_Change"));
    zoneLayout->addWidget(air);
    const TMake a{air};
    auto *airGrid = new QGridLayout(air);
    grAir_Change = new QButtonGroup(air);
    auto *fixed = a.Make<QRadioButton>("rb__Air_Change1", "Fixes");
    auto *variable = a.Make<QRadioButton>("rb__Air_Change2",
                                          "Variable mensuellement avec la température extérieure");
    // The ids 1 and 2 are the values of Air_Change, and the Mode column of the rows below compares
    // against them.
    grAir_Change->addButton(fixed, 1);
    grAir_Change->addButton(variable, 2);
    Bind(E::Air_Change, grAir_Change);
    // Describes one air flow input. Edit is a reference to the form's member pointer, so the loop
    // that creates the field also sets the member; a plain pointer here would leave the member
    // unset.
    struct TAirRow {
        TNumericField *&Edit;
        const char *Name, *LabelName, *Caption, *Hint;
        PropId<Real> Id;
        int Mode;
        int Row, Column;
    };
    const TAirRow rows[] = {
        {enSAir_Change_Day, "enSAir_Change_Day", "la__EnvSAir_Change_Day", "Pendant l'utilisation",
         "Villa  (0.4)\nImmeuble à appartements  (0.6)\nFoyer  (0.6)\nBât. administratif  (0.8)\n"
         "Ecole  (0.6)\nIndustrie  (0.6)",
         E::SAir_Change_Day, 1, 1, 0},
        {enSAir_Change_Night, "enSAir_Change_Night", "la__EnvSAir_Change_Night", "Hors utilisation",
         "Usuellement    0.4", E::SAir_Change_Night, 1, 2, 0},
        {enSAir_Change_Min, "enSAir_Change_Min", "la__EnvSAir_Change_Min", "Limite inférieure",
         "Minimum admissible pour des raisons d'hygiène 0.3", E::SAir_Change_Min, 2, 1, 2},
        {enSAir_Change_Mean, "enSAir_Change_Mean", "la__EnvSAir_Change_Mean",
         "Valeur moyenne désirée", "", E::SAir_Change_Mean, 2, 2, 2},
    };
    airGrid->addWidget(fixed, 0, 0, 1, 2);
    airGrid->addWidget(variable, 0, 2, 1, 2);
    for (const TAirRow &row : rows) {
        row.Edit = a.Number(row.Name, -2);
        QLabel *label = a.Label(row.LabelName, row.Caption);
        if (*row.Hint)
            label->setToolTip(QString::fromUtf8(row.Hint));
        airGrid->addWidget(label, row.Row, row.Column);
        airGrid->addWidget(row.Edit, row.Row, row.Column + 1);
        // Copied into a local because the condition outlives the rows table, and capturing the row
        // by reference would dangle. Mode 1 enables the day and night flows, mode 2 the minimum
        // and mean flows.
        const int mode = row.Mode;
        Bind(row.Id, row.Edit).Label(label).EnabledWhen([mode](const TElement &e) {
            return e.Get(E::Air_Change) == mode;
        });
    }
}

// ---- loading
// --------------------------------------------------------------------------------------

void TfmEnveloppe::FillCandidates() {
    // Both lists carry element pointers as item data, and those are valid only as long as the
    // elements exist, so the lists are rebuilt at each load. Without an envelope they stay empty.
    TElemEnveloppe *e = Envelope();
    cbZone_Adj->clear();
    cbFloor_adj->clear();
    if (!e)
        return;
    for (TElement *zone : e->ListZoneCandidates())
        cbZone_Adj->addItem(QString::fromStdString(zone->Name()),
                            QVariant::fromValue(static_cast<void *>(zone)));
    // The null entry at index 0 lets the user choose no floor. The zone list has no such entry and
    // shows the absence of a choice with index -1.
    cbFloor_adj->addItem(QStringLiteral("---"), QVariant::fromValue(static_cast<void *>(nullptr)));
    for (TElement *floor : e->ListFloorCandidates())
        cbFloor_adj->addItem(QString::fromStdString(floor->Name()),
                             QVariant::fromValue(static_cast<void *>(floor)));
}

void TfmEnveloppe::LoadControls() {
    if (TElemEnveloppe *e = Envelope()) {
        // Done before the base loads, so that the controls are filled from a boundary that already
        // matches the candidates.
        const TBoundaryRepair repair =
            RepairBoundary(e->Get(E::Against_P), e->Reference(), e->ListZoneCandidates(),
                           e->ListFloorCandidates());
        if (repair.ClearReference || repair.TurnExterior) {
            // This write does not go through SetProps: the guard keeps this form's handlers from
            // writing meanwhile, and the caches have to be reset by hand afterwards. The base
            // takes a guard of its own for the load.
            TUpdatingGuard guard(*this);
            ApplyBoundaryRepair(*e, repair);
            ResetCachesAfterChange(*e);
        }
    }
    TfmElementContainer::LoadControls();
}

void TfmEnveloppe::LoadOwnControls() {
    TElemEnveloppe *e = Envelope();
    if (!e)
        return;
    gbInformation->setVisible(!e->IsModel());
    // Refilling drops the current choices, so this must come before the selections below.
    FillCandidates();
    const int against = e->Get(E::Against_P);
    // Starting values for the case where select finds nothing: no zone, and the null entry for the
    // floor.
    cbZone_Adj->setCurrentIndex(-1);
    cbFloor_adj->setCurrentIndex(0);
    const auto select = [](QComboBox &combo, const TElement *element) {
        // The data is compared as a void pointer. Both sides convert from TElement*, as
        // FillCandidates does; converting from a derived pointer could give another address and
        // miss the entry.
        const int i = combo.findData(
            QVariant::fromValue(static_cast<void *>(const_cast<TElement *>(element))));
        if (i >= 0)
            combo.setCurrentIndex(i);
    };
    if (against == adjZone)
        select(*cbZone_Adj, e->Reference());
    else if (against == adjGround && e->Reference())
        select(*cbFloor_adj, e->Reference());
    // Against_S is an index into this list only for an unheated space; for other boundaries the
    // list shows nothing.
    cb__AgainstNotHeated_Enveloppe->setCurrentIndex(
        against == adjUnheated ? static_cast<int>(e->Get(E::Against_S)) : -1);
    // button() returns null for an id without a radio, so an unknown stored code leaves the radios
    // as they were.
    if (QAbstractButton *b = grAgainst->button(against))
        b->setChecked(true);
    (e->Get(E::U_Element_calculated) == 0 ? rg__U_ValueFixed : rg__U_ValueCalc)->setChecked(true);
    enRemainingArea->SetValue(e->NetArea());
}

// ---- dependent display
// ------------------------------------------------------------------------------

long double TfmEnveloppe::ShownUValue() const {
    // Not tested for null: the caller must already have an envelope, as UpdateDependent does. With
    // the flag set this may be negative, which means there are no layers.
    const TElemEnveloppe *e = Envelope();
    return e->Get(E::U_Element_calculated) != 0 ? e->LayersUValue() : e->Get(E::U_Value);
}

void TfmEnveloppe::UpdateDependent() {
    // Runs before the form's own part, so that bound fields are settled first. The rest handles
    // what no binding covers, and the return below leaves it out while there is no envelope.
    TfmElementContainer::UpdateDependent();
    TElemEnveloppe *e = Envelope();
    if (!e)
        return;
    const int family = Family();
    const int against = e->Get(E::Against_P);
    const TEnvelopeKind kind = EnvelopeKindOf(*e);

    // Boundary inputs.
    rbAgainst[adjZone]->setEnabled(cbZone_Adj->count() > 0);
    cb__AgainstNotHeated_Enveloppe->setEnabled(against == adjUnheated);
    cbZone_Adj->setEnabled(against == adjZone);
    const bool ground = against == adjGround;
    // Only ground and zone have detail pages, so other boundaries hide the whole stack. The page
    // set next is then of no consequence, though it falls to the zone page.
    pcAgainst->setVisible((ground || against == adjZone) && family != FamilySbem);
    pcAgainst->setCurrentWidget(ground ? tsAgainstEarth : tsAgainstZone);
    // A floor at the foot only makes sense for a wall, and it is used only while GroundCalc is 0.
    // The label has to follow the combo, as neither is bound.
    const bool floorShown = e->Get(E::GroundCalc) == 0 && kind == TEnvelopeKind::Wall;
    cbFloor_adj->setVisible(floorShown);
    laFloor_adj->setVisible(floorShown);

    // U inputs by family.
    for (QWidget *w : {static_cast<QWidget *>(laCm1), static_cast<QWidget *>(laCm2),
                       static_cast<QWidget *>(laCm1Unit), static_cast<QWidget *>(laCm2Unit),
                       static_cast<QWidget *>(enCm1Calc)})
        w->setVisible(family == FamilySbem);
    gbBridge->setVisible(family != FamilySbem);
    // The layers can be edited only in calculated mode, in step with the typed U, which is enabled
    // in the opposite case.
    bbEditMaterials->setEnabled(e->Get(E::U_Element_calculated) != 0);
    // Without layers there is no U to show (the stored -1 says so).
    const long double layersU = e->LayersUValue();
    enU_Value1Calc->ShowComputed(layersU, layersU >= 0);
    const long double layersCm = e->LayersCm();
    // A negative value again means that there are no layers, so the second argument is false and
    // no figure counts as computed.
    enCm1Calc->ShowComputed(RoundTo(layersCm, 2), layersCm >= 0);

    // Comfort icons.
    const TComfortIcons icons =
        EnvelopeComfortIcons(family, kind, against, ShownUValue(), e->NetArea(), e->Get(E::Length),
                             e->Get(E::U_Value_Lin), e->Get(E::Depth),
                             family == FamilyItalian ? e->ItalianULimit() : -1);
    // Set in both directions at each update, so an icon goes away as soon as the values no longer
    // call for it. Outside the Italian family the rule receives -1 and the element is not asked
    // for a limit.
    im__SIA180->setVisible(icons.Comfort);
    imUNICheck->setVisible(icons.Italian);
    // The text holds the current limit, so it is built anew while the icon shows. It also follows
    // a change of language, as AfterTranslate calls UpdateDependent. Without services the French
    // text is used.
    if (icons.Italian)
        imUNICheck->setToolTip(QString::fromStdString(
            (HasServices() ? Services().TranslateKey("CheckLimiteItalie", "Valeur limite dépassé!")
                           : std::string("Valeur limite dépassé!")) +
            "\nU < " + FloatToText(icons.ItalianLimit) + "  [W/m²K]"));

    // Information.
    const long double b = e->MeanReductionFactor();
    // Mean U times b times net area: 0.2 W/m²K, 0.9 and 50 m² give 9 W/K. The factor b is rounded
    // only for its own display below, not before this product.
    enUxbxarea->SetValue(RoundTo(e->MeanU() * b * e->NetArea(), 2));
    enb_mean->SetValue(RoundTo(b, 2));
    enRemainingArea->SetValue(e->NetArea());

    buRosevent->setVisible(OrientationShown(kind, e->Get(E::Incline)));
}

// ---- handlers
// ---------------------------------------------------------------------------------------

void TfmEnveloppe::BoundaryClicked(int code) {
    // Writes the chosen boundary, and moves the lists and the reference along with it, so that a
    // reference left from the former choice does not stay behind.
    TElemEnveloppe *e = Envelope();
    // SetProps would refuse by itself while updating, but the refresh of the other forms at the
    // end would still run without this test.
    if (Updating() || !e)
        return;
    SetProps([&](TElement &el) {
        if (code != el.Get(E::Against_P)) {
            el.Set(E::Against_P, code, UserChange);
            // Against_S qualifies the boundary, so the value of the former one is dropped; for an
            // unheated space 0 is the first kind in the list.
            el.Set(E::Against_S, 0, UserChange);
        }
        // While this guard lives, a handler set off by moving the lists cannot start a nested
        // SetProps. It ends with the setters, before the outer SetProps resets the caches and
        // commits.
        TUpdatingGuard guard(*this);
        if (code == adjZone) {
            cbFloor_adj->setCurrentIndex(0);
            cbZone_Adj->setCurrentIndex(cbZone_Adj->count() > 0 ? 0 : -1);
            // The first candidate becomes the reference, matching index 0 just selected. With an
            // empty list the selection is -1 and the reference null, so the two agree in both
            // cases.
            el.SetReference(cbZone_Adj->count() > 0
                                ? static_cast<TElement *>(cbZone_Adj->itemData(0).value<void *>())
                                : nullptr);
        } else {
            if (code == adjGround) {
                cbFloor_adj->setCurrentIndex(0);
                cbZone_Adj->setCurrentIndex(-1);
            }
            // The reference is cleared for every boundary but a zone. For the ground this agrees
            // with the null entry selected above, until the user picks a floor.
            if (el.Reference())
                el.SetReference(nullptr);
        }
        cb__AgainstNotHeated_Enveloppe->setCurrentIndex(code == adjUnheated ? 0 : -1);
    });
    // Other elements' b values may follow the new boundary.
    if (HasServices())
        Services().RefreshElementForms();
}

// Shared by the zone and floor lists; code is the boundary that the list belongs to. Choosing the
// null floor entry keeps the ground boundary and clears the reference. The pointer is taken from
// the list before anything is written.
void TfmEnveloppe::ReferenceChosen(int code, const QComboBox &combo) {
    auto *chosen = static_cast<TElement *>(combo.currentData().value<void *>());
    SetProps([code, chosen](TElement &e) {
        e.Set(E::Against_P, code, UserChange);
        e.Set(E::Against_S, 0, UserChange);
        e.SetReference(chosen);
    });
}

// Writes the flag, the fixed U and the layers as one change. flagFirst tells which control was
// touched: a radio click stores the flag before the U, a typed U is stored before the flag.
void TfmEnveloppe::UValueChanged(bool flagFirst) {
    // LoadOwnControls has checked one of the two radios, so an unchecked fixed radio means
    // calculated.
    const int calculated = rg__U_ValueFixed->isChecked() ? 0 : 1;
    const long double u = enU_Value1->asFloat();
    SetProps([&](TElement &el) {
        // The cast is unchecked, so this may run only when the form is bound to an envelope.
        auto &e = static_cast<TElemEnveloppe &>(el);
        if (flagFirst)
            e.Set(E::U_Element_calculated, calculated, UserChange);
        e.Set(E::U_Value, u, UserChange);
        if (!flagFirst)
            e.Set(E::U_Element_calculated, calculated, UserChange);
        // The layers are applied again to the chosen kind of U.
        e.SetMaterialEditInfo(e.GetMaterialEditInfo());
    });
}

void TfmEnveloppe::EditMaterials() {
    TElemEnveloppe *e = Envelope();
    if (!e)
        return;
    // The final false stores the layers ahead of the flag, the fixed U and the other two values.
    // The casts in the access functions rest on the element being the envelope obtained above.
    const TConstructionAccess access{
        [](const TElement &x) { return static_cast<const E &>(x).GetMaterialEditInfo(); },
        [](TElement &x, const TMaterialEditInfo &info) {
            static_cast<E &>(x).SetMaterialEditInfo(info);
        },
        E::U_Element_calculated,
        E::VentilatedWall,
        E::RsiNull,
        E::U_Value,
        false};
    // The boundary code is passed as the kind of exterior. RunConstruction, when set, takes the
    // place of the data module's editor; nothing is stored until the result is confirmed.
    const auto result = RunConstructionEditor(*e, access, e->Get(E::Against_P), RunConstruction);
    if (!result)
        return;
    // Taken from the controls and not from the element: confirming the layers also stores the U
    // mode and the fixed U as the form shows them.
    const int calculated = rg__U_ValueFixed->isChecked() ? 0 : 1;
    const long double u = enU_Value1->asFloat();
    SetProps(
        [&](TElement &x) { StoreConstruction(x, access, *result, calculated, u, UserChange); });
}

void TfmEnveloppe::PickOrientation() {
    TElemEnveloppe *e = Envelope();
    if (!e)
        return;
    TfmRoseVent rose(this);
    // The compass is translated only when the services are the data module, which has the
    // translator; otherwise it keeps its built-in texts.
    if (HasServices())
        if (auto *dm = dynamic_cast<TdmCalvane *>(&Services()))
            gui::TranslateForm(dm->Translator(), rose);
    // The compass works in whole degrees, and lround rounds halves away from zero: 182.4 becomes
    // 182 and 182.5 becomes 183.
    rose.SetDirection(static_cast<int>(std::lround(e->Get(E::Orientation))));
    // A set RunCompass handles the compass in place of the modal exec; either way the direction is
    // read from it afterwards.
    if (RunCompass)
        RunCompass(rose);
    else
        rose.exec();
    // Written back in every case: closing without a choice rounds the orientation.
    enOrientation->SetValue(rose.Direction());
    // Goes through the usual setter, so caches, notification and dependent display follow as for a
    // typed angle.
    SetPropValue(E::Orientation, static_cast<long double>(rose.Direction()));
}

} // namespace calv::ui
