// The zone editors over the shipped examples: every page under the standards that show it, in
// the four languages, pictures of them, and what the inputs write.
#include "building/balance_pass.h"
#include "cli_calc.h"
#include "editor_fixture.h"
#include "shots.h"
#include "translation_check.h"

#include "building/building.h"
#include "building/heated_zone.h"
#include "building/zone_other.h"
#include "core/change_hub.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "refdata/ncm.h"
#include "ui/editor/container_logic.h"
#include "ui/editor/zone/heated_zone_form.h"
#include "ui/editor/zone/zone_form.h"

#include <QScrollArea>
#include <QScrollBar>
#include <QTabWidget>
#include <QTest>

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>

#include <filesystem>
#include <functional>
#include <map>
#include <utility>

namespace calv::test {
namespace {

using H = TElemZoneHeated;
using O = TElemZoneOther;
using ui::TfmZone;
using ui::TfmZoneHeated;
using ui::TfmZoneOther;

class ZoneFormTest : public EditorTest {
public:
    // A copy of the example, switched to the norm (-1: as shipped).
    void OpenAt(const std::string &example, int norm) {
        const std::string copy = tmp.File("copy_" + example);
        std::filesystem::copy_file(ExamplesFolder() + "/" + example, copy,
                                   std::filesystem::copy_options::overwrite_existing);
        // The project before, switched to another norm, is let go unsaved.
        CloseAll();
        ASSERT_TRUE(dm->CloseProject(false));
        Open(copy);
        ASSERT_NE(dm->Building(), nullptr);
        ASSERT_EQ(dm->ProjectPath(), copy);
        if (norm >= 0)
            dm->SetNorm(norm);
    }
    std::vector<TElement *> Zones() {
        std::vector<TElement *> zones;
        for (const auto &child : Building().Children())
            if (dynamic_cast<TElemZone *>(child.get()))
                zones.push_back(child.get());
        return zones;
    }
    template <class F = TfmZone> F &Edit(TElement &zone) {
        zone.OpenEditor();
        auto *form = dynamic_cast<F *>(Form(zone));
        EXPECT_NE(form, nullptr) << zone.Name();
        return *form;
    }
    TElemZoneHeated &FirstHeated() {
        for (TElement *z : Zones())
            if (auto *h = dynamic_cast<TElemZoneHeated *>(z))
                return *h;
        throw std::runtime_error("no heated zone");
    }
    TElemZoneOther &FirstOther() {
        for (TElement *z : Zones())
            if (auto *o = dynamic_cast<TElemZoneOther *>(z))
                return *o;
        throw std::runtime_error("no unheated zone");
    }
    void CloseAll() {
        dm->CloseAllEditors();
        ui.ProcessMessages();
    }
};

TEST_F(ZoneFormTest, EveryFormIsTranslatedUnderEveryStandard) {
    for (const char *example : {"house.bld", "two_zones.bld", "uk_office.bld"})
        for (int norm : {-1, 1, 2, 4, 5, 6}) {
            if (std::string(example) == "uk_office.bld" && norm != -1)
                continue;
            OpenAt(example, norm);
            for (TElement *zone : Zones()) {
                SCOPED_TRACE(std::string(example) + " " + std::to_string(norm) + " " +
                             zone->Name());
                TfmZone &form = Edit(*zone);
                EXPECT_TRUE(TranslatesInEveryLanguage(form, dm->Translator()));
            }
            CloseAll();
        }
}

// zone_<norm>_<kind>_<page>_<language>.png, every page shown under the norm.
TEST_F(ZoneFormTest, PicturesOfEveryPage) {
    for (int norm : {0, 1, 2, 4, 5, 6}) {
        // The UK pages over the UK example, with its systems.
        OpenAt(norm == NormSbem ? "uk_office.bld" : "house.bld", norm);
        bool first = true;
        for (TElement *zone : Zones()) {
            if (!std::exchange(first, false) && norm == NormSbem)
                break;
            const bool heated = dynamic_cast<TElemZoneHeated *>(zone) != nullptr;
            if (!heated && norm != NormSiaComparison)
                continue;
            TfmZone &form = Edit(*zone);
            form.resize(700, 600);
            form.show();
            ASSERT_TRUE(QTest::qWaitForWindowExposed(&form));
            for (int language = 0; language < 4; ++language) {
                gui::SwitchLanguage(dm->Translator(), language);
                const std::string code = dm->Translator().LanguageCode(language);
                SaveShotsOfEveryShownPage(
                    form, *form.PageControl(),
                    "zone_n" + std::to_string(norm) + (heated ? "_heated_" : "_other_"), code);
            }
            gui::SwitchLanguage(dm->Translator(), 0);
            // Intermittent heating with reduced power shows every line of its group.
            if (heated && norm == NormCen) {
                zone->Set(H::InterHeating, 2, TSet::None);
                zone->Set(H::IntTRedDay, 16, TSet::None);
                zone->Set(H::IntTRedWE, 16, TSet::None);
                form.LoadControls();
                form.PageControl()->setCurrentWidget(
                    static_cast<TfmZoneHeated &>(form).ts__IntermittentHeating);
                QCoreApplication::processEvents();
                EXPECT_TRUE(SaveShot(form, "zone_n4_heated_reduced_power_fr"));
            }
        }
        CloseAll();
    }
}

// ---- acting as the user
// --------------------------------------------------------------------------

const QColor Green(0, 128, 0);
const QColor Black(0, 0, 0);
QColor TextColor(const QWidget *w) {
    return w->palette().color(QPalette::Text);
}
// Types the text over the field's text as a person does, then leaves.
void Type(QLineEdit &field, const QString &text) {
    field.setFocus();
    field.selectAll();
    QTest::keyClicks(&field, text);
    QTest::keyClick(&field, Qt::Key_Return);
}
void Type(QLineEdit &field, const char *text) {
    Type(field, QString::fromUtf8(text));
}
void Choose(QComboBox &combo, int index) {
    combo.setCurrentIndex(index);
    emit combo.activated(index);
}
template <class W> W &Child(QWidget &form, const char *name) {
    auto *w = form.findChild<W *>(QString::fromLatin1(name));
    if (!w)
        ADD_FAILURE() << "no " << name;
    return *w;
}

class ZoneEditor : public ZoneFormTest {
protected:
    // The sample house under the norm, unmodified; the changes of the zone counted from now on.
    void House(int norm) {
        OpenAt("house.bld", norm);
        Building().SetModified(false);
    }
    void CountChanges(const TElement &zone) {
        changes = 0;
        connection = dm->ChangeHub().Subscribe([this, &zone](const TChangeEvent &e) {
            if (e.Kind == TChangeKind::ElementChanged && e.Element == &zone)
                ++changes;
        });
    }
    int changes = 0;
    TChangeConnection connection;
};

// "Air_Change" 1 gives the day and night rates, 2 the lower limit and the mean, any other code
// no button and no rate; in both zone editors.
TEST_F(ZoneEditor, TheFreshAirModeChoosesTheRates) {
    House(0);
    struct Row {
        int code;
        bool fixed, monthly;
    };
    for (TElement *zone :
         {static_cast<TElement *>(&FirstOther()), static_cast<TElement *>(&FirstHeated())})
        for (const Row r : {Row{1, true, false}, Row{2, false, true}, Row{5, false, false}}) {
            SCOPED_TRACE(zone->Name() + " " + std::to_string(r.code));
            zone->Set(TElemZone::Air_Change, r.code, TSet::None);
            TfmZone &f = Edit(*zone);
            f.LoadControls();
            EXPECT_EQ(f.rb__Air_Change1->isChecked(), r.code == 1);
            EXPECT_EQ(f.rb__Air_Change2->isChecked(), r.code == 2);
            EXPECT_EQ(f.enSAir_Change_Day->isEnabled(), r.fixed);
            EXPECT_EQ(f.enSAir_Change_Night->isEnabled(), r.fixed);
            EXPECT_EQ(f.enSAir_Change_Min->isEnabled(), r.monthly);
            EXPECT_EQ(f.enSAir_Change_Mean->isEnabled(), r.monthly);
        }
}

TEST_F(ZoneEditor, ARadioClickedWhileLoadingWritesNothing) {
    House(0);
    TElemZoneOther &cellar = FirstOther();
    TfmZone &f = Edit(cellar);
    ASSERT_EQ(cellar.Get(TElemZone::Air_Change), 1);
    CountChanges(cellar);
    {
        ui::TfmElement::TUpdatingGuard loading(f);
        f.rb__Air_Change2->click();
    }
    EXPECT_EQ(cellar.Get(TElemZone::Air_Change), 1);
    EXPECT_FALSE(cellar.Modified());
    EXPECT_EQ(changes, 0);
    // The user's click writes, once, and moves the rates.
    f.rb__Air_Change2->click();
    EXPECT_EQ(cellar.Get(TElemZone::Air_Change), 2);
    EXPECT_TRUE(cellar.Modified());
    EXPECT_EQ(changes, 1);
    EXPECT_TRUE(f.enSAir_Change_Min->isEnabled());
    EXPECT_FALSE(f.enSAir_Change_Day->isEnabled());
}

TEST_F(ZoneEditor, AModelLinkedZoneShowsInheritedValuesGreenAndEditedOnesBlack) {
    House(0);
    TElemZoneOther &cellar = FirstOther();
    TElement &model = dm->Models().NewModel(cellar.ElementType(), "MZ").Model();
    model.Set(TElemZoneOther::Volume_net, 120, TSet::None);
    ASSERT_TRUE(cellar.SetModel(&model));
    auto &f = Edit<TfmZoneOther>(cellar);
    EXPECT_EQ(f.enVolume_net->text(), QStringLiteral("120.00"));
    EXPECT_EQ(TextColor(f.enVolume_net), Green);
    EXPECT_EQ(TextColor(f.enPeople), Green);
    Type(*f.enVolume_net, "90");
    EXPECT_EQ(cellar.Get(TElemZoneOther::Volume_net), 90);
    EXPECT_EQ(TextColor(f.enVolume_net), Black);
    EXPECT_EQ(TextColor(f.enPeople), Green);
}

// The January temperature: one decimal, never typed, following the net volume at once.
TEST_F(ZoneEditor, TheJanuaryTemperatureFollowsTheVolume) {
    House(0);
    TElemZoneOther &cellar = FirstOther();
    auto &f = Edit<TfmZoneOther>(cellar);
    EXPECT_TRUE(f.enTint->isReadOnly());
    const auto shown = [&] { return f.enTint->text().toStdString(); };
    const auto oneDecimal = [](const std::string &text) {
        const std::size_t dot = text.find('.');
        return dot == std::string::npos || text.size() - dot - 1 <= 1;
    };
    const std::string before = shown();
    EXPECT_TRUE(oneDecimal(before)) << before;
    EXPECT_EQ(TextToFloat(before), RoundTo(cellar.MonthTemperature(1), 1));
    // The net volume does not enter the balance of the space, but its change shows the
    // temperature again at once.
    f.enTint->setText(QStringLiteral("99"));
    Type(*f.enVolume_net, "800");
    EXPECT_EQ(shown(), before);
    // A larger floor area takes in more outdoor air (the rate is per m²): another temperature.
    Type(*f.enArea_B, "200");
    const std::string after = shown();
    EXPECT_TRUE(oneDecimal(after)) << after;
    EXPECT_EQ(TextToFloat(after), RoundTo(cellar.MonthTemperature(1), 1));
    EXPECT_NE(after, before);
}

// The storey grid: a committed cell stores the rows (heights quietly, areas told once), a
// deleted last row leaves one 0 × 0 storey, a row inserted and posted empty stores 0 × 0 there.
TEST_F(ZoneEditor, StoreysAreStoredOnCommitWithOneNotification) {
    House(0);
    TElemZoneHeated &zone = FirstHeated();
    auto &f = Edit<TfmZoneHeated>(zone);
    ui::TLevelsModel &m = *f.ta__Levels;
    ASSERT_EQ(m.rowCount(), 2);
    CountChanges(zone);
    ASSERT_TRUE(m.setData(m.index(1, 0), QStringLiteral("3"), Qt::EditRole));
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(zone.Get(H::AlevelsHeight), (std::vector<long double>{2.7L, 3}));
    EXPECT_EQ(zone.Get(H::ALevelsArea_B), (std::vector<long double>{75, 75}));
    // 75 × 2.7 + 75 × 3 = 427.5 m³ gross, × 0.8 = 342 m³ net.
    EXPECT_EQ(f.envolume_brut->text(), QStringLiteral("427.50"));
    EXPECT_EQ(f.envolume_net->text(), QStringLiteral("342.00"));
    EXPECT_EQ(f.enArea_B->text(), QStringLiteral("150.00"));

    changes = 0;
    m.InsertLevel(0);
    EXPECT_EQ(changes, 0); // nothing until posted
    Child<QPushButton>(f, "bb__LevelPost").click();
    EXPECT_EQ(changes, 1);
    EXPECT_EQ(zone.Get(H::AlevelsHeight), (std::vector<long double>{0, 2.7L, 3}));
    EXPECT_EQ(zone.Get(H::ALevelsArea_B), (std::vector<long double>{0, 75, 75}));

    changes = 0;
    while (m.rowCount() > 0) {
        f.gr__Levels->setCurrentIndex(m.index(0, 0));
        Child<QPushButton>(f, "bb__LevelDelete").click();
    }
    EXPECT_EQ(changes, 3);
    EXPECT_EQ(zone.Get(H::AlevelsHeight), std::vector<long double>{0});
    EXPECT_EQ(zone.Get(H::ALevelsArea_B), std::vector<long double>{0});
    EXPECT_EQ(f.enArea_B->text(), QStringLiteral("0.00"));
}

TEST_F(ZoneEditor, AnUnknownHeatingControlShowsNoSelection) {
    House(0);
    TElemZoneHeated &zone = FirstHeated();
    zone.Set(H::Htg_Reg, 4, TSet::None);
    auto &f = Edit<TfmZoneHeated>(zone);
    EXPECT_EQ(f.cbHtg_Reg->count(), 3);
    EXPECT_EQ(f.cbHtg_Reg->currentIndex(), -1);
    Choose(*f.cbHtg_Reg, 0);
    EXPECT_EQ(zone.Get(H::Htg_Reg), 1);
}

// What the usage and typology pages show as the standard changes.
// The use inputs' hints list the SIA 380/1 standard value of every building category, named as
// the category list names it in the language shown: hot water 75 MJ/m² for flats, 300 for
// indoor pools; room temperature 20 °C for flats, 28 for indoor pools; the share of
// electricity 0.7 shown as 70 (per cent).
TEST_F(ZoneEditor, TheUseHintsListTheStandardValueOfEveryCategory) {
    House(0);
    auto &f = Edit<TfmZoneHeated>(FirstHeated());
    const struct {
        const char *label;
        const char *first, *last; // the values of categories 1 and 12
    } hints[] = {{"la__Qww", "75", "300"},
                 {"la__Int_Temp", "20", "28"},
                 {"la__Fact_Elect", "70", "70"},
                 {"la__People", "40", "20"}};
    for (int language : {0, 1}) {
        gui::SwitchLanguage(dm->Translator(), language);
        ASSERT_EQ(f.cb__Cat_Building->count(), 12);
        for (const auto &h : hints) {
            SCOPED_TRACE(std::string(h.label) + " in " + std::to_string(language));
            auto *label = f.findChild<QLabel *>(QString::fromLatin1(h.label));
            ASSERT_NE(label, nullptr);
            const QStringList lines = label->toolTip().split(QLatin1Char('\n'));
            ASSERT_EQ(lines.size(), 13);
            EXPECT_EQ(lines[1], f.cb__Cat_Building->itemText(0) + QStringLiteral(": ") +
                                    QString::fromLatin1(h.first));
            EXPECT_EQ(lines[12], f.cb__Cat_Building->itemText(11) + QStringLiteral(": ") +
                                     QString::fromLatin1(h.last));
        }
    }
    gui::SwitchLanguage(dm->Translator(), 0);
}

TEST_F(ZoneEditor, TheUsagePagesFollowTheStandard) {
    House(0);
    TElemZoneHeated &zone = FirstHeated();
    auto &f = Edit<TfmZoneHeated>(zone);
    f.show();
    EXPECT_TRUE(f.cbHtg_Reg->isVisible() || !f.ts__typologie->isVisible());
    EXPECT_FALSE(f.cbHtg_Reg->isHidden());
    EXPECT_TRUE(f.gb__IntermittentHeating->isHidden());

    // SIA → EN 13790: intermittent heating replaces the heating control.
    dm->SetNorm(4);
    dm->RefreshElementForms();
    EXPECT_TRUE(f.cbHtg_Reg->isHidden());
    EXPECT_FALSE(f.gb__IntermittentHeating->isHidden());
    EXPECT_TRUE(f.cbDLGTypeBat->isHidden());

    // → Italian: the class replaces the category, the four hot-water inputs show.
    dm->SetNorm(5);
    dm->RefreshElementForms();
    EXPECT_FALSE(f.cbDLGTypeBat->isHidden());
    EXPECT_TRUE(f.cb__Cat_Building->isHidden());
    for (QWidget *w :
         {f.enUNIRendProdEau, f.enUNIRendDistrEau, f.enUNIVolumeEau, f.enUNIRenewableEau})
        EXPECT_FALSE(w->isHidden()) << w->objectName().toStdString();

    // Minergie: the day rate stays an input beside its standard value, the night rate is the
    // standard's.
    dm->SetNorm(2);
    dm->RefreshElementForms();
    EXPECT_FALSE(f.enSAir_Change_Day->isHidden());
    EXPECT_TRUE(f.enSAir_Change_Day->isEnabled());
    EXPECT_FALSE(f.laFixedAir_Change_Day->isHidden());
    EXPECT_TRUE(f.enSAir_Change_Night->isHidden());
    EXPECT_FALSE(f.laFixedAir_Change_Night->isHidden());
    EXPECT_EQ(f.laUnitWater_Needs->text(), QStringLiteral("[MJ/m2]"));

    // The proof without floor area: the persons cannot be given, the hint says why.
    dm->SetNorm(1);
    zone.Set(H::ALevelsArea_B, std::vector<long double>{0, 0}, TSet::None);
    dm->RefreshElementForms();
    EXPECT_EQ(f.laFixedPeople->text(), QStringLiteral("###.##"));
    EXPECT_FALSE(f.laFixedPeople->toolTip().isEmpty());
    EXPECT_TRUE(f.enPeople->isHidden());
    EXPECT_TRUE(f.gbTypology2->isHidden());
    EXPECT_TRUE(f.ck__Ventilation->isHidden());
    // With 150 m² of the habitat-collectif category, 40 m² a person: 3.75 persons.
    zone.Set(H::ALevelsArea_B, std::vector<long double>{75, 75}, TSet::None);
    zone.Set(H::Cat_Building, 1, TSet::None);
    dm->RefreshElementForms();
    EXPECT_EQ(f.laFixedPeople->text(), QStringLiteral("3.75"));
    EXPECT_TRUE(f.laFixedPeople->toolTip().isEmpty());

    // The first category writes 1.
    dm->SetNorm(0);
    dm->RefreshElementForms();
    zone.Set(H::Cat_Building, 5, TSet::None);
    f.LoadControls();
    Choose(*f.cb__Cat_Building, 0);
    EXPECT_EQ(zone.Get(H::Cat_Building), 1);
}

TEST_F(ZoneEditor, VentilationEnablesItsInputsAndTheClassesWriteTheirCodes) {
    House(0);
    TElemZoneHeated &zone = FirstHeated();
    auto &f = Edit<TfmZoneHeated>(zone);
    ASSERT_EQ(zone.Get(H::Ventilation), 0);
    EXPECT_FALSE(f.gbTypology2->isEnabled());
    EXPECT_FALSE(f.enRecovery_Eff->isEnabled());
    EXPECT_FALSE(f.lan50->text().isEmpty()); // the figures still show
    f.ck__Ventilation->click();
    EXPECT_EQ(zone.Get(H::Ventilation), 1);
    EXPECT_TRUE(f.gbTypology2->isEnabled());
    EXPECT_TRUE(f.enAir_Flow_E->isEnabled());
    EXPECT_TRUE(f.enRecovery_Eff->isEnabled());
    for (int code = 1; code <= 3; ++code) {
        f.grTightness->button(code)->click();
        EXPECT_EQ(zone.Get(H::Tightness), code);
        f.grShielding->button(code)->click();
        EXPECT_EQ(zone.Get(H::Shielding), code);
    }
    // A stored class outside 1..3 leaves every button unchecked.
    zone.Set(H::Tightness, 0, TSet::None);
    f.LoadControls();
    EXPECT_EQ(f.grTightness->checkedId(), -1);
}

// The heating page under EN 13790: which lines each intermittent mode shows, the inertia, the
// periods, and the powers in kilowatts.
TEST_F(ZoneEditor, TheHeatingPageFollowsIntermittentHeating) {
    House(4);
    TElemZoneHeated &zone = FirstHeated();
    auto &f = Edit<TfmZoneHeated>(zone);
    struct Row {
        int mode;
        bool periods, setBack, reduced;
    };
    for (const Row r : {Row{0, false, false, false}, Row{1, true, false, false},
                        Row{2, true, true, true}, Row{3, true, true, false}}) {
        SCOPED_TRACE(r.mode);
        f.grInterHeating->button(r.mode)->click();
        EXPECT_EQ(zone.Get(H::InterHeating), r.mode);
        EXPECT_EQ(!f.cb__Hics->isHidden(), r.periods);
        EXPECT_EQ(!f.enIntT0Day->isHidden(), r.periods);
        EXPECT_EQ(!f.enBoost->isHidden(), r.periods);
        EXPECT_EQ(!f.enIntTRedDay->isHidden(), r.setBack);
        EXPECT_EQ(!f.enPuissRedWeek->isHidden(), r.reduced);
        EXPECT_EQ(!f.coIntREHours->isHidden(), r.mode != 0);
        EXPECT_EQ(!f.enIntBoostPower2->isHidden(), r.mode != 0);
    }
    // A week-day period of 0 keeps the room temperature.
    Type(*f.enIntT0Day, "0");
    EXPECT_EQ(TextToFloat(f.enTintDay->text().toStdString()), zone.Get(H::Int_Temp));
    EXPECT_TRUE(f.enPuissRedDay->isHidden());
    // Inertia class 2: 24 W/(K·m²).
    Choose(*f.cb__Hics, 2);
    EXPECT_EQ(zone.Get(H::IntHics), 2);
    EXPECT_EQ(f.enHic->text(), QStringLiteral("24"));
    // The powers in kilowatts, one decimal.
    const TAHeatingPower p = zone.CalcHeatingPower(TCalcPass(zone));
    EXPECT_EQ(f.en__HeatingPower->text().toStdString(), RoundToText(p.TotalPower / 1000, 1));
    EXPECT_EQ(f.enWaterPower->text().toStdString(), RoundToText(p.WaterPower / 1000, 1));
    // No storey, no volume: the air change reads 0.
    zone.Set(H::AlevelsHeight, std::vector<long double>{0}, TSet::None);
    zone.Set(H::ALevelsArea_B, std::vector<long double>{0}, TSet::None);
    f.LoadControls();
    EXPECT_EQ(f.EnVentilationHeating->text(), QStringLiteral("0"));
}

// The heat-loss coefficients beside the powers name their unit, in every language.
TEST_F(ZoneEditor, TheHeatingPagesLossCoefficientsNameTheirUnit) {
    House(4);
    auto &f = Edit<TfmZoneHeated>(FirstHeated());
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(dm->Translator(), language);
        for (const char *caption : {"la__HeatingVentilation", "la__HeatingHTie", "la__HeatingHTiue",
                                    "la__HeatingHTig", "la__HeatingHTij"}) {
            auto *label = f.findChild<QLabel *>(QString::fromLatin1(caption));
            ASSERT_NE(label, nullptr) << caption;
            EXPECT_TRUE(label->text().endsWith(QStringLiteral(" [W/K]:")))
                << caption << " in language " << language << ": " << label->text().toStdString();
        }
    }
    gui::SwitchLanguage(dm->Translator(), 0);
}

// The file without its date line.
std::string WithoutDate(const std::string &text) {
    std::string out;
    std::size_t pos = 0;
    while (pos < text.size()) {
        std::size_t end = text.find('\n', pos);
        end = end == std::string::npos ? text.size() : end + 1;
        if (text.compare(pos, 11, "WRITEN_DATE") != 0)
            out += text.substr(pos, end - pos);
        pos = end;
    }
    return out;
}

// Opening and closing every zone editor writes nothing: the saved file is the one saved
// without them. (The UK office's repairs are tested below.)
TEST_F(ZoneEditor, OpeningAndClosingEveryZoneEditorChangesNoByte) {
    for (const char *example : {"house.bld", "two_zones.bld", "sample.bld"}) {
        SCOPED_TRACE(example);
        OpenAt(example, -1);
        const std::string plain = tmp.File(std::string("plain_") + example);
        ASSERT_TRUE(dm->SaveProject(plain));
        OpenAt(example, -1);
        for (TElement *zone : Zones()) {
            TfmZone &f = Edit(*zone);
            for (int i = 0; i < f.PageControl()->count(); ++i)
                f.PageControl()->setCurrentIndex(i);
            f.close();
            ui.ProcessMessages();
        }
        EXPECT_FALSE(Building().Modified());
        const std::string edited = tmp.File(std::string("edited_") + example);
        ASSERT_TRUE(dm->SaveProject(edited));
        EXPECT_EQ(WithoutDate(ReadBytes(edited)), WithoutDate(ReadBytes(plain)));
        CloseAll();
    }
}

// An input edited in the form and the same value written in the file calculate alike, and
// differently from the unedited house.
TEST_F(ZoneEditor, EditsInTheFormAndInTheFileCalculateAlike) {
    std::map<int, std::string> base, unedited;
    for (int norm : {0, 4}) {
        base[norm] = tmp.File("base" + std::to_string(norm) + ".bld");
        WriteText(base[norm], WithBlockValue(ReadBytes(ExamplesFolder() + "/house.bld"), "BUILDING",
                                             "NormForCalculus", std::to_string(norm)));
        int code = -1;
        unedited[norm] = CliCalc(base[norm], tmp.File("cli"), code);
        ASSERT_EQ(code, 0) << unedited[norm];
    }
    struct Row {
        const char *what;
        int norm;
        const char *block;
        std::vector<std::pair<const char *, const char *>> lines;
        std::function<void(ZoneEditor &)> edit;
    };
    const auto heated = [](ZoneEditor &t) -> TfmZoneHeated & {
        return t.Edit<TfmZoneHeated>(t.FirstHeated());
    };
    const std::vector<Row> rows = {
        {"people",
         0,
         "ZHABIT",
         {{"People", "6"}},
         [&](ZoneEditor &t) { Type(*heated(t).enPeople, "6"); }},
        {"temperature",
         0,
         "ZHABIT",
         {{"Int_Temp", "22"}},
         [&](ZoneEditor &t) {
             auto &f = heated(t);
             Type(*f.enInt_Temp, "22");
         }},
        {"capacity",
         0,
         "ZHABIT",
         {{"Capa_Th", "100"}},
         [&](ZoneEditor &t) { Type(*heated(t).enCapa_Th, "100"); }},
        // The height enters through the volume the infiltration is reckoned on, which matters
        // once the extract and supply flows differ.
        {"storey",
         0,
         "ZHABIT",
         {{"Ventilation", "1"}, {"Air_Flow_E", "150"}, {"AlevelsHeight", "3.5,2.7"}},
         [&](ZoneEditor &t) {
             auto &f = heated(t);
             f.ck__Ventilation->click();
             Type(*f.enAir_Flow_E, "150");
             f.ta__Levels->setData(f.ta__Levels->index(0, 0), QStringLiteral("3.5"), Qt::EditRole);
         }},
        {"ventilation",
         0,
         "ZHABIT",
         {{"Ventilation", "1"}, {"Air_Flow_E", "150"}},
         [&](ZoneEditor &t) {
             auto &f = heated(t);
             f.ck__Ventilation->click();
             Type(*f.enAir_Flow_E, "150");
         }},
        {"intermittent",
         4,
         "ZHABIT",
         {{"InterHeating", "1"}},
         [&](ZoneEditor &t) { heated(t).grInterHeating->button(1)->click(); }},
        // The unheated space's balance does not read its volume; a space without volume is
        // refused by the check.
        {"cellar",
         0,
         "ZCAVE",
         {{"Volume_net", "0"}},
         [&](ZoneEditor &t) {
             auto &f = t.Edit<TfmZoneOther>(t.FirstOther());
             Type(*f.enVolume_net, "0");
         }},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.what);
        std::string text = ReadBytes(base[r.norm]);
        for (const auto &[key, value] : r.lines)
            text = WithBlockValue(text, r.block, key, value);
        const std::string byText = tmp.File(std::string("text_") + r.what + ".bld");
        WriteText(byText, text);

        const std::string byForm = tmp.File(std::string("form_") + r.what + ".bld");
        std::filesystem::copy_file(base[r.norm], byForm,
                                   std::filesystem::copy_options::overwrite_existing);
        Open(byForm);
        r.edit(*this);
        CloseAll();
        ASSERT_TRUE(dm->SaveProject(byForm));

        int textCode = -1, formCode = -1;
        const std::string fromText = CliCalc(byText, tmp.File("cli"), textCode);
        std::string fromForm = CliCalc(byForm, tmp.File("cli"), formCode);
        // A refusal names the file.
        for (std::size_t at; (at = fromForm.find(byForm)) != std::string::npos;)
            fromForm.replace(at, byForm.size(), byText);
        EXPECT_EQ(textCode, std::string(r.what) == "cellar" ? 1 : 0) << fromText;
        EXPECT_EQ(formCode, textCode) << fromForm;
        EXPECT_EQ(fromForm, fromText);
        EXPECT_NE(fromForm, unedited[r.norm]);
    }
}

