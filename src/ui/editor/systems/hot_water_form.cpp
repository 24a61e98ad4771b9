/*
 * Builds the form of a hot water system and ties its controls to the element's properties. The
 * constructor creates the widgets group by group and then binds them, so that each binding finds
 * its input and label ready. Most values pass through bindings, but the fuel has its own path:
 * RefreshFuelList shows it and a handler on the combo writes it. The fuels offered depend on the
 * generator type, so that list is rebuilt on loading and after changes, before anything that
 * depends on it is updated.
 */
#include "ui/editor/systems/hot_water_form.h"

#include "core/toolbox/helpers.h"
#include "refdata/ncm_hvac.h"
#include "sbem/sbem_options.h"
#include "systems/hot_water.h"
#include "ui/editor/systems/system_widgets.h"

#include <QButtonGroup>
#include <QVBoxLayout>

namespace calv::ui {

namespace {

using W = TElemSysHotWater;

// Number inputs of this form accept zero and positive values; only the decimals differ.
TNumericField *Real(const TMake &m, const char *name, int decimal) {
    return m.Number(name, decimal, TValueRange::vrPositiveOrNull);
}

// The element has to be a TElemSysHotWater, as the cast does not check it. The notFound answer is
// dropped, and callers use the index alone.
int GeneratorOf(const TElement &e) {
    bool notFound = false;
    return static_cast<const W &>(e).GetDHWGeneratorIndex(notFound);
}

} // namespace

TfmSysHotWater::TfmSysHotWater(TEditorContext &context, QWidget *parent)
    : TfmElement(context, parent) {
    setObjectName(QStringLiteral("fmSysHotWater"));
    resize(520, 600);
    const TMake m{Body()};
    auto *page = new QVBoxLayout(Body());
    page->setContentsMargins(6, 6, 6, 6);

    // The generator.
    auto *source = m.Make<QGroupBox>("gb__SBEMDHWSource", "Hot water generator");
    const TMake s{source};
    auto *sg = new QGridLayout(source);
    int row = 0;
    rg__SBEMDHWGenerator = s.Make<QRadioButton>("rg__SBEMDHWGenerator", "Independent generator");
    rg__SBEMHVACGenerator = s.Make<QRadioButton>("rg__SBEMHVACGenerator", "Existing HVAC");
    auto *choice = new QButtonGroup(source);
    // The button ids are the values stored in SBEMDHWChoice: 0 for an independent generator, 1 for
    // an existing HVAC system. Changing them would change what is written to the element.
    choice->addButton(rg__SBEMDHWGenerator, 0);
    choice->addButton(rg__SBEMHVACGenerator, 1);
    cbSBEMDHWGenerator = s.Combo("cbSBEMDHWGenerator");
    FillOptions(*cbSBEMDHWGenerator, FillDHWGeneratorTypeList());
    cbSBEMFuel = s.Combo("cbSBEMFuel");
    ck__GeneratorPost98 = s.Make<QCheckBox>("ck__GeneratorPost98", "The generator is post 1998");
    cbSBEMDHWHVAC = s.Combo("cbSBEMDHWHVAC");
    sg->addWidget(rg__SBEMDHWGenerator, row++, 0, 1, 2);
    AddRow(*sg, row, s.Label("la__SBEMDHWGeneratorType", "Generator type:"), cbSBEMDHWGenerator);
    AddRow(*sg, row, s.Label("la__SBEMDHWFuel", "Fuel type:"), cbSBEMFuel);
    sg->addWidget(ck__GeneratorPost98, row++, 1);
    sg->addWidget(rg__SBEMHVACGenerator, row++, 0, 1, 2);
    AddRow(*sg, row, s.Label("la__SBEMDHWHVAC", "HVAC system:"), cbSBEMDHWHVAC);
    sg->setColumnStretch(1, 1);
    page->addWidget(source);

    // Its efficiency.
    gb__SBEMDHWGeneratorEff = m.Make<QGroupBox>("gb__SBEMDHWGeneratorEff", "Generator Efficiency");
    const TMake e{gb__SBEMDHWGeneratorEff};
    auto *eg = new QGridLayout(gb__SBEMDHWGeneratorEff);
    rg__SBEMDHWEfficiencyDefault =
        e.Make<QRadioButton>("rg__SBEMDHWEfficiencyDefault", "Default value");
    rg__SBEMDHWEfficiencyIntro =
        e.Make<QRadioButton>("rg__SBEMDHWEfficiencyIntro", "Seasonal efficiency");
    auto *efficiency = new QButtonGroup(gb__SBEMDHWGeneratorEff);
    // Here too the ids are the stored values: 0 takes the default efficiency, 1 the one typed in.
    efficiency->addButton(rg__SBEMDHWEfficiencyDefault, 0);
    efficiency->addButton(rg__SBEMDHWEfficiencyIntro, 1);
    // Starts empty; ShowDefaultEfficiency puts the number in once there is an element.
    laSBEMDHWEfficiencyValue = e.Label("laSBEMDHWEfficiencyValue", "");
    enSBEMDHWEfficiencyintroduced = Real(e, "enSBEMDHWEfficiencyintroduced", 3);
    // With the range set by Real, the field takes efficiencies from 0 to 10.
    enSBEMDHWEfficiencyintroduced->SetMaxValue(10);
    eg->addWidget(rg__SBEMDHWEfficiencyDefault, 0, 0);
    eg->addWidget(laSBEMDHWEfficiencyValue, 0, 1);
    eg->addWidget(rg__SBEMDHWEfficiencyIntro, 1, 0);
    eg->addWidget(enSBEMDHWEfficiencyintroduced, 1, 1);
    eg->setColumnStretch(2, 1);
    page->addWidget(gb__SBEMDHWGeneratorEff);

    // Storage.
    auto *storage = m.Make<QGroupBox>("gb__SBEMDHWStorage", "Storage");
    const TMake st{storage};
    auto *stg = new QGridLayout(storage);
    row = 0;
    ck__StorageSystem = st.Make<QCheckBox>("ck__StorageSystem", "Storage System");
    stg->addWidget(ck__StorageSystem, row++, 0, 1, 3);
    enVolume_net = Real(st, "enVolume_net", 2);
    enSBEMDHWStorageLos = Real(st, "enSBEMDHWStorageLos", 2);
    // The two labels are kept in variables because the bindings further down need them as well as
    // the layout.
    QLabel *laVolume = st.Label("la__SBEMDHWVolume", "Storage volume");
    QLabel *laLosses = st.Label("la__SBEMDHWStorageLos", "Storage losses");
    AddRow(*stg, row, laVolume, enVolume_net, st.Label("laUnitVolume", "[m³]"));
    AddRow(*stg, row, laLosses, enSBEMDHWStorageLos, st.Label("la__UnitStorageLos", "[MJ/month]"));
    stg->setColumnStretch(1, 1);
    page->addWidget(storage);

    // Secondary circulation.
    auto *loop = m.Make<QGroupBox>("gb__SBEMDHWSecondary", "Secondary circulation");
    const TMake l{loop};
    auto *lg = new QGridLayout(loop);
    row = 0;
    ck__SecondaryCirculation =
        l.Make<QCheckBox>("ck__SecondaryCirculation", "Secondary circulation");
    lg->addWidget(ck__SecondaryCirculation, row++, 0, 1, 3);
    enSBEMDHWPumpPower = Real(l, "enSBEMDHWPumpPower", 2);
    enSBEMDHWLoopLength = Real(l, "enSBEMDHWLoopLength", 2);
    enSBEMDHWCirculation = Real(l, "enSBEMDHWCirculation", 2);
    QLabel *laPump = l.Label("la__SBEMDHWPumpPower", "Pump power");
    QLabel *laLength = l.Label("la__SBEMDHWLoopLength", "Loop length");
    QLabel *laCirc = l.Label("la__SBEMDHWCirculation", "Circulation losses");
    AddRow(*lg, row, laPump, enSBEMDHWPumpPower, l.Label("laUnitPump", "[kW]"));
    AddRow(*lg, row, laLength, enSBEMDHWLoopLength, l.Label("laUnitLength", "[m]"));
    AddRow(*lg, row, laCirc, enSBEMDHWCirculation, l.Label("laUnitCirc", "[W/m]"));
    lg->setColumnStretch(1, 1);
    page->addWidget(loop);
    page->addStretch(1);

    // The multiplier is kept as stored: no input.
    const auto independent = [](const TElement &x) { return x.Get(W::SBEMDHWChoice) == 0; };
    const auto secondary = [](const TElement &x) { return x.Get(W::SBEMDHWSecondary) == 1; };
    const auto stored = [](const TElement &x) { return x.Get(W::SBEMDHWStorageChoice) == 1; };
    Bind(W::SBEMDHWChoice, choice);
    Bind(W::SBEMDHWEfficiencyChoice, efficiency).EnabledWhen(independent);
    // Looks only at the efficiency choice. The case of an HVAC generator needs no test here,
    // because UpdateDependent hides the whole efficiency group then.
    Bind(W::SBEMDHWEfficiency, enSBEMDHWEfficiencyintroduced).EnabledWhen([](const TElement &x) {
        return x.Get(W::SBEMDHWEfficiencyChoice) == 1;
    });
    Bind(W::SBEMDHWGeneratorPost98, ck__GeneratorPost98);
    Bind(W::SBEMDHWStorageChoice, ck__StorageSystem);
    Bind(W::Volume_net, enVolume_net).Label(laVolume).EnabledWhen(stored);
    Bind(W::SBEMDHWStorageLos, enSBEMDHWStorageLos).Label(laLosses).EnabledWhen(stored);
    Bind(W::SBEMDHWSecondary, ck__SecondaryCirculation);
    Bind(W::SBEMDHWPumpPower, enSBEMDHWPumpPower).Label(laPump).EnabledWhen(secondary);
    Bind(W::SBEMDHWLoopLength, enSBEMDHWLoopLength).Label(laLength).EnabledWhen(secondary);
    Bind(W::SBEMDHWCirculation, enSBEMDHWCirculation).Label(laCirc).EnabledWhen(secondary);
    // The combo's position is the generator's index, read and written through the element's index
    // functions. Setting nf to false makes the binding take the index as found in every case.
    BindIndex(
        W::SBEMDHWGenerator.Index, cbSBEMDHWGenerator,
        [](const TElement &x, bool &nf) {
            // An unknown type counts as the first.
            nf = false;
            return GeneratorOf(x);
        },
        [](TElement &x, int i, TSet f) { static_cast<W &>(x).SetDHWGeneratorByIndex(i, f); })
        .EnabledWhen(independent);
    // The choices are the HVAC systems listed for the element's parent, each given as its text and
    // the element it stands for. The combo is enabled in exactly the opposite case to the
    // generator type: a choice of 1 enables this one and disables the other.
    Bindings()
        .BindElement(
            W::SBEMDHWHVAC, cbSBEMDHWHVAC,
            [](const TElement &x) {
                std::vector<std::pair<std::string, TElement *>> list;
                for (const TSystemOption &o : FillHVACSystemList(x.Parent()))
                    list.emplace_back(o.Text, o.Element);
                return list;
            },
            false)
        .EnabledWhen([independent](const TElement &x) { return !independent(x); });
    // Fuel is written by hand because its position in the combo is not its index: the list holds
    // only the fuels of the current generator, and the item data carries the real index. activated
    // does not fire when RefreshFuelList sets the selection, so showing a fuel never writes one.
    connect(cbSBEMFuel, &QComboBox::activated, this, [this] {
        // Nothing chosen writes nothing.
        if (cbSBEMFuel->currentIndex() < 0)
            return;
        const int fuel = cbSBEMFuel->currentData().toInt();
        SetProps([&](TElement &x) { static_cast<W &>(x).SetFuelByIndex(fuel, UserChange); });
    });
}

// The fuel combo has no binding to load it, so it is filled here.
void TfmSysHotWater::LoadOwnControls() {
    RefreshFuelList();
}

void TfmSysHotWater::RefreshFuelList() {
    const TElement *e = Element();
    if (!e)
        return;
    // Held to the end of the function, so that the form counts as updating while the combo is
    // emptied, refilled and selected.
    TUpdatingGuard guard(*this);
    const int generator = GeneratorOf(*e);
    // The list has to match the generator before the fuel is looked up in it. A stored fuel that
    // this generator does not offer gives -1 from findData and shows no selection.
    FillOptions(*cbSBEMFuel, FillDHWFuelList(generator).options);
    bool notFound = false;
    const int fuel = static_cast<const W &>(*e).GetFuelIndex(notFound);
    cbSBEMFuel->setCurrentIndex(cbSBEMFuel->findData(fuel));
    ShowDefaultEfficiency();
}

// Takes the number from the element and not from the input field, so it has to run again whenever
// the generator or fuel may have changed.
void TfmSysHotWater::ShowDefaultEfficiency() {
    if (const TElement *e = Element())
        laSBEMDHWEfficiencyValue->setText(QString::fromStdString(
            FloatToText(static_cast<const W &>(*e).GetEffectiveDHWEfficiency(true))));
}

void TfmSysHotWater::UpdateDependent() {
    TfmElement::UpdateDependent();
    const TElement *e = Element();
    if (!e)
        return;
    // The fuels of the generator type, which may just have changed.
    RefreshFuelList();
    const bool independent = e->Get(W::SBEMDHWChoice) == 0;
    const int generator = GeneratorOf(*e);
    // The generator index is used directly as a position in SBEMDHWGeneratorTypes, so it has to
    // lie within that table. Its dateApplies entry tells whether the post 1998 box makes sense for
    // the type.
    ck__GeneratorPost98->setVisible(
        SBEMDHWGeneratorTypes[static_cast<std::size_t>(generator)].dateApplies);
    gb__SBEMDHWGeneratorEff->setVisible(independent);
    // Counted after the refresh above, so the number belongs to the current generator. With a
    // single fuel there is nothing to choose, and the combo stays disabled even for an independent
    // generator.
    cbSBEMFuel->setEnabled(independent && cbSBEMFuel->count() > 1);
    ShowDefaultEfficiency();
}

} // namespace calv::ui
