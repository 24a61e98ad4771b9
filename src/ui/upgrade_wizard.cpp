/*
 * Finds, downloads and prepares an update of the program in a three-page wizard. Entering the
 * second page fetches the catalogue and its signature; once both replies are in, CatalogueArrived
 * checks the signature, reads the list and has BuildChoice offer it. Next leads through
 * validatePage to StartDownload, then DownloadArrived, a staging thread and StagingDone, which
 * sets m_prepared and turns the page. Finish then starts the staged update program. The reply
 * pointers, m_staging and m_catalogue are the shared state behind Busy and LayOutButtons, and
 * AbortTransfers ends whatever is running.
 */
#include "ui/upgrade_wizard.h"

#include "core/toolbox/atomic_file.h"
#include "core/toolbox/error.h"
#include "core/translator.h"
#include "ui/prepare_upgrade.h"
#include "update/signature.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QNetworkRequest>
#include <QProcess>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>
#include <QSslConfiguration>
#include <QThread>
#include <QVBoxLayout>
#include <QWizardPage>

#include <filesystem>

namespace calv::ui {

namespace fs = std::filesystem;

namespace {

// The signature is one line of base64.
constexpr qint64 MaxSignatureSize = 4096;

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

// A widget of the page with its component name.
template <class TWidget> TWidget *Named(QWidget *parent, const char *name) {
    auto *widget = new TWidget(parent);
    widget->setObjectName(QLatin1String(name));
    return widget;
}

// A label whose text wraps, hidden until it has something to say when asked.
QLabel *WrappedLabel(QWidget *parent, const char *name, bool hidden = false) {
    auto *label = Named<QLabel>(parent, name);
    label->setWordWrap(true);
    label->setHidden(hidden);
    return label;
}

} // namespace

// ---- pages --------------------------------------------------------------------------------------

class TVerifPage : public QWizardPage {
public:
    explicit TVerifPage(TfmUpgrade &wizard) : m_wizard(wizard) {}
    // Runs each time the page is entered going forward, so a changed proxy or check box on the
    // first page takes effect with a fresh catalogue.
    void initializePage() override { m_wizard.FetchCatalogue(); }
    // Back can be pressed while something still runs, so that is stopped first. Setting the state
    // to Waiting and laying out the buttons again restores Next, which LayOutButtons leaves out
    // after a failed check; the first page would otherwise have no way forward.
    void cleanupPage() override {
        m_wizard.AbortTransfers();
        m_wizard.m_catalogue = TfmUpgrade::TCatalogue::Waiting;
        m_wizard.LayOutButtons();
    }
    // Next and Finish stay disabled while a transfer or the staging runs. QWizard learns of a
    // change through completeChanged, so code that changes what Busy looks at must call Refresh.
    bool isComplete() const override { return !m_wizard.Busy(); }
    // Without an installable choice the page has no successor, which makes Finish the button to
    // press.
    int nextId() const override { return m_wizard.MayGoOn() ? TfmUpgrade::PageFinish : -1; }
    // Next starts the download; the page changes once the new version is staged.
    bool validatePage() override { return m_wizard.StartDownload(); }
    // The buttons follow the choice: Next with a package chosen, Finish without.
    void Refresh() {
        setFinalPage(!m_wizard.MayGoOn());
        emit completeChanged();
    }

private:
    TfmUpgrade &m_wizard;
};

class TFinishPage : public QWizardPage {
public:
    explicit TFinishPage(TfmUpgrade &wizard) : m_wizard(wizard) {}
    // Leaving by Back gives up the prepared update: the lock is released and m_prepared cleared,
    // so the next attempt downloads again.
    void cleanupPage() override { m_wizard.ReleaseHandOver(); }

private:
    TfmUpgrade &m_wizard;
};

// ---- the download -------------------------------------------------------------------------------

struct TfmUpgrade::TDownload {
    // Written piece by piece and committed only after the size and checksum have matched.
    std::unique_ptr<TAtomicFile> File;
    // Fed with the same bytes as File, so the digest is ready at the end without reading the file
    // again.
    TSha256 Hash;
    std::int64_t Received = 0;
    // The first reason for giving up, ready for display. Once it is set, later data is ignored and
    // DownloadArrived shows it instead of the error of the aborted reply.
    QString Problem;
};

// ---- the wizard ---------------------------------------------------------------------------------

TfmUpgrade::TfmUpgrade(TUpgradeSetup setup, QWidget *parent)
    : QWizard(parent), m_setup(std::move(setup)), m_network(new QNetworkAccessManager(this)) {
    setObjectName(QStringLiteral("fmUpgrade"));
    setWindowTitle(QStringLiteral("Mise à jour du logiciel"));
    setWizardStyle(QWizard::ModernStyle);
    setOption(QWizard::NoBackButtonOnStartPage, true);
    // The buttons' own names would read as translation keys ("__qt__…").
    const std::pair<QWizard::WizardButton, const char *> names[] = {
        {QWizard::BackButton, "btBack"},       {QWizard::NextButton, "btNext"},
        {QWizard::CommitButton, "btCommit"},   {QWizard::FinishButton, "btFinish"},
        {QWizard::CancelButton, "btCancel"},   {QWizard::HelpButton, "btHelp"},
        {QWizard::CustomButton1, "btCustom1"}, {QWizard::CustomButton2, "btCustom2"},
        {QWizard::CustomButton3, "btCustom3"}};
    for (const auto &[which, name] : names)
        button(which)->setObjectName(QLatin1String(name));
    // The retry button is in the layout after a failed check; the extra tests keep a late click
    // from starting a second fetch or one on another page.
    connect(this, &QWizard::customButtonClicked, this, [this](int which) {
        if (which == QWizard::CustomButton1 && currentId() == PageVerif && !Busy())
            FetchCatalogue();
    });
    // The pages come first: SetUpgradePath and AfterTranslate write to their widgets, and
    // AfterTranslate also needs m_routeMap.
    BuildPages();
    m_routeMap = new QLabel(this);
    m_routeMap->setObjectName(QStringLiteral("laRouteMap"));
    m_routeMap->setWordWrap(true);
    m_routeMap->setAlignment(Qt::AlignTop | Qt::AlignLeft);
    m_routeMap->setFixedWidth(150);
    m_routeMap->setContentsMargins(0, 8, 8, 0);
    setSideWidget(m_routeMap);
    connect(this, &QWizard::currentIdChanged, this, [this] { UpdateRouteMap(); });
    SetUpgradePath(m_setup.UpgradePath);
    AfterTranslate(m_setup.Language);
    if (m_setup.Translator)
        gui::TranslateForm(*m_setup.Translator, *this);
    resize(720, 460);
}

// The staging thread holds a pointer to m_cancelStaging, a member of this object, so it must have
// ended before the members go.
TfmUpgrade::~TfmUpgrade() {
    AbortTransfers();
}

QString TfmUpgrade::Tr(const char *key, const char *french) const {
    if (!m_setup.Translator)
        return QString::fromUtf8(french);
    return Q(m_setup.Translator->TranslateManual(key, french));
}

std::string TfmUpgrade::UpdateFolder() const {
    return (fs::path(m_setup.UserFolder) / UpdateFolderName).string();
}

void TfmUpgrade::BuildPages() {
    // Introduction.
    auto *welcome = new QWizardPage(this);
    welcome->setObjectName(QStringLiteral("wpWelcomeUpgrade"));
    auto *w = new QVBoxLayout(welcome);
    m_intro = WrappedLabel(welcome, "meIntroUpgrade");
    w->addWidget(m_intro);
    auto *proxy = new QHBoxLayout;
    m_proxyButton = Named<QPushButton>(welcome, "bbProxyParams");
    m_proxyLabel = Named<QLabel>(welcome, "laProxyParams");
    proxy->addWidget(m_proxyButton);
    proxy->addWidget(m_proxyLabel, 1);
    w->addLayout(proxy);
    m_showBeta = Named<QCheckBox>(welcome, "ckShowBeta");
    m_showAll = Named<QCheckBox>(welcome, "ckShowAllUpgrades");
    w->addWidget(m_showBeta);
    w->addWidget(m_showAll);
    w->addStretch();
    auto *developer = new QHBoxLayout;
    m_saveToFolder = Named<QLineEdit>(welcome, "edSaveToFolder");
    m_saveToFolder->setReadOnly(true);
    m_createUpdate = Named<QPushButton>(welcome, "bbCreateUpdate");
    developer->addWidget(m_saveToFolder, 1);
    developer->addWidget(m_createUpdate);
    w->addLayout(developer);
    connect(m_proxyButton, &QPushButton::clicked, this, [this] { EditProxy(); });
    connect(m_createUpdate, &QPushButton::clicked, this, [this] { CreateUpdate(); });
    setPage(PageWelcome, welcome);

    // Search and choice.
    auto *verif = new TVerifPage(*this);
    verif->setObjectName(QStringLiteral("wpVerifUpgrade"));
    auto *v = new QVBoxLayout(verif);
    m_progress = Named<QProgressBar>(verif, "pb");
    m_progress->hide();
    v->addWidget(m_progress);
    auto *info = new QHBoxLayout;
    m_infoLabel = Named<QLabel>(verif, "laInfo");
    m_infoWeb = Named<QLabel>(verif, "laInfoWeb");
    // eventFilter opens this label's text as the address, so the text must stay the bare URL,
    // without formatting or translation.
    m_infoWeb->setTextFormat(Qt::PlainText);
    m_infoWeb->setCursor(Qt::PointingHandCursor);
    m_infoWeb->installEventFilter(this);
    info->addWidget(m_infoLabel);
    info->addWidget(m_infoWeb, 1);
    v->addLayout(info);
    const bool news = !m_setup.Server.NewsUrl.empty();
    m_infoLabel->setVisible(news);
    m_infoWeb->setVisible(news);
    m_infoWeb->setText(Q(m_setup.Server.NewsUrl));
    auto *scroll = Named<QScrollArea>(verif, "sbNew");
    scroll->setWidgetResizable(true);
    m_choiceBox = new QWidget(scroll);
    m_choiceLayout = new QVBoxLayout(m_choiceBox);
    m_noUpdate = WrappedLabel(m_choiceBox, "laNoUpdateAvaible", true);
    m_choiceLayout->addWidget(m_noUpdate);
    // This stretch must stay the last item: BuildChoice inserts the radio buttons just before it.
    m_choiceLayout->addStretch();
    scroll->setWidget(m_choiceBox);
    v->addWidget(scroll, 1);
    m_status = WrappedLabel(verif, "laStatus", true);
    v->addWidget(m_status);
    setPage(PageVerif, verif);

    // The end.
    auto *finish = new TFinishPage(*this);
    finish->setObjectName(QStringLiteral("wpFinishUpgrade"));
    auto *f = new QVBoxLayout(finish);
    m_conclusion = WrappedLabel(finish, "reConclusion");
    f->addWidget(m_conclusion);
    f->addStretch();
    setPage(PageFinish, finish);
}

// Works from the current state, so that a language change halfway keeps its meaning: the
// conclusion follows m_prepared and the choices are rebuilt from m_list. UpdateRouteMap has to
// come after the loop, since it reads the captions stored there.
void TfmUpgrade::AfterTranslate(int) {
    setButtonText(QWizard::BackButton, Tr("Back", "< &Précedante"));
    setButtonText(QWizard::NextButton, Tr("Next", "&Suivante >"));
    setButtonText(QWizard::FinishButton, Tr("Finish", "&Terminer"));
    setButtonText(QWizard::CancelButton, Tr("Cancel", "&Annuler"));
    setButtonText(QWizard::CustomButton1, Tr("UpdateTryAgain", "&Réessayer"));
    struct TPageTexts {
        TPage Id;
        const char *Caption[2];
        const char *Title[2];
        const char *Subtitle[2];
    };
    const TPageTexts pages[] = {
        {PageWelcome,
         {"wpWelcomeUpgrade_caption", "Introduction"},
         {"wpWelcomeUpgrade_Htitle", "Mise à jour du logiciel"},
         {"wpWelcomeUpgrade_Hsubtitle", "Veullez lire avec attention cette introduction"}},
        {PageVerif,
         {"wpVerifUpgrade_caption", "Choix"},
         {"wpVerifUpgrade_Htitle", "Recherche et choix des mises à jour"},
         {"wpVerifUpgrade_Hsubtitle",
          "Sélectionnez ci-dessous la mise à jour que vous voulez effectuer. Les mises à jour les "
          "plus récentes comprennent les précédentes."}},
        {PageFinish,
         {"wpFinishUpgrade_caption", "Fin"},
         {"wpFinishUpgrade_Htitle", "Fin de la mise à jour"},
         {"wpFinishUpgrade_Hsubtitle", "Subtitle"}},
    };
    for (const TPageTexts &p : pages) {
        QWizardPage *pg = page(p.Id);
        pg->setProperty("caption", Tr(p.Caption[0], p.Caption[1]));
        pg->setTitle(Tr(p.Title[0], p.Title[1]));
        pg->setSubTitle(Tr(p.Subtitle[0], p.Subtitle[1]));
    }
    m_intro->setText(Tr("meIntroUpgrade",
                        "Cet écran vous permet de vérifier l'existence d'une mise à jour de votre "
                        "logiciel puis le cas échéant de la télécharger et de l'effectuer.\n\n"
                        "Nous vous recommandons de faire une copie de sécurité de la version "
                        "actuelle."));
    m_proxyButton->setText(Tr("ProxyParams", "Paramètres proxy"));
    m_showBeta->setText(Tr("ckShowBeta", "Afficher les versions bêta"));
    m_showAll->setText(Tr("ckShowAllUpgrades", "Voir toutes les mises à jour"));
    m_createUpdate->setText(Tr("CreateUpdate", "Créer MAJ"));
    m_infoLabel->setText(Tr("UpdateInfo", "Info:"));
    m_noUpdate->setText(
        Tr("NoUpdateAvaible",
           "Il n'y a pas de mise à jour disponible pour votre version du logiciel"));
    m_conclusion->setText(m_prepared ? Tr("UpgradeConclusion", "Le programme va maintenant "
                                                               "redémarrer afin d'effectuer la "
                                                               "mise à jour.")
                                     : Tr("reConclusion", "La mise à jour n'est pas encore "
                                                          "téléchargée."));
    BuildChoice();
    UpdateRouteMap();
}

void TfmUpgrade::UpdateRouteMap() {
    const QList<int> ids = pageIds();
    // Before the wizard starts there is no current page and indexOf gives -1; the map then shows
    // the first page.
    const int at = std::max(0, static_cast<int>(ids.indexOf(currentId())));
    // "Page %d sur %d": the first number is the page's, the second their count.
    QString text = Tr("PageNOfN", "Page %d sur %d");
    // Each pass replaces the first %d still there: on the second of three pages "Page %d sur %d"
    // becomes "Page 2 sur %d" and then "Page 2 sur 3". A translation with fewer marks just loses a
    // number.
    for (const int number : {at + 1, static_cast<int>(ids.size())})
        if (const int place = text.indexOf(QStringLiteral("%d")); place >= 0)
            text.replace(place, 2, QString::number(number));
    if (at > 0)
        text += QStringLiteral("\n\n") + Tr("PreviousStep", "Etape précédente:") +
                QLatin1Char('\n') + page(ids[at - 1])->property("caption").toString();
    if (at + 1 < ids.size())
        text += QStringLiteral("\n\n") + Tr("NextStep", "Etape suivante:") + QLatin1Char('\n') +
                page(ids[at + 1])->property("caption").toString();
    m_routeMap->setText(text);
}

void TfmUpgrade::SetUpgradePath(const std::string &folder) {
    m_upgradePath = folder;
    // "/tmp/out" becomes "/tmp/out/"; an empty path stays empty, so it does not turn into the root
    // folder.
    if (!m_upgradePath.empty() && m_upgradePath.back() != '/')
        m_upgradePath += '/';
    m_saveToFolder->setText(Q(m_upgradePath));
    std::error_code ec;
    const bool shown = !folder.empty() && fs::is_directory(folder, ec);
    m_saveToFolder->setVisible(shown);
    m_createUpdate->setVisible(shown);
}

void TfmUpgrade::ApplyProxy(const TProxySettings &settings) {
    ui::ApplyProxy(*m_network, settings);
    m_proxyLabel->setText(ProxyText(settings));
}

void TfmUpgrade::showEvent(QShowEvent *event) {
    // A window can get more than one show event; the settings, and with them the keyring, are read
    // just the first time.
    if (!m_shown) {
        m_shown = true;
        TProxySettings settings;
        if (m_setup.Secrets)
            ReadProxySettings(m_setup.SettingsFile, *m_setup.Secrets, settings);
        ApplyProxy(settings);
    }
    QWizard::showEvent(event);
}

bool TfmUpgrade::eventFilter(QObject *watched, QEvent *event) {
    if (watched == m_infoWeb && event->type() == QEvent::MouseButtonRelease && m_setup.Opener)
        m_setup.Opener->OpenUrl(QUrl(m_infoWeb->text()));
    return QWizard::eventFilter(watched, event);
}

void TfmUpgrade::EditProxy() {
    if (!m_setup.Secrets)
        return;
    try {
        if (const auto settings =
                EditProxySettings(m_setup.Translator, m_setup.SettingsFile, *m_setup.Secrets, this))
            ApplyProxy(*settings);
    } catch (const std::exception &e) {
        Fail(Q(e.what()));
    }
}

void TfmUpgrade::CreateUpdate() {
    TfmPrepareUpgrade packager(this);
    packager.Setup(UpdateProgramName, m_setup.Running.Major, m_setup.Running.Minor,
                   m_setup.Running.Build, m_setup.LanguageCount);
    packager.SetDestination(m_upgradePath);
    packager.SetProgramFolder(m_setup.Place.InstallFolder);
    packager.AddFile(m_setup.ProgramFile);
    for (const std::string &file : m_setup.ExtraFiles)
        packager.AddFile(file);
    packager.exec();
}

// ---- the choice page ----------------------------------------------------------------------------

bool TfmUpgrade::Busy() const {
    // The pointers are the state: a handler has to clear its own before it calls Refresh, or the
    // page would stay blocked.
    return m_catalogueReply || m_signatureReply || m_packageReply || m_staging;
}

void TfmUpgrade::ShowError(const QString &text) {
    if (m_setup.ShowError)
        m_setup.ShowError(text);
    else
        QMessageBox::critical(this, windowTitle(), text);
}

void TfmUpgrade::Fail(const QString &text) {
    m_status->setText(text);
    // An empty text hides the label; CatalogueArrived relies on that to tell whether a message is
    // already up.
    m_status->setVisible(!text.isEmpty());
}

QNetworkRequest TfmUpgrade::Request(const QUrl &url) const {
    QNetworkRequest request(url);
    request.setHeader(QNetworkRequest::UserAgentHeader,
                      QStringLiteral("Calvane/") + Q(UpgradeVersionText(m_setup.Running)));
    if (!m_setup.TrustedCertificates.isEmpty()) {
        // The extra certificates are added to a copy of the default configuration and apply to
        // this request alone; they do not replace the default ones.
        QSslConfiguration tls = QSslConfiguration::defaultConfiguration();
        tls.addCaCertificates(m_setup.TrustedCertificates);
        request.setSslConfiguration(tls);
    }
    return request;
}

void TfmUpgrade::LayOutButtons() {
    // Nothing was checked: neither Next nor Finish, as if something had been; Back leads to
    // the proxy settings.
    const bool retry = m_catalogue == TCatalogue::NotChecked;
    // Waiting and Listed give Back, Next, Commit, Finish and Cancel; NotChecked gives Back, the
    // retry button and Cancel; NoServer gives just Back and Cancel, since a retry would stop at
    // the same test.
    const bool finishes =
        m_catalogue != TCatalogue::NotChecked && m_catalogue != TCatalogue::NoServer;
    QList<QWizard::WizardButton> layout = {QWizard::Stretch, QWizard::BackButton};
    if (retry)
        layout << QWizard::CustomButton1;
    if (finishes)
        layout << QWizard::NextButton << QWizard::CommitButton << QWizard::FinishButton;
    layout << QWizard::CancelButton;
    setOption(QWizard::HaveCustomButton1, retry);
    setButtonLayout(layout);
}

void TfmUpgrade::NotChecked(const QString &detail) {
    m_catalogue = TCatalogue::NotChecked;
    m_list.clear();
    Fail(Tr("UpdateNotChecked", "Les mises à jour n'ont pas pu être vérifiées.") +
         QLatin1Char('\n') + detail);
}

void TfmUpgrade::FetchCatalogue() {
    // Old replies go first, so that an answer to an earlier request cannot be paired with a new
    // one.
    AbortTransfers();
    Fail({});
    m_catalogue = TCatalogue::Waiting;
    m_list.clear();
    LayOutButtons();
    if (!m_setup.Server.Configured) {
        QString text = Tr("UpdateNoServer",
                          "Aucun serveur de mise à jour n'est configuré pour cette installation.");
        if (!m_setup.Server.Problem.empty())
            text += QLatin1Char('\n') + Q(m_setup.Server.Problem);
        m_catalogue = TCatalogue::NoServer;
        Fail(text);
        BuildChoice();
        return;
    }
    const QString base = Q(m_setup.Server.BaseUrl);
    const QString name = Q(UpgradeCatalogueName(UpdateProgramName));
    // Both replies report to CatalogueArrived, which goes on when the second one ends. The
    // connections have this object as receiver, so that AbortTransfers can cut a reply off with
    // one disconnect.
    const auto get = [this](const QString &url) {
        const QNetworkRequest request = Request(QUrl(url));
        QNetworkReply *reply = m_network->get(request);
        connect(reply, &QNetworkReply::downloadProgress, this,
                [this, reply](qint64 received, qint64 total) {
                    m_progress->setVisible(true);
                    // A server that does not state the length gives a total of -1; the maximum 0
                    // turns the bar into a busy indicator.
                    m_progress->setMaximum(
                        total > 0 ? static_cast<int>(std::min<qint64>(total, MaxCatalogueSize))
                                  : 0);
                    m_progress->setValue(
                        static_cast<int>(std::min<qint64>(received, MaxCatalogueSize)));
                    // Larger than any catalogue: not one.
                    if (received > static_cast<qint64>(MaxCatalogueSize))
                        reply->abort();
                });
        connect(reply, &QNetworkReply::finished, this, [this] { CatalogueArrived(); });
        return reply;
    };
    // The parts are joined as plain text, so BaseUrl has to end with its own slash.
    m_catalogueReply = get(base + name);
    m_signatureReply = get(base + name + QString::fromLatin1(SignatureSuffix));
    static_cast<TVerifPage *>(page(PageVerif))->Refresh();
}

namespace {

// The body of a finished reply; empty with the reason when it failed.
QByteArray ReplyBody(QNetworkReply &reply, qint64 limit, QString &problem) {
    // A reply without an HTTP answer, such as a refused connection, has no status attribute and
    // toInt gives 0; that case is left to the error test below.
    const int status = reply.attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // A server's refusal is said by its status, whatever error Qt makes of it.
    if (status != 0 && status != 200) {
        // FetchFailureText recognises this text by its start, "HTTP "; a change here has to be
        // made there too.
        problem = QStringLiteral("HTTP %1").arg(status);
        return {};
    }
    if (reply.error() != QNetworkReply::NoError) {
        problem = reply.errorString();
        return {};
    }
    // By now the status can only be 200 or 0. This catches a reply that ended without an error but
    // was not answered over HTTP.
    if (status != 200) {
        problem = QStringLiteral("HTTP %1").arg(status);
        return {};
    }
    QByteArray body = reply.readAll();
    // The progress handler holds both replies to the size of a catalogue, so the signature's own
    // limit is enforced here.
    if (body.size() > limit) {
        problem = QStringLiteral("%1 bytes").arg(body.size());
        return {};
    }
    return body;
}

} // namespace

void TfmUpgrade::CatalogueArrived() {
    // The first finished reply returns here and leaves the work to the second; a null pointer
    // means that there is no pair to judge.
    if (!m_catalogueReply || !m_signatureReply || !m_catalogueReply->isFinished() ||
        !m_signatureReply->isFinished())
        return;
    QString problem;
    const QByteArray catalogue =
        ReplyBody(*m_catalogueReply, static_cast<qint64>(MaxCatalogueSize), problem);
    if (!problem.isEmpty())
        problem = FetchFailureText(*m_catalogueReply, problem);
    QByteArray signature;
    if (problem.isEmpty()) {
        signature = ReplyBody(*m_signatureReply, MaxSignatureSize, problem);
        if (!problem.isEmpty())
            problem = FetchFailureText(*m_signatureReply, problem);
    }
    m_catalogueReply->deleteLater();
    m_signatureReply->deleteLater();
    // Cleared before BuildChoice below calls Refresh, since Busy looks at them. deleteLater is
    // used because this runs inside a signal of one of the replies.
    m_catalogueReply = nullptr;
    m_signatureReply = nullptr;
    m_progress->hide();
    // Nothing was checked: said so, never as if no update had been found.
    if (!problem.isEmpty()) {
        NotChecked(
            Tr("UpdateFetchFailed", "Le catalogue des mises à jour n'a pas pu être obtenu :") +
            QLatin1Char(' ') + problem);
    } else if (!VerifyDetached(std::string_view(catalogue.constData(),
                                                static_cast<std::size_t>(catalogue.size())),
                               std::string_view(signature.constData(),
                                                static_cast<std::size_t>(signature.size())),
                               m_setup.Server.PublicKey)) {
        NotChecked(Tr("UpdateBadSignature", "Le catalogue des mises à jour ne porte pas la "
                                            "signature attendue : il n'est pas pris en compte."));
    } else {
        try {
            // The parser sees only bytes whose signature has matched, and the view points into
            // catalogue, which lives to the end of this method.
            const TUpgradesXML parsed = TUpgradesXML::FromText(std::string_view(
                catalogue.constData(), static_cast<std::size_t>(catalogue.size())));
            m_list = parsed.ListUpgrades(m_showBeta->isChecked(), m_showAll->isChecked(),
                                         m_setup.Language, m_setup.Running.Major,
                                         m_setup.Running.Minor, m_setup.Running.Build);
            // Set last, so an exception from the parser or the listing cannot leave an unread list
            // looking like an empty one.
            m_catalogue = TCatalogue::Listed;
        } catch (const std::exception &e) {
            NotChecked(Tr("UpdateBadCatalogue", "Le catalogue des mises à jour est illisible :") +
                       QLatin1Char(' ') + Q(e.what()));
        }
    }
    // isHidden asks for the label's own flag and not whether the page is on screen. A failure
    // already shown keeps its place, and this notice appears only when nothing else is said.
    if (m_setup.Place.Kind != TInstallKind::UserInstall && m_status->isHidden())
        Fail(Tr("UpdateNotHere",
                "Cette copie du programme n'est pas installée dans un dossier qui vous "
                "appartient : mettez-la à jour avec le gestionnaire de paquets du système, ou "
                "reconstruisez-la."));
    BuildChoice();
}

QString TfmUpgrade::FetchFailureText(const QNetworkReply &reply, const QString &problem) const {
    if (problem.startsWith(QStringLiteral("HTTP ")))
        return Tr("UpdateServerError", "le serveur a répondu par l'erreur") + QLatin1Char(' ') +
               problem + QLatin1Char('.');
    switch (reply.error()) {
    case QNetworkReply::ConnectionRefusedError:
        return Tr("UpdateConnectionRefused", "le serveur refuse la connexion.");
    case QNetworkReply::HostNotFoundError:
        return Tr("UpdateHostNotFound", "le serveur est introuvable.");
    case QNetworkReply::TimeoutError:
        return Tr("UpdateNoAnswer", "le serveur ne répond pas.");
    case QNetworkReply::SslHandshakeFailedError:
        return Tr("UpdateSecureFailed",
                  "la connexion sécurisée au serveur n'a pas pu être établie.");
    default:
        // The network library's own words, for what is rare enough to need them.
        return problem;
    }
}

void TfmUpgrade::BuildChoice() {
    // The buttons are deleted outright, which also takes them out of the layout, so the positions
    // counted below are right again.
    for (QRadioButton *choice : m_choices)
        delete choice;
    m_choices.clear();
    LayOutButtons();
    // "No update" only when the published list was read and holds none.
    m_noUpdate->setVisible(m_catalogue == TCatalogue::Listed && m_list.empty());
    const bool here = m_setup.Place.Kind == TInstallKind::UserInstall;
    // The newest entry, the last of the list, at the top.
    for (std::size_t i = m_list.size(); i-- > 0;) {
        const TUpgradeInfo2 &item = m_list[i];
        auto *choice = new QRadioButton(m_choiceBox);
        choice->setObjectName(QStringLiteral("rbUpgrade%1").arg(i));
        QString caption = Q(item.Caption);
        // An entry with MinBld 120 is out of reach for build 100 but open to build 120 itself.
        const bool tooOld = item.Upgrade.MinBld > m_setup.Running.Build;
        // The reason on a line of its own: a radio button does not wrap its text.
        if (tooOld)
            caption += QStringLiteral("\n(") +
                       Tr("UpdateDisableBuild", "pas disponible, vous devez d'abord effectuer les "
                                                "mises à jour précédentes") +
                       QLatin1Char(')');
        choice->setText(caption);
        choice->setToolTip(Q(item.Info));
        // The buttons stand in reverse order, so their position is not the list's: with three
        // entries the top button carries index 2.
        choice->setProperty("listIndex", static_cast<int>(i));
        choice->setEnabled(here && !tooOld);
        m_choiceLayout->insertWidget(m_choiceLayout->count() - 1, choice);
        m_choices.push_back(choice);
        connect(choice, &QRadioButton::toggled, this,
                [this] { static_cast<TVerifPage *>(page(PageVerif))->Refresh(); });
    }
    for (QRadioButton *choice : m_choices)
        if (choice->isEnabled()) {
            // The first enabled button is the newest update that can be installed. Checking it
            // calls Refresh through toggled, but with no enabled button nothing would, hence the
            // call at the end.
            choice->setChecked(true);
            break;
        }
    static_cast<TVerifPage *>(page(PageVerif))->Refresh();
}

int TfmUpgrade::CheckedIndex() const {
    for (const QRadioButton *choice : m_choices)
        if (choice->isChecked() && choice->isEnabled())
            return choice->property("listIndex").toInt();
    return -1;
}

bool TfmUpgrade::MayGoOn() const {
    return CheckedIndex() >= 0 && m_setup.Place.Kind == TInstallKind::UserInstall;
}

// Called through validatePage. The first press of Next starts the transfer and returns false,
// which keeps the page; when the staging is done, StagingDone calls next(), the wizard validates
// again, and this time m_prepared gives true at once.
bool TfmUpgrade::StartDownload() {
    // Finish without a package chosen closes the wizard.
    if (m_prepared || !MayGoOn())
        return true;
    const int index = CheckedIndex();
    if (Busy())
        return false;
    Fail({});
    // A copy of the entry: the checks of the download and accept use it later, whatever becomes of
    // m_list.
    m_chosen = m_list[static_cast<std::size_t>(index)].Upgrade;
    // Nothing is run that the signed catalogue does not describe.
    if (m_chosen.Sha256.empty() || m_chosen.Size < 0 || m_chosen.Name.empty()) {
        Fail(Tr("UpdateNoChecksum", "Cette mise à jour ne porte pas de somme de contrôle dans "
                                    "le catalogue : elle ne peut pas être installée."));
        return false;
    }
    const std::string folder = UpdateFolder();
    const std::string target = (fs::path(folder) / DownloadFileName).string();
    try {
        fs::create_directories(folder);
        // A package left by an earlier attempt goes first, and the file is set up before the
        // request, so a failure there ends the attempt before anything is asked of the server.
        fs::remove(target);
        m_download = std::make_unique<TDownload>();
        m_download->File = std::make_unique<TAtomicFile>(target, 0644);
    } catch (const std::exception &e) {
        m_download.reset();
        Fail(DownloadFailedText(Q(e.what())));
        return false;
    }
    QUrl url(Q(m_setup.Server.BaseUrl));
    // The name is encoded as a whole, so characters with a meaning in a URL stay part of the name:
    // "a b#1" becomes "a%20b%231". resolved puts it in place of what follows the last slash of
    // BaseUrl.
    url = url.resolved(QUrl::fromEncoded(QUrl::toPercentEncoding(Q(m_chosen.Name))));
    const QNetworkRequest request = Request(url);
    m_packageReply = m_network->get(request);
    // QProgressBar counts in int, so a size above 2147483647 is cut to that value, here and in
    // TakeDownloaded.
    m_progress->setMaximum(static_cast<int>(std::min<std::int64_t>(m_chosen.Size, INT32_MAX)));
    m_progress->setValue(0);
    m_progress->show();
    connect(m_packageReply, &QNetworkReply::readyRead, this, [this] { TakeDownloaded(); });
    connect(m_packageReply, &QNetworkReply::finished, this, [this] { DownloadArrived(); });
    static_cast<TVerifPage *>(page(PageVerif))->Refresh();
    return false;
}

void TfmUpgrade::TakeDownloaded() {
    TDownload &d = *m_download;
    // abort can emit finished from within the call, and DownloadArrived then calls this method
    // again; the test stops that second pass.
    if (!d.Problem.isEmpty())
        return;
    const QByteArray bytes = m_packageReply->readAll();
    // Never more than the catalogue announced.
    if (d.Received + bytes.size() > m_chosen.Size) {
        // With 900 of 1000 bytes received, a piece of 200 is refused before it is written. Problem
        // must be set before abort, and nothing of d may be used after it, since DownloadArrived
        // may have taken the download away by then.
        d.Problem = BadDownloadText();
        m_packageReply->abort();
        return;
    }
    try {
        d.File->Write(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    } catch (const std::exception &e) {
        d.Problem = DownloadFailedText(Q(e.what()));
        m_packageReply->abort();
        return;
    }
    // Only bytes that were written are hashed and counted, so the three stay in step.
    d.Hash.Add(bytes.constData(), static_cast<std::size_t>(bytes.size()));
    d.Received += bytes.size();
    m_progress->setValue(static_cast<int>(std::min<std::int64_t>(d.Received, INT32_MAX)));
}

QString TfmUpgrade::DownloadFailedText(const QString &reason) const {
    return Tr("UpdateDownloadFailed", "Le téléchargement a échoué :") + QLatin1Char(' ') + reason;
}

QString TfmUpgrade::BadDownloadText() const {
    return Tr("UpdateBadDownload", "Le fichier téléchargé ne correspond pas au catalogue (taille "
                                   "ou somme de contrôle) : rien n'a été installé.");
}

void TfmUpgrade::DownloadArrived() {
    // Takes what arrived after the last readyRead; without it the end of the file could be
    // missing.
    TakeDownloaded();
    QNetworkReply *reply = m_packageReply;
    // Cleared early so that Busy is false for the Refresh below; reply stays usable to the end of
    // this method, as deleteLater waits for the event loop.
    m_packageReply = nullptr;
    reply->deleteLater();
    std::unique_ptr<TDownload> download = std::move(m_download);
    m_progress->hide();
    QString problem = download->Problem;
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (!problem.isEmpty()) {
        // Told already while it arrived.
    } else if (reply->error() != QNetworkReply::NoError) {
        problem = DownloadFailedText(reply->errorString());
    } else if (status != 200) {
        problem = DownloadFailedText(QStringLiteral("HTTP %1").arg(status));
    } else if (download->Received != m_chosen.Size ||
               download->Hash.HexDigest() != m_chosen.Sha256) {
        problem = BadDownloadText();
    }
    if (problem.isEmpty()) {
        try {
            // The file is committed only after these tests, and before the staging thread is given
            // its path.
            download->File->Commit();
        } catch (const std::exception &e) {
            problem = DownloadFailedText(Q(e.what()));
        }
    }
    if (!problem.isEmpty()) {
        Fail(problem);
        static_cast<TVerifPage *>(page(PageVerif))->Refresh();
        return;
    }

    // The package is the one the catalogue names: stage it beside the install folder.
    m_cancelStaging = false;
    // The thread and this object share the text, so it outlives whichever lets go first. It is
    // read in StagingDone, after the thread has finished, and needs no lock.
    auto error = std::make_shared<std::string>();
    m_stagingError = error;
    const TInstallPlace place = m_setup.Place;
    const std::string package = (fs::path(UpdateFolder()) / DownloadFileName).string();
    // The thread gets copies of what it needs and this one pointer into the wizard; AbortTransfers
    // waits for the thread, so the pointer stays valid.
    std::atomic<bool> *cancel = &m_cancelStaging;
    m_staging = QThread::create([place, package, error, cancel] {
        try {
            TStagingHooks hooks;
            hooks.Cancel = cancel;
            PrepareStaging(place, package, hooks);
        } catch (const std::exception &e) {
            *error = e.what();
            // An empty text means success to StagingDone, so an exception without words has to
            // leave something.
            if (error->empty())
                *error = "?";
        }
    });
    connect(m_staging, &QThread::finished, this, [this] { StagingDone(); });
    m_progress->setRange(0, 0);
    m_progress->show();
    m_staging->start();
    static_cast<TVerifPage *>(page(PageVerif))->Refresh();
}

void TfmUpgrade::StagingDone() {
    m_staging->deleteLater();
    m_staging = nullptr;
    m_progress->hide();
    m_progress->setRange(0, 100);
    const std::string error = *m_stagingError;
    static_cast<TVerifPage *>(page(PageVerif))->Refresh();
    if (!error.empty()) {
        Fail(Tr("UpdateStagingFailed", "La mise à jour n'a pas pu être préparée :") +
             QLatin1Char(' ') + Q(error));
        return;
    }
    // The lock file lies in the user folder and keeps two instances from handing over an update at
    // once. Without the lock m_prepared stays false, so pressing Next starts over with a new
    // download.
    const std::string lockFile = (fs::path(m_setup.UserFolder) / UpdateLockFileName).string();
    try {
        // Held until the program ends; the update program waits for it.
        if (!m_lock.TryAcquire(lockFile)) {
            ShowError(Tr("UnableToUpgrade2",
                         "Impossible d'executer la mise à jour: une autre instance du programme "
                         "prépare déjà une mise à jour. Quittez-la, puis recommencez."));
            return;
        }
    } catch (const std::exception &e) {
        ShowError(Tr("UnableToUpgrade", "Impossible d'executer la mise à jour") +
                  QStringLiteral(": ") + Q(e.what()));
        return;
    }
    // Must be set before next(), which comes back to StartDownload and would otherwise start the
    // download again.
    m_prepared = true;
    m_conclusion->setText(Tr("UpgradeConclusion", "Le programme va maintenant redémarrer afin "
                                                  "d'effectuer la mise à jour."));
    next();
}

// Can be called when nothing runs. A reply is cut off from this object before abort, because abort
// emits finished and DownloadArrived or CatalogueArrived would act on it.
void TfmUpgrade::AbortTransfers() {
    for (QNetworkReply **reply : {&m_catalogueReply, &m_signatureReply, &m_packageReply}) {
        if (!*reply)
            continue;
        // Its handlers are not told: the page has moved on.
        (*reply)->disconnect(this);
        (*reply)->abort();
        (*reply)->deleteLater();
        *reply = nullptr;
    }
    m_download.reset();
    if (m_staging) {
        m_cancelStaging = true;
        m_staging->disconnect(this);
        // Blocks until the staging notices the flag or ends by itself; the thread must be over
        // before it is deleted.
        m_staging->wait();
        delete m_staging;
        m_staging = nullptr;
    }
    m_progress->hide();
}

// Undoes what StagingDone set up, so another instance can prepare an update and Next here begins
// anew.
void TfmUpgrade::ReleaseHandOver() {
    m_lock.Release();
    m_prepared = false;
    m_conclusion->setText(Tr("reConclusion", "La mise à jour n'est pas encore téléchargée."));
}

void TfmUpgrade::accept() {
    if (currentId() != PageFinish || !m_prepared) {
        AbortTransfers();
        QWizard::accept();
        return;
    }
    const TInstallPlace &place = m_setup.Place;
    const QString staging = Q(place.StagingFolder());
    const QString program = staging + QLatin1Char('/') + QString::fromLatin1(UpdateProgramEntry);
    // The arguments carry no names, so their order counts: lock file, program file, staging
    // folder, version text. The version is that of the chosen package, not the running one.
    const QStringList arguments = {Q((fs::path(m_setup.UserFolder) / UpdateLockFileName).string()),
                                   Q(m_setup.ProgramFile), staging,
                                   Q(UpgradeVersionText({m_chosen.V1, m_chosen.V2, m_chosen.Bld}))};
    const QString folder = Q(UpdateFolder());
    const bool started = m_setup.StartDetached
                             ? m_setup.StartDetached(program, arguments, folder)
                             : QProcess::startDetached(program, arguments, folder);
    // The wizard stays open with the lock held and m_prepared set, so Finish can be pressed again.
    if (!started) {
        const QString text =
            Tr("UnableToUpgrade", "Impossible d'executer la mise à jour") + QStringLiteral(" (3)");
        ShowError(text);
        return;
    }
    // The update program takes over once this program has ended.
    m_lock.KeepUntilExit();
    // Set before QWizard::accept, whose signals may lead to code that looks at it.
    m_ready = true;
    QWizard::accept();
}

void TfmUpgrade::reject() {
    AbortTransfers();
    ReleaseHandOver();
    QWizard::reject();
}

} // namespace calv::ui