// Every number field and storey cell, fed texts that are no fit number, keeps a number it can
// hold (the keys refused, the value clamped to its range) or refuses the cell; with sane values
// typed again the project calculates.
TEST_F(ZoneEditor, BadTextsInNumberFieldsAndStoreyCellsLeaveNumbers) {
    const char *bad[] = {"abc", "1..2", "1e999", "-5", "1234567890123456789012345678901234567890"};
    for (int norm : {0, 4, 5}) {
        SCOPED_TRACE(norm);
        House(norm);
        std::vector<ui::TNumericField *> fields;
        for (TElement *zone : Zones()) {
            TfmZone &f = Edit(*zone);
            f.show();
            for (ui::TNumericField *field : f.findChildren<ui::TNumericField *>())
                if (!field->isReadOnly() && field->isVisible() && field->isEnabled())
                    fields.push_back(field);
            if (auto *heated = dynamic_cast<TfmZoneHeated *>(&f)) {
                ui::TLevelsModel &m = *heated->ta__Levels;
                for (const char *text : bad)
                    for (int column : {0, 1}) {
                        SCOPED_TRACE(std::string("storey ") + text);
                        const long double before =
                            column == 0 ? m.Levels()[0].Height : m.Levels()[0].Area;
                        const bool taken =
                            m.setData(m.index(0, column), QString::fromLatin1(text), Qt::EditRole);
                        const long double after =
                            column == 0 ? m.Levels()[0].Height : m.Levels()[0].Area;
                        EXPECT_TRUE(std::isfinite(static_cast<double>(after)));
                        if (!taken) {
                            EXPECT_EQ(after, before);
                        }
                    }
                m.setData(m.index(0, 0), QStringLiteral("2.7"), Qt::EditRole);
                m.setData(m.index(0, 1), QStringLiteral("75"), Qt::EditRole);
            }
        }
        const auto typeInto = [](ui::TNumericField *field, const char *text) {
            field->setFocus();
            field->selectAll();
            QTest::keyClicks(field, QString::fromLatin1(text));
            field->Validate();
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
                }
            }
        const std::string file = tmp.File("bad_" + std::to_string(norm) + ".bld");
        ASSERT_TRUE(dm->SaveProject(file));
        int code = -1;
        std::string printed = CliCalc(file, tmp.File("cli"), code);
        EXPECT_NE(code, -1) << printed; // no crash
        for (ui::TNumericField *field : fields)
            typeInto(field, "1");
        ASSERT_TRUE(dm->SaveProject(file));
        printed = CliCalc(file, tmp.File("cli"), code);
        EXPECT_EQ(code, 0) << printed;
        CloseAll();
    }
}

