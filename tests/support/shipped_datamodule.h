#pragma once
// A data module over a copy of the shipped dictionary in a scratch folder, installed as the
// elements' services while it lives; its windows record what they were asked. Texts come out
// translated as the program shows them, in any of the four languages.
#include "datamodule/datamodule.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <filesystem>
#include <memory>
#include <string_view>

namespace calv::test {

class TShippedDataModule {
public:
    // With the reference data: the shipped data folder itself, its stations, glazings and
    // materials loaded.
    explicit TShippedDataModule(std::string_view tag, bool withReferenceData = false) : Tmp(tag) {
        namespace fs = std::filesystem;
        TDataModuleSettings s;
        if (withReferenceData) {
            s.DataFolder = ShippedDataFolder();
        } else {
            fs::create_directories(Tmp.Path() / "data");
            fs::copy_file(ShippedDataFolder() + "/dico.kbm", Tmp.Path() / "data" / "dico.kbm");
            s.DataFolder = (Tmp.Path() / "data").string();
        }
        s.UserFolder = (Tmp.Path() / "user").string();
        s.UserName = "anna";
        Dm = std::make_unique<TdmCalvane>(s, Ui);
        Installer = std::make_unique<TServicesInstaller>(*Dm);
        if (withReferenceData)
            Dm->LoadReferenceData();
    }
    // The module goes while its services are still installed: closing the project notifies.
    ~TShippedDataModule() {
        Dm.reset();
        Installer.reset();
    }
    TShippedDataModule(const TShippedDataModule &) = delete;
    TShippedDataModule &operator=(const TShippedDataModule &) = delete;

    TempFolder Tmp;
    THeadlessDataModuleUi Ui;
    std::unique_ptr<TdmCalvane> Dm;
    std::unique_ptr<TServicesInstaller> Installer;
};

// A data module over the shipped data folder itself, its reference data loaded (stations,
// glazings, materials) as calvane-cli starts one, with a scratch user folder.
class TReferenceDataModule {
public:
    explicit TReferenceDataModule(std::string_view tag, bool writeUserFiles = true) : Tmp(tag) {
        TDataModuleSettings s;
        s.DataFolder = ShippedDataFolder();
        s.UserFolder = (Tmp.Path() / "user").string();
        s.UserName = "anna";
        s.WriteUserFiles = writeUserFiles;
        Dm = std::make_unique<TdmCalvane>(s, Ui);
        Installer = std::make_unique<TServicesInstaller>(*Dm);
        Dm->LoadReferenceData();
    }
    ~TReferenceDataModule() {
        Dm.reset();
        Installer.reset();
    }
    TReferenceDataModule(const TReferenceDataModule &) = delete;
    TReferenceDataModule &operator=(const TReferenceDataModule &) = delete;

    TempFolder Tmp;
    THeadlessDataModuleUi Ui;
    std::unique_ptr<TdmCalvane> Dm;
    std::unique_ptr<TServicesInstaller> Installer;
};

} // namespace calv::test
