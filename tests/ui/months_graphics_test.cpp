// The monthly chart window: its series and boxes, units, languages and picture.
#include "building/building.h"
#include "core/element.h"
#include "reports/gui/months_graphics.h"
#include "shots.h"
#include "support/shipped_datamodule.h"
#include "translation_check.h"

#include <QApplication>
#include <QBarCategoryAxis>
#include <QChart>
#include <QChartView>
#include <QCheckBox>
#include <QGraphicsTextItem>
#include <QRadioButton>
#include <QTest>
#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>

namespace calv::test {
namespace {

// Drives the monthly chart window over example projects and checks it through the values it
// reports, its child widgets found by object name, and the text items in the chart's scene. Each
// test opens a project through the fixture, builds a window on that building and calls FillMonths
// before it reads or changes anything. Tests that look at drawn output first show the window and
// wait until it is exposed. Where a test switches the language, it sets the translator back to
// language 0 at the end.
std::string Example(const std::string &name) {
    return (std::filesystem::path(ExamplesFolder()) / name).string();
}

// The test framework builds a new fixture for each test, so each one has its own data module. The
// window is a local of the test body and is destroyed before the module whose building and
// translator it was given.
class MonthsGraphics : public ::testing::Test {
protected:
    const TElemBuilding &Open(const std::string &name) {
        // EXPECT and not ASSERT: a fatal assertion returns without a value, which does not compile
        // in a function that returns a reference.
        EXPECT_TRUE(shipped.Dm->OpenProject(Example(name), 0));
        return *KindCast<TElemBuilding>(shipped.Dm->Building());
    }
    TShippedDataModule shipped{"months", true};
};

TEST_F(MonthsGraphics, FillShowsHeatingAndGainsInWholeNumbersAndConvertsToKWh) {
    const TElemBuilding &b = Open("two_zones.bld");
    gui::TfmMonthsGraphics window(b, shipped.Dm->NormIndex(), &shipped.Dm->Translator());
    window.FillMonths();
    // After filling, exactly series 5, 6 and 7 are visible; this is the starting state for the box
    // checks further down.
    for (int s = 0; s < gui::MonthSeriesCount; ++s)
        EXPECT_EQ(window.SeriesShown(s), s >= 5 && s <= 7) << s;
    // Months count from 1 here, while the axis categories read in the next test count from 0.
    const long double january = window.Value(5, 1);
    EXPECT_GT(january, 0);
    EXPECT_EQ(static_cast<double>(january), std::round(static_cast<double>(january)));
    // [kWh]: × 0.277778 × 180 m².
    window.SetUnit(TResultUnit::KWh);
    // A January of 100 must become 100 × 0.277778 × 180 = 5000.004.
    EXPECT_NEAR(static_cast<double>(window.Value(5, 1)),
                static_cast<double>(january) * 0.277778 * 180, 1e-6);
    window.SetUnit(TResultUnit::MJPerM2);
    // 1.0000008 is 0.277778 × 3.6, so the rounded factor stays visible in the result: 100 must
    // come back as 100.00008, which the tolerance of 1e-6 tells apart from 100.
    EXPECT_NEAR(static_cast<double>(window.Value(5, 1)), static_cast<double>(january) * 1.0000008,
                1e-6);
    // "Tous" of the gains off hides heating, solar and internal gains.
    window.findChild<QCheckBox *>(QStringLiteral("cb__MonthAllGains"))->setChecked(false);
    for (int s = 5; s <= 7; ++s)
        EXPECT_FALSE(window.SeriesShown(s)) << s;
    // The loss box works in the other direction: series 0 to 4 were hidden after filling and must
    // all appear.
    window.findChild<QCheckBox *>(QStringLiteral("cb__MonthAllLosses"))->setChecked(true);
    for (int s = 0; s <= 4; ++s)
        EXPECT_TRUE(window.SeriesShown(s)) << s;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(SaveShot(window, "months_graphics"));
    const QImage panel = window.RenderPanel();
    ASSERT_FALSE(panel.isNull());
    // Changing units, ticking boxes and rendering pictures are only views of the results and must
    // not mark the project as changed.
    EXPECT_FALSE(shipped.Dm->ProjectModified());
}

// In kWh/m² side by side with the values shown: the months are named in the user's language,
// every bar and mark has one decimal at most, and no two marks are drawn over each other.
TEST_F(MonthsGraphics, MonthNamesAndMarksOfOneDecimalThatStandApart) {
    const TElemBuilding &b = Open("two_zones.bld");
    gui::TfmMonthsGraphics window(b, shipped.Dm->NormIndex(), &shipped.Dm->Translator());
    window.FillMonths();
    window.SetUnit(TResultUnit::KWhPerM2);
    window.findChild<QCheckBox *>(QStringLiteral("cb__MonthShowValues"))->setChecked(true);
    window.findChild<QRadioButton *>(QStringLiteral("rb__MonthSideBySide"))->setChecked(true);
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *view = window.findChild<QChartView *>(QStringLiteral("chMonths"));
    ASSERT_NE(view, nullptr);
    // Expected axis names per language number, as UTF-8. January and July are entries 0 and 6 of
    // the axis.
    const struct {
        int language;
        const char *january, *july;
    } languages[] = {
        {0, "janv.", "juil."}, {1, "Jan.", "Juli"}, {2, "Jan", "Jul"}, {3, "gen", "lug"}};
    for (const auto &l : languages) {
        SCOPED_TRACE(l.language);
        gui::SwitchLanguage(shipped.Dm->Translator(), l.language);
        // Lets the events posted by the language switch run, so that the names and marks read
        // below belong to the new language.
        QApplication::processEvents();
        // Chart axes are fetched again on each pass, since a pointer kept from an earlier language
        // may refer to an axis that has been replaced.
        QChart *chart = view->chart();
        const auto axes = chart->axes(Qt::Horizontal);
        ASSERT_EQ(axes.size(), 1);
        const QStringList months = static_cast<QBarCategoryAxis *>(axes.front())->categories();
        ASSERT_EQ(months.size(), 12);
        EXPECT_EQ(months[0], QString::fromUtf8(l.january));
        EXPECT_EQ(months[6], QString::fromUtf8(l.july));
        // The marks: numbers with one decimal at most, none over another.
        std::vector<QRectF> marks;
        for (QGraphicsItem *item : view->scene()->items()) {
            auto *text = dynamic_cast<QGraphicsTextItem *>(item);
            if (!text || !text->isVisible())
                continue;
            const QRectF box = text->sceneBoundingRect();
            // The scene also holds texts that are not marks, such as the month names; a text
            // counts as a mark only if its centre lies in the plot area.
            if (!chart->plotArea().contains(box.center()))
                continue;
            const QString shown = text->toPlainText();
            bool number = false;
            shown.toDouble(&number);
            ASSERT_TRUE(number) << shown.toStdString();
            const qsizetype dot = shown.indexOf(QLatin1Char('.'));
            // "12.5" has its dot at 2, so 4 - 2 - 1 = 1 digit passes; "12.50" gives 2 and fails;
            // "12" has no dot and passes.
            EXPECT_TRUE(dot < 0 || shown.size() - dot - 1 <= 1) << shown.toStdString();
            marks.push_back(text->mapToScene(text->boundingRect()).boundingRect());
        }
        // Without enough marks the overlap check would pass on an empty list; more than 12 means
        // that some month carries at least two.
        ASSERT_GT(marks.size(), 12U);
        int overlapping = 0;
        // Compares each pair once. Boxes are shrunk by 1 on every side, so touching edges do not
        // count: spans 0 to 20 and 18 to 38 become 1 to 19 and 19 to 37, which do not intersect.
        for (std::size_t i = 0; i < marks.size(); ++i)
            for (std::size_t j = i + 1; j < marks.size(); ++j)
                if (marks[i].adjusted(1, 1, -1, -1).intersects(marks[j].adjusted(1, 1, -1, -1)))
                    ++overlapping;
        EXPECT_EQ(overlapping, 0);
    }
    gui::SwitchLanguage(shipped.Dm->Translator(), 0);
}

// At the window's smallest size the twelve month names are drawn whole, in every language and
// both bar positions.
TEST_F(MonthsGraphics, MonthNamesAreDrawnWholeAtTheSmallestSize) {
    const TElemBuilding &b = Open("two_zones.bld");
    gui::TfmMonthsGraphics window(b, shipped.Dm->NormIndex(), &shipped.Dm->Translator());
    window.FillMonths();
    // Resized before showing, so the first layout already happens at the smallest size.
    window.resize(window.minimumSize());
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    auto *view = window.findChild<QChartView *>(QStringLiteral("chMonths"));
    ASSERT_NE(view, nullptr);
    for (int language = 0; language < 4; ++language)
        for (const char *position : {"rb__MonthStacked", "rb__MonthSideBySide"}) {
            SCOPED_TRACE(std::to_string(language) + " " + position);
            gui::SwitchLanguage(shipped.Dm->Translator(), language);
            window.findChild<QRadioButton *>(QString::fromLatin1(position))->setChecked(true);
            QApplication::processEvents();
            // The chart drops the items of its earlier axes only from the event loop.
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
            const auto axes = view->chart()->axes(Qt::Horizontal);
            ASSERT_EQ(axes.size(), 1);
            // Starts as the full list of names on the axis; each text found in the scene strikes
            // one out, and whatever remains was not drawn whole.
            QStringList missing = static_cast<QBarCategoryAxis *>(axes.front())->categories();
            ASSERT_EQ(missing.size(), 12);
            for (QGraphicsItem *item : view->scene()->items()) {
                auto *text = dynamic_cast<QGraphicsTextItem *>(item);
                if (!text || !text->isVisible())
                    continue;
                const QString shown = text->toPlainText();
                // A label that is too long is cut with an ellipsis, either as one character or as
                // three dots. This applies to all visible texts, not only the month names.
                EXPECT_FALSE(shown.contains(QChar(0x2026)) || shown.contains(QStringLiteral("...")))
                    << shown.toStdString();
                // Removes a single entry, so a name that occurs twice must also be drawn twice.
                // Texts that are not month names remove nothing.
                missing.removeOne(shown);
            }
            EXPECT_TRUE(missing.isEmpty()) << missing.join(QLatin1Char(' ')).toStdString();
            // One picture for each language and position, eight in all.
            EXPECT_TRUE(SaveShot(window, "months_graphics_smallest_" + std::to_string(language) +
                                             "_" + position));
        }
    gui::SwitchLanguage(shipped.Dm->Translator(), 0);
}

TEST_F(MonthsGraphics, SolarBoxesOnlyWhereTheSolarBalanceRuns) {
    const TElemBuilding &b = Open("solar_house.bld");
    // The norm index is passed directly instead of being taken from the module, so the same
    // building is seen under both; the boxes are enabled for 0 only and start unticked in either
    // case.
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
    // A translator separate from the module's, declared before the window so that it outlives it.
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
