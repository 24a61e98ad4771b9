// The energy-system editors over copies of the shipped examples: the HVAC system's UK page
// (its rules as a table without widgets, then in the form), the hot-water, solar storage,
// collector, CHP, PV and wind editors; translations, pictures, bad texts and the file they
// leave.
#include "component_fixture.h"
#include "shots.h"
#include "translation_check.h"

#include <cmath>
#include <sstream>

#include "core/change_hub.h"
#include "core/toolbox/domain_codes.h"
#include "core/toolbox/helpers.h"
#include "refdata/ncm_hvac.h"
#include "systems/hot_water.h"
#include "systems/hvac.h"
#include "systems/solar.h"
#include "systems/uk_systems.h"
#include "ui/editor/container_logic.h"
#include "ui/editor/envelope/rose_vent.h"
#include "ui/editor/property_grid_form.h"
#include "ui/editor/systems/hot_water_form.h"
#include "ui/editor/systems/hvac_form.h"
#include "ui/editor/systems/solar_forms.h"
#include "ui/editor/systems/uk_system_forms.h"

namespace calv::test {
namespace {

using H = TElemSysHVAC;
using ui::THVACChoice;
using ui::THVACWrite;

// The first index below count not in the set; -1 when every one is.
int NotIn(unsigned set, int count) {
    // The search goes upwards and stops at the first gap, so a set holding 0, 1 and 2 gives 3 for
    // a count of 4. Callers use the index as a value the type forbids and so have to rule out -1
    // before storing it.
    for (int i = 0; i < count; ++i)
        if (!InNCMSet(set, i))
            return i;
    return -1;
}

// Common ground for the tests below. A test opens a copy of an example, looks an element up by
// name, may store a state in it, starts the count with CountChanges and then opens the editor or
// acts on it. The order matters: what is stored before CountChanges is not counted, while what the
// editor repairs on opening is counted only if CountChanges came first. The counter and its
// subscription are the state the helpers share.
class SystemEditor : public ComponentEditorTest {
protected:
    // The name must be that of an HVAC system of the open project. The reference belongs to that
    // project, so a test that opens another copy has to look the system up again.
    H &Hvac(const char *name) { return *dynamic_cast<H *>(Find(name)); }
    // Counts the change notifications of the element from now on; the project unmodified.
    void CountChanges(const TElement &e) {
        // The flags are cleared on the building and on its elements, so a later Modified() tells
        // only of what happened after this call and not of the test's own preparation.
        Building().SetModified(false);
        ForEachOfKind(Building(), eltElement, [](TElement &x) { x.SetModified(false); });
        changes = 0;
        // The handler keeps a reference to the element and compares addresses, so the element has
        // to outlive the subscription. Changes of other elements and other kinds of event are left
        // out of the count. A second CountChanges replaces the first subscription; were both
        // alive, one edit would count twice, and the tank zone test relies on getting 1 after its
        // second call.
        connection = dm->ChangeHub().Subscribe([this, &e](const TChangeEvent &ev) {
            if (ev.Kind == TChangeKind::ElementChanged && ev.Element == &e)
                ++changes;
        });
    }
    // The item is found by its data, not by its row, because a list may leave codes out and then
    // row and code differ. The assertion ends only this helper when the item is missing; the
    // calling test goes on with its choice not made.
    static void Choose(QComboBox &combo, int data) {
        const int i = combo.findData(data);
        ASSERT_GE(i, 0) << combo.objectName().toStdString() << " has no item " << data;
        combo.setCurrentIndex(i);
        // Qt sends activated only when a user picks an item, not on setCurrentIndex, so it is sent
        // by hand. It also goes out when the item was already the current one, which lets a test
        // repeat a choice as a user could.
        emit combo.activated(i);
    }
    static std::string Text(const QLabel &l) { return l.text().toStdString(); }
    // What "calc FILE --systems" prints; code: its exit status, -1 when it crashed.
    std::string CalcSystems(const std::string &file, int &code) {
        QProcess cli;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert(QStringLiteral("CALVANE_DATA"), QString::fromStdString(ShippedDataFolder()));
        // The command runs as a process of its own with a user folder inside the test's temporary
        // one, while the shipped data are the same for each run. Two runs therefore differ only
        // through the project file they are given.
        env.insert(QStringLiteral("CALVANE_USER"), QString::fromStdString(tmp.File("cli")));
        cli.setProcessEnvironment(env);
        cli.start(QStringLiteral(CALV_CLI), {QStringLiteral("calc"), QString::fromStdString(file),
                                             QStringLiteral("--systems")});
        EXPECT_TRUE(cli.waitForFinished(60000));
        // QProcess gives a meaningful exit code only after a normal exit. With -1 for the other
        // case, the callers' comparison with 0 fails on a crash as well as on a reported error.
        code = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
        // Standard output comes first and the error text is appended. Tests that compare two runs
        // thus compare their messages too, and a failed assertion that prints the result shows why
        // the command stopped.
        return cli.readAllStandardOutput().toStdString() + cli.readAllStandardError().toStdString();
    }
    // Saves the project as it stands in memory and lets the command calculate it, so an edit that
    // leaves an unreadable or refused file shows up here. Only the first 2000 characters are
    // printed on failure, to keep the test log readable.
    void ExpectTheSystemsCalculate() {
        const std::string file = tmp.File("systems.bld");
        ASSERT_TRUE(dm->SaveProject(file));
        int code = -1;
        const std::string printed = CalcSystems(file, code);
        EXPECT_EQ(code, 0) << printed.substr(0, 2000);
    }
    int changes = 0;
    // A member, so that the subscription lasts from CountChanges to the checks of the test. It is
    // declared after the counter and hence destroyed before it, so the handler has no time in
    // which it could write to a counter already gone.
    TChangeConnection connection;
};

// ---- the UK page's rules, without widgets ------------------------------------------------------

// One table over stored states: what the page lists, selects and stores when the form opens and
// when the user changes a choice.
TEST_F(SystemEditor, TheUkPageRulesOverStoredStates) {
    OpenCopy("uk_office.bld");
    H &vav = Hvac("Single-duct VAV");
    const TSBEMHVACGenTypes &vavType = SBEMHVACGenTypes[10];
    // The forbidden values are searched in the type's own sets instead of being written as
    // numbers, so the rows stay right when the table changes. The searches cover 14 heat sources
    // and 4 chiller types.
    const int forbiddenSource = NotIn(vavType.HeatSources, 14);
    const int forbiddenChiller = NotIn(vavType.ChillerTypes, 4);
    // NotIn gives -1 when the type allows everything. The rows would then store no forbidden value
    // and prove nothing, so the test stops here.
    ASSERT_GE(forbiddenSource, 0);
    ASSERT_GE(forbiddenChiller, 0);
    // One case of the table: store puts the system into a state, fromLoad tells the rules whether
    // the form is opening (true) or the user has changed something (false), and expect checks the
    // page view that comes back.
    struct Row {
        const char *what;
        std::function<void(H &)> store;
        bool fromLoad;
        std::function<void(const ui::THVACPageView &)> expect;
    };
    // Asks whether a choice is to be written at all, whatever the value. Rows that also care about
    // the value search for the whole THVACWrite instead.
    const auto has = [](const ui::THVACPageView &v, THVACChoice c) {
        for (const THVACWrite &w : v.Writes)
            if (w.Choice == c)
                return true;
        return false;
    };
    const std::vector<Row> rows{
        {"a heat source the type forbids opens unselected and is not repaired",
         [&](H &h) { h.SetHeatSourceByIndex(forbiddenSource); }, true,
         [&](const ui::THVACPageView &v) {
             // The type itself is known, so the list of heat sources is filled, but the stored one
             // is not in it. The ECA and fuel lists depend on the selected heat source and stay
             // empty without one. No write is asked for, so merely opening the form keeps the
             // stored value.
             EXPECT_TRUE(v.TypeKnown);
             EXPECT_EQ(v.HeatSource.Selected, -1);
             EXPECT_FALSE(v.HeatSource.Items.empty());
             EXPECT_TRUE(v.HeatSourceECA.Items.empty());
             EXPECT_TRUE(v.Fuel.Items.empty());
             EXPECT_FALSE(has(v, THVACChoice::HeatSource));
             EXPECT_FALSE(has(v, THVACChoice::Fuel));
         }},
        {"after a user's change it takes the type's default",
         [&](H &h) { h.SetHeatSourceByIndex(forbiddenSource); }, false,
         [&](const ui::THVACPageView &v) {
             // The stored state is the same as in the row before; only fromLoad differs. The
             // default is now both selected and among the writes, and with a heat source selected
             // the dependent ECA list is filled again.
             EXPECT_EQ(v.HeatSource.Selected, vavType.DefaultHeatSource);
             EXPECT_TRUE((std::find(v.Writes.begin(), v.Writes.end(),
                                    THVACWrite{THVACChoice::HeatSource,
                                               vavType.DefaultHeatSource}) != v.Writes.end()));
             EXPECT_FALSE(v.HeatSourceECA.Items.empty());
         }},
        {"a chiller type the type forbids opens unselected but is stored at once",
         [&](H &h) { h.SetChillerTypeByIndex(forbiddenChiller); }, true,
         [&](const ui::THVACPageView &v) {
             // Unlike the heat source, the chiller is written even while loading. The view still
             // shows no selection, so what the page displays and what it asks to store differ here
             // on purpose of the rule: -1 in the list, the type's default in the writes.
             EXPECT_EQ(v.ChillerType.Selected, -1);
             EXPECT_TRUE(v.ChillerECA.Items.empty());
             EXPECT_TRUE(v.ChillerPower.Items.empty());
             EXPECT_TRUE((std::find(v.Writes.begin(), v.Writes.end(),
                                    THVACWrite{THVACChoice::ChillerType,
                                               vavType.DefaultChillerType}) != v.Writes.end()));
             EXPECT_TRUE(v.CoolingShown);
             EXPECT_FALSE(v.HeatingOnly);
         }},
        {"a heating-only type hides the cooling block", [&](H &h) { h.SetHVACTypeByIndex(0); },
         false,
         [&](const ui::THVACPageView &v) {
             EXPECT_FALSE(v.CoolingShown);
             EXPECT_TRUE(v.HeatingOnly);
             // Every list holds only what type 0 allows, its choice selected.
             for (int i : v.HeatSource.Items)
                 EXPECT_TRUE(InNCMSet(SBEMHVACGenTypes[0].HeatSources, i));
             EXPECT_GE(v.HeatSource.Selected, 0);
         }},
        {"an unknown type leaves every list empty",
         [&](H &h) { h.Set(H::SBEMHVACType, std::string("no such type")); }, true,
         [&](const ui::THVACPageView &v) {
             // Without a known type there is no set to filter the lists by, so all seven are empty
             // and disabled. The writes have to be empty as well, otherwise opening a project with
             // an unfamiliar type name would overwrite its data.
             EXPECT_FALSE(v.TypeKnown);
             for (const ui::THVACList *l :
                  {&v.HeatSource, &v.HeatSourceECA, &v.Fuel, &v.HeatRecovery, &v.ChillerType,
                   &v.ChillerPower, &v.ChillerECA}) {
                 EXPECT_TRUE(l->Items.empty());
                 EXPECT_FALSE(l->Enabled());
             }
             EXPECT_TRUE(v.Writes.empty());
             EXPECT_FALSE(v.CoolingShown || v.VentilationShown || v.RadiantEnabled);
         }},
    };
    for (const Row &row : rows) {
        SCOPED_TRACE(row.what);
        // A fresh VAV system each time.
        OpenCopy("uk_office.bld");
        // Looked up again in each round, since the system must belong to the copy just opened.
        // This also keeps the state stored by one row out of the next.
        H &h = Hvac("Single-duct VAV");
        row.store(h);
        // Read after the row has stored its state and before the rules run, so that the comparison
        // at the end catches a write made by CheckSBEMSelections itself. The function only lists
        // writes in its view; storing them is left to the form.
        const std::string before = h.Get(H::SBEMHeatSource);
        const ui::THVACPageView v = ui::CheckSBEMSelections(h, row.fromLoad);
        row.expect(v);
        EXPECT_EQ(h.Get(H::SBEMHeatSource), before) << "the rules store nothing themselves";
    }
    (void)vav;
}

// ---- the HVAC form -----------------------------------------------------------------------------

// The figures the engine receives, worked in the systems' tests: radiators 0.65 (generator) and
// 0.58 x 0.65 / 0.65 = 0.58 (system); the VAV system's cooling 1.3986 / 1.00756 = 1.388 and its
// leakage 0.21 (AHU class 0 plus CEN class 0).
TEST_F(SystemEditor, TheUkPageShowsTheFiguresOfTheExample) {
    OpenCopy("uk_office.bld");
    auto &radiators = EditorOf<ui::TfmSysHVAC>(Hvac("Radiators"));
    EXPECT_EQ(radiators.pcGlobal->currentWidget(), radiators.tsHVACSBEM);
    EXPECT_EQ(Text(*radiators.laSBEMHSEfficiencyValue), "0.65");
    EXPECT_EQ(Text(*radiators.laSysSeasEffHea), "0.58");
    auto &vav = EditorOf<ui::TfmSysHVAC>(Hvac("Single-duct VAV"));
    EXPECT_EQ(Text(*vav.laSysSeasEffCoo), "1.388");
    // The type list: the name alone when closed, the kind in the list's second column.
    EXPECT_EQ(vav.cbHVACTypes->currentText(), QStringLiteral("Single-duct VAV"));
    // The kind is kept as extra item data under the delegate's role, which is why the closed box
    // can show the name alone. Types 0 and 10 stand for the two kinds: heating only, and heating
    // with cooling.
    EXPECT_EQ(vav.cbHVACTypes->itemData(0, ui::THVACTypeDelegate::KindRole).toString(),
              QStringLiteral("Heating"));
    EXPECT_EQ(vav.cbHVACTypes->itemData(10, ui::THVACTypeDelegate::KindRole).toString(),
              QStringLiteral("Heating and Cooling"));
    EXPECT_NE(dynamic_cast<ui::THVACTypeDelegate *>(vav.cbHVACTypes->itemDelegate()), nullptr);
    // The order is needed for the picture: the form must be on screen before its list can open,
    // and the events must be processed before the list is laid out and painted. The list is a
    // window of its own, hence the picture is taken of the view's window and not of the form.
    vav.show();
    vav.cbHVACTypes->showPopup();
    QCoreApplication::processEvents();
    EXPECT_TRUE(SaveShot(*vav.cbHVACTypes->view()->window(), "fmSysHVAC_type_list"));
    vav.cbHVACTypes->hidePopup();
    EXPECT_EQ(Text(*vav.laSBEMAirLeakage), "0.21");
    CloseAll();
}

TEST_F(SystemEditor, AForbiddenChillerIsRepairedOnOpeningWithOneNotification) {
    OpenCopy("uk_office.bld");
    H &h = Hvac("Single-duct VAV");
    const int forbidden = NotIn(SBEMHVACGenTypes[10].ChillerTypes, 4);
    h.SetChillerTypeByIndex(forbidden);
    // Placed between storing the forbidden chiller and opening the editor: the preparation must
    // not count, and the repair, which happens while the form opens, must.
    CountChanges(h);
    auto &f = EditorOf<ui::TfmSysHVAC>(h);
    // The box stays unselected although the default has just been stored, since the page shows the
    // view worked out from the state before the write. This is the form's side of the chiller row
    // in the rules' table above.
    EXPECT_EQ(f.cbSBEMChillerType->currentIndex(), -1);
    EXPECT_EQ(h.Get(H::SBEMChillerType),
              NCMIdAt(NCMTable::ChillerType, SBEMHVACGenTypes[10].DefaultChillerType));
    EXPECT_TRUE(h.Modified());
    EXPECT_EQ(changes, 1);
    CloseAll();
}

TEST_F(SystemEditor, AForbiddenHeatSourceWaitsForTheFirstChange) {
    OpenCopy("uk_office.bld");
    H &h = Hvac("Single-duct VAV");
    const TSBEMHVACGenTypes &type = SBEMHVACGenTypes[10];
    h.SetHeatSourceByIndex(NotIn(type.HeatSources, 14));
    // Kept to show that opening the form leaves the forbidden value in place: the text has to be
    // the same afterwards and the count still 0.
    const std::string stored = h.Get(H::SBEMHeatSource);
    CountChanges(h);
    auto &f = EditorOf<ui::TfmSysHVAC>(h);
    EXPECT_EQ(f.cbSBEMHeatSource->currentIndex(), -1);
    EXPECT_EQ(f.cbSBEMECAHS->count(), 0);
    EXPECT_EQ(f.cbSBEMFuel->count(), 0);
    EXPECT_EQ(h.Get(H::SBEMHeatSource), stored);
    EXPECT_EQ(changes, 0);
    // A change of another type-dependent choice stores the type's default heat source.
    Choose(*f.cbSBEMChillerPower, f.cbSBEMChillerPower->itemData(0).toInt());
    // The chiller power was activated, not the heat source. Any such choice runs the rules again
    // with the leniency of loading gone, so the default heat source is stored along with it, its
    // fuels appear, and both writes reach listeners as one notification.
    EXPECT_EQ(h.Get(H::SBEMHeatSource), NCMIdAt(NCMTable::HeatSource, type.DefaultHeatSource));
    EXPECT_EQ(f.cbSBEMHeatSource->currentData().toInt(), type.DefaultHeatSource);
    EXPECT_GT(f.cbSBEMFuel->count(), 0);
    EXPECT_EQ(changes, 1);
    CloseAll();
}

TEST_F(SystemEditor, AnotherTypeRefillsTheListsInOneChange) {
    OpenCopy("uk_office.bld");
    H &h = Hvac("Single-duct VAV");
    auto &f = EditorOf<ui::TfmSysHVAC>(h);
    f.show();
    // isHidden is asked here and below instead of isVisible: it tells whether the widget itself
    // was hidden, whereas isVisible would also be false for a widget on a tab that is not in
    // front.
    EXPECT_FALSE(f.paCooling->isHidden());
    CountChanges(h);
    Choose(*f.cbHVACTypes, 0);
    EXPECT_EQ(changes, 1);
    bool notFound = true;
    EXPECT_EQ(h.GetHVACTypeIndex(notFound), 0);
    EXPECT_TRUE(f.paCooling->isHidden());
    EXPECT_FALSE(f.la__HVACHeatingOnlySystem->isHidden());
    // The lists hold the type's choices, each selected.
    EXPECT_GE(f.cbSBEMHeatSource->currentIndex(), 0);
    EXPECT_GE(f.cbSBEMECAHS->currentIndex(), 0);
    // The rules are run once more on what the form stored. A consistent state asks for no further
    // write, so each one left over is a choice the form changed or showed without storing it, and
    // it is reported with its value.
    const ui::THVACPageView again = ui::CheckSBEMSelections(h, false);
    for (const THVACWrite &w : again.Writes)
        ADD_FAILURE() << "not stored: choice " << static_cast<int>(w.Choice) << " = " << w.Value;
    CloseAll();
}

TEST_F(SystemEditor, AnOverrideBoxStoresTheDefaultBeforeTheChoice) {
    OpenCopy("uk_office.bld");
    H &h = Hvac("Radiators");
    auto &f = EditorOf<ui::TfmSysHVAC>(h);
    f.show();
    CountChanges(h);
    // The first click finds no own value, so the default efficiency is stored together with the
    // choice. Both belong to one notification: a listener that saw the choice without its value
    // would calculate with the wrong figure.
    f.ck__SBEMHeatEfficiency->click();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(h.Get(H::SBEMHeatEfficiencyChoice), 1);
    // Compared with a long double literal and without tolerance. Where long double is wider than
    // double, a value that had passed through a double would differ from 0.65L and fail.
    EXPECT_EQ(h.Get(H::SBEMHeatEfficiency), 0.65L);
    EXPECT_FALSE(f.enSBEMHeatEfficiencyintroduced->isHidden());
    f.ck__SBEMHeatEfficiency->click(); // off
    // The text is entered while the box is off. Ticking the box again must then keep 0.9: the
    // default is filled in only where there is no value yet, so a figure the user gave earlier is
    // not lost by switching the box off and on.
    Type(*f.enSBEMHeatEfficiencyintroduced, QStringLiteral("0.9"));
    f.ck__SBEMHeatEfficiency->click(); // on, with a value
    EXPECT_EQ(h.Get(H::SBEMHeatEfficiency), 0.9L);
    EXPECT_EQ(h.Get(H::SBEMHeatEfficiencyChoice), 1);
    CloseAll();
}

TEST_F(SystemEditor, MeteringCorrectionsAndLeakage) {
    OpenCopy("uk_office.bld");
    H &h = Hvac("Single-duct VAV");
    // Stored before the form opens, as the value 2 means metering with the alarm. Unticking
    // metering must take the alarm with it: the provision goes from 2 straight to 0, both boxes
    // are clear, and listeners hear of it once.
    h.Set(H::SBEMHVACControlProvision, 2);
    auto &f = EditorOf<ui::TfmSysHVAC>(h);
    f.show();
    EXPECT_TRUE(f.ck__SBEMHVACMTWithAlarm->isChecked());
    CountChanges(h);
    f.ck__SBEMHVACProvisionMetering->click();
    EXPECT_EQ(h.Get(H::SBEMHVACControlProvision), 0);
    EXPECT_FALSE(f.ck__SBEMHVACMTWithAlarm->isChecked());
    EXPECT_EQ(changes, 1);
    // A correction shown as 5 % stores 1 - 0.05.
    f.ckSBEMCTRLCorrection__Cooling->click();
    EXPECT_EQ(h.Get(H::SBEMCTRLCCorCheck), 1);
    Type(*f.enSBEMCTRLCCorrection, QStringLiteral("5"));
    // The field holds a reduction in per cent, the property the factor that remains: 5 gives 1 - 5
    // / 100 = 0.95. The small tolerance allows for the rounding of that subtraction.
    EXPECT_NEAR(static_cast<double>(h.Get(H::SBEMCTRLCCorrection)), 0.95, 1e-15);
    // Leakage classes by their list index.
    EXPECT_TRUE(f.cbSBEMAHULeakage->isEnabled());
    Choose(*f.cbSBEMAHUCENLeakage, 1);
    // Starts as true, so the check that it is false afterwards proves that the lookup set it and
    // found the class, and that the 1 is not just a fallback.
    bool notFound = true;
    EXPECT_EQ(h.GetAHUCENLeakageIndex(notFound), 1);
    EXPECT_FALSE(notFound);
    CloseAll();
}

TEST_F(SystemEditor, AnUnknownTypeLeavesThePageEmpty) {
    OpenCopy("uk_office.bld");
    H &h = Hvac("Radiators");
    h.Set(H::SBEMHVACType, std::string("nothing"));
    auto &f = EditorOf<ui::TfmSysHVAC>(h);
    EXPECT_EQ(f.cbHVACTypes->currentIndex(), -1);
    for (QComboBox *c : {f.cbSBEMHeatSource, f.cbSBEMECAHS, f.cbSBEMFuel, f.cbSBEMChillerType}) {
        EXPECT_EQ(c->count(), 0);
        EXPECT_FALSE(c->isEnabled());
    }
    // The figures cannot be worked out without a type. The labels show dashes instead of a zero,
    // which could be taken for a result.
    for (QLabel *l : {f.laSBEMHSEfficiencyValue, f.laSysSeasEffHea, f.laSBEMSpecificFanPowerValue})
        EXPECT_EQ(Text(*l), "---");
    for (QCheckBox *b : {f.ck__SBEMHeatEfficiency, f.ck__SBEMHVACProvisionMetering,
                         f.ckSBEMCTRLCorrection__Heating, f.ck__SBEMHVACAuxEnergy})
        EXPECT_FALSE(b->isEnabled());
    // The page could show nothing for this name, yet the stored text is untouched. A project with
    // a type this table does not hold can be opened and looked at without losing it.
    EXPECT_EQ(h.Get(H::SBEMHVACType), "nothing");
    CloseAll();
}

// Other standards show the SIA 380/4 page; its "Valeur connue" boxes store 2 / 1.
TEST_F(SystemEditor, OtherStandardsShowTheSiaPage) {
    for (int norm : {NormSiaComparison, NormCen, NormItalian}) {
        SCOPED_TRACE(norm);
        OpenCopy("uk_office.bld", norm);
        H &h = Hvac("Radiators");
        auto &f = EditorOf<ui::TfmSysHVAC>(h);
        f.show();
        EXPECT_EQ(f.pcGlobal->currentWidget(), f.tsHVACSIA3804);
        EXPECT_FALSE(f.ck__CirculationLosses__DHWStor->isChecked());
        EXPECT_FALSE(f.enDHWVolume_net->isHidden());
        // Ticking the box swaps the two fields: the known storage loss appears and the volume,
        // from which it would otherwise be found, disappears. The circulation losses have a
        // property of their own, which has to stay at 0.
        f.ck__CirculationLosses__DHWStor->click();
        EXPECT_EQ(h.Get(H::DHWStorageLosCheck), 2);
        EXPECT_EQ(h.Get(H::DHWCirculationLossesCheck), 0) << "its own property only";
        EXPECT_FALSE(f.enDHWStorageLos->isHidden());
        EXPECT_TRUE(f.enDHWVolume_net->isHidden());
        CloseAll();
        // Set with the form closed and read by opening it afresh. The stored 1 has to come back as
        // an unticked box, so the box may not treat every value other than 0 as ticked.
        h.Set(H::DHWStorageLosCheck, 1);
        auto &again = EditorOf<ui::TfmSysHVAC>(h);
        EXPECT_FALSE(again.ck__CirculationLosses__DHWStor->isChecked());
        CloseAll();
    }
}

// ---- hot water ---------------------------------------------------------------------------------

TEST_F(SystemEditor, HotWaterGeneratorOrExistingHvac) {
    OpenCopy("uk_office.bld");
    using W = TElemSysHotWater;
    auto &w = *dynamic_cast<W *>(Find("Water heater"));
    auto &f = EditorOf<ui::TfmSysHotWater>(w);
    f.show();
    EXPECT_TRUE(f.rg__SBEMDHWGenerator->isChecked());
    EXPECT_FALSE(f.gb__SBEMDHWGeneratorEff->isHidden());
    // Existing HVAC: generator and fuel off, the HVAC list on, no efficiency group.
    f.rg__SBEMHVACGenerator->click();
    // The two radio buttons decide which controls count. With existing HVAC chosen, the generator
    // and its fuel are disabled but stay in view, while the efficiency group disappears
    // altogether.
    EXPECT_EQ(w.Get(W::SBEMDHWChoice), 1);
    EXPECT_FALSE(f.cbSBEMDHWGenerator->isEnabled());
    EXPECT_FALSE(f.cbSBEMFuel->isEnabled());
    EXPECT_TRUE(f.cbSBEMDHWHVAC->isEnabled());
    EXPECT_TRUE(f.gb__SBEMDHWGeneratorEff->isHidden());
    // The link is the GUID: renaming the system keeps it.
    H &radiators = Hvac("Radiators");
    // The item is looked up by the name the user sees, but what is stored is the system's GUID.
    // That is why the reopened form, after the renaming, finds the same system and shows its new
    // name.
    f.cbSBEMDHWHVAC->setCurrentIndex(f.cbSBEMDHWHVAC->findText(QStringLiteral("Radiators")));
    emit f.cbSBEMDHWHVAC->activated(f.cbSBEMDHWHVAC->currentIndex());
    EXPECT_EQ(w.Get(W::SBEMDHWHVAC), radiators.Guid());
    radiators.Rename("Radiators renamed");
    CloseAll();
    auto &again = EditorOf<ui::TfmSysHotWater>(w);
    EXPECT_EQ(again.cbSBEMDHWHVAC->currentText(), QStringLiteral("Radiators renamed"));
    again.rg__SBEMDHWGenerator->click();
    // Generator types: "Direct (or off-peak) electricity" (4) has no fuel, "Dedicated DHW
    // boiler" (0) asks for the date and has seven fuels.
    Choose(*again.cbSBEMDHWGenerator, 4);
    EXPECT_EQ(again.cbSBEMFuel->count(), 0);
    EXPECT_FALSE(again.cbSBEMFuel->isEnabled());
    Choose(*again.cbSBEMDHWGenerator, 0);
    EXPECT_EQ(again.cbSBEMFuel->count(), 7);
    EXPECT_TRUE(again.cbSBEMFuel->isEnabled());
    // The date box is shown exactly when the table says the date matters for this generator type,
    // so the expectation is read from the table and not fixed here.
    EXPECT_EQ(again.ck__GeneratorPost98->isHidden(), !SBEMDHWGeneratorTypes[0].dateApplies);
    // Before and after 1998 at once in the default's text.
    if (again.ck__GeneratorPost98->isChecked())
        again.ck__GeneratorPost98->click();
    // The box is unticked at this point whatever the example had stored, because it was clicked
    // only if it was ticked. The next click therefore leads surely to the later efficiency, and
    // both texts are checked against the table.
    EXPECT_EQ(again.laSBEMDHWEfficiencyValue->text().toStdString(),
              FloatToText(SBEMDHWGeneratorTypes[0].effBefore1998));
    again.ck__GeneratorPost98->click();
    EXPECT_EQ(again.laSBEMDHWEfficiencyValue->text().toStdString(),
              FloatToText(SBEMDHWGeneratorTypes[0].effFrom1998));
    // Own efficiency, typed as it stands.
    again.rg__SBEMDHWEfficiencyIntro->click();
    EXPECT_TRUE(again.enSBEMDHWEfficiencyintroduced->isEnabled());
    Type(*again.enSBEMDHWEfficiencyintroduced, QStringLiteral("0.85"));
    EXPECT_EQ(w.Get(W::SBEMDHWEfficiency), 0.85L);
    CloseAll();
}

TEST_F(SystemEditor, HotWaterOpensWithTheStoredChoices) {
    OpenCopy("uk_office.bld");
    using W = TElemSysHotWater;
    auto &w = *dynamic_cast<W *>(Find("Water heater"));
    // Both values are stored before the form opens, so the checks concern how the form reads them.
    // The dependent fields have to follow at once, without a click: pump power enabled with
    // secondary circulation, own efficiency disabled with the default.
    w.Set(W::SBEMDHWSecondary, 1);
    w.Set(W::SBEMDHWEfficiencyChoice, 0);
    auto &f = EditorOf<ui::TfmSysHotWater>(w);
    EXPECT_TRUE(f.ck__SecondaryCirculation->isChecked());
    EXPECT_TRUE(f.rg__SBEMDHWEfficiencyDefault->isChecked());
    EXPECT_TRUE(f.enSBEMDHWPumpPower->isEnabled());
    EXPECT_FALSE(f.enSBEMDHWEfficiencyintroduced->isEnabled());
    CloseAll();
}

// ---- solar storage and collector ---------------------------------------------------------------

TEST_F(SystemEditor, TheTankShowsItsOuterDiameter) {
    OpenCopy("solar_house.bld");
    auto &tank = *dynamic_cast<TElemSolarStock *>(Find("Stock solaire"));
    auto &f = EditorOf<ui::TfmItemSolarStock>(tank);
    Type(*f.enDepth, QStringLiteral("0"));
    // The diameter is found by dividing the volume by pi times the depth. A depth of 0, which also
    // occurs while a new figure is being typed, has to give 0 instead of a division by zero.
    EXPECT_EQ(f.enStockdiameter->Value(), 0);
    // 2 x (sqrt(0.5 / (1.5 pi)) + 0.1) = 2 x (0.325735 + 0.1) = 0.85147, shown 0.85.
    Type(*f.enVolume_net, QStringLiteral("0.5"));
    Type(*f.enDepth, QStringLiteral("1.5"));
    Type(*f.enThickness, QStringLiteral("0.1"));
    // The property is checked to five decimals and the field only by its text, as the field rounds
    // for display. A wrong formula could still round to 0.85, so both checks are needed.
    EXPECT_NEAR(static_cast<double>(tank.OuterDiameter()), 0.85147, 1e-5);
    EXPECT_EQ(f.enStockdiameter->text(), QStringLiteral("0.85"));
    CloseAll();
}

TEST_F(SystemEditor, TheTankZoneSetsCodesAndReference) {
    OpenCopy("solar_house.bld");
    auto &tank = *dynamic_cast<TElemSolarStock *>(Find("Stock solaire"));
    TElement *cellar = Find("Cave");
    auto &f = EditorOf<ui::TfmItemSolarStock>(tank);
    // The position is kept and used again further down after the zone was cleared. It stays valid
    // for as long as this editor is open, since choosing a zone does not rebuild the list in
    // another order.
    const int item = f.cbZone_Adj->findText(QStringLiteral("Cave"));
    ASSERT_GE(item, 0);
    CountChanges(tank);
    f.cbZone_Adj->setCurrentIndex(item);
    emit f.cbZone_Adj->activated(item);
    EXPECT_EQ(changes, 1) << "codes and reference in one change";
    // Code 3 on the P side together with a reference means that the tank stands in a zone. Neither
    // is valid without the other, so the editor has to change codes and reference together.
    EXPECT_EQ(tank.Get(TElemSolarStock::Against_P), 3);
    EXPECT_EQ(tank.Get(TElemSolarStock::Against_S), 0);
    EXPECT_EQ(tank.Reference(), cellar);
    CountChanges(tank);
    // Position -1 stands for no zone. Code and reference must both be cleared, again in one
    // change; the count was started afresh just above, so it has to be 1 and not 2.
    f.cbZone_Adj->setCurrentIndex(-1);
    emit f.cbZone_Adj->activated(-1);
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(tank.Get(TElemSolarStock::Against_P), 0);
    EXPECT_EQ(tank.Reference(), nullptr);
    // In the cellar again; the cellar deleted: the editor opens with no zone, placement 0.
    f.cbZone_Adj->setCurrentIndex(item);
    emit f.cbZone_Adj->activated(item);
    CloseAll();
    // Done while no editor is open, so it is the stored link that has to cope with the zone's
    // removal, not a form that happens to be listening.
    cellar->MoveToTrash();
    auto &again = EditorOf<ui::TfmItemSolarStock>(tank);
    EXPECT_EQ(again.cbZone_Adj->currentIndex(), -1);
    EXPECT_EQ(tank.Get(TElemSolarStock::Against_P), 0);
    EXPECT_EQ(tank.Reference(), nullptr);
    CloseAll();
    // A file saying "in a zone" without one: repaired on opening, told once.
    tank.Set(TElemSolarStock::Against_P, 3);
    tank.Set(TElemSolarStock::Against_S, 2);
    // Starts after the contradictory codes were stored and before the editor opens. The single
    // change counted is then the repair, which clears both codes and marks the tank as modified,
    // so that the user is asked to save it.
    CountChanges(tank);
    EditorOf<ui::TfmItemSolarStock>(tank);
    EXPECT_EQ(tank.Get(TElemSolarStock::Against_P), 0);
    EXPECT_EQ(tank.Get(TElemSolarStock::Against_S), 0);
    EXPECT_TRUE(tank.Modified());
    EXPECT_EQ(changes, 1);
    CloseAll();
}

TEST_F(SystemEditor, TheUkCollectorOffersMultiplierAndHotWater) {
    OpenCopy("uk_office.bld");
    auto &c = *dynamic_cast<TElemSolarCaptor *>(Find("Roof collector"));
    auto &f = EditorOf<ui::TfmItemSolarCaptor>(c);
    f.show();
    EXPECT_FALSE(f.pcInfo->isTabVisible(f.pcInfo->indexOf(f.ts__Shadow)));
    EXPECT_EQ(f.pcInfo->currentWidget(), f.ts__General);
    EXPECT_TRUE(f.lcGlz_Type->isHidden());
    EXPECT_TRUE(f.enFrm_Fraction->isHidden());
    EXPECT_FALSE(f.enMultiplier->isHidden());
    EXPECT_FALSE(f.cbSBEMSESDHW->isHidden());
    // The tests below use item 1, a hot-water system of the project, and item 0, which cancels the
    // link. With fewer than two items there would be nothing to choose.
    ASSERT_GT(f.cbSBEMSESDHW->count(), 1);
    EXPECT_TRUE(f.cbSBEMSESDHW->itemData(0, Qt::FontRole).value<QFont>().bold());
    f.cbSBEMSESDHW->setCurrentIndex(1);
    emit f.cbSBEMSESDHW->activated(1);
    // The item carries the text that is stored, which need not be the one displayed. The lookup
    // that follows shows that the stored text really leads to a hot-water generator of the
    // project.
    EXPECT_EQ(c.Get(TElemSolarCaptor::SBEMSESDHW),
              f.cbSBEMSESDHW->itemData(1).toString().toStdString());
    EXPECT_NE(c.GetDHWGenerator(), nullptr);
    f.cbSBEMSESDHW->setCurrentIndex(0);
    emit f.cbSBEMSESDHW->activated(0);
    EXPECT_EQ(c.Get(TElemSolarCaptor::SBEMSESDHW), "");
    CloseAll();
}

TEST_F(SystemEditor, TheCollectorElsewhereHasGlazingFrameAndShading) {
    OpenCopy("solar_house.bld");
    auto &c = *dynamic_cast<TElemSolarCaptor *>(Find("Capteurs sud"));
    auto &f = EditorOf<ui::TfmItemSolarCaptor>(c);
    f.show();
    EXPECT_TRUE(f.pcInfo->isTabVisible(f.pcInfo->indexOf(f.ts__Shadow)));
    EXPECT_FALSE(f.lcGlz_Type->isHidden());
    EXPECT_TRUE(f.enMultiplier->isHidden());
    EXPECT_TRUE(f.cbSBEMSESDHW->isHidden());
    // Per cent in display units: 45.5 % stores 0.455.
    Type(*f.enFrm_Fraction, QStringLiteral("45.5"));
    EXPECT_NEAR(static_cast<double>(c.Get(TElemSolarCaptor::Frm_Fraction)), 0.455, 1e-15);
    // The compass writes the orientation.
    f.RunCompass = [](ui::TfmRoseVent &rose) { rose.SetDirection(225); };
    // The compass is normally a dialog that waits for the user, which would stop the test here.
    // RunCompass takes its place and only sets the direction, so it has to be assigned before the
    // button is clicked.
    f.buRosevent->click();
    EXPECT_EQ(c.Get(TElemSolarCaptor::Orientation), 225);
    CloseAll();
}

// The collector's cover: chosen through the glazing buttons, its efficiency-curve coefficients
// a (the cover's U) and b (its Gg) shown without unit, and drawn as an inherited value while it is
// the model's.
TEST_F(SystemEditor, TheCollectorsCoverIsChosenWithItsButtonsAndShowsItsCurve) {
    OpenCopy("solar_house.bld");
    auto &c = *dynamic_cast<TElemSolarCaptor *>(Find("Capteurs sud"));
    auto &f = EditorOf<ui::TfmItemSolarCaptor>(c);
    f.show();
    EXPECT_TRUE(f.bbSearchGlz->isEnabled());
    EXPECT_TRUE(f.bbShowGlazing->isEnabled());
    // The glazed selective flat-plate collector of the example: a 0.27, b 0.42.
    EXPECT_EQ(Text(*f.lbCoverA), "0.27");
    EXPECT_EQ(Text(*f.lbCoverB), "0.42");
    EXPECT_EQ(f.findChild<QLabel *>(QStringLiteral("la__SolarCoverAUnit"))->text(),
              QStringLiteral("[-]"));
    TGlazing *tubes = dm->Glazings().Find("{1B6F0E0A-5C3D-4E27-9A41-7D2C85B3E916}");
    ASSERT_NE(tubes, nullptr);
    int asked = 0;
    // Replaces the dialog for choosing a glazing. It checks what the form hands over, the present
    // cover and the use that limits the choice to collector covers, and returns the glazing as if
    // the user had picked it; the form then has to store it and refresh both coefficients.
    f.RunPickGlazing = [&](const TGlazing *current, int use) {
        ++asked;
        EXPECT_EQ(current, c.GetGlazing());
        EXPECT_EQ(use, GlzCollectorCover);
        return tubes;
    };
    f.bbShowGlazing->click();
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(c.GetGlazing(), tubes);
    EXPECT_EQ(Text(*f.lbCoverA), "0.38");
    EXPECT_EQ(Text(*f.lbCoverB), "0.25");
    // The cover of its own in the usual colour; the model's in the inherited values' green.
    const auto colour = [&f] { return f.lcGlz_Type->palette().color(QPalette::Text); };
    // The colour is read through a function because it changes during the test: each call takes
    // the palette as it is at that moment.
    EXPECT_NE(colour(), QColor(0, 0x80, 0));
    c.SetGlazing(tubes, true);
    ASSERT_TRUE(c.GlazingFollowsModel());
    // The cover was set on the element directly, not through the form, so the form is told to
    // refresh before its colour is read.
    f.UpdateDependent();
    EXPECT_EQ(colour(), QColor(0, 0x80, 0));
    CloseAll();
}

// The shipped covers hold efficiency curves: each collector of the example gives a share of the
// sun on its glass, not the whole of it. "Capteurs sud": 12 m², frame 0.3, shaded 0.2,
// 3880 MJ/m² on its plane: 12 × 0.7 × 0.8 × 3880 = 26 073.6 MJ reach the glass; with a = 0.27
// and b = 0.42 the efficiency lies between 0.27 (I/ΔT = 1) and 0.52 (I/ΔT = 4), so the gains
// lie between a quarter and 0.55 of it, the probable below the optimal.
TEST_F(SystemEditor, TheShippedCoversGiveTheCollectorsAShareOfTheirSun) {
    // No project is opened here: the command reads the shipped example itself, so the result does
    // not depend on loading and saving in the test.
    int code = -1;
    const std::string printed = CalcSystems(ExamplesFolder() + "/solar_house.bld", code);
    ASSERT_EQ(code, 0) << printed;
    std::istringstream lines(printed);
    std::string line;
    int collectors = 0;
    while (std::getline(lines, line)) {
        if (line.rfind("Capteurs ", 0) != 0)
            continue;
        SCOPED_TRACE(line);
        std::vector<double> v;
        // Everything after the first tab is taken, which leaves out the collector's name, and
        // split at the tabs. A field that is not a number makes stod throw, so an altered table
        // does not pass unnoticed.
        std::istringstream fields(line.substr(line.find('\t') + 1));
        for (std::string field; std::getline(fields, field, '\t');)
            v.push_back(std::stod(field));
        ASSERT_EQ(v.size(), 8U);
        // Area, frame fraction, orientation, incline, shaded fraction, irradiation, probable,
        // optimal.
        const double onGlass = v[0] * (1 - v[1]) * (1 - v[4]) * v[5];
        // For the figures given above, the probable gains have to lie between 0.25 x 26 073.6 = 6
        // 518.4 MJ and 0.55 x 26 073.6 = 14 340.5 MJ.
        EXPECT_GT(v[6], 0.25 * onGlass);
        EXPECT_LT(v[6], 0.55 * onGlass);
        EXPECT_LT(v[6], v[7]);
        ++collectors;
    }
    // Without this count the test would pass when no line begins with the expected name, as the
    // loop would check nothing.
    EXPECT_EQ(collectors, 2);
}

// ---- CHP, PV, wind -----------------------------------------------------------------------------

TEST_F(SystemEditor, ChpPvAndWindSelectByIndex) {
    OpenCopy("uk_office.bld");
    auto &chp = *dynamic_cast<TElemSysCHP *>(Find("CHP unit"));
    // The property holds the fuel's code and not its row in the list. Code and row differ because
    // the list leaves fuels out, so the form has to translate between them; a form that used 9 as
    // a row would select the wrong fuel or none.
    chp.Set(TElemSysCHP::SBEMCHPFuel, 9);
    auto &fc = EditorOf<ui::TfmSysCHP>(chp);
    // Anthracite: the seventh item, after the three fuels the list leaves out.
    EXPECT_EQ(fc.cbSBEMCHPFuel->currentIndex(), 6);
    EXPECT_EQ(fc.cbSBEMCHPFuel->currentText(), QStringLiteral("Anthracite"));
    CloseAll();

    auto &pv = *dynamic_cast<TElemSysPhotoV *>(Find("Roof PV"));
    pv.Set(TElemSysPhotoV::SBEMPVSType, std::string("unknown"));
    // Starts after the unknown type was stored, to show that the form opens without a selection
    // and without replacing the text: no change is told and the stored value stays.
    CountChanges(pv);
    auto &fp = EditorOf<ui::TfmSysPhotoV>(pv);
    fp.show();
    EXPECT_EQ(fp.cbSBEMPVSType->currentIndex(), -1);
    EXPECT_EQ(changes, 0);
    EXPECT_EQ(pv.Get(TElemSysPhotoV::SBEMPVSType), "unknown");
    EXPECT_TRUE(fp.laKWHProd->isHidden()) << "no estimate under the UK method";
    CloseAll();

    auto &wind = *dynamic_cast<TElemSysWind *>(Find("Wind turbine"));
    wind.Set(TElemSysWind::SBEMWindTerrain, std::string("unknown"));
    auto &fw = EditorOf<ui::TfmSysWind>(wind);
    EXPECT_EQ(fw.cb__SBEMWindTerrain->currentIndex(), -1);
    EXPECT_EQ(wind.Get(TElemSysWind::SBEMWindTerrain), "unknown");
    // Whole metres: a decimal entry is refused whole, never read as its digits run together.
    const long double diameter = wind.Get(TElemSysWind::SBEMWindDiameter);
    Type(*fw.enSBEMWindDiameter, QStringLiteral("12.5"));
    EXPECT_NE(fw.enSBEMWindDiameter->text(), QStringLiteral("125"));
    EXPECT_NE(wind.Get(TElemSysWind::SBEMWindDiameter), 125.0L);
    // The refused entry leaves the diameter that was there before the typing, not 0 and not a
    // rounded 12 or 13.
    EXPECT_EQ(wind.Get(TElemSysWind::SBEMWindDiameter), diameter);
    CloseAll();
}

// Outside the UK method the PV form shows its estimate, rounded half away from zero.
TEST_F(SystemEditor, ThePvEstimateOutsideTheUkMethod) {
    OpenCopy("uk_office.bld", NormSiaComparison);
    auto &pv = *dynamic_cast<TElemSysPhotoV *>(Find("Roof PV"));
    auto &f = EditorOf<ui::TfmSysPhotoV>(pv);
    f.show();
    EXPECT_FALSE(f.laKWHProd->isHidden());
    EXPECT_EQ(f.laKWHProd->text().toDouble(),
              static_cast<double>(RoundDecimals(0, pv.AnnualProduction())));
    CloseAll();
}

// ---- every form: translations, pictures, bad texts, the file left ------------------------------

std::vector<TElement *> SystemsOf(TElement &building) {
    // The systems are collected first and visited afterwards, so opening and closing editors does
    // not happen while the building's list of children is being walked. Only direct children are
    // taken. The pointers remain the building's property and are of no use once another project is
    // opened.
    std::vector<TElement *> systems;
    for (const auto &c : building.Children())
        if (c->IsA(eltElemSystem))
            systems.push_back(c.get());
    return systems;
}

TEST_F(SystemEditor, EveryFormTranslatesWithPictures) {
    // A norm of -1 goes with the UK example as it is and names its pictures "uk"; the other
    // numbers are passed to OpenCopy as the standard and appear in the picture's name.
    struct Case {
        const char *example;
        int norm;
    };
    for (const Case &c :
         {Case{"uk_office.bld", -1}, Case{"solar_house.bld", 0}, Case{"solar_house.bld", 4},
          Case{"solar_house.bld", 5}, Case{"uk_office.bld", 0}, Case{"uk_office.bld", 4},
          Case{"uk_office.bld", 5}}) {
        SCOPED_TRACE(std::string(c.example) + " " + std::to_string(c.norm));
        OpenCopy(c.example, c.norm);
        int place = 0;
        for (TElement *e : SystemsOf(Building())) {
            e->OpenEditor();
            ui::TfmElement *form = Form(*e);
            ASSERT_NE(form, nullptr);
            // A generic property grid would also open and translate, so it is ruled out
            // explicitly: each system in the examples has to have a form made for it.
            EXPECT_EQ(dynamic_cast<ui::TfmPropertyGrid *>(form), nullptr) << e->Name();
            EXPECT_TRUE(TranslatesInEveryLanguage(*form, dm->Translator()));
            form->show();
            // The example and the element's place: two systems of a kind keep both pictures.
            const std::string stem =
                std::string(c.example).substr(0, std::string(c.example).find('.'));
            const std::string suffix =
                stem + "_" + (c.norm < 0 ? std::string("uk") : "norm" + std::to_string(c.norm)) +
                "_" + std::to_string(place++);
            // Translations are checked for all the cases, but pictures are taken for two standards
            // only, which keeps their number down. Each picture is made in the four languages in
            // turn.
            if (c.norm < 0 || c.norm == 0)
                for (int language = 0; language < 4; ++language) {
                    gui::SwitchLanguage(dm->Translator(), language);
                    const std::string name = form->objectName().toStdString() + "_" + suffix;
                    const std::string code = dm->Translator().LanguageCode(language);
                    // Forms with tabs need a picture for each page shown: the HVAC form when its
                    // UK page is in front, and the forms with a shading page. What remains fits in
                    // one picture, taken once pending events are processed so that the new
                    // language is painted.
                    if (auto *hvac = dynamic_cast<ui::TfmSysHVAC *>(form);
                        hvac && hvac->pcGlobal->currentWidget() == hvac->tsHVACSBEM)
                        SaveShotsOfEveryShownPage(*form, *hvac->pcHVAC, name + "_", code);
                    else if (auto *shaded = dynamic_cast<ui::TfmShadedItem *>(form))
                        SaveShotsOfEveryShownPage(*form, *shaded->pcInfo, name + "_", code);
                    else {
                        QCoreApplication::processEvents();
                        EXPECT_TRUE(SaveShot(*form, name + "_" + code));
                    }
                }
            // Back to the first language before the form is closed, so that the next element
            // starts from the same state as this one.
            gui::SwitchLanguage(dm->Translator(), 0);
            CloseAll();
        }
    }
}

TEST_F(SystemEditor, BadTextsInEverySystemEditorLeaveAProjectThatCalculates) {
    for (const char *example : {"uk_office.bld", "solar_house.bld"}) {
        SCOPED_TRACE(example);
        OpenCopy(example);
        for (TElement *e : SystemsOf(Building())) {
            SCOPED_TRACE(e->Name());
            e->OpenEditor();
            ui::TfmElement *form = Form(*e);
            ASSERT_NE(form, nullptr);
            form->show();
            // Many fields of the HVAC form appear only when their box is ticked, so the boxes are
            // ticked before the bad texts are fed in. The state is asked just before each click
            // because an earlier click may have enabled, disabled or ticked another box. One box
            // is deliberately left as it is.
            if (auto *hvac = dynamic_cast<ui::TfmSysHVAC *>(form))
                for (QCheckBox *b : hvac->findChildren<QCheckBox *>())
                    if (b->isEnabled() && !b->isChecked() && b != hvac->ck__SBEMHVACHSGenLater)
                        b->click();
            FeedBadTexts(*form);
            // Every field is left at 1: a tank from 1 to 1 °C, below the building's start at
            // 40 °C, which the check refuses. Its maximum goes back above both.
            if (auto *tank = KindCast<TElemSolarStock>(e))
                tank->Set(TElemSolarStock::T_Max, 60.0L);
            CloseAll();
        }
        // Calculated once for each example, after all its editors were used, so the file carries
        // the traces of every form together.
        ExpectTheSystemsCalculate();
    }
}

// Opening and closing every system editor changes nothing in the file but its date.
TEST_F(SystemEditor, OpeningEveryEditorLeavesTheFileAsItWas) {
    // Besides the date, the line with the file's name is dropped, as the two saved files are named
    // differently. Both texts go through the same function, which also ends each line alike.
    const auto withoutDate = [](const std::string &text) {
        std::string out;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            if (line.find("WRITEN_DATE") == std::string::npos &&
                line.find("  File  ") == std::string::npos)
                out += line + "\n";
        return out;
    };
    for (const char *example : {"uk_office.bld", "solar_house.bld", "house.bld"}) {
        SCOPED_TRACE(example);
        OpenCopy(example);
        // This example is given a default HVAC system, so the test also covers a system fresh from
        // creation, whose values have not been through a file before.
        if (std::string(example) == "house.bld")
            TElement::CreateDefault(eltElemSysHVAC, Building()).AfterInsert(true);
        // The file to compare with is saved from memory before an editor is opened. Differences
        // between the shipped example and what saving writes therefore play no part; only what the
        // editors changed can show.
        const std::string saved = tmp.File(std::string("saved_") + example);
        ASSERT_TRUE(dm->SaveProject(saved));
        for (TElement *e : SystemsOf(Building())) {
            e->OpenEditor();
            CloseAll();
        }
        const std::string after = tmp.File(std::string("after_") + example);
        ASSERT_TRUE(dm->SaveProject(after));
        const std::string a = withoutDate(ReadAll(after)), b = withoutDate(ReadAll(saved));
        std::istringstream la(a), lb(b);
        // Comparing line by line names the property that differs. The loop ends with the shorter
        // text, so the sizes are compared afterwards to catch lines added or lost at the end.
        for (std::string x, y; std::getline(la, x) && std::getline(lb, y);)
            EXPECT_EQ(x, y);
        EXPECT_EQ(a.size(), b.size());
    }
}

} // namespace
} // namespace calv::test

