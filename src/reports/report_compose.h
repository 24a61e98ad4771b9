#pragma once
// The second step of a report: the printed document composed from the filled tables, the parts
// chosen by the standard, the options and the building, the texts in the report's language.
#include "datamodule/datamodule.h"
#include "reports/report_document.h"
#include "reports/report_parts.h"
#include "reports/report_tables.h"

#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace calv {

// What decides the parts and the report's name.
struct TComposeChoice {
    TComposeChoice() = default;
    TComposeChoice(int norm, TReportOptions options, bool luxembourg, bool solarHeating,
                   std::string station = {}, double altitude = 0)
        : Norm(norm), Options(options), Luxembourg(luxembourg), SolarHeating(solarHeating),
          Station(std::move(station)), Altitude(altitude) {}

    int Norm = 0;
    TReportOptions Options;
    bool Luxembourg = false;
    bool SolarHeating = false;
    // The building's stored station and altitude, which the workbook exports read.
    std::string Station;
    double Altitude = 0;
};

// The texts of the printed report: the translator of its language (none: the French
// defaults), the building's name that begins the report's, the page header and footer lines and
// the certification text.
struct TComposeTexts {
    TTranslater *Translator = nullptr;
    std::string BuildingName;
    std::string ProgramLine;
    std::string FileLine;
    std::string DateText;
    std::string Certification;
};

// The template names in their order; some belong to packages that register them later.
std::vector<std::string> ReportPartNames(const TComposeChoice &choice);

// The justification text of the name and of "GlobalJustification"; empty for the comparison
// norms.
std::string JustificationText(
    int norm,
    const std::function<std::string(const std::string &, const std::string &)> &translate);

// building name + " " + justification + " (" + program + " v." + version + ")".
std::string ReportName(const std::string &buildingName, const std::string &justification);

// The choice of the data module's open project for the request's standard.
TComposeChoice ComposeChoiceOf(TdmCalvane &dm, const TCalcRequest &request);
// The texts of the data module's current language and today's date.
TComposeTexts ComposeTextsOf(TdmCalvane &dm);

// The report from the filled tables. A part the choice asks for and the registry cannot build
// stops the composition before any part is built: Error, naming the part in the report's
// language.
TReportDocument ComposeReportDocument(const TReportTables &tables, const TComposeChoice &choice,
                                      const TComposeTexts &texts,
                                      const TReportPartRegistry &registry);
// The models report alone; Error as above when its part is not registered.
TReportDocument ComposeModelsDocument(const TReportTables &tables, const TComposeTexts &texts,
                                      const TReportPartRegistry &registry);

// The message of a part that cannot be built, in the translator's language (none: French).
std::string MissingPartMessage(const std::string &partName, TTranslater *translator);

} // namespace calv
