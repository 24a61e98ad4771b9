#pragma once
// The data module's windows in the desktop program: message boxes and questions, the busy
// cursor, the model and project file dialogs, the browser, and the main window's menus and save
// command. Everything that waits for a person is a virtual member, so that tests answer in
// its place.
#include "datamodule/datamodule.h"
#include "ui/startup.h"

#include <QString>

#include <optional>
#include <string>
#include <vector>

class QUrl;
class QWidget;

namespace calv::ui {

class TfmMain;

class TGuiServices : public IDataModuleUi {
public:
    TGuiServices() = default;
    // The main window and the data module the services answer for; null detaches them.
    void Attach(TfmMain *mainWindow, TdmCalvane *dm);
    TfmMain *MainWindow() const { return m_main; }

    // ---- IDataModuleUi ------------------------------------------------------------------------
    // Element editors and the element list window are made by the windows that provide them.
    IEditorForm *CreateEditorForm(const std::string &formClass, TElement &element) override;
    void ProcessMessages() override;
    int ShowBigMessage(const std::string &caption, const std::string &text, int cancelIndex,
                       int defaultIndex, const TAString &buttons) override;
    void ShowAbout(bool nonModal) override;
    void ShowContact(const TContactRecord &contact) override;
    bool OpenHelp(const std::string &helpFile) override;
    void SetBusy(bool busy) override;
    void UpdateMenuState() override;
    std::vector<IEditorForm *> OpenEditorForms() override;
    IElementListView *CreateElementListWindow() override;
    void DestroyElementListWindow(IElementListView &window) override;
    bool WarnUnsavedProject() override;
    TSaveAnswer AskToSave(const std::string &text) override;
    bool RunSaveCommand() override;
    std::optional<std::string> AskModelFileToOpen(const std::string &folder) override;
    std::optional<std::string> AskModelFileToSave(const std::string &folder) override;
    void ShowMessage(const std::string &text) override;
    void ShowError(const std::string &text) override;
    bool AskYesNo(const std::string &text) override;
    bool MainWindowExists() override { return m_main != nullptr; }

    // ---- what the main window asks besides ----------------------------------------------------
    // Qt filter text ("Fichier bâtiment (*.bld);;…"); nullopt when cancelled.
    virtual std::optional<std::string> AskFileToOpen(const std::string &folder,
                                                     const QString &filter);
    // Asks before overwriting an existing file.
    virtual std::optional<std::string> AskFileToSave(const std::string &suggested,
                                                     const QString &filter);
    // Web pages, help pages and documents in the user's programs; false when none opened.
    virtual bool OpenUrl(const QUrl &url);

protected:
    QWidget *DialogParent() const;
    // A standard button's caption in the current language ("rsc" + name).
    QString ButtonText(const std::string &name, const char *fallback) const;

private:
    TfmMain *m_main = nullptr;
    TdmCalvane *m_dm = nullptr;
};

// The about window shown while the program starts: the program's name and version.
class TSplashWindow : public ISplash {
public:
    TSplashWindow();
    ~TSplashWindow() override;
    TSplashWindow(const TSplashWindow &) = delete;
    TSplashWindow &operator=(const TSplashWindow &) = delete;
    void Show() override;
    bool IsVisible() const override;
    void CloseNow() override;
    void CloseAfter(std::chrono::milliseconds delay) override;
    QWidget *Window() const { return m_window; }

private:
    QWidget *m_window;
};

// The scrollable message window: the text, then one button per caption; the index of the
// pressed button, -1 when closed otherwise.
int ShowBigMessageWindow(QWidget *parent, const QString &caption, const QString &text,
                         const std::vector<QString> &buttons, int defaultIndex, int cancelIndex);

// "Fichier bâtiment (*.%s)|*.%s|…" (the dictionary's form: description and pattern pairs) in
// the form of Qt's file dialogs: "Fichier bâtiment (*.bld);;…", "*.*" becoming "*".
QString DialogFilter(const std::string &pairs);

} // namespace calv::ui
