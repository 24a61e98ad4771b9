/*
 * Builds the editor for an HVAC system as a stack of two pages, one for SIA 380/4 and one for
 * SBEM, and keeps both in step with a TElemSysHVAC. Simple fields go through property bindings,
 * while choices that affect each other go through ChoiceChanged, which stores the choice, has
 * CheckSBEMSelections work out the consequences, and refills the lists. The result of that check,
 * m_view, drives the lists, the visible panels and the forced writes. UpdateDependent turns it
 * into m_defaults, which the override fields and result labels read, so m_view has to be current
 * before FillSBEMLists or UpdateDependent runs.
 */
#include "ui/editor/systems/hvac_form.h"

#include "core/toolbox/domain_codes.h"
#include "refdata/ncm_hvac.h"
#include "systems/sia380_4.h"
#include "ui/editor/systems/system_widgets.h"

#include <QAbstractItemView>
#include <QGroupBox>
#include <QPainter>
#include <QScrollArea>
#include <QVBoxLayout>

namespace calv::ui {

namespace {

using H = TElemSysHVAC;

// Width in pixels of the first column of the type list. The separator and the second column are
// placed relative to it, so with the 450 pixel row from sizeHint the second column gets 450 - 300
// - 4 = 146 pixels.
constexpr int NameWidth = 300;

// Creates the input for a value that replaces a default. The cap depends on the quantity: callers
// pass 1 for the radiant efficiency and 10 for the seasonal ratios and the fan power. The two
// auxiliary energy fields do not come through here and get no maximum.
TNumericField *Override(const TMake &m, const char *name, int decimal, long double max) {
    TNumericField *n = m.Number(name, decimal, TValueRange::vrPositiveOrNull);
    n->SetMaxValue(max);
    return n;
}

// Rebuilds a combo from the codes allowed at the moment. Each code is both the index into names
// and the item's data, because the position in a filtered list differs from the code. With Items
// {2, 5} and Selected 5, the combo shows two entries, findData(5) returns 1 and the second entry
// becomes current.
void FillList(QComboBox &combo, const THVACList &list, std::span<const std::string_view> names) {
    combo.clear();
    // The codes index names without a range check, so each one has to be at least 0 and below
    // names.size(). The text is built from pointer and length because a string_view need not end
    // in a zero byte.
    for (int i : list.Items)
        combo.addItem(
            QString::fromUtf8(names[static_cast<std::size_t>(i)].data(),
                              static_cast<qsizetype>(names[static_cast<std::size_t>(i)].size())),
            i);
    // A negative Selected leaves the combo blank. So does a code that is absent from Items, since
    // findData then returns -1.
    combo.setCurrentIndex(list.Selected < 0 ? -1 : combo.findData(list.Selected));
    combo.setEnabled(list.Enabled());
}

// Returns the code stored by FillList, not the position in the combo, so the result can be passed
// straight to the ByIndex setters. -1 means nothing is selected, and callers must test for it
// before storing.
int Selected(const QComboBox &combo) {
    return combo.currentIndex() < 0 ? -1 : combo.currentData().toInt();
}

} // namespace

// ---- the type list ------------------------------------------------------------------------------

void THVACTypeDelegate::paint(QPainter *painter, const QStyleOptionViewItem &option,
                              const QModelIndex &index) const {
    // The option arrives const and initStyleOption writes the state, palette and font of the row
    // into it, so a copy is needed.
    QStyleOptionViewItem o = option;
    initStyleOption(&o, index);
    const bool selected = (o.state & QStyle::State_Selected) != 0;
    // The view uses one painter for its rows, so the pen colours set below must not leak into the
    // next row. Every save needs the matching restore at the end.
    painter->save();
    // The base class paint is not called, so the background, including the highlight of the
    // selected row, has to be filled here before any text is drawn.
    painter->fillRect(o.rect, selected ? o.palette.highlight() : o.palette.base());
    painter->setPen(selected ? o.palette.highlightedText().color() : o.palette.text().color());
    // For a row starting at x = 0 the name begins at 2 and ends before 300, the separator is drawn
    // at 301 and the second text starts at 304. Both texts and the line derive from NameWidth, so
    // changing that constant moves them together.
    const QRect name(o.rect.left() + 2, o.rect.top(), NameWidth - 2, o.rect.height());
    painter->drawText(name, Qt::AlignVCenter | Qt::AlignLeft, index.data().toString());
    painter->setPen(o.palette.mid().color());
    painter->drawLine(o.rect.left() + NameWidth + 1, o.rect.top(), o.rect.left() + NameWidth + 1,
                      o.rect.bottom());
    // The pen was changed to the separator's colour, so the text colour has to be set again before
    // the second column is drawn.
    painter->setPen(selected ? o.palette.highlightedText().color() : o.palette.text().color());
    const QRect kind(o.rect.left() + NameWidth + 4, o.rect.top(), o.rect.width() - NameWidth - 4,
                     o.rect.height());
    painter->drawText(kind, Qt::AlignVCenter | Qt::AlignLeft, index.data(KindRole).toString());
    painter->restore();
}

// Keeps the height of the standard delegate but fixes the width, because the standard hint knows
// nothing of the second column. The 450 matches the minimum width given to the popup view in the
// constructor, so change both together.
QSize THVACTypeDelegate::sizeHint(const QStyleOptionViewItem &option,
                                  const QModelIndex &index) const {
    QSize s = QStyledItemDelegate::sizeHint(option, index);
    s.setWidth(450);
    return s;
}

// ---- the form ---------------------------------------------------------------------------------

TfmSysHVAC::TfmSysHVAC(TEditorContext &context, QWidget *parent) : TfmElement(context, parent) {
    setObjectName(QStringLiteral("fmSysHVAC"));
    resize(640, 660);
    auto *layout = new QVBoxLayout(Body());
    layout->setContentsMargins(4, 4, 4, 4);
    // Both pages are built whatever the norm is. UpdateDependent raises the right one, so a change
    // of norm needs no new form.
    pcGlobal = new QStackedWidget(Body());
    pcGlobal->setObjectName(QStringLiteral("pcGlobal"));
    layout->addWidget(pcGlobal);

    // ---- SIA 380/4
    tsHVACSIA3804 = new QWidget(pcGlobal);
    tsHVACSIA3804->setObjectName(QStringLiteral("tsHVACSIA3804"));
    pcGlobal->addWidget(tsHVACSIA3804);
    {
        const TMake m{tsHVACSIA3804};
        auto *page = new QVBoxLayout(tsHVACSIA3804);
        // Boxes go into the page in the order of the calls, so that order is also the order on
        // screen.
        const auto group = [&](const char *name, const char *title) {
            auto *box = m.Make<QGroupBox>(name, title);
            page->addWidget(box);
            return box;
        };
        QGroupBox *heat = group("gb__SIAHeating", "Chauffage");
        const TMake h{heat};
        auto *hg = new QGridLayout(heat);
        int row = 0;
        enHeatCovering = h.Percent("enHeatCovering", 1);
        enHeatEfficiency = h.Percent("enHeatEfficiency", 1);
        enHeatCirculationLosses =
            h.Number("enHeatCirculationLosses", 1, TValueRange::vrPositiveOrNull);
        ck__CirculationLosses__Heat =
            h.Make<QCheckBox>("ck__CirculationLosses__Heat", "Valeur connue");
        cbCirculationType1 = h.Combo("cbCirculationType1");
        AddRow(*hg, row, h.Label("la__SIAHeatCovering", "Taux de couverture [%]"), enHeatCovering);
        AddRow(*hg, row, h.Label("la__SIAHeatEfficiency", "Rendement [%]"), enHeatEfficiency);
        QLabel *circ = h.Label("la__SIACirculationLosses", "Pertes de distribution:");
        hg->addWidget(circ, row, 0);
        hg->addWidget(ck__CirculationLosses__Heat, row++, 1);
        // The loss field and the circulation type occupy the same cell. A grid layout places such
        // widgets on top of each other, so only one of them may be visible at a time; the
        // BindKnownValue call further down receives both together with their check box.
        hg->addWidget(enHeatCirculationLosses, row, 1);
        hg->addWidget(cbCirculationType1, row++, 1, 1, 2);

        QGroupBox *cool = group("gb__SIACooling", "Refroidissement");
        const TMake c{cool};
        auto *cg = new QGridLayout(cool);
        // The counter starts again because each box has a grid of its own.
        row = 0;
        enChillerCovering = c.Percent("enChillerCovering", 1);
        enChillerEfficiency = c.Percent("enChillerEfficiency", 1);
        AddRow(*cg, row, c.Label("la__SIAHeatCovering", "Taux de couverture [%]"),
               enChillerCovering);
        AddRow(*cg, row, c.Label("la__SIAHeatEfficiency", "Rendement [%]"), enChillerEfficiency);

        QGroupBox *dhw = group("gb__SIADHW", "Eau chaude sanitaire");
        const TMake d{dhw};
        auto *dg = new QGridLayout(dhw);
        row = 0;
        enDHWCovering = d.Percent("enDHWCovering", 1);
        enDHWEfficiency = d.Percent("enDHWEfficiency", 1);
        enDHWCirculationLosses =
            d.Number("enDHWCirculationLosses", 1, TValueRange::vrPositiveOrNull);
        ck__CirculationLosses__DHW =
            d.Make<QCheckBox>("ck__CirculationLosses__DHW", "Valeur connue");
        cbCirculationType2 = d.Combo("cbCirculationType2");
        enDHWStorageLos = d.Number("enDHWStorageLos", 1, TValueRange::vrPositiveOrNull);
        ck__CirculationLosses__DHWStor =
            d.Make<QCheckBox>("ck__CirculationLosses__DHWStor", "Valeur connue");
        enDHWVolume_net = d.Number("enDHWVolume_net", 1, TValueRange::vrPositiveOrNull);
        AddRow(*dg, row, d.Label("la__SIAHeatCovering", "Taux de couverture [%]"), enDHWCovering);
        AddRow(*dg, row, d.Label("la__SIAHeatEfficiency", "Rendement [%]"), enDHWEfficiency);
        dg->addWidget(d.Label("la__SIACirculationLosses", "Pertes de distribution:"), row, 0);
        dg->addWidget(ck__CirculationLosses__DHW, row++, 1);
        dg->addWidget(enDHWCirculationLosses, row, 1);
        dg->addWidget(cbCirculationType2, row++, 1, 1, 2);
        dg->addWidget(d.Label("la__SIAStorageLosses", "Pertes de stockage:"), row, 0);
        dg->addWidget(ck__CirculationLosses__DHWStor, row++, 1);
        // Loss and volume share one cell as in the distribution row above, and a single label
        // names both units.
        dg->addWidget(enDHWStorageLos, row, 1);
        dg->addWidget(enDHWVolume_net, row, 1);
        dg->addWidget(d.Label("la__SIAStorageUnit", "[MJ/an] ou volume [m³]"), row++, 2);

        auto *fuelRow = new QGridLayout;
        cbSIAFuel = m.Combo("cbSIAFuel");
        cbSIAFuel->setMinimumWidth(260);
        fuelRow->addWidget(m.Label("la__SIAFuel", "Agent énergétique:"), 0, 0);
        fuelRow->addWidget(cbSIAFuel, 0, 1);
        fuelRow->setColumnStretch(2, 1);
        page->addLayout(fuelRow);
        page->addStretch(1);

        Bind(H::HeatCovering, enHeatCovering);
        Bind(H::HeatEfficiency, enHeatEfficiency);
        Bind(H::HeatCirculationLosses, enHeatCirculationLosses);
        Bind(H::ChillerCovering, enChillerCovering);
        Bind(H::ChillerEfficiency, enChillerEfficiency);
        Bind(H::DHWCovering, enDHWCovering);
        Bind(H::DHWEfficiency, enDHWEfficiency);
        Bind(H::DHWCirculationLosses, enDHWCirculationLosses);
        Bind(H::DHWStorageLos, enDHWStorageLos);
        Bind(H::DHWVolume_net, enDHWVolume_net);
        // Turns a getter and setter of the HVAC class into the TElement callbacks that BindIndex
        // expects. The member pointers are captured by value, since the callbacks live on after
        // the constructor. The static_cast is unchecked, so these bindings hold only while the
        // form edits a TElemSysHVAC.
        const auto index = [](auto get, auto set) {
            return std::pair{TIndexGetter([get](const TElement &e, bool &nf) {
                                 return (static_cast<const H &>(e).*get)(nf);
                             }),
                             TIndexSetter([set](TElement &e, int i, TSet f) {
                                 (static_cast<H &>(e).*set)(i, f);
                             })};
        };
        auto [g1, s1] = index(&H::GetHeatCirculationTypeIndex, &H::SetHeatCirculationTypeByIndex);
        BindIndex(H::HeatCirculationType.Index, cbCirculationType1, g1, s1);
        auto [g2, s2] = index(&H::GetDHWCirculationTypeIndex, &H::SetDHWCirculationTypeByIndex);
        BindIndex(H::DHWCirculationType.Index, cbCirculationType2, g2, s2);
        auto [g3, s3] = index(&H::GetSIAFuelIndex, &H::SetSIAFuelByIndex);
        BindIndex(H::SIAFuel.Index, cbSIAFuel, g3, s3);
        Bindings().BindKnownValue(H::HeatCirculationLossesCheck, ck__CirculationLosses__Heat,
                                  enHeatCirculationLosses, cbCirculationType1);
        Bindings().BindKnownValue(H::DHWCirculationLossesCheck, ck__CirculationLosses__DHW,
                                  enDHWCirculationLosses, cbCirculationType2);
        // For storage, the counterpart of the known loss is a second numeric field, the volume,
        // where the two distribution losses have a combo.
        Bindings().BindKnownValue(H::DHWStorageLosCheck, ck__CirculationLosses__DHWStor,
                                  enDHWStorageLos, enDHWVolume_net);
    }

    // ---- UK
    tsHVACSBEM = new QWidget(pcGlobal);
    tsHVACSBEM->setObjectName(QStringLiteral("tsHVACSBEM"));
    pcGlobal->addWidget(tsHVACSBEM);
    const TMake m{tsHVACSBEM};
    auto *page = new QVBoxLayout(tsHVACSBEM);
    auto *top = new QGridLayout;
    cbHVACTypes = m.Combo("cbHVACTypes");
    // The combo is the delegate's parent, so the delegate is deleted along with it.
    cbHVACTypes->setItemDelegate(new THVACTypeDelegate(cbHVACTypes));
    cbHVACTypes->setMaxVisibleItems(15);
    cbHVACTypes->setMinimumWidth(300);
    // An entry may carry two texts separated by a bar. "Fan coil|Water" has its bar at position 8,
    // so left(8) gives the name "Fan coil" and mid(9) gives "Water", which goes under KindRole for
    // the delegate's second column. Without a bar the whole text is the name and the second column
    // is empty. The code is kept as item data, which is what LoadOwnControls searches for and
    // Selected returns.
    for (const NCMOption &o : FillHVACTypeList(true)) {
        const QString text = QString::fromStdString(o.text);
        const qsizetype bar = text.indexOf(u'|');
        cbHVACTypes->addItem(bar < 0 ? text : text.left(bar), o.code);
        cbHVACTypes->setItemData(cbHVACTypes->count() - 1, bar < 0 ? QString() : text.mid(bar + 1),
                                 THVACTypeDelegate::KindRole);
    }
    // The closed combo may be as narrow as 300 pixels, so the popup needs its own minimum width to
    // fit both columns.
    cbHVACTypes->view()->setMinimumWidth(450);
    top->addWidget(m.Label("la__SBEMHVACType", "HVAC system type:"), 0, 0);
    top->addWidget(cbHVACTypes, 0, 1);
    top->setColumnStretch(1, 1);
    page->addLayout(top);
    pcHVAC = new QTabWidget(tsHVACSBEM);
    pcHVAC->setObjectName(QStringLiteral("pcHVAC"));
    page->addWidget(pcHVAC);
    const auto tab = [&](const char *name, const char *title) {
        auto *w = new QWidget(pcHVAC);
        w->setObjectName(QString::fromLatin1(name));
        pcHVAC->addTab(w, QString::fromUtf8(title));
        return w;
    };
    // An override row: box, value, default, unit.
    const auto overrideRow = [](QGridLayout &g, int &row, QCheckBox *box, TNumericField *edit,
                                QLabel *def, QWidget *unit) {
        g.addWidget(box, row, 0);
        g.addWidget(edit, row, 1);
        g.addWidget(def, row, 2);
        // A null unit leaves the last column empty, as in the radiant efficiency row. The row
        // counter is taken by reference and moves on in either case.
        if (unit)
            g.addWidget(unit, row, 3);
        ++row;
    };

    // Heating
    QWidget *heating = tab("ts__SBEMHeating", "Heating");
    {
        const TMake t{heating};
        auto *g = new QGridLayout(heating);
        int row = 0;
        // These combos stay empty during construction. FillSBEMLists fills them from m_view,
        // because their entries depend on the system type and on the other choices.
        cbSBEMHeatSource = t.Combo("cbSBEMHeatSource");
        cbSBEMECAHS = t.Combo("cbSBEMECAHS");
        cbSBEMFuel = t.Combo("cbSBEMFuel");
        cbSBEMFuel->setMaxVisibleItems(10);
        g->addWidget(t.Label("la__SBEMHeatSource", "Heat source:"), row, 0);
        g->addWidget(cbSBEMHeatSource, row++, 1, 1, 3);
        g->addWidget(t.Label("la__SBEMECAList", "ECA list:"), row, 0);
        g->addWidget(cbSBEMECAHS, row++, 1, 1, 3);
        g->addWidget(t.Label("la__SBEMFuel", "Fuel type:"), row, 0);
        g->addWidget(cbSBEMFuel, row++, 1, 1, 3);
        ck__SBEMHVACHSGenLater =
            t.Make<QCheckBox>("ck__SBEMHVACHSGenLater", "it was installed on or after 1998");
        g->addWidget(ck__SBEMHVACHSGenLater, row++, 0, 1, 4);
        ck__SBEMHSCHP = t.Make<QCheckBox>("ck__SBEMHSCHP", "This system also uses CHP");
        g->addWidget(ck__SBEMHSCHP, row++, 0, 1, 4);
        g->addWidget(t.Label("la__RealValue", "Real value"), row, 1);
        g->addWidget(t.Label("la__Default", "Default"), row++, 2);
        ck__SBEMHeatEfficiency = t.Make<QCheckBox>("ck__SBEMHeatEfficiency",
                                                   "Seasonal energy efficiency ratio for heating");
        enSBEMHeatEfficiencyintroduced = Override(t, "enSBEMHeatEfficiencyintroduced", 3, 10);
        laSBEMHSEfficiencyValue = t.Label("laSBEMHSEfficiencyValue", "");
        overrideRow(*g, row, ck__SBEMHeatEfficiency, enSBEMHeatEfficiencyintroduced,
                    laSBEMHSEfficiencyValue, t.Label("la__ratio", "ratio"));
        ck__SBEMRadiant = t.Make<QCheckBox>("ck__SBEMRadiant", "Radiant efficiency");
        enSBEMRadiant = Override(t, "enSBEMRadiant", 3, 1);
        laSBEMRadiantValue = t.Label("laSBEMRadiantValue", "");
        overrideRow(*g, row, ck__SBEMRadiant, enSBEMRadiant, laSBEMRadiantValue, nullptr);
        // By now row is one past the last used row, so the stretch goes to an empty row and the
        // controls stay packed at the top.
        g->setRowStretch(row, 1);
        g->setColumnStretch(3, 1);
    }
    // Cooling
    QWidget *cooling = tab("ts__SBEMCooling", "Cooling");
    {
        auto *outer = new QVBoxLayout(cooling);
        // The message sits beside paCooling, not inside it, so it can still be seen when
        // UpdateDependent hides that panel. New cooling controls belong in the panel, otherwise
        // they stay visible for heating only systems.
        la__HVACHeatingOnlySystem = TMake{cooling}.Label(
            "la__HVACHeatingOnlySystem", "This HVAC system is a heating only system");
        outer->addWidget(la__HVACHeatingOnlySystem);
        paCooling = new QWidget(cooling);
        paCooling->setObjectName(QStringLiteral("paCooling"));
        outer->addWidget(paCooling);
        outer->addStretch(1);
        const TMake t{paCooling};
        auto *g = new QGridLayout(paCooling);
        g->setContentsMargins(0, 0, 0, 0);
        int row = 0;
        cbSBEMChillerType = t.Combo("cbSBEMChillerType");
        cbSBEMChillerPower = t.Combo("cbSBEMChillerPower");
        cbSBEMChillerECA = t.Combo("cbSBEMChillerECA");
        g->addWidget(t.Label("la__SBEMChillerType", "Chiller type:"), row, 0);
        g->addWidget(cbSBEMChillerType, row++, 1, 1, 3);
        g->addWidget(t.Label("la__SBEMChillerPower", "Chiller power:"), row, 0);
        g->addWidget(cbSBEMChillerPower, row++, 1, 1, 3);
        g->addWidget(t.Label("la2__SBEMECAList", "ECA list:"), row, 0);
        g->addWidget(cbSBEMChillerECA, row++, 1, 1, 3);
        g->addWidget(t.Label("la1__RealValue", "Real value"), row, 1);
        g->addWidget(t.Label("la1__Default", "Default"), row++, 2);
        ck__SBEMChillerEfficiency = t.Make<QCheckBox>(
            "ck__SBEMChillerEfficiency", "Seasonal energy efficiency ratio for cooling");
        enSBEMChillerEfficiencyintroduced = Override(t, "enSBEMChillerEfficiencyintroduced", 3, 10);
        laSBEMChillerEfficiencyValue = t.Label("laSBEMChillerEfficiencyValue", "");
        overrideRow(*g, row, ck__SBEMChillerEfficiency, enSBEMChillerEfficiencyintroduced,
                    laSBEMChillerEfficiencyValue, t.Label("la1__ratio", "ratio"));
        g->setColumnStretch(3, 1);
    }
    // Ventilation
    QWidget *ventilation = tab("ts__SBEMVentilation", "Ventilation");
    {
        auto *outer = new QVBoxLayout(ventilation);
        // As on the cooling tab, the message is kept outside the panel that gets hidden, so it can
        // explain why the controls are gone.
        la__HVACZonalVentilation =
            TMake{ventilation}.Label("la__HVACZonalVentilation",
                                     "For this HVAC system, Ventilation is defined at zone level");
        la__HVACZonalVentilation->setWordWrap(true);
        outer->addWidget(la__HVACZonalVentilation);
        paVentilation = new QWidget(ventilation);
        paVentilation->setObjectName(QStringLiteral("paVentilation"));
        outer->addWidget(paVentilation);
        outer->addStretch(1);
        const TMake t{paVentilation};
        auto *g = new QGridLayout(paVentilation);
        g->setContentsMargins(0, 0, 0, 0);
        int row = 0;
        cbSBEMHeatRecovery = t.Combo("cbSBEMHeatRecovery");
        g->addWidget(t.Label("la__SBEMHeatRecovery", "Heat recovery:"), row, 0);
        g->addWidget(cbSBEMHeatRecovery, row++, 1, 1, 3);
        g->addWidget(t.Label("la2__RealValue", "Real value"), row, 1);
        g->addWidget(t.Label("la2__Default", "Default"), row++, 2);
        ck__SBEMHeatRecSEFF =
            t.Make<QCheckBox>("ck__SBEMHeatRecSEFF", "Heat Rec. seasonal efficiency");
        enSBEMHeatRecSEFF = Override(t, "enSBEMHeatRecSEFF", 3, 10);
        laSBEMHeatRecSEFF = t.Label("laSBEMHeatRecSEFF", "");
        overrideRow(*g, row, ck__SBEMHeatRecSEFF, enSBEMHeatRecSEFF, laSBEMHeatRecSEFF,
                    t.Label("la2__ratio", "ratio"));
        ck__SBEMSpecificFanPower =
            t.Make<QCheckBox>("ck__SBEMSpecificFanPower", "Specific fan power");
        enSBEMSpecificFanPower = Override(t, "enSBEMSpecificFanPower", 3, 10);
        laSBEMSpecificFanPowerValue = t.Label("laSBEMSpecificFanPowerValue", "");
        overrideRow(*g, row, ck__SBEMSpecificFanPower, enSBEMSpecificFanPower,
                    laSBEMSpecificFanPowerValue, t.Label("laUnitSBEMSpecificFanPower", "[W/l/s]"));
        cbSBEMAHULeakage = t.Combo("cbSBEMAHULeakage");
        cbSBEMAHUCENLeakage = t.Combo("cbSBEMAHUCENLeakage");
        // Unlike the other combos of this page, these two are filled once, since nothing in the
        // form refills them later. They start disabled and UpdateDependent enables them when the
        // view shows ventilation.
        FillOptions(*cbSBEMAHULeakage, FillNCMAHULeakageList());
        FillOptions(*cbSBEMAHUCENLeakage, FillNCMCENLeakageList());
        cbSBEMAHULeakage->setEnabled(false);
        cbSBEMAHUCENLeakage->setEnabled(false);
        g->addWidget(t.Label("la__SBEMAHULeakage", "AHU leakage:"), row, 0);
        g->addWidget(cbSBEMAHULeakage, row++, 1, 1, 3);
        g->addWidget(t.Label("la__SBEMAHUCENLeakage", "Ductwork leakage (CEN class):"), row, 0);
        g->addWidget(cbSBEMAHUCENLeakage, row++, 1, 1, 3);
        la__SBEMTotalLeakage = t.Label("la__SBEMTotalLeakage", "Total leakage:");
        laSBEMAirLeakage = t.Label("laSBEMAirLeakage", "");
        g->addWidget(la__SBEMTotalLeakage, row, 0);
        g->addWidget(laSBEMAirLeakage, row++, 1);
        g->setColumnStretch(3, 1);
    }
    // Controls and auxiliary energy
    QWidget *controls = tab("ts__SBEMControls", "Controls");
    {
        const TMake t{controls};
        auto *g = new QGridLayout(controls);
        int row = 0;
        g->addWidget(t.Label("la3__RealValue", "Real value"), row, 1);
        g->addWidget(t.Label("la3__Default", "Default"), row++, 2);
        ck__SBEMHVACAuxEnergy = t.Make<QCheckBox>("ck__SBEMHVACAuxEnergy", "Auxiliary energy");
        enSBEMHVACAuxEnergy = t.Number("enSBEMHVACAuxEnergy", 3, TValueRange::vrPositiveOrNull);
        laSBEMHVACAuxEnergyValue = t.Label("laSBEMHVACAuxEnergyValue", "");
        overrideRow(*g, row, ck__SBEMHVACAuxEnergy, enSBEMHVACAuxEnergy, laSBEMHVACAuxEnergyValue,
                    t.Label("laUnitAuxEnergy", "[kWh/m2]"));
        ck__SBEMHVACAuxEnergyKWH =
            t.Make<QCheckBox>("ck__SBEMHVACAuxEnergyKWH", "Auxiliary energy per energy used");
        enSBEMHVACAuxEnergyKWH =
            t.Number("enSBEMHVACAuxEnergyKWH", 3, TValueRange::vrPositiveOrNull);
        laSBEMHVACAuxEnergyKWH = t.Label("laSBEMHVACAuxEnergyKWH", "");
        overrideRow(*g, row, ck__SBEMHVACAuxEnergyKWH, enSBEMHVACAuxEnergyKWH,
                    laSBEMHVACAuxEnergyKWH, t.Label("laUnitAuxEnergyKWH", "[kWh/kWh]"));
        ck__SBEMHVACProvisionMetering =
            t.Make<QCheckBox>("ck__SBEMHVACProvisionMetering", "Provision for metering");
        ck__SBEMHVACMTWithAlarm =
            t.Make<QCheckBox>("ck__SBEMHVACMTWithAlarm", "with warning of out-of-range values");
        g->addWidget(ck__SBEMHVACProvisionMetering, row++, 0, 1, 4);
        g->addWidget(ck__SBEMHVACMTWithAlarm, row++, 0, 1, 4);
        g->addWidget(t.Label("la__SBEMCTRLCorrection", "Control correction:"), row++, 0, 1, 4);
        const auto correction = [&](const char *box, const char *text, const char *edit,
                                    const char *label, QCheckBox *&b, TNumericField *&e,
                                    QLabel *&l) {
            // The last three parameters are references to the form's pointer members, so each call
            // builds a row and also sets the members. All three calls must therefore come before
            // correctionBinding, which reads those pointers.
            b = t.Make<QCheckBox>(box, text);
            e = t.Percent(edit, 1);
            e->SetMaxValue(100);
            l = t.Label(label, "");
            // The default and its percent sign share one grid column through a nested layout,
            // which keeps the sign next to the number.
            auto *line = new QHBoxLayout;
            line->addWidget(l);
            line->addWidget(t.Label("la__Percent", "%"));
            line->addStretch(1);
            g->addWidget(b, row, 0);
            g->addWidget(e, row, 1);
            g->addLayout(line, row++, 2);
        };
        correction("ckSBEMCTRLCorrection__Cooling", "Cooling", "enSBEMCTRLCCorrection",
                   "laSBEMCTRLCCorrection", ckSBEMCTRLCorrection__Cooling, enSBEMCTRLCCorrection,
                   laSBEMCTRLCCorrection);
        correction("ckSBEMCTRLCorrection__Heating", "Heating", "enSBEMCTRLHCorrection",
                   "laSBEMCTRLHCorrection", ckSBEMCTRLCorrection__Heating, enSBEMCTRLHCorrection,
                   laSBEMCTRLHCorrection);
        correction("ckSBEMCTRLCorrection__AuxEnergy", "Auxiliary energy", "enSBEMCTRLACorrection",
                   "laSBEMCTRLACorrection", ckSBEMCTRLCorrection__AuxEnergy, enSBEMCTRLACorrection,
                   laSBEMCTRLACorrection);
        g->setRowStretch(row, 1);
        g->setColumnStretch(3, 1);
    }
    // The figures the calculation receives.
    auto *figures = m.Make<QGroupBox>("gb__SysSeasEff", "System seasonal efficiencies");
    {
        const TMake t{figures};
        auto *g = new QGridLayout(figures);
        // These labels are output only. ShowSBEMDefaults writes them, and no binding touches them.
        laSysSeasEffHea = t.Label("laSysSeasEffHea", "");
        laSysSeasEffCoo = t.Label("laSysSeasEffCoo", "");
        laSysSeasEffAux = t.Label("laSysSeasEffAux", "");
        g->addWidget(t.Label("la__SysSeasEffHea", "Heating:"), 0, 0);
        g->addWidget(laSysSeasEffHea, 0, 1);
        g->addWidget(t.Label("la__SysSeasEffCoo", "Cooling:"), 0, 2);
        g->addWidget(laSysSeasEffCoo, 0, 3);
        g->addWidget(t.Label("la__SysSeasEffAux", "Auxiliary energy [kWh/m2]:"), 0, 4);
        g->addWidget(laSysSeasEffAux, 0, 5);
        g->setColumnStretch(6, 1);
    }
    // Added after the tab widget, so the figures stay in view below it whichever tab is open.
    page->addWidget(figures);

    // ---- bindings and handlers of the UK page
    const auto defaultOf = [this](long double THVACDefaults::*field) {
        // The callback reads m_defaults when it is called, not when it is bound, so the bindings
        // follow each recalculation without being set up again. It must not capture a value here,
        // because m_defaults is computed later, in UpdateDependent.
        return [this, field](const TElement &) { return m_defaults.*field; };
    };
    // Asks the combo and not the element. The combo therefore has to show the element's type
    // before any visibility rule is evaluated.
    const auto typeSelected = [this] { return cbHVACTypes->currentIndex() >= 0; };
    // Binds one override: the choice, the value, and the default to fall back on. The input shows
    // only when a type is selected and its box is ticked. The predicate outlives this constructor,
    // so it copies typeSelected and the box pointer; capturing them by reference would leave it
    // dangling.
    const auto overrideEdit = [&](PropId<Int> choice, PropId<Real> value, QCheckBox *box,
                                  TNumericField *edit, long double THVACDefaults::*field) {
        Bindings()
            .BindOverride(choice, value, box, edit, defaultOf(field))
            .ShownWhen([typeSelected, box](const TElement &) {
                return typeSelected() && box->isChecked();
            });
    };
    overrideEdit(H::SBEMHeatEfficiencyChoice, H::SBEMHeatEfficiency, ck__SBEMHeatEfficiency,
                 enSBEMHeatEfficiencyintroduced, &THVACDefaults::HeatGen);
    overrideEdit(H::SBEMHSRadiantChoice, H::SBEMHSRadiant, ck__SBEMRadiant, enSBEMRadiant,
                 &THVACDefaults::Radiant);
    overrideEdit(H::SBEMChillerEfficiencyChoice, H::SBEMChillerEfficiency,
                 ck__SBEMChillerEfficiency, enSBEMChillerEfficiencyintroduced,
                 &THVACDefaults::Chiller);
    overrideEdit(H::SBEMHeatRecSEFFChecked, H::SBEMHeatRecSEFF, ck__SBEMHeatRecSEFF,
                 enSBEMHeatRecSEFF, &THVACDefaults::HeatRecSEFF);
    overrideEdit(H::SBEMSpecificFanPowerChoice, H::SBEMSpecificFanPower, ck__SBEMSpecificFanPower,
                 enSBEMSpecificFanPower, &THVACDefaults::SpecificFanPower);
    overrideEdit(H::SBEMHVACAuxEnergyChecked, H::SBEMHVACAuxEnergy, ck__SBEMHVACAuxEnergy,
                 enSBEMHVACAuxEnergy, &THVACDefaults::AuxEnergy);
    overrideEdit(H::SBEMHVACAuxEnergyKWHChecked, H::SBEMHVACAuxEnergyKWH, ck__SBEMHVACAuxEnergyKWH,
                 enSBEMHVACAuxEnergyKWH, &THVACDefaults::AuxEnergyKWh);
    Bind(H::SBEMHSCHP, ck__SBEMHSCHP);
    // Follows the same visibility rule as overrideEdit but has no default to supply, so the box is
    // bound on its own and the value goes through BindComplement.
    const auto correctionBinding = [&](PropId<Int> check, PropId<Real> value, QCheckBox *box,
                                       TNumericField *edit) {
        Bind(check, box);
        Bindings().BindComplement(value, edit).ShownWhen([typeSelected, box](const TElement &) {
            return typeSelected() && box->isChecked();
        });
    };
    correctionBinding(H::SBEMCTRLCCorCheck, H::SBEMCTRLCCorrection, ckSBEMCTRLCorrection__Cooling,
                      enSBEMCTRLCCorrection);
    correctionBinding(H::SBEMCTRLHCorCheck, H::SBEMCTRLHCorrection, ckSBEMCTRLCorrection__Heating,
                      enSBEMCTRLHCorrection);
    correctionBinding(H::SBEMCTRLACorCheck, H::SBEMCTRLACorrection, ckSBEMCTRLCorrection__AuxEnergy,
                      enSBEMCTRLACorrection);
    // The leakage classes use plain index bindings, so picking one does not go through
    // ChoiceChanged and does not rebuild the other lists.
    BindIndex(
        H::SBEMAHULeakage.Index, cbSBEMAHULeakage,
        [](const TElement &e, bool &nf) {
            return static_cast<const H &>(e).GetAHULeakageIndex(nf);
        },
        [](TElement &e, int i, TSet f) { static_cast<H &>(e).SetAHULeakageByIndex(i, f); });
    BindIndex(
        H::SBEMAHUCENLeakage.Index, cbSBEMAHUCENLeakage,
        [](const TElement &e, bool &nf) {
            return static_cast<const H &>(e).GetAHUCENLeakageIndex(nf);
        },
        [](TElement &e, int i, TSet f) { static_cast<H &>(e).SetAHUCENLeakageByIndex(i, f); });

    const auto onChoice = [this](QComboBox *combo, void (H::*set)(int, TSet)) {
        // QComboBox emits activated for a user's pick but not for setCurrentIndex, so refilling
        // the lists does not come back here as a choice. The combo and the setter are captured by
        // value because the slot outlives onChoice. A missing selection is ignored.
        connect(combo, &QComboBox::activated, this, [this, combo, set] {
            const int index = Selected(*combo);
            if (index >= 0)
                ChoiceChanged([&](H &h) { (h.*set)(index, UserChange); });
        });
    };
    onChoice(cbHVACTypes, &H::SetHVACTypeByIndex);
    onChoice(cbSBEMHeatSource, &H::SetHeatSourceByIndex);
    onChoice(cbSBEMECAHS, &H::SetHeatSourceECAListByIndex);
    onChoice(cbSBEMHeatRecovery, &H::SetHeatRecoveryByIndex);
    onChoice(cbSBEMChillerType, &H::SetChillerTypeByIndex);
    onChoice(cbSBEMChillerPower, &H::SetChillerPowerByIndex);
    onChoice(cbSBEMChillerECA, &H::SetChillerECAListByIndex);
    // The fuel is stored directly, without ChoiceChanged, so this handler does not recheck the
    // other selections or rebuild their lists.
    connect(cbSBEMFuel, &QComboBox::activated, this, [this] {
        const int index = Selected(*cbSBEMFuel);
        if (index >= 0)
            SetProps([&](TElement &e) { static_cast<H &>(e).SetFuelByIndex(index, UserChange); });
    });
    // The box stands for one of two date codes, so both states store a value and unticking does
    // not clear the property. The change goes through ChoiceChanged because the selections are
    // checked again with the new date. The clicked signal is not emitted by setChecked, so
    // FillSBEMLists can set the box without ending up here.
    connect(ck__SBEMHVACHSGenLater, &QCheckBox::clicked, this, [this](bool checked) {
        ChoiceChanged([&](H &h) {
            h.Set(H::SBEMHVACHSBoilerDate, checked ? dcFrom1998 : dcBefore1998, UserChange);
        });
    });
    // Both boxes use one slot because together they encode a single property.
    connect(ck__SBEMHVACProvisionMetering, &QCheckBox::clicked, this,
            &TfmSysHVAC::ControlProvisionClicked);
    connect(ck__SBEMHVACMTWithAlarm, &QCheckBox::clicked, this,
            &TfmSysHVAC::ControlProvisionClicked);
}

TElemSysHVAC *TfmSysHVAC::System() const {
    // Gives null when the form has no element or one of another class. LoadOwnControls and
    // UpdateDependent test for this and leave the controls as they are.
    return dynamic_cast<TElemSysHVAC *>(Element());
}

void TfmSysHVAC::AfterTranslate(int language) {
    TfmElement::AfterTranslate(language);
    // Refilling a combo moves its current index, which is not an edit by the user, so the guard is
    // held until all three lists are complete.
    TUpdatingGuard guard(*this);
    FillComboFromEnum(*cbSIAFuel, SIAFuelTypeKeys, SIAFuelNames, true);
    FillComboFromEnum(*cbCirculationType1, SIAHeatCirculationKeys, SIAHeatCirculationNames, true);
    FillComboFromEnum(*cbCirculationType2, SIAHeatCirculationKeys, SIAHeatCirculationNames, true);
}

void TfmSysHVAC::LoadControls() {
    // Drops what an earlier load may have left. LoadOwnControls can return before it reaches the
    // assignment, and old writes would then be applied to a different element.
    m_pendingWrites.clear();
    TfmElement::LoadControls();
    // What the type forces is stored once the controls show the element, in one change.
    if (!m_pendingWrites.empty()) {
        // The writes are moved to a local before SetProps is called. If that change led to another
        // load, the member could be cleared or refilled without disturbing the list being applied,
        // and the same writes would not be applied twice.
        const std::vector<THVACWrite> writes = std::move(m_pendingWrites);
        m_pendingWrites.clear();
        SetProps([&](TElement &e) {
            ApplySBEMWrites(static_cast<H &>(e), writes, TSet::Modified | TSet::Notify);
        });
    }
}

void TfmSysHVAC::LoadOwnControls() {
    H *h = System();
    if (!h)
        return;
    bool notFound = false;
    const int type = h->GetHVACTypeIndex(notFound);
    // The combo is left blank both when the element reports no type and when its code is not among
    // the entries.
    cbHVACTypes->setCurrentIndex(notFound ? -1 : cbHVACTypes->findData(type));
    // One number holds both boxes: 1 is metering alone, 2 is metering with the warning, and any
    // other value leaves both unticked. ControlProvisionClicked encodes the boxes in the same way,
    // so change the two together.
    const int provision = h->Get(H::SBEMHVACControlProvision);
    ck__SBEMHVACProvisionMetering->setChecked(provision == 1 || provision == 2);
    ck__SBEMHVACMTWithAlarm->setChecked(provision == 2);
    // The second argument is true on loading and false after a user's choice, so the two calls are
    // not interchangeable. The view must be set before FillSBEMLists, which reads nothing else.
    m_view = CheckSBEMSelections(*h, true);
    FillSBEMLists();
    // Forced values are kept only for a known type under an SBEM norm. Without this test, merely
    // opening a system under another norm could modify it.
    if (m_view.TypeKnown && NormFamilyOf(NormIndex()) == FamilySbem)
        m_pendingWrites = m_view.Writes;
}

void TfmSysHVAC::ChoiceChanged(const std::function<void(TElemSysHVAC &)> &store) {
    // All steps run inside one SetProps call, so the choice and what follows from it are stored as
    // one change. The order matters: the check has to see the new choice, the forced values come
    // from that check, and the lists are drawn from it last.
    SetProps([&](TElement &e) {
        auto &h = static_cast<H &>(e);
        store(h);
        // The view is not computed again after its writes are applied, so the lists refilled below
        // show the selections this check arrived at.
        m_view = CheckSBEMSelections(h, false);
        ApplySBEMWrites(h, m_view.Writes, UserChange);
        TUpdatingGuard guard(*this);
        FillSBEMLists();
    });
}

void TfmSysHVAC::FillSBEMLists() {
    // ChoiceChanged already holds a guard when it calls this, while LoadOwnControls takes none of
    // its own, so the guard has to work when nested.
    TUpdatingGuard guard(*this);
    FillList(*cbSBEMHeatSource, m_view.HeatSource, NCMTableNames(NCMTable::HeatSource));
    FillList(*cbSBEMECAHS, m_view.HeatSourceECA, NCMTableNames(NCMTable::ECA));
    FillList(*cbSBEMFuel, m_view.Fuel, NCMTableNames(NCMTable::Fuel));
    FillList(*cbSBEMHeatRecovery, m_view.HeatRecovery, NCMTableNames(NCMTable::HeatRecovery));
    FillList(*cbSBEMChillerType, m_view.ChillerType, NCMTableNames(NCMTable::ChillerType));
    // The heat source and the chiller draw on the same ECA name table. Only the codes in their two
    // lists differ.
    FillList(*cbSBEMChillerECA, m_view.ChillerECA, NCMTableNames(NCMTable::ECA));
    FillList(*cbSBEMChillerPower, m_view.ChillerPower, NCMTableNames(NCMTable::ChillerPower));
    ck__SBEMHVACHSGenLater->setChecked(m_view.BoilerDateChecked);
}

void TfmSysHVAC::ControlProvisionClicked() {
    if (Updating())
        return;
    // With metering ticked the result is 1, or 2 if the warning is ticked too. Without metering it
    // is 0 whatever the warning box says, so going from both ticked to metering unticked takes the
    // value from 2 to 0.
    int provision = 0;
    if (ck__SBEMHVACProvisionMetering->isChecked())
        provision = ck__SBEMHVACMTWithAlarm->isChecked() ? 2 : 1;
    else {
        // The warning cannot stand without metering, so its box is cleared to match the stored 0.
        // Signals are blocked so that this correction is not taken for another change.
        const QSignalBlocker quiet(ck__SBEMHVACMTWithAlarm);
        ck__SBEMHVACMTWithAlarm->setChecked(false);
    }
    SetPropValue(H::SBEMHVACControlProvision, provision);
}

void TfmSysHVAC::UpdateDependent() {
    H *h = System();
    if (!h)
        return;
    const bool uk = NormFamilyOf(NormIndex()) == FamilySbem;
    // The defaults first: the override inputs take them.
    const bool typeSelected = cbHVACTypes->currentIndex() >= 0;
    // Needs the m_view of the latest check and runs for both norms, ahead of the early return. The
    // type counts as selected by the combo's state, the same test the visibility rules use.
    m_defaults = SBEMDefaults(*h, m_view, typeSelected);
    TfmElement::UpdateDependent();
    pcGlobal->setCurrentWidget(uk ? tsHVACSBEM : tsHVACSIA3804);
    // The remaining lines concern the SBEM page alone. Under another norm its controls keep their
    // last state, unseen.
    if (!uk)
        return;
    // What the type allows.
    ck__SBEMHVACHSGenLater->setVisible(m_view.BoilerDateShown);
    la__HVACZonalVentilation->setVisible(m_view.ZonalVentilation);
    paVentilation->setVisible(m_view.VentilationShown);
    // Disabling a box does not untick it. The visibility rule of its input looks at isChecked, so
    // a box that is ticked and then disabled can still have its input showing.
    ck__SBEMHeatRecSEFF->setEnabled(m_view.HeatRecSEFFEnabled);
    la__HVACHeatingOnlySystem->setVisible(m_view.HeatingOnly);
    paCooling->setVisible(m_view.CoolingShown);
    ck__SBEMRadiant->setEnabled(m_view.RadiantEnabled);
    for (QWidget *w : std::initializer_list<QWidget *>{cbSBEMAHULeakage, cbSBEMAHUCENLeakage})
        w->setEnabled(m_view.VentilationShown);
    // What asks for a type.
    for (QWidget *w : std::initializer_list<QWidget *>{
             ck__SBEMHSCHP, ck__SBEMHeatEfficiency, ck__SBEMHVACProvisionMetering,
             ckSBEMCTRLCorrection__Cooling, ckSBEMCTRLCorrection__Heating,
             ckSBEMCTRLCorrection__AuxEnergy, ck__SBEMHVACAuxEnergy})
        w->setEnabled(typeSelected);
    ck__SBEMHVACAuxEnergyKWH->setEnabled(typeSelected && m_view.AuxKWhEnabled);
    // The warning box is usable only while metering is ticked, which fits the rule in
    // ControlProvisionClicked that clears it otherwise.
    ck__SBEMHVACMTWithAlarm->setEnabled(typeSelected && ck__SBEMHVACProvisionMetering->isChecked());
    // Reads the enabled state set by the loop above, so it has to stay after it. The total leakage
    // then appears only with a selected type whose view shows ventilation.
    const bool leakage = typeSelected && cbSBEMAHULeakage->isEnabled();
    la__SBEMTotalLeakage->setVisible(leakage);
    laSBEMAirLeakage->setVisible(leakage);
    ShowSBEMDefaults();
}

void TfmSysHVAC::ShowSBEMDefaults() {
    // Reads m_defaults only and computes nothing, so it must follow the recalculation at the top
    // of UpdateDependent. The labels show the defaults even where an override is ticked, leaving
    // the user's value and the default side by side.
    const THVACDefaults &d = m_defaults;
    const auto show = [](QLabel *label, const std::string &text) {
        label->setText(QString::fromStdString(text));
    };
    show(laSBEMHSEfficiencyValue, DefaultText(d.HeatGen));
    show(laSBEMRadiantValue, DefaultText(d.Radiant));
    show(laSBEMChillerEfficiencyValue, DefaultText(d.Chiller));
    show(laSBEMHeatRecSEFF, DefaultText(d.HeatRecSEFF));
    show(laSBEMSpecificFanPowerValue, DefaultText(d.SpecificFanPower));
    show(laSBEMHVACAuxEnergyValue, DefaultText(d.AuxEnergy));
    show(laSBEMHVACAuxEnergyKWH, DefaultText(d.AuxEnergyKWh));
    show(laSBEMAirLeakage, DefaultText(d.Leakage));
    show(laSysSeasEffHea, FigureText(d.SeasonalHeating, 3));
    show(laSysSeasEffCoo, FigureText(d.SeasonalCooling, 3));
    show(laSysSeasEffAux, FigureText(d.SeasonalAux, 2));
    show(laSBEMCTRLCCorrection, CorrectionText(d.CoolingCorrection));
    show(laSBEMCTRLHCorrection, CorrectionText(d.HeatingCorrection));
    show(laSBEMCTRLACorrection, CorrectionText(d.AuxCorrection));
}

} // namespace calv::ui
