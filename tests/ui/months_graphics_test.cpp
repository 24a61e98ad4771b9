// The monthly chart window: its series and boxes, units, languages and picture.
#include "building/building.h"
#include "core/element.h"
#include "reports/gui/months_graphics.h"
#include "shots.h"
#include "support/shipped_datamodule.h"
#include "translation_check.h"

#include <QCheckBox>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace calv::test {
namespace {

std::string Example(const std::string &name) {
    return (std::filesystem::path(ExamplesFolder()) / name).string();
}

class MonthsGraphics : public ::testing::Test {
protected:
    const TElemBuilding &Open(const std::string &name) {
        EXPECT_TRUE(shipped.Dm->OpenProject(Example(name), 0));
        return *KindCast<TElemBuilding>(shipped.Dm->Building());
    }
    TShippedDataModule shipped{"months", true};
};

TEST_F(MonthsGraphics, FillShowsHeatingAndGainsInWholeNumbersAndConvertsToKWh) {
    const TElemBuilding &b = Open("two_zones.bld");
    gui::TfmMonthsGraphics window(b, shipped.Dm->NormIndex(), &shipped.Dm->Translator());
    window.FillMonths();
    for (int s = 0; s < gui::MonthSeriesCount; ++s)
        EXPECT_EQ(window.SeriesShown(s), s >= 5 && s <= 7) << s;
    const long double january = window.Value(5, 1);
    EXPECT_GT(january, 0);
    EXPECT_EQ(static_cast<double>(january), std::round(static_cast<double>(january)));
    // [kWh]: × 0.277778 × 180 m².
    window.SetUnit(TResultUnit::KWh);
    EXPECT_NEAR(static_cast<double>(window.Value(5, 1)),
                static_cast<double>(january) * 0.277778 * 180, 1e-6);
    window.SetUnit(TResultUnit::MJPerM2);
    EXPECT_NEAR(static_cast<double>(window.Value(5, 1)), static_cast<double>(january) * 1.0000008,
                1e-6);
    // "Tous" of the gains off hides heating, solar and internal gains.
    window.findChild<QCheckBox *>(QStringLiteral("cb__MonthAllGains"))->setChecked(false);
    for (int s = 5; s <= 7; ++s)
        EXPECT_FALSE(window.SeriesShown(s)) << s;
    window.findChild<QCheckBox *>(QStringLiteral("cb__MonthAllLosses"))->setChecked(true);
    for (int s = 0; s <= 4; ++s)
        EXPECT_TRUE(window.SeriesShown(s)) << s;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(SaveShot(window, "months_graphics"));
    const QImage panel = window.RenderPanel();
    ASSERT_FALSE(panel.isNull());
    EXPECT_FALSE(shipped.Dm->ProjectModified());
}

TEST_F(MonthsGraphics, SolarBoxesOnlyWhereTheSolarBalanceRuns) {
    const TElemBuilding &b = Open("solar_house.bld");
    for (int norm : {0, 1}) {
        gui::TfmMonthsGraphics window(b, norm, &shipped.Dm->Translator());
        window.FillMonths();
        for (const char *name : {"cb__MonthSolarTotal", "cb__MonthSolarUsed"}) {
            auto *box = window.findChild<QCheckBox *>(QString::fromLatin1(name));
            EXPECT_EQ(box->isEnabled(), norm == 0) << norm;
            EXPECT_FALSE(box->isChecked());
        }
    }
}

TEST_F(MonthsGraphics, TranslatesInEveryLanguage) {
    const TElemBuilding &b = Open("house.bld");
    TShippedTranslator tr;
    gui::TfmMonthsGraphics window(b, 0, &tr.Translator());
    window.FillMonths();
    EXPECT_TRUE(TranslatesInEveryLanguage(window, tr.Translator()));
    gui::SwitchLanguage(tr.Translator(), 2);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(SaveShot(window, "months_graphics_en"));
    gui::SwitchLanguage(tr.Translator(), 0);
}

} // namespace
} // namespace calv::test
