/*
 * Runs the windows and desktop actions that the data module and the main window ask for, and turns
 * what the person answers into plain return values. Attach hands over the main window and the data
 * module, both borrowed and both possibly null; methods that need one of them test it first and
 * fall back to false, null or the French text. Dialogs take their parent from DialogParent and
 * their language from Tr or Translator, so they follow the current attachment. Requests for
 * reference data, results and the SBEM dialog are passed on to separately installed windows and do
 * nothing while these are missing.
 */
#include "ui/gui_services.h"

#include "calv_version.h"
#include "core/element.h"
#include "core/gui/widget_translator.h"
#include "ui/dialogs.h"
#include "ui/editor/editor_context.h"
#include "ui/editor/form_classes.h"
#include "ui/element_list/element_list_window.h"
#include "ui/main_window.h"
#include "ui/upgrade_wizard.h"

#include <QApplication>
#include <QDialog>
#include <QFileDialog>
#include <QFileInfo>
#include <QHeaderView>
#include <QMessageBox>
#include <QRegularExpression>
#include <QStringList>
#include <QTreeView>
#include <QUrl>

#include <filesystem>
#include <unistd.h>

namespace calv::ui {

namespace {

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

// Qt reports "nothing chosen" as an empty string; as nullopt it reaches the callers in the same
// form as a cancelled dialog.
std::optional<std::string> Chosen(const QString &file) {
    if (file.isEmpty())
        return std::nullopt;
    return file.toStdString();
}

// The labels of a file dialog in the program's language.
void TranslateFileDialog(QFileDialog &dialog, const TGuiServices &services, bool save) {
    // The tree that FitFileDialogColumns looks up is a child widget of Qt's own dialog; the
    // desktop's native one has no such child. This option therefore has to be set before that
    // call.
    dialog.setOption(QFileDialog::DontUseNativeDialog);
    dialog.setLabelText(QFileDialog::LookIn, services.Tr("FileDlgLookIn", "Regarder dans :"));
    dialog.setLabelText(QFileDialog::FileName, services.Tr("FileDlgFileName", "Nom du fichier :"));
    dialog.setLabelText(QFileDialog::FileType, services.Tr("FileDlgFileType", "Type de fichier :"));
    // The mode comes in as a parameter because both callers set the dialog's accept mode only
    // after this call.
    dialog.setLabelText(QFileDialog::Accept, save ? services.Tr("FileDlgSave", "&Enregistrer")
                                                  : services.Tr("FileDlgOpen", "&Ouvrir"));
    dialog.setLabelText(QFileDialog::Reject, services.Tr("FileDlgCancel", "Annuler"));
}

// Room for the four columns of the detailed list: the name takes what the others leave, each of
// them as wide as its title and contents (Qt's default widths cut the size, type and date).
void FitFileDialogColumns(QFileDialog &dialog) {
    // The columns belong to the detailed view; the plain list view has none to fit.
    dialog.setViewMode(QFileDialog::Detail);
    const QSize hint = dialog.sizeHint();
    // Both sizes are minimums, taken separately: a hint of 700 by 500 gives 820 by 500.
    dialog.resize(std::max(hint.width(), 820), std::max(hint.height(), 480));
    // "treeView" is the object name Qt gives the widget internally. Where Qt has no child of that
    // name the pointer is null and the dialog simply keeps its default columns.
    auto *tree = dialog.findChild<QTreeView *>(QStringLiteral("treeView"));
    if (!tree)
        return;
    QHeaderView *header = tree->header();
    // A stretching last section would take the spare width in place of its resize mode, so it is
    // switched off and column 0 gets what is left.
    header->setStretchLastSection(false);
    for (int c = 0; c < header->count(); ++c)
        header->setSectionResizeMode(c,
                                     c == 0 ? QHeaderView::Stretch : QHeaderView::ResizeToContents);
}

} // namespace

// ---- free routines ------------------------------------------------------------------------------

QString DialogFilter(const std::string &pairs) {
    // Walks the text two parts at a time: "Projet (*.bld)|*.bld|Tout (*.*)|*.*" becomes "Projet
    // (*.bld);;Tout (*)". A last description without a pattern is dropped, and a text without any
    // "|" gives an empty filter.
    const QStringList parts = Q(pairs).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        // The pattern in the description's parentheses is cut off, since a pattern in Qt's form is
        // added below. Searching from the end keeps earlier parentheses: "Plan (A) (*.x)" becomes
        // "Plan (A)". A description that starts with its only parenthesis is left whole, as
        // cutting it would leave nothing.
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            description = description.left(open).trimmed();
        QString pattern = parts[i + 1];
        // "*.*" would ask for a dot in every name.
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        // Qt separates the patterns of one filter by blanks: "*.a;*.b" becomes "*.a *.b".
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        // Both texts go into one arg call, so a "%2" inside the description is not taken for the
        // pattern's place.
        filters << QStringLiteral("%1 (%2)").arg(description, pattern);
    }
    return filters.join(QStringLiteral(";;"));
}

