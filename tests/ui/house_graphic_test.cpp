// The energy-balance window: rows, navigator, units, limits and smiley by standard, the what-if
// panel, the picture, languages; and the project left as it was.
#include "building/building.h"
#include "core/element.h"
#include "core/gui/energy_flow_control.h"
#include "reports/gui/house_graphic.h"
#include "reports/gui/result_widgets.h"
#include "shots.h"
#include "support/shipped_datamodule.h"
#include "translation_check.h"

#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace calv::test {
namespace {

std::string Example(const std::string &name) {
    return (std::filesystem::path(ExamplesFolder()) / name).string();
}

// The figures are long double, while QString::number and EXPECT_NEAR work in double. Two figures
// compared through D are therefore equal once rounded to double, not necessarily to the last bit.
double D(long double v) {
    return static_cast<double>(v);
}

// The project's text without the line of the time it was written.
std::string WithoutDate(const std::string &text) {
    // Cuts from the key up to the newline, which stays: "A\nWRITEN_DATE=x\nB" becomes "A\n\nB".
    // Only the first occurrence goes, and a newline has to follow it. A text without the key comes
    // back whole.
    const auto at = text.find("WRITEN_DATE=");
    return at == std::string::npos ? text : text.substr(0, at) + text.substr(text.find('\n', at));
}

// The tests open a shipped example, build the window over its building for a given standard, and
// call FillResults before they read any row. What-if figures need two more steps in order:
// SetWhatIfChoices, then CalculateVariation. The tests compare the window's tables with its
// labels, found by object name, and with figures worked out here. gtest makes a new fixture for
// each test, so each starts with its own data module.
class HouseGraphic : public ::testing::Test {
protected:
    // Closes the project opened before, so a building or window from an earlier call is not to be
    // used afterwards; the tests let each window go out of scope first. A given standard is set
    // after loading and replaces the project's; without one the project keeps its own.
    TElemBuilding &Open(const std::string &name, std::optional<int> norm = std::nullopt) {
        shipped.Dm->CloseProject(false);
        EXPECT_TRUE(shipped.Dm->OpenProject(Example(name), 0));
        if (norm)
            shipped.Dm->SetNorm(*norm);
        return *KindCast<TElemBuilding>(shipped.Dm->Building());
    }
    // A label that is not there fails the test but yields an empty text, so the remaining checks
    // still run.
    QString Text(const QWidget &w, const char *name) {
        auto *label = w.findChild<QLabel *>(QString::fromLatin1(name));
        EXPECT_NE(label, nullptr) << name;
        return label ? label->text() : QString();
    }
    TShippedDataModule shipped{"house-graphic", true};
};

TEST_F(HouseGraphic, NavigatorKeepsResultLimitAndWhatIfRowsOnOneZoneAndFeedsTheDiagram) {
    TElemBuilding &b = Open("two_zones.bld", 1);
    gui::TfmHouseGraphic window(b, 1, &shipped.Dm->Translator());
    window.FillResults();
    ASSERT_EQ(window.Results().size(), 3U); // two zones and "Total"
    ASSERT_EQ(window.Limits().size(), 3U);
    // The window opens on the totals row, the last one: index 2 of three.
    EXPECT_EQ(window.CurrentRow(), 2);
    EXPECT_EQ(window.Results()[2].ZoneName, "Total");
    // Choices not named keep their defaults, so only the walls differ from the project.
    window.SetWhatIfChoices({.Walls = 1});
    window.CalculateVariation();
    ASSERT_EQ(window.WhatIfRows().size(), 3U);
    // The flag sits on the building itself, not on the window, so the calculation has to leave it
    // lowered when it returns.
    EXPECT_FALSE(b.Variation.Active);
    for (int row : {0, 1, 2}) {
        SCOPED_TRACE(row);
        window.MoveTo(row);
        // Results, Limits and WhatIfRows run parallel: the same index means the same zone in all
        // three, and the last index means the total.
        const TBalanceValues &v = window.Results()[static_cast<std::size_t>(row)].Values;
        EXPECT_EQ(Text(window, "lbvZoneName"),
                  QString::fromStdString(window.Results()[static_cast<std::size_t>(row)].ZoneName));
        // The building's demand is a whole number; a zone's has one decimal.
        EXPECT_EQ(Text(window, "lbvHouseWAU"), QString::number(D(v[bcWAU]), 'f', row == 2 ? 0 : 1));
        EXPECT_EQ(
            Text(window, "lbwHouseWAU"),
            QStringLiteral("\u2192 ") +
                QString::number(D(window.WhatIfRows()[static_cast<std::size_t>(row)].Values[bcWAU]),
                                'f', 0));
        EXPECT_EQ(Text(window, "lbvLimit"),
                  QString::number(
                      std::round(D(window.Limits()[static_cast<std::size_t>(row)].Limit)), 'f', 0));
        // The diagram draws the current row.
        EXPECT_EQ(D(window.Diagram().Value(0)), D(v[bcWAI]));
        // The diagram has its own numbering, so each position is paired with its column by hand; a
        // sample of positions is checked.
        EXPECT_EQ(D(window.Diagram().Value(1)), D(v[bcWAS]));
        EXPECT_EQ(D(window.Diagram().Value(2)), D(v[bcWEF]));
        EXPECT_EQ(D(window.Diagram().Value(5)), D(v[bcWRE]));
        EXPECT_EQ(D(window.Diagram().Value(10)), D(v[bcWPR]));
    }
    // The navigator stops at both ends.
    window.First();
    // Prior on the first row stays there, as Next does on the last one: the navigator does not
    // wrap round.
    window.Prior();
    EXPECT_EQ(window.CurrentRow(), 0);
    window.Last();
    window.Next();
    EXPECT_EQ(window.CurrentRow(), 2);
    // Better walls lose less through the walls.
    EXPECT_LT(window.WhatIfRows()[2].Values[bcWPE], window.Results()[2].Values[bcWPE]);
}

TEST_F(HouseGraphic, UnitsConvertEveryRowByItsOwnAreaAndTheWhatIfRowsFollow) {
    TElemBuilding &b = Open("two_zones.bld", 1);
    gui::TfmHouseGraphic window(b, 1, &shipped.Dm->Translator());
    window.FillResults();
    // Copies, not references: SetUnit converts the window's rows and limits in place, and the
    // originals are needed for comparison.
    const TBalanceTable before = window.Results();
    const std::vector<TLimitRow> limits = window.Limits();
    // MJ/m² → kWh/m² → MJ/m²: × 0.277778 × 3.6 = 1.0000008; areas, WET and powers stay.
    window.SetUnit(TResultUnit::KWhPerM2);
    window.SetUnit(TResultUnit::MJPerM2);
    for (std::size_t r = 0; r < before.size(); ++r) {
        // Each change of unit works on the figures left by the one before, so the rounding of the
        // factors stays in them: 100 MJ/m² comes back as 100.00008.
        EXPECT_NEAR(D(window.Results()[r].Values[bcWAU]), D(before[r].Values[bcWAU]) * 1.0000008,
                    1e-9);
        EXPECT_EQ(D(window.Results()[r].Values[bcWET]), D(before[r].Values[bcWET]));
        // This is the area the next conversion multiplies by, so it has to come through untouched,
        // hence the exact comparison.
        EXPECT_EQ(D(window.Results()[r].Values[bcWSR]), D(before[r].Values[bcWSR]));
    }
    // MJ/m² → kWh: × 0.277778 × the row's area (the totals row: the summed area), the limit
    // rows by their own area.
    window.SetUnit(TResultUnit::KWh);
    EXPECT_EQ(Text(window, "lbuHouseWAU"), QStringLiteral("[kWh]"));
    for (std::size_t r = 0; r < before.size(); ++r) {
        SCOPED_TRACE(r);
        // The rows still carry the round trip's 1.0000008. A row of 100 MJ/m² over 200 m² becomes
        // 100 × 1.0000008 × 0.277778 × 200, about 5555.56 kWh.
        EXPECT_NEAR(D(window.Results()[r].Values[bcWPE]),
                    D(before[r].Values[bcWPE]) * 1.0000008 * 0.277778 * D(before[r].Values[bcWSR]),
                    1e-6);
        // A limit row is converted by the area stored with it, not by the area in the result row
        // of the same index.
        EXPECT_NEAR(D(window.Limits()[r].Limit),
                    D(limits[r].Limit) * 1.0000008 * 0.277778 * D(limits[r].Area), 1e-6);
    }
    // A what-if calculation in kWh gives kWh rows; unchanged choices give the project's own
    // figures (no active solar here).
    window.CalculateVariation();
    // No 1.0000008 here: the what-if rows are calculated anew and converted once, while the result
    // rows have been through the round trip.
    for (std::size_t r = 0; r < before.size(); ++r)
        EXPECT_NEAR(D(window.WhatIfRows()[r].Values[bcWPE]),
                    D(before[r].Values[bcWPE]) * 0.277778 * D(before[r].Values[bcWSR]), 1e-6);
    // ... and they follow the next change with the rest.
    window.SetUnit(TResultUnit::MJPerM2);
    // From kWh the row is divided by its area again and multiplied by 3.6, so it has now made one
    // round trip of its own and gains the same factor.
    EXPECT_NEAR(D(window.WhatIfRows()[2].Values[bcWPE]), D(before[2].Values[bcWPE]) * 1.0000008,
                1e-6);
}

TEST_F(HouseGraphic, LimitSmileyAndVentilationChoiceByStandard) {
    // The flags tell, for one standard, whether the limit, the smiley and the primary energy are
    // shown and whether the ventilation choice can be used.
    struct Case {
        int Norm;
        bool Limit, Smiley, Ventilation, Primary;
    };
    // A smiley goes with a limit in each case, because it is the comparison of the demand with
    // that limit; standards 2 and 3 show a limit without one.
    for (const Case &c : {Case{0, false, false, true, false}, Case{1, true, true, false, false},
                          Case{2, true, false, false, false}, Case{3, true, false, false, false},
                          Case{4, false, false, true, false}, Case{5, true, true, false, true}}) {
        SCOPED_TRACE(c.Norm);
        TElemBuilding &b = Open("house.bld", c.Norm);
        gui::TfmHouseGraphic window(b, c.Norm, &shipped.Dm->Translator());
        window.FillResults();
        window.show();
        // isVisible is true only once the window and all the parents in between are shown, so the
        // visibility checks have to wait for this.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_EQ(window.Limits().empty(), !c.Limit);
        EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbvLimit"))->isVisible(), c.Limit);
        EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbvHousePrimary"))->isVisible(),
                  c.Primary);
        // The standard that shows primary energy has no what-if column; under the others the label
        // is there even before a variation is calculated.
        EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbwHouseWAU"))->isVisible(),
                  !c.Primary);
        EXPECT_EQ(window.findChild<QComboBox *>(QStringLiteral("cb__VarBuildVent"))->isEnabled(),
                  c.Ventilation);
        // Stops the test on a mismatch, since the value is dereferenced below.
        ASSERT_EQ(window.SmileyShown().has_value(), c.Smiley);
        EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("imSmiley"))->isVisible(), c.Smiley);
        if (c.Smiley) {
            // The value says whether the total demand keeps to the total limit, and equality
            // counts as kept: 300 against 300 gives true, 301 gives false.
            EXPECT_EQ(*window.SmileyShown(),
                      window.Results().back().Values[bcWAU] <= window.Limits().back().Limit);
            // The menu's option hides it, and shows it again.
            window.SetSmileOption(false);
            // No value means no smiley at all, which differs from false, the smiley for a limit
            // exceeded.
            EXPECT_FALSE(window.SmileyShown().has_value());
            window.SetSmileOption(true);
            EXPECT_TRUE(window.SmileyShown().has_value());
        }
        window.close();
    }
}

