#pragma once
// The report translator: the fixed texts of the printed reports come from the same dictionary
// as every window's, under keys with the prefix "RPT_", a missing text showing its key with
// the language code between double quotes.
#include "core/translator.h"

#include <string>
#include <vector>

namespace calv {

// One text object of a report: its name carries the key between "__" marks ("me__Title");
// rich objects hold RTF.
struct TReportTextObject {
    std::string Name;
    std::string Text;
    bool Rich = false;
};

// What the window walk hands the extension: a report's text objects in the report's order.
struct TReportTexts {
    std::string Name;
    std::vector<TReportTextObject> Objects;
};

class TTranslaterForFastReport final : public TTranslaterExtension {
public:
    // Both markers are the double quote.
    TTranslaterForFastReport(TTranslater *translator, std::string keyPrefix);

    // A TReportTexts * in component: every object whose name holds a key gets the text of the
    // current language in place, a rich object plain text when its entry says it is not rich.
    // Always false: the translator goes on with its own handling.
    bool TranslateComponent(const std::any &component, const std::string &key) override;
    std::string ClassName() const override { return "TTranslaterForFastReport"; }
};

// The report extension the translator holds; nullptr when it has none.
TTranslaterForFastReport *ReportTranslator(TTranslater &translator);

} // namespace calv
