#pragma once
// "calvane-cli report PROJECT --tables": the report tables of the project as text.
#include "datamodule/cli_commands.h"

#include <iosfwd>
#include <string>

namespace calv {

// Opens the project, checks it (its messages on err, status 1, nothing on out), fills the tables
// as the report would (both passes under Minergie) and only then prints every table in the
// batch file's order followed by the storeys.
int RunReportTables(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                    std::ostream &out, std::ostream &err);

} // namespace calv
