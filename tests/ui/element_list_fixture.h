#pragma once
// A data module with the shipped reference data whose windows are the recording doubles, except
// the element list window, which is the real one.
#include "core/element.h"
#include "datamodule/datamodule.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"
#include "ui/element_list/element_list_window.h"

#include <gtest/gtest.h>
#include <memory>
#include <string>

namespace calv::ui::test {

class TListWindowUi : public THeadlessDataModuleUi {
public:
    TdmCalvane *Dm = nullptr;
    IElementListView *CreateElementListWindow() override {
        return Dm ? ui::CreateElementListWindow(*Dm, nullptr) : nullptr;
    }
    void DestroyElementListWindow(IElementListView &window) override {
        ui::DestroyElementListWindow(window);
    }
};

class ElementListFixture : public ::testing::Test {
protected:
    ElementListFixture() {
        TDataModuleSettings s;
        s.DataFolder = calv::test::ShippedDataFolder();
        s.UserFolder = (tmp.Path() / "user").string();
        s.UserName = "anna";
        s.OverrideSeed = 1;
        dm = std::make_unique<TdmCalvane>(s, ui);
        installer = std::make_unique<TServicesInstaller>(*dm);
        ui.Dm = dm.get();
        dm->LoadReferenceData();
    }
    ~ElementListFixture() override {
        dm.reset();
        installer.reset();
    }

    // Opens the example project with the list window; the window.
    TfmObjectInspector &OpenHouse() {
        EXPECT_TRUE(dm->OpenProject(calv::test::ExamplesFolder() + "/house.bld", OpenShowList));
        auto *window = dynamic_cast<TfmObjectInspector *>(dm->ElementListWindow());
        EXPECT_NE(window, nullptr);
        return *window;
    }

    // The first active element of the kind in the building's tree, depth first.
    TElement *First(TElementType kind, TElement *from = nullptr) {
        TElement &root = from ? *from : *dm->Building();
        if (root.ElementType() == kind)
            return &root;
        for (const auto &child : root.Children())
            if (TElement *found = First(kind, child.get()))
                return found;
        return nullptr;
    }

    calv::test::TempFolder tmp{"elementlist"};
    TListWindowUi ui;
    std::unique_ptr<TdmCalvane> dm;
    std::unique_ptr<TServicesInstaller> installer;
};

} // namespace calv::ui::test
