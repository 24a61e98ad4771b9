// The UK pages of the heated zone's editor: building type and activity, hot water and HVAC
// systems, ventilation, lighting and the junction psi values.
#include "building/heated_zone.h"
#include "core/toolbox/helpers.h"
#include "refdata/ncm.h"
#include "systems/hvac.h"
#include "ui/editor/form_widgets.h"
#include "ui/editor/zone/heated_zone_form.h"

#include <QFont>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QScrollArea>
#include <QTabWidget>
#include <QVBoxLayout>

namespace calv::ui {

using namespace forms;
using H = TElemZoneHeated;

namespace {

// Item data: the entry's code.
void FillCombo(QComboBox &combo, const NCMOptionList &options) {
    // Emptied first because the activity and lamp lists are refilled on each dependent update. Qt
    // makes the first entry added to an empty combo box current, so a caller that refills must
    // select the stored code afterwards or entry 0 would show.
    combo.clear();
    for (const NCMOption &o : options)
        combo.addItem(QString::fromStdString(o.text), o.code);
}

// A combo box over an index getter and setter of the zone.
TIndexGetter ZoneGetter(int (H::*get)(bool &) const) {
    // The member pointer is captured by value, so the getter outlives this call. The cast to the
    // heated zone is unchecked: the binding must be used with elements of that class and no
    // others.
    return [get](const TElement &e, bool &notFound) {
        return (static_cast<const H &>(e).*get)(notFound);
    };
}
// The counterpart of ZoneGetter, with the same unchecked cast. The flags are passed on as they
// come, so the caller decides how the write is marked and told.
TIndexSetter ZoneSetter(void (H::*set)(int, TSet)) {
    return [set](TElement &e, int index, TSet flags) { (static_cast<H &>(e).*set)(index, flags); };
}

// A scrolling page with a column layout.
QVBoxLayout *ScrollColumn(QWidget *page, const char *scrollName) {
    // Nests page, scroll area and content widget, each owned by its Qt parent, and returns the
    // layout of the innermost one. Callers get the content widget back through parentWidget() and
    // use it as the parent of their controls.
    auto *outer = new QVBoxLayout(page);
    outer->setContentsMargins(0, 0, 0, 0);
    auto *scroll = Named(new QScrollArea(page), scrollName);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto *content = new QWidget(scroll);
    auto *column = new QVBoxLayout(content);
    // The content gets its layout before it is handed to the scroll area; Qt asks for this order,
    // as a layout added later would leave the content unsized and not visible.
    scroll->setWidget(content);
    outer->addWidget(scroll);
    return column;
}

// Formats the default stored with a property to two decimals, so 0.5 gives "0.50". The index must
// belong to a property that has a default, since the pointer is followed directly.
QString DefaultText(const TElement &zone, int index) {
    return QString::asprintf(
        "%3.2f", static_cast<double>(VariantToFloatDef(*zone.Property(index).Default, 0)));
}

} // namespace

// ---- systems ------------------------------------------------------------------------------------

TElement *SelectedSystem(const TElemZoneHeated &zone, PropId<Text> id, TElementType kind) {
    // Turns a stored GUID into an element by searching the systems of that kind. The stored GUID
    // itself is never changed here.
    const std::string guid = zone.Get(id);
    if (guid.empty())
        return nullptr;
    // The search runs over the list that also fills the combo boxes, so a result found here is
    // certain to have an entry there. A system of another kind, or one in the trash, does not
    // match and counts as no selection.
    for (TElement *e : SystemsOfKind(zone, kind))
        if (SameText(e->Guid(), guid))
            return e;
    return nullptr;
}

// Looks only at the direct children of the root, not deeper. The pointers returned are not owned:
// they stay valid as long as the root keeps those children, so the list is built anew at each use
// instead of being kept.
std::vector<TElement *> SystemsOfKind(const TElement &zone, TElementType kind) {
    std::vector<TElement *> systems;
    for (const auto &c : zone.Root().Children())
        if (c->ElementType() == kind && !c->IsInTrash())
            systems.push_back(c.get());
    return systems;
}

// HVAC comes before hot water, and a system that is not selected is left out, so the result holds
// zero to two elements. An element that is not a heated zone gives an empty list.
std::vector<TElement *> SelectedSystems(const TElement &zone) {
    std::vector<TElement *> systems;
    if (const auto *heated = dynamic_cast<const H *>(&zone))
        for (TElement *s : {SelectedSystem(*heated, H::SBEMZoneSelectedHVAC, eltElemSysHVAC),
                            SelectedSystem(*heated, H::SBEMZoneSelectedDHW, eltElemSysHotWater)})
            if (s)
                systems.push_back(s);
    return systems;
}

// ---- pages --------------------------------------------------------------------------------------

void TfmZoneHeated::BuildSBEMGeneralPage() {
    // Builds the page of building type, activity, daylight factor, hot water and HEPA filters.
    // Controls tied to one property are bound here; what depends on other values is left empty and
    // filled by UpdateSBEMDependent.
    tsSBEM__General = Named(new QWidget(pcInfo), "ts__SBEMGeneral");
    // Placed directly after the general page, which must already be a tab: for an absent page
    // indexOf gives -1, and -1 + 1 would put this one at the front.
    pcInfo->insertTab(pcInfo->indexOf(ts__General) + 1, tsSBEM__General, Q("&Générales (SBEM)"));
    QVBoxLayout *column = ScrollColumn(tsSBEM__General, "sbSBEMGeneral");
    QWidget *content = column->parentWidget();
    auto *grid = new QGridLayout;
    grid->setColumnStretch(1, 1);
    column->addLayout(grid);
    // Appends one line of label, input and optional extra. An empty QGridLayout already counts one
    // row, so the first line lands in row 1, the next in row 2, and rowCount() - 1 is afterwards
    // the line just added.
    const auto row = [&](QWidget *label, QWidget *input, QWidget *extra = nullptr) {
        const int r = grid->rowCount();
        // Only a real label gets a buddy, which lets its shortcut focus the input. A check box
        // standing in the label column fails the cast and is simply placed; a null label passes
        // too.
        if (auto *text = qobject_cast<QLabel *>(label))
            text->setBuddy(input);
        if (label)
            grid->addWidget(label, r, 0);
        grid->addWidget(input, r, 1);
        if (extra)
            grid->addWidget(extra, r, 2);
    };
    cbSBEMBatType = Named(new QComboBox(content), "cbSBEMBatType");
    // This list depends on nothing else in the zone, so it is filled once here, unlike the
    // activities and lamps.
    FillCombo(*cbSBEMBatType, FillNCMBuildingTypeList());
    FitComboDropWidth(*cbSBEMBatType);
    row(MakeLabel(content, "la__SBEMBatType", "Catégorie d'ouvrage:"), cbSBEMBatType);
    BindIndex(H::SBEMBldType.Index, cbSBEMBatType, ZoneGetter(&H::GetSBEMBldTypeIndex),
              ZoneSetter(&H::SetSBEMBldTypeIndex));
    // Left without entries: they depend on the building type, and UpdateSBEMDependent fills them.
    cbSBEMActivities = Named(new QComboBox(content), "cbSBEMActivities");
    row(MakeLabel(content, "la__SBEMActivities", "Activity:"), cbSBEMActivities);
    BindIndex(H::SBEMActivity.Index, cbSBEMActivities, ZoneGetter(&H::GetSBEMActivityIndex),
              ZoneSetter(&H::SetSBEMActivityIndex));

    ck__DaylightFactor =
        Named(new QCheckBox(Q("Specific daylight factor"), content), "ck__DaylightFactor");
    enDaylightFactor = MakeNumber(content, "enDaylightFactor", -2, TValueRange::vrPositiveOrNull);
    laDaylightFactorDef = MakeLabel(content, "laDaylightFactorDef", "");
    row(ck__DaylightFactor, enDaylightFactor, laDaylightFactorDef);
    // Moves the default's label from column 2 into the cell of the input. The two share it because
    // UpdateSBEMDependent shows exactly one: the field when the specific factor is ticked, the
    // default otherwise.
    grid->addWidget(laDaylightFactorDef, grid->rowCount() - 1, 1);
    Bind(H::SBEMLightDFChoice, ck__DaylightFactor);
    Bind(H::SBEMLightDF, enDaylightFactor).Unrounded();

    auto *dhw = Named(new QGroupBox(Q("Domestic hot water"), content), "gb__DHW");
    auto *d = new QGridLayout(dhw);
    cbDHWGenerator = Named(new QComboBox(dhw), "cbDHWGenerator");
    d->addWidget(MakeLabel(dhw, "la__DHWGenerator", "generator"), 0, 0);
    d->addWidget(cbDHWGenerator, 0, 1, 1, 2);
    enSBEMDHWPipeLen = MakeNumber(dhw, "enSBEMDHWPipeLen", -2, TValueRange::vrPositiveOrNull);
    d->addWidget(MakeLabel(dhw, "la__SBEMDHWPipeLen", "DHW pipe length in the zone"), 1, 0);
    d->addWidget(enSBEMDHWPipeLen, 1, 1);
    d->addWidget(MakeLabel(dhw, "laUnitSBEMDHWPipeLen", "[m]"), 1, 2);
    d->setColumnStretch(1, 1);
    Bind(H::SBEMDHWPipeLen, enSBEMDHWPipeLen).Unrounded();
    // activated is emitted for a user's choice and not for setCurrentIndex or a refill, so
    // UpdateSBEMDependent can rebuild the list without writing to the zone.
    connect(cbDHWGenerator, &QComboBox::activated, this,
            [this] { SystemChosen(*cbDHWGenerator, H::SBEMZoneSelectedDHW); });
    column->addWidget(dhw);
    ck__SBEMHEPAFilter = Named(new QCheckBox(Q("There are HEPA filters in this zone"), content),
                               "ck__SBEMHEPAFilter");
    Bind(H::SBEMHEPAFilter, ck__SBEMHEPAFilter);
    column->addWidget(ck__SBEMHEPAFilter);
    column->addStretch(1);
}

// Builds the page of HVAC system, ventilation type, heat recovery, exhaust and infiltration. The
// HVAC choice is stored through SystemChosen and the rest through bindings; which controls are
// usable is settled in UpdateSBEMDependent.
void TfmZoneHeated::BuildSBEMVentilationPage() {
    tsSBEM__Ventilation = AddPage(*pcInfo, "ts__SBEMVentilation", "Ventilation");
    QVBoxLayout *column = ScrollColumn(tsSBEM__Ventilation, "sbSBEMVentilation");
    QWidget *content = column->parentWidget();
    auto *top = new QGridLayout;
    top->setColumnStretch(1, 1);
    cbHVAC = Named(new QComboBox(content), "cbHVAC");
    top->addWidget(MakeLabel(content, "la__HVAC", "HVAC system"), 0, 0);
    top->addWidget(cbHVAC, 0, 1);
    // Connected to activated for the same reason as the hot-water combo box: refilling it must not
    // store a choice.
    connect(cbHVAC, &QComboBox::activated, this,
            [this] { SystemChosen(*cbHVAC, H::SBEMZoneSelectedHVAC); });
    column->addLayout(top);
    ck__SBEMDestratFan =
        Named(new QCheckBox(Q("There are destratification fans in the zone."), content),
              "ck__SBEMDestratFan");
    Bind(H::SBEMDestratFan, ck__SBEMDestratFan);
    column->addWidget(ck__SBEMDestratFan);

    auto *type = Named(new QGroupBox(Q("Zone ventilation type"), content), "gb__ventilationType");
    auto *t = new QGridLayout(type);
    t->setColumnStretch(1, 1);
    auto *paType = Named(new QWidget(type), "paVentilationType");
    auto *radios = new QHBoxLayout(paType);
    radios->setContentsMargins(0, 0, 0, 0);
    rg__Natural = Named(new QRadioButton(Q("Natural"), paType), "rg__Natural");
    rg__Mechanical = Named(new QRadioButton(Q("Mechanical"), paType), "rg__Mechanical");
    radios->addWidget(rg__Natural);
    radios->addWidget(rg__Mechanical);
    radios->addStretch(1);
    grVentilationType = new QButtonGroup(paType);
    // The button ids are the stored codes of the ventilation type. UpdateSBEMDependent tests for
    // 1, mechanical, before it allows heat recovery, so the ids must not be renumbered.
    grVentilationType->addButton(rg__Natural, 0);
    grVentilationType->addButton(rg__Mechanical, 1);
    t->addWidget(paType, 0, 0, 1, 4);
    Bind(H::SBEMQVType, grVentilationType);
    // These two captions head the columns of the rows below: typed values in column 1, defaults in
    // column 2. A row added to this group has to keep that split.
    t->addWidget(MakeLabel(type, "la__SBEMDefault", "Default"), 1, 2);
    t->addWidget(MakeLabel(type, "la__SBEMRealValue", "Real value"), 1, 1);
    cbSBEMHeatRecovery = Named(new QComboBox(type), "cbSBEMHeatRecovery");
    FillCombo(*cbSBEMHeatRecovery, FillNCMHeatRecoveryList());
    FitComboDropWidth(*cbSBEMHeatRecovery);
    t->addWidget(MakeLabel(type, "la__SBEMHeatRecovery", "Heat recovery:"), 2, 0);
    t->addWidget(cbSBEMHeatRecovery, 2, 1, 1, 3);
    BindIndex(H::SBEMHeatRecovery.Index, cbSBEMHeatRecovery,
              ZoneGetter(&H::GetSBEMHeatRecoveryIndex), ZoneSetter(&H::SetSBEMHeatRecoveryIndex));
    ck__SBEMSpecificFanPowerChoice =
        Named(new QCheckBox(Q("Specific fan power"), type), "ck__SBEMSpecificFanPowerChoice");
    enSBEMSpecificFanPower =
        MakeNumber(type, "enSBEMSpecificFanPower", -2, TValueRange::vrPositiveOrNull);
    laSBEMSpecificFanPowerDef = MakeLabel(type, "laSBEMSpecificFanPowerDef", "");
    t->addWidget(ck__SBEMSpecificFanPowerChoice, 3, 0);
    t->addWidget(enSBEMSpecificFanPower, 3, 1);
    // Here the default has a column of its own and stays readable beside the typed value, unlike
    // the daylight factor, where the two take turns in one cell.
    t->addWidget(laSBEMSpecificFanPowerDef, 3, 2);
    t->addWidget(MakeLabel(type, "laUnitSBEMSpecificFanPower", "[W/l/s]"), 3, 3);
    Bind(H::SBEMSpecificFanPowerChoice, ck__SBEMSpecificFanPowerChoice);
    Bind(H::SBEMSpecificFanPower, enSBEMSpecificFanPower).Unrounded();
    ck__SBEMHeatRecSEFF =
        Named(new QCheckBox(Q("Heat Rec. seasonal efficiency"), type), "ck__SBEMHeatRecSEFF");
    enSBEMHeatRecSEFF = MakeNumber(type, "enSBEMHeatRecSEFF", -2, TValueRange::vrPositiveOrNull);
    enSBEMHeatRecSEFF->SetMaxValue(10);
    // Not a stored default: the text is looked up again at each dependent update from the kind of
    // heat recovery chosen.
    laSBEMHeatRecSEFF = MakeLabel(type, "laSBEMHeatRecSEFF", "");
    t->addWidget(ck__SBEMHeatRecSEFF, 4, 0);
    t->addWidget(enSBEMHeatRecSEFF, 4, 1);
    t->addWidget(laSBEMHeatRecSEFF, 4, 2);
    t->addWidget(MakeLabel(type, "la__SBEMRatio", "ratio"), 4, 3);
    Bind(H::SBEMHeatRecSEFFChecked, ck__SBEMHeatRecSEFF);
    Bind(H::SBEMHeatRecSEFF, enSBEMHeatRecSEFF).Unrounded();
    column->addWidget(type);

    auto *exhaust = Named(new QGroupBox(content), "gbMechanicalExhaust");
    auto *x = new QGridLayout(exhaust);
    x->setColumnStretch(1, 1);
    ck__SBEMVentMechExh = Named(new QCheckBox(Q("Mechanical ventilation extract in zone"), exhaust),
                                "ck__SBEMVentMechExh");
    x->addWidget(ck__SBEMVentMechExh, 0, 0, 1, 4);
    Bind(H::SBEMVentMechExh, ck__SBEMVentMechExh);
    // UpdateSBEMDependent finds this label by its object name to grey it with the field. The name
    // must stay the same in both places, or the label silently keeps its state.
    auto *laQV = MakeLabel(exhaust, "la__SBEMQVMEXH", "Mechanical supply or/and exhaust");
    enSBEMQVMEXH = MakeNumber(exhaust, "enSBEMQVMEXH", -2, TValueRange::vrPositiveOrNull);
    x->addWidget(laQV, 1, 0);
    x->addWidget(enSBEMQVMEXH, 1, 1);
    x->addWidget(MakeLabel(exhaust, "laUnitSBEMQVMEXH", "[l/s/m²]"), 1, 3);
    Bind(H::SBEMQVMExh, enSBEMQVMEXH).Unrounded().Label(laQV);
    ck__SBEMSpecificExhaustFanPowerChoice =
        Named(new QCheckBox(Q("Exhaust specific fan power"), exhaust),
              "ck__SBEMSpecificExhaustFanPowerChoice");
    enSBEMSpecificExhaustFanPower =
        MakeNumber(exhaust, "enSBEMSpecificExhaustFanPower", -2, TValueRange::vrPositiveOrNull);
    laSBEMSpecificExhaustFanPowerDef = MakeLabel(exhaust, "laSBEMSpecificExhaustFanPowerDef", "");
    x->addWidget(ck__SBEMSpecificExhaustFanPowerChoice, 2, 0);
    x->addWidget(enSBEMSpecificExhaustFanPower, 2, 1);
    // Shares the cell of the input; UpdateSBEMDependent shows the typed power or the default,
    // never both.
    x->addWidget(laSBEMSpecificExhaustFanPowerDef, 2, 1);
    x->addWidget(MakeLabel(exhaust, "laUnitSBEMSpecificExhaustFanPower", "[W/l/s]"), 2, 3);
    Bind(H::SBEMSpecificExhaustFanPowerChoice, ck__SBEMSpecificExhaustFanPowerChoice);
    Bind(H::SBEMSpecificExhaustFanPower, enSBEMSpecificExhaustFanPower).Unrounded();
    cbVentMechEXHNCM = Named(new QComboBox(exhaust), "cbVentMechEXHNCM");
    FillCombo(*cbVentMechEXHNCM, FillNCMExtractSystemList());
    FitComboDropWidth(*cbVentMechEXHNCM);
    x->addWidget(MakeLabel(exhaust, "la__VentMechEXHNCM", "Type of exhaust system:"), 3, 0);
    x->addWidget(cbVentMechEXHNCM, 3, 1, 1, 3);
    BindIndex(H::SBEMVentMechExhNCM.Index, cbVentMechEXHNCM,
              ZoneGetter(&H::GetSBEMVentMechExhNCMIndex),
              ZoneSetter(&H::SetSBEMVentMechExhNCMIndex));
    column->addWidget(exhaust);

    auto *inf = new QHBoxLayout;
    enSBEMQ50Inf = MakeNumber(content, "enSBEMQ50Inf", -2, TValueRange::vrPositiveOrNull);
    inf->addWidget(MakeLabel(content, "la__SBEMQ50Inf", "Infiltration flow rate:"));
    inf->addWidget(enSBEMQ50Inf);
    inf->addWidget(MakeLabel(content, "laUnitSBEMQ50Inf", "[m³/(h m²)]"));
    Bind(H::SBEMQ50Inf, enSBEMQ50Inf).Unrounded();
    column->addLayout(inf);
    column->addStretch(1);
}

// Builds the page of lighting case, display lighting, and the inner tabs for lighting control and
// time control. Most controls are bound to one property each; the two control check boxes share
// one code and are read and written by hand.
void TfmZoneHeated::BuildSBEMLightPage() {
    ts__SBEMLight = AddPage(*pcInfo, "ts__SBEMLight", "Lights");
    QVBoxLayout *column = ScrollColumn(ts__SBEMLight, "sbSBEMLight");
    QWidget *content = column->parentWidget();
    const auto number = [](QWidget *parent, const char *name) {
        return MakeNumber(parent, name, -2, TValueRange::vrPositiveOrNull);
    };
    auto *info = Named(new QGroupBox(Q("Information available on lightning"), content),
                       "gb__SBEMLightTypeGrp");
    auto *g = new QGridLayout(info);
    g->setColumnStretch(1, 1);
    grLightCase = new QButtonGroup(info);
    auto *paCase = Named(new QWidget(info), "paSBEMLightCase");
    // The group now belongs to the panel that holds its radio buttons and is destroyed with it, as
    // with the ventilation and photoelectric groups.
    grLightCase->setParent(paCase);
    auto *cases = new QGridLayout(paCase);
    cases->setContentsMargins(0, 0, 0, 0);
    rg__SBEMLightCase1 = Named(new QRadioButton(Q("Full lighting design carried out:"), paCase),
                               "rg__SBEMLightCase1");
    enSBEMLightActWatt = number(paCase, "enSBEMLightActWatt");
    enSBEMLightLuxDesign = number(paCase, "enSBEMLightLuxDesign");
    rg__SBEMLightCase2 =
        Named(new QRadioButton(
                  Q("Lighting has been chosen but a full calculation not carried out:"), paCase),
              "rg__SBEMLightCase2");
    enSBEMLampBallastEff = number(paCase, "enSBEMLampBallastEff");
    rg__SBEMLightCase0 =
        Named(new QRadioButton(Q("Lighting parameters are not available:"), paCase),
              "rg__SBEMLightCase0");
    // Left without entries: the lamps offered depend on the activity's lighting flags, which
    // UpdateSBEMDependent evaluates.
    cbSBEMLightType = Named(new QComboBox(paCase), "cbSBEMLightType");
    gui::ShowLongItems(*cbSBEMLightType);
    cases->addWidget(rg__SBEMLightCase1, 0, 0, 1, 3);
    cases->addWidget(MakeLabel(paCase, "la__SBEMLightActWatt", "Actual lighting circuit power:"), 1,
                     0);
    cases->addWidget(enSBEMLightActWatt, 1, 1);
    cases->addWidget(MakeLabel(paCase, "laUnitSBEMLightActWatt", "[W]"), 1, 2);
    cases->addWidget(MakeLabel(paCase, "la__SBEMLightLuxDesign", "Design illuminance:"), 2, 0);
    cases->addWidget(enSBEMLightLuxDesign, 2, 1);
    cases->addWidget(MakeLabel(paCase, "laUnitSBEMLightLuxDesign", "[Lx]"), 2, 2);
    cases->addWidget(rg__SBEMLightCase2, 3, 0, 1, 3);
    cases->addWidget(
        MakeLabel(paCase, "la__SBEMLampBallastEff", "Average lamp and ballast efficacy"), 4, 0);
    cases->addWidget(enSBEMLampBallastEff, 4, 1);
    cases->addWidget(MakeLabel(paCase, "laUnitSBEMLampBallastEff", "[lm/W]"), 4, 2);
    cases->addWidget(rg__SBEMLightCase0, 5, 0, 1, 3);
    cases->addWidget(MakeLabel(paCase, "la__SBEMLightType", "Type of lamp used in zone:"), 6, 0);
    cases->addWidget(cbSBEMLightType, 6, 1, 1, 2);
    cases->setColumnStretch(1, 1);
    // The ids are the stored case codes, not the order on the screen, which is 1, 2, 0. Moving a
    // button in the layout must leave its id alone, since UpdateSBEMDependent enables the fields
    // by these codes.
    grLightCase->addButton(rg__SBEMLightCase0, 0);
    grLightCase->addButton(rg__SBEMLightCase1, 1);
    grLightCase->addButton(rg__SBEMLightCase2, 2);
    g->addWidget(paCase, 0, 0, 1, 3);
    Bind(H::SBEMLightCase, grLightCase);
    Bind(H::SBEMLightActWatt, enSBEMLightActWatt).Unrounded();
    Bind(H::SBEMLightLuxDesign, enSBEMLightLuxDesign).Unrounded();
    Bind(H::SBEMLampBallastEff, enSBEMLampBallastEff).Unrounded();
    BindIndex(H::SBEMLightType.Index, cbSBEMLightType, ZoneGetter(&H::GetSBEMLightTypeIndex),
              ZoneSetter(&H::SetSBEMLightTypeIndex));
    column->addWidget(info);

    auto *others = Named(new QGroupBox(content), "gbLightOthers");
    auto *o = new QGridLayout(others);
    o->setColumnStretch(0, 1);
    ckSBEM__LightDisplayEff =
        Named(new QCheckBox(Q("Efficient lighting is used for display lighting."), others),
              "ckSBEM__LightDisplayEff");
    o->addWidget(ckSBEM__LightDisplayEff, 0, 0, 1, 3);
    Bind(H::SBEMLightDisplayEff, ckSBEM__LightDisplayEff);
    enSBEMLampEffDl = number(others, "enSBEMLampEffDl");
    laSBEMLampEffDlDef = MakeLabel(others, "laSBEMLampEffDlDef", "");
    o->addWidget(MakeLabel(others, "la__SBEMLampEffDl",
                           "Average lamp and ballast efficacy for display lighting"),
                 1, 0);
    o->addWidget(enSBEMLampEffDl, 1, 1);
    // In the same cell as the field, because only one of them is visible at a time: the typed
    // efficacy when efficient display lighting is ticked, the default when it is not.
    o->addWidget(laSBEMLampEffDlDef, 1, 1);
    o->addWidget(MakeLabel(others, "laUnitSBEMLampEffDl", "[lm/W]"), 1, 2);
    Bind(H::SBEMLampEffDl, enSBEMLampEffDl).Unrounded();
    auto *laGain = MakeLabel(others, "la__SBEMLightGainF",
                             "Fraction of the lighting energy consumption which contributes to "
                             "zone heat gain.");
    laGain->setWordWrap(true);
    enSBEMLightGainF = number(others, "enSBEMLightGainF");
    o->addWidget(laGain, 2, 0);
    o->addWidget(enSBEMLightGainF, 2, 1);
    o->addWidget(MakeLabel(others, "laUnitSBEMLightGainF", "[W/m²]"), 2, 2);
    Bind(H::SBEMLightGainF, enSBEMLightGainF).Unrounded();
    column->addWidget(others);

    auto *inner = Named(new QTabWidget(content), "PageControl1");
    auto *control = Named(new QWidget(inner), "ts__SBEMLightControl");
    inner->addTab(control, Q("Lighting control"));
    auto *c = new QGridLayout(control);
    c->setColumnStretch(0, 1);
    ck__SBEMLightControl0 =
        Named(new QCheckBox(Q("Local manual switching"), control), "ck__SBEMLightControl0");
    ck__SBEMLightControl1 =
        Named(new QCheckBox(Q("Photoelectric switching"), control), "ck__SBEMLightControl1");
    c->addWidget(ck__SBEMLightControl0, 0, 0);
    c->addWidget(ck__SBEMLightControl1, 1, 0);
    // Both 2, manual only 0, photoelectric only 1, neither 3.
    for (QCheckBox *box : {ck__SBEMLightControl0, ck__SBEMLightControl1})
        connect(box, &QCheckBox::clicked, this, [this] {
            // A click on either box rewrites the code from the state of both. The signal is
            // clicked and not toggled, so the setChecked calls in LoadSBEMControls do not write
            // the code back.
            const bool manual = ck__SBEMLightControl0->isChecked();
            const bool photo = ck__SBEMLightControl1->isChecked();
            // LoadSBEMControls decodes this value, so the two must change together. With manual
            // ticked and photoelectric then ticked as well, the code goes from 0 to 2; clearing
            // manual afterwards leaves 1.
            SetPropValue(H::SBEMLightControl, manual && photo ? 2 : manual ? 0 : photo ? 1 : 3);
        });
    auto *photo =
        Named(new QGroupBox(Q("Photoelectric options"), control), "gb__PhotoelectricOptions");
    auto *p = new QGridLayout(photo);
    auto *paPhoto = Named(new QWidget(photo), "paPhotoType");
    auto *photoRow = new QHBoxLayout(paPhoto);
    photoRow->setContentsMargins(0, 0, 0, 0);
    photoRow->addWidget(MakeLabel(paPhoto, "la__SBEMPhotoType", "Type of switching"));
    auto *switching =
        Named(new QRadioButton(Q("Switching"), paPhoto), "rgSBEMLightPhotoType__Switching");
    auto *dimming = Named(new QRadioButton(Q("Dimming"), paPhoto), "rgSBEMLightPhotoType__Dimming");
    photoRow->addWidget(switching);
    photoRow->addWidget(dimming);
    grPhotoType = new QButtonGroup(paPhoto);
    // The ids are again the values stored: 0 for switching, 1 for dimming.
    grPhotoType->addButton(switching, 0);
    grPhotoType->addButton(dimming, 1);
    Bind(H::SBEMLightPhotoType, grPhotoType);
    p->addWidget(paPhoto, 0, 0, 1, 3);
    ckSBEM__LightPhBack =
        Named(new QCheckBox(Q("There is photoelectric control in the back of the room."), photo),
              "ckSBEM__LightPhBack");
    p->addWidget(ckSBEM__LightPhBack, 1, 0, 1, 3);
    Bind(H::SBEMLightPhBack, ckSBEM__LightPhBack);
    enSBEMLightParasPw = number(photo, "enSBEMLightParasPw");
    p->addWidget(MakeLabel(photo, "la__SBEMLightParasPw", "Lighting parasitic power"), 2, 0);
    p->addWidget(enSBEMLightParasPw, 2, 1);
    p->addWidget(MakeLabel(photo, "laUnitSBEMLightParasPw", "[W/m²]"), 2, 2);
    Bind(H::SBEMLightParasPw, enSBEMLightParasPw).Unrounded();
    c->addWidget(photo, 2, 0);
    cbSBEMLightOccSensType = Named(new QComboBox(control), "cbSBEMLightOccSensType");
    FillCombo(*cbSBEMLightOccSensType, FillNCMOccupancyControlList());
    FitComboDropWidth(*cbSBEMLightOccSensType);
    c->addWidget(
        MakeLabel(control, "la__SBEMLightOccSensType", "Type of occupancy sensing in the zone"), 3,
        0);
    c->addWidget(cbSBEMLightOccSensType, 4, 0);
    BindIndex(H::SBEMLightOccSensT.Index, cbSBEMLightOccSensType,
              ZoneGetter(&H::GetSBEMLightOccSensTIndex), ZoneSetter(&H::SetSBEMLightOccSensTIndex));

    auto *time = Named(new QWidget(inner), "ts__SBEMLightingTimeControl");
    inner->addTab(time, Q("Time control of display lighting"));
    auto *tl = new QGridLayout(time);
    tl->setColumnStretch(0, 1);
    // Keyed, so that its title and items follow the language.
    rgLightTimeSwitch = Named(new QGroupBox(Q("Type of switching"), time), "rg__LightTimeSwitch");
    auto *sw = new QVBoxLayout(rgLightTimeSwitch);
    grLightTimeSwitch = new QButtonGroup(rgLightTimeSwitch);
    for (const NCMOption &option : FillNCMDaylightControlList()) {
        auto *b = new QRadioButton(QString::fromStdString(option.text), rgLightTimeSwitch);
        // The option's code is the button id and so the stored value. UpdateSBEMDependent relies
        // on these codes: 0 and 1 choose the wording of the fraction, 2 disables both fields of
        // this tab.
        grLightTimeSwitch->addButton(b, option.code);
        sw->addWidget(b);
    }
    Bind(H::SBEMLightTimeSwitch, grLightTimeSwitch);
    tl->addWidget(rgLightTimeSwitch, 0, 0, 1, 2);
    enSBEMLightDispHoff = number(time, "enSBEMLightDispHoff");
    tl->addWidget(MakeLabel(time, "la__SBEMLightDispHoff",
                            "Number of hours of display lighting dimmed or turned off:"),
                  1, 0);
    tl->addWidget(enSBEMLightDispHoff, 1, 1);
    Bind(H::SBEMLightDispHoff, enSBEMLightDispHoff).Unrounded();
    enSBEMLightDispF = number(time, "enSBEMLightDispF");
    // Created empty because its sentence depends on the type of switching; UpdateSBEMDependent
    // supplies it.
    laSBEMLightDispF = MakeLabel(time, "laSBEMLightDispF", "");
    laSBEMLightDispF->setWordWrap(true);
    tl->addWidget(laSBEMLightDispF, 2, 0);
    tl->addWidget(enSBEMLightDispF, 2, 1);
    Bind(H::SBEMLightDispF, enSBEMLightDispF).Unrounded();
    column->addWidget(inner);
    column->addStretch(1);
}

// Builds the page of junction psi values, the number of corners and the button that copies the
// building's values.
void TfmZoneHeated::BuildSBEMJunctionPage() {
    tsSBEM__ThermalBridges = AddPage(*pcInfo, "tsSBEM__ThermalBridges", "Ponts thermiques");
    QVBoxLayout *column = ScrollColumn(tsSBEM__ThermalBridges, "sbSBEMJunctions");
    QWidget *content = column->parentWidget();
    // Fills Junctions with the edits of the page. CopyJunctionsFromBuilding and
    // ShowJunctionDefaults work through that grid, so this has to run before either of them.
    ck__SBEMGlobalPsiValuesChecked =
        BuildJunctionGroups(*content, *column, Bindings(), H::Table, Junctions);
    auto *row = new QHBoxLayout;
    enSBEMN_corners = MakeNumber(content, "enSBEMN_corners", 0, TValueRange::vrPositiveOrNull);
    enSBEMN_corners->SetValueType(TValueType::vtInteger);
    row->addWidget(MakeLabel(content, "la__SBEMN_corners", "Nb corners"));
    row->addWidget(enSBEMN_corners);
    row->addStretch(1);
    bb__BuildingThermalBridge = Named(new QPushButton(Q("&Copy Junct. from building"), content),
                                      "bb__BuildingThermalBridge");
    // In a dialog Qt would otherwise let Enter press this button while the user is typing, which
    // would overwrite the zone's psi values.
    bb__BuildingThermalBridge->setAutoDefault(false);
    row->addWidget(bb__BuildingThermalBridge);
    Bind(H::SBEMN_CORNERS, enSBEMN_corners);
    connect(bb__BuildingThermalBridge, &QPushButton::clicked, this,
            &TfmZoneHeated::CopyJunctionsFromBuilding);
    // Index 2 counts the items already in the column, so a change to what is put there before this
    // call also moves this row.
    column->insertLayout(2, row);
    column->addStretch(1);
}

// ---- loading and dependent display --------------------------------------------------------------

void TfmZoneHeated::LoadSBEMControls() {
    // Loads what the bindings do not cover: the two check boxes that share one property, and the
    // labels with default values.
    const H *zone = Zone();
    const int control = zone->Get(H::SBEMLightControl);
    // The reverse of the coding on click: 0 ticks manual, 1 photoelectric, 2 both. Code 3, like
    // any other value, ticks neither.
    ck__SBEMLightControl0->setChecked(control == 0 || control == 2);
    ck__SBEMLightControl1->setChecked(control == 1 || control == 2);
    // Set once per load: the defaults stored with the properties.
    laDaylightFactorDef->setText(DefaultText(*zone, H::SBEMLightDF.Index));
    laSBEMSpecificFanPowerDef->setText(DefaultText(*zone, H::SBEMSpecificFanPower.Index));
    laSBEMSpecificExhaustFanPowerDef->setText(
        DefaultText(*zone, H::SBEMSpecificExhaustFanPower.Index));
    laSBEMLampEffDlDef->setText(DefaultText(*zone, H::SBEMLampEffDl.Index));
}

void TfmZoneHeated::SystemChosen(QComboBox &combo, PropId<Text> id) {
    // A choice reported while the form is being filled is not the user's and must not be stored.
    if (Updating())
        return;
    // The item data holds a TElement pointer put in as void*, so it has to be taken out as exactly
    // that type. The "none" entry holds a null pointer, and a combo box without a current item
    // yields null as well; both store an empty GUID.
    const auto *system = static_cast<TElement *>(combo.currentData().value<void *>());
    SetPropValue(id, system ? system->Guid() : std::string());
    // The element list also shows the selected systems, so it is brought up to date after the new
    // GUID is stored; in the other order it would still see the old choice.
    tsElements->SyncList();
}

// Recomputes what the pages offer from the zone's present values: lists first, then enabled and
// visible states. The steps build on each other: the HVAC system decides the ventilation type,
// which decides heat recovery, which decides the efficiency field. Invalid codes met on the way
// may be replaced in the zone.
void TfmZoneHeated::UpdateSBEMDependent(bool loading) {
    H *zone = Zone();
    bool repaired = false;
    // A repair is stored marked but untold; the zone is told once at the end.
    const TSet quiet = TSet::Modified;
    // The type, activity, lamp and lighting flags are resolved together once, so the steps below
    // work from one consistent set of codes, even after a replaced activity has been stored.
    const H::TSBEMCodes codes = zone->ResolveSBEMCodes();
    const bool typeKnown = !codes.BldTypeNotFound;
    // When the activity had to be replaced, the lamp list stays empty for this pass, and the
    // fields of cases 1 and 2 stay disabled with it.
    const bool lampsShown = typeKnown && !codes.ActivityReplaced;

    // 2. Activities of the building type and lamps of the activity.
    cbSBEMActivities->clear();
    cbSBEMLightType->clear();
    if (typeKnown) {
        FillCombo(*cbSBEMActivities, FillActivityList(codes.BldType));
        FitComboDropWidth(*cbSBEMActivities);
        // Selected by code after filling, since filling alone leaves the first activity current.
        SelectByObject(*cbSBEMActivities, codes.Activity, -1);
        if (codes.ActivityReplaced) {
            zone->SetSBEMActivityIndex(codes.Activity, quiet);
            repaired = true;
        }
    }
    const int lightCase = zone->Get(H::SBEMLightCase);
    if (lampsShown) {
        // The lighting flag picks the column of lamp types: 1 when it is set, 0 when it is not.
        FillCombo(*cbSBEMLightType,
                  FillLampTypeList((codes.LightingFlags & lfSecondLampColumn) != 0 ? 1 : 0));
        // Sorting moves the entries, so a position no longer says which lamp it is. The code
        // travels with each entry as its data, and the selection below goes by that code.
        cbSBEMLightType->model()->sort(0);
        FitComboDropWidth(*cbSBEMLightType);
        SelectByObject(*cbSBEMLightType, codes.LampType, -1);
    }
    // With a single activity there is nothing to choose. The lamp list follows the same rule, and
    // also needs case 0, the one case in which the lamp type is asked for.
    cbSBEMActivities->setEnabled(cbSBEMActivities->count() > 1);
    cbSBEMLightType->setEnabled(cbSBEMLightType->count() >= 2 && lightCase == 0);
    // 3.
    ck__SBEMHEPAFilter->setEnabled((codes.LightingFlags & lfHEPAFilter) != 0);
    // 4. Light case.
    const bool caseTwoAllowed = (codes.LightingFlags & lfNoBallastEfficiency) == 0;
    enSBEMLightActWatt->setEnabled(lampsShown && lightCase == 1);
    enSBEMLightLuxDesign->setEnabled(lampsShown && lightCase == 1);
    enSBEMLampBallastEff->setEnabled(lampsShown && lightCase == 2 && caseTwoAllowed);
    rg__SBEMLightCase0->setEnabled(typeKnown);
    rg__SBEMLightCase1->setEnabled(typeKnown);
    rg__SBEMLightCase2->setEnabled(typeKnown && caseTwoAllowed);
    // The test for a known type matters because an unknown type disables this button too. Without
    // it, a zone whose type cannot be resolved would be switched to case 0 although its activity
    // excludes nothing.
    if (typeKnown && !rg__SBEMLightCase2->isEnabled() && rg__SBEMLightCase2->isChecked()) {
        // Case 0 shows in its place; a user's change stores it, a load leaves the file as it
        // is until the user chooses.
        rg__SBEMLightCase0->setChecked(true);
        // Brings the lighting page to the front and focuses the button, so that the user sees the
        // choice that was changed.
        pcInfo->setCurrentWidget(ts__SBEMLight);
        rg__SBEMLightCase0->setFocus();
        if (!loading && zone->Get(H::SBEMLightCase) != 0) {
            zone->Set(H::SBEMLightCase, 0, UserChange);
            rg__SBEMLightCase0->setEnabled(true);
        }
    }
    // 5. Photoelectric options.
    const int control = zone->Get(H::SBEMLightControl);
    // Codes 1 and 2 are the two that include photoelectric switching; the options below have no
    // use under manual switching alone.
    const bool photo = control == 1 || control == 2;
    for (QWidget *w : grPhotoType->buttons())
        w->setEnabled(photo);
    ckSBEM__LightPhBack->setEnabled(photo);
    enSBEMLightParasPw->setEnabled(photo);
    // 6. Display lighting time control.
    const int timeSwitch = zone->Get(H::SBEMLightTimeSwitch);
    enSBEMLightDispHoff->setEnabled(timeSwitch != 2);
    enSBEMLightDispF->setEnabled(timeSwitch != 2);
    // The same number means a dimmed share of the illuminance under code 1 and a share of lighting
    // turned off under code 0, so the label changes with the type. Other codes leave the wording
    // alone.
    if (timeSwitch == 1)
        laSBEMLightDispF->setText(QString::fromStdString(TElement::Translate(
            "sbemLIGHTDISPFdi",
            "Fraction of the display light total illuminance to which the display lighting is "
            "dimmed")));
    else if (timeSwitch == 0)
        laSBEMLightDispF->setText(QString::fromStdString(
            TElement::Translate("sbemLIGHTDISPFsw", "Fraction of display lighting turned off")));
    // 7.
    enDaylightFactor->setVisible(zone->Get(H::SBEMLightDFChoice) == 1);
    // isHidden tells whether the field was hidden explicitly. isVisible would not do: it is also
    // false while another tab is in front, and both the field and the default would then be shown.
    laDaylightFactorDef->setVisible(enDaylightFactor->isHidden());
    enSBEMLampEffDl->setVisible(zone->Get(H::SBEMLightDisplayEff) == 1);
    laSBEMLampEffDlDef->setVisible(enSBEMLampEffDl->isHidden());
    // 8. Systems: "none" first, in bold.
    const auto fillSystems = [&](QComboBox &combo, TElementType kind, TElement *selected) {
        // Rebuilt at each update, so that systems added, renamed or moved to the trash since the
        // last one are reflected.
        combo.clear();
        combo.addItem(QStringLiteral("none"), QVariant::fromValue<void *>(nullptr));
        combo.setItemText(0, QString::fromStdString(TElement::Translate("none", "none")));
        QFont bold = combo.font();
        bold.setBold(true);
        combo.setItemData(0, bold, Qt::FontRole);
        for (TElement *system : SystemsOfKind(*zone, kind))
            combo.addItem(QString::fromStdString(system->Name()),
                          QVariant::fromValue<void *>(system));
        // Entry 0 is "none", so the search starts at 1. If the second system listed is the
        // selected one, the index becomes 2; with no selection it stays -1 and is turned into 0
        // below.
        int index = -1;
        for (int i = 1; i < combo.count(); ++i)
            if (combo.itemData(i).value<void *>() == selected)
                index = i;
        // A selected system missing from the list would show as a blank combo box and not as
        // "none". Setting the index does not emit activated, so nothing is stored.
        combo.setCurrentIndex(index < 0 && !selected ? 0 : index);
        FitComboDropWidth(combo);
    };
    TElement *dhw = SelectedSystem(*zone, H::SBEMZoneSelectedDHW, eltElemSysHotWater);
    TElement *hvac = SelectedSystem(*zone, H::SBEMZoneSelectedHVAC, eltElemSysHVAC);
    fillSystems(*cbDHWGenerator, eltElemSysHotWater, dhw);
    fillSystems(*cbHVAC, eltElemSysHVAC, hvac);
    // The pipe length applies only to a zone with a hot-water system.
    enSBEMDHWPipeLen->setEnabled(dhw != nullptr);
    // 9. A system with mechanical ventilation decides the ventilation type.
    const auto *hvacSystem = dynamic_cast<const TElemSysHVAC *>(hvac);
    const bool naturalAllowed = !hvacSystem || !hvacSystem->HasMechVentilation();
    // Both buttons are closed, not just the natural one: under a system with mechanical
    // ventilation the type is no longer the zone's to choose. The zone's stored type is not
    // altered.
    rg__Natural->setEnabled(naturalAllowed);
    rg__Mechanical->setEnabled(naturalAllowed);
    // Heat recovery in the zone needs a free choice and type 1. A zone stored as mechanical but
    // served by a system with its own mechanical ventilation therefore gets false.
    const bool recovery = naturalAllowed && zone->Get(H::SBEMQVType) == 1;
    cbSBEMHeatRecovery->setEnabled(recovery);
    ck__SBEMSpecificFanPowerChoice->setEnabled(recovery);
    // 10. Heat recovery.
    bool recoveryUnknown = false;
    const int r = zone->GetSBEMHeatRecoveryIndex(recoveryUnknown);
    // An unknown code is reset to 0 only while heat recovery is out of use. While it is in use the
    // code is left for the user to correct, since a silent replacement would change an active
    // input.
    if (!recovery && recoveryUnknown) {
        zone->SetSBEMHeatRecoveryIndex(0, quiet);
        repaired = true;
    }
    // The efficiency can be set only for a listed kind other than code 0; an unknown code leaves
    // no current entry and closes the box.
    ck__SBEMHeatRecSEFF->setEnabled(recovery && cbSBEMHeatRecovery->currentIndex() >= 0 && r != 0);
    enSBEMHeatRecSEFF->setVisible(ck__SBEMHeatRecSEFF->isEnabled() &&
                                  zone->Get(H::SBEMHeatRecSEFFChecked) == 1);
    // The bounds test is needed because an unknown code may lie outside the table. Such a code
    // gives 0, which the label shows as "---", the same as a kind whose tabulated efficiency is 0.
    const long double seff = r >= 0 && r < static_cast<int>(HeatRecoverySEFF.size())
                                 ? HeatRecoverySEFF[static_cast<std::size_t>(r)]
                                 : 0;
    laSBEMHeatRecSEFF->setText(seff == 0 ? QStringLiteral("---")
                                         : QString::fromStdString(FloatToText(seff)));
    enSBEMSpecificFanPower->setVisible(recovery && zone->Get(H::SBEMSpecificFanPowerChoice) == 1);
    // 11. Mechanical exhaust.
    const bool exhaust = zone->Get(H::SBEMVentMechExh) == 1;
    for (QWidget *w : {static_cast<QWidget *>(enSBEMQVMEXH),
                       static_cast<QWidget *>(ck__SBEMSpecificExhaustFanPowerChoice),
                       static_cast<QWidget *>(enSBEMSpecificExhaustFanPower),
                       static_cast<QWidget *>(cbVentMechEXHNCM)})
        w->setEnabled(exhaust);
    // The label is kept in no member, so it is looked up by name; if it is not found, the step is
    // skipped.
    if (auto *l = findChild<QLabel *>(QStringLiteral("la__SBEMQVMEXH")))
        l->setEnabled(exhaust);
    // Independent of the exhaust switch: without mechanical exhaust the typed power may still be
    // visible, but it is disabled.
    const bool ownExhaustPower = zone->Get(H::SBEMSpecificExhaustFanPowerChoice) == 1;
    enSBEMSpecificExhaustFanPower->setVisible(ownExhaustPower);
    laSBEMSpecificExhaustFanPowerDef->setVisible(!ownExhaustPower);
    bool exhaustUnknown = false;
    // Called for its flag alone. The index returned is not needed, because the bound combo box
    // shows the choice.
    zone->GetSBEMVentMechExhNCMIndex(exhaustUnknown);
    // The same rule as for heat recovery: an unknown exhaust code is replaced by 0 only while the
    // exhaust is off.
    if (!exhaust && exhaustUnknown) {
        zone->SetSBEMVentMechExhNCMIndex(0, quiet);
        repaired = true;
    }
    // 12. Junctions: the default values after the zone's own MCRMA flags.
    ShowJunctionDefaults(Junctions, *zone, H::Table,
                         [zone](int kind) { return zone->DefaultJunctionPsiText(kind); });
    // 13. One notification for every repair.
    if (repaired)
        zone->MarkModifiedAndNotify();
}

void TfmZoneHeated::CopyJunctionsFromBuilding() {
    H *zone = Zone();
    // The values come from the root element, so the copy does nothing when the root is not a
    // building.
    auto *building = dynamic_cast<TElemBuilding *>(&zone->Root());
    if (!zone || !building)
        return;
    // The psi values only: each edit whose value changes writes it as typing would.
    for (int group = 0; group < 2; ++group)
        for (std::size_t r = 0; r < JunctionRows.size(); ++r) {
            // Group 0 is the one for which JunctionKeys is called with true. The edits in
            // Junctions must follow the same group and row order, or a value would land in another
            // junction's field.
            const TJunctionKeys keys = JunctionKeys(JunctionRows[r], group == 0);
            // The same key is looked up in the building's table and in the zone's, so both classes
            // must declare each psi property under the same name.
            const long double value =
                building->Get(RuntimeId<Real>(TElemBuilding::Table, keys.Psi));
            TNumericField &psi = *Junctions[static_cast<std::size_t>(group)][r].Psi;
            // Compared with the edit's present value, so an equal one causes no write. With 0.5 in
            // the building, an edit at 0.5 is skipped, while one at 0.3 is set to 0.5 and stored
            // in the zone.
            if (psi.Value() != value) {
                psi.SetValue(value);
                SetPropValue(RuntimeId<Real>(H::Table, keys.Psi), value);
            }
        }
}

} // namespace calv::ui
