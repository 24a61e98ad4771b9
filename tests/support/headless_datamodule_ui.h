#pragma once
// The data module's windows as a test sees them: each records what it was asked, in one log.
#include "datamodule/datamodule.h"
#include "reports/report_document.h"
#include "support/headless_services.h"

#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace calv {

// Windows that only record what they were asked, in one log.
class THeadlessDataModuleUi : public IDataModuleUi {
public:
    THeadlessDataModuleUi();
    ~THeadlessDataModuleUi() override;

    IEditorForm *CreateEditorForm(const std::string &formClass, TElement &element) override;
    void ProcessMessages() override {}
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
    bool WarnUnsavedProject() override { return WarnUnsaved; }
    TSaveAnswer AskToSave(const std::string &text) override;
    bool RunSaveCommand() override;
    void ShowMessage(const std::string &text) override;
    void ShowError(const std::string &text) override;
    bool AskYesNo(const std::string &text) override;
    bool MainWindowExists() override { return MainWindowShown; }
    std::optional<std::string> AskModelFileToOpen(const std::string &folder) override;
    std::optional<std::string> AskModelFileToSave(const std::string &folder) override;
    // Without windows nothing is chosen and no construction is confirmed; each is logged with
    // what it was opened on ("-" for nothing).
    // The documents sent to the report preview, kept whole.
    void ShowReportPreview(const TReportDocument &document) override {
        Previews.push_back(document);
    }
    TGlazing *PickGlazing(const TGlazing *current, int mask) override;
    TGlazing *SearchGlazing(const TGlazing *current, int mask) override;
    TMaterial *PickMaterial(const TMaterial *current) override;
    TMaterial *PickComposite(const TMaterial *current, bool composites) override;
    void ShowClimates() override;
    bool EditConstruction(const std::string &title, int searchFlags, int surfaceClass,
                          int exteriorKind, int &ventilated, int &rsiNull,
                          TMaterialEditInfo &info) override;

    // Logged "RunSBEMDialog <mode> <run>" with its input file kept; answers SBEMDialogAnswer.
    bool RunSBEMDialog(const std::string &inputFile, int mode, bool run) override;
    // Logged "PrintPicture <title>" with the picture kept.
    void PrintPicture(const std::string &png, const std::string &title) override;

    std::vector<std::string> Log;
    bool SBEMDialogAnswer = true;
    std::vector<std::string> SBEMDialogInputs;
    std::vector<std::string> Pictures; // PNG bytes printed
    // The answer of the message window; unset: its default button.
    std::optional<int> BigMessageAnswer;
    std::vector<std::string> BigMessages; // texts shown
    bool CanCreateForms = true;
    bool CanCreateListWindow = true;
    bool WarnUnsaved = true;
    // Without a person to answer, nothing is lost: the close is refused.
    TSaveAnswer SaveAnswer = TSaveAnswer::Cancel;
    // What the save command does; unset: it fails.
    std::function<bool()> SaveCommand;
    // The answer to every Yes/No question; without a person to answer it is No.
    bool YesNoAnswer = false;
    bool MainWindowShown = false;
    // The file the model dialogs choose; unset: they are cancelled.
    std::optional<std::string> ModelFileAnswer;
    std::vector<std::string> Messages; // texts of the plain and error boxes shown
    std::vector<TReportDocument> Previews;

private:
    std::vector<std::unique_ptr<THeadlessEditorForm>> m_forms;
    std::unique_ptr<THeadlessElementListView> m_listWindow;
};

} // namespace calv
