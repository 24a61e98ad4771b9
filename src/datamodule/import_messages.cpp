/*
 * Turns one English message line of the import into the user's language. The line is compared with
 * a table of patterns, and the first that matches the whole line supplies a dictionary key and a
 * French default. The caller's lookup turns these into a text with numbered markers, which are
 * then replaced by the values captured from the line. The table is the only shared state, and it
 * does not change once built.
 */
#include "datamodule/import_messages.h"

#include <regex>
#include <vector>

namespace calv {

namespace {

// One kind of message. The group numbers of Pattern are what the markers in French and in every
// translation refer to, so regrouping a pattern means renumbering its texts.
struct TImportMessage {
    const char *Pattern; // the English line, its values as groups
    const char *Key;
    const char *French; // %1, %2, %3: the groups in order
};

// The reader's messages, the most specific first.
const std::vector<TImportMessage> &ImportMessages() {
    // Built once, on the first call. Order matters: "invalid value for TYPE in W1 : 9" also fits
    // the general "invalid value for" row, which would capture "TYPE in W1" as its %1, so the
    // narrower row stands before it. Patterns holding a quote right after a parenthesis need the
    // R"x(...)x" form, since that pair would end a plain raw string.
    static const std::vector<TImportMessage> messages{
        {R"(invalid integer value for (.*) : (.*), set to (.*))", "SbemImportInteger",
         "valeur entière incorrecte pour %1 : %2, remplacée par %3"},
        {R"(invalid float value for (.*) : (.*), set to (.*))", "SbemImportFloat",
         "valeur numérique incorrecte pour %1 : %2, remplacée par %3"},
        {R"(invalid U-VALUE for window of glass (.*) : (.*))", "SbemImportGlassU",
         "valeur U incorrecte pour la fenêtre du vitrage %1 : %2"},
        {R"(invalid value for TYPE in (.*) : (.*))", "SbemImportType",
         "valeur incorrecte pour TYPE dans %1 : %2"},
        {R"(invalid value for (.*) : (.*))", "SbemImportValue", "valeur incorrecte pour %1 : %2"},
        {R"(unknown property in element (.*) : (.*) = (.*))", "SbemImportElementProperty",
         "propriété inconnue dans l'élément %1 : %2 = %3"},
        {R"(unknown property in (.*) block : (.*) = (.*))", "SbemImportProperty",
         "propriété inconnue dans le bloc %1 : %2 = %3"},
        {R"(Warning: auto select HVAC not found for DHW (.*))", "SbemImportNoHvacForDhw",
         "Attention : aucune installation CVC trouvée pour l'ECS %1"},
        {R"(Warning: auto select HVAC (.*) for DHW (.*))", "SbemImportHvacForDhw",
         "Attention : installation CVC %1 choisie pour l'ECS %2"},
        {R"x(DHW-GENERATOR "(.*)" not found for zone (.*))x", "SbemImportDhwGenerator",
         "générateur d'ECS « %1 » introuvable pour la zone %2"},
        {R"(INVALID type in CONSTRUCTION block : (.*))", "SbemImportConstructionType",
         "type incorrect dans le bloc CONSTRUCTION : %1"},
        {R"(Invalid List count for property in CONSTRUCTION block : (.*) = (.*))",
         "SbemImportListCount", "nombre de valeurs incorrect dans le bloc CONSTRUCTION : %1 = %2"},
        {R"(unknown construction in WALL block : (.*))", "SbemImportWallConstruction",
         "construction inconnue dans le bloc WALL : %1"},
        {R"x(unknown construction in DOOR block "(.*)" : (.*))x", "SbemImportDoorConstruction",
         "construction inconnue dans le bloc DOOR « %1 » : %2"},
        {R"(unknown glass in WINDOW block : (.*))", "SbemImportWindowGlass",
         "vitrage inconnu dans le bloc WINDOW : %1"},
        {R"(empty name in (.*) block, named (.*))", "SbemImportEmptyName",
         "nom vide dans un bloc %1, nommé %2"},
        {R"(repeated name in (.*) block : (.*))", "SbemImportRepeatedName",
         "nom répété dans un bloc %1 : %2"},
        {R"(skiping block type \[(.*)\] : (.*))", "SbemImportSkipped",
         "bloc de type [%1] ignoré : %2"},
        {R"(SKIPED WALL type for (.*) : Unknown type)", "SbemImportWallType",
         "paroi %1 ignorée : type inconnu"},
        {R"(Found unknown block type \[(.*)\] of name: (.*))", "SbemImportUnknownBlock",
         "type de bloc inconnu [%1] du nom : %2"},
        {R"(missing closing quote in line (.*) : (.*))", "SbemImportQuote",
         "guillemet fermant manquant à la ligne %1 : %2"},
        {R"(control characters replaced by blanks in line (.*))", "SbemImportControl",
         "caractères de contrôle remplacés par des blancs à la ligne %1"},
    };
    return messages;
}

} // namespace

std::string TranslateImportMessage(
    const std::string &line,
    const std::function<std::string(const std::string &, const std::string &)> &translate) {
    for (const TImportMessage &m : ImportMessages()) {
        std::smatch match;
        // The whole line must match, so extra text before the fixed words rules a row out. Groups
        // are greedy: in "invalid value for A : B : C" the first takes "A : B" and the second "C".
        // The match holds iterators into line, not into the temporary regex.
        if (!std::regex_match(line, match, std::regex(m.Pattern)))
            continue;
        std::string text = translate(m.Key, m.French);
        // The values in their places; a translation that lacks one keeps the others.
        std::string out;
        // A single pass over the template: inserted values go straight to out and are not scanned
        // again, so a value that itself contains "%2" stays as it was read.
        for (std::size_t i = 0; i < text.size(); ++i) {
            const char c = text[i];
            // A marker is one digit from 1 to 9, so "%12" is group 1 followed by a "2". A "%" at
            // the end or before any other character is copied as it is.
            if (c == '%' && i + 1 < text.size() && text[i + 1] >= '1' && text[i + 1] <= '9') {
                const auto group = static_cast<std::size_t>(text[i + 1] - '0');
                // The size counts the whole match as group 0: with two groups it is 3, and a "%3"
                // is dropped.
                if (group < match.size())
                    out += match[group].str();
                // Steps onto the digit; the loop's own increment then passes it.
                ++i;
                continue;
            }
            out += c;
        }
        return out;
    }
    return line;
}

} // namespace calv
