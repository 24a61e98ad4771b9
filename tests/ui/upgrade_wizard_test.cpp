// The update wizard against a server of the test's own on 127.0.0.1 (over HTTPS with a
// certificate made for the run, or plain HTTP behind a stand-in proxy), with packages the
// packager made, a user install in a scratch folder and a recorded start of calvane-update.
#include "support/http_test_server.h"
#include "support/lock_holder.h"
#include "support/test_support.h"
#include "ui/main_window_fixture.h"
#include "ui/prepare_upgrade.h"
#include "ui/proxy_settings.h"
#include "ui/shots.h"
#include "ui/translation_check.h"
#include "ui/upgrade_wizard.h"
#include "update/packager.h"
#include "update/signature.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSpinBox>
#include <QTableWidget>
#include <QTcpServer>
#include <QTest>
#include <QTimer>
#include <QTreeWidget>

#include <fcntl.h>
#include <fstream>
#include <map>
#include <signal.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

namespace calv::ui {
namespace {

namespace fs = std::filesystem;
using calv::test::TServedFile;
using calv::test::TTestHttpServer;
using calv::test::TTestProxy;

// A keyring in memory; Keyring off: as on a desktop without one.
class TMemorySecrets : public ISecretStore {
public:
    // Read, Write and Remove test this first and answer NoKeyring while it is false, without
    // touching Values. A test can therefore switch the keyring off halfway and what was stored
    // before is still there.
    bool Keyring = true;
    std::map<QString, QString> Values;
    // The caller's value is assigned only when the answer is Done; on NoKeyring and NotFound it
    // keeps whatever it held before.
    TAnswer Read(const QString &key, QString &value) override {
        if (!Keyring)
            return TAnswer::NoKeyring;
        const auto it = Values.find(key);
        if (it == Values.end())
            return TAnswer::NotFound;
        value = it->second;
        return TAnswer::Done;
    }
    TAnswer Write(const QString &key, const QString &value) override {
        if (!Keyring)
            return TAnswer::NoKeyring;
        Values[key] = value;
        return TAnswer::Done;
    }
    TAnswer Remove(const QString &key) override {
        if (!Keyring)
            return TAnswer::NoKeyring;
        // erase returns the number of entries removed, 0 or 1 for a map, so removing an unknown
        // key answers NotFound.
        return Values.erase(key) ? TAnswer::Done : TAnswer::NotFound;
    }
};

// Missing parent folders are made on the way and an existing file is replaced. The stream is a
// temporary, closed at the end of its statement, so the bytes are on file before the mode is set
// and before the caller reads them.
void WriteFile(const fs::path &path, const std::string &bytes, fs::perms mode = fs::perms(0644)) {
    fs::create_directories(path.parent_path());
    std::ofstream(path, std::ios::binary | std::ios::trunc) << bytes;
    fs::permissions(path, mode);
}

// The certificate of the test's HTTPS server, made once for the run.
const calv::test::TTestCertificate &Certificate() {
    // Function-local statics are built in this order on the first call and destroyed in reverse at
    // exit. The folder therefore exists before the certificate is made in it and outlives it.
    static calv::test::TempFolder folder{"upgrade_tls"};
    static const std::optional<calv::test::TTestCertificate> made =
        calv::test::MakeTestCertificate(QString::fromStdString(folder.Path().string()));
    // A fatal ASSERT cannot be used here because the function returns a value. The check is
    // repeated on each call, so a test that needs the certificate reports the failure itself, and
    // the empty certificate below keeps the returned reference valid.
    EXPECT_TRUE(made.has_value()) << "openssl could not make the test certificate";
    static const calv::test::TTestCertificate none;
    return made ? *made : none;
}

// The French defaults the wizard shows without a dictionary.
const QString NoUpdate =
    QStringLiteral("Il n'y a pas de mise à jour disponible pour votre version du logiciel");
const QString Conclusion =
    QStringLiteral("Le programme va maintenant redémarrer afin d'effectuer la mise à jour.");

// Root holds four trees: inst is the installed program, new the tree to publish, pub what the
// packager writes and user the wizard's working folder. A typical test calls Publish,
// ServePublished and Setup, builds the wizard, then runs GoToChoice and Download. What the wizard
// would start or report as an error ends up in Started and Errors.
class UpgradeWizard : public ::testing::Test {
protected:
    void SetUp() override {
        // The user's own install, and the new version the team publishes.
        WriteFile(Root / "inst/bin/calvane", "old program", fs::perms(0755));
        // Old and new files carry different bytes, so a test can tell from the content alone which
        // tree it is looking at. calvane-update exists only under new, so it can only be started
        // from a staged copy.
        WriteFile(Root / "inst/bin/calvane-cli", "old tool", fs::perms(0755));
        WriteFile(Root / "inst/share/calvane/dico.kbm", "old dictionary");
        WriteFile(Root / "new/bin/calvane", "new program", fs::perms(0755));
        WriteFile(Root / "new/bin/calvane-cli", "new tool", fs::perms(0755));
        WriteFile(Root / "new/bin/calvane-update", "swapper", fs::perms(0755));
        WriteFile(Root / "new/share/calvane/dico.kbm", "new dictionary");
        // The secret half signs in Publish and the public half is what Setup gives the wizard, so
        // a catalogue signed with any other key has to be refused.
        GenerateSigningKeys((Root / "team.secret").string(), (Root / "team.pub").string());
        fs::create_directories(Root / "pub");
        fs::create_directories(Root / "user");
    }

