/*
 * Loads, saves, edits and applies the HTTP proxy settings. ReadProxySettings fills a
 * TProxySettings from the settings file and, with basic authentication on, asks TProxySecrets for
 * the password; WriteProxySettings goes the other way, file first and secret second. TProxySecrets
 * sits on an ISecretStore and holds a password in memory when the store did not take it, and
 * TKeychainStore turns keychain jobs into blocking calls through RunJob. EditProxySettings ties
 * these to the dialog, while ApplyProxy hands the result to a network manager.
 */
#include "ui/proxy_settings.h"

#include "core/gui/widget_translator.h"
#include "core/toolbox/error.h"
#include "core/toolbox/ini_file.h"
#include "core/translator.h"

#include <QCheckBox>
#include <QEventLoop>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QNetworkAccessManager>
#include <QNetworkProxy>
#include <QNetworkProxyFactory>
#include <QPushButton>
#include <QSpinBox>
#include <QVBoxLayout>

#include <filesystem>
#include <qt6keychain/keychain.h>

namespace calv::ui {

namespace {

const QString PasswordKey = QStringLiteral("proxy-password");

// Runs a keychain job to its end and sorts its answer.
ISecretStore::TAnswer RunJob(QKeychain::Job &job) {
    // Only the keyring: the library's plain-text fallback would write the secret to a file.
    job.setInsecureFallback(false);
    // The callers keep the job on their stack and read its result after this returns, so it must
    // not delete itself when it finishes.
    job.setAutoDelete(false);
    QEventLoop loop;
    // The flag records an end that comes before exec: a quit sent to a loop that is not running
    // yet is lost, and exec would then wait for a signal that has already passed.
    bool finished = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, [&] {
        finished = true;
        loop.quit();
    });
    job.start();
    // A job without a keyring may finish before start returns.
    if (!finished)
        loop.exec(QEventLoop::ExcludeUserInputEvents);
    switch (job.error()) {
    case QKeychain::NoError:
        return ISecretStore::TAnswer::Done;
    case QKeychain::EntryNotFound:
        return ISecretStore::TAnswer::NotFound;
    // Whatever else goes wrong, such as a refused access, counts as no keyring, so TProxySecrets
    // falls back to keeping the password in memory.
    default:
        return ISecretStore::TAnswer::NoKeyring;
    }
}

// Every request asks the system which proxy serves it.
class TSystemProxyFactory : public QNetworkProxyFactory {
public:
    QList<QNetworkProxy> queryProxy(const QNetworkProxyQuery &query) override {
        return systemProxyForQuery(query);
    }
};

} // namespace

// ---- the keyring --------------------------------------------------------------------------------

TKeychainStore::TKeychainStore(QString service) : m_service(std::move(service)) {}

ISecretStore::TAnswer TKeychainStore::Read(const QString &key, QString &value) {
    QKeychain::ReadPasswordJob job(m_service);
    job.setKey(key);
    const TAnswer answer = RunJob(job);
    // value is left untouched unless an entry was read; the text has to be taken before the job
    // goes out of scope.
    if (answer == TAnswer::Done)
        value = job.textData();
    return answer;
}

ISecretStore::TAnswer TKeychainStore::Write(const QString &key, const QString &value) {
    QKeychain::WritePasswordJob job(m_service);
    job.setKey(key);
    job.setTextData(value);
    return RunJob(job);
}

ISecretStore::TAnswer TKeychainStore::Remove(const QString &key) {
    QKeychain::DeletePasswordJob job(m_service);
    job.setKey(key);
    return RunJob(job);
}

QString TProxySecrets::Password() {
    // A session password is there only after the keyring failed to take it, so it goes before an
    // older entry the keyring may still hold.
    if (m_session)
        return *m_session;
    QString value;
    const ISecretStore::TAnswer answer = m_store.Read(PasswordKey, value);
    // A missing entry still proves that the keyring answered; the caller then gets an empty
    // password while KeyringAvailable says true.
    m_keyring = answer != ISecretStore::TAnswer::NoKeyring;
    return answer == ISecretStore::TAnswer::Done ? value : QString();
}

bool TProxySecrets::SetPassword(const QString &password) {
    // One place holds the new password: a successful write drops the session copy, so that the
    // next Password call reads the keyring, and a failed one keeps it in m_session.
    m_keyring = m_store.Write(PasswordKey, password) == ISecretStore::TAnswer::Done;
    if (m_keyring)
        m_session.reset();
    else
        m_session = password;
    return m_keyring;
}

void TProxySecrets::ClearPassword() {
    m_session.reset();
    m_keyring = m_store.Remove(PasswordKey) != ISecretStore::TAnswer::NoKeyring;
}

// ---- the settings -------------------------------------------------------------------------------

