#include "ui/main_window.h"

#include <QTest>
#include <gtest/gtest.h>

TEST(MainWindow, ShowsWithTitleWithoutDisplay) {
    calv::ui::TfmMain window;
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_EQ(window.windowTitle(), QStringLiteral("Calvane"));
}
