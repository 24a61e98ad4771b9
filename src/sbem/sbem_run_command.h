#pragma once
// "calvane-cli sbem-run PROJECT DIR [--engine PROGRAM] [--timeout S] [--no-run]": the project
// as the UK engine's input in DIR, the engine run on it there, and its results printed.
#include "sbem/sbem_results.h"

#include <functional>
#include <iosfwd>
#include <string>

namespace calv {

class TdmCalvane;

struct TSbemRunOptions {
    // Empty: CALVANE_SBEM_ENGINE.
    std::string Engine;
    double TimeoutSeconds = 120;
    // Only read the results a run left in DIR.
    bool NoRun = false;
};

// The rating ("[Rating]": BER, notional rate, TER, improvement factor and LZC benchmark to two
// decimals, pass "yes" or "no"; "---" throughout when the engine gave none), then each result
// table as `report --tables` prints tables, without the columns that only link them.
void WriteSBEMResultsText(const TSBEMResultTables &tables, std::ostream &out);

// DIR (made when missing) receives "<project stem>.inp" and the engine's outputs. 0 when the
// engine left its ".sim" (a status other than 0 then said on err); 1 when the project cannot
// be opened or is not ready (no engine started), the engine gave no results (its counts,
// summary and error file said on err) or the results cannot be read; 2 when no engine is
// configured; 130 when interrupted asked the engine to stop.
int RunSbemRun(TdmCalvane &dm, const std::string &fileName, const std::string &dir,
               const TSbemRunOptions &options, const std::function<bool()> &interrupted,
               std::ostream &out, std::ostream &err);

} // namespace calv