bool ReadProxySettings(const std::string &settingsFile, TProxySecrets &secrets,
                       TProxySettings &settings) {
    // Reset first, so that each early return leaves the defaults, port 80 and no server, and
    // nothing of what the caller passed in.
    settings = {};
    TMemIniFileEx ini(std::string{});
    try {
        ini = TMemIniFileEx(settingsFile);
    } catch (const std::exception &) {
        return false;
    }
    // The presence of the key decides, not its value: a server saved as empty still returns true,
    // and ApplyProxy then takes the system's proxy.
    if (!ini.ValueExists(ProxySection, "server"))
        return false;
    settings.Server = QString::fromStdString(ini.ReadString(ProxySection, "server", ""));
    settings.Port = ini.ReadInteger(ProxySection, "port", 80);
    // A port outside 1 to 65535 falls back to the default: 0 or 70000 becomes 80. ApplyProxy
    // narrows the number to 16 bits and relies on this range.
    if (settings.Port < 1 || settings.Port > 65535)
        settings.Port = 80;
    settings.BasicAuthentication = ini.ReadBool(ProxySection, "BasicAuthentication", false);
    settings.UserName = QString::fromStdString(ini.ReadString(ProxySection, "username", ""));
    if (settings.BasicAuthentication)
        settings.Password = secrets.Password();
    return true;
}

bool WriteProxySettings(const std::string &settingsFile, TProxySecrets &secrets,
                        const TProxySettings &settings) {
    std::error_code ec;
    // A failure here is not reported on its own; a folder that is still missing shows when the
    // file is written.
    std::filesystem::create_directories(std::filesystem::path(settingsFile).parent_path(), ec);
    TMemIniFileEx ini(settingsFile);
    ini.WriteString(ProxySection, "server", settings.Server.toStdString());
    ini.WriteInteger(ProxySection, "port", settings.Port);
    ini.WriteBool(ProxySection, "BasicAuthentication", settings.BasicAuthentication);
    ini.WriteString(ProxySection, "username", settings.UserName.toStdString());
    // The file is written before the secret is touched, so an exception here leaves the stored
    // password as it was.
    ini.UpdateFile();
    // Switching authentication off or emptying the password also asks for the stored one to be
    // removed. No password is then left that could be lost at the program's end, hence true.
    if (!settings.BasicAuthentication || settings.Password.isEmpty()) {
        secrets.ClearPassword();
        return true;
    }
    return secrets.SetPassword(settings.Password);
}

void ApplyProxy(QNetworkAccessManager &manager, const TProxySettings &settings) {
    if (settings.Server.isEmpty()) {
        // The manager takes ownership of the factory, which replaces a fixed proxy set earlier;
        // setProxy below in turn replaces the factory.
        manager.setProxyFactory(new TSystemProxyFactory);
        return;
    }
    QNetworkProxy proxy(QNetworkProxy::HttpProxy, settings.Server,
                        static_cast<quint16>(settings.Port));
    if (settings.BasicAuthentication) {
        proxy.setUser(settings.UserName);
        proxy.setPassword(settings.Password);
    }
    manager.setProxy(proxy);
}

QString ProxyText(const TProxySettings &settings) {
    if (settings.Server.isEmpty())
        return {};
    return settings.Server + QLatin1Char(':') + QString::number(settings.Port);
}

std::optional<TProxySettings> EditProxySettings(TTranslater *translator,
                                                const std::string &settingsFile,
                                                TProxySecrets &secrets, QWidget *parent) {
    TProxySettings settings;
    ReadProxySettings(settingsFile, secrets, settings);
    TfmProxyParams dialog(translator, parent);
    dialog.SetSettings(settings);
    // Asked after the read, because reading the password is what may have found out that there is
    // no keyring.
    dialog.SetSessionOnly(!secrets.KeyringAvailable());
    if (dialog.exec() != QDialog::Accepted)
        return std::nullopt;
    settings = dialog.Settings();
    WriteProxySettings(settingsFile, secrets, settings);
    return settings;
}

// ---- the dialog ---------------------------------------------------------------------------------

