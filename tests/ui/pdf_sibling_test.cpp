// calvane-cli hands `report --pdf` to calvane-cli-pdf beside it: the sibling paints on the
// offscreen platform whatever the environment names, and only for a calvane-cli of its own
// version.
#include "support/test_support.h"

#include <QProcess>
#include <QProcessEnvironment>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

struct TRun {
    int Status = -1; // -1: the process did not end normally (a crash, an abort)
    std::string Output;
};

// The program with the arguments, the shipped data and a scratch user folder, the variables
// given set (an empty value: removed).
TRun Start(const QString &program, const QStringList &args, const fs::path &user,
           const std::vector<std::pair<QString, QString>> &variables = {}) {
    QProcess process;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("CALVANE_DATA"), QString::fromStdString(ShippedDataFolder()));
    env.insert(QStringLiteral("CALVANE_USER"), QString::fromStdString(user.string()));
    env.remove(QStringLiteral("CALVANE_CLI_VERSION"));
    for (const auto &[name, value] : variables)
        if (value.isEmpty())
            env.remove(name);
        else
            env.insert(name, value);
    process.setProcessEnvironment(env);
    process.start(program, args);
    EXPECT_TRUE(process.waitForFinished(120000));
    TRun run;
    run.Output = process.readAllStandardOutput().toStdString() +
                 process.readAllStandardError().toStdString();
    if (process.exitStatus() == QProcess::NormalExit)
        run.Status = process.exitCode();
    return run;
}

std::string Bytes(const fs::path &file) {
    std::ifstream in(file, std::ios::binary);
    return {std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>()};
}

const QString Cli = QStringLiteral(CALV_CLI);
const QString Sibling =
    QString::fromStdString((fs::path(CALV_CLI).parent_path() / "calvane-cli-pdf").string());

QStringList HouseReport(const fs::path &pdf) {
    // The options of the start.
    return {QStringLiteral("report"),
            QString::fromStdString((fs::path(ExamplesFolder()) / "house.bld").string()),
            QStringLiteral("--pdf"), QString::fromStdString(pdf.string())};
}

// "0.1.0 (0.1 (build 0))" of "calvane-cli 0.1.0 (0.1 (build 0))".
std::string CliVersion(const fs::path &user) {
    std::string line = Start(Cli, {QStringLiteral("--version")}, user).Output;
    line = line.substr(0, line.find('\n'));
    return line.substr(line.find(' ') + 1);
}

TEST(PdfSibling, PaintsOffscreenWhateverPlatformTheEnvironmentNames) {
    TempFolder tmp("pdf-platform");
    // A display server the machine does not have, and none at all.
    for (const char *platform : {"xcb", "wayland"}) {
        SCOPED_TRACE(platform);
        const fs::path pdf = tmp.Path() / (std::string(platform) + ".pdf");
        const TRun run = Start(Cli, HouseReport(pdf), tmp.Path() / "user",
                               {{QStringLiteral("QT_QPA_PLATFORM"), QString::fromLatin1(platform)},
                                {QStringLiteral("DISPLAY"), {}},
                                {QStringLiteral("WAYLAND_DISPLAY"), {}}});
        EXPECT_EQ(run.Status, 0) << run.Output;
        EXPECT_EQ(Bytes(pdf).substr(0, 5), "%PDF-");
    }
}

TEST(PdfSibling, RefusesACalvaneCliOfAnotherVersionNamingBoth) {
    TempFolder tmp("pdf-version");
    const std::string own = CliVersion(tmp.Path() / "user");
    ASSERT_FALSE(own.empty());
    const fs::path pdf = tmp.Path() / "other.pdf";
    const TRun refused =
        Start(Sibling, HouseReport(pdf), tmp.Path() / "user",
              {{QStringLiteral("CALVANE_CLI_VERSION"), QStringLiteral("0.0.9 (0.0 (build 7))")}});
    EXPECT_EQ(refused.Status, 1);
    EXPECT_NE(refused.Output.find("calvane-cli-pdf " + own), std::string::npos) << refused.Output;
    EXPECT_NE(refused.Output.find("calvane-cli 0.0.9 (0.0 (build 7))"), std::string::npos)
        << refused.Output;
    EXPECT_FALSE(fs::exists(pdf));

    // Its own version, or no hand-over at all (started by itself): it paints.
    for (const QString &caller : {QString::fromStdString(own), QString()}) {
        const TRun painted = Start(Sibling, HouseReport(pdf), tmp.Path() / "user",
                                   {{QStringLiteral("CALVANE_CLI_VERSION"), caller}});
        EXPECT_EQ(painted.Status, 0) << painted.Output;
        EXPECT_EQ(Bytes(pdf).substr(0, 5), "%PDF-");
        fs::remove(pdf);
    }
}

TEST(PdfSibling, CalvaneCliHandsOverItsOwnVersion) {
    // calvane-cli beside a stand-in sibling that prints what it was handed; a version the
    // caller's environment already held is replaced.
    TempFolder tmp("pdf-handover");
    const fs::path folder = tmp.Path() / "bin";
    fs::create_directories(folder);
    fs::copy_file(CALV_CLI, folder / "calvane-cli");
    {
        std::ofstream script(folder / "calvane-cli-pdf");
        script << "#!/bin/sh\necho \"handed $CALVANE_CLI_VERSION for $1\"\n";
    }
    fs::permissions(folder / "calvane-cli-pdf", fs::perms::owner_all);
    const TRun run = Start(QString::fromStdString((folder / "calvane-cli").string()),
                           HouseReport(tmp.Path() / "x.pdf"), tmp.Path() / "user",
                           {{QStringLiteral("CALVANE_CLI_VERSION"), QStringLiteral("stale")}});
    EXPECT_EQ(run.Status, 0) << run.Output;
    EXPECT_EQ(run.Output, "handed " + CliVersion(tmp.Path() / "user") + " for report\n");
}

} // namespace
} // namespace calv::test