// ---- splash window ------------------------------------------------------------------------------

TAboutSplash::TAboutSplash(TTranslater *translator, IUrlOpener &opener)
    : m_about(std::make_unique<TfmAbout>(translator, opener)) {
    // Without a translator the window keeps the texts it was built with.
    if (translator)
        gui::TranslateForm(*translator, *m_about);
}

// Defined here and not in the header, where TfmAbout is only declared: the unique_ptr needs the
// complete type to delete it.
TAboutSplash::~TAboutSplash() = default;

void TAboutSplash::Show() {
    m_about->ShowAbout(true);
}

bool TAboutSplash::IsVisible() const {
    return m_about->isVisible();
}

void TAboutSplash::CloseNow() {
    m_about->close();
}

void TAboutSplash::CloseAfter(std::chrono::milliseconds delay) {
    // What is passed on is the splash time less the delay, not the delay itself. A delay equal to
    // SplashMilliseconds passes 0, a longer one a negative number.
    m_about->CloseAfter(TfmAbout::SplashMilliseconds - static_cast<int>(delay.count()));
}

// ---- services -----------------------------------------------------------------------------------

TGuiServices::TGuiServices() = default;
// The same reason as for the splash window: TEditorContext is an incomplete type in the header.
TGuiServices::~TGuiServices() = default;

// May be called again at any time; the latest pair counts. TfmMain attaches itself in its
// constructor and detaches with two nulls in its destructor. Neither object is owned here, so
// whoever destroys one has to detach it first.
void TGuiServices::Attach(TfmMain *mainWindow, TdmCalvane *dm) {
    m_main = mainWindow;
    m_dm = dm;
    // The context outlives a detach: editor windows that go with the main window tell it so.
    if (!m_editors)
        m_editors = std::make_unique<TEditorContext>();
    m_editors->MainWindow = mainWindow;
    // Cleared before the data module is looked at, so that after a detach no function is left that
    // holds the old pointer.
    m_editors->ListWindow = nullptr;
    if (dm) {
        // The list window is looked up at each call and not stored, because it can be made and
        // destroyed while the services stay attached. The cast goes from the interface to the
        // widget side of the same object and gives null when there is no window.
        m_editors->ListWindow = [dm]() -> QWidget * {
            return dynamic_cast<QWidget *>(dm->ElementListWindow());
        };
        m_editors->UseDataModule(*dm);
    }
}

// The active window comes first, so that a question asked from an editor or from another dialog
// appears over that window and not behind it. Without an active window the main window serves, and
// without that the dialog has no parent.
QWidget *TGuiServices::DialogParent() const {
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_main;
}

TTranslater *TGuiServices::Translator() const {
    // Null without a data module; callers test it before they translate a form.
    return m_dm ? &m_dm->Translator() : nullptr;
}

IEditorForm *TGuiServices::CreateEditorForm(const std::string &formClass, TElement &element) {
    // The "ui::" is needed: inside the class the plain name would find this member and not the
    // free function. Before the first Attach there is no editor context and the answer is null.
    return m_editors ? ui::CreateEditorForm(*m_editors, formClass, element) : nullptr;
}

void TGuiServices::ProcessMessages() {
    // Waiting events are handled inside this call, clicks and timers included, so the caller's own
    // state may have changed when it returns.
    QCoreApplication::processEvents();
}

int TGuiServices::ShowBigMessage(const std::string &caption, const std::string &text,
                                 int cancelIndex, int defaultIndex, const TAString &buttons) {
    return calv::ui::ShowBigMessage(Translator(), caption, text, cancelIndex, defaultIndex, buttons,
                                    DialogParent());
}

