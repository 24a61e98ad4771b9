#pragma once
// The report driver run in batch mode with the report library's steps, keeping a copy of the
// tables it wrote to the result file, and the result file read back.
#include "datamodule/datamodule.h"
#include "reports/report_fill.h"
#include "reports/report_steps.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <filesystem>
#include <memory>
#include <string>
#include <vector>

namespace calv::test {

// Writes the file as the program does, then keeps the tables as they stood.
class TCapturingSteps final : public TReportSteps {
public:
    explicit TCapturingSteps(TReportTables &copy) : m_copy(copy) {}
    std::string SaveCalculusXml(TdmCalvane &dm, const TFilledReport &report,
                                const std::string &normKey) override {
        const std::string path = TReportSteps::SaveCalculusXml(dm, report, normKey);
        m_copy = dynamic_cast<const TReportFill &>(report).Tables;
        return path;
    }

private:
    TReportTables &m_copy;
};

// The pieces of a text between the separators (texts of the batch file are not escaped).
inline std::vector<std::string> SplitAt(const std::string &text, char separator) {
    std::vector<std::string> out(1);
    for (char c : text) {
        if (c == separator)
            out.emplace_back();
        else
            out.back() += c;
    }
    return out;
}

class BatchDriver : public ::testing::Test {
protected:
    void SetUp() override { dm->SetReportSteps(&steps); }
    void TearDown() override { dm->SetReportSteps(nullptr); }

    static std::string Fixture(const std::string &name) {
        return (std::filesystem::path(TestDataFolder()) / "reports" / name).string();
    }
    static std::string Example(const std::string &name) {
        return (std::filesystem::path(ExamplesFolder()) / name).string();
    }
    // Opens the project under the norm (none: its own).
    void Open(const std::string &file, int norm = -1) {
        dm->CloseProject(false);
        ASSERT_TRUE(dm->OpenProject(file, 0));
        if (norm >= 0)
            dm->SetNorm(norm);
    }
    // The driver in batch mode on the open project; its failure text.
    std::string Run(TReportOptions options = {}) {
        dm->ReportOptions = options;
        std::string failure;
        dm->PreviewReport(true, failure);
        return failure;
    }
    const TMemTable &Table(TReportTable t) const { return tables[t]; }
    std::string UserCalcFolder() const {
        return (std::filesystem::path(dm->UserFolder()) / "bld" / "calc").string();
    }

    TReferenceDataModule data{"batch"};
    TempFolder &tmp = data.Tmp;
    TdmCalvane *dm = data.Dm.get();
    TReportTables tables;
    TCapturingSteps steps{tables};
};

} // namespace calv::test
