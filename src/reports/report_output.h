#pragma once
// Where a composed report goes outside the windows: PDF, HTML or text.
#include "reports/report_document.h"

#include <functional>
#include <string>

namespace calv {

// The PDF of a document, laid out as the preview shows it. The window libraries define it;
// a program built without them throws Error.
std::string RenderReportPdf(const TReportDocument &document);

enum class TReportFormat { Pdf, Html, Text };

struct TReportRequest {
    TReportFormat Format = TReportFormat::Text;
    std::string File; // empty: text on the standard output
    int Language = 0;
    bool Models = false; // the report of the wall and window models alone
};

using TPdfRenderer = std::function<std::string(const TReportDocument &)>;

} // namespace calv