TEST_F(HouseGraphic, PictureOfThePanelInItsPrintFormAndTheEditFormAfterwards) {
    TElemBuilding &b = Open("house.bld");
    gui::TfmHouseGraphic window(b, 0, &shipped.Dm->Translator());
    window.FillResults();
    // A choice other than the default, so that the printed text has something to show.
    window.SetWhatIfChoices({.Glazing = 3});
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    // For the picture the choice boxes give way to plain labels on white. The checks below run
    // after the call, so they also show that the panel has gone back to its edit form.
    const QImage image = window.RenderPanel();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(1, 1), QColor(Qt::white));
    auto *glazing = window.findChild<QComboBox *>(QStringLiteral("cb__VarBuildGlz"));
    EXPECT_TRUE(glazing->isVisible());
    EXPECT_FALSE(window.findChild<QLabel *>(QStringLiteral("lbPrint4"))->isVisible());
    // The hidden label keeps the text it had in the picture, which tells what was printed in place
    // of the choice box.
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbPrint4"))->text(),
              glazing->currentText());
    EXPECT_TRUE(SaveImage(image, "house_graphic_print"));
}

TEST_F(HouseGraphic, WithoutHeatedZonesEveryUnitShowsZerosAndAReopenedWindowShowsAnEdit) {
    // A building without zones leaves only the totals row, and its area is zero.
    auto empty = TElement::CreateRoot(eltElemBuilding, "Empty");
    {
        gui::TfmHouseGraphic window(*KindCast<TElemBuilding>(empty.get()), 1,
                                    &shipped.Dm->Translator());
        window.FillResults();
        ASSERT_EQ(window.Results().size(), 1U);
        // The order matters: going from kWh back to MJ/m² divides by the area, which is zero here,
        // and a "nan" in a label would fail the check.
        for (const TResultUnit unit : {TResultUnit::KWh, TResultUnit::MJPerM2, TResultUnit::MJ}) {
            window.SetUnit(unit);
            // Zero passes with any of the decimals the window uses, and so does an empty label.
            for (const char *name : {"lbvHouseWAU", "lbvHouseWPE", "lbvLimit", "lbwHouseWAU"})
                EXPECT_TRUE(Text(window, name) == QStringLiteral("0.0") ||
                            Text(window, name) == QStringLiteral("0.00") ||
                            Text(window, name) == QStringLiteral("0") ||
                            Text(window, name).isEmpty())
                    << name << " " << Text(window, name).toStdString();
        }
    }
    // The window computes when it opens: an edit made in between shows.
    TElemBuilding &b = Open("house.bld");
    // Declared outside the block because the first window is gone before the edit is made.
    long double before = 0;
    {
        gui::TfmHouseGraphic window(b, 0, &shipped.Dm->Translator());
        window.FillResults();
        before = window.Results().back().Values[bcWAU];
    }
    // Half a turn changes which sides get the sun, and with them the demand. The test stops if the
    // property is not taken, as the comparison would then mean nothing.
    ASSERT_TRUE(b.ReadProperty("Rotation", "180"));
    b.MarkModifiedAndNotify();
    gui::TfmHouseGraphic window(b, 0, &shipped.Dm->Translator());
    window.FillResults();
    EXPECT_NE(D(window.Results().back().Values[bcWAU]), D(before));
}

