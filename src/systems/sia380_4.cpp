// The SIA 380/4 lists. The identifiers of the energy carriers, distribution kinds and collector
// kinds are those projects store; the others were generated once for this program and never
// change, as stored choices refer to them.
#include "systems/sia380_4.h"

namespace calv {

// Keys, names and identifiers of the energy carriers are three parallel arrays: the same index
// means the same carrier in each. Index 16, for example, is SIAFuelElectricity, "Électricité" and
// the identifier starting 6EC0C83D. An entry added, removed or moved in one has to be changed
// alike in the other two. The compiler rejects more than 24 entries, but fewer compile and leave
// empty texts at the end.
const std::array<std::string_view, 24> SIAFuelTypeKeys = {
    "SIAFuelOil",
    "SIAFuelPropaneLiquid",
    "SIAFuelButaneLiquid",
    "SIAFuelAnthracite",
    "SIAFuelLignite",
    "SIAFuelSoftWood20",
    "SIAFuelHardWood20",
    "SIAFuelSoftWood50",
    "SIAFuelHardWood50",
    "SIAFuelRecentWood",
    "SIAFuelCharcoal",
    "SIAFuelPellets",
    "SIAFuelNaturalGas",
    "SIAFuelPropane",
    "SIAFuelButane",
    "SIAFuelBiogas",
    "SIAFuelElectricity",
    "SIAFuelWasteIncineration",
    "SIAFuelHeatRecoveryPAC",
    "SIAFuelCogeneration",
    "SIAFuelDistrictOil",
    "SIAFuelDistrictNaturalGas",
    "SIAFuelDistrictOilGas",
    "SIAFuelDistrictWood",
};

// Liquid and gaseous propane are separate carriers (indexes 1 and 13), as are the two forms of
// butane (2 and 14), so the shorter names are not duplicates. The accented letters take more than
// one byte in UTF-8: "Électricité" has 11 letters but a size of 13, which matters when text is cut
// or padded by size.
const std::array<std::string_view, 24> SIAFuelNames = {
    "Huile de chauffage EL",
    "Propane liquide",
    "Butane liquide",
    "Anthracite",
    "Lignite (briquettes)",
    "Bûches de bois tendre 20%",
    "Bûches de bois dur 20%",
    "Plaquette de bois tendre 50%",
    "Plaquette de bois dur 50%",
    "Plaquette fraîches",
    "Charbon de bois 5-35%",
    "Pellets",
    "Gaz naturel (kWh/m3)",
    "Propane",
    "Butane",
    "Biogaz (de 40 à 75% méthane)",
    "Électricité",
    "Usine d'incinération d'ordures",
    "PAC sur chaleur récupérée",
    "Centrale chaleur force",
    "Centrale de quartier au mazout",
    "Centrale de quartier au gaz naturel",
    "Centrale de quartier mixte mazout et gaz",
    "Centrale de quartier au bois",
};

// Two identifiers stand on each line, so index 12 opens the seventh line. A comma lost between two
// of them would join both into one text and shift every later identifier by one, without a compile
// error. They are in capitals and without braces, and a plain string_view comparison matches that
// form only.
const std::array<std::string_view, 24> SIAFuelIds = {
    "63E4BAF8-797C-4F64-ACDD-48977770C1A5", "6DEE2145-A5F7-4D7B-ADE1-9B4DB20952E3",
    "844A63FF-D602-4D01-94C7-001C9BA19F92", "1B779D24-80D8-44A9-B0ED-F8AD8DA86DEF",
    "455DDF79-A5AE-402F-882C-DEB219A5601B", "CBF81D19-DED6-4657-9E1B-0AA18722C288",
    "7C5D1E15-DF9B-4811-9FF7-7F9C4A90814D", "D293154B-346B-4213-B4AF-905C1B36116A",
    "5E50D34B-00E9-436A-9F68-CC9EF9C11222", "09210DE8-EFD0-4B5F-992D-C639ADA1D45E",
    "F190D357-5E5E-430B-9267-A8FA3E85F6E9", "D6C310DE-7570-495F-84FD-8E2D0C0B14E9",
    "7CD96326-0B3A-4770-8067-FE06F7ABAADF", "7E45A351-66C4-41C7-ABF1-18CC40454BDE",
    "4AE060DC-AA3C-45AF-BEC2-1D2CB8E3E9E2", "D47EAFC5-E1ED-4712-8738-38347A3CCF86",
    "6EC0C83D-85B6-4C1E-9A38-AE9EB6296ED9", "F0ACCFAF-C21F-4532-9A84-3AB1FECEBF68",
    "29E3F74C-58F3-4C6A-8200-7D7334A01877", "7142F949-43F4-44B0-8AF0-1AD30609435A",
    "BE3134AB-B0B2-4910-8FA4-3F73FA0058DB", "8C2F2E10-D0C8-44F1-A423-715B8A4235EA",
    "1AED9358-0286-44B6-97B9-0955DA766993", "7D05A3F8-BCFA-49BC-9001-9A266693F792",
};

// Parallel to the names and identifiers that follow. The number at the end of a key is the
// insulation in millimetres, not an index: SIACircHeatIsol10 is at index 2.
const std::array<std::string_view, 4> SIAHeatCirculationKeys = {
    "SIANoCircNoHeat", "SIACircHeat", "SIACircHeatIsol10", "SIACircHeatIsol20"};

// Entries 1 to 3 differ only after the last comma, so a shortened display would make them look
// alike.
const std::array<std::string_view, 4> SIAHeatCirculationNames = {
    "Distribution sans circulation ni chauffage des conduites",
    "Circulation d'eau chaude ou conduites chauffées, non isolées",
    "Circulation d'eau chaude ou conduites chauffées, isolation 10 mm",
    "Circulation d'eau chaude ou conduites chauffées, isolation 20 mm",
};

// Index 0 is the case without circulation or heated pipes; it has an identifier of its own and is
// a real choice, not a missing one.
const std::array<std::string_view, 4> SIAHeatCirculationIds = {
    "64A4A894-83EA-4445-801A-C69A6BAC71E7", "8DE98E4B-D927-4DB6-B15E-D596C56AD890",
    "AC118747-7351-4AAE-ADE0-0EAF4A2DA7AE", "6B0E4DC2-05C8-4FE8-9E89-901313155A18"};

// These keys have no "SIA" prefix, unlike those of the carriers and distribution kinds, so a
// search by prefix would miss them. The order is vacuum, glazed, unglazed in all three collector
// arrays.
const std::array<std::string_view, 3> SIASolarCaptorKeys = {"VideCaptor", "GlazedCaptor",
                                                            "NonGlazedCaptor"};

const std::array<std::string_view, 3> SIASolarCaptorNames = {
    "Capteurs sous vide", "Capteurs vitrés", "Absorbeurs non vitrés"};

const std::array<std::string_view, 3> SIASolarCaptorIds = {"3EFCA688-FE41-4589-B614-7FC5FF6F143B",
                                                           "ADC439E4-76A5-47CA-90F9-FF42844D37E6",
                                                           "267AD256-8B00-485D-938D-FD46AB817CAA"};

namespace {

// The profiles the method gives; the other room uses have none.
constexpr double OfficeHourly[24] = {0,   0,   0,   0,   0,   0,   0, 0.2, 0.4, 0.6, 0.8, 0.8,
                                     0.4, 0.6, 0.8, 0.8, 0.4, 0.2, 0, 0,   0,   0,   0,   0};
// The zeros stand first and last, so with a Monday to Friday working week entry 0 is Sunday. A
// profile starting on Monday would put the days off in the wrong places.
constexpr double OfficeWeekly[7] = {0, 1, 1, 1, 1, 1, 0};
// The twelve factors add up to 9.4, a mean of about 0.78 over the year.
constexpr double OfficeMonthly[12] = {0.8, 0.6, 1, 0.8, 0.6, 1, 0.6, 0.6, 1, 0.8, 1, 0.6};
constexpr double SchoolMonthly[12] = {0.8, 0.4, 1, 0.8, 0.4, 1, 0, 0.6, 1, 0.4, 1, 0.6};
// Each 1 is written out because a short list is filled up with zeros: {1} would mean one hour of
// use and 23 without. The same holds for the two arrays below.
constexpr double Always24[24] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1,
                                 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};
constexpr double Always7[7] = {1, 1, 1, 1, 1, 1, 1};
constexpr double Always12[12] = {1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1, 1};

} // namespace

