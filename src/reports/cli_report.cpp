#include "reports/cli_report.h"

#include "reports/report_factory.h"
#include "reports/sia_report.h"
#include "reports/table_text.h"

#include <ostream>
#include <sstream>

namespace calv {

namespace {

// The SIA module whose batch step prints the tables instead of writing the result file.
class TTablesReport final : public TdmReport3SIA380 {
public:
    TTablesReport(TdmCalvane &dm, std::string &text) : TdmReport3SIA380(dm), m_text(text) {}
    void SaveCalculusXml(const std::string &) override {
        std::ostringstream out;
        Tables().RefreshDerived();
        const auto write = [&](TReportTable t) {
            WriteTableText(ReportTableName(t).substr(3), Tables()[t], out);
        };
        for (TReportTable t : BatchTableOrder)
            write(t);
        write(TReportTable::SurfaceHeight);
        m_text = out.str();
    }

private:
    std::string &m_text;
};

class TTablesFactory final : public TReportModuleFactory {
public:
    TTablesFactory(TdmCalvane &dm, std::string &text) : TReportModuleFactory(dm), m_text(text) {}
    std::unique_ptr<ISiaReportModule> CreateSiaReport() override {
        return std::make_unique<TTablesReport>(m_dm, m_text);
    }

private:
    std::string &m_text;
};

} // namespace

int RunReportTables(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                    std::ostream &out, std::ostream &err) {
    if (const auto status = PrepareProject(dm, fileName, options, err))
        return *status;
    std::string text;
    TTablesFactory factory(dm, text);
    dm.SetReportModuleFactory(&factory);
    std::string errorText;
    try {
        dm.PreviewReport(true, errorText);
    } catch (const std::exception &e) {
        errorText = e.what();
    }
    dm.SetReportModuleFactory(nullptr);
    if (!errorText.empty()) {
        PrintCheckMessages(dm, err);
        err << "calvane-cli: " << fileName << ": " << errorText << '\n';
        return 1;
    }
    out << text;
    return 0;
}

} // namespace calv
