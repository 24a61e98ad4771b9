/*
 * Shows the program's main window, a strip of menus and toolbar along the top of the screen, and
 * turns its commands into calls on the data module. The MainCommands table drives it: each row
 * becomes one action, which the menus, toolbar, settings and state updates then find by its id. A
 * triggered action first has typed input taken over, then runs Execute inside Guarded, which shows
 * an exception as a message and refreshes the menu state. UpdateMenuState works out that state
 * anew from the data module, so it must follow whatever may have changed the project. The
 * constructor's order counts: actions first, then menus and toolbar, then settings and
 * translation.
 */
#include "ui/main_window.h"

#include "calv_version.h"
#include "core/gui/dictionary_editor.h"
#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/ini_file.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/paths.h"
#include "sbem/sbem_engine.h"
#include "ui/gui_services.h"

#include <QAction>
#include <QActionGroup>
#include <QApplication>
#include <QCloseEvent>
#include <QDialog>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QScreen>
#include <QStyle>
#include <QTimer>
#include <QToolBar>
#include <QToolButton>
#include <QUrl>

#include <filesystem>
#include <iostream>

namespace calv::ui {

namespace fs = std::filesystem;

namespace {

using C = TMainCommand;

constexpr const char *WindowSection = "forms\\TfmMain";
constexpr const char *RecentSection = "forms";

// Takes the length from the view, so the text need not end in a null character; the bytes are read
// as UTF-8.
QString Q(std::string_view text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

std::string S(const QString &text) {
    return text.toStdString();
}

// Boolean settings are written "TRUE"/"FALSE"; "YES", "Y", "NO", "N", "1" and "0" are read too.
bool ReadFlag(const TCustomIniFile &ini, const std::string &key, bool def) {
    // Blanks and case do not count: " yes " is read as true. A missing key or any other word gives
    // the caller's default.
    const std::string v = UpperCase(TrimBlanks(ini.ReadString(WindowSection, key, "")));
    if (v == "TRUE" || v == "YES" || v == "Y" || v == "1")
        return true;
    if (v == "FALSE" || v == "NO" || v == "N" || v == "0")
        return false;
    return def;
}

// The options kept in the settings: languages, reopen, warn and the report options.
bool IsStoredOption(const TCommandRow &row) {
    // The toolbar's check mark is left out on purpose: BuildActions sets it, so the toolbar is
    // shown at each start even if it was hidden in the last run.
    return row.Checkable && row.Id != C::ViewToolbar;
}

bool DefaultOption(C id) {
    // Applies when the settings hold no readable value: the warning about unsaved changes is then
    // on, the other options off.
    return id == C::WarnIfNotSaved;
}

// The three reports the program always produced are on at every start, whatever the last run
// chose: a switch-off holds for the run it was made in.
bool OnAtEveryStart(C id) {
    const TReportOptions start = TReportOptions::AtStart();
    return (id == C::ReportE1 && start.ReportE1) || (id == C::ReportE2 && start.ReportE2) ||
           (id == C::ReportE2A && start.ExportE2A);
}

// The position in this array is the language number that SetLanguage and CheckedLanguage use.
// Execute gets the same number from the distance to LanguageFrench, so the enumerators must follow
// one another in this order.
constexpr std::array<C, 4> LanguageCommands{C::LanguageFrench, C::LanguageGerman,
                                            C::LanguageEnglish, C::LanguageItalian};

QStyle::StandardPixmap ToolbarIcon(C id) {
    switch (id) {
    case C::FileNew:
        return QStyle::SP_FileIcon;
    case C::FileOpen:
        return QStyle::SP_DialogOpenButton;
    case C::FileSave:
        return QStyle::SP_DialogSaveButton;
    case C::ReportPreview:
        return QStyle::SP_FileDialogContentsView;
    case C::EnergyFlow:
        return QStyle::SP_ArrowRight;
    case C::MonthlyGraph:
        return QStyle::SP_FileDialogDetailedView;
    case C::Uncertainty:
        return QStyle::SP_MessageBoxQuestion;
    case C::ElementList:
        return QStyle::SP_FileDialogListView;
    default:
        // Of the toolbar's commands, only ElementSummary ends here.
        return QStyle::SP_FileDialogInfoView;
    }
}

bool IsFile(const std::string &path) {
    std::error_code ec;
    // An empty path is no file, and the error_code form makes an unreadable folder count as "no
    // file" instead of throwing. Callers rely on both, for instance with the empty path of a
    // project never saved.
    return !path.empty() && fs::is_regular_file(path, ec);
}

} // namespace

// An XDG_CONFIG_HOME that is empty or relative is ignored: "/tmp/c" is taken as it stands, while
// "conf" falls back to .config in the home folder. The folder need not exist yet; SaveSettings
// makes it.
std::string DefaultSettingsFile() {
    std::string base = S(qEnvironmentVariable("XDG_CONFIG_HOME"));
    if (base.empty() || base.front() != '/')
        base = S(qEnvironmentVariable("HOME")) + "/.config";
    return base + "/Zorv/Calvane.ini";
}

// ---- creation -----------------------------------------------------------------------------------

TfmMain::TfmMain(TdmCalvane &dm, TGuiServices &services, std::string settingsFile, QWidget *parent)
    : QMainWindow(parent), m_dm(dm), m_services(services), m_settingsFile(std::move(settingsFile)) {
    setObjectName(QStringLiteral("fmMain"));
    // Comes before anything is built, so that the services already answer for this window and its
    // data module while the rest of the constructor runs.
    m_services.Attach(this, &m_dm);
    BuildActions();
    BuildMenus();
    BuildNormSelector();
    BuildToolbar();
    // A central widget without height leaves the window's height to the menu bar and the toolbar,
    // which is what FitHeight adds up.
    auto *empty = new QWidget(this);
    empty->setFixedHeight(0);
    setCentralWidget(empty);
    setMinimumWidth(576);
    // Needs the finished actions and the recent-projects menu, as it sets the check marks of the
    // first and fills the second.
    LoadSettings();
    // UpdateMenuState copies a norm caption to the button, and the captions are filled in
    // AfterTranslate, so translation comes before it. FitHeight comes last, when the texts are in
    // place.
    gui::TranslateForm(m_dm.Translator(), *this);
    UpdateMenuState();
    FitHeight();
    // Dialogs opened over this strip are centred on the screen, not on the strip.
    qApp->installEventFilter(this);
}

TfmMain::~TfmMain() {
    // Detaches only if the services still point here; a window attached in the meantime keeps its
    // place.
    if (m_services.MainWindow() == this)
        m_services.Attach(nullptr, nullptr);
}

void TfmMain::BuildActions() {
    m_languages = new QActionGroup(this);
    // Checking one language now unchecks the others, so the rest of the code only ever sets a
    // mark.
    m_languages->setExclusive(true);
    for (const TCommandRow &row : MainCommands) {
        auto *action = new QAction(Q(row.Text), this);
        action->setObjectName(Q(row.Name));
        if (!row.Shortcut.empty()) {
            action->setShortcut(QKeySequence(Q(row.Shortcut)));
            // From every window of the program: Ctrl+S right after typing in an editor saves.
            action->setShortcutContext(Qt::ApplicationShortcut);
        }
        if (!row.Hint.empty())
            action->setToolTip(Q(row.Hint));
        action->setCheckable(row.Checkable);
        const C id = row.Id;
        // Qt sends triggered for a choice by the person but not for setChecked, so restoring marks
        // in LoadSettings or SetLanguage runs no command. For a checkable action the mark has
        // already changed when the command runs. The id is captured by value because the loop's
        // variable is gone by then.
        connect(action, &QAction::triggered, this, [this, id] {
            CommitTypedInput();
            Guarded([&] { Execute(id); });
        });
        // Stored at the command's own number; UpdateMenuState walks the array and turns the index
        // back into a command.
        m_actions[Bit(id)] = action;
    }
    for (const C id : LanguageCommands)
        m_languages->addAction(Action(id));
    Action(C::ViewToolbar)->setChecked(true);
}

QMenu *TfmMain::AddMenu(QMenu *parent, const char *name, const char *text) {
    // Without a parent the menu goes into the menu bar, otherwise to the current end of the parent
    // menu. The order of the calls is therefore the order on the screen.
    QMenu *menu = parent ? parent->addMenu(Q(text)) : menuBar()->addMenu(Q(text));
    menu->setObjectName(QString::fromUtf8(name));
    // Qt does not show the tool tips of menu entries by default; without this the command hints,
    // and the note on unavailable commands, would stay unseen in the menus.
    menu->setToolTipsVisible(true);
    return menu;
}

void TfmMain::AddCommands(QMenu *menu, std::initializer_list<TMainCommand> commands) {
    for (const C id : commands) {
        // Count is no command and has no action; in these lists it marks a separator and must not
        // reach Action().
        if (id == C::Count)
            menu->addSeparator();
        else
            menu->addAction(Action(id));
    }
}

void TfmMain::BuildMenus() {
    constexpr C Sep = C::Count;
    QMenu *file = AddMenu(nullptr, "me__File", "&Fichier");
    AddCommands(file, {C::FileNew, C::FileOpen, C::FileImport});
    // Added between two groups of commands to get its place in the menu. It stays empty here;
    // RebuildRecentMenu fills it.
    m_recentMenu = AddMenu(file, "me__FileRecent", "Projet &récent");
    AddCommands(file, {Sep, C::FileSave, C::FileSaveAs, Sep});
    QMenu *models = AddMenu(file, "me__FileModels", "&Modèles");
    AddCommands(models, {C::ModelSave, C::ModelOpen});
    AddCommands(file, {Sep, C::FileClose, C::FileQuit});

    AddCommands(AddMenu(nullptr, "me__Results", "Ré&sultats"),
                {C::EnergyFlow, C::MonthlyGraph, C::Uncertainty, Sep, C::CheckProject});
    AddCommands(AddMenu(nullptr, "me__Reports", "&Rapports"),
                {C::ReportPreview, C::ModelsReport, Sep, C::ReportE1, C::ReportKWh, C::ReportAnnexG,
                 C::ReportItaly, C::ReportTicino, C::ReportE2A, C::ReportE2});
    AddCommands(AddMenu(nullptr, "me__Tools", "&Outils"),
                {C::ElementList, C::ElementSummary, Sep, C::EditGlazings, C::EditMaterials,
                 C::EditComposites, C::EditMyWalls, Sep, C::CatalogueBridges, C::CatalogueNew,
                 C::CatalogueRenovation});

    QMenu *options = AddMenu(nullptr, "me__Options", "O&ptions");
    QMenu *languages = AddMenu(options, "me__Translations", "&Traductions");
    AddCommands(languages,
                {C::LanguageFrench, C::LanguageGerman, C::LanguageEnglish, C::LanguageItalian});
    // Kept so that UpdateMenuState can hide it together with the entry below it, which is not
    // always offered.
    m_translationsSeparator = languages->addSeparator();
    AddCommands(languages, {C::EditTranslations});
    AddCommands(options, {C::ReopenLastProject, C::WarnIfNotSaved, Sep, C::SbemEngine});

    AddCommands(AddMenu(nullptr, "me__View", "&Affichage"),
                {C::ViewToolbar, C::ViewClimates, C::ViewSource, C::CloseEditors});
    AddCommands(AddMenu(nullptr, "me__Help", "&?"),
                {C::HelpIndex, C::Updater, C::Contact, C::About, C::DeveloperTest});
}

void TfmMain::BuildNormSelector() {
    m_normMenu = new QMenu(this);
    m_normMenu->setObjectName(QStringLiteral("popupNorms"));
    QMenu *groupMenu = nullptr;
    int group = -1;
    // Rows with a negative group become plain items; neighbouring rows of one group share a
    // submenu. Groups -1, 2, 2, 3 give one item, a submenu of two entries and another submenu of
    // one. The rows of a group must stay together in the table: 2, 3, 2 would make two submenus
    // for group 2.
    for (int i = 0; i < NormCount; ++i) {
        const TNormText &row = NormTable[static_cast<std::size_t>(i)];
        auto &entry = m_norms[static_cast<std::size_t>(i)];
        entry.Key = std::string(row.Key);
        entry.Group = row.Group;
        auto *item = new QAction(this);
        item->setData(i);
        // The UK standard comes only with an imported SBEM file.
        item->setVisible(i != 6);
        connect(item, &QAction::triggered, this, [this, i] { Guarded([&] { ChangeNorm(i); }); });
        if (row.Group < 0) {
            m_normMenu->addAction(item);
            m_normNameItems[static_cast<std::size_t>(i)] = item;
            continue;
        }
        if (!groupMenu || group != row.Group) {
            // Made without a title; AfterTranslate gives it one through the action kept in
            // m_normNameItems.
            groupMenu = m_normMenu->addMenu(QString());
            groupMenu->menuAction()->setData(i);
            group = row.Group;
        }
        groupMenu->addAction(item);
        // For a grouped row the name belongs to the submenu and the performance text to the entry
        // inside it, so two actions are kept. Rows of one group share the submenu's action.
        m_normNameItems[static_cast<std::size_t>(i)] = groupMenu->menuAction();
        m_normPerfItems[static_cast<std::size_t>(i)] = item;
    }
}

void TfmMain::BuildToolbar() {
    constexpr C Sep = C::Count;
    m_toolbar = addToolBar(QStringLiteral("tbAll"));
    m_toolbar->setObjectName(QStringLiteral("tbAll"));
    m_toolbar->setIconSize(QSize(32, 32));
    m_toolbar->setMovable(false);
    m_toolbar->setFloatable(false);
    // Qt's own ways to hide the toolbar, this action and the context menu, are closed. They would
    // change neither the ViewToolbar mark nor the window's height, which ShowToolbar keeps in
    // step.
    m_toolbar->toggleViewAction()->setVisible(false);
    setContextMenuPolicy(Qt::NoContextMenu);
    for (const C id :
         {C::FileNew, C::FileOpen, C::FileSave, Sep, C::ReportPreview, Sep, C::EnergyFlow,
          C::MonthlyGraph, C::Uncertainty, Sep, C::ElementList, C::ElementSummary}) {
        if (id == Sep) {
            m_toolbar->addSeparator();
            continue;
        }
        // The toolbar shows the same action object as the menu, so text, hint and enabled state
        // need to be set only once.
        Action(id)->setIcon(style()->standardIcon(ToolbarIcon(id)));
        m_toolbar->addAction(Action(id));
    }
    m_toolbar->addSeparator();

    auto *normPanel = new QWidget(m_toolbar);
    normPanel->setObjectName(QStringLiteral("paNorm"));
    auto *normLayout = new QHBoxLayout(normPanel);
    normLayout->setContentsMargins(6, 0, 6, 0);
    auto *normLabel = new QLabel(QStringLiteral("Norme et Contrôle des performance: "), normPanel);
    normLabel->setObjectName(QStringLiteral("la__NormControl"));
    m_normButton = new QToolButton(normPanel);
    m_normButton->setObjectName(QStringLiteral("sbNorm"));
    // The menu must exist already, which is why BuildNormSelector runs before this method.
    m_normButton->setMenu(m_normMenu);
    m_normButton->setPopupMode(QToolButton::InstantPopup);
    m_normButton->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Without a project the selector is off and must look it.
    m_normButton->setStyleSheet(QStringLiteral("QToolButton { color: #800000; font-weight: bold; "
                                               "padding: 4px 10px; } "
                                               "QToolButton:disabled { color: palette(mid); }"));
    normLayout->addWidget(normLabel);
    normLayout->addWidget(m_normButton);
    m_toolbar->addWidget(normPanel);

    // An empty widget that takes the spare width and so pushes the logo panel to the right end.
    auto *spacer = new QWidget(m_toolbar);
    spacer->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    m_toolbar->addWidget(spacer);

    auto *logoPanel = new QWidget(m_toolbar);
    logoPanel->setObjectName(QStringLiteral("paLogo"));
    auto *logoLayout = new QHBoxLayout(logoPanel);
    logoLayout->setContentsMargins(6, 0, 6, 0);
    auto *logo = new QToolButton(logoPanel);
    logo->setObjectName(QStringLiteral("imCalvane"));
    logo->setText(Q(TdmCalvane::ProgramName()));
    logo->setAutoRaise(true);
    logo->setCursor(Qt::PointingHandCursor);
    logo->setStyleSheet(QStringLiteral("QToolButton { color: #1f3f7f; font-size: 20px; "
                                       "font-weight: bold; font-style: italic; }"));
    connect(logo, &QToolButton::clicked, this,
            [this] { m_services.OpenUrl(QUrl(Q(TdmCalvane::GetContactRecord().Web))); });
    m_versionLabel = new QLabel(logoPanel);
    m_versionLabel->setObjectName(QStringLiteral("laVersion"));
    m_versionLabel->setText(
        Q(std::to_string(version::Major) + "." + std::to_string(version::Minor)));
    m_versionLabel->setStyleSheet(QStringLiteral(
        "QLabel { color: red; font-family: Arial; font-weight: bold; font-size: 19px; }"));
    logoLayout->addWidget(logo);
    logoLayout->addWidget(m_versionLabel);
    m_toolbar->addWidget(logoPanel);
}

// ---- settings -----------------------------------------------------------------------------------

void TfmMain::LoadSettings() {
    // Optional, because the object is built inside the try block and built once more if that
    // fails.
    std::optional<TMemIniFileEx> ini;
    try {
        ini.emplace(m_settingsFile);
    } catch (const std::exception &e) {
        // A settings file that cannot be read does not stop the start: the reason goes to the
        // error output and loading goes on.
        std::cerr << "calvane: " << e.what() << '\n';
        ini.emplace(std::string());
    }
    std::array<bool, 4> languages{};
    for (const TCommandRow &row : MainCommands) {
        if (!IsStoredOption(row))
            continue;
        const bool on =
            OnAtEveryStart(row.Id) || ReadFlag(*ini, std::string(row.Name), DefaultOption(row.Id));
        // Language marks are collected first and not set one by one: in the exclusive group the
        // last one set would win, while LanguageFromChecks decides on the four together.
        const auto language = std::find(LanguageCommands.begin(), LanguageCommands.end(), row.Id);
        if (language != LanguageCommands.end())
            languages[static_cast<std::size_t>(language - LanguageCommands.begin())] = on;
        else
            Action(row.Id)->setChecked(on);
    }
    // A negative number means that the settings name no usable language. Nothing is checked then,
    // CheckedLanguage gives -1, and SetLanguage turns such a number into French.
    if (const int language = LanguageFromChecks(languages); language >= 0)
        Action(LanguageCommands[static_cast<std::size_t>(language)])->setChecked(true);
    m_recent.Load(*ini, RecentSection);
    RebuildRecentMenu();
    // The window is not placed from the settings: it is a strip along the whole top of the
    // screen, whatever was stored.
    if (const QScreen *s = screen()) {
        // The available area leaves out the desktop's panels. Only place and width are set here;
        // the height follows later in FitHeight.
        const QRect area = s->availableGeometry();
        setGeometry(area.x(), area.y(), area.width(), height());
    }
    // Setting the marks ran no command, so the data module has to be given the options here.
    CopyReportOptions();
}

void TfmMain::SaveSettings() {
    try {
        // Called from closeEvent once the project is closed. A failure is only reported on the
        // error output, as no window is left to come back to.
        TMemIniFileEx ini(m_settingsFile);
        for (const TCommandRow &row : MainCommands)
            if (IsStoredOption(row))
                ini.WriteString(WindowSection, std::string(row.Name),
                                Action(row.Id)->isChecked() ? "TRUE" : "FALSE");
        m_recent.Save(ini, RecentSection);
        // Written by earlier versions; the window's place is not a setting.
        ini.DeleteKey(WindowSection, "Geometry");
        // On a first run the settings folder may be missing, and UpdateFile needs it to write
        // into.
        fs::create_directories(fs::path(m_settingsFile).parent_path());
        ini.UpdateFile();
    } catch (const std::exception &e) {
        // The program ends anyway; the options of this run are lost, nothing else.
        std::cerr << "calvane: " << e.what() << '\n';
    }
}

// ---- start-up -----------------------------------------------------------------------------------

int TfmMain::CheckedLanguage() const {
    // The exclusive group allows one mark at most, so the first one found is the answer.
    for (std::size_t i = 0; i < LanguageCommands.size(); ++i)
        if (Action(LanguageCommands[i])->isChecked())
            return static_cast<int>(i);
    return -1;
}

void TfmMain::SetLanguage(int language) {
    // Numbers outside the table are taken as French, which keeps the array access below within its
    // range, also for the -1 of CheckedLanguage.
    if (language < 0 || language >= static_cast<int>(LanguageCommands.size()))
        language = LanguageFrench;
    m_dm.ApplyLanguage(language);
    // Needed when the call does not come from the menu. It sends no triggered signal, so it does
    // not lead back into this method.
    Action(LanguageCommands[static_cast<std::size_t>(language)])->setChecked(true);
    gui::SwitchLanguage(m_dm.Translator(), language);
}

bool TfmMain::ReopenLastProject() const {
    return Action(C::ReopenLastProject)->isChecked();
}

void TfmMain::ProjectOpenedFromArguments(const std::string &path) {
    // For a project opened without OpenProjectFile, which would otherwise have put it at the top
    // of the list.
    m_recent.MoveToTop(path);
    RebuildRecentMenu();
}

void TfmMain::CloseProgram() {
    // Goes through closeEvent, so the end can still be refused and the window stay open.
    close();
}

void TfmMain::showEvent(QShowEvent *event) {
    QMainWindow::showEvent(event);
    UpdateMenuState();
    // A window can be shown several times, for instance after being hidden. The posted flag keeps
    // a second show event from queueing the start-up again before the first has run.
    if (m_startupDone || !m_startup || m_startupPosted)
        return;
    m_startupPosted = true;
    // A zero timer runs the start-up from the event loop, after this show event has been dealt
    // with. With the window as context object, the call is dropped if the window is destroyed
    // first.
    QTimer::singleShot(0, this, [this] {
        m_startupPosted = false;
        // Asked again, because the start-up may have been done between the posting and this
        // moment.
        if (!m_startupDone)
            m_startup();
    });
}

bool TfmMain::eventFilter(QObject *watched, QEvent *event) {
    // A command's keys, pressed in any window: what was typed is taken first, so that a command
    // it enables (Save after a change) is enabled when Qt looks for the command of the keys.
    if (event->type() == QEvent::ShortcutOverride && IsCommandShortcut(*event)) {
        CommitTypedInput();
        UpdateMenuState();
    }
    // Only dialogs whose parent belongs to this window are moved; one opened over an editor window
    // keeps the place Qt gave it.
    if (event->type() == QEvent::Show && watched->isWidgetType()) {
        auto *dialog = qobject_cast<QDialog *>(watched);
        if (dialog && dialog->isWindow() && dialog->parentWidget() &&
            dialog->parentWidget()->window() == this)
            CentreOnScreen(*dialog);
    }
    // The filter acts before the event is delivered but does not swallow it: the receiver still
    // gets it.
    return QMainWindow::eventFilter(watched, event);
}

bool TfmMain::IsCommandShortcut(const QEvent &event) const {
    // The cast is valid only for key events. The caller makes sure of that by testing for
    // ShortcutOverride first in the same condition.
    const auto &key = static_cast<const QKeyEvent &>(event);
    const QKeySequence pressed(key.keyCombination());
    for (const TCommandRow &row : MainCommands)
        if (!row.Shortcut.empty() && Action(row.Id)->shortcut() == pressed)
            return true;
    return false;
}

void TfmMain::CentreOnScreen(QWidget &dialog) const {
    const QScreen *s = screen();
    if (!s)
        return;
    const QRect area = s->availableGeometry();
    // Before a window's first display its frame may not be known yet, so the larger of the two
    // sizes is used.
    const QSize size = dialog.frameGeometry().size().expandedTo(dialog.size());
    // On an area 1920 wide, a dialog of 600 starts 660 from the left edge. One larger than the
    // area gets 0 and not a negative offset, so its top left corner stays on the screen.
    dialog.move(area.x() + std::max(0, (area.width() - size.width()) / 2),
                area.y() + std::max(0, (area.height() - size.height()) / 2));
}

void TfmMain::changeEvent(QEvent *event) {
    QMainWindow::changeEvent(event);
    // The project may have been changed in other windows while this one was in the background, so
    // the state is worked out again when it comes to the front.
    if (event->type() == QEvent::ActivationChange && isActiveWindow())
        UpdateMenuState();
}

void TfmMain::closeEvent(QCloseEvent *event) {
    // Stays false if CloseProject throws: the person sees the error and the window stays open with
    // its project.
    bool closed = false;
    try {
        closed = m_dm.CloseProject(true);
    } catch (const std::exception &e) {
        m_services.ShowError(e.what());
    }
    UpdateMenuState();
    if (!closed) {
        event->ignore();
        return;
    }
    // Reached only when the program really closes; a refused close writes no settings.
    SaveSettings();
    event->accept();
}

// ---- translation --------------------------------------------------------------------------------

void TfmMain::BeforeTranslate(int) {
    // Cleared, the hints of the commands without their window are not taken for texts to look up.
    ShowMissingHints(false);
}

void TfmMain::AfterTranslate(int) {
    AfterTranslate();
}

// Touches only the commands that are not available. It is called with false before a translation
// and with true after it, so the note itself is never taken for a command's own hint.
void TfmMain::ShowMissingHints(bool shown) {
    const QString missing =
        shown ? Q(m_dm.Translate("NotAvailable", "Pas disponible dans cette version du programme"))
              : QString();
    for (const TCommandRow &row : MainCommands)
        if (!CommandAvailable(row.Id))
            Action(row.Id)->setToolTip(missing);
}

bool TfmMain::CommandAvailable(TMainCommand command) const {
    // The table has the first word: a command it marks as unavailable stays so, whatever files
    // exist.
    if (!CommandRow(command).Available)
        return false;
    // The catalogues are not shipped with every version.
    for (const auto &[id, kind] : {std::pair{C::CatalogueBridges, 0}, std::pair{C::CatalogueNew, 1},
                                   std::pair{C::CatalogueRenovation, 2}})
        if (command == id)
            return IsFile(CatalogueFile(kind));
    return true;
}

std::string TfmMain::CatalogueFile(int kind) const {
    return InFolder(InFolder(m_dm.DataFolder(), "pdf"), m_dm.CatalogueFileName(kind));
}

void TfmMain::AfterTranslate() {
    UpdateMainCaption();
    // Runs after each change of language, because name and performance text are looked up by key
    // again. The French text of the table is the default where the dictionary has no entry.
    for (std::size_t i = 0; i < m_norms.size(); ++i) {
        TNormEntry &e = m_norms[i];
        const TNormText &row = NormTable[i];
        e.Name = m_dm.Translate("NormName" + e.Key, std::string(row.NormName));
        e.Perf = m_dm.Translate("NormPerf" + e.Key, std::string(row.PerfName));
        // "A" and "B" give "A B"; without a performance text the name stands alone, with no blank
        // after it.
        e.Caption = e.Perf.empty() ? e.Name : e.Name + " " + e.Perf;
        if (e.Group < 0) {
            m_normNameItems[i]->setText(Q(e.Caption));
        } else {
            // The rows of a group write to the same submenu title, so the name of the last one is
            // what stays.
            m_normNameItems[i]->setText(Q(e.Name));
            m_normPerfItems[i]->setText(Q(e.Perf));
        }
    }
    m_normButton->setText(Q(m_norms[static_cast<std::size_t>(m_normTag)].Caption));
    // Commands whose window this version lacks say so in their hint.
    ShowMissingHints(true);
    // Other texts can change the height that the menu bar or the toolbar asks for.
    FitHeight();
}

void TfmMain::UpdateMainCaption() {
    // A project never saved has no path to show: the program's title stands alone.
    const std::string &path = m_dm.ProjectPath();
    setWindowTitle(Q(path.empty() ? TdmCalvane::ProgramName() + " " + TdmCalvane::VersionText()
                                  : TdmCalvane::ProgramName() + ": " + path));
}

// ---- menu state ---------------------------------------------------------------------------------

TMenuStateInput TfmMain::MenuStateInput() const {
    // A plain snapshot of what the menu rules depend on. A rule that needs a new fact gets a new
    // field here, and ComputeMenuState decides from it.
    TMenuStateInput in;
    in.ProjectOpen = m_dm.Building() != nullptr;
    in.Modified = m_dm.ProjectModified();
    in.NormIndex = m_dm.NormIndex();
    in.ModelSelected = m_dm.SelectedModel() != nullptr;
    in.DeveloperMode = m_dm.DeveloperMode();
    in.SaveDictionary = gui::DictionaryEditorOffered(m_dm);
    return in;
}

void TfmMain::UpdateMenuState() {
    const TMenuState state = ComputeMenuState(MenuStateInput());
    for (std::size_t i = 0; i < MainCommandCount; ++i) {
        // Both must agree: the project's state allows the command, and this installation has what
        // it needs. For the catalogues this looks at the disk each time, so a file added or
        // removed while the program runs shows at the next update.
        m_actions[i]->setEnabled(state.Enabled[i] &&
                                 CommandAvailable(static_cast<TMainCommand>(i)));
        m_actions[i]->setVisible(state.Visible[i]);
    }
    // The separator goes with the item it introduces.
    m_translationsSeparator->setVisible(state.Visible[Bit(C::EditTranslations)]);
    m_recentMenu->menuAction()->setEnabled(!m_recent.Entries().empty());
    // Replaces whatever ChangeNorm had set. The number is used as an index without a further test,
    // so NormRow must always lie within the table.
    m_normTag = state.NormRow;
    m_normButton->setEnabled(state.NormEnabled);
    m_normButton->setText(Q(m_norms[static_cast<std::size_t>(m_normTag)].Caption));
    UpdateMainCaption();
    CopyReportOptions();
}

void TfmMain::CopyReportOptions() {
    // Goes one way, from the check marks to the data module. As UpdateMenuState calls this too, a
    // report option set elsewhere lasts only until the next update; to change one for good, change
    // the mark.
    TReportOptions &o = m_dm.ReportOptions;
    const auto on = [this](C id) { return Action(id)->isChecked(); };
    o.ReportE1 = on(C::ReportE1);
    o.ReportE2 = on(C::ReportE2);
    o.ExportE2A = on(C::ReportE2A);
    o.AnnexItaly = on(C::ReportItaly);
    o.DeclarationTicino = on(C::ReportTicino);
    o.AnnexG = on(C::ReportAnnexG);
    o.ComparisonInKWh = on(C::ReportKWh);
}

void TfmMain::ChangeNorm(int normIndex) {
    // A number outside the table changes nothing and protects the array access below.
    if (!NormInTable(normIndex))
        return;
    m_normTag = normIndex;
    const TNormEntry &e = m_norms[static_cast<std::size_t>(normIndex)];
    // Stands only while SetNorm works; UpdateMenuState then puts the usual caption of the active
    // norm in its place.
    m_normButton->setText(Q(e.Name + " : " + e.Perf));
    m_dm.SetNorm(normIndex);
    UpdateMenuState();
    // Comes last, so that the open editors are refreshed under the new norm.
    m_dm.RefreshElementForms();
}

bool TfmMain::WarnIfNotSaved() const {
    return Action(C::WarnIfNotSaved)->isChecked();
}

// ---- commands -----------------------------------------------------------------------------------

void CommitTypedInput() {
    // An editor's field takes what was typed when it is left: the command must not run on the
    // value from before. The field is left and entered again, so typing can go on.
    QWidget *focus = QApplication::focusWidget();
    if (!focus)
        return;
    // Losing the focus is what makes the field hand over its text. Without a focused field the
    // method has already returned.
    focus->clearFocus();
    focus->setFocus(Qt::OtherFocusReason);
}

void TfmMain::Guarded(const std::function<void()> &action) {
    try {
        action();
    } catch (const std::exception &e) {
        m_services.ShowError(e.what());
    }
    // Outside the try block on purpose: a command that failed half-way may still have changed the
    // project, and the menus must show what is true now.
    UpdateMenuState();
}

void TfmMain::Execute(TMainCommand command) {
    // Runs only through Guarded, so the cases may let exceptions pass; a message is shown there
    // and the menu state refreshed. Answers such as that of SaveCommand are of no use here and are
    // dropped.
    switch (command) {
    case C::FileClose:
        m_dm.CloseProject(true);
        break;
    case C::FileNew:
        m_dm.NewProject();
        break;
    case C::FileOpen:
        OpenCommand();
        break;
    case C::FileImport:
        ImportCommand();
        break;
    case C::FileSave:
        SaveCommand();
        break;
    case C::FileSaveAs:
        SaveAsCommand();
        break;
    case C::ModelSave:
        m_dm.SaveModel();
        break;
    case C::ModelOpen:
        m_dm.OpenModels();
        break;
    case C::FileQuit:
        // Only asks for the close: closeEvent may refuse it, and then the program goes on.
        close();
        break;
    case C::CheckProject:
        m_dm.CheckProject(true);
        break;
    case C::ReportPreview: {
        // Interactive: a project that is not ready has shown its messages already.
        std::string errorText;
        m_dm.PreviewReport(false, errorText);
        break;
    }
    case C::ModelsReport:
        m_dm.AnnexReport();
        break;
    case C::ReportE1:
    case C::ReportKWh:
    case C::ReportAnnexG:
    case C::ReportItaly:
    case C::ReportTicino:
    case C::ReportE2A:
    case C::ReportE2:
        ReportOptionToggled(command);
        break;
    case C::CatalogueBridges:
        OpenCatalogue(0);
        break;
    case C::CatalogueNew:
        OpenCatalogue(1);
        break;
    case C::CatalogueRenovation:
        OpenCatalogue(2);
        break;
    case C::LanguageFrench:
    case C::LanguageGerman:
    case C::LanguageEnglish:
    case C::LanguageItalian:
        // The distance from the French command is the language number: English, two places
        // further, gives 2.
        SetLanguage(static_cast<int>(Bit(command) - Bit(C::LanguageFrench)));
        break;
    case C::ViewToolbar:
        // Qt has already switched the mark when the command runs, so it shows the state that is
        // wanted now.
        ShowToolbar(Action(C::ViewToolbar)->isChecked());
        break;
    case C::ViewSource:
        ViewSourceCommand();
        break;
    case C::CloseEditors:
        m_dm.CloseAllEditors();
        break;
    case C::ElementList:
        m_dm.ShowElementList();
        break;
    case C::ElementSummary:
        m_dm.ShowRecapitulation();
        break;
    case C::MonthlyGraph:
        m_dm.ShowMonthlyGraph();
        break;
    case C::EnergyFlow:
        m_dm.ShowEnergyFlow();
        break;
    case C::Uncertainty:
        m_dm.ShowUncertainty();
        break;
    case C::EditGlazings:
        // Nothing is handed in as the current choice and the answer is dropped: from the menu
        // these windows are opened for their own sake, not to choose something for an element.
        m_dm.PickGlazing(nullptr, 0);
        break;
    case C::EditMaterials:
        m_dm.PickMaterial(nullptr);
        break;
    case C::EditComposites:
        m_dm.PickComposite(nullptr, true);
        break;
    case C::EditMyWalls:
        m_dm.PickComposite(nullptr, false);
        break;
    case C::ViewClimates:
        m_dm.ShowClimates();
        break;
    case C::EditTranslations:
        // The open windows are translated again only when the dictionary editor gives true.
        if (gui::ShowDictionaryEditor(m_dm, this))
            gui::TranslateAll(m_dm.Translator());
        break;
    case C::HelpIndex:
        m_dm.ApplicationHelp();
        break;
    case C::Contact:
        m_dm.ShowContact();
        break;
    case C::About:
        m_dm.ShowAbout(false);
        break;
    case C::SbemEngine:
        SbemEngineCommand();
        break;
    case C::Updater:
        // The update program takes over once this program has ended.
        if (m_dm.RunUpdater())
            close();
        break;
    default:
        // The options read elsewhere keep their check mark; the commands without a window in
        // this version are disabled.
        break;
    }
}

std::string TfmMain::ProjectFilter() {
    // The format has two places, both filled with "bld": "Fichier bâtiment (*.bld)|*.bld|…". A
    // translation has to keep both "%s". DialogFilter then turns the pairs into Qt's form.
    return FormatText(m_dm.Translate("ZorvFilesFilter",
                                     "Fichier bâtiment (*.%s)|*.%s|Tous les fichiers (*.*)|*.*"),
                      {Variant(std::string("bld")), Variant(std::string("bld"))});
}

std::string TfmMain::ProjectFolder() const {
    // Made when first needed: a dialog over a missing folder would start anywhere.
    const std::string folder = InFolder(m_dm.UserFolder(), "bld");
    std::error_code ec;
    // A failure is not reported: the path is returned all the same, and the dialog then opens over
    // a folder that may not exist.
    fs::create_directories(folder, ec);
    return folder;
}

QString TfmMain::Tr(const std::string &key, const std::string &frenchDefault) {
    return Q(m_dm.Translate(key, frenchDefault));
}

void TfmMain::OpenProjectFile(const std::string &path) {
    // The recent list changes only after a successful opening, so a project that was refused or
    // failed to open does not move to the top.
    if (m_dm.OpenProject(path, OpenShowList | OpenEditBuilding)) {
        m_recent.MoveToTop(path);
        RebuildRecentMenu();
    }
}

void TfmMain::OpenCommand() {
    if (const auto file = m_services.AskFileToOpen(Tr("FileDlgOpenProject", "Ouvrir un projet"),
                                                   ProjectFolder(), DialogFilter(ProjectFilter())))
        OpenProjectFile(*file);
}

void TfmMain::ImportCommand() {
    const std::string filter =
        m_dm.Translate("SbemFilesFilter", "Fichier SBEM (*.inp)|*.inp|Tous les fichiers (*.*)|*.*");
    // Unlike a project opened from its own file, the imported file is not put in the recent list.
    if (const auto file = m_services.AskFileToOpen(Tr("FileDlgImport", "Importer un fichier"),
                                                   ProjectFolder(), DialogFilter(filter)))
        m_dm.ImportProject(*file, OpenShowList | OpenEditBuilding);
}

void TfmMain::SbemEngineCommand() {
    // Starts where the engine in use lies.
    const std::string current = ConfiguredSBEMEngine(m_settingsFile);
    // "/opt/engine/run" gives "/opt/engine". A cancelled dialog leaves the stored engine as it is.
    const std::string folder =
        current.empty() ? std::string() : fs::path(current).parent_path().string();
    const std::string filter = m_dm.Translate("SBEMEngineFilter", "Tous les fichiers (*.*)|*.*");
    if (const auto file = m_services.AskFileToOpen(Tr("SBEMEngineTitle", "Moteur de calcul SBEM"),
                                                   folder, DialogFilter(filter)))
        SaveSBEMEngineSetting(m_settingsFile, *file);
}

bool TfmMain::SaveCommand() {
    // True means "nothing left to save", so a close that asked for saving can go on when there is
    // no project.
    if (!m_dm.Building())
        return true;
    if (m_dm.ProjectPath().empty())
        return SaveAsCommand();
    m_dm.SaveProject(m_dm.ProjectPath());
    UpdateMenuState();
    // Asks the data module instead of assuming success: a project still marked as modified counts
    // as not saved.
    return !m_dm.ProjectModified();
}

bool TfmMain::SaveAsCommand() {
    if (!m_dm.Building())
        return true;
    // Always a path with a file name, so AskFileToSave fills in the name as well as the folder. A
    // project never saved gets the translated default name in the project folder.
    const std::string suggested =
        m_dm.ProjectPath().empty()
            ? InFolder(ProjectFolder(), m_dm.Translate("Newfilename", "nouveau projet.bld"))
            : m_dm.ProjectPath();
    const auto file = m_services.AskFileToSave(Tr("FileDlgSaveProject", "Sauver le projet sous"),
                                               suggested, DialogFilter(ProjectFilter()));
    // Cancelling counts as not saved; through RunSaveCommand this also stops a close that asked
    // for saving first.
    if (!file)
        return false;
    m_dm.SaveProject(*file);
    m_recent.AddIfMissing(*file);
    RebuildRecentMenu();
    UpdateMenuState();
    return !m_dm.ProjectModified();
}

void TfmMain::ViewSourceCommand() {
    const std::string path = m_dm.ProjectPath();
    // A project never saved has an empty path and ends here without a message.
    if (!IsFile(path))
        return;
    // Shows the file as it lies on the disk; changes not yet saved are not in it.
    m_dm.ShowBigMessage(path, ReadTextFile(path), -1, -1, {m_dm.Translate("okAmp", "&ok")});
}

void TfmMain::OpenCatalogue(int kind) {
    const std::string file = CatalogueFile(kind);
    // The menu disables a catalogue that is missing, but the file may have gone since the last
    // update, so it is tested again and its path named in the message.
    if (!IsFile(file)) {
        m_services.ShowError(FormatText(m_dm.Translate("FileNotFound", "Fichier introuvable : %s"),
                                        {Variant(file)}));
        return;
    }
    m_services.OpenUrl(QUrl::fromLocalFile(Q(file)));
}

void TfmMain::ReportOptionToggled(TMainCommand command) {
    // Copied before the refresh, so that the editors find the new options. The kWh option alone
    // leaves the open editors as they are.
    CopyReportOptions();
    if (command != C::ReportKWh)
        m_dm.RefreshElementForms();
}

void TfmMain::OpenRecent(const std::string &path) {
    // An entry whose file has gone is taken off the list without a message; one that exists but
    // fails to open stays.
    if (IsFile(path)) {
        OpenProjectFile(path);
    } else {
        m_recent.Remove(path);
        RebuildRecentMenu();
    }
    UpdateMenuState();
}

void TfmMain::RebuildRecentMenu() {
    m_recentMenu->clear();
    int n = 0;
    for (const std::string &path : m_recent.Entries()) {
        QString text = Q(path);
        // A single "&" in a menu text marks a shortcut letter and is not shown; doubled, it
        // appears as itself. The "&" before the number is meant as such a mark, so the first entry
        // can be chosen with the key 1.
        text.replace(QLatin1Char('&'), QStringLiteral("&&"));
        QAction *item = m_recentMenu->addAction(QStringLiteral("&%1 %2").arg(++n).arg(text));
        connect(item, &QAction::triggered, this,
                [this, path] { Guarded([&] { OpenRecent(path); }); });
    }
    // An empty list disables the submenu at once, without waiting for the next UpdateMenuState.
    m_recentMenu->menuAction()->setEnabled(n > 0);
}

// ---- window size --------------------------------------------------------------------------------

void TfmMain::ShowToolbar(bool shown) {
    m_toolbar->setVisible(shown);
    FitHeight();
}

void TfmMain::FitHeight() {
    int h = menuBar()->sizeHint().height();
    // isHidden and not isVisible: before the window is first shown nothing in it counts as
    // visible, and the constructor's call would leave the toolbar out. With a menu bar of 24 and a
    // toolbar of 48 the height is 72, and 24 once the toolbar is hidden.
    if (!m_toolbar->isHidden())
        h += m_toolbar->sizeHint().height();
    // A fixed height keeps the strip from being pulled taller by hand, so each change of toolbar
    // or texts has to come through here again.
    setFixedHeight(h);
}

} // namespace calv::ui
