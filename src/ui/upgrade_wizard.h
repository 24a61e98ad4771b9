#pragma once
// The update wizard: it fetches the signed catalogue of the update server, lists the packages
// that fit the running program, downloads the chosen one into the user folder, checks it
// against the catalogue, stages the new version beside the install folder and, on Finish,
// starts calvane-update from it; the program then closes so that calvane-update can swap the
// folders. Transfers run asynchronously (Qt Network), the staging on a worker thread.
//
// Its caption is translated as every window's; its other texts go through the translator's
// manual keys, as every text asked in code.
#ifndef Q_MOC_RUN
#include "core/gui/widget_translator.h"
#include "update/hand_over.h"
#include "update/install.h"
#endif
#include "ui/proxy_settings.h"
#include "ui/url_opener.h"

#include <QList>
#include <QSslCertificate>
#include <QWizard>

#include <atomic>
#include <functional>
#include <memory>
#include <string>
#include <vector>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QLineEdit;
class QNetworkAccessManager;
class QNetworkReply;
class QNetworkRequest;
class QUrl;
class QProgressBar;
class QPushButton;
class QRadioButton;
class QThread;
class QVBoxLayout;

namespace calv {
class TTranslater;
}

namespace calv::ui {

// What the caller gives the wizard.
struct TUpgradeSetup {
    TTranslater *Translator = nullptr;
    int Language = 0;
    // Info texts a new package gets.
    int LanguageCount = 4;
    TUpdateServer Server;
    // The developer's folder for new packages; empty when not set.
    std::string UpgradePath;
    // Further files for a new package besides the program.
    std::vector<std::string> ExtraFiles;
    std::string ProgramFile;
    TInstallPlace Place;
    TUpgradeVersion Running;
    std::string UserFolder;
    // Where the proxy settings are kept, and the password's keeper.
    std::string SettingsFile;
    TProxySecrets *Secrets = nullptr;
    // Certificates trusted besides the system's, by this wizard's transfers alone.
    QList<QSslCertificate> TrustedCertificates;
    IUrlOpener *Opener = nullptr;
    // Starts a program with an argument vector, detached; false when it could not be started.
    std::function<bool(const QString &program, const QStringList &arguments, const QString &folder)>
        StartDetached;
    // Shows an error the user must read; unset: a message box.
    std::function<void(const QString &)> ShowError;
};

class TfmUpgrade : public QWizard, public gui::ITranslatedWindow {
    Q_OBJECT
public:
    enum TPage { PageWelcome, PageVerif, PageFinish };

    explicit TfmUpgrade(TUpgradeSetup setup, QWidget *parent = nullptr);
    ~TfmUpgrade() override;

    // Stored with a trailing "/"; the folder edit and the packager's button show only when the
    // folder is given and exists.
    void SetUpgradePath(const std::string &folder);
    // The hand-over is prepared and calvane-update started: the caller closes the program.
    bool Ready() const { return m_ready; }
    // The wizard's transfers go through this proxy; the label shows it.
    void ApplyProxy(const TProxySettings &settings);
    void AfterTranslate(int language) override;
    // Finish on the last page starts the update program; Cancel stops every transfer and lets
    // go of the lock.
    void accept() override;
    void reject() override;

    // ---- what tests look at -------------------------------------------------------------------
    QCheckBox *ShowBetaBox() const { return m_showBeta; }
    QCheckBox *ShowAllBox() const { return m_showAll; }
    QPushButton *ProxyButton() const { return m_proxyButton; }
    QLabel *ProxyLabel() const { return m_proxyLabel; }
    QLineEdit *SaveToFolderEdit() const { return m_saveToFolder; }
    QPushButton *CreateUpdateButton() const { return m_createUpdate; }
    QProgressBar *ProgressBar() const { return m_progress; }
    QLabel *NoUpdateLabel() const { return m_noUpdate; }
    // Asks the server again after the published updates could not be checked.
    QAbstractButton *TryAgainButton() const { return button(QWizard::CustomButton1); }
    // What failed, or why updates do not apply here.
    QLabel *StatusLabel() const { return m_status; }
    QLabel *ConclusionLabel() const { return m_conclusion; }
    // Top to bottom, as shown.
    const std::vector<QRadioButton *> &Choices() const { return m_choices; }
    const TAUpgradeInfo2 &UpgradeList() const { return m_list; }
    // A transfer or the staging runs.
    bool Busy() const;
    QNetworkAccessManager &Network() const { return *m_network; }

protected:
    void showEvent(QShowEvent *event) override;
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    friend class TVerifPage;
    friend class TFinishPage;
    QString Tr(const char *key, const char *french) const;
    void BuildPages();
    void UpdateRouteMap();
    void EditProxy();
    void CreateUpdate();
    // The choice page.
    void FetchCatalogue();
    void CatalogueArrived();
    void BuildChoice();
    // The published updates could not be checked: why, with the detail.
    void NotChecked(const QString &detail);
    // The fetch failure in the user's language where it is a common one.
    QString FetchFailureText(const QNetworkReply &reply, const QString &problem) const;
    // The choice page's buttons for the catalogue's state.
    void LayOutButtons();
    int CheckedIndex() const;
    bool MayGoOn() const;
    bool StartDownload();
    void TakeDownloaded();
    QString DownloadFailedText(const QString &reason) const;
    QString BadDownloadText() const;
    void DownloadArrived();
    void StagingDone();
    void AbortTransfers();
    // What failed, on the page; an error the user must acknowledge, in a box.
    void Fail(const QString &text);
    void ShowError(const QString &text);
    QNetworkRequest Request(const QUrl &url) const;
    void ReleaseHandOver();
    std::string UpdateFolder() const;

    TUpgradeSetup m_setup;
    std::string m_upgradePath;
    bool m_shown = false;
    bool m_ready = false;
    // The package is staged and the lock held.
    bool m_prepared = false;
    // What is known of the published updates on the choice page.
    enum class TCatalogue { Waiting, Listed, NotChecked, NoServer };
    TCatalogue m_catalogue = TCatalogue::Waiting;
    TAUpgradeInfo2 m_list;
    TUpgradeInfo m_chosen;
    TUpdateLock m_lock;
    QNetworkAccessManager *m_network;
    QNetworkReply *m_catalogueReply = nullptr;
    QNetworkReply *m_signatureReply = nullptr;
    QNetworkReply *m_packageReply = nullptr;
    struct TDownload;
    std::unique_ptr<TDownload> m_download;
    QThread *m_staging = nullptr;
    std::atomic<bool> m_cancelStaging{false};
    std::shared_ptr<std::string> m_stagingError;

    QLabel *m_routeMap;
    QLabel *m_intro;
    QPushButton *m_proxyButton;
    QLabel *m_proxyLabel;
    QCheckBox *m_showBeta;
    QCheckBox *m_showAll;
    QLineEdit *m_saveToFolder;
    QPushButton *m_createUpdate;
    QProgressBar *m_progress;
    QLabel *m_infoLabel;
    QLabel *m_infoWeb;
    QWidget *m_choiceBox;
    QVBoxLayout *m_choiceLayout;
    QLabel *m_noUpdate;
    QLabel *m_status;
    QLabel *m_conclusion;
    std::vector<QRadioButton *> m_choices;
};

} // namespace calv::ui
