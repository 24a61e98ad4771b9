// The element summary window on the example projects: its counts, its languages, its picture
// and a project it leaves as it found it.
#include "core/element.h"
#include "core/toolbox/text_file.h"
#include "reports/gui/recapitulation.h"
#include "reports/gui/result_windows.h"
#include "shots.h"
#include "support/shipped_datamodule.h"
#include "translation_check.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QTest>
#include <QTimer>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

namespace calv::test {
namespace {

std::string Example(const std::string &name) {
    return (std::filesystem::path(ExamplesFolder()) / name).string();
}

// The file is read in binary so that two results can be compared byte for byte. A file that cannot
// be opened gives an empty string.
std::string Bytes(const std::string &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

// The row's label is found by its object name, "lbCount" followed by the number of the element
// kind. A window without such a label gives "?", which tells a missing row from one that shows
// "0".
QString Count(QWidget &w, TElementType kind) {
    auto *label = w.findChild<QLabel *>(QStringLiteral("lbCount%1").arg(static_cast<int>(kind)));
    return label ? label->text() : QStringLiteral("?");
}

TEST(Recapitulation, CountsTheProjectsActiveElementsByKind) {
    TShippedDataModule shipped("recap", true);
    TdmCalvane &dm = *shipped.Dm;
    const std::string copy = shipped.Tmp.File("house.bld");
    // The test opens a copy in its own folder. Its bytes are taken before the opening, so the last
    // check covers the opening, the window and the closing together.
    std::filesystem::copy_file(Example("house.bld"), copy);
    const std::string before = Bytes(copy);
    ASSERT_TRUE(dm.OpenProject(copy, 0));
    {
        // The inner block ends the window's life before the project is checked, so a change made
        // while it is destroyed would be caught too.
        gui::TfmRecapitulation window(dm.Building(), &dm.Translator());
        // The house: one heated zone above an unheated basement.
        EXPECT_EQ(Count(window, eltElemZoneHeated), QStringLiteral("1"));
        EXPECT_EQ(Count(window, eltElemZoneBassment), QStringLiteral("1"));
        for (TElementType kind :
             {eltElemZoneRoof, eltElemZoneNotHeated, eltElemZoneSerre, eltElemZoneDblSkin})
            EXPECT_EQ(Count(window, kind), QStringLiteral("0")) << kind;
        EXPECT_EQ(Count(window, eltElemSysCHP), QStringLiteral("?")); // no row
        EXPECT_NE(Count(window, eltElemItemWindow), QStringLiteral("0"));
        EXPECT_EQ(window.findChild<QLabel *>(QStringLiteral("lbProjectName"))->text(),
                  QString::fromStdString(dm.Building()->Name()));
        // Printing is not offered yet.
        EXPECT_FALSE(window.findChild<QWidget *>(QStringLiteral("bb__RecapPrint"))->isEnabled());
        window.show();
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
        EXPECT_TRUE(SaveShot(window, "recapitulation"));
        const QImage panel = window.RenderPanel();
        // A null image has no pixel to read, so the test stops here instead of going on.
        ASSERT_FALSE(panel.isNull());
        EXPECT_EQ(panel.pixel(0, 0), qRgb(255, 255, 255));
        window.close();
    }
    // Two different traces are checked: the modified flag in memory and the file on disk.
    EXPECT_FALSE(dm.ProjectModified());
    EXPECT_EQ(Bytes(copy), before);
}

TEST(Recapitulation, WithoutBuildingEveryCountIsZero) {
    TShippedTranslator tr;
    gui::TfmRecapitulation window(nullptr, &tr.Translator());
    // The rows exist without a building as well: a missing one would read "?" and fail.
    EXPECT_EQ(Count(window, eltElemZoneHeated), QStringLiteral("0"));
    EXPECT_EQ(Count(window, eltElemSysWind), QStringLiteral("0"));
}

TEST(Recapitulation, TranslatesInEveryLanguage) {
    TShippedTranslator tr;
    gui::TfmRecapitulation window(nullptr, &tr.Translator());
    EXPECT_TRUE(TranslatesInEveryLanguage(window, tr.Translator()));
    gui::SwitchLanguage(tr.Translator(), 1);
    EXPECT_TRUE(SaveShot(window, "recapitulation_de"));
    gui::SwitchLanguage(tr.Translator(), 0);
}

TEST(Recapitulation, TheDataModuleOpensItModalThroughTheResultWindows) {
    TShippedDataModule shipped("recap-seam", true);
    TdmCalvane &dm = *shipped.Dm;
    ASSERT_TRUE(dm.OpenProject(Example("two_zones.bld"), 0));
    gui::TResultWindows windows(dm, [] { return nullptr; });
    QString heated;
    // ShowRecapitulation runs a modal loop and returns only when the form is closed. The timer is
    // therefore set before the call and fires inside that loop. It copies the count out while the
    // form still exists, then accepts the form, without which the test would hang.
    QTimer::singleShot(0, [&heated] {
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *form = qobject_cast<QDialog *>(w);
                form && form->objectName() == QStringLiteral("FormRecapitulation") &&
                form->isVisible()) {
                heated = Count(*form, eltElemZoneHeated);
                form->accept();
            }
    });
    windows.ShowRecapitulation();
    EXPECT_EQ(heated, QStringLiteral("2"));
    EXPECT_FALSE(dm.ProjectModified());
}

} // namespace
} // namespace calv::test
