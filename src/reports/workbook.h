#pragma once
// The cells of the Minergie and E2.A application workbooks: one sheet named as the official
// workbook's interface sheet, column B holding the figures (numbers as numbers, texts as
// texts), column A a short label per row, so that the user copies column B into the official
// workbook.
#include <optional>
#include <string>
#include <variant>
#include <vector>

namespace calv {

enum class TWorkbookKind { Minergie, E2A };

struct TWorkbookCell {
    int Row = 0;                             // 1-based, as the official sheet counts
    std::variant<double, std::string> Value; // an empty text leaves the cell empty
    std::string Label;
};

struct TWorkbook {
    TWorkbookKind Kind = TWorkbookKind::Minergie;
    std::string SheetName;
    std::vector<TWorkbookCell> Cells; // by row
};

} // namespace calv
