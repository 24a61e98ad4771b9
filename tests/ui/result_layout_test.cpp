// The result windows at their default size and at their smallest in the four languages: the
// energy balance, the monthly chart, the uncertainty analysis and the element summary show every
// control whole, with the examples' figures in them.
#include "building/building.h"
#include "layout_check.h"
#include "reports/gui/house_graphic.h"
#include "reports/gui/incertitude.h"
#include "reports/gui/months_graphics.h"
#include "reports/gui/recapitulation.h"
#include "support/shipped_datamodule.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

#include <filesystem>
#include <functional>

namespace calv::test {
namespace {

std::string Example(const std::string &name) {
    return (std::filesystem::path(ExamplesFolder()) / name).string();
}

// Fixture shared by the four tests: a test opens an example with Open, fills a window from it and
// hands the window to CheckEveryLanguage. GoogleTest builds a new fixture for each test, so no
// project or language carries over.
class ResultLayout : public ::testing::Test {
protected:
    TElemBuilding &Open(const std::string &name) {
        shipped.Dm->CloseProject(false);
        EXPECT_TRUE(shipped.Dm->OpenProject(Example(name), 0));
        return *KindCast<TElemBuilding>(shipped.Dm->Building());
    }
    // The window at its default size, then shrunk as far as it goes, in every language.
    void CheckEveryLanguage(QWidget &window, const std::string &what) {
        window.show();
        // An ASSERT here leaves only this helper; the calling test goes on.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        // Language 0 comes last, so the translator is left on it.
        for (int language : {1, 2, 3, 0}) {
            gui::SwitchLanguage(shipped.Dm->Translator(), language);
            layout::Settle();
            const std::string code = shipped.Dm->Translator().LanguageCode(language);
            EXPECT_TRUE(LaysOutWell(window, what + " in " + code));
            const QSize size = window.size();
            // Qt does not shrink a widget below its minimum size, so asking for 100 by 100 gives
            // the smallest window allowed.
            window.resize(100, 100);
            layout::Settle();
            EXPECT_TRUE(LaysOutWell(window, what + " at its smallest in " + code));
            // Without this the next language would start from the shrunken window and its default
            // size would go unchecked.
            window.resize(size);
        }
    }
    TShippedDataModule shipped{"result-layout", true};
};

TEST_F(ResultLayout, TheEnergyBalanceWithItsWhatIfFigures) {
    for (const char *example : {"house.bld", "two_zones.bld"}) {
        TElemBuilding &b = Open(example);
        // Built inside the loop body, so it is destroyed before the next Open closes the project
        // whose building it was given.
        gui::TfmHouseGraphic window(b, shipped.Dm->NormIndex(), &shipped.Dm->Translator());
        window.FillResults();
        window.SetWhatIfChoices({.Walls = 1, .Glazing = 5});
        window.CalculateVariation();
        CheckEveryLanguage(window, std::string("energy balance of ") + example);
    }
}

TEST_F(ResultLayout, TheMonthlyChart) {
    TElemBuilding &b = Open("solar_house.bld");
    gui::TfmMonthsGraphics window(b, shipped.Dm->NormIndex(), &shipped.Dm->Translator());
    window.FillMonths();
    CheckEveryLanguage(window, "monthly chart");
}

TEST_F(ResultLayout, TheUncertaintyAnalysis) {
    Open("house.bld");
    gui::TfmIncertitude window(*shipped.Dm, &shipped.Dm->Translator());
    std::vector<long double> means;
    // Forty means between 170 and 192: 170, 177, 184, 191, then 175, since 28 % 23 is 5. The first
    // 23 all differ, the other 17 repeat them.
    for (int i = 0; i < 40; ++i)
        means.push_back(170 + (i * 7) % 23);
    window.ShowResults(means);
    // The fourteen digits of the first number test the width of its field.
    window.ShowRunInfo(12345678901234ULL, 40, 501);
    window.SelectClass(6);
    CheckEveryLanguage(window, "uncertainty analysis");
}

TEST_F(ResultLayout, TheElementSummary) {
    Open("uk_office.bld");
    gui::TfmRecapitulation window(shipped.Dm->Building(), &shipped.Dm->Translator());
    CheckEveryLanguage(window, "element summary");
}

} // namespace
} // namespace calv::test
