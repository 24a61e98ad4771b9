#pragma once
// The commands of calvane-cli over an open data module, writing to the given streams, so that
// tests run them in-process. Each returns the exit status; nothing is ever asked.
#include <iosfwd>
#include <optional>
#include <string>

namespace calv {

class TdmCalvane;

struct TCalcOptions {
    std::optional<int> Norm; // replaces the project's standard for this run
    bool Months = false;     // adds the monthly balance of each zone
    // Adds the zones' final energy and the energy systems' figures; under the UK SBEM standard
    // these figures alone, once the project is ready.
    bool Systems = false;
};

// Opens the project, checks it and prints one tab-separated line per heated zone and a total,
// then the blocks the options ask for, each after a blank line under its header line.
int RunCalc(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
            std::ostream &out, std::ostream &err);

// Opens the project and prints its check messages; 0 when it has none.
int RunCheck(TdmCalvane &dm, const std::string &fileName, std::ostream &out, std::ostream &err);

// Three decimals, decimal point, no grouping, whatever the locale; "-0.000" never.
std::string FixedText(long double value, int decimals = 3);

} // namespace calv
