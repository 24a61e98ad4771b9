#pragma once
// The first step of a report: the project calculated for a request and the report tables filled
// from it. Later report packages take part through table fillers: their own tables, filled at
// fixed points of the SIA filling, read by their own parts (report_parts.h) and written to the
// batch file after the standard tables.
#include "building/calc_request.h"
#include "building/post_calc.h"
#include "core/element.h"
#include "datamodule/datamodule.h"
#include "datamodule/report_figures.h"
#include "datamodule/report_steps.h"
#include "datamodule/report_texts.h"
#include "reports/report_tables.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace calv {

class TElemZoneHeated;
class TReportPartRegistry;

// What the filling reads of the project beside the request: the building, the stations, the
// report options and where its texts come from.
struct TReportProject {
    TElement *Building = nullptr;
    const TMeteoList *Stations = nullptr;
    // Where the records the building names are found; the calculation passes read it.
    const TReferenceView *Reference = nullptr;
    TReportOptions Options;
    TTextLookup Translate; // the report's language
    // The header lines of the information sheet, in the report's language.
    std::string SoftwareLine;
    std::string FileLine;
    // Where the logo of the information sheet is read ("logo.png").
    std::string DataFolder;
    // The Italian municipalities, read on first use; unset or nullptr: none.
    std::function<const TMemTable *()> ItalianTowns;
};

// The open project of the data module, its texts in the translator's current language.
TReportProject ReportProjectOf(TdmCalvane &dm);

// Building totals handed from the filling to the information sheet and the fillers.
struct TWeightedTotals {
    long double EnvelopeRatio = 0;   // ASRE weighted, 2 decimals
    long double Limit = 0;           // CH weighted, 0 decimals
    long double GrossFloorArea = 0;  // ΣSRE0
    long double ReferenceArea = 0;   // ΣSRE of the balance table
    long double HeatingDemand = 0;   // Qh weighted
    long double HotWaterDemand = 0;  // Qww weighted
    long double HeatingDemandMJ = 0; // Qh weighted from the unconverted zone demands
};

// Where a table filler is called in each pass of the SIA filling.
enum class TFillPoint {
    Zone,   // after a heated zone's own rows
    Zones,  // after every zone, before the empty tables are completed (the models)
    Totals, // once the weighted totals are known (the cantonal forms)
    Sheet,  // after the information sheet, which a package may complete (the Italian indicators)
};

struct TFillContext {
    const TReportProject &Project;
    const TCalcRequest &Request;
    int CalculationMode = 0; // of this pass
    TReportTables &Tables;
    // At TFillPoint::Zone: the zone, its number, its descendants and its post-calculation, and
    // the context of the pass's calculation.
    const TElemZoneHeated *Zone = nullptr;
    const TCalcPass *Calc = nullptr;
    int ZoneNumber = -1;
    const TElementList *Elements = nullptr;
    const TZoneReportFigures *ZoneFigures = nullptr;
    // From TFillPoint::Totals on.
    const TWeightedTotals *Totals = nullptr;
};

// A report module's own report tables (Italian, cantonal forms, models). One is made for each
// report run.
class IReportTableFiller {
public:
    virtual ~IReportTableFiller() = default;
    // Whether it takes part in the report of this request (its family, norm and options).
    virtual bool Applies(const TReportProject &project, const TCalcRequest &request) const = 0;
    // Adds its tables (TReportTables::AddTable), once before the first pass; they are emptied
    // before each pass like the standard ones.
    virtual void AddTables(TReportTables &tables) = 0;
    virtual void Fill(TFillPoint point, const TFillContext &context) = 0;
};

using TReportTableFillerMaker = std::function<std::unique_ptr<IReportTableFiller>()>;

// What the first step gives: the tables of the pass the report shows (with what the Minergie
// pass left in its own tables), and every pass's figures.
struct TReportFill : TFilledReport {
    TReportTables Tables;
    TReportFigures Figures;
    // The area-weighted demands of each pass as the information sheet rounds them (MJ/m², or
    // kWh/m² under the kWh option), in the order run.
    std::vector<long double> HeatingDemands;
};

// Fills the report of the project for the request: the standard's passes in order
// (ReportPassModes), the Minergie comparison after both, the fillers of the registry that apply.
// The project is left as it was: its standard, its zones' modes, unmodified. Throws Error.
TReportFill FillReport(const TReportProject &project, const TCalcRequest &request,
                       const TReportPartRegistry &registry);
// One pass in the request's mode, whatever the standard: the models report's filling.
TReportFill FillReportPass(const TReportProject &project, const TCalcRequest &request,
                           const TReportPartRegistry &registry);

} // namespace calv
