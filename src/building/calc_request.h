#pragma once
// What one calculation is asked to compute, given to its entry point with the project: the
// standard, the period, the usage values each heated zone takes, the what-if record, where the
// uncertainty draws come from and whether months are named. Running under a standard never writes
// it into the project.
#include "building/post_calc.h"
#include "building/results.h"
#include "core/toolbox/domain_codes.h"

namespace calv {

class TOverrideStore;

struct TCalcRequest {
    TNorm Norm = NormSiaComparison;
    // The mode each heated zone is calculated in when its turn comes; the others meanwhile
    // stand in the standard's own mode.
    TCalcMode Mode = ModeProjectValues;
    // The what-if variation; Active 0 for a plain calculation.
    TSankeyOveride WhatIf{};
    // The draws of one uncertainty run; nullptr for a plain calculation.
    TOverrideStore *Draws = nullptr;
    // Whether results carry month names in the user's language.
    TMonthNames MonthNames = TMonthNames::None;
};

} // namespace calv
