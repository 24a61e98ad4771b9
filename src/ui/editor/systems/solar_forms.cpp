/*
 * Builds the editors of the solar storage tank and the solar collector and keeps them in step with
 * their elements. The constructors lay out the fields and bind most of them to properties; the
 * rest of the code handles what a binding does not cover, such as the tank's zone, its calculated
 * diameter and the collector's cover figures. Loading a tank takes two steps: LoadOwnControls
 * fills the zone list and notes a repair in m_repair, and LoadControls stores that repair once the
 * base load is over. The collector's form shows different parts under the UK method, decided again
 * at each dependent update.
 */
#include "ui/editor/systems/solar_forms.h"

#include "core/toolbox/domain_codes.h"
#include "core/toolbox/helpers.h"
#include "datamodule/datamodule.h"
#include "refdata/glazing.h"
#include "sbem/sbem_options.h"
#include "systems/solar.h"
#include "ui/editor/systems/system_widgets.h"

#include <QGroupBox>
#include <QHBoxLayout>
#include <QVBoxLayout>

#include <algorithm>

namespace calv::ui {

namespace {

using S = TElemSolarStock;
using C = TElemSolarCaptor;

// Tests the family and not one index, so every norm of that family counts as UK.
bool IsUk(int normIndex) {
    return NormFamilyOf(normIndex) == FamilySbem;
}

} // namespace

// Only works out the repair and changes nothing. In a zone with a listed reference: that zone is
// selected, no repair. In a zone with an unlisted reference: reference cleared and placement
// reset. In a zone without a reference: placement reset only. Not in a zone: a leftover reference
// is cleared and the placement stays as it is.
TStockRepair StockLoadRepair(const TElemSolarStock &tank, const TElementList &zones) {
    TStockRepair r;
    const bool inZone = tank.Get(S::Against_P) == S::PlacedInZone;
    // The reference is looked up by address and never dereferenced here.
    const TElement *reference = tank.Reference();
    if (reference && std::find(zones.begin(), zones.end(), reference) != zones.end())
        r.Zone = reference;
    // The search above may have found a listed zone even for a tank that is not placed in one, so
    // the selection is taken back.
    if (!inZone) {
        r.ClearReference = reference != nullptr;
        r.Zone = nullptr;
    } else if (!r.Zone) {
        // In a zone that is gone (or none given).
        r.ClearReference = reference != nullptr;
        r.ResetPlacement = true;
    }
    return r;
}

// ---- storage ------------------------------------------------------------------------------------

TfmItemSolarStock::TfmItemSolarStock(TEditorContext &context, QWidget *parent)
    : TfmElement(context, parent) {
    setObjectName(QStringLiteral("fmItemSolarStock"));
    resize(560, 480);
    const TMake m{Body()};
    auto *page = new QVBoxLayout(Body());
    page->setContentsMargins(6, 6, 6, 6);
    auto *place = m.Make<QGroupBox>("gb__StockPlace", "Emplacement:");
    const TMake p{place};
    auto *pg = new QGridLayout(place);
    cbZone_Adj = p.Combo("cbZone_Adj");
    int row = 0;
    AddRow(*pg, row, p.Label("la__StockZone", "Zone:"), cbZone_Adj);
    pg->setColumnStretch(1, 1);
    page->addWidget(place);
    auto *grid = new QGridLayout;
    // The counter is reused: the second grid numbers its own rows from 0.
    row = 0;
    // Makes a field with its label, adds the row and binds the property. The edit is taken by
    // reference so that the member pointer itself is set. When percent is true, ranged is not
    // looked at.
    const auto number = [&](TNumericField *&edit, const char *name, const char *label,
                            const char *text, auto id, bool percent, bool ranged) {
        edit = percent ? m.Percent(name)
                       : m.Number(name, -2,
                                  ranged ? TValueRange::vrPositiveOrNull : TValueRange::vrAll);
        QLabel *l = m.Label(label, text);
        AddRow(*grid, row, l, edit);
        Bind(id, edit).Label(l);
    };
    number(enVolume_net, "enVolume_net", "la__StockVolume_net", "Volume d'eau [m³]", S::Volume_net,
           false, true);
    number(enThickness, "enThickness", "la__StockThickness", "Epaisseur d'isolant [m]",
           S::Thickness, false, true);
    // Not bound to a property: the outer diameter is calculated, and UpdateDependent fills it in.
    enStockdiameter = m.Display("enStockdiameter", -2);
    AddRow(*grid, row, m.Label("la__Stockdiameter", "Diamètre de la cuve avec isol. [m]"),
           enStockdiameter);
    number(enDepth, "enDepth", "la__StockDepth", "Hauteur de la cuve [m]", S::Depth, false, true);
    number(enConductivity, "enConductivity", "la__StockConductivity",
           "Conductivité thermique de l'isolant [W/m K]", S::Conductivity, false, true);
    number(enConv_Augm, "enConv_Augm", "la__StockConv_Augm",
           "Augmentation des pertes thermiques par la convection et les ponts thermiques [%]",
           S::Conv_Augm, true, true);
    number(enRecovery_Eff, "enRecovery_Eff", "la__StockRecovery_Eff",
           "Fraction des pertes thermiques utilisables par le chauffage du bâtiment [%]",
           S::Recovery_Eff, true, true);
    // The two temperatures take the full value range, since degrees Celsius may be negative.
    number(enT_Max, "enT_Max", "la__StockT_Max", "Température maximale de charge admissible [°C]",
           S::T_Max, false, false);
    number(enT_Min, "enT_Min", "la__StockT_Min", "Température minimale de décharge utile [°C]",
           S::T_Min, false, false);
    grid->setColumnStretch(0, 1);
    page->addLayout(grid);
    page->addStretch(1);
    // Qt emits activated only when the user picks an entry, so filling and selecting in
    // LoadOwnControls does not end up in ZoneChosen.
    connect(cbZone_Adj, &QComboBox::activated, this, &TfmItemSolarStock::ZoneChosen);
}

// Gives nullptr when there is no element or it is not a tank, so callers have to test the result.
TElemSolarStock *TfmItemSolarStock::Tank() const {
    return dynamic_cast<TElemSolarStock *>(Element());
}

// Each entry carries the address of its zone as item data, which ZoneChosen turns back into a
// pointer. The list must therefore be refilled whenever the zones may have changed.
void TfmItemSolarStock::LoadOwnControls() {
    const S *tank = Tank();
    if (!tank)
        return;
    const TElementList zones = tank->FillZoneList();
    cbZone_Adj->clear();
    for (TElement *zone : zones)
        cbZone_Adj->addItem(QString::fromStdString(zone->Name()),
                            QVariant::fromValue(reinterpret_cast<quintptr>(zone)));
    // Uses the same zone list as the combo, so a zone named by the repair is found among the
    // entries. The repair is only noted here, because the form is still loading.
    m_repair = StockLoadRepair(*tank, zones);
    // The cast only rebuilds the number stored with the entry; the zone is not modified. Index -1
    // leaves the combo without a selection.
    cbZone_Adj->setCurrentIndex(
        m_repair.Zone ? cbZone_Adj->findData(QVariant::fromValue(
                            reinterpret_cast<quintptr>(const_cast<TElement *>(m_repair.Zone))))
                      : -1);
}

void TfmItemSolarStock::LoadControls() {
    // Cleared first because LoadOwnControls returns early without a tank and would otherwise leave
    // the repair of an earlier load in place.
    m_repair = {};
    TfmElement::LoadControls();
    if (!m_repair.Any())
        return;
    // Copied and cleared before storing, so that a reload set off by the change does not find the
    // same repair still pending.
    const TStockRepair repair = m_repair;
    m_repair = {};
    // Both parts of the repair go into one SetProps call. For a tank whose zone was deleted, that
    // clears the reference and sets Against_P and Against_S to 0.
    SetProps([&](TElement &e) {
        auto &tank = static_cast<S &>(e);
        // The plain reference: the placement hook would reload this editor while it loads.
        if (repair.ClearReference)
            tank.TElemSystem::SetReference(nullptr);
        if (repair.ResetPlacement) {
            tank.Set(S::Against_P, 0, UserChange);
            tank.Set(S::Against_S, 0, UserChange);
        }
    });
}

// Here the tank's own SetReference is used, with its placement hook, unlike in the repair on
// loading. The placement is set before it, so the hook already sees the new value. Without a
// selection the placement becomes 0 and the reference nullptr.
void TfmItemSolarStock::ZoneChosen() {
    TElement *zone =
        cbZone_Adj->currentIndex() < 0
            ? nullptr
            : reinterpret_cast<TElement *>(cbZone_Adj->currentData().value<quintptr>());
    SetProps([&](TElement &e) {
        auto &tank = static_cast<S &>(e);
        tank.Set(S::Against_P, zone ? S::PlacedInZone : 0, UserChange);
        tank.Set(S::Against_S, 0, UserChange);
        tank.SetReference(zone);
    });
}

// The diameter follows from other values of the tank, so it is read again at each update.
void TfmItemSolarStock::UpdateDependent() {
    TfmElement::UpdateDependent();
    if (const S *tank = Tank())
        enStockdiameter->SetValue(tank->OuterDiameter());
}

// ---- collector ----------------------------------------------------------------------------------

TfmItemSolarCaptor::TfmItemSolarCaptor(TEditorContext &context, QWidget *parent)
    : TfmShadedItem(context, parent, "fmItemSolarCaptor") {
    resize(600, 560);
    const TMake m{ts__General};
    auto *grid = new QGridLayout(ts__General);
    int row = 0;
    // The casts in the two functions are unchecked, so this form must be given collectors only.
    const TGlazingRow cover = AddGlazingRow(
        *grid, row++, ts__General, "la__Glz_Type", "Type de capteurs:", "lcGlz_Type", "bbSearchGlz",
        "bbShowGlazing", GlzCollectorCover,
        [](const TElement &e) { return static_cast<const C &>(e).GetGlazing(); },
        [](TElement &e, const TGlazing *g, TSet f) {
            static_cast<C &>(e).SetGlazing(g, false, f);
        });
    lcGlz_Type = cover.Combo;
    bbSearchGlz = cover.Search;
    bbShowGlazing = cover.Show;
    // The returned row does not include its label, so it is looked up by object name. The result
    // is nullptr if no child has that name, hence the test in UpdateDependent.
    la__Glz_Type = ts__General->findChild<QLabel *>(QStringLiteral("la__Glz_Type"));
    // The efficiency η = a + b log10(I / ΔT) of the collector reads a and b from its cover.
    auto *curve = new QHBoxLayout;
    laGG = m.Label("la__SolarCoverA", "a");
    lbCoverA = m.Label("lbCoverA", "");
    auto *unitA = m.Label("la__SolarCoverAUnit", "[-]");
    laDescU = m.Label("la__SolarCoverB", "b");
    lbCoverB = m.Label("lbCoverB", "");
    auto *unitB = m.Label("la__SolarCoverBUnit", "[-]");
    for (QLabel *value : {lbCoverA, lbCoverB})
        value->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    for (QWidget *w : std::initializer_list<QWidget *>{laGG, lbCoverA, unitA})
        curve->addWidget(w);
    curve->addSpacing(16);
    for (QWidget *w : std::initializer_list<QWidget *>{laDescU, lbCoverB, unitB})
        curve->addWidget(w);
    curve->addStretch(1);
    // Kept together so that UpdateDependent can show or hide both coefficients with their captions
    // and units as one block.
    m_curve = {laGG, lbCoverA, unitA, laDescU, lbCoverB, unitB};
    grid->addLayout(curve, row++, 1, 1, 3);

    enArea_B = m.Number("enArea_B", -2, TValueRange::vrPositiveOrNull);
    QLabel *laArea = m.Label("la__SolarArea_B", "Surface [m²]");
    AddRow(*grid, row, laArea, enArea_B);
    Bind(C::Area_B, enArea_B).Label(laArea);
    enFrm_Fraction = m.Percent("enFrm_Fraction");
    // The frame is a share of the collector, so it cannot exceed the whole.
    enFrm_Fraction->SetMaxValue(100);
    la__Frm_Fraction = m.Label("la__SolarFrm_Fraction", "Fraction de cadre [%]");
    AddRow(*grid, row, la__Frm_Fraction, enFrm_Fraction);
    // The condition asks for the current norm each time it is evaluated. The multiplier and the
    // hot-water connection below use the opposite one.
    Bind(C::Frm_Fraction, enFrm_Fraction).Label(la__Frm_Fraction).ShownWhen([](const TElement &) {
        return !IsUk(NormIndex());
    });
    enOrientation = m.Number("enOrientation", -2, TValueRange::vrPositiveOrNull);
    buRosevent = m.Make<QPushButton>("buRosevent", "+");
    buRosevent->setAutoDefault(false);
    buRosevent->setFixedWidth(24);
    QLabel *laOrientation = m.Label("la__SolarOrientation", "Orientation (Sud=180°) [°]");
    AddRow(*grid, row, laOrientation, enOrientation, buRosevent);
    Bind(C::Orientation, enOrientation).Label(laOrientation);
    enIncline = m.Number("enIncline", -2, TValueRange::vrPositiveOrNull);
    QLabel *laIncline = m.Label("la__SolarIncline", "Inclinaison (Vertical=90°) [°]");
    AddRow(*grid, row, laIncline, enIncline);
    Bind(C::Incline, enIncline).Label(laIncline);
    enMultiplier = MakeCount(m, "enMultiplier", 1);
    la__NbObjectsSES = m.Label("la__NbObjectsSES", "Nb d'éléments (min 1):");
    AddRow(*grid, row, la__NbObjectsSES, enMultiplier);
    Bind(C::Multiplier, enMultiplier).Label(la__NbObjectsSES).ShownWhen([](const TElement &) {
        return IsUk(NormIndex());
    });
    cbSBEMSESDHW = m.Combo("cbSBEMSESDHW");
    la__SBEMSESDHW = m.Label("la__SBEMSESDHW", "DHW connection:");
    AddRow(*grid, row, la__SBEMSESDHW, cbSBEMSESDHW);
    // The choices are built from the collector's parent each time the function runs, so systems
    // added later are offered too. The binding's address is kept because AfterTranslate has to
    // change the text of its empty entry.
    m_dhw = &Bindings().BindElement(
        C::SBEMSESDHW, cbSBEMSESDHW,
        [](const TElement &x) {
            std::vector<std::pair<std::string, TElement *>> list;
            for (const TSystemOption &o : FillDHWSystemList(x.Parent()))
                list.emplace_back(o.Text, o.Element);
            return list;
        },
        true);
    m_dhw->Label(la__SBEMSESDHW).Norms(0).ShownWhen([](const TElement &) {
        return IsUk(NormIndex());
    });
    // The row after the last field takes the spare height, which keeps the fields together at the
    // top.
    grid->setRowStretch(row, 1);
    grid->setColumnStretch(1, 1);
    // RunCompass is read at the click and not when connecting, so it can be replaced after the
    // form is built. The direction comes back in whole degrees and goes into both the field and
    // the property.
    connect(buRosevent, &QPushButton::clicked, this, [this] {
        if (!Element())
            return;
        const int direction = PickDirection(this, enOrientation->Value(), RunCompass);
        enOrientation->SetValue(direction);
        SetPropValue(C::Orientation, static_cast<long double>(direction));
    });
}

void TfmItemSolarCaptor::AfterTranslate(int language) {
    TfmShadedItem::AfterTranslate(language);
    if (m_dhw)
        m_dhw->SetNoneText(TranslatedText("SBEMNone", "none"));
    // The list already shown still has the old text for no system, so it is loaded again. The
    // guard lasts to the end of the block and so covers the reload.
    if (TElement *e = Element()) {
        TUpdatingGuard guard(*this);
        m_dhw->Load(*e);
    }
}

// The shading is bound again for each element, after the base class has taken it over. The getters
// receive the element when they are called, so they read its current values.
void TfmItemSolarCaptor::SetElement(TElement &element) {
    TfmShadedItem::SetElement(element);
    BindShading(
        C::Shd, [](const TElement &e) { return static_cast<const C &>(e).ShadingReduction(); },
        [](const TElement &e) { return static_cast<const C &>(e).IsHorizontal(); });
}

// The base update runs first, so the visibility set here has the last word.
void TfmItemSolarCaptor::UpdateDependent() {
    TfmShadedItem::UpdateDependent();
    const bool uk = IsUk(NormIndex());
    // The list type is spelled out because a combo and buttons have different pointer types, from
    // which none could be deduced.
    for (QWidget *w : std::initializer_list<QWidget *>{lcGlz_Type, bbSearchGlz, bbShowGlazing})
        w->setVisible(!uk);
    for (QWidget *w : m_curve)
        w->setVisible(!uk);
    if (la__Glz_Type)
        la__Glz_Type->setVisible(!uk);
    // Without a collector the visibility above is still set, but the cover figures keep their
    // text. A collector without a cover empties both figures, so those of an earlier cover do not
    // linger.
    if (const auto *collector = dynamic_cast<const C *>(Element())) {
        const TGlazing *cover = collector->GetGlazing();
        lbCoverA->setText(cover ? QString::fromStdString(RoundToText(cover->U, 2)) : QString());
        lbCoverB->setText(cover ? QString::fromStdString(RoundToText(cover->Gg, 2)) : QString());
        // The cover drawn like an inherited value while it is the model's.
        SetTextColor(*lcGlz_Type, InheritedValueColor(collector->GlazingFollowsModel()));
    }
    // The tab is hidden before a page is chosen, because the shading page may be the one on
    // display when the method turns to UK.
    pcInfo->setTabVisible(pcInfo->indexOf(ts__Shadow), !uk);
    ShowFirstVisiblePage(*pcInfo, true);
}

} // namespace calv::ui
