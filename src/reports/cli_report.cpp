#include "reports/cli_report.h"

#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "reports/report_compose.h"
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

// The SIA module whose batch step composes the report instead of writing the result file.
class TDocumentReport final : public TdmReport3SIA380 {
public:
    TDocumentReport(TdmCalvane &dm, const TReportPartRegistry &parts, TReportDocument &document)
        : TdmReport3SIA380(dm), m_parts(parts), m_document(document), m_module(dm) {}
    void SaveCalculusXml(const std::string &) override {
        Tables().RefreshDerived();
        m_document = ComposeReportDocument(m_module, Tables(), m_parts);
    }

private:
    const TReportPartRegistry &m_parts;
    TReportDocument &m_document;
    TdmCalvane &m_module;
};

class TDocumentFactory final : public TReportModuleFactory {
public:
    TDocumentFactory(TdmCalvane &dm, TReportDocument &document)
        : TReportModuleFactory(dm), m_document(document) {}
    std::unique_ptr<ISiaReportModule> CreateSiaReport() override {
        return std::make_unique<TDocumentReport>(m_dm, Parts, m_document);
    }

private:
    TReportDocument &m_document;
};

// The batch pass of the driver with the factory's modules; false, with the check messages and
// the error on err, when it failed.
bool Drive(TdmCalvane &dm, IReportModuleFactory &factory, const std::string &fileName,
           std::ostream &err) {
    dm.SetReportModuleFactory(&factory);
    std::string errorText;
    try {
        dm.PreviewReport(true, errorText);
    } catch (const std::exception &e) {
        errorText = e.what();
    }
    dm.SetReportModuleFactory(nullptr);
    if (errorText.empty())
        return true;
    PrintCheckMessages(dm, err);
    err << "calvane-cli: " << fileName << ": " << errorText << '\n';
    return false;
}

} // namespace

int RunReportDocument(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                      const TReportRequest &request, const TPdfRenderer &pdf, std::ostream &out,
                      std::ostream &err) {
    if (!request.File.empty() && RefusesOutputOverInput(request.File, {fileName}, err))
        return 2;
    if (const auto status = PrepareProject(dm, fileName, options, err))
        return *status;
    dm.ApplyLanguage(request.Language);
    TReportDocument document;
    TDocumentFactory factory(dm, document);
    if (!Drive(dm, factory, fileName, err))
        return 1;
    std::string bytes;
    try {
        switch (request.Format) {
        case TReportFormat::Pdf:
            if (!pdf)
                throw Error("PDF output needs the window libraries, which this build lacks");
            bytes = pdf(document);
            break;
        case TReportFormat::Html:
            bytes = DocumentHtml(document);
            break;
        case TReportFormat::Text:
            bytes = DocumentText(document);
            break;
        }
        if (request.File.empty())
            out << bytes;
        else
            WriteFileAtomic(request.File, bytes, false);
    } catch (const std::exception &e) {
        err << "calvane-cli: " << (request.File.empty() ? fileName : request.File) << ": "
            << e.what() << '\n';
        return 1;
    }
    return 0;
}

int RunReportTables(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                    std::ostream &out, std::ostream &err) {
    if (const auto status = PrepareProject(dm, fileName, options, err))
        return *status;
    std::string text;
    TTablesFactory factory(dm, text);
    if (!Drive(dm, factory, fileName, err))
        return 1;
    out << text;
    return 0;
}

} // namespace calv