TEST_F(HouseGraphic, PrintButtonIsOffUntilAPrinterIsConnectedThenPrintsThePanel) {
    TElemBuilding &b = Open("house.bld");
    gui::TfmHouseGraphic window(b, 0, &shipped.Dm->Translator());
    window.FillResults();
    auto *print = window.findChild<QPushButton *>(QStringLiteral("bb__HousePrint"));
    ASSERT_NE(print, nullptr);
    EXPECT_FALSE(print->isEnabled());
    // The exact French text, as the window is in language 0 here.
    EXPECT_EQ(print->toolTip(), QStringLiteral("Pas disponible dans cette version du programme"));
    QImage printed;
    QString title;
    // The printing function only stores what it is given, so no printer is needed. It writes to
    // locals captured by reference, which have to live until the click.
    gui::ConnectPrint(
        window, "House",
        [&](const QImage &picture, const QString &caption) {
            printed = picture;
            title = caption;
        },
        [&window] { return window.RenderPanel(); });
    EXPECT_TRUE(print->isEnabled());
    EXPECT_TRUE(print->toolTip().isEmpty());
    window.show();
    // The panel gets its laid-out size when the window is shown, and the picture's size is
    // compared with it.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    print->click();
    EXPECT_EQ(printed.size(), window.findChild<QWidget *>(QStringLiteral("pnDrawing"))->size());
    EXPECT_EQ(title, window.windowTitle());
    EXPECT_TRUE(title.endsWith(QString::fromStdString(b.Name())));
}

