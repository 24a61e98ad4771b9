#pragma once
// What the command-line tool prints for "calc FILE" (standard output, then standard error),
// with the shipped reference data and a user folder of the test's own; code is the exit
// status, -1 when the tool crashed.
#include "support/test_support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <string>

namespace calv::test {

inline std::string CliCalc(const std::string &file, const std::string &userFolder, int &code) {
    QProcess cli;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CALVANE_DATA"), QString::fromStdString(ShippedDataFolder()));
    env.insert(QStringLiteral("CALVANE_USER"), QString::fromStdString(userFolder));
    cli.setProcessEnvironment(env);
    cli.start(QStringLiteral(CALV_CLI), {QStringLiteral("calc"), QString::fromStdString(file)});
    EXPECT_TRUE(cli.waitForFinished(60000));
    // A crash is no exit status of the tool's own.
    code = cli.exitStatus() == QProcess::NormalExit ? cli.exitCode() : -1;
    return cli.readAllStandardOutput().toStdString() + cli.readAllStandardError().toStdString();
}

// The project edited in a form and the one edited as text calculate alike, and unlike the
// unedited project (what CliCalc printed for it).
inline void ExpectSameCalculation(const std::string &byText, const std::string &byForm,
                                  const std::string &unedited, const std::string &userFolder) {
    int textCode = -1, formCode = -1;
    const std::string fromText = CliCalc(byText, userFolder, textCode);
    const std::string fromForm = CliCalc(byForm, userFolder, formCode);
    EXPECT_EQ(textCode, 0) << fromText;
    EXPECT_EQ(formCode, 0) << fromForm;
    EXPECT_EQ(fromForm, fromText);
    EXPECT_NE(fromForm, unedited);
}

} // namespace calv::test