// ---- the UK pages
// --------------------------------------------------------------------------------

class UKZoneEditor : public ZoneEditor {
protected:
    // The UK office, unmodified: its first zone served by radiators, its second by a VAV
    // system (mechanical ventilation).
    void Office() {
        OpenAt("uk_office.bld", -1);
        Building().ClearModifiedTree();
        zones.clear();
        for (TElement *z : Zones())
            zones.push_back(static_cast<H *>(z));
        ASSERT_EQ(zones.size(), 2U);
    }
    // Activity indexes of the zone's building type: the first one the type does not offer
    // and the first offered one whose flags have (or lack) the bits.
    int ActivityNotOffered(const H &zone) const {
        bool unknown = false;
        const int type = zone.GetSBEMBldTypeIndex(unknown);
        for (int a = 0; a < 67; ++a)
            if (NCMActivityNumber(type, a) == -1)
                return a;
        return -1;
    }
    int OfferedActivity(const H &zone, std::uint8_t bits, bool set) const {
        bool unknown = false;
        const int type = zone.GetSBEMBldTypeIndex(unknown);
        for (int a = 0; a < 67; ++a)
            if (NCMActivityNumber(type, a) != -1 &&
                ((NCMActivityFlags(type, a) & bits) != 0) == set)
                return a;
        return -1;
    }
    static bool Listed(TfmZoneHeated &f, const TElement &e) {
        return f.ElementsPage()->Model().RowOf(&e) >= 0;
    }
    std::vector<H *> zones;
};

