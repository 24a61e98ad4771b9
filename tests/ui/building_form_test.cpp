// The building's editor over the shipped examples: every page under the standards that show it,
// in the four languages, and pictures of them.
#include "cli_calc.h"
#include "editor_fixture.h"
#include "shots.h"
#include "translation_check.h"

#include "building/building.h"
#include "ui/editor/building/building_form.h"

#include "building/italian.h"
#include "core/change_hub.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "ui/editor/building/efficiency_picker.h"
#include "ui/editor/container_page.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QRadioButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>

#include <filesystem>
#include <fstream>
#include <map>

namespace calv::test {
namespace {

using B = TElemBuilding;
using ui::TfmBuilding;

// The standards the editor is looked at under, with the report options that show every page.
struct TNormCase {
    const char *Name;
    int Norm; // -1: as the example has it
    TReportOptions Options;
};

TReportOptions TicinoAndG() {
    TReportOptions o;
    o.DeclarationTicino = o.AnnexG = true;
    return o;
}
TReportOptions Italian() {
    TReportOptions o;
    o.AnnexItaly = true;
    return o;
}

const TNormCase NormCases[] = {
    {"as_shipped", -1, {}}, {"n1", 1, TicinoAndG()}, {"n3", 3, {}},
    {"n5", 5, Italian()},   {"n6", 6, {}},
};

class BuildingFormTest : public EditorTest {
protected:
    // A copy of the example, switched to the norm, the report options set, the building's
    // editor open.
    TfmBuilding &OpenAt(const std::string &example, int norm, const TReportOptions &options) {
        const std::string copy = tmp.File("copy_" + example);
        std::filesystem::copy_file(ExamplesFolder() + "/" + example, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        Open(copy);
        dm->ReportOptions = options;
        if (NormInTable(norm))
            dm->SetNorm(norm);
        Building().OpenEditor();
        auto *form = dynamic_cast<TfmBuilding *>(Form(Building()));
        EXPECT_NE(form, nullptr);
        return *form;
    }
};

TEST_F(BuildingFormTest, EveryPageIsTranslatedUnderEveryStandard) {
    for (const char *example : {"house.bld", "two_zones.bld"})
        for (const TNormCase &c : NormCases) {
            SCOPED_TRACE(std::string(example) + " " + c.Name);
            TfmBuilding &form = OpenAt(example, c.Norm, c.Options);
            EXPECT_TRUE(TranslatesInEveryLanguage(form, dm->Translator()));
            form.close();
            ui.ProcessMessages();
            dm->CloseAllEditors();
            ui.ProcessMessages();
        }
}

// building_<norm>_<page>_<language>.png, every page shown under the norm; the inner pages of
// the Italian report and of form G's calculated proof in French and Italian.
TEST_F(BuildingFormTest, PicturesOfEveryPage) {
    for (const TNormCase &c : NormCases) {
        if (c.Norm < 0)
            continue;
        TfmBuilding &form = OpenAt("house.bld", c.Norm, c.Options);
        form.resize(700, 640);
        form.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
        for (int language = 0; language < 4; ++language) {
            gui::SwitchLanguage(dm->Translator(), language);
            const std::string code = dm->Translator().LanguageCode(language);
            QTabWidget &pages = *form.PageControl();
            SaveShotsOfEveryShownPage(form, pages, std::string("building_") + c.Name + "_", code);
            if (language != 0 && language != 3)
                continue;
            if (auto *report = form.findChild<QTabWidget *>(QStringLiteral("PGRelazione"));
                report && pages.isTabVisible(pages.indexOf(form.ts__Legge10))) {
                pages.setCurrentWidget(form.ts__Legge10);
                for (int i = 0; i < report->count(); ++i) {
                    report->setCurrentIndex(i);
                    QCoreApplication::processEvents();
                    EXPECT_TRUE(
                        SaveShot(form, "building_n5_report" + std::to_string(i + 1) + "_" + code));
                }
            }
            if (pages.isTabVisible(pages.indexOf(form.ts__GFormular))) {
                Building().Set(B::E2_1, 2, TSet::Modified | TSet::Notify);
                pages.setCurrentWidget(form.ts__GFormular);
                QCoreApplication::processEvents();
                EXPECT_TRUE(SaveShot(form, "building_n1_calculated_proof_" + code));
                Building().Set(B::E2_1, 1, TSet::Modified | TSet::Notify);
            }
        }
        gui::SwitchLanguage(dm->Translator(), 0);
        form.close();
        dm->CloseAllEditors();
        ui.ProcessMessages();
    }
}

// ---- acting as the user
// --------------------------------------------------------------------------

// Picks the item of that text as a click does.
void Choose(QComboBox &combo, const QString &text) {
    const int index = combo.findText(text);
    ASSERT_GE(index, 0) << text.toStdString();
    combo.setCurrentIndex(index);
    emit combo.activated(index);
}
// Types the text over the field's text as a person does (letters one by one), then leaves.
void Type(QLineEdit &field, const QString &text) {
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}
void Type(QLineEdit &field, const char *text) {
    Type(field, QString::fromUtf8(text));
}
template <class W> W &Child(QWidget &form, const char *name) {
    auto *w = form.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        ADD_FAILURE() << "no " << name;
    return *w;
}
bool Shown(const QTabWidget &pages, QWidget *page) {
    return pages.isTabVisible(pages.indexOf(page));
}

class BuildingEditor : public BuildingFormTest {
protected:
    // The sample house under the norm, unmodified, its editor open; every ElementChanged of the
    // building counted from now on.
    TfmBuilding &House(int norm, const TReportOptions &options = {}) {
        TfmBuilding &form = OpenAt("house.bld", norm, options);
        building = static_cast<B *>(&Building());
        building->SetModified(false);
        return form;
    }
    void CountChanges() {
        changes = 0;
        connection = dm->ChangeHub().Subscribe([this](const TChangeEvent &e) {
            if (e.Kind == TChangeKind::ElementChanged && e.Element == building)
                ++changes;
        });
    }
    B *building = nullptr;
    int changes = 0;
    TChangeConnection connection;
};

// What the form shows under each standard and report option.
TEST_F(BuildingEditor, PagesAndPeriodFollowTheStandardAndTheReportOptions) {
    TReportOptions all;
    all.AnnexItaly = all.DeclarationTicino = all.AnnexG = true;
    struct Row {
        int norm;
        TReportOptions options;
        bool minergieP, italian, ticino, formG, junctions;
        QColor months;
        bool periodEditable, periodGroup, comment, typePerf;
    };
    const QColor window(255, 255, 255), cream(255, 251, 240), green(192, 220, 192);
    const Row rows[] = {
        {0, all, false, false, false, false, false, window, true, true, false, true},
        {1, all, false, false, true, true, false, cream, false, true, true, true},
        {1, {}, false, false, false, false, false, cream, false, true, true, true},
        {2, all, false, false, false, false, false, green, false, false, true, false},
        {3, all, true, false, false, false, false, green, false, false, true, false},
        {4, all, false, false, false, false, false, window, true, true, false, false},
        {5, all, false, true, false, false, false, window, true, true, false, false},
        {5, {}, false, false, false, false, false, window, true, true, false, false},
        {6, all, false, false, false, false, true, window, true, true, false, true},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.norm);
        TfmBuilding &f = House(r.norm, r.options);
        f.show();
        const QTabWidget &pages = *f.PageControl();
        EXPECT_TRUE(Shown(pages, f.ts__AddressPage));
        EXPECT_TRUE(Shown(pages, f.ts__CalcOptions));
        EXPECT_EQ(Shown(pages, f.ts__MinergieP), r.minergieP);
        EXPECT_EQ(Shown(pages, f.ts__Legge10), r.italian);
        EXPECT_EQ(Shown(pages, f.ts__TiDeclaration), r.ticino);
        EXPECT_EQ(Shown(pages, f.ts__GFormular), r.formG);
        EXPECT_EQ(Shown(pages, f.tsSBEM__ThermalBridges), r.junctions);
        EXPECT_EQ(f.pcCalcOptions->currentWidget() == f.tsCalcOptionsSBEM, r.norm == NormSbem);
        for (QComboBox *c : {f.cb_First__Months, f.cb_Last__Months}) {
            EXPECT_EQ(c->palette().color(QPalette::Base), r.months);
            EXPECT_EQ(c->isEnabled(), r.periodEditable);
        }
        EXPECT_EQ(!f.la__Begin->isHidden(), !r.periodEditable);
        EXPECT_EQ(!f.gb__Type_Periode->isHidden(), r.periodGroup);
        EXPECT_EQ(f.laComment->text().isEmpty(), !r.comment);
        EXPECT_EQ(!f.rg__Type_Perf->isHidden(), r.typePerf);
        // The address group: its visible panels and at least 18 pixels (its title and frame
        // take what the style needs, so that no field of it is squashed).
        int height = f.paAddr1Top->sizeHint().height() + 18;
        for (QWidget *panel : {f.paAddr1DGLS, f.paAddr1SBEM})
            if (!panel->isHidden())
                height += panel->sizeHint().height();
        EXPECT_GE(f.gbAddr1->height(), height);
        for (QWidget *panel : {f.paAddr1Top, f.paAddr1DGLS, f.paAddr1SBEM}) {
            if (!panel->isHidden()) {
                EXPECT_GE(panel->height(), panel->minimumSizeHint().height());
            }
        }
        EXPECT_EQ(!f.paAddr1DGLS->isHidden(), r.norm == NormItalian);
        EXPECT_EQ(!f.paAddr1SBEM->isHidden(), r.norm == NormSbem);
        dm->CloseAllEditors();
        ui.ProcessMessages();
    }
}

// "Construction avant 2000": under the Minergie norms, for conversions and changes of use.
TEST_F(BuildingEditor, BuiltBefore2000OnlyForConversionsUnderMinergie) {
    struct Row {
        int norm, works;
        bool shown;
    };
    const Row rows[] = {{2, 1, false}, {2, 2, true}, {2, 3, false}, {2, 4, true},
                        {3, 2, true},  {3, 4, true}, {0, 2, false}, {1, 4, false}};
    for (const Row &r : rows) {
        SCOPED_TRACE(std::to_string(r.norm) + " " + std::to_string(r.works));
        TfmBuilding &f = House(r.norm);
        f.cb__Cat_Trv->setCurrentIndex(f.cb__Cat_Trv->findData(r.works));
        emit f.cb__Cat_Trv->activated(f.cb__Cat_Trv->currentIndex());
        EXPECT_EQ(building->Get(B::Cat_Trv), r.works);
        EXPECT_EQ(!f.cb__Before1990->isHidden(), r.shown);
        dm->CloseAllEditors();
        ui.ProcessMessages();
    }
}

TEST_F(BuildingEditor, TheItalianStandardTakesAnItalianStationOnceAndKeepsIt) {
    TfmBuilding &f = House(1);
    EXPECT_EQ(building->Get(B::Station), "Lausanne");
    CountChanges();
    // As the main window switches: the norm, then every open editor's display.
    dm->SetNorm(5);
    dm->RefreshElementForms();
    // The first Italian station of the list, written once; the list shows it.
    EXPECT_EQ(building->Get(B::Station), "Milano");
    EXPECT_EQ(f.cbStation->currentText(), QStringLiteral("Milano"));
    EXPECT_TRUE(building->Modified());
    const int afterSwitch = changes;
    f.LoadControls();
    EXPECT_EQ(changes, afterSwitch) << "an Italian station is kept";
    dm->SetNorm(0);
    dm->RefreshElementForms();
    EXPECT_EQ(building->Get(B::Station), "Milano");
}

TEST_F(BuildingEditor, ARefusedSBEMWeatherIsReplacedAndToldOnce) {
    House(6);
    dm->CloseAllEditors();
    ui.ProcessMessages();
    // Scotland allows the Scottish location only; London is stored.
    building->SetSBEMComplianceIndex(1);
    building->SetSBEMWeatherIndex(6);
    building->SetModified(false);
    CountChanges();
    building->OpenEditor();
    auto &f = *dynamic_cast<TfmBuilding *>(Form(*building));
    EXPECT_EQ(building->ResolveSBEMCodes().Weather, 12);
    EXPECT_FALSE(building->ResolveSBEMCodes().WeatherReplaced);
    EXPECT_TRUE(building->Modified());
    EXPECT_EQ(changes, 1);
    // A one-entry list is disabled; the Scottish document hides the stage, shows the type and
    // both boxes.
    EXPECT_EQ(f.cbSBEMWeather->count(), 1);
    EXPECT_FALSE(f.cbSBEMWeather->isEnabled());
    EXPECT_TRUE(f.rgSBEMBRStage->isHidden());
    EXPECT_FALSE(f.cbSBEMBRS6BType->isHidden());
    EXPECT_FALSE(f.ck__SBEMBRS6NVCredit->isHidden());
    EXPECT_FALSE(f.ck__SBEMBRS6AccredConst->isHidden());

    // England and Wales: the stage again, the Scottish inputs hidden; the asset rating allows
    // one stage only.
    Choose(*f.cbSBEMCompliance, f.cbSBEMCompliance->itemText(0));
    EXPECT_FALSE(f.rgSBEMBRStage->isHidden());
    EXPECT_TRUE(f.rgSBEMBRStage->isEnabled());
    EXPECT_TRUE(f.cbSBEMBRS6BType->isHidden());
    EXPECT_TRUE(f.ck__SBEMBRS6NVCredit->isHidden());
    Choose(*f.cbSBEMCompliance, f.cbSBEMCompliance->itemText(3));
    EXPECT_FALSE(f.rgSBEMBRStage->isEnabled());
    EXPECT_EQ(building->ResolveSBEMCodes().Stage, 1);
}

TEST_F(BuildingEditor, JunctionsFollowTheGlobalSwitchAndShowTheirDefaults) {
    TfmBuilding &f = House(6);
    building->Set(B::SBEMGlobalPsiValuesChecked, 0, TSet::Modified | TSet::Notify);
    for (const auto &group : f.Junctions)
        for (const auto &row : group) {
            EXPECT_FALSE(row.Own->isEnabled());
            EXPECT_FALSE(row.Mcrma->isEnabled());
            EXPECT_FALSE(row.Default->text().isEmpty()) << "disabled, still showing its value";
        }
    // The lintel with metal cladding: its default 1.27.
    EXPECT_EQ(f.Junctions[0][4].Default->text(), QStringLiteral("1.27"));

    Child<QCheckBox>(f, "ck__SBEMGlobalPsiValuesChecked").click();
    EXPECT_EQ(building->Get(B::SBEMGlobalPsiValuesChecked), 1);
    EXPECT_TRUE(f.Junctions[1][1].Own->isEnabled());
    // MCRMA of wall / ground without metal cladding halves 0.28; the other group keeps 1.15.
    EXPECT_EQ(f.Junctions[1][1].Default->text(), QStringLiteral("0.28"));
    f.Junctions[1][1].Mcrma->click();
    EXPECT_EQ(f.Junctions[1][1].Default->text(), QStringLiteral("0.14"));
    EXPECT_EQ(f.Junctions[0][1].Default->text(), QStringLiteral("1.15"));
    // The own value of one row in one group: that row's edit there only.
    f.Junctions[1][0].Own->click();
    EXPECT_FALSE(f.Junctions[1][0].Psi->isHidden());
    EXPECT_TRUE(f.Junctions[1][0].Default->isHidden());
    EXPECT_TRUE(f.Junctions[0][0].Psi->isHidden());
}

// After a reload every junction box shows the property it writes: each box alone checked.
TEST_F(BuildingEditor, EveryJunctionBoxShowsThePropertyItWrites) {
    TfmBuilding &f = House(6);
    building->Set(B::SBEMGlobalPsiValuesChecked, 1, TSet::Modified | TSet::Notify);
    std::vector<QCheckBox *> boxes;
    for (const auto &group : f.Junctions)
        for (const auto &row : group) {
            boxes.push_back(row.Own);
            boxes.push_back(row.Mcrma);
        }
    ASSERT_EQ(boxes.size(), 28u);
    for (QCheckBox *box : boxes) {
        SCOPED_TRACE(box->objectName().toStdString());
        for (QCheckBox *other : boxes)
            if (other->isChecked()) {
                other->setEnabled(true);
                other->click();
            }
        box->setEnabled(true);
        box->click();
        f.LoadControls();
        for (QCheckBox *other : boxes)
            EXPECT_EQ(other->isChecked(), other == box) << other->objectName().toStdString();
    }
}

TEST_F(BuildingEditor, TheStorageButtonStaysOffWhileAStorageExistsInTheTrashToo) {
    TfmBuilding &f = House(0);
    QToolButton *storage = nullptr;
    for (const auto &[button, kind] : f.ElementsPage()->KindButtons())
        if (kind == eltElemSolarStock)
            storage = button;
    ASSERT_NE(storage, nullptr);
    EXPECT_TRUE(storage->isEnabled());
    storage->click();
    EXPECT_TRUE(building->HasChildOfClass(eltElemSolarStock));
    EXPECT_FALSE(storage->isEnabled());
    TElement *made = nullptr;
    for (const auto &c : building->Children())
        if (c->ElementType() == eltElemSolarStock)
            made = c.get();
    ASSERT_NE(made, nullptr);
    made->MoveToTrash();
    f.LoadControls();
    EXPECT_FALSE(storage->isEnabled());
}

// ---- address, options, Minergie P -----------------------------------------------------------

TEST_F(BuildingEditor, TheNameIsTrimmedInTheBuildingOnly) {
    TfmBuilding &f = House(1);
    f.edName_Bat->setText(QStringLiteral("  Villa  "));
    emit f.edName_Bat->textEdited(f.edName_Bat->text());
    EXPECT_EQ(building->Name(), "Villa");
    EXPECT_EQ(f.edName_Bat->text(), QStringLiteral("  Villa  "));
    EXPECT_TRUE(building->Modified());
}

TEST_F(BuildingEditor, ARegionWritesItsFirstStation) {
    TfmBuilding &f = House(1);
    Choose(*f.cbMeteoCountry, QStringLiteral("Valais"));
    EXPECT_EQ(building->Get(B::Station), "Sion");
    EXPECT_EQ(f.laAltitude->text(), QStringLiteral("482"));
    // Reopened: the region is found again from the station.
    dm->CloseAllEditors();
    ui.ProcessMessages();
    building->OpenEditor();
    auto &g = *dynamic_cast<TfmBuilding *>(Form(*building));
    EXPECT_EQ(g.cbMeteoCountry->currentText(), QStringLiteral("Valais"));
    EXPECT_EQ(g.cbStation->currentText(), QStringLiteral("Sion"));
}

TEST_F(BuildingEditor, TheAuthorBlockLoadsSavesAndClears) {
    TfmBuilding &f = House(6);
    const std::array<const char *, 8> texts{
        "Bureau Alpha",       "Anna Rossi",   "021 000 00 00", "",
        "anna@alpha.example", "Rue du Lac 1", "Lausanne",      "1000"};
    for (std::size_t i = 0; i < 8; ++i)
        f.AuthorEdits[i]->setText(QString::fromLatin1(texts[i]));
    building->SetModified(false);
    f.SaveAuthorBlock();
    EXPECT_FALSE(building->Modified()) << "saving changes nothing in the project";
    f.ClearAuthorBlock();
    EXPECT_EQ(building->Get(B::Name_bureau), "");
    EXPECT_EQ(building->Get(B::BureauPostalcode), "");
    building->SetModified(false);
    CountChanges();
    f.LoadAuthorBlock();
    EXPECT_EQ(building->Get(B::Name_bureau), "Bureau Alpha");
    EXPECT_EQ(building->Get(B::E_mail_bureau), "anna@alpha.example");
    EXPECT_EQ(building->Get(B::BureauPostalcode), "1000");
    EXPECT_TRUE(building->Modified());
    // Seven fields differ (the fax stays empty): seven writes.
    EXPECT_EQ(changes, 7);
}

TEST_F(BuildingEditor, TheAltitudeKeepsTheTypedTextAndMinergieWritesAllTwelve) {
    TfmBuilding &f = House(3);
    f.enAltitude->setText(QStringLiteral("abc"));
    emit f.enAltitude->OnChange();
    EXPECT_EQ(f.enAltitude->text(), QStringLiteral("abc"));
    const Variant &stored = building->Property(B::Altitude.Index).Value;
    ASSERT_TRUE(stored.IsText());
    EXPECT_EQ(stored.Text(), "abc");
    // The property's default (500 m) when the text is no number.
    EXPECT_EQ(building->Get(B::Altitude), 500);

    building->Set(B::MinergiePWetter, std::vector<long double>{}, TSet::None);
    Type(*f.enMin[7], QStringLiteral("35"));
    const std::vector<long double> wetter = building->Get(B::MinergiePWetter);
    ASSERT_EQ(wetter.size(), 12u);
    for (std::size_t i = 0; i < 12; ++i)
        EXPECT_EQ(wetter[i], i == 7 ? 35 : 0) << i;
}

// ---- Italian report ---------------------------------------------------------------------------

TEST_F(BuildingEditor, ItalianEfficienciesAndTheirMinima) {
    TReportOptions italy;
    italy.AnnexItaly = true;
    TfmBuilding &f = House(5, italy);
    // 0.9 × 0.95 × 0.95 × 0.97 = 0.7878825 → 78.8 %.
    const char *typed[] = {"90", "95", "95", "97"};
    for (std::size_t i = 0; i < 4; ++i)
        Type(*f.SeasonalEfficiencies[i], QString::fromLatin1(typed[i]));
    EXPECT_EQ(building->Get(B::UNIRendReg), 0.95L);
    EXPECT_EQ(f.laUNIRendGlobal->text(), QStringLiteral("78.8"));
    // A power of 0: both minima 0. 100 kW: 75 + 3 log 100 = 81 %; at 30 %: 75 + 3 log 30 =
    // 75 + 3 × 1.4771 = 79.43 → 79.4.
    Type(*f.enUNIPotUtile, QStringLiteral("0"));
    EXPECT_EQ(f.laUNIRend100->text(), QStringLiteral("0"));
    EXPECT_EQ(f.laUNIRend30->text(), QStringLiteral("0"));
    Type(*f.enUNIPotUtile, QStringLiteral("100"));
    EXPECT_EQ(f.laUNIRend100->text(), QStringLiteral("81"));
    EXPECT_EQ(f.laUNIRend30->text(), QStringLiteral("79.4"));

    // The page goes with its option and its values stay.
    dm->ReportOptions.AnnexItaly = false;
    f.LoadControls();
    EXPECT_FALSE(Shown(*f.PageControl(), f.ts__Legge10));
    EXPECT_EQ(building->Get(B::UNIRendReg), 0.95L);
    EXPECT_EQ(building->Get(B::UNIPotUtile), 100);
}

TEST_F(BuildingEditor, AnEfficiencyIsPickedFromItsTableOrLeftAsItWas) {
    TReportOptions italy;
    italy.AnnexItaly = true;
    TfmBuilding &f = House(5, italy);
    Type(*f.SeasonalEfficiencies[0], QStringLiteral("90"));
    // Closed without a pick: nothing changes.
    QTimer::singleShot(0, [] {
        if (auto *picker = qobject_cast<QDialog *>(QApplication::activeModalWidget()))
            picker->reject();
    });
    f.PickEfficiency(0);
    EXPECT_EQ(building->Get(B::UNIRendProd), 0.9L);
    // The standard boiler's cell showing 0,775 (second row, third column) gives 0.77.
    QTimer::singleShot(0, [] {
        if (auto *picker =
                qobject_cast<ui::TfmEfficiencyPicker *>(QApplication::activeModalWidget()))
            picker->Pick(1, 2);
    });
    f.PickEfficiency(0);
    EXPECT_EQ(building->Get(B::UNIRendProd), 0.77L);
    EXPECT_EQ(f.SeasonalEfficiencies[0]->text(), QStringLiteral("77"));
}

// ---- Ticino and form G ----------------------------------------------------------------------

TEST_F(BuildingEditor, FormGPairsWriteTheirCombinedFlag) {
    TReportOptions g;
    g.AnnexG = true;
    TfmBuilding &f = House(1, g);
    struct Click {
        int box; // index in FormGPairs: E2_5, E2_6, E2_12, E2_13, E2_16, E2_17
        PropId<Int> own, other, combined;
        int own_, other_, combined_;
    };
    const Click clicks[] = {
        {3, B::E2_13, B::E2_12, B::E2_11, 1, 0, 1}, // hot water alone
        {3, B::E2_13, B::E2_12, B::E2_11, 0, 0, 0}, // and off again
        {2, B::E2_12, B::E2_13, B::E2_11, 1, 0, 1}, {3, B::E2_13, B::E2_12, B::E2_11, 1, 1, 1},
        {2, B::E2_12, B::E2_13, B::E2_11, 0, 1, 1}, // one of two stays: still 1
        {0, B::E2_5, B::E2_6, B::E2_4, 1, 0, 1},    {1, B::E2_6, B::E2_5, B::E2_4, 1, 1, 1},
        {0, B::E2_5, B::E2_6, B::E2_4, 0, 1, 1},    {1, B::E2_6, B::E2_5, B::E2_4, 0, 0, 0},
        {5, B::E2_17, B::E2_16, B::E2_15, 1, 0, 1}, {4, B::E2_16, B::E2_17, B::E2_15, 1, 1, 1},
        {5, B::E2_17, B::E2_16, B::E2_15, 0, 1, 1},
    };
    for (const Click &c : clicks) {
        SCOPED_TRACE(f.FormGPairs[static_cast<std::size_t>(c.box)]->objectName().toStdString());
        f.FormGPairs[static_cast<std::size_t>(c.box)]->click();
        EXPECT_EQ(building->Get(c.own), c.own_);
        EXPECT_EQ(building->Get(c.other), c.other_);
        EXPECT_EQ(building->Get(c.combined), c.combined_);
    }
    // The collectors of solution 6: any value but 0, negative ones too, sets "E2_14".
    for (const auto &[typed, flag] :
         {std::pair{"3", 1}, std::pair{"0", 0}, std::pair{"-1", 1}, std::pair{"0", 0}}) {
        Type(*f.enSurfCapt2, QString::fromLatin1(typed));
        EXPECT_EQ(building->Get(B::E2_14), flag) << typed;
    }
}

TEST_F(BuildingEditor, FormGProcedureExportAndTheSharedCity) {
    TReportOptions g;
    g.AnnexG = true;
    TfmBuilding &f = House(1, g);
    EXPECT_TRUE(f.ck__E2_a->isEnabled());
    EXPECT_EQ(f.pcChoiceProcedure->currentWidget(), f.tsSolSTD);
    // "Preuve calculée".
    f.rg__E2_1->findChildren<QRadioButton *>()[1]->click();
    EXPECT_EQ(building->Get(B::E2_1), 2);
    EXPECT_EQ(f.pcChoiceProcedure->currentWidget(), f.tsSolCalc);
    EXPECT_FALSE(f.ck__E2_a->isEnabled());
    // The E2.A export: the three values disabled and the 70 % box hidden.
    for (bool exporting : {false, true}) {
        dm->ReportOptions.ExportE2A = exporting;
        f.LoadControls();
        EXPECT_EQ(f.enElectricHeatingPourc->isEnabled(), !exporting);
        EXPECT_EQ(f.enVentilationElectricNeeds->isEnabled(), !exporting);
        EXPECT_EQ(f.enRenewableContribution->isEnabled(), !exporting);
        EXPECT_EQ(!f.ck__E2_21->isHidden(), !exporting);
    }
    // One city for the address page and form G.
    Type(*f.edBatCity1, QStringLiteral("Chur"));
    f.LoadControls();
    EXPECT_EQ(f.edBatCity->text(), QStringLiteral("Chur"));
    Type(*f.edBatCity, QStringLiteral("Davos"));
    f.LoadControls();
    EXPECT_EQ(f.edBatCity1->text(), QStringLiteral("Davos"));
    EXPECT_EQ(building->Get(B::batCity), "Davos");
}

// ---- the form, the file and the calculation
// ------------------------------------------------------

// The file with the building block's line of the key given the value.
std::string WithBuildingValue(const std::string &text, const std::string &key,
                              const std::string &value) {
    return WithBlockValue(text, "BUILDING", key, value);
}

// Edits made in the form and the same edits made in the file text calculate alike, and
// otherwise than the project as it was.
TEST_F(BuildingEditor, EditsInTheFormAndInTheFileCalculateAlike) {
    // The sample house under EN 13790, where the period can be chosen, and under the SIA
    // proof, where the requirement gives the limit.
    std::map<int, std::string> base, unedited;
    for (int norm : {0, 1}) {
        base[norm] = tmp.File("base" + std::to_string(norm) + ".bld");
        WriteText(base[norm], WithBuildingValue(ReadBytes(ExamplesFolder() + "/house.bld"),
                                                "NormForCalculus", std::to_string(norm)));
        int code = -1;
        unedited[norm] = CliCalc(base[norm], tmp.File("cli"), code);
        ASSERT_EQ(code, 0) << unedited[norm];
    }
    struct Row {
        const char *what;
        int norm;
        std::vector<std::pair<const char *, const char *>> lines;
        std::function<void(TfmBuilding &)> edit;
    };
    const std::vector<Row> rows = {
        {"rotation", 0, {{"Rotation", "90"}}, [](TfmBuilding &f) { Type(*f.EnRotation, "90"); }},
        {"altitude",
         0,
         {{"Altitude", "1500"}},
         [](TfmBuilding &f) { Type(*f.enAltitude, "1500"); }},
        {"soil", 0, {{"Soil_Cond", "0.5"}}, [](TfmBuilding &f) { Type(*f.enSoil_Cond, "0.5"); }},
        {"station",
         0,
         {{"Station", "Davos"}},
         [](TfmBuilding &f) {
             Choose(*f.cbMeteoCountry, QStringLiteral("Alpes"));
             Choose(*f.cbStation, QStringLiteral("Davos"));
         }},
        {"period",
         0,
         {{"period_First_Month", "3"}, {"period_Last_Month", "10"}},
         [](TfmBuilding &f) {
             Choose(*f.cb_First__Months, f.cb_First__Months->itemText(2));
             Choose(*f.cb_Last__Months, f.cb_Last__Months->itemText(9));
         }},
        {"requirement",
         1,
         {{"Type_Perf", "2"}},
         [](TfmBuilding &f) { f.rg__Type_Perf->findChildren<QRadioButton *>()[1]->click(); }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::string text = ReadBytes(base[r.norm]);
        for (const auto &[key, value] : r.lines)
            text = WithBuildingValue(text, key, value);
        const std::string byText = tmp.File(std::string("text_") + r.what + ".bld");
        WriteText(byText, text);

        const std::string byForm = tmp.File(std::string("form_") + r.what + ".bld");
        std::filesystem::copy_file(base[r.norm], byForm,
                                   std::filesystem::copy_options::overwrite_existing);
        Open(byForm);
        Building().OpenEditor();
        r.edit(*dynamic_cast<TfmBuilding *>(Form(Building())));
        dm->CloseAllEditors();
        ui.ProcessMessages();
        ASSERT_TRUE(dm->SaveProject(byForm));

        ExpectSameCalculation(byText, byForm, unedited[r.norm], tmp.File("cli"));
    }
}

// Every number field of every page, fed texts that are no fit number, keeps a number it can
// hold (the keys refused, the value clamped to its range). The calculation of what is left
// either runs or says which zone's values are out of measure; with sane values typed again
// the project calculates.
TEST_F(BuildingEditor, BadTextsInNumberFieldsLeaveNumbersTheProjectCalculates) {
    const char *bad[] = {"abc", "1..2", "1e999", "-5", "1234567890123456789012345678901234567890"};
    TReportOptions all;
    all.AnnexItaly = all.DeclarationTicino = all.AnnexG = true;
    for (int norm : {0, 1, 3, 5, 6}) {
        SCOPED_TRACE(norm);
        TfmBuilding &f = House(norm, all);
        f.show();
        std::vector<ui::TNumericField *> fields;
        for (ui::TNumericField *field : f.findChildren<ui::TNumericField *>())
            if (!field->isReadOnly() && field->isEnabled())
                fields.push_back(field);
        const auto typeInto = [](ui::TNumericField *field, const char *text) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(text));
            field->Validate(); // as when it is left: the value held inside its range
        };
        for (ui::TNumericField *field : fields)
            for (const char *text : bad) {
                SCOPED_TRACE(field->objectName().toStdString() + " " + text);
                typeInto(field, text);
                const long double v = field->Value();
                EXPECT_TRUE(std::isfinite(static_cast<double>(v)));
                if (field->ValueRange() != ui::TValueRange::vrAll) {
                    EXPECT_GE(v, 0);
                }
                if (field->MaxValue() > field->MinValue()) {
                    EXPECT_LE(v * field->ScaleValue(), field->MaxValue());
                    EXPECT_GE(v * field->ScaleValue(), field->MinValue());
                }
            }
        const std::string file = tmp.File("bad_" + std::to_string(norm) + ".bld");
        ASSERT_TRUE(dm->SaveProject(file));
        int code = -1;
        std::string printed = CliCalc(file, tmp.File("cli"), code);
        if (norm != NormSbem) { // the UK engine's input is not calculated here
            EXPECT_TRUE(code == 0 || (code == 1 && printed.find("Logement") != std::string::npos))
                << code << " " << printed;
            for (ui::TNumericField *field : fields)
                typeInto(field, "1");
            ASSERT_TRUE(dm->SaveProject(file));
            printed = CliCalc(file, tmp.File("cli"), code);
            EXPECT_EQ(code, 0) << printed;
        }
        dm->CloseAllEditors();
        ui.ProcessMessages();
    }
}

} // namespace
} // namespace calv::test
