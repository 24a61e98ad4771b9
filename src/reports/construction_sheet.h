#pragma once
// The printed sheet of a construction as a report document: its name, the conditions and the U
// value it was calculated with, the drawing of its layers and profiles, the condensation verdict
// and one table of the layers with the temperature and vapour pressures at each face, laid out
// to stand on one A4 page.
#include "refdata/construction.h"
#include "refdata/construction_edit.h"
#include "reports/printed_sheet.h"
#include "reports/report_document.h"

#include <cstddef>
#include <functional>
#include <string>

namespace calv {

// The layers the sheet holds on its one page; the construction editor takes no more.
inline constexpr std::size_t ConstructionSheetMaxLayers = 30;

// What the sheet takes from the window that prints it.
struct TConstructionSheetPage {
    std::string ProgramLine, FileLine, PrintedAt; // the page header's lines
    std::string ExteriorSide;                     // "contre extérieur", ... in the user's language
    std::string DrawingPng;                       // the editor's drawing, empty for none
    int DrawingWidth = 0, DrawingHeight = 0;      // its size in pixels
};

// A text of the dictionary by its whole key, with its French default.
using TSheetTranslate = std::function<std::string(const std::string &key, const std::string &)>;

// title: the construction's name, the sheet's heading and the report's name. result: the
// editor's calculation of the same sections under the same conditions (U, Rsi, Rse).
TReportDocument ConstructionSheetDocument(const std::string &title, const TConstructionSheet &sheet,
                                          const TConstructionConditions &conditions,
                                          const TConstructionResult &result,
                                          const TConstructionSheetPage &page,
                                          const TSheetTranslate &translate);

} // namespace calv
