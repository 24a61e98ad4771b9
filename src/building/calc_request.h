#pragma once
// What one calculation is asked to compute, given to its entry point with the project: the
// standard, the period, the usage values each heated zone takes, the what-if record, where the
// uncertainty draws come from and the month names the results carry. Running under a standard
// never writes it into the project, and nothing the calculation reads of these comes from the
// thread it runs on.
#include "building/results.h"
#include "core/toolbox/domain_codes.h"

#include <array>
#include <cstdint>
#include <optional>
#include <string>

namespace calv {

class TDrawSource;
class TElemBuilding;
class TReferenceView;

// The twelve month names a calculation's results carry, January first.
using TMonthNameList = std::array<std::string, 12>;

// The months a calculation adds up, 1 to 12: from First to Last, running over the year's end
// when Last comes before First.
struct TCalcPeriod {
    int First = 1;
    int Last = 12;
    friend bool operator==(const TCalcPeriod &, const TCalcPeriod &) = default;
};

// How the heated zones stand while the calculation goes through them in the building's order.
enum class TZoneModes : std::uint8_t {
    // Each zone stands in the standard's own mode until its turn comes, and in the request's
    // mode from then on: what the report's zone step sees.
    InTurn,
    // Every zone stands in the request's mode from the start.
    AllInMode,
};

struct TCalcRequest {
    TNorm Norm = NormSiaComparison;
    // The months added up; none: the standard's own, that is the whole year for the proof and
    // the Minergie labels, the building's heating period otherwise.
    std::optional<TCalcPeriod> Period;
    // The usage values a heated zone is calculated with when its turn comes.
    TCalcMode Mode = ModeProjectValues;
    TZoneModes ZoneModes = TZoneModes::InTurn;
    // The what-if variation; Active 0 for a plain calculation.
    TSankeyOveride WhatIf{};
    // The draws of one uncertainty run; nullptr for a plain calculation. Only the thread that
    // calculates uses it while the calculation runs.
    TDrawSource *Draws = nullptr;
    // The names the results carry; nullptr: none (the month numbers say it all).
    const TMonthNameList *MonthNames = nullptr;

    // The standard's own request: its mode, the building's what-if record as it stands.
    static TCalcRequest For(const TElemBuilding &building, TNorm norm);
};

// What a calculation reads: the project's building and the reference data in which the records
// it names (station, glazings, materials) are found. Neither is changed by a calculation.
struct TProjectView {
    const TElemBuilding &Building;
    const TReferenceView &Reference;
};

// The months of the request's period for its building.
TCalcPeriod RequestPeriod(const TElemBuilding &building, const TCalcRequest &request);

} // namespace calv
