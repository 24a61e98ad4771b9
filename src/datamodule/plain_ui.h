#pragma once
// The data module's windows for a program that has none: the command-line tool, the worker
// modules of an analysis, the tools that write example projects.
#include "datamodule/datamodule.h"

namespace calv {

// Windows for a program without any: no editor or list window can be made, every question is
// refused (the cancel answer) and nothing is recorded.
class TPlainDataModuleUi : public IDataModuleUi {
public:
    IEditorForm *CreateEditorForm(const std::string &, TElement &) override { return nullptr; }
    void ProcessMessages() override {}
    int ShowBigMessage(const std::string &, const std::string &, int cancelIndex, int,
                       const TAString &) override {
        return cancelIndex;
    }
    void ShowAbout(bool) override {}
    void ShowContact(const TContactRecord &) override {}
    bool OpenHelp(const std::string &) override { return false; }
    void SetBusy(bool) override {}
    void UpdateMenuState() override {}
    std::vector<IEditorForm *> OpenEditorForms() override { return {}; }
    IElementListView *CreateElementListWindow() override { return nullptr; }
    void DestroyElementListWindow(IElementListView &) override {}
    bool WarnUnsavedProject() override { return false; }
    TSaveAnswer AskToSave(const std::string &) override { return TSaveAnswer::Cancel; }
    bool RunSaveCommand() override { return false; }
    void ShowMessage(const std::string &) override {}
    void ShowError(const std::string &) override {}
    bool AskYesNo(const std::string &) override { return false; }
    bool MainWindowExists() override { return false; }
    std::optional<std::string> AskModelFileToOpen(const std::string &) override {
        return std::nullopt;
    }
    std::optional<std::string> AskModelFileToSave(const std::string &) override {
        return std::nullopt;
    }
    TGlazing *PickGlazing(const TGlazing *, int) override { return nullptr; }
    TGlazing *SearchGlazing(const TGlazing *, int) override { return nullptr; }
    TMaterial *PickMaterial(const TMaterial *) override { return nullptr; }
    TMaterial *PickComposite(const TMaterial *, bool) override { return nullptr; }
    void ShowClimates() override {}
    bool EditConstruction(const std::string &, int, int, int, int &, int &,
                          TMaterialEditInfo &) override {
        return false;
    }
};

} // namespace calv
