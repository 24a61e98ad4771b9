#include "sbem/sbem_report.h"

#include "support/shipped_datamodule.h"

#include <gtest/gtest.h>

#include <filesystem>

using namespace calv;
using namespace calv::test;
namespace fs = std::filesystem;

namespace {

TEST(SBEMReport, InteractiveExportSaysWhereTheFileWent) {
    TShippedDataModule module("sbemreport");
    module.Dm->NewProject();
    module.Dm->Building()->Rename("Office");
    TSBEMExportModule report(*module.Dm);
    std::string error = "stale";
    report.ExportAndRunSBEM(1, false, error);
    EXPECT_EQ(error, "");
    const fs::path written = report.FileName();
    EXPECT_EQ(written.parent_path(), fs::path(module.Dm->UserFolder()) / "bld" / "SBEM");
    EXPECT_TRUE(fs::exists(written));
    ASSERT_EQ(module.Ui.Messages.size(), 1u);
    EXPECT_EQ(module.Ui.Messages[0], "Fichier d'entrée SBEM écrit : " + written.string());
}

TEST(SBEMReport, BatchExportShowsNothingAndReportsARefusalAsItsError) {
    TShippedDataModule module("sbemreport");
    module.Dm->NewProject();
    TSBEMExportModule report(*module.Dm);
    std::string error;
    report.ExportAndRunSBEM(1, true, error);
    EXPECT_EQ(error, "");
    EXPECT_TRUE(module.Ui.Messages.empty());
    module.Dm->Building()->Rename("Bad\nname");
    report.ExportAndRunSBEM(1, true, error);
    EXPECT_NE(error.find("control character U+000A"), std::string::npos) << error;
    EXPECT_THROW(report.ExportAndRunSBEM(1, false, error), Error);
}

} // namespace