TEST_F(HouseGraphic, OpeningAndClosingLeavesTheProjectAsItWas) {
    // A copy in the fixture's temporary folder, so the shipped example stays out of reach of the
    // test.
    const std::string file = (shipped.Tmp.Path() / "p.bld").string();
    std::filesystem::copy_file(Example("two_zones.bld"), file);
    ASSERT_TRUE(shipped.Dm->OpenProject(file, 0));
    // The time of writing is taken out because two snapshots of an unchanged project may differ in
    // it.
    const std::string before = WithoutDate(shipped.Dm->ProjectSnapshot());
    {
        // The block ends the window's life before the checks, so whatever closing does to the
        // project is covered too.
        auto &b = *KindCast<TElemBuilding>(shipped.Dm->Building());
        gui::TfmHouseGraphic window(b, shipped.Dm->NormIndex(), &shipped.Dm->Translator());
        window.FillResults();
        window.SetWhatIfChoices({.Walls = 3, .Roof = 2, .Floor = 1, .Glazing = 7});
        window.CalculateVariation();
        window.SetUnit(TResultUnit::KWh);
    }
    EXPECT_FALSE(shipped.Dm->ProjectModified());
    // The flag alone would miss a value changed without marking the project modified; the text
    // comparison catches that.
    EXPECT_EQ(WithoutDate(shipped.Dm->ProjectSnapshot()), before);
}

