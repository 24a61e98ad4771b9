#pragma once
// The program's main window: a strip at the top of the screen with the menu bar, the toolbar,
// the norm selector and the logo. It drives the project commands through the data module, keeps
// its menus in step with the project, and keeps its options, the recently used projects and its
// placement in the settings file.
#include "core/kinds.h"
// moc cannot read the C++20 standard headers below the translator; it needs only the first base.
#ifndef Q_MOC_RUN
#include "core/gui/widget_translator.h"
#endif
#include "ui/menu_state.h"
#include "ui/recent_files.h"
#include "ui/startup.h"

#include <QMainWindow>

#include <array>
#include <functional>
#include <optional>
#include <string>

class QAction;
class QActionGroup;
class QLabel;
class QMenu;
class QToolBar;
class QToolButton;

namespace calv {
class TdmCalvane;
}

namespace calv::ui {

class TGuiServices;

// One row of the norm selector in the current language.
struct TNormEntry {
    std::string Key;
    std::string Name;
    std::string Perf;
    // Name, a blank and the performance text; the name alone without one.
    std::string Caption;
    int Group = -1; // rows of one group share a submenu; -1 stands alone
};

// $XDG_CONFIG_HOME/Zorv/Calvane.ini (~/.config when unset or not absolute).
std::string DefaultSettingsFile();

// The field with the keyboard focus, in whatever window, gives up what was typed in it (as when
// it is left), and keeps the focus. Every command of the main window runs after it.
void CommitTypedInput();

class TfmMain : public QMainWindow, public IStartupWindow, public gui::ITranslatedWindow {
    Q_OBJECT
public:
    // The options, the recent projects and the placement come from settingsFile and go back
    // there when the window closes.
    TfmMain(TdmCalvane &dm, TGuiServices &services, std::string settingsFile,
            QWidget *parent = nullptr);
    ~TfmMain() override;

    // ---- start-up -------------------------------------------------------------------------------
    // Run once, after the window was first shown.
    void SetStartup(std::function<void()> startup) { m_startup = std::move(startup); }
    bool StartupDone() const { return m_startupDone; }
    void AfterTranslate() override;
    // The translation pass: the hints of commands without their window say so.
    void BeforeTranslate(int language) override;
    void AfterTranslate(int language) override;
    int CheckedLanguage() const override;
    void SetLanguage(int language) override;
    void SetStartupDone() override { m_startupDone = true; }
    bool ReopenLastProject() const override;
    std::optional<std::string> MostRecentProject() const override { return m_recent.First(); }
    void ProjectOpenedFromArguments(const std::string &path) override;
    void UpdateMenuState() override;
    void CloseProgram() override;

    // ---- what the data module and other windows use -------------------------------------------
    // The state the menus follow.
    TMenuStateInput MenuStateInput() const;
    void ChangeNorm(int normIndex);
    // "&Sauver": to the project's file, else through "S&auver sous...". True when the project
    // is no longer modified.
    bool SaveCommand();
    bool WarnIfNotSaved() const;
    const std::array<TNormEntry, NormCount> &NormEntries() const { return m_norms; }
    // The recent-file command: opens the project, or drops an entry whose file has gone.
    void OpenRecent(const std::string &path);
    const TRecentFiles &RecentFiles() const { return m_recent; }
    void SaveSettings();
    const std::string &SettingsFile() const { return m_settingsFile; }

    QAction *Action(TMainCommand command) const { return m_actions[Bit(command)]; }
    QToolButton *NormButton() const { return m_normButton; }
    QMenu *RecentMenu() const { return m_recentMenu; }
    QToolBar *Toolbar() const { return m_toolbar; }

    // Where a dialog opened over this window goes: the middle of the screen.
    void CentreOnScreen(QWidget &dialog) const;
    // The key event is the shortcut of one of the commands.
    bool IsCommandShortcut(const QEvent &event) const;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void changeEvent(QEvent *event) override;

private:
    void BuildActions();
    void BuildMenus();
    void BuildToolbar();
    void BuildNormSelector();
    QMenu *AddMenu(QMenu *parent, const char *name, const char *text);
    void AddCommands(QMenu *menu, std::initializer_list<TMainCommand> commands);
    void Execute(TMainCommand command);
    void Guarded(const std::function<void()> &action);
    void OpenProjectFile(const std::string &path);
    void OpenCommand();
    void ImportCommand();
    // "Moteur SBEM…": the engine the UK standard runs, kept in the settings file.
    void SbemEngineCommand();
    bool SaveAsCommand();
    void ViewSourceCommand();
    void OpenCatalogue(int kind);
    // The window behind the command is part of this version (for a catalogue: it ships).
    bool CommandAvailable(TMainCommand command) const;
    std::string CatalogueFile(int kind) const;
    void ReportOptionToggled(TMainCommand command);
    void CopyReportOptions();
    void ShowToolbar(bool shown);
    void FitHeight();
    void UpdateMainCaption();
    void RebuildRecentMenu();
    void ShowMissingHints(bool shown);
    void LoadSettings();
    std::string ProjectFilter();
    // The user folder's "bld", made when missing.
    std::string ProjectFolder() const;
    QString Tr(const std::string &key, const std::string &frenchDefault);

    TdmCalvane &m_dm;
    TGuiServices &m_services;
    std::string m_settingsFile;
    std::function<void()> m_startup;
    bool m_startupDone = false;
    bool m_startupPosted = false;

    std::array<QAction *, MainCommandCount> m_actions{};
    QActionGroup *m_languages = nullptr;
    QAction *m_translationsSeparator = nullptr;
    QMenu *m_recentMenu = nullptr;
    QToolBar *m_toolbar = nullptr;
    QMenu *m_normMenu = nullptr;
    QToolButton *m_normButton = nullptr;
    QLabel *m_versionLabel = nullptr;
    std::array<TNormEntry, NormCount> m_norms;
    // The item showing each row's name (a group's submenu item for grouped rows) and the item
    // showing its performance text (grouped rows only).
    std::array<QAction *, NormCount> m_normNameItems{};
    std::array<QAction *, NormCount> m_normPerfItems{};
    int m_normTag = 0;
    TRecentFiles m_recent;
};

} // namespace calv::ui
