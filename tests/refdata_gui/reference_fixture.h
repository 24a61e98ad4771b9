#pragma once
// A data module over the shipped reference data (or a folder of the test's own), a user folder
// of its own, and the helpers the window tests share: screenshots and rows by name.
#include "core/services.h"
#include "datamodule/datamodule.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"
#include "ui/shots.h"
#include "ui/translation_check.h"

#include <QApplication>
#include <QWidget>
#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace calv::refgui::test {

class ReferenceFixture : public ::testing::Test {
protected:
    void SetUp() override { Build(calv::test::ShippedDataFolder()); }

    void Build(const std::string &dataFolder) {
        installer.reset();
        dm.reset();
        TDataModuleSettings s;
        s.DataFolder = dataFolder;
        s.UserFolder = (tmp.Path() / "user").string();
        s.UserName = "tester";
        dm = std::make_unique<TdmCalvane>(s, ui);
        installer = std::make_unique<TServicesInstaller>(*dm);
        TAString errors;
        dm->LoadGlazings(errors);
        dm->LoadClimates(errors);
        dm->LoadMaterials(errors);
        loadErrors = errors;
    }

    std::string UserFile(const std::string &name) const {
        return (tmp.Path() / "user" / name).string();
    }
    std::string SettingsFile() const { return (tmp.Path() / "settings.ini").string(); }

    calv::test::TempFolder tmp;
    THeadlessDataModuleUi ui;
    std::unique_ptr<TdmCalvane> dm;
    std::unique_ptr<TServicesInstaller> installer;
    TAString loadErrors;
};

// The window as a picture (see ui/shots.h) for the author to look at.
inline void WriteScreenshot(QWidget &window, const std::string &name) {
    window.show();
    QApplication::processEvents();
    EXPECT_TRUE(calv::test::SaveShot(window, name));
}

} // namespace calv::refgui::test