// A zone whose activity its building type does not offer takes the type's first activity:
// stored, marked, told once.
TEST_F(UKZoneEditor, AnActivityTheTypeDoesNotOfferIsReplacedAndToldOnce) {
    Office();
    H &zone = *zones[0];
    const int refused = ActivityNotOffered(zone);
    ASSERT_GE(refused, 0);
    zone.SetSBEMActivityIndex(refused, TSet::None);
    CountChanges(zone);
    auto &f = Edit<TfmZoneHeated>(zone);
    bool unknown = false;
    const H::TSBEMCodes codes = zone.ResolveSBEMCodes();
    EXPECT_FALSE(codes.ActivityReplaced);
    const int stored = zone.GetSBEMActivityIndex(unknown);
    EXPECT_NE(stored, refused);
    EXPECT_EQ(f.cbSBEMActivities->currentData().toInt(), stored);
    EXPECT_TRUE(zone.Modified());
    EXPECT_EQ(changes, 1);
}

// Light case 2 under an activity that forbids it: chosen in the form, case 0 is stored and the
// Lights page comes forward; loaded so, case 0 shows and nothing is stored.
TEST_F(UKZoneEditor, AForbiddenLightCaseTwoBecomesCaseZero) {
    Office();
    H &zone = *zones[0];
    const int allowing = OfferedActivity(zone, lfNoBallastEfficiency, false);
    const int forbidding = OfferedActivity(zone, lfNoBallastEfficiency, true);
    ASSERT_GE(allowing, 0);
    ASSERT_GE(forbidding, 0);
    zone.SetSBEMActivityIndex(allowing, TSet::None);
    zone.Set(H::SBEMLightCase, 2, TSet::None);
    auto &f = Edit<TfmZoneHeated>(zone);
    EXPECT_TRUE(f.rg__SBEMLightCase2->isChecked());
    f.PageControl()->setCurrentWidget(f.tsSBEM__General);
    const int item = f.cbSBEMActivities->findData(forbidding);
    ASSERT_GE(item, 0);
    Choose(*f.cbSBEMActivities, item);
    bool unknown = false;
    EXPECT_EQ(zone.GetSBEMActivityIndex(unknown), forbidding);
    EXPECT_EQ(zone.Get(H::SBEMLightCase), 0);
    EXPECT_TRUE(f.rg__SBEMLightCase0->isChecked());
    EXPECT_FALSE(f.rg__SBEMLightCase2->isEnabled());
    EXPECT_EQ(f.PageControl()->currentWidget(), f.ts__SBEMLight);
    CloseAll();

    // Stored so and opened: shown as case 0, the file keeps its 2.
    zone.Set(H::SBEMLightCase, 2, TSet::None);
    zone.SetModified(false);
    auto &g = Edit<TfmZoneHeated>(zone);
    EXPECT_TRUE(g.rg__SBEMLightCase0->isChecked());
    EXPECT_EQ(zone.Get(H::SBEMLightCase), 2);
    EXPECT_FALSE(zone.Modified());
}