TEST_F(HouseGraphic, TranslatesInEveryLanguage) {
    TElemBuilding &b = Open("house.bld", 1);
    // A translator of its own instead of the data module's. It is declared before the window,
    // which holds a pointer to it, and so is destroyed after it.
    TShippedTranslator tr;
    gui::TfmHouseGraphic window(b, 1, &tr.Translator());
    window.FillResults();
    EXPECT_TRUE(TranslatesInEveryLanguage(window, tr.Translator()));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(tr.Translator(), language);
        QCoreApplication::processEvents(); // the layouts take the new texts' sizes
        EXPECT_TRUE(SaveShot(window, "house_graphic_" + tr.Translator().LanguageCode(language)));
    }
    gui::SwitchLanguage(tr.Translator(), 0);
}

// Under "Frac. utile" the utilisation of each zone's gains: its losses less its heating demand
// over its gains; the building's is its zones' utilised gains over their gains, each zone by its
// area. The heat generation's efficiency (the building's F_Utile) has a label of its own.
TEST_F(HouseGraphic, EachRowShowsTheUtilisationOfItsGainsAndTheEfficiencyApart) {
    for (const char *example : {"house.bld", "solar_house.bld", "two_zones.bld", "sample.bld"}) {
        SCOPED_TRACE(example);
        TElemBuilding &b = Open(example);
        gui::TfmHouseGraphic window(b, shipped.Dm->NormIndex(), &shipped.Dm->Translator());
        window.FillResults();
        const TBalanceTable &rows = window.Results();
        // At least one zone and the totals row, which the sums below count on.
        ASSERT_GE(rows.size(), 2U);
        long double utilised = 0, gains = 0;
        for (std::size_t r = 0; r < rows.size(); ++r) {
            SCOPED_TRACE(rows[r].ZoneName);
            window.MoveTo(static_cast<int>(r));
            const TBalanceValues &v = rows[r].Values;
            long double expected = 0;
            // The zones come before the totals row, so both sums are complete when the last row is
            // reached.
            if (r + 1 < rows.size()) {
                ASSERT_GT(v[bcWIS], 0);
                expected = (v[bcWTO] - v[bcWAU]) / v[bcWIS];
                // The rows are per m², so each is weighted by its area. With 160 of 200 MJ/m² used
                // over 100 m² and 50 of 100 over 50 m², the building has 18500 / 25000 = 0.74,
                // where the plain mean of 0.80 and 0.50 would give 0.65.
                utilised += (v[bcWTO] - v[bcWAU]) * v[bcWSR];
                gains += v[bcWIS] * v[bcWSR];
            } else {
                expected = utilised / gains;
            }
            // Two decimals shown; the row's figures are themselves rounded to 0.1 MJ/m².
            EXPECT_NEAR(Text(window, "lbvHouseWFU").toDouble(), D(expected), 0.006);
            // The efficiency belongs to the building, so it reads the same on a zone's row as on
            // the total.
            EXPECT_EQ(Text(window, "lbvHouseEfficiency"),
                      QString::number(D(b.Get(TElemBuilding::F_Utile)), 'f', 2));
        }
    }
    // The house: (329.0 - 175.3) / 188.8 = 0.81 of its gains used, while its boiler's
    // efficiency (F_Utile) is 0.80.
    TElemBuilding &house = Open("house.bld");
    gui::TfmHouseGraphic window(house, shipped.Dm->NormIndex(), &shipped.Dm->Translator());
    window.FillResults();
    // The three figures behind the quotient are printed on failure, to tell a changed calculation
    // from a changed label.
    EXPECT_EQ(Text(window, "lbvHouseWFU"), QStringLiteral("0.81"))
        << D(window.Results().back().Values[bcWTO]) << " "
        << D(window.Results().back().Values[bcWAU]) << " "
        << D(window.Results().back().Values[bcWIS]);
    EXPECT_EQ(Text(window, "lbvHouseEfficiency"), QStringLiteral("0.80"));
    gui::SwitchLanguage(shipped.Dm->Translator(), 1);
    EXPECT_EQ(Text(window, "lb__HouseWFU"), QStringLiteral("Ausnutzungsgrad"));
    gui::SwitchLanguage(shipped.Dm->Translator(), 0);
}

