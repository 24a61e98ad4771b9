#pragma once
// The heated zones of the open building calculated as the SIA report's zone step does it: each
// zone's descendants, its envelope ratio, its limit (SIA family, from standard values only) and its
// post-calculation.
// The command-line tool and the benchmarks drive the engine through it.
#include "building/balance_pass.h"
#include "building/calc_request.h"
#include "building/post_calc.h"
#include "building/results.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace calv {

class TElement;
class TElemZoneHeated;

struct TZoneCalculation {
    const TElemZoneHeated *Zone = nullptr;
    std::string Name;
    long double ReferenceArea = 0; // AE, m²
    long double HeatingDemand = 0; // Qh, MJ/m², as the post-calculation gives it
    bool HasLimit = false;         // the SIA family's limit or target value, from its standard set
    long double Limit = 0;         // MJ/m²
    long double HeatingPower = 0;  // W
    TZoneResult Result;
};

struct TBuildingCalculation {
    int CalculationMode = 0;
    std::vector<TZoneCalculation> Zones; // in the building's order
    TMonthlySums Sums{};
    long double AreaSum = 0;

    // Area-weighted over the zones, as the reports weight them; the powers summed.
    TZoneCalculation Total() const;
};

class TdmCalvane;

// The data module's open project with the reference data it holds; throws Error without a
// building.
TProjectView OpenProjectView(TdmCalvane &dm);
// The request for it under the standard the module calculates it under (NormIndex), in that
// standard's own mode, with the building's what-if record.
TCalcRequest OpenProjectRequest(TdmCalvane &dm);
// For a command run under a standard it was given (--norm, a batch line's): the calculation
// context of the open project under that standard, in which everything the command asks is
// asked, the project left as stored. None without a standard or a building.
std::unique_ptr<TCalcPass> OpenNormContext(TdmCalvane &dm, std::optional<int> norm);

// Every heated zone of the project's building calculated as the request asks, in the
// building's order (TZoneModes says how the other zones stand meanwhile). The project is not
// changed. Throws Error when the building's station is not in the reference data given.
TBuildingCalculation CalculateHeatedZones(const TProjectView &project, const TCalcRequest &request);

} // namespace calv