// The hot-water and HVAC systems of the building under a bold "none"; the chosen ones are
// listed with the zone's envelopes.
TEST_F(UKZoneEditor, TheChosenSystemsJoinTheZonesList) {
    Office();
    H &zone = *zones[0];
    const std::vector<TElement *> generators = ui::SystemsOfKind(zone, eltElemSysHotWater);
    ASSERT_FALSE(generators.empty());
    TElement *dhw = generators.back();
    zone.Set(H::SBEMZoneSelectedDHW, dhw->Guid(), TSet::None);
    auto &f = Edit<TfmZoneHeated>(zone);
    TElement *radiators = ui::SelectedSystem(zone, H::SBEMZoneSelectedHVAC, eltElemSysHVAC);
    ASSERT_NE(radiators, nullptr);
    EXPECT_EQ(radiators->Name(), "Radiators");
    EXPECT_TRUE(Listed(f, *radiators));
    EXPECT_TRUE(Listed(f, *dhw));
    // "none", then every generator of the building.
    EXPECT_EQ(f.cbDHWGenerator->count(), 1 + static_cast<int>(generators.size()));
    EXPECT_EQ(f.cbDHWGenerator->currentData().value<void *>(), dhw);
    EXPECT_TRUE(f.cbDHWGenerator->itemData(0, Qt::FontRole).value<QFont>().bold());
    EXPECT_TRUE(f.enSBEMDHWPipeLen->isEnabled());
    // Cannot be renamed or deleted from the zone's list: not its child.
    EXPECT_FALSE(ui::CanDeleteFromList(zone, *dhw));

    Choose(*f.cbDHWGenerator, 0);
    EXPECT_EQ(zone.Get(H::SBEMZoneSelectedDHW), "");
    EXPECT_FALSE(f.enSBEMDHWPipeLen->isEnabled());
    EXPECT_FALSE(Listed(f, *dhw));
    EXPECT_TRUE(Listed(f, *radiators));
    // Another HVAC system: it replaces the first one in the list.
    const int vav = f.cbHVAC->findText(QStringLiteral("Single-duct VAV"));
    ASSERT_GE(vav, 0);
    Choose(*f.cbHVAC, vav);
    TElement *vavSystem = ui::SelectedSystem(zone, H::SBEMZoneSelectedHVAC, eltElemSysHVAC);
    ASSERT_NE(vavSystem, nullptr);
    EXPECT_EQ(zone.Get(H::SBEMZoneSelectedHVAC), vavSystem->Guid());
    EXPECT_TRUE(Listed(f, *vavSystem));
    EXPECT_FALSE(Listed(f, *radiators));
}