    // Publishes the new tree as version v into pub/; the package's name.
    std::string Publish(TUpgradeVersion v, std::int32_t minBuild = 0,
                        const std::string &key = "team.secret") {
        // Packs whatever is under new at the time of the call, so versions published in one test
        // have the same files and differ in number, dates and minBuild.
        TUpgradeFileList files;
        files.SetProgramFolder((Root / "new").string());
        for (const auto &entry : fs::recursive_directory_iterator(Root / "new"))
            if (entry.is_regular_file())
                files.AddFile(entry.path().string());
        TNewUpgrade upgrade;
        upgrade.Destination = (Root / "pub").string();
        upgrade.Version = v;
        upgrade.MinBuild = minBuild;
        // The order is French, German, English, Italian, the same as the language indexes 0 to 3
        // used with SwitchLanguage. The French text at index 0 is the one a test later expects as
        // a tool tip.
        upgrade.Infos = {"Nouveautés", "Neues", "News", "Novità"};
        upgrade.SecretKey = ReadSecretKeyFile((Root / key).string());
        // Each version its own package name.
        upgrade.Clock = [v] { return TDateTime{2024, 1, 1 + v.Minor, 0, 0, v.Build % 60}; };
        // Moves the program's file time forward from its present value by 100 seconds per minor
        // version plus one per build. Publishing {0,1,1} and then {0,2,0} adds 101 and then 200
        // seconds, 301 in all, so two packages are not made from the same file time.
        const fs::path newest = Root / "new/bin/calvane";
        const auto stamp = fs::last_write_time(newest);
        fs::last_write_time(newest, stamp + std::chrono::seconds(v.Minor * 100 + v.Build));
        // Only the file name is returned: tests join it to pub/ to read the package and put a
        // slash before it to get its path on the server.
        return fs::path(CreateUpgradePackage(upgrade, files.SortedRows())).filename().string();
    }
    // Every file of pub/, each as the server answers it.
    void ServePublished(TTestHttpServer &server) {
        // The files are read now, so a version published later needs another call. A test that
        // wants one bad answer calls Serve for that path after this, so that it replaces the good
        // one.
        for (const auto &entry : fs::directory_iterator(Root / "pub"))
            server.Serve("/" + QByteArray::fromStdString(entry.path().filename().string()),
                         {QByteArray::fromStdString(calv::test::ReadBytes(entry.path()))});
    }
    // The setup points at the fixture's secrets and its callbacks capture this, so a wizard built
    // from it must not outlive the test.
    TUpgradeSetup Setup(const TTestHttpServer &server) {
        TUpgradeSetup setup;
        setup.Server.Configured = true;
        setup.Server.BaseUrl = server.BaseUrl().toStdString();
        setup.Server.PublicKey = PublicKeyFromText(calv::test::ReadBytes(Root / "team.pub"));
        setup.ProgramFile = (Root / "inst/bin/calvane").string();
        setup.Place = ClassifyInstall(setup.ProgramFile, ::geteuid());
        // The version the published ones are compared with: {0,1,0} is not newer, while {0,1,1}
        // and {0,2,0} are.
        setup.Running = {0, 1, 0};
        setup.UserFolder = (Root / "user").string();
        setup.SettingsFile = (Root / "config/Calvane.ini").string();
        setup.Secrets = &secrets;
        // No public authority signed the run's certificate, so the wizard has to be given it
        // explicitly or the HTTPS connection would fail.
        setup.TrustedCertificates = {Certificate().Certificate};
        // Notes the program and its arguments instead of launching anything, and reports
        // StartWorks as the result of the start.
        setup.StartDetached = [this](const QString &program, const QStringList &arguments,
                                     const QString &) {
            Started.emplace_back(program, arguments);
            return StartWorks;
        };
        // Collects the text instead of opening a box, which would wait for a click that no one
        // makes.
        setup.ShowError = [this](const QString &text) { Errors << text; };
        return setup;
    }

    // Polls for about ten seconds at most, 1000 rounds of 10 ms. qWait runs the event loop,
    // without which the transfer could not move on. The last processEvents delivers what was
    // posted as the transfer ended, so the pages are up to date for the checks.
    static void WaitIdle(TfmUpgrade &w) {
        for (int i = 0; i < 1000 && w.Busy(); ++i)
            QTest::qWait(10);
        // A fatal failure leaves only this helper, not the test that called it; the caller goes on
        // to its own checks.
        ASSERT_FALSE(w.Busy()) << "the transfer did not end";
        QCoreApplication::processEvents();
    }
    // The wizard shown on its choice page, the catalogue in.
    static void GoToChoice(TfmUpgrade &w) {
        w.show();
        // The later checks ask isVisible, which is true for a widget only if its window is shown
        // too, so the wizard must really be on screen first.
        ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
        QTest::mouseClick(w.button(QWizard::NextButton), Qt::LeftButton);
        ASSERT_EQ(w.currentId(), TfmUpgrade::PageVerif);
        WaitIdle(w);
    }
    // Next on the choice page: the download, then the staging.
    static void Download(TfmUpgrade &w) {
        QTest::mouseClick(w.button(QWizard::NextButton), Qt::LeftButton);
        WaitIdle(w);
        // Busy can drop for a moment between the end of the download and the start of the staging.
        // The short pause lets the second step begin, so that the second wait covers it. After a
        // failed download both waits simply return.
        QTest::qWait(20);
        WaitIdle(w);
    }
    static QStringList Captions(const TfmUpgrade &w) {
        QStringList captions;
        for (const QRadioButton *choice : w.Choices())
            captions << choice->text();
        return captions;
    }
    // Tells whether the user sees the button, which also needs the wizard to be open; once it has
    // closed, this is false for any button.
    static bool Shown(const TfmUpgrade &w, QWizard::WizardButton which) {
        return w.button(which)->isVisible();
    }
    // The new version is unpacked into inst.new beside the install, so the existence of that
    // folder means that staging at least began.
    bool Staged() const { return fs::exists(Root / "inst.new"); }

