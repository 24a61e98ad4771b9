#pragma once
// The HTTP proxy of the update wizard: server, port, whether it asks for a user name and
// password, and that user name are settings of the settings file's section "ProxyParams"; the
// password goes to the desktop keyring and never into a file. Without a keyring it is kept for
// this session only, and the dialog says so. With no proxy set, the system's settings apply.
// moc cannot read the C++20 standard headers below the translator; it needs only the first base.
#ifndef Q_MOC_RUN
#include "core/gui/widget_translator.h"
#endif

#include <QDialog>
#include <QString>

#include <memory>
#include <optional>
#include <string>

class QCheckBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QPushButton;
class QSpinBox;

namespace calv {
class TTranslater;
}

namespace calv::ui {

// Where secrets are kept. The calls wait for the answer: the keyring answers at once, or fails.
class ISecretStore {
public:
    enum class TAnswer { Done, NotFound, NoKeyring };
    virtual ~ISecretStore() = default;
    virtual TAnswer Read(const QString &key, QString &value) = 0;
    virtual TAnswer Write(const QString &key, const QString &value) = 0;
    virtual TAnswer Remove(const QString &key) = 0;
};

// The desktop keyring through QtKeychain (never its plain-text fallback).
class TKeychainStore : public ISecretStore {
public:
    explicit TKeychainStore(QString service = QStringLiteral("Calvane"));
    TAnswer Read(const QString &key, QString &value) override;
    TAnswer Write(const QString &key, const QString &value) override;
    TAnswer Remove(const QString &key) override;

private:
    QString m_service;
};

// The proxy password: in the keyring when there is one, else until the program ends. One
// object lives as long as the program.
class TProxySecrets {
public:
    explicit TProxySecrets(ISecretStore &store) : m_store(store) {}
    QString Password();
    // False when the password lasts only until the program ends.
    bool SetPassword(const QString &password);
    void ClearPassword();
    // As far as the last call could tell.
    bool KeyringAvailable() const { return m_keyring; }

private:
    ISecretStore &m_store;
    bool m_keyring = true;
    std::optional<QString> m_session;
};

struct TProxySettings {
    QString Server;
    int Port = 80;
    bool BasicAuthentication = false;
    QString UserName;
    QString Password;
    friend bool operator==(const TProxySettings &, const TProxySettings &) = default;
};

inline constexpr const char *ProxySection = "ProxyParams";

// The settings file's proxy (and the password from the secrets); false and the defaults when
// none was saved.
bool ReadProxySettings(const std::string &settingsFile, TProxySecrets &secrets,
                       TProxySettings &settings);
// False when the password lasts only until the program ends. Throws Error when the settings
// file cannot be written.
bool WriteProxySettings(const std::string &settingsFile, TProxySecrets &secrets,
                        const TProxySettings &settings);
// The dialog, modal, filled from the saved settings; the new settings when OK was pressed
// (they are saved then).
std::optional<TProxySettings> EditProxySettings(TTranslater *translator,
                                                const std::string &settingsFile,
                                                TProxySecrets &secrets, QWidget *parent);
// The transfers of the manager go through the proxy (the user name and password only with
// basic authentication on); without a server, through the system's proxy.
void ApplyProxy(QNetworkAccessManager &manager, const TProxySettings &settings);
// "server:port", empty without a server.
QString ProxyText(const TProxySettings &settings);

// The proxy settings dialog: its caption is translated as every window's, its other texts
// through the translator's manual keys.
class TfmProxyParams : public QDialog, public gui::ITranslatedWindow {
    Q_OBJECT
public:
    // Translated at once when a translator is given.
    TfmProxyParams(TTranslater *translator, QWidget *parent = nullptr);
    void SetSettings(const TProxySettings &settings);
    TProxySettings Settings() const;
    // Says under the password that it is kept for this session only.
    void SetSessionOnly(bool sessionOnly);
    void AfterTranslate(int language) override;

    QLineEdit *ServerEdit() const { return m_server; }
    QSpinBox *PortEdit() const { return m_port; }
    QCheckBox *AuthenticationBox() const { return m_authentication; }
    QLineEdit *UserEdit() const { return m_user; }
    QLineEdit *PasswordEdit() const { return m_password; }
    QLabel *SessionOnlyLabel() const { return m_sessionOnly; }
    QPushButton *OkButton() const { return m_ok; }
    QPushButton *CancelButton() const { return m_cancel; }

private:
    void EnableAccount();

    TTranslater *m_translator;
    QLabel *m_serverLabel;
    QLineEdit *m_server;
    QLabel *m_portLabel;
    QSpinBox *m_port;
    QGroupBox *m_group;
    QCheckBox *m_authentication;
    QLabel *m_userLabel;
    QLineEdit *m_user;
    QLabel *m_passwordLabel;
    QLineEdit *m_password;
    QLabel *m_sessionOnly;
    QPushButton *m_ok;
    QPushButton *m_cancel;
};

} // namespace calv::ui