void TGuiServices::ShowAbout(bool nonModal) {
    // The start-up shows its own splash window.
    if (nonModal)
        return;
    // Lives on the stack and is gone when this method returns; it is translated before it is
    // shown.
    TfmAbout about(Translator(), *this, {}, DialogParent());
    if (TTranslater *t = Translator())
        gui::TranslateForm(*t, about);
    about.ShowAbout(false);
}

bool TGuiServices::CanRunUpdateWizard(const TUpdaterRequest &request) {
    if (!m_dm)
        return false;
    // Read afresh here and again in RunUpdateWizard, so a configuration changed while the program
    // runs takes effect without a restart.
    const TUpdateServer server = ReadUpdateServer(m_dm->DataFolder());
    std::error_code ec;
    // A developer's folder for new packages opens the wizard for its packager; a server
    // configuration that cannot be read is shown in the wizard, with what is wrong with it.
    const bool developer =
        !request.UpgradePath.empty() && std::filesystem::is_directory(request.UpgradePath, ec);
    // Refused only when all three hold: no server, no problem to report and no developer's folder.
    // A configuration with an error in it has a Problem text and so gets past this test.
    if (!server.Configured && server.Problem.empty() && !developer) {
        ShowMessage(Tr("UpdateNoServer",
                       "Aucun serveur de mise à jour n'est configuré pour cette installation.")
                        .toStdString());
        return false;
    }
    return true;
}

bool TGuiServices::RunUpdateWizard(const TUpdaterRequest &request) {
    if (!m_dm)
        return false;
    TUpgradeSetup setup;
    setup.Server = ReadUpdateServer(m_dm->DataFolder());
    setup.Translator = Translator();
    setup.Language = request.Language;
    setup.LanguageCount = request.LanguageCount;
    setup.UpgradePath = request.UpgradePath;
    setup.ExtraFiles = request.ExtraFiles;
    setup.ProgramFile = m_dm->Settings().ProgramFile;
    // The effective user id is the one file rights are normally judged by, which is what matters
    // for replacing program files.
    setup.Place = ClassifyInstall(setup.ProgramFile, ::geteuid());
    setup.Running = {version::Major, version::Minor, version::Build};
    setup.UserFolder = m_dm->UserFolder();
    // The main window may have been given another settings file than the default, so its own path
    // is preferred.
    setup.SettingsFile = m_main ? m_main->SettingsFile() : DefaultSettingsFile();
    // This pointer, the opener and the lambda below refer to this object. The wizard is a local
    // that ends before the method returns, so it does not outlive them, while the secrets stay for
    // the next time the wizard is opened.
    setup.Secrets = &m_proxySecrets;
    setup.Opener = this;
    setup.ShowError = [this](const QString &text) { ShowError(text.toStdString()); };
    TfmUpgrade wizard(std::move(setup), DialogParent());
    wizard.exec();
    // The answer is the wizard's own state after it has ended; the dialog's result code is not
    // used.
    return wizard.Ready();
}

void TGuiServices::ShowContact(const TContactRecord &contact) {
    TfmContact dialog(Translator(), contact, *this, DialogParent());
    if (TTranslater *t = Translator())
        gui::TranslateForm(*t, dialog);
    dialog.exec();
}

bool TGuiServices::OpenHelp(const std::string &helpFile) {
    std::error_code ec;
    // Tested first so that a missing file gives a message with its path. The error_code form makes
    // an unreadable folder count as a missing file instead of throwing.
    if (!std::filesystem::is_regular_file(helpFile, ec)) {
        const std::string text =
            m_dm ? FormatText(m_dm->Translate("FileNotFound", "Fichier introuvable : %s"),
                              {Variant(helpFile)})
                 : helpFile;
        ShowError(text);
        return false;
    }
    // fromLocalFile keeps characters such as "#" or "%" as part of the path, where a URL text
    // would give them a meaning.
    return OpenUrl(QUrl::fromLocalFile(Q(helpFile)));
}

// Qt keeps override cursors on a stack, so each true needs its own false: after two calls with
// true, one false still leaves the wait cursor.
void TGuiServices::SetBusy(bool busy) {
    if (busy)
        QApplication::setOverrideCursor(Qt::WaitCursor);
    else
        QApplication::restoreOverrideCursor();
}