    // Members are built in the order they are declared: Root takes its value from tmp, and
    // secrets, further down, is built on store. Changing the order would use them before they
    // exist.
    calv::test::TempFolder tmp{"upgrade"};
    const fs::path Root = tmp.Path();
    TMemorySecrets store;
    TProxySecrets secrets{store};
    std::vector<std::pair<QString, QStringList>> Started;
    QStringList Errors;
    bool StartWorks = true;
};

// Follows the whole successful path: list, download, staging, lock and start of the updater. The
// swap itself is left to calvane-update, so the installed program must still be the old one at the
// end.
TEST_F(UpgradeWizard, ListsTheNewestFirstThenDownloadsStagesAndHandsOver) {
    // The older version is published first, while the checks below expect 0.2 at the top of the
    // list, already selected.
    Publish({0, 1, 1});
    Publish({0, 2, 0});
    TTestHttpServer server(Certificate());
    ServePublished(server);
    TfmUpgrade w(Setup(server));
    GoToChoice(w);

    ASSERT_EQ(Captions(w).size(), 2);
    EXPECT_TRUE(Captions(w)[0].endsWith(QStringLiteral(": v. 0.2 build 0")))
        << Captions(w)[0].toStdString();
    EXPECT_TRUE(Captions(w)[1].endsWith(QStringLiteral(": v. 0.1 build 1")));
    EXPECT_TRUE(w.Choices()[0]->isChecked());
    EXPECT_EQ(w.Choices()[0]->toolTip(), QStringLiteral("Nouveautés"));
    EXPECT_TRUE(Shown(w, QWizard::NextButton));
    EXPECT_FALSE(Shown(w, QWizard::FinishButton));
    EXPECT_FALSE(w.NoUpdateLabel()->isVisible());

    Download(w);
    ASSERT_EQ(w.currentId(), TfmUpgrade::PageFinish) << w.StatusLabel()->text().toStdString();
    EXPECT_EQ(w.ConclusionLabel()->text(), Conclusion);
    // The staged copy has the new bytes and the install still the old ones: up to here the wizard
    // has only prepared the replacement.
    EXPECT_EQ(calv::test::ReadBytes(Root / "inst.new/bin/calvane"), "new program");
    EXPECT_EQ(calv::test::ReadBytes(Root / "inst/bin/calvane"), "old program");
    EXPECT_TRUE(fs::exists(Root / "user/update/update.bin"));
    // The program holds the lock from now on.
    TUpdateLock other;
    // A second lock object on the same file is refused, even within this one process. The same
    // path is passed to the updater as its first argument below.
    EXPECT_FALSE(other.TryAcquire((Root / "user/calvane-upgrade.lock").string()));

    QTest::mouseClick(w.button(QWizard::FinishButton), Qt::LeftButton);
    ASSERT_EQ(Started.size(), 1u);
    // The updater is started from the staged tree, not from the folder it is going to replace.
    EXPECT_EQ(Started[0].first,
              QString::fromStdString((Root / "inst.new/bin/calvane-update").string()));
    EXPECT_EQ(Started[0].second,
              (QStringList{QString::fromStdString((Root / "user/calvane-upgrade.lock").string()),
                           QString::fromStdString((Root / "inst/bin/calvane").string()),
                           QString::fromStdString((Root / "inst.new").string()),
                           QStringLiteral("0.2.0")}));
    EXPECT_TRUE(w.Ready());
    EXPECT_FALSE(w.isVisible());
    // The catalogue, its signature, the package: nothing else was asked of the server.
    ASSERT_EQ(server.Requests().size(), 3u);
    // The third request is the one for the package. Its user agent carries the running version,
    // 0.1.0, and not the 0.2.0 being fetched.
    EXPECT_EQ(server.Requests()[2].Headers.value("user-agent"), "Calvane/0.1.0");
}

// The published 0.1.0 equals the running version, so it counts as no update. The inner block
// closes the first wizard before a second one, with the box for showing everything ticked, works
// on the same server and folders.
TEST_F(UpgradeWizard, WithoutANewerEntryTheNoticeAndFinishShowUnlessEverythingIsShown) {
    Publish({0, 1, 0});
    TTestHttpServer server(Certificate());
    ServePublished(server);
    {
        TfmUpgrade w(Setup(server));
        GoToChoice(w);
        EXPECT_TRUE(w.NoUpdateLabel()->isVisible());
        EXPECT_EQ(w.NoUpdateLabel()->text(), NoUpdate);
        EXPECT_TRUE(w.Choices().empty());
        EXPECT_TRUE(Shown(w, QWizard::FinishButton));
        EXPECT_FALSE(Shown(w, QWizard::NextButton));
        QTest::mouseClick(w.button(QWizard::FinishButton), Qt::LeftButton);
        EXPECT_FALSE(w.isVisible());
        // Finish on the choice page only closes the wizard. Ready stays false, which sets this
        // case apart from a Finish after a staged update.
        EXPECT_FALSE(w.Ready());
    }
    TfmUpgrade w(Setup(server));
    // Ticked before the catalogue is fetched, so the list is built with the entry that is not
    // newer, and that entry is even preselected.
    w.ShowAllBox()->setChecked(true);
    GoToChoice(w);
    EXPECT_FALSE(w.NoUpdateLabel()->isVisible());
    ASSERT_EQ(w.Choices().size(), 1u);
    EXPECT_TRUE(w.Choices()[0]->isChecked());
    EXPECT_TRUE(Shown(w, QWizard::NextButton));
    EXPECT_TRUE(Started.empty());
}

TEST_F(UpgradeWizard, AnEntryNeedingAnEarlierUpdateIsDisabledAndNeverChosen) {
    Publish({0, 1, 5});
    // The second argument is the lowest build this version can be installed over. The running
    // 0.1.0 has build 0, below 5, so 0.2 is listed but disabled and the selection falls to 0.1
    // build 5 beneath it.
    Publish({0, 2, 0}, 5);
    TTestHttpServer server(Certificate());
    ServePublished(server);
    TfmUpgrade w(Setup(server));
    GoToChoice(w);
    ASSERT_EQ(w.Choices().size(), 2u);
    EXPECT_TRUE(
        Captions(w)[0].endsWith(QStringLiteral("v. 0.2 build 0\n(pas disponible, vous devez "
                                               "d'abord effectuer les mises à jour précédentes)")));
    EXPECT_FALSE(w.Choices()[0]->isEnabled());
    EXPECT_FALSE(w.Choices()[0]->isChecked());
    EXPECT_TRUE(w.Choices()[1]->isEnabled());
    EXPECT_TRUE(w.Choices()[1]->isChecked());
}

TEST_F(UpgradeWizard, ALockHeldByAnotherProcessStopsTheHandOver) {
    Publish({0, 2, 0});
    TTestHttpServer server(Certificate());
    ServePublished(server);
    // Takes the lock in another process before the wizard exists and keeps it through the
    // download, so the wizard finds it held when it wants to prepare the update.
    calv::test::TLockHolder holder((Root / "user/calvane-upgrade.lock").string());
    TfmUpgrade w(Setup(server));
    GoToChoice(w);
    Download(w);
    // The other process can go before the checks, which only read what the wizard has already
    // recorded.
    holder.Stop();
    EXPECT_EQ(w.currentId(), TfmUpgrade::PageVerif);
    EXPECT_EQ(Errors, QStringList{QStringLiteral(
                          "Impossible d'executer la mise à jour: une autre instance du programme "
                          "prépare déjà une mise à jour. Quittez-la, puis recommencez.")});
    EXPECT_FALSE(w.Ready());
    EXPECT_TRUE(Started.empty());
}

// Each case replaces the answer for one path and leaves the rest as published. Whatever goes
// wrong, the wizard must stay on the choice page, say why, and leave neither a staged tree nor a
// downloaded file.
TEST_F(UpgradeWizard, APackageThatIsNotTheSignedOneIsNeverStagedOrStarted) {
    const std::string package = Publish({0, 2, 0});
    const QByteArray name = "/" + QByteArray::fromStdString(package);
    const QByteArray bytes =
        QByteArray::fromStdString(calv::test::ReadBytes(Root / "pub" / package));
    // A second key pair signs the genuine catalogue. The signature is well formed and fits the
    // text, so only the comparison with the team's public key can reject it.
    GenerateSigningKeys((Root / "other.secret").string(), (Root / "other.pub").string());
    const std::string catalogue = calv::test::ReadBytes(Root / "pub/calvane-upgrades.xml");
    const QByteArray foreignSignature = QByteArray::fromStdString(
        SignDetached(catalogue, ReadSecretKeyFile((Root / "other.secret").string())));
    // Writing to the copy detaches it, so bytes stays intact for the other cases. XOR with a
    // nonzero value is sure to change the middle byte while the size stays the same, which leaves
    // the checksum as the only thing that can give it away.
    QByteArray altered = bytes;
    altered[altered.size() / 2] = static_cast<char>(altered[altered.size() / 2] ^ 0x55);

    // Listed tells how far the case gets. When false, the catalogue itself is rejected and the
    // list stays empty; when true, the entry appears and the fault only shows in the download.
    struct TCase {
        const char *What;
        QByteArray Path;
        TServedFile Served;
        const char *Says;
        bool Listed;
    };
    const auto served = [](QByteArray body, int status = 200,
                           TServedFile::TFault fault = TServedFile::TFault::None) {
        TServedFile f;
        f.Body = std::move(body);
        f.Status = status;
        f.Fault = fault;
        return f;
    };
    // The two kinds of surplus differ: with the tail added, the body is four bytes longer than the
    // size in the catalogue, while LongerThanAnnounced sends the right package with a fault in the
    // transfer. Both end in the same message.
    const TCase cases[] = {
        {"signed with another key", "/calvane-upgrades.xml.sig", served(foreignSignature),
         "ne porte pas la signature attendue", false},
        {"no catalogue", "/calvane-upgrades.xml", served("gone", 404), "n'a pas pu être obtenu",
         false},
        {"a wrong checksum", name, served(altered), "ne correspond pas au catalogue", true},
        {"more than the catalogue's size", name, served(bytes + "tail"),
         "ne correspond pas au catalogue", true},
        {"cut short", name, served(bytes, 200, TServedFile::TFault::Truncated),
         "Le téléchargement a échoué", true},
        {"longer than announced", name,
         served(bytes, 200, TServedFile::TFault::LongerThanAnnounced),
         "ne correspond pas au catalogue", true},
        {"no package", name, served("gone", 404), "Le téléchargement a échoué", true},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TTestHttpServer server(Certificate());
        ServePublished(server);
        // Has to come after ServePublished, which would otherwise put the good answer back.
        server.Serve(c.Path, c.Served);
        TfmUpgrade w(Setup(server));
        GoToChoice(w);
        EXPECT_EQ(w.Choices().size(), c.Listed ? 1u : 0u);
        if (c.Listed)
            Download(w);
        EXPECT_EQ(w.currentId(), TfmUpgrade::PageVerif);
        EXPECT_TRUE(w.StatusLabel()->isVisible());
        EXPECT_TRUE(w.StatusLabel()->text().contains(QString::fromUtf8(c.Says)))
            << w.StatusLabel()->text().toStdString();
        // All cases share one Root, so this also relies on the earlier turns having staged
        // nothing.
        EXPECT_FALSE(Staged());
        EXPECT_FALSE(fs::exists(Root / "user/update/update.bin"));
        EXPECT_TRUE(Started.empty());
        EXPECT_FALSE(w.Ready());
        w.reject();
    }
}

// Failing to fetch the catalogue must look different from finding no update: the message says the
// check could not be made, the no-update notice stays hidden, and trying again takes the place of
// Finish.
TEST_F(UpgradeWizard, ACatalogueThatCannotBeFetchedIsSaidNotCheckedAndCanBeAskedAgain) {
    Publish({0, 2, 0});
    // A port nothing listens on any more.
    quint16 closedPort = 0;
    {
        QTcpServer listener;
        // With no port given, the system picks a free one. The listener closes at the end of the
        // block, and connections to that port are then refused.
        ASSERT_TRUE(listener.listen(QHostAddress::LocalHost));
        closedPort = listener.serverPort();
    }
    calv::test::TShippedTranslator tr;
    // Index 1 is German. It is set before the wizards are built, and the setup gets the same
    // language and translator, so the messages below are compared in German.
    gui::SwitchLanguage(tr.Translator(), 1);
    const QString notChecked =
        QStringLiteral("Die Aktualisierungen konnten nicht geprüft werden.\nDer Katalog der "
                       "Aktualisierungen konnte nicht geladen werden: ");
    struct TCase {
        const char *What;
        bool Listening;
        const char *Says;
    };
    const TCase cases[] = {
        {"a server refusing connections", false, "der Server verweigert die Verbindung."},
        {"a server without the catalogue", true, "der Server antwortete mit dem Fehler HTTP 404."},
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.What);
        TTestHttpServer server(Certificate());
        TUpgradeSetup setup = Setup(server);
        setup.Translator = &tr.Translator();
        setup.Language = 1;
        // The test server keeps running but is not the one addressed; the wizard is sent to the
        // closed port instead. In the other case the server answers 404 because nothing has been
        // published to it yet.
        if (!c.Listening)
            setup.Server.BaseUrl = "https://127.0.0.1:" + std::to_string(closedPort) + "/";
        TfmUpgrade w(std::move(setup));
        GoToChoice(w);
        // Said in the user's language, never as if no update had been found.
        EXPECT_TRUE(w.StatusLabel()->isVisible());
        EXPECT_EQ(w.StatusLabel()->text(), notChecked + QString::fromUtf8(c.Says));
        EXPECT_FALSE(w.NoUpdateLabel()->isVisible());
        EXPECT_TRUE(w.Choices().empty());
        // Try again or cancel; nothing to finish, nothing to go on to; back to the proxy.
        EXPECT_TRUE(w.TryAgainButton()->isVisible());
        EXPECT_EQ(w.TryAgainButton()->text(), QStringLiteral("&Erneut versuchen"));
        EXPECT_TRUE(Shown(w, QWizard::CancelButton));
        EXPECT_TRUE(Shown(w, QWizard::BackButton));
        EXPECT_FALSE(Shown(w, QWizard::FinishButton));
        EXPECT_FALSE(Shown(w, QWizard::NextButton));
        if (!c.Listening)
            continue;

        // The server has it now: asked again, the list comes.
        ServePublished(server);
        // The new attempt runs on the same page. When it succeeds, the message and the button for
        // trying again go away and Next comes back.
        QTest::mouseClick(w.TryAgainButton(), Qt::LeftButton);
        WaitIdle(w);
        EXPECT_FALSE(w.StatusLabel()->isVisible()) << w.StatusLabel()->text().toStdString();
        ASSERT_EQ(w.Choices().size(), 1u);
        EXPECT_TRUE(Shown(w, QWizard::NextButton));
        EXPECT_FALSE(w.TryAgainButton()->isVisible());
        EXPECT_FALSE(Shown(w, QWizard::FinishButton));
    }
    gui::SwitchLanguage(tr.Translator(), 0);
}

TEST_F(UpgradeWizard, WhereUpdatesDoNotApplyThePublishedListIsShownAndNothingReplaced) {
    Publish({0, 2, 0});
    TTestHttpServer server(Certificate());
    ServePublished(server);
    TUpgradeSetup setup = Setup(server);
    // Another user's folder, as a copy of the package manager's would be.
    setup.Place = ClassifyInstall(setup.ProgramFile, ::geteuid() + 1);
    TfmUpgrade w(std::move(setup));
    GoToChoice(w);
    ASSERT_EQ(w.Choices().size(), 1u);
    // 0.2.0 is newer than the running version and still cannot be chosen. With Next hidden as
    // well, there is no way on to the download.
    EXPECT_FALSE(w.Choices()[0]->isEnabled());
    EXPECT_TRUE(w.StatusLabel()->text().contains(QStringLiteral("gestionnaire de paquets")));
    EXPECT_TRUE(Shown(w, QWizard::FinishButton));
    EXPECT_FALSE(Shown(w, QWizard::NextButton));
}

TEST_F(UpgradeWizard, AProxyAskingForCredentialsGetsThemFromTheSettingsAndTheKeyring) {
    Publish({0, 2, 0});
    // Built without a certificate, so it speaks plain HTTP and the proxy sees the requests
    // themselves rather than an encrypted tunnel.
    TTestHttpServer server;
    ServePublished(server);
    TTestProxy proxy(server);
    TUpgradeSetup setup = Setup(server);
    TProxySettings settings{QStringLiteral("127.0.0.1"), proxy.Port(), true, QStringLiteral("anna"),
                            QStringLiteral("s3cret")};
    // Written before the wizard is built, to the same file and the same secrets that its setup
    // names; this is the only way the proxy data reaches it.
    EXPECT_TRUE(WriteProxySettings(setup.SettingsFile, secrets, settings));
    // The password went to the keyring, not into the settings file.
    EXPECT_EQ(calv::test::ReadBytes(setup.SettingsFile).find("s3cret"), std::string::npos);
    EXPECT_EQ(store.Values.size(), 1u);

    TfmUpgrade w(std::move(setup));
    GoToChoice(w);
    EXPECT_EQ(w.ProxyLabel()->text(), QStringLiteral("127.0.0.1:%1").arg(proxy.Port()));
    EXPECT_EQ(w.Choices().size(), 1u) << w.StatusLabel()->text().toStdString();
    // At least one, since the number of refusals before the credentials are sent may vary with the
    // connections used.
    EXPECT_GE(proxy.Challenges, 1);
    ASSERT_FALSE(proxy.Authorizations.empty());
    // HTTP Basic joins user and password with a colon and encodes the result in Base64, so this
    // shows that both halves arrived, the password by way of the keyring.
    EXPECT_EQ(proxy.Authorizations.front(), "Basic " + QByteArray("anna:s3cret").toBase64());
    // Every request went through the proxy.
    EXPECT_TRUE(server.Requests().empty());
}

TEST_F(UpgradeWizard, ProxySettingsReopenAsSavedAndThePasswordLastsTheSessionWithoutAKeyring) {
    const std::string file = (Root / "config/Calvane.ini").string();
    TProxySettings read;
    // No settings file exists yet: reading answers false, and the port is then 80.
    EXPECT_FALSE(ReadProxySettings(file, secrets, read));
    EXPECT_EQ(read.Port, 80);

    store.Keyring = false;
    const TProxySettings saved{QStringLiteral("proxy.example"), 3128, true, QStringLiteral("bob"),
                               QStringLiteral("pw")};
    // The false answer means that the password could not be put in the keyring. The other settings
    // are saved all the same, as the next read shows.
    EXPECT_FALSE(WriteProxySettings(file, secrets, saved));
    EXPECT_EQ(calv::test::ReadBytes(file).find("pw\r"), std::string::npos);
    EXPECT_TRUE(ReadProxySettings(file, secrets, read));
    // The comparison includes the password, which neither the file nor the store holds; it can
    // only come from the memory of this secrets object.
    EXPECT_EQ(read, saved);
    // The next program starts without it.
    TProxySecrets nextSession(store);
    EXPECT_TRUE(ReadProxySettings(file, nextSession, read));
    EXPECT_TRUE(read.Password.isEmpty());

    TfmProxyParams dialog(nullptr);
    dialog.SetSettings(saved);
    dialog.SetSessionOnly(!secrets.KeyringAvailable());
    dialog.show();
    EXPECT_TRUE(dialog.UserEdit()->isEnabled());
    EXPECT_TRUE(dialog.PasswordEdit()->isEnabled());
    EXPECT_TRUE(dialog.SessionOnlyLabel()->isVisible());
    // The box starts ticked because the saved settings use authentication. The click clears it,
    // which must grey out both fields and show in what Settings returns.
    QTest::mouseClick(dialog.AuthenticationBox(), Qt::LeftButton);
    EXPECT_FALSE(dialog.UserEdit()->isEnabled());
    EXPECT_FALSE(dialog.PasswordEdit()->isEnabled());
    EXPECT_FALSE(dialog.Settings().BasicAuthentication);
}

// Uses the real TKeychainStore, so the environment is bent until no keyring can answer, and put
// back at the end.
TEST(KeychainStore, WithoutAKeyringTheSecretIsRefusedAndNeverWrittenElsewhere) {
    // A desktop session without a keyring service: its bus cannot be reached.
    calv::test::TempFolder home{"keychain"};
    const QByteArray oldBus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    const QByteArray oldHome = qgetenv("HOME");
    // The address is well formed but leads to a socket that does not exist. It is set before the
    // store is created, as is HOME, which points to an empty scratch folder so that a fallback
    // file would turn up in the search below.
    qputenv("DBUS_SESSION_BUS_ADDRESS", "unix:path=/nonexistent/calvane-test-bus");
    qputenv("HOME", QByteArray::fromStdString(home.Path().string()));
    TKeychainStore store(QStringLiteral("calvane-test"));
    QElapsedTimer timer;
    timer.start();
    EXPECT_EQ(store.Write(QStringLiteral("proxy-password"), QStringLiteral("s3cret")),
              ISecretStore::TAnswer::NoKeyring);
    QString value;
    EXPECT_EQ(store.Read(QStringLiteral("proxy-password"), value),
              ISecretStore::TAnswer::NoKeyring);
    // The two calls together must take less than ten seconds: a missing service has to be answered
    // with a refusal, not a long wait.
    EXPECT_LT(timer.elapsed(), 10000);
    // Nothing fell back to a file in the home folder.
    for (const auto &entry : fs::recursive_directory_iterator(home.Path())) {
        if (entry.is_regular_file()) {
            EXPECT_EQ(calv::test::ReadBytes(entry.path()).find("s3cret"), std::string::npos)
                << entry.path();
        }
    }
    // A variable that was not set comes back from qgetenv as a null array, which differs from an
    // empty one. It has to be unset again, since writing it back would leave it defined but empty.
    for (const auto &[name, old] :
         {std::pair{"DBUS_SESSION_BUS_ADDRESS", oldBus}, std::pair{"HOME", oldHome}})
        if (old.isNull())
            qunsetenv(name);
        else
            qputenv(name, old);
}

TEST_F(UpgradeWizard, PagesAndProxyDialogTranslateInEveryLanguage) {
    Publish({0, 1, 5});
    // With a minimum build of 5 the choice page shows a disabled entry with its explanation next
    // to an enabled one, so both forms of the caption are translated. Download then takes 0.1
    // build 5.
    Publish({0, 2, 0}, 5);
    TTestHttpServer server(Certificate());
    ServePublished(server);
    calv::test::TShippedTranslator tr;
    TUpgradeSetup setup = Setup(server);
    setup.Translator = &tr.Translator();
    setup.UpgradePath = (Root / "pub").string();
    TfmUpgrade w(std::move(setup));
    const char *codes[] = {"fr", "de", "en", "it"};
    // Photographs the current page in the four languages, with codes[l] naming the language at
    // index l. processEvents lets the changed texts be laid out and drawn first, and the language
    // ends on French again for the next step.
    const auto shots = [&](const std::string &page) {
        for (int l = 0; l < 4; ++l) {
            gui::SwitchLanguage(tr.Translator(), l);
            QCoreApplication::processEvents();
            EXPECT_TRUE(calv::test::SaveShot(w, "upgrade_" + page + "_" + codes[l]));
        }
        gui::SwitchLanguage(tr.Translator(), 0);
    };
    w.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&w));
    EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(w, tr.Translator()));
    shots("welcome");
    QTest::mouseClick(w.button(QWizard::NextButton), Qt::LeftButton);
    WaitIdle(w);
    // Checked anew on each page, since the entries and the closing text only exist once the wizard
    // has got there.
    EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(w, tr.Translator()));
    shots("choice");
    Download(w);
    ASSERT_EQ(w.currentId(), TfmUpgrade::PageFinish) << w.StatusLabel()->text().toStdString();
    EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(w, tr.Translator()));
    shots("finish");
    w.reject();

    TfmProxyParams dialog(&tr.Translator());
    // Brings up the notice about a password kept for the session only, so that it is translated
    // and photographed as well.
    dialog.SetSessionOnly(true);
    dialog.show();
    EXPECT_TRUE(calv::test::TranslatesInEveryLanguage(dialog, tr.Translator()));
    for (int l = 0; l < 4; ++l) {
        gui::SwitchLanguage(tr.Translator(), l);
        QCoreApplication::processEvents();
        EXPECT_TRUE(calv::test::SaveShot(dialog, std::string("proxy_params_") + codes[l]));
    }
    gui::SwitchLanguage(tr.Translator(), 0);
}

