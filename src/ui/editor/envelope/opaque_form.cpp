/*
 * One form for three opaque components: partial surface, door and roller box. A table of
 * differences per kind decides which widgets the constructor makes, and BindKind then ties them to
 * the properties of the matching element class. BindKind also stores small functions that hide the
 * class, so the remaining methods need no template. Radio buttons and typed U values go through
 * UValueChanged, layers through EditMaterials, and UpdateDependent refreshes results, visibility
 * and warning icons. Much of what is shown depends on the family of the current standard.
 */
#include "ui/editor/envelope/opaque_form.h"

#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "envelope/door.h"
#include "envelope/envelope.h"
#include "envelope/partial_surface.h"
#include "envelope/roller_box.h"
#include "refdata/ncm.h"
#include "ui/editor/envelope/envelope_logic.h"
#include "ui/editor/envelope/form_widgets.h"

#include <QGridLayout>
#include <QVBoxLayout>

namespace calv::ui {

namespace {

// Asked anew at each call, so the conditions built on it follow a change of standard. Without
// services it gives 0.
int Family() {
    return HasServices() ? NormFamilyOf(Services().NormIndex()) : 0;
}

// Null when the item has no parent or its parent is not an envelope; UpdateDependent then shows no
// warning.
const TElemEnveloppe *EnvelopeOf(const TElement &item) {
    return dynamic_cast<const TElemEnveloppe *>(item.Parent());
}

// The initialisers are positional: six texts, then ten flags. Two flags swapped by mistake still
// compile, so a new field has to be inserted at the same place in all three tables.
const TOpaqueDifferences PartSurf{"fmItemPartSurf",
                                  "la__OpqGlobalU_PartSurf",
                                  "Coef U global de l'élément [W/m²K]",
                                  "Pont thermique linéaire ou ponctuel: ",
                                  "la__OpqLength1",
                                  "Longueur [m] ou nombre",
                                  false,
                                  true,
                                  true,
                                  true,
                                  false,
                                  true,
                                  false,
                                  true,
                                  true,
                                  false};
// Door inputs, for one, exist in the form only because this table asks for them; the flags must
// agree with the properties TElemItemDoor has.
const TOpaqueDifferences Door{"fmItemDoor",
                              "la__OpqGlobalU_Door",
                              "Coeff. U global de la porte [W/m²K]",
                              "Pont thermique linéaire ou ponctuel: ",
                              "la__OpqLength1",
                              "Longueur [m] ou nombre",
                              true,
                              true,
                              false,
                              false,
                              true,
                              false,
                              true,
                              true,
                              false,
                              true};
// The roller box has a bridge length in metres only, hence its own label name and text.
const TOpaqueDifferences StoreBox{"fmItemStoreBox",
                                  "la__OpqGlobalU_StoreBox",
                                  "Coeff. U global du caisson de store [W/m²K]",
                                  "Pont thermique linéaire: ",
                                  "la__OpqLengthBox",
                                  "Longueur [m]",
                                  true,
                                  false,
                                  false,
                                  false,
                                  false,
                                  true,
                                  true,
                                  false,
                                  false,
                                  false};

} // namespace

// Returns a constant that lives as long as the program, so a form may hold on to the reference.
// Kinds other than door and roller box get the partial surface's table.
const TOpaqueDifferences &OpaqueDifferences(TOpaqueKind kind) {
    switch (kind) {
    case TOpaqueKind::Door:
        return Door;
    case TOpaqueKind::StoreBox:
        return StoreBox;
    default:
        return PartSurf;
    }
}

TfmItemOpaque::TfmItemOpaque(TEditorContext &context, TOpaqueKind kind, QWidget *parent)
    : TfmElement(context, parent), m_kind(kind), m_diff(OpaqueDifferences(kind)) {
    // The form name comes from the table, so the three kinds differ in object name although they
    // share this class.
    setObjectName(QString::fromLatin1(m_diff.FormName));
    resize(580, 760);
    auto *column = new QVBoxLayout(Body());
    auto *page = new QWidget(Body());
    page->setObjectName(QStringLiteral("paOpaque"));
    column->addWidget(page);
    // The stretch takes up spare height below the page and keeps the inputs at the top.
    column->addStretch(1);
    const TMake m{page};
    auto *grid = new QGridLayout(page);
    int row = 0;
    // Captures row by reference, so pairs added here and boxes placed directly below share one
    // count. Only the second addWidget advances it.
    const auto add = [&](QWidget *label, QWidget *input) {
        grid->addWidget(label, row, 0);
        grid->addWidget(input, row++, 1);
    };
    enArea_B = m.Number("enArea_B", -2, TValueRange::vrPositiveOrNull);
    add(m.Label("la__OpqArea_B", "Surface  [m²]"), enArea_B);
    // Made for some kinds only. Code outside the constructor must not touch such a widget without
    // knowing that its kind has it.
    if (m_diff.Count) {
        enNbObjects = m.Number("enNbObjects", -2, TValueRange::vrPositive);
        enNbObjects->SetMinValue(1);
        add(m.Label("la__OpqNbObjects", "Nb d'éléments (min 1):"), enNbObjects);
    }

    // U fixed or from the layers.
    const TUValueGroup gbU = MakeUValueGroup(m, "gb__OpqUValue", "Coeff. U [W/m²K]");
    rg__Fixe__u_value = gbU.Fixed;
    rg__Calculated__u_value = gbU.Calculated;
    enU_Value1 = gbU.U;
    enU_Value1Calc = gbU.UCalc;
    bbEditMaterials = gbU.EditMaterials;
    connect(bbEditMaterials, &QPushButton::clicked, this, &TfmItemOpaque::EditMaterials);
    // The icons are children of the U box and start hidden; UpdateDependent alone shows them.
    const TMake u{gbU.Box};
    im__SIA180 = Icon(u, "im__SIA180", "U trop grand, comfort pas garanti selon SIA180!");
    im__UNICheck = Icon(u, "im__UNICheck", "Valeur limite dépassé!");
    // Row 0 is free from column 2 on, since the helper puts its edit button in row 1.
    gbU.Grid->addWidget(im__SIA180, 0, 2);
    gbU.Grid->addWidget(im__UNICheck, 0, 3);
    // Uses clicked, which setChecked does not emit, so LoadOwnControls can set the buttons without
    // storing anything.
    connect(rg__Fixe__u_value, &QRadioButton::clicked, this, &TfmItemOpaque::UValueChanged);
    connect(rg__Calculated__u_value, &QRadioButton::clicked, this, &TfmItemOpaque::UValueChanged);
    grid->addWidget(gbU.Box, row++, 0, 1, 2);

    // Bridge.
    gbBridge = m.Make<QGroupBox>(
        m_kind == TOpaqueKind::StoreBox ? "gb__OpqBridgeLin" : "gb__OpqBridge", m_diff.BridgeTitle);
    const TMake b{gbBridge};
    auto *bridge = new QGridLayout(gbBridge);
    enLength1 = b.Number("enLength1", -2, TValueRange::vrPositiveOrNull);
    // A negative Psi such as -0.05 can be entered only for kinds whose table does not demand a
    // positive one.
    enU_Value_Lin =
        b.Number("enU_Value_Lin", -2,
                 m_diff.PositivePsi ? TValueRange::vrPositiveOrNull : TValueRange::vrAll);
    cbType_ThermalBriges = b.Combo("cbType_ThermalBriges");
    // Text and item data are both the type number, so index 0 stands for type 1.
    for (int i = 1; i <= 5; ++i)
        cbType_ThermalBriges->addItem(QString::number(i), i);
    bridge->addWidget(b.Label(m_diff.LengthLabel, m_diff.LengthText), 0, 0);
    bridge->addWidget(enLength1, 0, 1);
    bridge->addWidget(b.Label("la__OpqU_Value_Lin", "Coeff. linéique Psi [W/m·K]"), 1, 0);
    bridge->addWidget(enU_Value_Lin, 1, 1);
    // Kept as a member because BindKind attaches it to the type's binding, which shows or hides
    // the two together.
    laType = b.Label("la__OpqType_ThermalBriges", "Type:");
    bridge->addWidget(laType, 2, 0);
    bridge->addWidget(cbType_ThermalBriges, 2, 1);
    grid->addWidget(gbBridge, row++, 0, 1, 2);

    // UK heat capacities.
    gbCm = m.Make<QGroupBox>("gbCm", "Cm [kJ/m2K]");
    const TMake c{gbCm};
    auto *cm = new QGridLayout(gbCm);
    enCm1 = c.Number("enCm1", -2, TValueRange::vrPositiveOrNull);
    enCm2 = c.Number("enCm2", -2, TValueRange::vrPositiveOrNull);
    // Computed from the layers in UpdateDependent; the two inputs beside it are bound.
    enCm1Calc = c.Display("enCm1Calc", -2);
    // The object name differs for the door because names with a double underscore carry a
    // dictionary key.
    ckMetalCladding = c.Make<QCheckBox>(m_kind == TOpaqueKind::Door ? "ck__SBEMMETAL_CLADDING"
                                                                    : "cbSBEMMETAL_CLADDING",
                                        "Metal Cladding");
    cm->addWidget(c.Label("laCm1", "Cm"), 0, 0);
    cm->addWidget(enCm1, 0, 1);
    cm->addWidget(enCm1Calc, 0, 2);
    cm->addWidget(c.Label("laCm2", "Cm"), 1, 0);
    cm->addWidget(enCm2, 1, 1);
    cm->addWidget(ckMetalCladding, 2, 0, 1, 3);
    grid->addWidget(gbCm, row++, 0, 1, 2);

    if (m_diff.Radiative) {
        ck__B_Radiatif = m.Make<QCheckBox>("ck__B_Radiatif", "Bilan &Radiatif");
        grid->addWidget(ck__B_Radiatif, row++, 0, 1, 2);
        enEmissivity = m.Number("enEmissivity", -2, TValueRange::vrPositiveOrNull);
        // The element stores a fraction and the field shows percent: wood's 95 % is kept as 0.95.
        enEmissivity->SetScaleValue(100);
        enAbsorption = m.Number("enAbsorption", -2, TValueRange::vrPositiveOrNull);
        enAbsorption->SetScaleValue(100);
        if (m_diff.EmissivityMax100) {
            enEmissivity->SetMaxValue(100);
            enAbsorption->SetMaxValue(100);
        }
        laEmissivity = m.Label("la__OpqEmissivity", "Emissivité [%]");
        laEmissivity->setToolTip(QString::fromUtf8(
            "Peintures 94 %, bois 95 %, plâtre 90 %, béton 87 %, verre normal 85 %, verre "
            "sélectif 5-35 %, acier 77 %, aluminium oxydé 50 %, aluminium poli 7 %"));
        add(laEmissivity, enEmissivity);
        laAbsorption = m.Label("la__OpqAbsorption", "Coeff. absorption [%]");
        add(laAbsorption, enAbsorption);
    }
    if (m_diff.HeatingElement) {
        ck__Heating_Elem = m.Make<QCheckBox>("ck__Heating_Elem", "&Element chauffant");
        grid->addWidget(ck__Heating_Elem, row++, 0, 1, 2);
        const THeatingPanel heating =
            MakeHeatingPanel(page, {"la__OpqU_Value_ElemInt", "la__OpqElemHtg_RelPWr",
                                    "la__OpqHeat_Max_Temp", "Température de départ maximale [°C]"});
        // The whole set is kept because BindKind needs it later to bind the panel; the single
        // pointers below are shortcuts to the same widgets.
        m_heating = heating;
        paHeating = heating.Panel;
        enU_Value_ElemInt = heating.ElemInt;
        enElemHtg_RelPWr = heating.RelPwr;
        enHeat_Max_Temp = heating.MaxTemp;
        laElemInt = heating.LaElemInt;
        laRelPwr = heating.LaRelPwr;
        laMaxTemp = heating.LaMaxTemp;
        // The January loss is added to the helper's grid, which uses rows 0 to 2, so row 3 is the
        // first free one.
        const TMake h{paHeating};
        enHeating = h.Display("enHeating", -1);
        laHeating = h.Label("la__OpqHeating", "Janvier [W/K]");
        QGridLayout *heatingGrid = heating.Grid;
        heatingGrid->addWidget(laHeating, 3, 0);
        heatingGrid->addWidget(enHeating, 3, 1);
        grid->addWidget(paHeating, row++, 0, 1, 2);
    }
    if (m_diff.DoorInputs) {
        cb__UNIPermSerr = m.Combo("cb__UNIPermSerr");
        const char *permeabilities[] = {"Non classificato", "Bassa permeabilità",
                                        "Media permeabilità", "Alta permeabilità"};
        // The stored class starts at 1: index 0 carries 1 and the last entry 4.
        for (int i = 0; i < 4; ++i)
            cb__UNIPermSerr->addItem(QString::fromUtf8(permeabilities[i]), i + 1);
        laPerm = m.Label("la__UNIPermSerr", "Permeabilita serrature");
        add(laPerm, cb__UNIPermSerr);
        cbSBEMTypeDoor = m.Combo("cbSBEMTypeDoor");
        // Each entry carries its NCM code as item data, independent of its place in the list.
        for (const NCMOption &o : FillNCMDoorTypeList())
            cbSBEMTypeDoor->addItem(QString::fromStdString(o.text), o.code);
        laDoorType = m.Label("la__SBEMTypeDoor", "type of the door");
        add(laDoorType, cbSBEMTypeDoor);
        ck__DoorPlus = m.Make<QCheckBox>("ck__DoorPlus", "Porte supérieure à 4 m²");
        grid->addWidget(ck__DoorPlus, row++, 0, 1, 2);
    }

    // The results sit in a widget of their own so that LoadOwnControls can hide them in one go.
    paInformation = new QWidget(page);
    paInformation->setObjectName(QStringLiteral("paInformation"));
    const TMake r{paInformation};
    auto *info = new QGridLayout(paInformation);
    info->setContentsMargins(0, 0, 0, 0);
    encoeff_k_global = r.Display("encoeff_k_global", -2);
    enUxbxarea = r.Display("enUxbxarea", -1);
    info->addWidget(r.Label(m_diff.GlobalULabel, m_diff.GlobalUText), 0, 0);
    info->addWidget(encoeff_k_global, 0, 1);
    info->addWidget(r.Label("la__OpqUxbxarea", "Coeff. U x b x Surf. [W/K]"), 1, 0);
    info->addWidget(enUxbxarea, 1, 1);
    grid->addWidget(paInformation, row++, 0, 1, 2);

    // Binding comes last because it passes on the widget pointers, which have to be set by then.
    // The template argument must be the element class that the kind stands for, as later casts
    // rely on it.
    switch (m_kind) {
    case TOpaqueKind::PartSurf:
        BindKind<TElemItemPartSurf>();
        break;
    case TOpaqueKind::Door:
        BindKind<TElemItemDoor>();
        break;
    case TOpaqueKind::StoreBox:
        BindKind<TElemItemStoreBox>();
        break;
    }
}

// Optional properties are found at compile time by whether T has them, while their widgets are
// made at run time by the flags in the table. The two must agree: if T has B_Radiatif, its table
// has to ask for the radiative inputs, or a pointer never set would be bound.
template <class T> void TfmItemOpaque::BindKind() {
    // Lets LoadOwnControls and UpdateDependent read the flag without knowing the element class.
    m_calculated = [](const TElement &e) { return e.Get(T::U_Element_calculated) != 0; };
    // Read and write access to the layers plus the properties the construction editor needs. The
    // last value is true for the roller box alone.
    m_construction = {
        [](const TElement &e) { return static_cast<const T &>(e).GetMaterialEditInfo(); },
        [](TElement &e, const TMaterialEditInfo &info) {
            static_cast<T &>(e).SetMaterialEditInfo(info);
        },
        T::U_Element_calculated,
        T::VentilatedWall,
        T::RsiNull,
        T::U_Value,
        m_kind == TOpaqueKind::StoreBox};
    // Writes the flag before the U value. UValueChanged calls it, since the property ids belong to
    // T and are out of reach there.
    m_storeU = [](TElement &e, int calculated, long double u) {
        e.Set(T::U_Element_calculated, calculated, UserChange);
        e.Set(T::U_Value, u, UserChange);
    };
    // Both conditions look up the family when they are evaluated, not when they are bound.
    const auto uk = [](const TElement &) { return Family() == FamilySbem; };
    const auto fixedUk = [](const TElement &e) {
        return Family() == FamilySbem && e.Get(T::U_Element_calculated) == 0;
    };
    Bind(T::Area_B, enArea_B);
    // The typed U is locked while the layers supply it, but stays visible.
    Bind(T::U_Value, enU_Value1).EnabledWhen([](const TElement &e) {
        return e.Get(T::U_Element_calculated) == 0;
    });
    // Beside the binding's write: the flag and the layers follow the typed U.
    OnNumberEdited(*enU_Value1, this, [this] { UValueChanged(); });
    Bind(T::Length, enLength1);
    Bind(T::U_Value_Lin, enU_Value_Lin).Unrounded();
    Bind(T::Type_ThermalBriges, cbType_ThermalBriges)
        .Label(laType)
        .ShownWhen([this](const TElement &) { return m_diff.BridgeTypeShown; });
    // Heat capacities can be typed only under the UK standard and with a fixed U; with a
    // calculated U they are locked.
    Bind(T::Cm, enCm1).Unrounded().EnabledWhen(fixedUk);
    Bind(T::Cm2, enCm2).Unrounded().EnabledWhen(fixedUk);
    Bind(T::SBEMMETAL_CLADDING, ckMetalCladding).ShownWhen(uk);
    if constexpr (requires { T::NbObjects; })
        Bind(T::NbObjects, enNbObjects);
    if constexpr (requires { T::B_Radiatif; }) {
        const auto notUk = [](const TElement &) { return Family() != FamilySbem; };
        Bind(T::B_Radiatif, ck__B_Radiatif).ShownWhen(notUk);
        Bind(T::Emissivity, enEmissivity)
            .Label(laEmissivity)
            .Unrounded()
            .ShownWhen(notUk)
            .EnabledWhen([](const TElement &e) { return e.Get(T::B_Radiatif) != 0; });
        // Absorption has no ShownWhen, unlike emissivity. Under the UK standard the radiative
        // check box is hidden, so absorption must be open there whatever the flag says; elsewhere
        // it needs the flag.
        Bind(T::Absorption, enAbsorption)
            .Label(laAbsorption)
            .Unrounded()
            .EnabledWhen([](const TElement &e) {
                return e.Get(T::B_Radiatif) != 0 || Family() == FamilySbem;
            });
    }
    if constexpr (requires { T::Heating_Elem; }) {
        Bind(T::Heating_Elem, ck__Heating_Elem);
        // The first condition governs the flow temperature, shown under SIA, the second the two
        // CEN inputs, shown under the other families. Swapping them would exchange the inputs
        // without a compile error.
        BindHeatingPanel<T>(
            Bindings(), m_heating, [](const TElement &) { return Family() == FamilySia; },
            [](const TElement &) { return Family() != FamilySia; });
    }
    if constexpr (requires { T::UNIPermSerr; }) {
        Bind(T::UNIPermSerr, cb__UNIPermSerr).Label(laPerm).ShownWhen([](const TElement &) {
            return Family() == FamilyItalian;
        });
        // The door type is bound by list index through the element's own getter and setter, not by
        // the stored value directly.
        BindIndex(
            T::SBEMTypeDoor.Index, cbSBEMTypeDoor,
            [](const TElement &e, bool &nf) {
                return static_cast<const T &>(e).GetSBEMTypeDoorIndex(nf);
            },
            [](TElement &e, int i, TSet f) { static_cast<T &>(e).SetSBEMTypeDoorIndex(i, f); })
            .Label(laDoorType)
            .ShownWhen(uk);
        // Loaded and kept, never shown.
        Bind(T::DoorPlus, ck__DoorPlus).ShownWhen([](const TElement &) { return false; });
    }
}

void TfmItemOpaque::LoadOwnControls() {
    TElement *e = Element();
    if (!e)
        return;
    // A model shows no U results. The line after it sets the radio pair, which has no binding,
    // from the stored flag.
    paInformation->setVisible(!e->IsModel());
    (m_calculated(*e) ? rg__Calculated__u_value : rg__Fixe__u_value)->setChecked(true);
}

void TfmItemOpaque::UValueChanged() {
    // Neither radio button is bound, so the choice is read from the buttons when something is
    // stored.
    const int calculated = rg__Fixe__u_value->isChecked() ? 0 : 1;
    const long double u = enU_Value1->asFloat();
    // Both values are copied from the controls first, so a refresh during the writes cannot alter
    // what is stored.
    SetProps([&](TElement &e) {
        auto &item = static_cast<TElemItemLayered &>(e);
        // The layers are applied again to the chosen kind of U.
        if (m_diff.ConstructionFirst)
            item.SetMaterialEditInfo(item.GetMaterialEditInfo());
        // The order depends on the kind. With ConstructionFirst the layers are applied under the
        // old flag, and the chosen flag and U are written over the result; otherwise the layers
        // are applied last and meet the new flag and U.
        m_storeU(e, calculated, u);
        if (!m_diff.ConstructionFirst)
            item.SetMaterialEditInfo(item.GetMaterialEditInfo());
    });
}

void TfmItemOpaque::EditMaterials() {
    TElement *e = Element();
    if (!e)
        return;
    // The cast needs the element to be a TElemItem, which holds for the three classes bound in the
    // constructor. The adjacency tells the construction editor what the component borders on.
    const auto result = RunConstructionEditor(
        *e, m_construction, static_cast<const TElemItem &>(*e).AdjacencyKind(), RunConstruction);
    // No result means nothing is written, not even the flag and U.
    if (!result)
        return;
    // Taken from the form after the editor has closed, then stored along with the new layers in
    // one SetProps call.
    const int calculated = rg__Fixe__u_value->isChecked() ? 0 : 1;
    const long double u = enU_Value1->asFloat();
    SetProps([&](TElement &x) {
        StoreConstruction(x, m_construction, *result, calculated, u, UserChange);
    });
}

void TfmItemOpaque::UpdateDependent() {
    TfmElement::UpdateDependent();
    TElement *e = Element();
    if (!e)
        return;
    // Unchecked cast: a kind added to this form must also derive from TElemItemLayered.
    const auto &item = static_cast<const TElemItemLayered &>(*e);
    const int family = Family();
    const bool calculated = m_calculated(*e);
    // The layers' button works only while U is calculated.
    bbEditMaterials->setEnabled(calculated);
    gbCm->setVisible(family == FamilySbem);
    const long double layersU = item.LayersUValue();
    // A negative U from the layers means there is none, and the second argument is then false; 0
    // is still shown.
    enU_Value1Calc->ShowComputed(layersU, layersU >= 0);
    const long double layersCm = item.LayersCm();
    // Same convention for the heat capacity; the sign is tested on the value before rounding.
    enCm1Calc->ShowComputed(RoundTo(layersCm, 2), layersCm >= 0);
    encoeff_k_global->SetValue(item.GlobalUValue());
    const long double b = e->MeanReductionFactor();
    // A partial surface multiplies U, b and area: 0.4 x 0.5 x 20 m² gives 4 W/K. The other kinds
    // multiply b by the element's transmission coefficient instead, so 3.6 W/K and 0.5 give 1.8.
    enUxbxarea->SetValue(RoundTo(m_kind == TOpaqueKind::PartSurf ? e->MeanU() * b * item.ItemArea()
                                                                 : b * e->TransmissionCoefficient(),
                                 2));
    // Only kinds with a heating panel enter here; the block also uses the check box and labels
    // made along with it.
    if (paHeating) {
        paHeating->setVisible(family != FamilySbem);
        ck__Heating_Elem->setVisible(family != FamilySbem);
        laHeating->setVisible(family != FamilySia);
        enHeating->setVisible(family != FamilySia);
        // The caption names January, hence reduction factor 1. The value is computed under SIA
        // too, where field and label are hidden.
        enHeating->SetValue(RoundTo(HeatingElementLoss(e->MeanU(), e->ReductionFactor(1),
                                                       e->Get(TElemItemPartSurf::U_Value_ElemInt),
                                                       e->Get(TElemItemPartSurf::ElemHtg_RelPWr)),
                                    2));
    }

    // Both icons are cleared first, because the return below and the branches that do not apply
    // leave them alone; a warning from an earlier state would otherwise remain. The roller box
    // reaches no branch and so never shows one.
    im__SIA180->hide();
    im__UNICheck->hide();
    const TElemEnveloppe *envelope = EnvelopeOf(*e);
    if (!envelope)
        return;
    const int against = envelope->Get(TElemEnveloppe::Against_P);
    if (m_kind == TOpaqueKind::PartSurf) {
        // Under these two families the limit depends on the envelope's kind, what it lies against
        // and its depth. There may be no limit, and then no icon.
        if (family == FamilySia || family == FamilyCen) {
            const auto limit = PartSurfaceComfortLimit(EnvelopeKindOf(*envelope), against,
                                                       envelope->Get(TElemEnveloppe::Depth));
            // The comparison is strict: with a limit of 0.4 a U of 0.4 shows nothing and 0.41
            // shows the icon.
            im__SIA180->setVisible(limit && item.GlobalUValue() > *limit);
        } else if (family == FamilyItalian) {
            // Here -1 stands for no warning; other returned values bring up the icon.
            im__UNICheck->setVisible(e->ItalianULimit() != -1);
        }
    } else if (m_kind == TOpaqueKind::Door) {
        // Under every standard: the door's U with its bridge over its area.
        const long double u = calculated ? layersU : e->Get(TElemItem::U_Value);
        // The U used is the layers' when calculated and the typed one when fixed. Area, bridge
        // length and Psi come from the element, so the icon reflects stored values and not text
        // still being typed.
        im__SIA180->setVisible(OpeningComfortIcon(
            against, BridgedUValue(u, e->Get(TElemItem::Area_B), e->Get(TElemItemDoor::Length),
                                   e->Get(TElemItemDoor::U_Value_Lin))));
    }
}

} // namespace calv::ui
