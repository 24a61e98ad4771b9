#pragma once
// "calvane-cli report PROJECT --tables": the report tables of the project as text.
#include "commands/calc_command.h"
#include "reports/report_output.h"

#include <iosfwd>
#include <string>

namespace calv {

// Opens the project, checks it (its messages on err, status 1, nothing on out), fills the tables
// as the report would (both passes under Minergie) and only then prints every table in the
// batch file's order followed by the storeys, then the Italian and cantonal tables when their
// standard and options fill them.
int RunReportTables(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                    std::ostream &out, std::ostream &err);

// "calvane-cli report PROJECT (--pdf FILE | --html FILE | --text [FILE])": the report the
// desktop program previews, in the language asked for. A project that is not ready prints its
// messages and writes nothing; the file is written through a temporary file renamed at the
// end, so a failure leaves no partial file and an existing one untouched. With "--models" the
// report of the wall and window models alone, the E1 option on for its check and filling as
// in the desktop program.
int RunReportDocument(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                      const TReportRequest &request, const TPdfRenderer &pdf, std::ostream &out,
                      std::ostream &err);

// "calvane-cli report PROJECT --xlsx FILE": the Minergie sheet under the Minergie standards,
// the E2.A sheet under the proof with the export option, as a new workbook; any other case exits
// 1 without writing. Labels in the language asked for.
int RunReportWorkbook(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
                      const std::string &workbookFile, int language, std::ostream &err);

} // namespace calv
