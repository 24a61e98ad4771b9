#pragma once
// The data module's windows in the desktop program: message boxes and questions, the busy
// cursor, the model and project file dialogs, the browser, and the main window's menus and save
// command. Everything that waits for a person is a virtual member, so that tests answer in
// its place.
#include "datamodule/datamodule.h"
#include "ui/proxy_settings.h"
#include "ui/startup.h"
#include "ui/url_opener.h"

#include <QString>

#include <memory>
#include <optional>
#include <string>
#include <vector>

class QUrl;
class QWidget;

namespace calv::ui {

class TEditorContext;
class TfmAbout;
class TfmMain;

class TGuiServices : public IDataModuleUi, public IUrlOpener {
public:
    TGuiServices();
    ~TGuiServices() override;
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
    // The reference-data windows installed by the program; without them nothing is chosen.
    TGlazing *PickGlazing(const TGlazing *current, int mask) override;
    TGlazing *SearchGlazing(const TGlazing *current, int mask) override;
    TMaterial *PickMaterial(const TMaterial *current) override;
    TMaterial *PickComposite(const TMaterial *current, bool composites) override;
    void ShowClimates() override;
    bool EditConstruction(const std::string &title, int searchFlags, int surfaceClass,
                          int exteriorKind, int &ventilated, int &rsiNull,
                          TMaterialEditInfo &info) override;
    // The windows that answer the six above; null: none. They outlive the services' use.
    void SetReferenceWindows(IReferenceDataUi *windows) { m_referenceWindows = windows; }
    void SetResultWindows(IResultWindows *windows) { m_resultWindows = windows; }
    // The UK engine's run dialog; null: none (the dialog then says nothing and gives false).
    void SetSBEMWindows(ISBEMWindows *windows) { m_sbemWindows = windows; }
    bool RunSBEMDialog(const std::string &inputFile, int mode, bool run) override;
    void PrintPicture(const std::string &png, const std::string &title) override;
    void ShowRecapitulation() override;
    void ShowMonthlyGraph() override;
    void ShowEnergyFlow() override;
    void ShowUncertainty() override;
    void ShowReportPreview(const TReportDocument &document) override;
    // The update wizard over the main window; without a server and without a developer's
    // folder, a message that none is configured.
    bool CanRunUpdateWizard(const TUpdaterRequest &request) override;
    bool RunUpdateWizard(const TUpdaterRequest &request) override;

    // ---- what the main window asks besides ----------------------------------------------------
    // The file dialogs, in the program's language: title, Qt filter text ("Fichier bâtiment
    // (*.bld);;…"). The open dialog starts in the folder with an empty name; nullopt when
    // cancelled.
    virtual std::optional<std::string>
    AskFileToOpen(const QString &title, const std::string &folder, const QString &filter);
    // Starts with the suggested whole path, which can be accepted as it stands, or in the
    // suggested folder with an empty name; asks before overwriting an existing file.
    virtual std::optional<std::string>
    AskFileToSave(const QString &title, const std::string &suggested, const QString &filter);
    // The translated text of a key, its French default without a data module.
    QString Tr(const std::string &key, const std::string &frenchDefault) const;
    // Web pages, help pages and documents in the user's programs; false when none opened.
    bool OpenUrl(const QUrl &url) override;

protected:
    QWidget *DialogParent() const;
    TTranslater *Translator() const;
    QString ModelFilter() const;

private:
    TfmMain *m_main = nullptr;
    TdmCalvane *m_dm = nullptr;
    // The editor windows' form classes, translation and placement; made on Attach.
    std::unique_ptr<TEditorContext> m_editors;
    IReferenceDataUi *m_referenceWindows = nullptr;
    IResultWindows *m_resultWindows = nullptr;
    ISBEMWindows *m_sbemWindows = nullptr;
    // The proxy password: in the keyring, or kept here until the program ends.
    TKeychainStore m_keychain;
    TProxySecrets m_proxySecrets{m_keychain};
};

// The about window as the start-up's splash screen.
class TAboutSplash : public ISplash {
public:
    TAboutSplash(TTranslater *translator, IUrlOpener &opener);
    ~TAboutSplash() override;
    TAboutSplash(const TAboutSplash &) = delete;
    TAboutSplash &operator=(const TAboutSplash &) = delete;
    void Show() override;
    bool IsVisible() const override;
    void CloseNow() override;
    void CloseAfter(std::chrono::milliseconds delay) override;
    TfmAbout &Window() const { return *m_about; }

private:
    std::unique_ptr<TfmAbout> m_about;
};

// "Fichier bâtiment (*.%s)|*.%s|…" (the dictionary's form: description and pattern pairs) in
// the form of Qt's file dialogs: "Fichier bâtiment (*.bld);;…", "*.*" becoming "*".
QString DialogFilter(const std::string &pairs);

} // namespace calv::ui
