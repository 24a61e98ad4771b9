#pragma once
// A data module with the shipped reference data whose windows are the recording doubles, except
// the element list window, which is the real one.
#include "core/element.h"
#include "datamodule/datamodule.h"
#include "refdata/ref_data.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"
#include "ui/element_list/element_list_window.h"
#include "ui/element_list/repository_tree.h"

#include <QCoreApplication>
#include <QDropEvent>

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
        refInstaller = std::make_unique<TRefDataInstaller>(dm->ReferenceData());
        ui.Dm = dm.get();
        dm->LoadReferenceData();
    }
    ~ElementListFixture() override {
        // The windows the test let go of go while the data module is still there.
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        dm.reset();
        refInstaller.reset();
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

    // What a drop of the data on the shown repository does.
    bool DropOnRepository(TfmObjectInspector &window, QMimeData *mime) {
        QWidget *viewport = window.Repository().viewport();
        const QPointF at(10, 10);
        // Qt delivers the move and the drop to the widget that accepted the drag's entry.
        QDragEnterEvent over(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &over);
        if (!over.isAccepted())
            return false;
        QDropEvent drop(at, Qt::CopyAction, mime, Qt::LeftButton, Qt::NoModifier);
        QCoreApplication::sendEvent(viewport, &drop);
        return drop.isAccepted();
    }

    calv::test::TempFolder tmp{"elementlist"};
    TListWindowUi ui;
    std::unique_ptr<TdmCalvane> dm;
    std::unique_ptr<TServicesInstaller> installer;
    std::unique_ptr<TRefDataInstaller> refInstaller;
};

} // namespace calv::ui::test
