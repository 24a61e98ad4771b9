#pragma once
// The calculation passes of a report and their figures: what the `calc` table prints, and what
// the report's filling calculates beside its tables.
#include "building/calc_request.h"
#include "core/element.h"
#include "datamodule/zone_calculation.h"

#include <optional>
#include <vector>

namespace calv {

class TdmCalvane;

// The request of a report of the open project: its standard, each zone in the standard's mode.
TCalcRequest ReportRequestOf(const TdmCalvane &dm);

// The passes a report runs, in order. Under Minergie and Minergie P the Minergie pass, whose
// demand the label checks, then the proof pass, whose results the report shows; under any other
// standard one pass in the request's mode.
std::vector<TCalcMode> ReportPassModes(const TCalcRequest &request);

struct TReportPass {
    TCalcMode Mode = ModeProjectValues;
    TBuildingCalculation Calculation;
};

struct TReportFigures {
    std::vector<TReportPass> Passes; // in the order run

    // The pass the report shows: the last.
    const TBuildingCalculation &Shown() const { return Passes.back().Calculation; }
    // The area-weighted demand of the Minergie pass, when the standard runs one.
    std::optional<long double> MinergieDemand() const;
};

// Every pass of the request over the project's heated zones, without the report tables; the
// project is left as it was. Throws Error as CalculateHeatedZones does.
TReportFigures FillReportFigures(const TProjectView &project, const TCalcRequest &request);

} // namespace calv
