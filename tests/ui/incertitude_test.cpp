// The uncertainty window: runs on the project as it stands in memory, the cancel, the classes
// and the chosen class's probabilities, the picture and the languages.
#include "building/building.h"
#include "core/element.h"
#include "reports/gui/incertitude.h"
#include "shots.h"
#include "support/shipped_datamodule.h"
#include "translation_check.h"

#include <QChartView>
#include <QGraphicsScene>
#include <QGraphicsTextItem>
#include <QLabel>
#include <QProcess>
#include <QProcessEnvironment>
#include <QProgressBar>
#include <QPushButton>
#include <QRegularExpression>
#include <QTableWidget>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>

namespace calv::test {
namespace {

std::string Example(const std::string &name) {
    return (std::filesystem::path(ExamplesFolder()) / name).string();
}

// The project's text without the line of the time it was written.
std::string WithoutDate(const std::string &text) {
    const auto at = text.find("WRITEN_DATE=");
    return at == std::string::npos ? text : text.substr(0, at) + text.substr(text.find('\n', at));
}

class Incertitude : public ::testing::Test {
protected:
    void Open(const std::string &name) { ASSERT_TRUE(shipped.Dm->OpenProject(Example(name), 0)); }
    TShippedDataModule shipped{"incertitude", true};
};

TEST_F(Incertitude, RunsOnTheUnsavedProjectAndLeavesItsMarksAsTheyWere) {
    Open("house.bld");
    // An unsaved edit: the workers see it, and the project stays modified.
    TElement &zone = *shipped.Dm->Building()->GetChild(0);
    zone.Rename("Edited zone");
    ASSERT_TRUE(shipped.Dm->ProjectModified());
    const std::string before = WithoutDate(shipped.Dm->ProjectSnapshot());
    gui::TfmIncertitude window(*shipped.Dm, &shipped.Dm->Translator());
    ASSERT_TRUE(window.RunUncertainty(12, 2));
    // The analysis changed nothing of the project in memory.
    EXPECT_EQ(WithoutDate(shipped.Dm->ProjectSnapshot()), before);
    EXPECT_EQ(window.Means().size(), 12U);
    EXPECT_EQ(window.findChild<QTableWidget *>(QStringLiteral("grResults"))->rowCount(), 12);
    EXPECT_NEAR(static_cast<double>(window.Classes().back().Cumulative), 1.0, 1e-12);
    EXPECT_TRUE(shipped.Dm->ProjectModified());
    EXPECT_TRUE(zone.Modified());
    EXPECT_EQ(zone.Name(), "Edited zone");
}

TEST_F(Incertitude, CancelBeforeAnyRunGivesNoResult) {
    Open("house.bld");
    gui::TfmIncertitude window(*shipped.Dm, &shipped.Dm->Translator());
    window.OnProgressShown = [](gui::TfmIncertProgress &progress) {
        progress.findChild<QPushButton *>(QStringLiteral("bt__IncertCancel"))->click();
        EXPECT_TRUE(progress.Cancelled());
    };
    EXPECT_FALSE(window.RunUncertainty(50, 1));
    EXPECT_TRUE(window.Means().empty());
    EXPECT_FALSE(shipped.Dm->ProjectModified());
}

TEST_F(Incertitude, ChosenClassShowsItsBoundAndTheProbabilitiesBelowAndAbove) {
    Open("house.bld");
    gui::TfmIncertitude window(*shipped.Dm, &shipped.Dm->Translator());
    // Four runs: g = (22 − 10) / 12 = 1; the bounds 9, 10, ..., 22, 23; 10, 11, 12 and 22 fall
    // in classes 1, 2, 3 and 13, a quarter each.
    window.ShowResults({10, 11, 12, 22});
    // From the start the first class is chosen: its bound beside its probabilities.
    EXPECT_EQ(window.SelectedClass(), 0);
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbBound"))->text(), QStringLiteral("9"));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbBelow"))->text(), QStringLiteral("0"));
    EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbAbove"))->text(), QStringLiteral("100"));
    struct Case {
        int Class;
        const char *Bound, *Below, *Above;
    };
    for (const Case &c :
         {Case{0, "9", "0", "100"}, Case{1, "10", "25", "75"}, Case{2, "11", "50", "50"},
          Case{12, "21", "75", "25"}, Case{14, "23", "100", "0"}}) {
        SCOPED_TRACE(c.Class);
        window.SelectClass(c.Class);
        EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbBound"))->text(),
                  QString::fromLatin1(c.Bound));
        EXPECT_EQ(window.ProbabilityBelowText(), QString::fromLatin1(c.Below));
        EXPECT_EQ(window.ProbabilityAboveText(), QString::fromLatin1(c.Above));
    }
    // All runs equal: every class empty, nothing below.
    window.ShowResults({15, 15, 15});
    window.SelectClass(14);
    EXPECT_EQ(window.ProbabilityBelowText(), QStringLiteral("0"));
}

