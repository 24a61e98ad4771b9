#pragma once
// A data module with the real editor windows behind it: the recording windows of the data
// module for everything else, so a test sees what the editors make the data module do.
#include "core/element.h"
#include "core/model_list.h"
#include "datamodule/datamodule.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"
#include "ui/editor/editor_context.h"
#include "ui/editor/element_form.h"

#include <QCoreApplication>
#include <QEvent>
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <string>
#include <vector>

namespace calv::test {

class TEditorUi : public THeadlessDataModuleUi {
public:
    IEditorForm *CreateEditorForm(const std::string &formClass, TElement &element) override {
        Log.push_back("CreateEditorForm " + formClass + " " + element.Name());
        return ui::CreateEditorForm(Context, formClass, element);
    }
    void ProcessMessages() override {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
    std::vector<IEditorForm *> OpenEditorForms() override { return Context.OpenEditorForms(); }

    ui::TEditorContext Context;
};

class EditorTest : public ::testing::Test {
protected:
    EditorTest() {
        TDataModuleSettings s;
        s.DataFolder = ShippedDataFolder();
        s.UserFolder = (tmp.Path() / "user").string();
        s.UserName = "anna";
        s.Clock = [] { return TDateTime{2025, 1, 2, 3, 4, 5}; };
        s.OverrideSeed = 1;
        dm = std::make_unique<TdmCalvane>(s, ui);
        installer = std::make_unique<TServicesInstaller>(*dm);
        ui.Context.UseDataModule(*dm);
    }
    ~EditorTest() override {
        dm->CloseAllEditors();
        ui.ProcessMessages();
        dm.reset();
        installer.reset();
    }

    // Opens the project without its editor and list window; the log starts empty.
    void Open(const std::string &file) {
        TAString errors = dm->LoadReferenceData();
        dm->OpenProject(file, 0);
        ui.Log.clear();
    }
    TElement &Building() { return *dm->Building(); }
    // Every element of the open project, depth first, the building first; then, when asked,
    // those of its models.
    std::vector<TElement *> EveryElement(bool models = false) {
        std::vector<TElement *> all;
        AddTree(Building(), all);
        for (int i = 0; models && i < dm->Models().Count(); ++i)
            AddTree(dm->Models().GetEntry(i)->Model(), all);
        return all;
    }
    // The open editor window of the element; nullptr when none.
    static ui::TfmElement *Form(const TElement &element) {
        return dynamic_cast<ui::TfmElement *>(element.EditorForm());
    }
    static void AddTree(TElement &e, std::vector<TElement *> &out) {
        out.push_back(&e);
        for (const auto &c : e.Children())
            AddTree(*c, out);
    }
    long Count(const std::string &entry) const {
        return std::count(ui.Log.begin(), ui.Log.end(), entry);
    }

    TempFolder tmp{"editor"};
    TEditorUi ui;
    std::unique_ptr<TdmCalvane> dm;
    std::unique_ptr<TServicesInstaller> installer;
};

} // namespace calv::test
