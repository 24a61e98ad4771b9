#pragma once
// The batch result file: every report table as one XML document, so that the results of a set
// of projects compare between program versions. Texts that change with the version or the
// installation and pictures are written as fixed placeholders.
#include "reports/report_tables.h"

#include <string>

namespace calv {

// The document's bytes (ISO-8859-1). A detail table holds the rows of its master's last row:
// the last zone's for the orientation, envelope-area and monthly tables, the last wall model's
// layers; the other reports' tables (Italian, cantonal forms) follow the standard ones. Call
// RefreshDerived on the tables first.
std::string CalculusXmlText(const TReportTables &tables);

// Writes the document to the file (through a temporary file renamed at the end), making its
// folder first; throws Error.
void WriteCalculusXml(const TReportTables &tables, const std::string &path);

// The text of one value as the file writes it: reals with "." and up to 15 significant digits,
// integers in decimal, "True"/"False", null empty.
std::string CalculusValueText(const FieldValue &value);

} // namespace calv
