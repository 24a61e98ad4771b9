#pragma once
// "calvane-cli report PROJECT --tables": the report tables of the project as text.
#include "datamodule/cli_commands.h"
#include "reports/report_output.h"

#include <iosfwd>
#include <string>

namespace calv {

// Opens the project, checks it (its messages on err, status 1, nothing on out), fills the tables
// as the report would (both passes under Minergie) and only then prints every table in the
// batch file's order followed by the storeys.
int RunReportTables(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                    std::ostream &out, std::ostream &err);

// "calvane-cli report PROJECT (--pdf FILE | --html FILE | --text [FILE])": the report the
// desktop program previews, in the language asked for. A project that is not ready prints its
// messages and writes nothing; the file is written through a temporary file renamed at the
// end, so a failure leaves no partial file and an existing one untouched.
int RunReportDocument(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                      const TReportRequest &request, const TPdfRenderer &pdf, std::ostream &out,
                      std::ostream &err);

} // namespace calv