void TGuiServices::UpdateMenuState() {
    if (m_main)
        m_main->UpdateMenuState();
}

// No register of editors is kept: the top-level windows are searched at each call, hidden ones
// included, for those that also implement the editor interface. The pointers are borrowed and hold
// only as long as the windows do.
std::vector<IEditorForm *> TGuiServices::OpenEditorForms() {
    std::vector<IEditorForm *> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = dynamic_cast<IEditorForm *>(w))
            forms.push_back(form);
    return forms;
}

IElementListView *TGuiServices::CreateElementListWindow() {
    return m_dm ? ui::CreateElementListWindow(*m_dm, m_main) : nullptr;
}

void TGuiServices::DestroyElementListWindow(IElementListView &window) {
    ui::DestroyElementListWindow(window);
}

bool TGuiServices::WarnUnsavedProject() {
    // Without a main window there is no option to read, and the answer is no warning.
    return m_main && m_main->WarnIfNotSaved();
}

TSaveAnswer TGuiServices::AskToSave(const std::string &text) {
    QMessageBox box(QMessageBox::Warning, Q(TdmCalvane::ProgramName()), Q(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, DialogParent());
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TSaveAnswer::Yes;
    case QMessageBox::No:
        return TSaveAnswer::No;
    // Closing the box by Escape or by its frame arrives here too, so an unanswered question counts
    // as Cancel and never as permission to lose changes.
    default:
        return TSaveAnswer::Cancel;
    }
}

bool TGuiServices::RunSaveCommand() {
    if (!m_main)
        return false;
    try {
        // True means that nothing is left unsaved: SaveCommand also gives it when no project is
        // open. A cancelled file dialog gives false.
        return m_main->SaveCommand();
    } catch (const std::exception &e) {
        // The project stays open and modified: the close that asked is refused.
        ShowError(e.what());
        return false;
    }
}

QString TGuiServices::Tr(const std::string &key, const std::string &frenchDefault) const {
    return Q(m_dm ? m_dm->Translate(key, frenchDefault) : frenchDefault);
}

std::optional<std::string> TGuiServices::AskModelFileToOpen(const std::string &folder) {
    return AskFileToOpen(Tr("FileDlgOpenModels", "Ouvrir un fichier de modèles"), folder,
                         ModelFilter());
}

std::optional<std::string> TGuiServices::AskModelFileToSave(const std::string &folder) {
    return AskFileToSave(Tr("FileDlgSaveModel", "Sauver le modèle"), folder, ModelFilter());
}

QString TGuiServices::ModelFilter() const {
    // With the French text the result is "Fichier de modèles (*.mdl);;Tous les fichiers (*)". The
    // order matters, because AskFileToSave takes its default extension, here "mdl", from the first
    // pattern.
    return DialogFilter(
        Tr("ModelFilesFilter", "Fichier de modèles (*.mdl)|*.mdl|Tous les fichiers (*.*)|*.*")
            .toStdString());
}

void TGuiServices::ShowMessage(const std::string &text) {
    QMessageBox box(QMessageBox::Information, Q(TdmCalvane::ProgramName()), Q(text),
                    QMessageBox::Ok, DialogParent());
    box.exec();
}

void TGuiServices::ShowError(const std::string &text) {
    QMessageBox box(QMessageBox::Critical, Q(TdmCalvane::ProgramName()), Q(text),
                    QMessageBox::Cancel, DialogParent());
    box.exec();
}