namespace calv::test {
namespace {

// Each edit made in the form and in the file gives the same "calc --systems", unlike the
// unedited file.
TEST_F(SystemEditor, FormAndFileCalculateAlike) {
    // Gives the text a file stores for the entry at an index of a table. The row's file edit and
    // its form edit can so name the same entry by the same index.
    const auto id = [](NCMTable t, int i) { return std::string(NCMIdAt(t, i)); };
    // One edit described twice: file lists the keys and values to replace in the text of the
    // project, form performs the same edit through the open editor. Both apply to the named
    // element of the example.
    struct Row {
        const char *example;
        const char *element;
        std::vector<std::pair<std::string, std::string>> file;
        std::function<void(SystemEditor &, TElement &)> form;
    };
    const std::vector<Row> rows{
        {"uk_office.bld",
         "Radiators",
         {{"SBEMHVACType", id(NCMTable::HVACType, 1)}},
         [](SystemEditor &, TElement &e) {
             auto &f = *dynamic_cast<ui::TfmSysHVAC *>(Form(e));
             Choose(*f.cbHVACTypes, 1);
         }},
        {"uk_office.bld",
         "Radiators",
         {{"SBEMHeatEfficiency", "0.8"}, {"SBEMHeatEfficiencyChoice", "1"}},
         [](SystemEditor &, TElement &e) {
             auto &f = *dynamic_cast<ui::TfmSysHVAC *>(Form(e));
             // The box comes first, as its field is shown only while it is ticked. Ticking stores
             // the default efficiency, which the typed 0.8 then replaces, leaving the same two
             // values as the file edit.
             f.ck__SBEMHeatEfficiency->click();
             Type(*f.enSBEMHeatEfficiencyintroduced, QStringLiteral("0.8"));
         }},
        {"uk_office.bld",
         "Single-duct VAV",
         {{"SBEMAHULeakage", id(NCMTable::AHULeakage, 2)}},
         [](SystemEditor &, TElement &e) {
             Choose(*dynamic_cast<ui::TfmSysHVAC *>(Form(e))->cbSBEMAHULeakage, 2);
         }},
        // Metering alone corrects nothing; with the alarm it does.
        {"uk_office.bld",
         "Single-duct VAV",
         {{"SBEMHVACControlProvision", "2"}},
         [](SystemEditor &, TElement &e) {
             auto &f = *dynamic_cast<ui::TfmSysHVAC *>(Form(e));
             // Two clicks lead to the stored 2: metering first, then the alarm that goes with it.
             f.ck__SBEMHVACProvisionMetering->click();
             f.ck__SBEMHVACMTWithAlarm->click();
         }},
        {"uk_office.bld",
         "Water heater",
         {{"SBEMDHWGenerator", id(NCMTable::DHWGenerator, 0)}},
         [](SystemEditor &, TElement &e) {
             Choose(*dynamic_cast<ui::TfmSysHotWater *>(Form(e))->cbSBEMDHWGenerator, 0);
         }},
        {"uk_office.bld",
         "Water heater",
         {{"SBEMDHWGeneratorPost98", "0"}},
         [](SystemEditor &, TElement &e) {
             dynamic_cast<ui::TfmSysHotWater *>(Form(e))->ck__GeneratorPost98->click();
         }},
        {"uk_office.bld",
         "Water heater",
         {{"SBEMDHWEfficiency", "0.85"}, {"SBEMDHWEfficiencyChoice", "1"}},
         [](SystemEditor &, TElement &e) {
             auto &f = *dynamic_cast<ui::TfmSysHotWater *>(Form(e));
             f.rg__SBEMDHWEfficiencyIntro->click();
             Type(*f.enSBEMDHWEfficiencyintroduced, QStringLiteral("0.85"));
         }},
        {"uk_office.bld",
         "Roof collector",
         {{"Area_B", "10"}, {"Incline", "40"}},
         [](SystemEditor &, TElement &e) {
             auto &f = *dynamic_cast<ui::TfmItemSolarCaptor *>(Form(e));
             Type(*f.enArea_B, QStringLiteral("10"));
             Type(*f.enIncline, QStringLiteral("40"));
         }},
        {"solar_house.bld",
         "Stock solaire",
         {{"Depth", "2"}, {"Volume_net", "2"}},
         [](SystemEditor &, TElement &e) {
             auto &f = *dynamic_cast<ui::TfmItemSolarStock *>(Form(e));
             Type(*f.enVolume_net, QStringLiteral("2"));
             Type(*f.enDepth, QStringLiteral("2"));
         }},
        // In the cellar instead of the dwelling.
        {"solar_house.bld",
         "Stock solaire",
         {{"elem_adj", "Cave"}},
         [](SystemEditor &, TElement &e) {
             auto &f = *dynamic_cast<ui::TfmItemSolarStock *>(Form(e));
             const int cellar = f.cbZone_Adj->findText(QStringLiteral("Cave"));
             f.cbZone_Adj->setCurrentIndex(cellar);
             emit f.cbZone_Adj->activated(cellar);
         }},
        {"uk_office.bld",
         "Roof PV",
         {{"Area_B", "70"}, {"SBEMPVSType", id(NCMTable::PVType, 0)}},
         [](SystemEditor &, TElement &e) {
             auto &f = *dynamic_cast<ui::TfmSysPhotoV *>(Form(e));
             Type(*f.enArea_B, QStringLiteral("70"));
             Choose(*f.cbSBEMPVSType, 0);
         }},
        {"uk_office.bld",
         "CHP unit",
         {{"SBEMCHPEfficiency", "0.45"}},
         [](SystemEditor &, TElement &e) {
             Type(*dynamic_cast<ui::TfmSysCHP *>(Form(e))->enSBEMCHPEfficiency,
                  QStringLiteral("0.45"));
         }},
        {"uk_office.bld",
         "Wind turbine",
         {{"SBEMWindDiameter", "8"}},
         [](SystemEditor &, TElement &e) {
             Type(*dynamic_cast<ui::TfmSysWind *>(Form(e))->enSBEMWindDiameter,
                  QStringLiteral("8"));
         }},
    };
    int n = 0;
    for (const Row &row : rows) {
        SCOPED_TRACE(std::string(row.element) + " " + row.file.front().first);
        const std::string base = OpenCopy(row.example);
        int code = -1;
        // The result before the edit, worked out from the untouched copy. It is needed at the end
        // to show that the edit had an effect.
        const std::string unedited = CalcSystems(base, code);
        ASSERT_EQ(code, 0) << unedited;
        std::string text = ReadAll(base);
        // Each replacement works on the result of the one before, so a row may change several
        // keys. The element is found by its name line, whose spacing has to match the way the
        // project file is written.
        for (const auto &[key, value] : row.file)
            text = WithValueOf(text, "Name             = " + std::string(row.element), key, value);
        const std::string byText = tmp.File("text_" + std::to_string(++n) + ".bld");
        WriteText(byText, text);
        // A second copy of the unedited file, not of the edited text, so the form has to make the
        // whole edit by itself. The number was raised once for the row, so both files of a pair
        // carry the same one.
        const std::string byForm = tmp.File("form_" + std::to_string(n) + ".bld");
        std::filesystem::copy_file(base, byForm, std::filesystem::copy_options::overwrite_existing);
        OpenFile(byForm);
        TElement *e = Find(row.element);
        ASSERT_NE(e, nullptr);
        e->OpenEditor();
        ASSERT_NE(Form(*e), nullptr);
        Form(*e)->show();
        row.form(*this, *e);
        // The editor is closed before saving, so that whatever it stores on closing is in the file
        // as well.
        CloseAll();
        ASSERT_TRUE(dm->SaveProject(byForm));
        int textCode = -1, formCode = -1;
        const std::string fromText = CalcSystems(byText, textCode);
        const std::string fromForm = CalcSystems(byForm, formCode);
        EXPECT_EQ(textCode, 0) << fromText;
        EXPECT_EQ(formCode, 0) << fromForm;
        EXPECT_EQ(fromForm, fromText);
        // Equal results alone would also come from an edit that neither way took effect. The
        // result must therefore differ from that of the unedited file.
        EXPECT_NE(fromForm, unedited);
    }
}

// The PV estimate the form shows is the command's production, rounded.
TEST_F(SystemEditor, ThePvEstimateIsTheCommandsProductionRounded) {
    const std::string file = OpenCopy("uk_office.bld", NormSiaComparison);
    // Saved first, so that the command calculates under the same standard as the form open in this
    // test.
    ASSERT_TRUE(dm->SaveProject(file));
    int code = -1;
    const std::string printed = CalcSystems(file, code);
    ASSERT_EQ(code, 0) << printed;
    // The PV row: the production is its last column.
    const std::size_t row = printed.find("\nRoof PV\t");
    // The newline in front ties the name to the beginning of a row, so the same words elsewhere in
    // the output are not taken for it.
    ASSERT_NE(row, std::string::npos) << printed;
    // The row starts one past the newline found and ends before the next. With newlines at 100 and
    // 150 it starts at 101 and has 150 - 100 - 1 = 49 characters.
    const std::string line = printed.substr(row + 1, printed.find('\n', row + 1) - row - 1);
    const double production = std::stod(line.substr(line.rfind('\t') + 1));
    auto &f = EditorOf<ui::TfmSysPhotoV>(*Find("Roof PV"));
    f.show();
    // Both sides are whole numbers, so they can be compared exactly. std::round takes halves away
    // from zero, as the form does.
    EXPECT_EQ(f.laKWHProd->text().toDouble(), std::round(production));
    CloseAll();
}

} // namespace
} // namespace calv::test

