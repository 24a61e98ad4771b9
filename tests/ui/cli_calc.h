#pragma once
// What the command-line tool prints for "calc FILE" (standard output, then standard error),
// with the shipped reference data and a user folder of the test's own; code is the exit
// status, -1 when the tool crashed.
#include "core/toolbox/helpers.h"
#include "support/test_support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <fstream>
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

inline void WriteText(const std::string &file, const std::string &text) {
    std::ofstream(file, std::ios::binary) << text;
}

// The project text with the first line of the key after "BEGIN <block>" given the value (the
// block of a zone is named by its kind, "ZHABIT", "ZCAVE", …).
inline std::string WithBlockValue(const std::string &text, const std::string &block,
                                  const std::string &key, const std::string &value) {
    std::size_t pos = text.find("BEGIN " + block);
    EXPECT_NE(pos, std::string::npos) << "no block " << block;
    while (pos != std::string::npos && (pos = text.find('\n', pos)) != std::string::npos) {
        ++pos;
        const std::size_t end = text.find('\n', pos);
        const std::string line = text.substr(pos, end - pos);
        const std::size_t eq = line.find('=');
        if (eq != std::string::npos && TrimBlanks(line.substr(0, eq)) == key) {
            const bool cr = !line.empty() && line.back() == '\r';
            return text.substr(0, pos) + line.substr(0, eq + 1) + " " + value + (cr ? "\r" : "") +
                   text.substr(end);
        }
    }
    ADD_FAILURE() << "no line " << key << " in " << block;
    return text;
}

} // namespace calv::test