// After "Calculer Variation" each what-if figure stands apart from the project's, on the same
// line, in every language.
TEST_F(HouseGraphic, WhatIfFiguresStandApartFromTheProjectsInEveryLanguage) {
    // Standard 0 is one of those that show the what-if column.
    TElemBuilding &b = Open("two_zones.bld", 0);
    gui::TfmHouseGraphic window(b, 0, &shipped.Dm->Translator());
    window.FillResults();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    window.SetWhatIfChoices({.Walls = 1});
    window.CalculateVariation();
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(shipped.Dm->Translator(), language);
        QCoreApplication::processEvents();
        for (const char *key : {"HouseWPE", "HouseWAU", "HouseWIN", "HouseWTO", "HouseWEC2"}) {
            SCOPED_TRACE(key);
            // A figure and its what-if twin differ only in the prefix of their object names, so
            // one key finds both.
            auto *value = window.findChild<QLabel *>(QStringLiteral("lbv") + QLatin1String(key));
            auto *whatIf = window.findChild<QLabel *>(QStringLiteral("lbw") + QLatin1String(key));
            ASSERT_TRUE(value && whatIf);
            ASSERT_TRUE(whatIf->isVisible());
            EXPECT_TRUE(whatIf->text().startsWith(QStringLiteral("\u2192 ")));
            // The project's figure ends (drawn right-aligned), a gap, then the what-if figure
            // begins behind its arrow.
            EXPECT_GE(whatIf->geometry().left() - value->geometry().right(), 6)
                << value->text().toStdString() << " | " << whatIf->text().toStdString();
        }
    }
    gui::SwitchLanguage(shipped.Dm->Translator(), 0);
}

