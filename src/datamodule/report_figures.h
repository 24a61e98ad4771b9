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

// Every pass of the request over the building's heated zones, without the report tables.
// Throws Error as CalculateHeatedZones does.
TReportFigures FillReportFigures(TElement &building, const TCalcRequest &request);

// While it lives the building stands under the request's standard; afterwards its standard is
// exactly what it was, neither marked modified nor notified. The calculation entry points read
// the standard from the building; a request for another one goes through this.
class TRequestNorm {
public:
    TRequestNorm(TElement &building, int norm);
    ~TRequestNorm();
    TRequestNorm(const TRequestNorm &) = delete;
    TRequestNorm &operator=(const TRequestNorm &) = delete;

private:
    TElement &m_building;
    int m_index = -1; // of "NormForCalculus"; -1: nothing to put back
    TZorvProperty m_saved;
};

} // namespace calv
