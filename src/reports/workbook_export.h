#pragma once
// The Minergie and E2.A workbook exports: the cells from the report tables of one run, and the
// .xlsx file written from them.
#include "reports/report_tables.h"
#include "reports/workbook.h"

#include <functional>
#include <optional>
#include <string>
#include <string_view>

namespace calv {

// Translation key and French default to the label shown in column A.
using TWorkbookText = std::function<std::string(const std::string &key, const std::string &french)>;

// What the exports read beside the tables: the building's stored station and altitude.
struct TWorkbookProject {
    int Norm = 0;
    std::string Station;
    double Altitude = 0;
};

// The position of the station in the Minergie list of 56 stations, plus 2; 1 for a name not in
// it. Letters are compared without regard to case, accented Latin letters too ("GENÈVE" is
// "Genève").
int MinergieStationIndex(std::string_view station);
// 5 from 5000 m² up, 4 from 2000, 3 from 500, else 2.
int MinergieAreaClass(double referenceArea);
// The first text, with " / " and the second when the second is neither empty nor one blank.
std::string JoinedNames(const std::string &first, const std::string &second);

// The "Schnittstelle380" sheet of a Minergie (norm 2) or Minergie P (any other norm) report.
TWorkbook ExportMinergie(const TReportTables &tables, const TWorkbookProject &project,
                         const TWorkbookText &text);
// The "Eingabe" sheet of the E2.A workbook.
TWorkbook ExportE2A(const TReportTables &tables, const TWorkbookProject &project,
                    const TWorkbookText &text);
// The workbook a report of the standard and options offers: Minergie under norms 2 and 3,
// E2.A under the proof with the export option; none otherwise.
std::optional<TWorkbook> ReportWorkbook(const TReportTables &tables,
                                        const TWorkbookProject &project, bool exportE2A,
                                        const TWorkbookText &text);

// Writes the workbook as a new .xlsx: built in a private folder, then put in place through a
// temporary file beside the target renamed at the end, so a failure leaves no partial file and
// an existing one as it was. Throws Error naming the path.
void WriteWorkbook(const TWorkbook &workbook, const std::string &path);

} // namespace calv