// A system with mechanical ventilation decides the zone's ventilation type; a heat recovery
// its code does not name is then repaired to the first entry, told once. Without it the
// choice is the user's.
TEST_F(UKZoneEditor, MechanicalVentilationOfTheSystemLocksTheTypeAndRepairsTheRecovery) {
    Office();
    // A code of no heat recovery, as older files hold it.
    zones[1]->Set(H::SBEMHeatRecovery, std::string(), TSet::None);
    CountChanges(*zones[1]);
    auto &vav = Edit<TfmZoneHeated>(*zones[1]);
    EXPECT_FALSE(vav.rg__Natural->isEnabled());
    EXPECT_FALSE(vav.rg__Mechanical->isEnabled());
    EXPECT_FALSE(vav.cbSBEMHeatRecovery->isEnabled());
    EXPECT_FALSE(vav.ck__SBEMSpecificFanPowerChoice->isEnabled());
    EXPECT_EQ(zones[1]->Get(H::SBEMHeatRecovery), std::string(NCMIdAt(NCMTable::HeatRecovery, 0)));
    EXPECT_EQ(changes, 1);

    CountChanges(*zones[0]);
    auto &radiators = Edit<TfmZoneHeated>(*zones[0]);
    EXPECT_TRUE(radiators.rg__Natural->isEnabled());
    ASSERT_EQ(zones[0]->Get(H::SBEMQVType), 1);
    EXPECT_TRUE(radiators.cbSBEMHeatRecovery->isEnabled());
    EXPECT_EQ(changes, 0);
    EXPECT_FALSE(zones[0]->Modified());
    radiators.rg__Natural->click();
    EXPECT_EQ(zones[0]->Get(H::SBEMQVType), 0);
    EXPECT_FALSE(radiators.cbSBEMHeatRecovery->isEnabled());
    EXPECT_FALSE(radiators.ck__SBEMSpecificFanPowerChoice->isEnabled());
}

