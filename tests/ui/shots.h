#pragma once
// Pictures of windows for a person to look at. The picture is always taken, so a window that
// cannot be drawn fails its test; it is written, as "<name>.png" in the folder that CALV_SHOTS
// names, only when CALV_SHOTS is set: the tests labelled "shots" set it
// (ctest --preset ci -C Shots -L shots), the other runs write nothing.
//
//   EXPECT_TRUE(calv::test::SaveShot(window, "zone_children_de"));
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QPixmap>
#include <QScrollArea>
#include <QScrollBar>
#include <QString>
#include <QTabWidget>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>

namespace calv::test {

// The folder the pictures are written to; empty when they are not written.
inline QString ShotFolder() {
    const QString folder = qEnvironmentVariable("CALV_SHOTS");
    if (!folder.isEmpty())
        QDir().mkpath(folder);
    return folder;
}

// Writes the picture as "<name>.png" when pictures are written.
inline ::testing::AssertionResult SaveImage(const QImage &image, const std::string &name) {
    if (image.isNull())
        return ::testing::AssertionFailure() << name << ": no picture";
    const QString folder = ShotFolder();
    if (folder.isEmpty())
        return ::testing::AssertionSuccess();
    const QString file =
        folder + QLatin1Char('/') + QString::fromStdString(name) + QStringLiteral(".png");
    if (!image.save(file))
        return ::testing::AssertionFailure() << "cannot write " << file.toStdString();
    return ::testing::AssertionSuccess();
}

inline ::testing::AssertionResult SaveShot(QWidget &window, const std::string &name) {
    const QPixmap shot = window.grab();
    if (shot.isNull())
        return ::testing::AssertionFailure() << name << ": the window gave no picture";
    return SaveImage(shot.toImage(), name);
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
