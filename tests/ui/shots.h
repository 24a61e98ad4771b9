#pragma once
// Pictures of windows for a person to look at. Every test that takes one saves it as
// "<name>.png" in the folder that CALV_SHOTS names, else in "shots" of the build folder; the
// picture is always taken and saved, so a window that cannot be drawn fails its test.
//
//   EXPECT_TRUE(calv::test::SaveShot(window, "zone_children_de"));
#include <QCoreApplication>
#include <QDir>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace calv::test {

inline QString ShotFolder() {
    QString folder = qEnvironmentVariable("CALV_SHOTS");
    if (folder.isEmpty())
        folder = QStringLiteral(CALV_SHOTS_DEFAULT);
    QDir().mkpath(folder);
    return folder;
}

inline ::testing::AssertionResult SaveShot(QWidget &window, const std::string &name) {
    const QPixmap shot = window.grab();
    if (shot.isNull())
        return ::testing::AssertionFailure() << name << ": the window gave no picture";
    const QString file =
        ShotFolder() + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
    if (!shot.save(file))
        return ::testing::AssertionFailure() << "cannot write " << file.toStdString();
    return ::testing::AssertionSuccess();
}

// Every page the tab widget shows, as "<prefix><page>_<code>", and the end of a page longer than
// the window as "<prefix><page>_end_<code>".
inline void SaveShotsOfEveryShownPage(QWidget &window, QTabWidget &pages, const std::string &prefix,
                                      const std::string &code) {
    for (int i = 0; i < pages.count(); ++i) {
        if (!pages.isTabVisible(i))
            continue;
        pages.setCurrentIndex(i);
        QCoreApplication::processEvents();
        const std::string name = prefix + pages.widget(i)->objectName().toStdString();
        EXPECT_TRUE(SaveShot(window, name + "_" + code));
        if (auto *scroll = pages.widget(i)->findChild<QScrollArea *>();
            scroll && scroll->verticalScrollBar()->maximum() > 0) {
            scroll->verticalScrollBar()->setValue(scroll->verticalScrollBar()->maximum());
            QCoreApplication::processEvents();
            EXPECT_TRUE(SaveShot(window, name + "_end_" + code));
            scroll->verticalScrollBar()->setValue(0);
        }
    }
}

} // namespace calv::test