// At the size it opens with, in every language, the chart's texts are drawn whole: the axis
// title of the cumulative curve and every mark, none cut short.
TEST_F(Incertitude, TheAxisTitleIsReadableAtTheOpeningSize) {
    Open("house.bld");
    TShippedTranslator tr;
    TTranslater &own = tr.Translator();
    const char *titles[] = {"Probabilité cumulée", "Kumulierte Wahrscheinlichkeit",
                            "Cumulative probability", "Probabilità cumulata"};
    for (int language = 0; language < 4; ++language) {
        SCOPED_TRACE(language);
        gui::SwitchLanguage(own, language);
        gui::TfmIncertitude window(*shipped.Dm, &own);
        window.ShowResults({10, 11, 11.5L, 12, 12.2L, 13, 14, 14.5L, 16, 22});
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        QCoreApplication::processEvents();
        auto *view = window.findChild<QChartView *>(QStringLiteral("chIncertitude"));
        ASSERT_NE(view, nullptr);
        QStringList texts;
        for (QGraphicsItem *item : view->scene()->items())
            if (auto *text = dynamic_cast<QGraphicsTextItem *>(item); text && text->isVisible())
                texts << text->toPlainText();
        EXPECT_TRUE(texts.contains(QString::fromUtf8(titles[language])))
            << texts.join(QStringLiteral(" | ")).toStdString();
        // Qt's charts cut a text with "...".
        for (const QString &text : texts)
            EXPECT_FALSE(text.contains(QChar(0x2026)) || text.contains(QStringLiteral("...")))
                << text.toStdString();
    }
    gui::SwitchLanguage(own, 0);
}

TEST_F(Incertitude, PictureAndLanguages) {
    Open("house.bld");
    TShippedTranslator tr;
    TTranslater &own = tr.Translator();
    gui::TfmIncertitude window(*shipped.Dm, &own);
    window.ShowResults({10, 11, 11.5L, 12, 12.2L, 13, 14, 14.5L, 16, 22});
    window.SelectClass(5);
    window.SetShowValues(true);
    EXPECT_TRUE(TranslatesInEveryLanguage(window, own));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    for (int language = 0; language < 4; ++language) {
        gui::SwitchLanguage(own, language);
        QCoreApplication::processEvents(); // the layouts take the new texts' sizes
        EXPECT_TRUE(SaveShot(window, "incertitude_" + own.LanguageCode(language)));
    }
    gui::SwitchLanguage(own, 0);
    const QImage image = window.RenderPanel();
    ASSERT_FALSE(image.isNull());
    EXPECT_EQ(image.pixelColor(0, 0), QColor(Qt::white));
}

// The seed the window shows is the one the command-line tool repeats the runs with: the same
// runs give the same mean demand.
TEST_F(Incertitude, TheSeedShownRepeatsTheRunsWithTheCommandLineTool) {
    Open("house.bld");
    gui::TfmIncertitude window(*shipped.Dm, &shipped.Dm->Translator());
    ASSERT_TRUE(window.RunUncertainty(12, 2));
    const QString info = window.RunInfoText();
    EXPECT_FALSE(info.contains(QStringLiteral("Interrompu"))) << info.toStdString();
    const QRegularExpressionMatch seed =
        QRegularExpression(QStringLiteral("--seed (\\d+) --runs 12 --norm (\\d+)")).match(info);
    ASSERT_TRUE(seed.hasMatch()) << info.toStdString();
    EXPECT_EQ(seed.captured(2).toInt(), shipped.Dm->NormIndex());

    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CALVANE_DATA"), QString::fromStdString(ShippedDataFolder()));
    env.insert(QStringLiteral("CALVANE_USER"),
               QString::fromStdString((shipped.Tmp.Path() / "cli").string()));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(CALV_CLI),
              {QStringLiteral("uncertainty"), QString::fromStdString(Example("house.bld")),
               QStringLiteral("--seed"), seed.captured(1), QStringLiteral("--runs"),
               QStringLiteral("12"), QStringLiteral("--norm"), seed.captured(2)});
    ASSERT_TRUE(cli.waitForFinished(60000));
    const QString out = QString::fromUtf8(cli.readAllStandardOutput());
    // "Total", its area, its demand, then the mean of the runs.
    const QRegularExpressionMatch total =
        QRegularExpression(QStringLiteral("\nTotal\t[^\t]+\t[^\t]+\t([^\t]+)\t")).match(out);
    ASSERT_TRUE(total.hasMatch()) << out.toStdString();
    double sum = 0;
    for (long double m : window.Means())
        sum += static_cast<double>(m);
    EXPECT_NEAR(sum / 12, total.captured(1).toDouble(), 0.0005);
}

TEST_F(Incertitude, ACancelledAnalysisSaysHowManyOfTheRunsWereDone) {
    Open("house.bld");
    // The house's 501 runs take less than the progress window's 40 ms look at them: its walls
    // and windows forty times over keep the runs going long after the cancel.
    TElement &zone = *shipped.Dm->Building()->GetChild(0);
    const std::size_t envelopes = zone.Children().size();
    for (int copy = 0; copy < 40; ++copy)
        for (std::size_t i = 0; i < envelopes; ++i)
            zone.Children()[i]->Duplicate(zone);
    gui::TfmIncertitude window(*shipped.Dm, &shipped.Dm->Translator());
    QTimer watch;
    window.OnProgressShown = [&watch](gui::TfmIncertProgress &progress) {
        // Cancelled once a few runs are done.
        QObject::connect(&watch, &QTimer::timeout, &progress, [&progress] {
            if (progress.findChild<QProgressBar *>(QStringLiteral("pbRuns"))->value() >= 3)
                progress.findChild<QPushButton *>(QStringLiteral("bt__IncertCancel"))->click();
        });
        watch.start(5);
    };
    ASSERT_TRUE(window.RunUncertainty(501, 1));
    const auto done = static_cast<int>(window.Means().size());
    EXPECT_GE(done, 3);
    EXPECT_LT(done, 501);
    EXPECT_TRUE(window.RunInfoText().startsWith(
        QStringLiteral("Interrompu après %1 de 501 calculs.").arg(done)))
        << window.RunInfoText().toStdString();
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(window.findChild<QLabel *>(QStringLiteral("lbRunInfo"))->isVisible());
}

} // namespace
} // namespace calv::test