TEST_F(UKZoneEditor, JunctionsFollowTheGlobalSwitchAndWriteOnlyTheirOwnProperty) {
    Office();
    H &zone = *zones[0];
    zone.Set(H::SBEMJNCT_LINTEL_MCChecked, 1, TSet::None);
    zone.Set(H::SBEMJNCT_LINTEL_MC, 0.9L, TSet::None);
    auto &f = Edit<TfmZoneHeated>(zone);
    f.show();
    f.PageControl()->setCurrentWidget(f.tsSBEM__ThermalBridges);
    ASSERT_EQ(zone.Get(H::SBEMGlobalPsiValuesChecked), 0);
    // Off: every input disabled, the values and defaults still shown.
    for (const auto &group : f.Junctions)
        for (const ui::TJunctionControls &c : group) {
            EXPECT_FALSE(c.Own->isEnabled());
            EXPECT_FALSE(c.Psi->isEnabled());
            EXPECT_FALSE(c.Mcrma->isEnabled());
        }
    EXPECT_FALSE(f.Junctions[0][4].Psi->isHidden());
    EXPECT_EQ(f.Junctions[0][4].Psi->text(), QStringLiteral("0.90"));
    EXPECT_TRUE(f.Junctions[0][4].Default->isHidden());
    EXPECT_FALSE(f.Junctions[1][5].Default->isHidden());
    EXPECT_EQ(f.Junctions[1][5].Default->text(), QStringLiteral("0.21"));

    f.ck__SBEMGlobalPsiValuesChecked->click();
    EXPECT_TRUE(f.Junctions[1][5].Mcrma->isEnabled());
    // The sill's MCRMA box without metal cladding writes that flag and nothing else; the
    // default it halves follows (0.21 / 2 = 0.105).
    std::vector<Variant> before;
    for (int i = 0; i < zone.PropertyCount(); ++i)
        before.push_back(zone.EffectiveValue(i));
    f.Junctions[1][5].Mcrma->click();
    const int sill = H::SBEMJNCT_SILLMCRMA.Index;
    for (int i = 0; i < zone.PropertyCount(); ++i)
        if (i != sill) {
            EXPECT_EQ(zone.EffectiveValue(i), before[static_cast<std::size_t>(i)])
                << zone.Props().At(i).Key;
        }
    EXPECT_EQ(zone.Get(H::SBEMJNCT_SILLMCRMA), 1);
    EXPECT_EQ(f.Junctions[1][5].Default->text(), QStringLiteral("0.105"));
    // After a reload every box shows the property it writes.
    f.LoadControls();
    EXPECT_TRUE(f.Junctions[1][5].Mcrma->isChecked());
    EXPECT_FALSE(f.Junctions[1][4].Mcrma->isChecked());
    EXPECT_TRUE(f.Junctions[0][4].Own->isChecked());
}

