#pragma once
// The commands of calvane-cli over an open data module, writing to the given streams, so that
// tests run them in-process. Each returns the exit status; nothing is ever asked.
#include "datamodule/datamodule.h"

#include <iosfwd>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

struct TCalcOptions {
    std::optional<int> Norm; // replaces the project's standard for this run
    bool Months = false;     // adds the monthly balance of each zone
    // Adds the zones' final energy and the energy systems' figures; under the UK SBEM standard
    // these figures alone, once the project is ready.
    bool Systems = false;
    // The report options the readiness check and the calculation see.
    TReportOptions Report = TReportOptions::AtStart();
};

// The report options of "--options LIST": comma-separated names among e1, e2, e2a, kwh, ticino,
// annexg and italy (any case, blanks around a name ignored), the others off; an empty list
// switches every option off. Nullopt, with the message in error, for a name not in that list.
std::optional<TReportOptions> ParseReportOptions(std::string_view list, std::string &error);

// Opens the project for a command and applies the report options and the standard asked for;
// the exit status (the message written to err) when it cannot, nullopt when the command goes on.
std::optional<int> PrepareProject(TdmCalvane &dm, const std::string &fileName,
                                  const TCalcOptions &options, std::ostream &err);
// The project's check messages, one a line.
void PrintCheckMessages(TdmCalvane &dm, std::ostream &err);

// Opens the project, checks it and prints one tab-separated line per heated zone and a total,
// then the blocks the options ask for, each after a blank line under its header line.
int RunCalc(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
            std::ostream &out, std::ostream &err);

// Opens the project and prints its check messages under the report options; 0 when it has none.
int RunCheck(TdmCalvane &dm, const std::string &fileName, std::ostream &out, std::ostream &err,
             const TReportOptions &report = TReportOptions::AtStart());

// Opens the project for a command, dropping whatever an earlier command left open; false, with
// the message on err, when it cannot be read or holds no building.
bool OpenForCommand(TdmCalvane &dm, const std::string &fileName, std::ostream &err);

// A command told to write over one of its inputs (the same file, links and ".." resolved):
// the message on err (in dm's command language when given) and true; the command then writes
// nothing and exits with 2.
bool RefusesOutputOverInput(const std::string &output, const std::vector<std::string> &inputs,
                            std::ostream &err, TdmCalvane *dm = nullptr);

// Three decimals, decimal point, no grouping, whatever the locale; "-0.000" never.
std::string FixedText(long double value, int decimals = 3);

} // namespace calv
