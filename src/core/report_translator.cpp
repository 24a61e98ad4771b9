/*
 * Replaces the texts of a report's objects, in place, with those of the current language, and
 * finds the extension that does so among a translator's extensions.
 */
#include "core/report_translator.h"

namespace calv {

TTranslaterForFastReport::TTranslaterForFastReport(TTranslater *translator, std::string keyPrefix)
    : TTranslaterExtension(translator, std::move(keyPrefix)) {
    Marker = "\"\"";
}

bool TTranslaterForFastReport::TranslateComponent(const std::any &component,
                                                  const std::string &key) {
    // The pointer form of any_cast gives null instead of throwing when component holds another
    // type, so other components pass through untouched.
    auto *const *report = std::any_cast<TReportTexts *>(&component);
    if (!report || !*report)
        return false;
    for (TReportTextObject &object : (*report)->Objects) {
        const std::string objectKey = KeyOfComponentName(object.Name);
        if (objectKey.empty())
            continue;
        bool rich = object.Rich;
        std::string text;
        TranslateText(objectKey, object.Text, text, rich, key);
        object.Text = std::move(text);
        object.Rich = rich;
    }
    return false;
}

TTranslaterForFastReport *ReportTranslator(TTranslater &translator) {
    // The first match wins; the translator's list keeps ownership of the returned pointer.
    for (const auto &extension : translator.Extensions())
        if (auto *report = dynamic_cast<TTranslaterForFastReport *>(extension.get()))
            return report;
    return nullptr;
}

} // namespace calv
