#pragma once
// Pictures of windows for a person to look at. Every test that takes one saves it as
// "<name>.png" in the folder that CALV_SHOTS names, else in "shots" of the build folder; the
// picture is always taken and saved, so a window that cannot be drawn fails its test.
//
//   EXPECT_TRUE(calv::test::SaveShot(window, "zone_children_de"));
#include <QDir>
#include <QPixmap>
#include <QString>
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

} // namespace calv::test