namespace calv::test {
namespace {

// Refreshing a system editor keeps the building's cached coefficients (no system keeps one);
// an edit in the tank's editor leaves every coefficient as a full reset gives it.
TEST_F(SystemEditor, RefreshesKeepTheCachesAndEditsMatchAFullReset) {
    OpenCopy("solar_house.bld");
    std::vector<const TElement *> all;
    ForEachOfKind(Building(), eltElement, [&](TElement &e) { all.push_back(&e); });
    const auto coefficients = [&] {
        std::vector<long double> h;
        for (const TElement *e : all)
            h.push_back(e->TransmissionCoefficient());
        return h;
    };
    // Called for its effect: asking each element for its coefficient fills the caches that the
    // test then watches.
    coefficients();
    TElement *wall = nullptr;
    // A negative cached value means that nothing is kept. The loop runs to the end, so the last
    // element with a cache is used; which one it is does not matter.
    for (const TElement *e : all)
        if (e->CachedH() >= 0)
            wall = const_cast<TElement *>(e);
    ASSERT_NE(wall, nullptr) << "some element caches its coefficient";
    const long double cached = wall->CachedH();
    auto &tank = *dynamic_cast<TElemSolarStock *>(Find("Stock solaire"));
    auto &f = EditorOf<ui::TfmItemSolarStock>(tank);
    f.UpdateDependent();
    EXPECT_EQ(wall->CachedH(), cached) << "a refresh resets nothing";
    Type(*f.enThickness, QStringLiteral("0.2"));
    // Taken with whatever caches the edit left in place. After the full reset everything is
    // calculated anew, so a cache that the edit should have cleared would show as a difference
    // between the two lists.
    const std::vector<long double> afterEdit = coefficients();
    Building().ResetCachesTree();
    EXPECT_EQ(coefficients(), afterEdit);
    EXPECT_EQ(tank.Get(TElemSolarStock::Thickness), 0.2L);
    CloseAll();

    // The UK systems' editors likewise.
    OpenCopy("uk_office.bld");
    TElement *front = Find("South front");
    ASSERT_NE(front, nullptr);
    // Asking for the coefficient also caches it. Each system's editor is then opened and
    // refreshed, and the wall's cache must still hold this very value.
    const long double h = front->TransmissionCoefficient();
    for (TElement *e : SystemsOf(Building())) {
        SCOPED_TRACE(e->Name());
        e->OpenEditor();
        Form(*e)->UpdateDependent();
        EXPECT_EQ(front->CachedH(), h);
        CloseAll();
    }
}

} // namespace
} // namespace calv::test
