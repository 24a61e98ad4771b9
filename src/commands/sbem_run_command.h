#pragma once
// "calvane-cli sbem-run PROJECT DIR [--engine PROGRAM] [--timeout S] [--no-run]": the project
// as the UK engine's input in DIR, the engine run on it there, and its results printed.
#include "sbem/sbem_results.h"

#include <functional>
#include <iosfwd>
#include <string>

namespace calv {

class TdmCalvane;

// The time-outs an engine run may be given: a second at least, a week at most.
inline constexpr double MinSbemRunTimeout = 1;
inline constexpr double MaxSbemRunTimeout = 7 * 24 * 3600;

struct TSbemRunOptions {
    // Empty: CALVANE_SBEM_ENGINE.
    std::string Engine;
    // From MinSbemRunTimeout to MaxSbemRunTimeout.
    double TimeoutSeconds = 120;
    // Only read the results a run left in DIR.
    bool NoRun = false;
};

// The line "Rating", then BER, notional rate, TER, improvement factor and LZC benchmark to two
// decimals and the pass "yes" or "no", tab-separated, "---" for each the engine did not give;
// then each result table as `report --tables` prints tables, every column kept.
void WriteSBEMResultsText(const TSBEMResultTables &tables, std::ostream &out);

// DIR (made when missing) receives "<project stem>.inp" and the engine's outputs. 0 when the
// engine ended by itself and left its ".sim" (a status other than 0 then said on err); 1 when
// the project cannot be opened or is not ready (no engine started), the engine gave no results,
// was stopped at the time-out or ended by a signal (what happened, and what its error file
// says, on err; nothing printed on out) or the results cannot be read; 2 when no engine is
// configured or the time-out is out of its range; 130 when interrupted asked the engine to
// stop.
int RunSbemRun(TdmCalvane &dm, const std::string &fileName, const std::string &dir,
               const TSbemRunOptions &options, const std::function<bool()> &interrupted,
               std::ostream &out, std::ostream &err);

} // namespace calv
