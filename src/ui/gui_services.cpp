#include "ui/gui_services.h"

#include "core/element.h"
#include "ui/main_window.h"

#include <QApplication>
#include <QDesktopServices>
#include <QDialog>
#include <QDialogButtonBox>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QStringList>
#include <QTimer>
#include <QUrl>
#include <QVBoxLayout>

#include <filesystem>

namespace calv::ui {

namespace {

QString Q(const std::string &text) {
    return QString::fromStdString(text);
}

std::optional<std::string> Chosen(const QString &file) {
    if (file.isEmpty())
        return std::nullopt;
    return file.toStdString();
}

QString ModelFilter() {
    return QStringLiteral("*.mdl (*.mdl)");
}

} // namespace

// ---- free routines ------------------------------------------------------------------------------

int ShowBigMessageWindow(QWidget *parent, const QString &caption, const QString &text,
                         const std::vector<QString> &buttons, int defaultIndex, int cancelIndex) {
    QDialog dialog(parent);
    dialog.setObjectName(QStringLiteral("fmBigMessage"));
    dialog.setWindowTitle(caption);
    auto *layout = new QVBoxLayout(&dialog);
    auto *memo = new QPlainTextEdit(text, &dialog);
    memo->setReadOnly(true);
    memo->setLineWrapMode(QPlainTextEdit::NoWrap);
    layout->addWidget(memo);
    auto *box = new QDialogButtonBox(&dialog);
    int pressed = -1;
    for (std::size_t i = 0; i < buttons.size(); ++i) {
        QPushButton *b = box->addButton(buttons[i], QDialogButtonBox::ActionRole);
        const int index = static_cast<int>(i);
        b->setDefault(index == defaultIndex);
        b->setAutoDefault(index == defaultIndex);
        QObject::connect(b, &QPushButton::clicked, &dialog, [&dialog, &pressed, index] {
            pressed = index;
            dialog.done(QDialog::Accepted);
        });
    }
    layout->addWidget(box);
    dialog.resize(640, 420);
    // Escape chooses the cancel button; without one it closes the window.
    if (dialog.exec() != QDialog::Accepted)
        return cancelIndex >= 0 && cancelIndex < static_cast<int>(buttons.size()) ? cancelIndex
                                                                                  : -1;
    return pressed;
}

QString DialogFilter(const std::string &pairs) {
    const QStringList parts = Q(pairs).split(QLatin1Char('|'));
    QStringList filters;
    for (qsizetype i = 0; i + 1 < parts.size(); i += 2) {
        QString description = parts[i];
        const qsizetype open = description.lastIndexOf(QLatin1Char('('));
        if (open > 0)
            description = description.left(open).trimmed();
        QString pattern = parts[i + 1];
        // "*.*" would ask for a dot in every name.
        pattern.replace(QStringLiteral("*.*"), QStringLiteral("*"));
        pattern.replace(QLatin1Char(';'), QLatin1Char(' '));
        filters << QStringLiteral("%1 (%2)").arg(description, pattern);
    }
    return filters.join(QStringLiteral(";;"));
}

// ---- splash window ------------------------------------------------------------------------------

TSplashWindow::TSplashWindow() : m_window(new QWidget(nullptr, Qt::SplashScreen)) {
    m_window->setObjectName(QStringLiteral("fmAbout"));
    auto *layout = new QVBoxLayout(m_window);
    layout->setContentsMargins(40, 30, 40, 30);
    auto *title = new QLabel(Q(TdmCalvane::ProgramName()), m_window);
    title->setObjectName(QStringLiteral("laTitle"));
    title->setStyleSheet(QStringLiteral(
        "QLabel { color: #1f3f7f; font-size: 36px; font-weight: bold; font-style: italic; }"));
    auto *version = new QLabel(Q(TdmCalvane::VersionText()), m_window);
    version->setObjectName(QStringLiteral("laVersion"));
    version->setStyleSheet(QStringLiteral("QLabel { color: red; font-weight: bold; }"));
    layout->addWidget(title, 0, Qt::AlignHCenter);
    layout->addWidget(version, 0, Qt::AlignHCenter);
    m_window->setStyleSheet(QStringLiteral("QWidget#fmAbout { background: white; "
                                           "border: 1px solid #808080; }"));
}

TSplashWindow::~TSplashWindow() {
    delete m_window;
}

void TSplashWindow::Show() {
    m_window->adjustSize();
    if (const QScreen *screen = QGuiApplication::primaryScreen())
        m_window->move(screen->availableGeometry().center() - m_window->rect().center());
    m_window->show();
    m_window->raise();
}

bool TSplashWindow::IsVisible() const {
    return m_window->isVisible();
}

void TSplashWindow::CloseNow() {
    m_window->hide();
}

void TSplashWindow::CloseAfter(std::chrono::milliseconds delay) {
    if (delay.count() <= 0) {
        CloseNow();
        return;
    }
    QTimer::singleShot(delay, m_window, [this] { CloseNow(); });
}

// ---- services -----------------------------------------------------------------------------------

void TGuiServices::Attach(TfmMain *mainWindow, TdmCalvane *dm) {
    m_main = mainWindow;
    m_dm = dm;
}

QWidget *TGuiServices::DialogParent() const {
    if (QWidget *active = QApplication::activeWindow())
        return active;
    return m_main;
}

QString TGuiServices::ButtonText(const std::string &name, const char *fallback) const {
    if (m_dm)
        if (const auto text = m_dm->Translator().StandardText(name); text && !text->empty())
            return Q(*text);
    return QString::fromUtf8(fallback);
}

IEditorForm *TGuiServices::CreateEditorForm(const std::string &, TElement &) {
    return nullptr;
}

void TGuiServices::ProcessMessages() {
    QCoreApplication::processEvents();
}

int TGuiServices::ShowBigMessage(const std::string &caption, const std::string &text,
                                 int cancelIndex, int defaultIndex, const TAString &buttons) {
    std::vector<QString> captions;
    for (const auto &b : buttons)
        captions.push_back(Q(b));
    return ShowBigMessageWindow(DialogParent(), Q(caption), Q(text), captions, defaultIndex,
                                cancelIndex);
}

void TGuiServices::ShowAbout(bool nonModal) {
    if (nonModal)
        return; // the start-up shows its own splash window
    QMessageBox::about(DialogParent(), Q(TdmCalvane::ProgramName()),
                       Q(TdmCalvane::ProgramTitle() + "\n" + TdmCalvane::VersionText()));
}

void TGuiServices::ShowContact(const TContactRecord &c) {
    QStringList lines{Q(c.Company), Q(c.Contact)};
    for (const auto &line : c.Address)
        lines << Q(line);
    lines << Q(c.Web) << Q(c.EMail) << Q(c.Telephone);
    lines.removeAll(QString());
    QMessageBox::information(DialogParent(), Q(c.Company), lines.join(QLatin1Char('\n')));
}

bool TGuiServices::OpenHelp(const std::string &helpFile) {
    std::error_code ec;
    if (!std::filesystem::is_regular_file(helpFile, ec)) {
        const std::string text =
            m_dm ? FormatText(m_dm->Translate("FileNotFound", "Fichier introuvable : %s"),
                              {Variant(helpFile)})
                 : helpFile;
        ShowError(text);
        return false;
    }
    return OpenUrl(QUrl::fromLocalFile(Q(helpFile)));
}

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

std::vector<IEditorForm *> TGuiServices::OpenEditorForms() {
    std::vector<IEditorForm *> forms;
    for (QWidget *w : QApplication::topLevelWidgets())
        if (auto *form = dynamic_cast<IEditorForm *>(w))
            forms.push_back(form);
    return forms;
}

IElementListView *TGuiServices::CreateElementListWindow() {
    return nullptr;
}

void TGuiServices::DestroyElementListWindow(IElementListView &window) {
    if (auto *w = dynamic_cast<QWidget *>(&window))
        w->deleteLater();
}

bool TGuiServices::WarnUnsavedProject() {
    return m_main && m_main->WarnIfNotSaved();
}

TSaveAnswer TGuiServices::AskToSave(const std::string &text) {
    QMessageBox box(QMessageBox::Warning, Q(TdmCalvane::ProgramName()), Q(text),
                    QMessageBox::Yes | QMessageBox::No | QMessageBox::Cancel, DialogParent());
    box.button(QMessageBox::Yes)->setText(ButtonText("Yes", "&Yes"));
    box.button(QMessageBox::No)->setText(ButtonText("No", "&No"));
    box.button(QMessageBox::Cancel)->setText(ButtonText("Cancel", "Cancel"));
    switch (box.exec()) {
    case QMessageBox::Yes:
        return TSaveAnswer::Yes;
    case QMessageBox::No:
        return TSaveAnswer::No;
    default:
        return TSaveAnswer::Cancel;
    }
}

bool TGuiServices::RunSaveCommand() {
    if (!m_main)
        return false;
    try {
        return m_main->SaveCommand();
    } catch (const std::exception &e) {
        // The project stays open and modified: the close that asked is refused.
        ShowError(e.what());
        return false;
    }
}

std::optional<std::string> TGuiServices::AskModelFileToOpen(const std::string &folder) {
    return AskFileToOpen(folder, ModelFilter());
}

std::optional<std::string> TGuiServices::AskModelFileToSave(const std::string &folder) {
    return AskFileToSave(folder, ModelFilter());
}

void TGuiServices::ShowMessage(const std::string &text) {
    QMessageBox box(QMessageBox::Information, Q(TdmCalvane::ProgramName()), Q(text),
                    QMessageBox::Ok, DialogParent());
    box.button(QMessageBox::Ok)->setText(ButtonText("OK", "OK"));
    box.exec();
}

void TGuiServices::ShowError(const std::string &text) {
    QMessageBox box(QMessageBox::Critical, Q(TdmCalvane::ProgramName()), Q(text),
                    QMessageBox::Cancel, DialogParent());
    box.button(QMessageBox::Cancel)->setText(ButtonText("Cancel", "Cancel"));
    box.exec();
}

bool TGuiServices::AskYesNo(const std::string &text) {
    QMessageBox box(QMessageBox::Warning, Q(TdmCalvane::ProgramName()), Q(text),
                    QMessageBox::Yes | QMessageBox::No, DialogParent());
    box.button(QMessageBox::Yes)->setText(ButtonText("Yes", "&Yes"));
    box.button(QMessageBox::No)->setText(ButtonText("No", "&No"));
    return box.exec() == QMessageBox::Yes;
}

std::optional<std::string> TGuiServices::AskFileToOpen(const std::string &folder,
                                                       const QString &filter) {
    return Chosen(QFileDialog::getOpenFileName(DialogParent(), QString(), Q(folder), filter));
}

std::optional<std::string> TGuiServices::AskFileToSave(const std::string &suggested,
                                                       const QString &filter) {
    QFileDialog dialog(DialogParent(), QString(), Q(suggested), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // The first pattern's extension is added to a name typed without one.
    const qsizetype star = filter.indexOf(QStringLiteral("*."));
    if (star >= 0) {
        const QString rest = filter.mid(star + 2);
        const qsizetype end = rest.indexOf(QRegularExpression(QStringLiteral("[^A-Za-z0-9]")));
        dialog.setDefaultSuffix(end < 0 ? rest : rest.left(end));
    }
    if (!QFileInfo(Q(suggested)).isDir())
        dialog.selectFile(Q(suggested));
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty())
        return std::nullopt;
    return Chosen(dialog.selectedFiles().front());
}

bool TGuiServices::OpenUrl(const QUrl &url) {
    return QDesktopServices::openUrl(url);
}

} // namespace calv::ui