// ---- the packager's window ----------------------------------------------------------------------

class TRecordingOpener : public IUrlOpener {
public:
    // Keeps the address and reports success, so no file manager opens during the run.
    bool OpenUrl(const QUrl &url) override {
        Opened.push_back(url);
        return true;
    }
    std::vector<QUrl> Opened;
};

TEST_F(UpgradeWizard, ThePackagerWindowPublishesEditsAndDeletesEntries) {
    TRecordingOpener opener;
    TfmPrepareUpgrade window(nullptr, &opener);
    window.Setup("calvane", 5, 2, 1410, 4);
    window.SetProgramFolder((Root / "new").string());
    window.SetDestination((Root / "pub").string());
    window.SetSecretKeyFile((Root / "team.secret").string());
    // tm counts years from 1900 and months from 0, so at(2007, 3, 21, 10, 15) fills in 107 and 2.
    // tm_isdst of -1 leaves daylight saving to mktime. The values are local time, and the same
    // hour is expected in the package name.
    const auto at = [](int year, int month, int day, int hour, int minute) {
        std::tm tm{};
        tm.tm_year = year - 1900;
        tm.tm_mon = month - 1;
        tm.tm_mday = day;
        tm.tm_hour = hour;
        tm.tm_min = minute;
        tm.tm_isdst = -1;
        return fs::file_time_type::clock::from_sys(
            std::chrono::system_clock::from_time_t(std::mktime(&tm)));
    };
    // The program is made the newer of the two files by a day, and it is its time, not the
    // dictionary's, that appears in the package name below.
    fs::last_write_time(Root / "new/bin/calvane", at(2007, 3, 21, 10, 15));
    fs::last_write_time(Root / "new/share/calvane/dico.kbm", at(2007, 3, 20, 9, 0));
    window.AddFile((Root / "new/bin/calvane").string());
    // The second call repeats a file already listed and the third names one outside the program
    // folder. Neither adds a row, so the grid still has one, and the status panel reports the last
    // refusal.
    window.AddFile((Root / "new/bin/calvane").string());
    window.AddFile((Root / "inst/bin/calvane").string());
    EXPECT_EQ(window.FileGrid()->rowCount(), 1);
    EXPECT_TRUE(window.StatusPanel(2)->text().contains(QStringLiteral("outside")));
    // A file dropped on the grid joins the list.
    QMimeData mime;
    mime.setUrls({QUrl::fromLocalFile(
        QString::fromStdString((Root / "new/share/calvane/dico.kbm").string()))});
    // The events go to the viewport because that is where an item view receives drags. Sending
    // enter and drop directly needs no real mouse drag; a drop only follows in practice if the
    // enter was accepted, so that is checked first.
    QDragEnterEvent enter(QPoint(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.FileGrid()->viewport(), &enter);
    EXPECT_TRUE(enter.isAccepted());
    QDropEvent drop(QPointF(5, 5), Qt::CopyAction, &mime, Qt::LeftButton, Qt::NoModifier);
    QCoreApplication::sendEvent(window.FileGrid()->viewport(), &drop);
    ASSERT_EQ(window.FileGrid()->rowCount(), 2) << window.StatusPanel(2)->text().toStdString();
    // Column 1 holds the folder relative to the program folder, with a closing slash and without
    // the file name.
    EXPECT_EQ(window.FileGrid()->item(1, 1)->text(), QStringLiteral("share/calvane/"));
    window.NewInfos()[2]->setPlainText(QStringLiteral("English text"));
    window.show();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
    EXPECT_TRUE(calv::test::SaveShot(window, "prepare_upgrade_new"));

    QTest::mouseClick(window.CreateButton(), Qt::LeftButton);
    // The package is still being made when the click returns. The loop allows about five seconds,
    // 500 rounds of 10 ms, and keeps the event loop running meanwhile.
    for (int i = 0; i < 500 && window.Creating(); ++i)
        QTest::qWait(10);
    ASSERT_FALSE(window.Creating());
    // The name is put together from the program name, version 5.2, build 1410, and the date and
    // time of the newest file: 21 March 2007, 10:15:00.
    const fs::path package = Root / "pub/calvane.5.2.1410.20070321.101500.zip";
    EXPECT_EQ(window.DestinationFileLabel()->text(), QString::fromStdString(package.string()))
        << window.StatusPanel(2)->text().toStdString();
    EXPECT_TRUE(fs::exists(package));
    ASSERT_EQ(window.UpgradeList()->topLevelItemCount(), 1);
    QTreeWidgetItem *item = window.UpgradeList()->topLevelItem(0);
    EXPECT_EQ(item->text(0), QStringLiteral("5.2"));
    EXPECT_EQ(item->text(1), QStringLiteral("1410"));
    EXPECT_EQ(item->text(2), QStringLiteral("2007.03.21 10:15:00"));
    // Made without "Beta upgrade": a checked item.
    EXPECT_EQ(item->checkState(0), Qt::Checked);

    window.Pages()->setCurrentIndex(1);
    // Selecting the row loads its texts into the editors. The German text is therefore typed
    // afterwards, or the selection would overwrite it.
    item->setSelected(true);
    EXPECT_EQ(window.UpgradeInfos()[2]->toPlainText(), QStringLiteral("English text"));
    EXPECT_TRUE(window.UpgradeInfos()[2]->isEnabled());
    window.UpgradeInfos()[1]->setPlainText(QStringLiteral("Deutscher Text"));
    EXPECT_TRUE(calv::test::SaveShot(window, "prepare_upgrade_list"));
    window.ApplyInfos();
    const std::string text = calv::test::ReadBytes(Root / "pub/calvane-upgrades.xml");
    EXPECT_EQ(TUpgradesXML::FromText(text).GetInfos(0)[1], "Deutscher Text");
    // Changing a text changes the catalogue's bytes, so the old signature no longer fits. This
    // checks that ApplyInfos also signed the file again with the team's key.
    EXPECT_TRUE(VerifyDetached(text, calv::test::ReadBytes(Root / "pub/calvane-upgrades.xml.sig"),
                               PublicKeyFromText(calv::test::ReadBytes(Root / "team.pub"))));

    // The row is asked for anew instead of reusing item, a pointer owned by the list that would
    // dangle if ApplyInfos had rebuilt the rows.
    window.UpgradeList()->topLevelItem(0)->setSelected(true);
    window.DeleteUpgrade();
    // Deleting removes the package from the destination folder as well as its entry from the list.
    EXPECT_FALSE(fs::exists(package));
    EXPECT_EQ(window.UpgradeList()->topLevelItemCount(), 0);

    QTest::mouseClick(window.ExplorerButton(), Qt::LeftButton);
    ASSERT_EQ(opener.Opened.size(), 1u);
    // The button opens the program folder, not the destination where the packages go.
    EXPECT_EQ(opener.Opened[0],
              QUrl::fromLocalFile(QString::fromStdString((Root / "new").string())));
}

} // namespace
} // namespace calv::ui

