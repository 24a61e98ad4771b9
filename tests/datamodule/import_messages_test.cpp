// The SBEM import's messages in the user's language: each kind found by its fixed words, its
// values put back in their places, a line of no known kind left as it is.
#include "datamodule/import_messages.h"

#include <gtest/gtest.h>

#include <string>

namespace calv {
namespace {

// The French defaults, as a dictionary without the rows gives them; German for one key.
std::string Dictionary(const std::string &key, const std::string &french) {
    if (key == "SbemImportProperty")
        return "unbekannte Eigenschaft im Block %1: %2 = %3";
    return french;
}

TEST(ImportMessages, EveryKindOfLineComesBackInTheLanguageWithItsValues) {
    const struct {
        const char *line, *shown;
    } cases[] = {
        {"invalid integer value for MULTIPLIER : 2.5, set to 0",
         "valeur entière incorrecte pour MULTIPLIER : 2.5, remplacée par 0"},
        {"invalid value for TYPE-ENV : Roofish", "valeur incorrecte pour TYPE-ENV : Roofish"},
        {"unknown property in WALL block : COLOUR = red",
         "unbekannte Eigenschaft im Block WALL: COLOUR = red"},
        {"unknown construction in DOOR block \"Main door\" : Timber",
         "construction inconnue dans le bloc DOOR « Main door » : Timber"},
        {"skiping block type [SMOKE-VENT] : vent 1", "bloc de type [SMOKE-VENT] ignoré : vent 1"},
        {"invalid U-VALUE for window of glass Single : 0.4",
         "valeur U incorrecte pour la fenêtre du vitrage Single : 0.4"},
        // A value holding the words of another kind stays a value.
        {"invalid value for unknown property in WALL block : x",
         "valeur incorrecte pour unknown property in WALL block : x"},
        {"unknown property in element Radiators : COOL-SSEER = 1",
         "propriété inconnue dans l'élément Radiators : COOL-SSEER = 1"},
        {"Warning: auto select HVAC VAV for DHW Water heater",
         "Attention : installation CVC VAV choisie pour l'ECS Water heater"},
        {"a line the reader never writes", "a line the reader never writes"},
    };
    for (const auto &c : cases)
        EXPECT_EQ(TranslateImportMessage(c.line, Dictionary), c.shown) << c.line;
}

} // namespace
} // namespace calv