// The copy takes the building's psi values; the zone's own switches then decide what shows.
TEST_F(UKZoneEditor, TheCopyButtonTakesTheBuildingsPsiValuesOnly) {
    Office();
    H &zone = *zones[0];
    auto &building = static_cast<TElemBuilding &>(Building());
    building.Set(TElemBuilding::SBEMJNCT_ROOF_WALL, 0.33L, TSet::None);
    building.Set(TElemBuilding::SBEMJNCT_JAMB_MC, 0.44L, TSet::None);
    building.Set(TElemBuilding::SBEMJNCT_ROOF_WALLChecked, 1, TSet::None);
    building.Set(TElemBuilding::SBEMJNCT_ROOF_WALLMCRMA, 1, TSet::None);
    zone.Set(H::SBEMGlobalPsiValuesChecked, 1, TSet::None);
    zone.Set(H::SBEMJNCT_JAMB_MCChecked, 1, TSet::None);
    auto &f = Edit<TfmZoneHeated>(zone);
    f.bb__BuildingThermalBridge->click();
    EXPECT_EQ(zone.Get(H::SBEMJNCT_ROOF_WALL), 0.33L);
    EXPECT_EQ(zone.Get(H::SBEMJNCT_JAMB_MC), 0.44L);
    EXPECT_EQ(zone.Get(H::SBEMJNCT_ROOF_WALLChecked), 0);
    EXPECT_EQ(zone.Get(H::SBEMJNCT_ROOF_WALLMCRMA), 0);
    EXPECT_TRUE(f.Junctions[1][0].Psi->isHidden()); // the zone's switch is off
    EXPECT_FALSE(f.Junctions[0][6].Psi->isHidden());
    EXPECT_EQ(f.Junctions[0][6].Psi->text(), QStringLiteral("0.44"));
}

} // namespace
} // namespace calv::test