// The limit's caption wraps inside its own cell, clear of the cells and picture beside it, and
// its figure stands apart from its unit, in every language at the window's opening size.
TEST_F(HouseGraphic, TheLimitKeepsToItsCellAndStandsApartFromItsUnit) {
    // A standard with a limit: the comparison standard shows no limit cell at all.
    TElemBuilding &b = Open("two_zones.bld", 1);
    gui::TfmHouseGraphic window(b, 1, &shipped.Dm->Translator());
    window.FillResults();
    // The window opens on the totals row; this puts a single zone's limit in the cell.
    window.MoveTo(0);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE(language);
        gui::SwitchLanguage(shipped.Dm->Translator(), language);
        QCoreApplication::processEvents();
        auto *caption = window.findChild<QLabel *>(QStringLiteral("lbLimitCaption"));
        auto *value = window.findChild<QLabel *>(QStringLiteral("lbvLimit"));
        auto *unit = window.findChild<QLabel *>(QStringLiteral("lbuLimit"));
        ASSERT_TRUE(caption && value && unit);
        ASSERT_TRUE(caption->isVisible());
        EXPECT_FALSE(value->text().isEmpty());
        // QRect::right() is the last pixel inside: a figure at 100 that is 40 wide ends at 139, so
        // its unit may start at 145 at the earliest, leaving five clear pixels. The comparison
        // holds while both labels share a parent.
        EXPECT_GE(unit->geometry().left() - value->geometry().right(), 6)
            << value->text().toStdString() << unit->text().toStdString();
        // The whole caption has room: its lines within the label, the label within its cell.
        EXPECT_GE(caption->height(), caption->heightForWidth(caption->width()))
            << caption->text().toStdString();
        QWidget *cell = caption->parentWidget();
        // Both rectangles are in the cell's own coordinates, while the cell's geometry taken next
        // is in those of its parent.
        EXPECT_TRUE(cell->rect().contains(caption->geometry()));
        const QRect onPanel = cell->geometry();
        for (const char *beside : {"lb__HousePrimary", "lb__HouseWSOLAR", "imSmiley"}) {
            auto *other = window.findChild<QWidget *>(QString::fromLatin1(beside));
            ASSERT_NE(other, nullptr) << beside;
            // A hidden neighbour takes no room on the panel, and its geometry need not be up to
            // date.
            if (!other->isVisible())
                continue;
            // A neighbour may lie directly on the panel or in a cell of its own. Whichever widget
            // shares the limit cell's parent is taken, so that both rectangles are in the same
            // coordinates.
            QWidget *otherCell =
                other->parentWidget() == cell->parentWidget() ? other : other->parentWidget();
            // Cells may touch: one ending at pixel 99 and the next starting at 100 do not
            // intersect.
            EXPECT_FALSE(onPanel.intersects(otherCell->geometry()))
                << beside << " " << caption->text().toStdString();
        }
    }
    gui::SwitchLanguage(shipped.Dm->Translator(), 0);
}

} // namespace
} // namespace calv::test