TfmProxyParams::TfmProxyParams(TTranslater *translator, QWidget *parent)
    : QDialog(parent), m_translator(translator) {
    setObjectName(QStringLiteral("fmProxyParams"));
    setWindowTitle(QStringLiteral("Paramètres du Proxy"));
    auto *layout = new QVBoxLayout(this);
    auto *form = new QFormLayout;
    m_serverLabel = new QLabel(this);
    m_server = new QLineEdit(this);
    m_server->setObjectName(QStringLiteral("edPRoxyServerName"));
    m_server->setMinimumWidth(260);
    form->addRow(m_serverLabel, m_server);
    m_portLabel = new QLabel(this);
    m_port = new QSpinBox(this);
    m_port->setObjectName(QStringLiteral("edProxyPort"));
    m_port->setRange(1, 65535);
    m_port->setValue(80);
    form->addRow(m_portLabel, m_port);
    layout->addLayout(form);

    m_group = new QGroupBox(this);
    m_group->setObjectName(QStringLiteral("gbAuthentification"));
    auto *account = new QFormLayout(m_group);
    m_authentication = new QCheckBox(m_group);
    m_authentication->setObjectName(QStringLiteral("ckProxyAuthentification"));
    account->addRow(m_authentication);
    m_userLabel = new QLabel(m_group);
    m_user = new QLineEdit(m_group);
    m_user->setObjectName(QStringLiteral("edProxyUsername"));
    account->addRow(m_userLabel, m_user);
    m_passwordLabel = new QLabel(m_group);
    m_password = new QLineEdit(m_group);
    m_password->setObjectName(QStringLiteral("edPRoxyPAssword"));
    m_password->setEchoMode(QLineEdit::Password);
    account->addRow(m_passwordLabel, m_password);
    m_sessionOnly = new QLabel(m_group);
    m_sessionOnly->setObjectName(QStringLiteral("laSessionOnly"));
    m_sessionOnly->setWordWrap(true);
    m_sessionOnly->hide();
    account->addRow(m_sessionOnly);
    layout->addWidget(m_group);

    auto *buttons = new QHBoxLayout;
    buttons->addStretch();
    m_ok = new QPushButton(this);
    m_ok->setObjectName(QStringLiteral("bbOk"));
    m_ok->setDefault(true);
    m_cancel = new QPushButton(this);
    m_cancel->setObjectName(QStringLiteral("bbCancel"));
    buttons->addWidget(m_ok);
    buttons->addWidget(m_cancel);
    layout->addLayout(buttons);
    connect(m_ok, &QPushButton::clicked, this, &QDialog::accept);
    connect(m_cancel, &QPushButton::clicked, this, &QDialog::reject);
    connect(m_authentication, &QCheckBox::toggled, this, [this] { EnableAccount(); });
    // toggled fires only on a change, so the unchecked start state has to be applied by hand.
    EnableAccount();
    // The labels and buttons were made without text and get it here, so each of them must exist by
    // now. AfterTranslate ignores the number.
    AfterTranslate(0);
    if (m_translator)
        gui::TranslateForm(*m_translator, *this);
}

void TfmProxyParams::AfterTranslate(int) {
    const auto tr = [this](const char *key, const char *french) {
        return m_translator ? gui::ToQ(m_translator->TranslateManual(key, french))
                            : QString::fromUtf8(french);
    };
    m_ok->setText(tr("Ok", "&Ok"));
    m_cancel->setText(tr("Cancel", "&Annuler"));
    m_authentication->setText(tr("ProxyAuthentification", "Paramètres d'autorisation"));
    m_serverLabel->setText(tr("ProxyServername", "Nom du serveur"));
    m_portLabel->setText(tr("ProxyPort", "Port du serveur"));
    m_userLabel->setText(tr("Username", "Identifiant"));
    m_passwordLabel->setText(tr("Password", "Mot de passe"));
    m_sessionOnly->setText(tr("ProxySessionOnly",
                              "Aucun trousseau de clés n'est disponible : le mot de passe n'est "
                              "gardé que jusqu'à la fermeture du programme."));
}

void TfmProxyParams::EnableAccount() {
    const bool on = m_authentication->isChecked();
    m_user->setEnabled(on);
    m_password->setEnabled(on);
    m_userLabel->setEnabled(on);
    m_passwordLabel->setEnabled(on);
}

void TfmProxyParams::SetSettings(const TProxySettings &settings) {
    m_server->setText(settings.Server);
    m_port->setValue(settings.Port);
    m_authentication->setChecked(settings.BasicAuthentication);
    m_user->setText(settings.UserName);
    m_password->setText(settings.Password);
    // setChecked sends no signal when the box already has that state, so the fields are brought in
    // line here in any case.
    EnableAccount();
}

TProxySettings TfmProxyParams::Settings() const {
    TProxySettings settings;
    // Blanks around the server are dropped, so a field holding just spaces counts as no server and
    // leads to the system's proxy; the user name and password are taken as typed.
    settings.Server = m_server->text().trimmed();
    settings.Port = m_port->value();
    settings.BasicAuthentication = m_authentication->isChecked();
    settings.UserName = m_user->text();
    settings.Password = m_password->text();
    return settings;
}

void TfmProxyParams::SetSessionOnly(bool sessionOnly) {
    m_sessionOnly->setVisible(sessionOnly);
}

} // namespace calv::ui
