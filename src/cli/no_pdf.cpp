// calvane-cli paints no page: when its PDF sibling is missing or cannot start, the report
// command says so.
#include "core/toolbox/error.h"
#include "reports/report_output.h"

namespace calv {

std::string RenderReportPdf(const TReportDocument &) {
    throw Error("PDF output needs calvane-cli-pdf, which paints the pages");
}

} // namespace calv
