// The data module opens the result windows only for a project that is ready, and not under the
// UK family, whose figures come from the external engine.
#include "datamodule/datamodule.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <memory>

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

TEST(ResultWindowsCommands, OpenOnlyForAReadyProjectOutsideTheUkFamily) {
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
    struct Case {
        const char *File;
        int Charts;
        bool Message;
    };
    for (const Case &c : {Case{"house.bld", 1, false}, Case{"sample.bld", 0, true},
                          Case{"uk_office.bld", 0, true}}) {
        SCOPED_TRACE(c.File);
        ASSERT_TRUE(dm->OpenProject(example(c.File), 0));
        ui.Charts = ui.Balances = ui.Analyses = 0;
        ui.Messages.clear();
        dm->ShowMonthlyGraph();
        EXPECT_EQ(ui.Charts, c.Charts);
        EXPECT_EQ(!ui.Messages.empty(), c.Message);
        // The energy balance and the uncertainty analysis follow the same rule.
        ui.Messages.clear();
        dm->ShowEnergyFlow();
        EXPECT_EQ(ui.Balances, c.Charts);
        EXPECT_EQ(!ui.Messages.empty(), c.Message);
        ui.Messages.clear();
        dm->ShowUncertainty();
        EXPECT_EQ(ui.Analyses, c.Charts);
        EXPECT_EQ(!ui.Messages.empty(), c.Message);
        dm->CloseProject(false);
    }
    dm.reset();
    installer.reset();
}

} // namespace
} // namespace calv::test
