// The data module's small services to the reports and result windows: month names, the program
// and file lines of printed pages, labels, and the PDF catalogues.
#include "building/post_calc.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics_tables.h"
#include "datamodule/datamodule.h"
#include "datamodule/report_texts.h"

#include <array>
#include <cstddef>

namespace calv {

namespace {

// An index above Italian counts as French.
std::size_t CatalogueLanguage(int language) {
    // Both bounds are tested before the cast, because a negative index would turn into a huge
    // std::size_t and read outside the table.
    return language >= 0 && language <= 3 ? static_cast<std::size_t>(language) : 0;
}

} // namespace

std::string TdmCalvane::MonthName(int month) {
    // The qualified name reaches the free function; a bare MonthName would find this member again
    // and recurse without end.
    return calv::MonthName(month);
}

std::string TdmCalvane::SoftwareLine(int language) {
    // A negative language asks for the translator's current one; any other value lets a page be
    // printed in a language different from the interface's.
    if (language < 0)
        language = Translator().Language;
    const std::string program = ProgramName() + " v." + VersionText();
    switch (language) {
    case 1:
        return "Computerprogramm " + program;
    case 2:
    case 3:
        return "Software " + program;
    default:
        return "Logiciel " + program;
    }
}

std::string TdmCalvane::ProjectFileLine(int language) {
    if (language < 0)
        language = Translator().Language;
    // Languages 2 and 3 share one label, and every value without a case, 0 included, gets the
    // French one. With no project path only the label remains.
    switch (language) {
    case 1:
        return "Datei: " + m_projectPath;
    case 2:
    case 3:
        return "File: " + m_projectPath;
    default:
        return "Fichier: " + m_projectPath;
    }
}

std::string QhTitleText(int normIndex, const TTextLookup &translate) {
    // NormOf turns the raw index into a norm before the choice. The two fixed symbols read the
    // same in every language, so only the comparison title goes through the dictionary.
    switch (NormOf(normIndex)) {
    case NormSiaProof:
    case NormMinergie:
        return "Qh";
    case NormMinergieP:
        return "Qh-mp";
    default:
        return translate("QhTitleComparaison", "Qh,comp");
    }
}

std::string BoundaryLabelText(int adjacencyCode, long double depth, const TTextLookup &translate) {
    switch (adjacencyCode) {
    case AdjCodeOutside:
        return translate("Contre_Extern", "Extérieure");
    case AdjCodeGround:
        // A floor on the ground at depth 0 is not "-0 m" deep.
        if (depth <= 0)
            return translate("Contre_Terr", "Terrain");
        // The depth is counted positive downwards and the minus sign is added here: a depth of 2
        // reads "Terrain -2 m" in French.
        return translate("Contre_Terr", "Terrain") + " -" + FloatToText(depth) + " m";
    case AdjCodeHeatedSpace:
        return translate("Contre_Chau", "Zone chauffée");
    // Same French default as the case above but a key of its own, so a dictionary can word the two
    // differently.
    case AdjCodeHeated:
        return translate("Contre_Bat", "Zone chauffée");
    default:
        return translate("Contre_Non", "Non chauffé");
    }
}

std::string TdmCalvane::QhTitle() {
    // The lambda lends this module's dictionary to the free function, which therefore needs no
    // data module and can be called with another lookup.
    return QhTitleText(NormIndex(), [this](const std::string &key, const std::string &french) {
        return Translate(key, french);
    });
}

std::string TdmCalvane::BoundaryLabel(int adjacencyCode, long double depth) {
    return BoundaryLabelText(adjacencyCode, depth,
                             [this](const std::string &key, const std::string &french) {
                                 return Translate(key, french);
                             });
}

std::string TdmCalvane::CatalogueFileName(int kind) const {
    // Any other kind opens the thermal-bridge catalogue.
    const std::size_t row = kind >= 0 && kind <= 2 ? static_cast<std::size_t>(kind) : 0;
    // Without a translator the stored m_language decides. Both indexes are brought into range
    // before the table is read.
    return std::string(
        CatalogueFiles[row][CatalogueLanguage(m_translator ? m_translator->Language : m_language)]);
}

} // namespace calv
