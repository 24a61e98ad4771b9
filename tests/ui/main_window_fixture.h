#pragma once
// The main window over a real data module, with services that answer every question from a
// script instead of waiting for a person, and a settings file of its own.
#include "core/services.h"
#include "datamodule/datamodule.h"
#include "support/test_support.h"
#include "ui/gui_services.h"
#include "ui/main_window.h"

#include <QCoreApplication>
#include <QEvent>
#include <QUrl>
#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace calv::ui::test {

class TScriptedGuiServices : public TGuiServices {
public:
    int ShowBigMessage(const std::string &caption, const std::string &text, int cancelIndex, int,
                       const TAString &buttons) override {
        BigMessages.push_back({caption, text, buttons, cancelIndex});
        return BigMessageAnswer;
    }
    void ShowAbout(bool) override { Log.push_back("about"); }
    void ShowContact(const TContactRecord &) override { Log.push_back("contact"); }
    TSaveAnswer AskToSave(const std::string &) override {
        Log.push_back("ask to save");
        return SaveAnswer;
    }
    void ShowMessage(const std::string &text) override { Messages.push_back(text); }
    void ShowError(const std::string &text) override { Errors.push_back(text); }
    bool AskYesNo(const std::string &) override { return false; }
    void SetBusy(bool) override {}
    std::optional<std::string> AskFileToOpen(const QString &title, const std::string &folder,
                                             const QString &) override {
        DialogTitles.push_back(title);
        OpenFolder = folder;
        return FileToOpen;
    }
    std::optional<std::string> AskFileToSave(const QString &title, const std::string &suggested,
                                             const QString &) override {
        DialogTitles.push_back(title);
        SuggestedSaveFile = suggested;
        return FileToSave;
    }
    bool OpenUrl(const QUrl &url) override {
        OpenedUrls.push_back(url);
        return true;
    }

    struct TBigMessage {
        std::string Caption, Text;
        TAString Buttons;
        int CancelIndex = -1;
    };
    std::vector<TBigMessage> BigMessages;
    int BigMessageAnswer = 0;
    TSaveAnswer SaveAnswer = TSaveAnswer::Cancel;
    std::optional<std::string> FileToOpen, FileToSave;
    std::string SuggestedSaveFile, OpenFolder;
    QStringList DialogTitles;
    std::vector<std::string> Log, Messages, Errors;
    std::vector<QUrl> OpenedUrls;
};

class MainWindowFixture : public ::testing::Test {
protected:
    void SetUp() override { Build(calv::test::ShippedDataFolder()); }
    // The main window first, then the windows it let go of, while the data module is there;
    // then those the data module closed, while the services they were made by are there.
    void TearDown() override {
        window.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        installer.reset();
        dm.reset();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }

    // A data module over the data folder and a fresh main window on the settings file.
    void Build(const std::string &dataFolder) {
        window.reset();
        installer.reset();
        dm.reset();
        TDataModuleSettings s;
        s.DataFolder = dataFolder;
        s.UserFolder = (tmp.Path() / "user").string();
        s.UserName = "tester";
        dm = std::make_unique<TdmCalvane>(s, services);
        installer = std::make_unique<TServicesInstaller>(*dm);
        NewWindow();
    }
    void NewWindow() {
        window.reset();
        window = std::make_unique<TfmMain>(*dm, services, SettingsFile());
    }
    std::string SettingsFile() const { return tmp.File("config/Zorv/Calvane.ini"); }
    // A copy of an example project in the scratch folder.
    std::string CopyExample(const std::string &example, const std::string &as) const {
        std::filesystem::create_directories(std::filesystem::path(tmp.File(as)).parent_path());
        std::filesystem::copy_file(calv::test::ExamplesFolder() + "/" + example, tmp.File(as),
                                   std::filesystem::copy_options::overwrite_existing);
        return tmp.File(as);
    }
    bool Enabled(TMainCommand c) const { return window->Action(c)->isEnabled(); }

    calv::test::TempFolder tmp{"desk_start"};
    TScriptedGuiServices services;
    std::unique_ptr<TdmCalvane> dm;
    std::unique_ptr<TServicesInstaller> installer;
    std::unique_ptr<TfmMain> window;
};

} // namespace calv::ui::test
