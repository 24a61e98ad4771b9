#pragma once
// The composition of the printed report: the parts of the norm, options and building, the
// report variables and the report's name.
#include "datamodule/datamodule.h"
#include "reports/report_document.h"
#include "reports/report_parts.h"
#include "reports/report_tables.h"

#include <functional>
#include <string>
#include <vector>

namespace calv {

// What decides the parts.
struct TComposeChoice {
    int Norm = 0;
    TReportOptions Options;
    bool Luxembourg = false;
    bool SolarHeating = false;
};

// The template names in their order; some belong to modules that register them later.
std::vector<std::string> ReportPartNames(const TComposeChoice &choice);

// The justification text of the name and of "GlobalJustification"; empty for the comparison
// norms.
std::string JustificationText(
    int norm,
    const std::function<std::string(const std::string &, const std::string &)> &translate);

// building name + " " + justification + " (" + program + " v." + version + ")".
std::string ReportName(const std::string &buildingName, const std::string &justification);

// The choice of the open project of the data module.
TComposeChoice ComposeChoiceOf(TdmCalvane &dm);

// The report of the open project from the filled tables, in the translator's language; parts
// nobody registered are skipped.
TReportDocument ComposeReportDocument(TdmCalvane &dm, const TReportTables &tables,
                                      const TReportPartRegistry &registry);
// The models report alone.
TReportDocument ComposeModelsDocument(TdmCalvane &dm, const TReportTables &tables,
                                      const TReportPartRegistry &registry);

} // namespace calv