bool TGuiServices::AskYesNo(const std::string &text) {
    QMessageBox box(QMessageBox::Warning, Q(TdmCalvane::ProgramName()), Q(text),
                    QMessageBox::Yes | QMessageBox::No, DialogParent());
    // Anything but Yes is a no, including a box closed without an answer.
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> TGuiServices::AskFileToOpen(const QString &title,
                                                       const std::string &folder,
                                                       const QString &filter) {
    QFileDialog dialog(DialogParent(), title, Q(folder), filter);
    TranslateFileDialog(dialog, *this, false);
    FitFileDialogColumns(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // The list is tested before front() is called on it, which would be undefined on an empty
    // list.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Chosen(dialog.selectedFiles().front());
}

std::optional<std::string> TGuiServices::AskFileToSave(const QString &title,
                                                       const std::string &suggested,
                                                       const QString &filter) {
    // A folder given alone opens there with an empty name.
    const bool folder = QFileInfo(Q(suggested)).isDir();
    // A path that does not exist yet is no folder, so a new project's suggested name takes the
    // file branch and is filled in by selectFile below.
    QFileDialog dialog(DialogParent(), title, folder ? Q(suggested) : QString(), filter);
    TranslateFileDialog(dialog, *this, true);
    FitFileDialogColumns(dialog);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    // Lets the person type a name that does not exist yet; ExistingFile, as in the open dialog,
    // would refuse it.
    dialog.setFileMode(QFileDialog::AnyFile);
    if (!folder)
        dialog.selectFile(Q(suggested));
    // The first pattern's extension is added to a name typed without one.
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    // From "Projet (*.bld);;Tout (*)" the text after the first "*." is "bld);;Tout (*)"; it ends
    // at the first character that is no letter or digit, which leaves "bld". A filter with nothing
    // but "*" sets no extension.
    if (star >= 0) {
        const QString rest = filter.mid(star + 2);
        const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
        dialog.setDefaultSuffix(end < 0 ? rest : rest.left(end));
    }
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Chosen(dialog.selectedFiles().front());
}

bool TGuiServices::OpenUrl(const QUrl &url) {
    // True says that the desktop took the request; the program it starts can still fail to show
    // the page.
    return QDesktopServices::openUrl(url);
}

TGlazing *TGuiServices::PickGlazing(const TGlazing *current, int mask) {
    // Null is also the answer while no reference windows are installed, here and in the three
    // methods below, so callers must be ready for it.
    return m_referenceWindows ? m_referenceWindows->PickGlazing(current, mask) : nullptr;
}

TGlazing *TGuiServices::SearchGlazing(const TGlazing *current, int mask) {
    return m_referenceWindows ? m_referenceWindows->SearchGlazing(current, mask) : nullptr;
}

TMaterial *TGuiServices::PickMaterial(const TMaterial *current) {
    return m_referenceWindows ? m_referenceWindows->PickMaterial(current) : nullptr;
}

TMaterial *TGuiServices::PickComposite(const TMaterial *current, bool composites) {
    return m_referenceWindows ? m_referenceWindows->PickComposite(current, composites) : nullptr;
}

void TGuiServices::ShowRecapitulation() {
    // Without result windows the request is dropped silently, here as in the other result methods.
    if (m_resultWindows)
        m_resultWindows->ShowRecapitulation();
}

void TGuiServices::ShowMonthlyGraph() {
    if (m_resultWindows)
        m_resultWindows->ShowMonthlyGraph();
}

void TGuiServices::ShowEnergyFlow() {
    if (m_resultWindows)
        m_resultWindows->ShowEnergyFlow();
}

void TGuiServices::ShowUncertainty() {
    if (m_resultWindows)
        m_resultWindows->ShowUncertainty();
}

void TGuiServices::ShowReportPreview(const TReportDocument &document) {
    if (m_resultWindows)
        m_resultWindows->ShowReportPreview(document);
}

bool TGuiServices::RunSBEMDialog(const std::string &inputFile, int mode, bool run) {
    // False stands both for a missing window and for a false answer from the dialog; the caller
    // cannot tell them apart.
    return m_sbemWindows && m_sbemWindows->RunSBEMDialog(inputFile, mode, run);
}

void TGuiServices::PrintPicture(const std::string &png, const std::string &title) {
    if (m_resultWindows)
        m_resultWindows->PrintPicture(png, title);
}

void TGuiServices::ShowClimates() {
    if (m_referenceWindows)
        m_referenceWindows->ShowClimates();
}

bool TGuiServices::EditConstruction(const std::string &title, int searchFlags, int surfaceClass,
                                    int exteriorKind, int &ventilated, int &rsiNull,
                                    TMaterialEditInfo &info) {
    // Without the windows the answer is false, and ventilated, rsiNull and info keep the values
    // the caller gave them.
    return m_referenceWindows &&
           m_referenceWindows->EditConstruction(title, searchFlags, surfaceClass, exteriorKind,
                                                ventilated, rsiNull, info);
}

} // namespace calv::ui
