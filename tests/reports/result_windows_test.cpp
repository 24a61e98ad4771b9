// The data module opens the result windows only for a project that is ready; under the UK
// family, whose figures come from the external engine, the chart and the balance are the
// engine's (its road through the report steps) and the uncertainty analysis is refused.
#include "datamodule/datamodule.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace calv::test {
namespace {

class TChartRecordingUi : public THeadlessDataModuleUi {
public:
    void ShowMonthlyGraph() override { ++Charts; }
    void ShowEnergyFlow() override { ++Balances; }
    void ShowUncertainty() override { ++Analyses; }
    int Charts = 0;
    int Balances = 0;
    int Analyses = 0;
};

// Report steps that only record the modes of the engine's road.
class TEngineRoad : public IReportSteps {
public:
    std::unique_ptr<const TFilledReport> FillReport(TdmCalvane &, const TCalcRequest &) override {
        return nullptr;
    }
    void PreviewReport(TdmCalvane &, const TFilledReport &) override {}
    std::string SaveCalculusXml(TdmCalvane &, const TFilledReport &, const std::string &) override {
        return {};
    }
    void PreviewModelsReport(TdmCalvane &, const TCalcRequest &) override {}
    void ExportAndRunSBEM(TdmCalvane &, int mode, bool, std::string &) override {
        Modes.push_back(mode);
    }
    std::vector<int> Modes;
};

TEST(ResultWindowsCommands, OpenOnlyForAReadyProjectAndUnderTheUkFamilyRunTheEngine) {
    TempFolder tmp("result-windows");
    TDataModuleSettings s;
    s.DataFolder = ShippedDataFolder();
    s.UserFolder = (tmp.Path() / "user").string();
    s.UserName = "anna";
    TChartRecordingUi ui;
    auto dm = std::make_unique<TdmCalvane>(s, ui);
    auto installer = std::make_unique<TServicesInstaller>(*dm);
    dm->LoadReferenceData();
    const auto example = [](const char *name) {
        return (std::filesystem::path(ExamplesFolder()) / name).string();
    };
    TEngineRoad steps;
    dm->SetReportSteps(&steps);
    struct Case {
        const char *File;
        int Charts;
        bool Message;
        std::vector<int> EngineModes; // of the chart, then the balance
        bool UncertaintyMessage;
    };
    for (const Case &c :
         {Case{"house.bld", 1, false, {}, false}, Case{"sample.bld", 0, true, {}, true},
          Case{"uk_office.bld", 0, false, {2, 3}, true}}) {
        SCOPED_TRACE(c.File);
        ASSERT_TRUE(dm->OpenProject(example(c.File), 0));
        ui.Charts = ui.Balances = ui.Analyses = 0;
        steps.Modes.clear();
        ui.Messages.clear();
        dm->ShowMonthlyGraph();
        EXPECT_EQ(ui.Charts, c.Charts);
        EXPECT_EQ(!ui.Messages.empty(), c.Message);
        // The energy balance follows the same rule.
        ui.Messages.clear();
        dm->ShowEnergyFlow();
        EXPECT_EQ(ui.Balances, c.Charts);
        EXPECT_EQ(!ui.Messages.empty(), c.Message);
        EXPECT_EQ(steps.Modes, c.EngineModes);
        ui.Messages.clear();
        dm->ShowUncertainty();
        EXPECT_EQ(ui.Analyses, c.Charts);
        EXPECT_EQ(!ui.Messages.empty(), c.UncertaintyMessage);
        dm->CloseProject(false);
    }
    dm->SetReportSteps(nullptr);
    dm.reset();
    installer.reset();
}

} // namespace
} // namespace calv::test
