#pragma once
// The declaration form of the canton of Ticino: the building's answers (properties "TI_..."),
// its altitude, its kind of work and its zones' categories in one row. The form is the
// canton's own and prints in Italian whatever the language of the report.
#include "reports/report_fill.h"
#include "reports/report_parts.h"

#include <memory>
#include <vector>

namespace calv {

class TElement;

inline constexpr const char *TicinoTableName = "kbmTessinSheet";
std::vector<FieldDef> TicinoFields();

// Empties the table and appends the row of the building and its heated zones.
void FillTicinoSheet(TMemTable &table, const TElement &building);

// Takes part under the proof with the Ticino option; its table serves the printed report only.
std::unique_ptr<IReportTableFiller> MakeTicinoFiller();

TReportPart BuildE1Tessin(TReportContext &c);

} // namespace calv
