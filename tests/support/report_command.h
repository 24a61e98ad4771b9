#pragma once
// The report document `calvane-cli report` composes, taken where its PDF would be painted: the
// project read, checked and filled, the parts composed in the language asked for.
#include "commands/calc_command.h"
#include "commands/report_command.h"
#include "reports/report_compose.h"

#include <gtest/gtest.h>

#include <optional>
#include <sstream>
#include <string>

namespace calv::test {

// options: the names of "--options" (nullopt: those of every start); scratchFile: where the
// command would write; models: "--models", the models report alone. The data module is left in
// French.
inline TReportDocument ReportOfCommand(TdmCalvane &dm, const std::string &project, int norm,
                                       const std::optional<std::string> &options, int language,
                                       const std::string &scratchFile, bool models = false) {
    TCalcOptions o;
    o.Norm = norm;
    if (options) {
        std::string error;
        const auto parsed = ParseReportOptions(*options, error);
        EXPECT_TRUE(parsed.has_value()) << error;
        if (parsed)
            o.Report = *parsed;
    }
    TReportRequest request;
    request.Format = TReportFormat::Pdf;
    request.File = scratchFile;
    request.Language = language;
    request.Models = models;
    TReportDocument doc;
    std::ostringstream out, err;
    const int status = RunReportDocument(
        dm, project, o, request,
        [&doc](const TReportDocument &d) {
            doc = d;
            return std::string("%PDF-");
        },
        out, err);
    EXPECT_EQ(status, 0) << project << " norm " << norm << ": " << err.str();
    dm.ApplyLanguage(LanguageFrench);
    return doc;
}

// Whether this program builds every part the report of the standard asks for with the options
// ("--options" names): a report with a part that has no builder stops with its message.
inline bool ReportIsBuilt(int norm, const std::string &options) {
    std::string error;
    const auto parsed = ParseReportOptions(options, error);
    TComposeChoice choice;
    choice.Norm = norm;
    choice.Options = parsed.value_or(TReportOptions());
    const TReportPartRegistry registry;
    for (const std::string &name : ReportPartNames(choice))
        if (!registry.Find(name))
            return false;
    return true;
}

} // namespace calv::test