// Fields go by position: identifier, name, two further texts that may be empty, then the hourly,
// weekly and monthly profiles. {} means no profile, and each of the three has to be tested by
// itself: the school room has months but neither hours nor days. Only four of the 44 rows have any
// profile, and the open-plan office is not one of them although the individual office is. The
// outer double braces are the std::array and the plain array inside it.
const std::array<TSIARoomUse, 44> SIARoomUses = {{
    {"6F021B41-81DE-462A-A5A8-5C7F1F0DAA59", "Séjour, chambre à coucher", "", "", {}, {}, {}},
    {"93EA2B39-66A1-489D-B90D-767F0FC3DC8A", "Cuisine", "", "", {}, {}, {}},
    {"2351B289-C185-44AB-9297-0F9892BF52B0", "Chambre d'hôtel", "", "", {}, {}, {}},
    {"6612C5B5-AB28-4E90-8B17-2CF96D771E03", "Réception, zone d'accueil", "", "", {}, {}, {}},
    {"51038AE3-4FDC-407E-8D10-440504584DA8", "Bureau individuel, collectif", "local d'archivage",
     "", OfficeHourly, OfficeWeekly, OfficeMonthly},
    {"5DC1AD43-519A-4A98-94A1-DB57F068B84C", "Bureau paysagé", "local d'archivage", "", {}, {}, {}},
    {"A429DF5B-B276-4830-B34D-1C69D8899A53", "Salle de réunion", "", "", {}, {}, {}},
    {"B9CD011E-C6A8-4060-B3E2-CF7960241E2D",
     "Hall des guichets, zone clientèle",
     "zone d'encaissement",
     "",
     {},
     {},
     {}},
    {"5C7B967A-BB05-4D16-9821-D5498FBCBCDA",
     "Salle d'école",
     "jardin d'enfants",
     "sans ventilation par les fenêtres",
     {},
     {},
     SchoolMonthly},
    {"88190C16-5836-4539-A388-9A2433AB5B3F", "Salle des maîtres", "", "", {}, {}, {}},
    {"53B4716E-ED99-4440-81BB-76C60F00F1E8", "Bibliothèque", "zone de lecture", "", {}, {}, {}},
    {"4B3E42C5-9C79-4E2D-BC85-7CA99FD2B16B", "Auditoire", "zone de démonstration", "", {}, {}, {}},
    {"89048B0D-13FB-46CA-B86B-31C2F4C5B965",
     "Locaux spéciaux",
     "zone de démonstration",
     "",
     {},
     {},
     {}},
    {"020200FA-9E14-4202-879E-4DA1CE859255", "Magasin de meubles", "", "", {}, {}, {}},
    {"EB2DA66F-5565-47BA-A774-3D17BD18E8F7", "Magasin d'alimentation", "", "", {}, {}, {}},
    {"38EBD418-5E3A-41AF-8709-6C3361408017", "Centre de bricolage", "", "", {}, {}, {}},
    {"E0DF4B01-4A2F-4923-BCAA-3093F7C1C6FC", "Supermarché (food/nonfood)", "", "", {}, {}, {}},
    {"48B43F7E-ED12-448F-9817-0F98F2C2DB0F", "Magasin grande surface", "", "", {}, {}, {}},
    {"178BE5D3-0EE5-470E-B82E-F96B82D1CBF1", "Bijouterie", "", "", {}, {}, {}},
    {"BBE33716-24E3-4B5B-9946-F8FF82AF7B7F", "Restaurant", "", "", {}, {}, {}},
    {"61C7E8D2-A537-43B2-B551-1BF21323ED0F", "Restaurant self-service", "buffet", "", {}, {}, {}},
    {"BE589E67-8633-4353-B34B-35AC199E57C8", "Cuisine de restaurant", "", "", {}, {}, {}},
    {"A954C440-A097-405E-9FC3-AAB507EDC9ED",
     "Cuisine de restaurant self-service",
     "buffet, comptoir",
     "",
     {},
     {},
     {}},
    {"63FEB5DE-1F6D-40BE-8840-1EFCFAD917B4", "Salle de spectacles", "", "", {}, {}, {}},
    {"96302211-B7D8-425A-9E07-B1F4FB8FA12F", "Salle omnisports", "", "", {}, {}, {}},
    {"0FFC6BDB-40E6-4691-9233-BDC005CB2D34", "Halle d'exposition", "", "", {}, {}, {}},
    {"4A576636-8434-49AB-9725-E26271B55CAC", "Chambre d'hôpital", "zone de lecture", "", Always24,
     Always7, Always12},
    {"E8188DDD-BB51-462B-BAEA-F4D226470A95", "Bureau de service hospitalier", "", "", {}, {}, {}},
    {"1733B17E-601F-41F0-9CE9-61E57364FB8C", "Locaux médicaux", "examens simples", "", {}, {}, {}},
    {"FF749108-0BD1-429B-BA7C-7F1F0B9937D6", "Production (travail lourd)", "", "", {}, {}, {}},
    {"FA5B9D2B-CB8E-4945-8200-D3F5FDA71B59",
     "Production (travail fin)",
     "travail de précision",
     "",
     {},
     {},
     {}},
    {"30BEA312-9E1F-4A94-9A90-BA6AD12187B4", "Entrepôt", "zone d'emballage", "", {}, {}, {}},
    {"0C17ECB5-0571-4349-B306-7F39EB835BFB",
     "Salle de gymnastique",
     "sport de compétition",
     "",
     {},
     {},
     {}},
    {"7C6D1C4B-55AF-4B04-8D1E-421D8404B108", "Salle de fitness", "", "", {}, {}, {}},
    {"84BD343B-89D1-4A00-ABA9-EDAC644F5C8F", "Piscine couverte", "", "", {}, {}, {}},
    {"46293E37-47EE-44F0-93C7-B26196646CC1",
     "Surface de dégagement",
     "couloirs d'hôpital",
     "",
     {},
     {},
     {}},
    {"64662A89-103E-4F20-B700-E35AEA191FDC",
     "Locaux annexes",
     "avec fonction \"lecture\"",
     "",
     {},
     {},
     {}},
    {"DDAFC5F1-1545-42B8-9D9D-06CEC792291C", "WC, salle de bain, douche", "", "", {}, {}, {}},
    {"C0B167E2-6FD2-46CB-9895-7EFE10CB25F9", "WC", "", "", {}, {}, {}},
    {"9C4A5DAA-AAF0-412D-8753-5DB8762D0497", "Vestiaires, douches", "", "", {}, {}, {}},
    {"7F9CE2E1-CAD1-49B3-A0E5-97C24F800C5D", "Garage collectif", "guichet", "public", {}, {}, {}},
    {"9A5A4F93-E68D-47DA-9A0E-B2D972DF68AF", "Buanderie, séchoir", "", "", {}, {}, {}},
    {"4F5EEA7E-4F60-4C23-89C1-14215255CC6C", "Chambre froide", "", "", {}, {}, {}},
    {"F069709E-2638-451D-994B-66A7F39493D7", "Salle de serveurs", "", "", Always24, Always7,
     Always12},
}};