namespace calv::ui::test {
namespace {

using UpdaterCommand = MainWindowFixture;

TEST_F(UpdaterCommand, WithoutAServerSaysSoBeforeClosingAnything) {
    EXPECT_TRUE(Enabled(TMainCommand::Updater));
    services.FileToOpen = CopyExample("sample.bld", "p.bld");
    window->Action(TMainCommand::FileOpen)->trigger();
    ASSERT_NE(dm->Building(), nullptr);
    // An unsaved project is what would make closing ask a question. With the answer set to No, the
    // project would be discarded and the checks at the end would notice.
    dm->Building()->SetModified(true);
    services.SaveAnswer = TSaveAnswer::No;
    // Opening the project may have left entries of its own, so the log is emptied here and
    // anything in it later comes from the Updater command.
    services.Log.clear();
    // The shipped data folder names no update server: the box, and the project still open as
    // it was, never a question about saving it.
    window->Action(TMainCommand::Updater)->trigger();
    EXPECT_EQ(services.Messages,
              std::vector<std::string>{
                  "Aucun serveur de mise à jour n'est configuré pour cette installation."});
    EXPECT_TRUE(services.Log.empty());
    ASSERT_NE(dm->Building(), nullptr);
    EXPECT_TRUE(dm->Building()->Modified());
}

} // namespace
} // namespace calv::ui::test
