#include "ui/main_window.h"

#include <QApplication>
#include <QTest>
#include <gtest/gtest.h>

TEST(MainWindow, ShowsWithTitleWithoutDisplay) {
    int argc = 1;
    char name[] = "calv_ui_tests";
    char *argv[] = {name, nullptr};
    qputenv("QT_QPA_PLATFORM", "offscreen");
    QApplication app(argc, argv);
    calv::ui::TfmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Calvane"));
}