// The ranges are plain text, and the rows of SIARoomUses carry no such code, so nothing here ties
// a room use to its group. The ranges are not continuous either: A33 to A39 fall between the first
// two.
const std::array<TSIAListEntry, 10> SIARoomUseGroups = {{
    {"4560F561-25AE-40C7-AC40-C41C728D93A7", "A10-A32"},
    {"28286FCF-86A3-41C3-A56A-306A663602B5", "A40-A44"},
    {"D68088ED-315E-4F1C-AC62-06334E058D54", "A50-A80"},
    {"9A2282DE-743A-4878-AFAD-AC24CEA4AEE8", "B21-B22"},
    {"5AEC027E-60B0-4F33-B76C-708717A75011", "B31-B33"},
    {"A4D1E58A-37DB-44A7-BF31-6EF8EEB55058", "B41-B63"},
    {"D3963811-74B1-4FA9-A587-7C7D274AA8FD", "C11-C33"},
    {"8F1E8238-78F2-47FD-9504-55CC7EFFEE79", "C42-C63"},
    {"CCA29F2F-DA4C-4982-BA4E-F50D3778B461", "D11-D63"},
    {"C030329A-572A-40E3-9F39-C02B4BC5D9E9", "E02-E73"},
}};

// The second name also contains "incandescence", so a search for part of a name cannot tell the
// first two apart; the identifier can.
const std::array<TSIAListEntry, 5> SIALampTypes = {{
    {"0156375F-C66F-42DA-BE90-7DD14A302D26", "lampe à incandescence"},
    {"56FA48E5-FDD6-4313-8DD9-A6B28AD5BEA9", "lampe halogène à incandescence"},
    {"6DF0DF0B-FD39-413E-94DD-48D76422DD99", "lampe fluocompacte"},
    {"CFEBE143-5B19-492C-BA46-87ADD8E542AB", "tube fluorescent"},
    {"66DC3763-BEC9-4FD9-8545-B75AA6C57AD3", "lampe à décharge"},
}};

// Runs from the most to the least use, with the normal case in the middle at index 1, not at 0.
const std::array<TSIAListEntry, 3> SIAUsagePatterns = {{
    {"A41D2EA1-21F9-4907-9AD0-29E5DF465B6C", "permanente"},
    {"CE7CDB3C-EE51-40E8-B267-82094FB9B716", "normale"},
    {"07873F3C-1B74-4316-9C84-574AF34E2E22", "sporadique"},
}};

// Runs from dark to bright, again with the middle value at index 1.
const std::array<TSIAListEntry, 3> SIARoomBrightness = {{
    {"D539E23D-EB2A-4A90-A628-DEAE388EC741", "sombre"},
    {"B56B950A-D7E0-43C8-97CA-371C9CB9B22C", "moyen"},
    {"A6746F6F-C61E-4881-A8F5-C33B036053B0", "clair"},
}};

// Not a scale: manual switching is at index 0, yet plain on/off switching comes at 3, after
// constant-light regulation at 2. Comparing indexes therefore says nothing about which control
// does more.
const std::array<TSIAListEntry, 6> SIALightingControls = {{
    {"6517583F-0C66-48E9-8AEE-D6BA555C2F68", "commutation manuelle"},
    {"5B4D7419-7936-438B-A9FB-4362F221548E",
     "commutation manuelle et arrêt automatique pendant la pause de midi"},
    {"C57A8E09-32B0-4140-9C90-18538833B211",
     "régulation à luminosité constante, sans mise en stand-by"},
    {"1A2621CA-6307-43F4-9B4C-FDA7B1CADCEE", "commutation enclenché/déclenché"},
    {"875959ED-85AF-4324-AC24-2F925F45F53A",
     "arrêt automatique en fonction de la luminosité diurne et enclenchement manuel"},
    {"46CB61CB-2B92-47AC-9D30-0C7FF7852076", "régulation permanente et mise en stand-by"},
}};

// "aucun" is an entry with its own identifier, so a choice of no presence control can be told from
// an identifier that is not found. The second entry only switches off; the third switches both on
// and off.
const std::array<TSIAListEntry, 3> SIAPresenceControls = {{
    {"9D29A93D-7C93-4DED-AD88-BD3187A4F38D", "aucun"},
    {"F765343A-1804-4916-B3CA-93ACB5CE82FE", "déclenchement automatique"},
    {"80E84BC4-6E65-4AB7-81EA-2EABDC43F5A2", "commutation I/O automatique"},
}};

// The index is not the number of speeds: one speed is at index 0, and day/night operation stands
// between it and two speeds.
const std::array<TSIAListEntry, 4> SIAFanModes = {{
    {"0272EB02-ED8F-45FA-95EF-2A6C6B381086", "1 vitesse"},
    {"63AE1B99-BEAB-4425-A412-FA55CF3EFD61", "régimes diurne/nocturne"},
    {"87BB17D0-A07B-4B98-9103-17B47E23F793", "2 vitesses"},
    {"3398DE4E-A69D-40A4-ADDD-82F484C2A32C", "régime variable"},
}};

} // namespace calv
