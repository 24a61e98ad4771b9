// The NCM vocabularies, transcribed entry by entry; an entry's position is its index.
#include "refdata/ncm.h"

namespace calv {

// Compliance documents
const std::array<std::string_view, 4> SBEMComplianceNames = {
    "England and Wales Building Regulations Part L", // 0
    "Scottish Building Regulations",                 // 1
    "Northern Ireland Building Regulations Part F",  // 2
    "EPBD Asset Rating",                             // 3
};
// Identifiers run parallel to SBEMComplianceNames, and the rows of SBEMComplianceRules at the end
// follow the same order. Index 2 is therefore the Northern Ireland document here, in the names and
// in the rule that admits only "Belfast". Moving an entry means moving it in all three tables. The
// declared size guards only one way: an extra entry fails to compile, but a dropped one leaves an
// empty string_view in the last slot without an error.
const std::array<std::string_view, 4> SBEMComplianceIds = {
    "BF57434A-CA73-414F-BA0E-3D95756A6F9B", // 0
    "88C6EB07-5937-43AB-98E1-C882DD9A6280", // 1
    "B7C08442-1FF6-4CC5-9692-52B5A10B2443", // 2
    "86FA0943-9589-45FE-8726-A20FADB86013", // 3
};

// Weather locations (two entries share the code "GLA")
const std::array<std::string_view, 15> SBEMWeatherCodes = {
    "BEL", // 0
    "BIR", // 1
    "CAR", // 2
    "EDI", // 3
    "GLA", // 4
    "LEE", // 5
    "LON", // 6
    "MAN", // 7
    "NEW", // 8
    "NOR", // 9
    "NOT", // 10
    "PLY", // 11
    "GLA", // 12
    "SOU", // 13
    "SWI", // 14
};
// The name tells apart the two entries that share the code "GLA": index 4 is "Glasgow" and index
// 12 is "Scotland". A front-to-back search of SBEMWeatherCodes for "GLA" stops at 4 and does not
// reach 12, so the Scottish entry has to be picked by name, identifier or index. The difference
// matters because the Scottish compliance rule admits 12 only, while the England and Wales rule
// admits 4 and leaves out 12.
const std::array<std::string_view, 15> SBEMWeatherNames = {
    "Belfast",     // 0
    "Birmingham",  // 1
    "Cardiff",     // 2
    "Edinburgh",   // 3
    "Glasgow",     // 4
    "Leeds",       // 5
    "London",      // 6
    "Manchester",  // 7
    "Newcastle",   // 8
    "Norwich",     // 9
    "Nottingham",  // 10
    "Plymouth",    // 11
    "Scotland",    // 12
    "Southampton", // 13
    "Swindon",     // 14
};
// The compliance rules refer to locations by bare index, so these positions are part of their
// meaning. The default 6 is "London" and 12 is "Scotland". If a location were inserted at index 5
// in the three weather tables, London would become 7, and a rule still saying 6 would select
// Leeds. Sets and defaults in SBEMComplianceRules must be renumbered together with any change of
// order here.
const std::array<std::string_view, 15> SBEMWeatherIds = {
    "C9D227AE-8972-44A5-B8D7-59BCBE2BCD42", // 0
    "EE2AF215-6552-4253-A8E3-144208F1040D", // 1
    "274B743A-347A-41B8-BE53-96D74FDC3214", // 2
    "98CB6878-64BA-430F-B56B-0F981177AA10", // 3
    "1F3EEC63-2691-4EDD-A4B1-5954ABD0D429", // 4
    "C9DC9663-B394-4F45-9EBE-68F9C423470E", // 5
    "5C96A16A-4C9B-493C-8427-6C5D5D9E0E71", // 6
    "D99563AD-7D17-4631-8EF8-4403D6132706", // 7
    "214AEB37-6AA9-45F7-8FBF-C8693A3C640E", // 8
    "DD8CF19E-1A2E-4F80-B282-94E793AD65D9", // 9
    "BE516D15-8C9E-4240-BD91-9D28E00978DF", // 10
    "61C952FF-5908-40FB-9021-7D16F9898766", // 11
    "089042C9-B828-419E-BA6F-ED9C2A560E3B", // 12
    "7CBF9A6F-604A-49D0-9375-3C8A6DA2E9F3", // 13
    "1CB264AB-E18E-497A-BBEA-C246AAEA7F71", // 14
};

// Building-regulation stages
const std::array<std::string_view, 2> SBEMBRStageNames = {
    "As designed", // 0
    "As built",    // 1
};
// The stage sets in SBEMComplianceRules hold indices into this pair. The first three documents
// admit 0 and 1, and their rows end in 0, "As designed". The EPBD row admits only 1 and ends in 1,
// "As built". Swapping the two stages without changing the rules would turn that restriction
// round.
const std::array<std::string_view, 2> SBEMBRStageIds = {
    "B61DE73A-A67A-4528-817A-CA97DADADA34", // 0
    "47F8EA52-38BB-4672-BDEF-D9074E25D68D", // 1
};

// S6 building types
const std::array<std::string_view, 3> SBEMBRS6BTypeNames = {
    "Other buildings",                       // 0
    "Shell and fit out buildings",           // 1
    "Extensions to the insulation envelope", // 2
};
// Paired by index with SBEMBRS6BTypeNames: "Shell and fit out buildings" is index 1 in both
// arrays. Index 0 is the general entry, "Other buildings", so a zero-initialised index already
// denotes a real type and cannot serve as a marker for "not set".
const std::array<std::string_view, 3> SBEMBRS6BTypeIds = {
    "2F94628C-E8E5-4FD8-A666-689A72629B9C", // 0
    "00ABB308-88FA-4792-9BDF-A26B18C60C39", // 1
    "947BF5C7-63DE-46B9-B31C-65CECCEC0DA9", // 2
};

// Building types
const std::array<std::string_view, 29> SBEMBldTypeNames = {
    "AIRPORT TERMINALS",                          // 0
    "BUS STATION/TRAIN STATION/SEAPORT TERMINAL", // 1
    "COMMUNITY/DAY CENTRE",                       // 2
    "CROWN AND COUNTY COURTS",                    // 3
    "DWELLING",                                   // 4
    "EMERGENCY SERVICES",                         // 5
    "FURTHER EDUCATION UNIVERSITIES",             // 6
    "HOSPITAL",                                   // 7
    "HOTEL",                                      // 8
    "INDUSTRIAL PROCESS BUILDING",                // 9
    "LAUNDRETTE",                                 // 10
    "LIBRARIES/MUSEUMS/GALLERIES",                // 11
    "MISCELLANEOUS 24HR ACTIVITIES",              // 12
    "NURSING RESIDENTIAL HOMES AND HOSTELS",      // 13
    "OFFICE",                                     // 14
    "PRIMARY HEALTH CARE BUILDINGS",              // 15
    "PRIMARY SCHOOL",                             // 16
    "PRISONS",                                    // 17
    "RESTAURANT/PUBLIC HOUSE",                    // 18
    "RETAIL",                                     // 19
    "RETAIL WAREHOUSES",                          // 20
    "SECONDARY SCHOOL",                           // 21
    "SOCIAL CLUBS",                               // 22
    "SPORTS CENTRE/LEISURE CENTRE",               // 23
    "SPORTS GROUND ARENA",                        // 24
    "TELEPHONE EXCHANGES",                        // 25
    "THEATRES/CINEMAS/MUSIC HALLS AND AUDITORIA", // 26
    "WAREHOUSE AND STORAGE",                      // 27
    "WORKSHOPS/MAINTENANCE DEPOT",                // 28
};
// Entry i identifies the building type at SBEMBldTypeNames[i], so "OFFICE" at 14 goes with the
// identifier at 14. The names are in alphabetical order, which makes the middle of the list the
// natural place for a new type, but inserting there shifts every later index. Any stored index
// would then point at its neighbour. Names need a whole-string comparison, because "RETAIL" (19)
// is also the beginning of "RETAIL WAREHOUSES" (20).
const std::array<std::string_view, 29> SBEMBldTypeIds = {
    "ABDF1355-35D9-4756-B548-10774F34C604", // 0
    "F446A044-4F70-4F2C-86F8-CB3256D9A31C", // 1
    "677CBE29-3082-454B-A709-D6014F2F3513", // 2
    "9A61C4B1-3607-49B5-9E35-84CCB73FEF78", // 3
    "71310F75-2234-4400-9ED9-73E5021E9D92", // 4
    "0E3C9BD2-A361-4D73-AE13-339FBBE376B6", // 5
    "74E401B4-1292-4648-88DB-6B93AA95A839", // 6
    "93EA40E1-13A2-4A2E-BC9C-4ED2194FDF65", // 7
    "C88D7ECC-C500-44E5-92C2-88A92DA7BE8F", // 8
    "5E5A4E67-BBE2-4B55-8FB6-C698297CF0AA", // 9
    "70B57636-7160-4343-A020-B16A8C496DCA", // 10
    "98E19903-6380-449B-A49B-2D3562E0132F", // 11
    "A5B2BE96-9B4D-4346-8958-37D8461CEB28", // 12
    "E186549C-31D5-45A2-903D-01537A48D4CE", // 13
    "B034EAC3-C774-48DD-86E4-2DFEF8D2B7B2", // 14
    "FE9271A2-FC4F-4CC8-B9BE-F0FFE087811F", // 15
    "BA3157BE-A144-41BE-9715-05F684FF6A5E", // 16
    "82A139A8-BC36-4F38-99E8-AA9FC007240F", // 17
    "7B856294-A58E-4AC0-81E6-4A70F2918F19", // 18
    "5A8DF41B-710A-41D3-923E-EE6B18D40B70", // 19
    "80435327-195B-4E27-8793-DF421405A99D", // 20
    "96F99949-0745-4D05-9A6E-C7E45271BD7F", // 21
    "C14B6642-E372-43BE-AA47-23CD0B3545DA", // 22
    "BCD55BD9-3466-4DE9-ABD0-1505D78FC479", // 23
    "F3D87FCB-34DD-44C3-89CC-27206E518909", // 24
    "F036CE75-84F9-4BE6-95D1-FFEC836130AA", // 25
    "3D81DE59-8293-4C9B-8CFB-98EE537D2AF6", // 26
    "C3C52F20-8FD5-43C3-A5E6-C6E97E05D294", // 27
    "C5F3111D-38F3-4F81-815F-7FD1DB068661", // 28
};

// Activities
const std::array<std::string_view, 67> SBEMActivityNames = {
    "A&E consulting/treatment/work areas",                                // 0
    "Baggage Reclaim area",                                               // 1
    "Bathroom",                                                           // 2
    "Bedroom",                                                            // 3
    "Cell (police/prison)",                                               // 4
    "Cellular office",                                                    // 5
    "Changing facilities",                                                // 6
    "Check in area",                                                      // 7
    "Circulation area (corridors and stairways)",                         // 8
    "Circulation area (corridors and stairways) - non public",            // 9
    "Circulation area (corridors and stairways) - non-public/restricted", // 10
    "Classroom",                                                          // 11
    "Common circulation areas",                                           // 12
    "Common room/staff room/lounge",                                      // 13
    "Consulting room",                                                    // 14
    "Consulting/treatment areas",                                         // 15
    "Data Centre",                                                        // 16
    "Diagnostic Imaging",                                                 // 17
    "Display area",                                                       // 18
    "Dry sports hall",                                                    // 19
    "Eating/drinking area",                                               // 20
    "Fitness Studio",                                                     // 21
    "Fitness suite/gym",                                                  // 22
    "Food preparation area",                                              // 23
    "Hall/lecture theatre/assembly area",                                 // 24
    "High density IT work space",                                         // 25
    "Hydrotherapy pool hall",                                             // 26
    "Ice rink",                                                           // 27
    "Industrial process area",                                            // 28
    "Intensive care/high dependency",                                     // 29
    "IT equipment",                                                       // 30
    "Laboratory",                                                         // 31
    "Laundry",                                                            // 32
    "Meeting room",                                                       // 33
    "Offices",                                                            // 34
    "Open plan office",                                                   // 35
    "Operating theatre",                                                  // 36
    "Patient accommodation (Day)",                                        // 37
    "Patient accommodation (wards)",                                      // 38
    "Performance area (stage)",                                           // 39
    "Physiotherapy Studio",                                               // 40
    "Plant room",                                                         // 41
    "Post Mortem Facility",                                               // 42
    "Public circulation areas",                                           // 43
    "Reception",                                                          // 44
    "Sales area - chilled",                                               // 45
    "Sales area - electrical",                                            // 46
    "Sales area - general",                                               // 47
    "Security check area",                                                // 48
    "Speculative industrial space",                                       // 49
    "Speculative office space",                                           // 50
    "Speculative retail space",                                           // 51
    "Storage area",                                                       // 52
    "Storage area - chilled",                                             // 53
    "Storage area - cold room (<0degC)",                                  // 54
    "Swimming pool",                                                      // 55
    "Tea making",                                                         // 56
    "Toilet",                                                             // 57
    "Waiting room",                                                       // 58
    "Ward common room/staff room/lounge",                                 // 59
    "Ward offices",                                                       // 60
    "Warehouse sales area - chilled",                                     // 61
    "Warehouse sales area - electrical",                                  // 62
    "Warehouse sales area - general",                                     // 63
    "Warehouse storage",                                                  // 64
    "Warehouse storage - chilled",                                        // 65
    "Workshop - small scale",                                             // 66
};
// Several activity names differ by little, so a lookup must compare the whole name before taking
// the identifier at the same index. Entry 8 is a prefix of 9 and 10, and those two part only at
// "non public" and "non-public/restricted". The names are alphabetical only when case is ignored:
// "IT equipment" (30) follows "Intensive care/high dependency" (29), although a capital T sorts
// before a small n in ASCII. A binary search with the plain string_view comparison would therefore
// be unreliable on SBEMActivityNames.
const std::array<std::string_view, 67> SBEMActivityIds = {
    "419A5C0A-A542-4C93-A247-E32B09A98052", // 0
    "4C65E297-A942-46C8-A221-F805312487B6", // 1
    "0A32AE7D-4C02-4DC8-A8C0-441E0A7E324B", // 2
    "D417CD4C-F40C-48F4-9069-A1D701A3EB0C", // 3
    "5618174A-F42C-469A-A670-6E20B3367FEB", // 4
    "DD8AE83C-AF13-4D03-B768-7BB294815DF7", // 5
    "3334B0DD-E494-49C3-9C3A-8D7377336778", // 6
    "75B7E53D-516C-4283-9A87-E063489AEDCC", // 7
    "72DE4F6B-752E-4AE3-A918-058D157A621F", // 8
    "D7767C6E-BFA2-485E-8CCD-EB9E6AE78013", // 9
    "422140C9-5A55-4503-BFB4-FAA5E4DF376D", // 10
    "F1403F75-E0B6-426C-8465-FC6AF51EE76D", // 11
    "5212892F-CCE8-42BA-BCCD-4CDEC5692249", // 12
    "5AD0707D-5017-40E6-9643-9EB3681348E4", // 13
    "3E5553A8-900B-4E16-86C1-CA3E0A1A9970", // 14
    "7EC10FA1-36C9-41F0-9890-C058387694BD", // 15
    "229ED25C-2971-410A-9248-F3ECEE2B46EA", // 16
    "1F55E139-EC67-47DF-BAAB-1C0C2310E427", // 17
    "8D52095A-7025-492C-B199-425CC2BEEEF9", // 18
    "CC4573F3-DE7E-4638-BE9D-95D9088A7117", // 19
    "49625F7D-A755-44A2-A910-876EFBC5826A", // 20
    "44BFFA66-1458-4113-A030-42CD3CE0EE79", // 21
    "5A228323-08B5-43DC-ABE6-950E57D2F5DB", // 22
    "EE1D2CB4-DA57-40CC-979C-BDF978043871", // 23
    "34755023-C93B-46B7-901C-2DEC9883F143", // 24
    "524EEF85-FA96-49F8-99F7-36C9162B9D98", // 25
    "6C54CFBB-5270-4886-B893-AF60D9EFEC72", // 26
    "4A8C8E98-678B-4E9C-A221-7C5C12598466", // 27
    "EAF55201-099C-40AC-AA39-75DEC072A7B8", // 28
    "AB6CA000-5EB3-4A74-BE90-C5EF821CBB07", // 29
    "5F75741B-F102-4422-B5B9-8CD06FDF83E4", // 30
    "39E05D6B-40AF-40AA-BD2D-C4D8C8EFCE12", // 31
    "3B17EDDB-6899-40A1-92D5-C816719EF172", // 32
    "B048733E-CD2B-4495-8137-5FE9640D7291", // 33
    "6F74976C-CB6B-4D1E-ACAB-313279184716", // 34
    "288F405A-7483-4FF3-86D4-8DB8373604E3", // 35
    "903DB10C-978A-4B7A-8015-B85E9BDCCE4B", // 36
    "95236C7E-62B2-483E-B3B8-947D4F104834", // 37
    "50EDC727-44CE-420D-9850-C7C555E01245", // 38
    "AA936847-65BE-4657-9D60-23E05F8C5DBE", // 39
    "033836DF-51DA-4943-921C-CDF5D6597FAF", // 40
    "C07C6BBF-5C22-42A2-B0DE-C6D6557E58F0", // 41
    "444266BB-8704-49A4-B172-AAED037C6134", // 42
    "685B8D1F-FBEB-414D-96FD-7B2158F864F5", // 43
    "D71D5BC9-68C3-4178-AD24-611401A87FB7", // 44
    "AC58BDBD-F9F6-492F-B980-391D8B92D9E4", // 45
    "629AD91D-8622-4548-A361-508976814309", // 46
    "81D379FF-30F1-47CC-B2E0-7C8AF97EABAF", // 47
    "34E8308D-ED7C-4FEF-AF95-A24E11B3F956", // 48
    "0F040B2B-E9B9-48E6-8E18-9AB33CBF1D1E", // 49
    "FE729B07-E2A0-4F88-AB1D-27F053EBF762", // 50
    "E45912D2-DF22-4485-B35E-07E126AEAF09", // 51
    "44315002-F70A-4622-A7B1-070BD1B53D6F", // 52
    "2CD40ECD-3402-457E-B07B-8A983B42DFF5", // 53
    "B5ECF75C-DDB4-49FB-8C92-D6664AF6A05E", // 54
    "3E6AA07D-2C9E-4D25-AFC6-6831C5102C55", // 55
    "BC1F93CB-C590-4992-AD43-3CC2DD98F0B8", // 56
    "B73D23B6-1B9C-4CE1-814A-5507A15EC6FA", // 57
    "423AB265-2A72-463D-8D26-344BB4F5E7E3", // 58
    "A538294A-E8C5-45C7-B6A1-8FF3F68496FF", // 59
    "08F1E5AF-A71D-4419-8ECC-A139390CBD30", // 60
    "EA80B5C8-794F-4692-B4FA-98F0904CF21F", // 61
    "2A6689A3-CDAD-43A6-9B6E-A8680DD34121", // 62
    "79F36456-F63D-4A44-B7FB-769B3FD99E0C", // 63
    "4537D282-D466-4FE7-8F14-6F16E466BF8A", // 64
    "336EEC1C-472E-4AE7-B1F2-CD72CE9B6D98", // 65
    "FC846852-90D9-47EE-8F98-EF907D69DB59", // 66
};

// Fuels
const std::array<std::string_view, 12> SBEMFuelNames = {
    "Natural gas",                           // 0
    "LPG",                                   // 1
    "Biogas",                                // 2
    "Oil",                                   // 3
    "Coal",                                  // 4
    "Biomass",                               // 5
    "Grid supplied electricity",             // 6
    "Grid displaced electricity",            // 7
    "Waste heat",                            // 8
    "Anthracite",                            // 9
    "Smokeless fuel (inc coke)",             // 10
    "Dual fuel appliances (mineral + wood)", // 11
};
// Fuel order is neither alphabetical nor strictly grouped: coal is 4, while anthracite and
// smokeless fuel are 9 and 10. Indices therefore cannot be tested as ranges to find, say, the
// solid fuels. The two electricity entries, supplied (6) and displaced (7), are separate fuels
// with separate identifiers and must not be merged on the word "electricity".
const std::array<std::string_view, 12> SBEMFuelIds = {
    "2511C810-5B10-48BA-86EE-E52BE56BE5B3", // 0
    "53F7C064-E2CA-4CF2-8601-61009356F726", // 1
    "A6DB3273-E8E1-4C55-B896-3605BE2DB0A2", // 2
    "75162142-AE88-4BBD-8263-6E4D19DCC751", // 3
    "F29ECA2B-3A88-4B0D-AAA4-FA1F134D06BA", // 4
    "B7F75F45-D714-4FAC-8A12-8C1E5A30E25F", // 5
    "733FDFEC-A7E5-42E8-896E-659C82933459", // 6
    "013B347C-A0D3-4D12-A17C-742C2471BEF9", // 7
    "11EDBDA1-AC00-4F8D-8D78-B326DD221A2A", // 8
    "07AA2DAD-91FA-43D0-846A-F88B9D0505A7", // 9
    "00200DD3-F867-4B88-A845-83B4ADE090B8", // 10
    "95E03D7E-289A-4956-8C67-D87686F89B53", // 11
};

// AHU leakage classes, with the leakage value of each class
const std::array<std::string_view, 4> SBEMAHULeakageNames = {
    "Not tested, use default leakage", // 0
    "Class B",                         // 1
    "Class A",                         // 2
    "Class Worse than A",              // 3
};
// Values are fractions, read with the same index as SBEMAHULeakageNames. The order does not follow
// tightness: class B (1) has 0.02, class A (2) has 0.06 and worse than A (3) has 0.15, so a higher
// index among the tested classes means more leakage, but index 0 breaks the run. "Not tested"
// takes 0.15, the same as the worst class. Because 0.15 occurs twice, a value cannot be turned
// back into a class; keep the index.
const std::array<long double, 4> AHULeakageValue = {
    0.15L, // 0
    0.02L, // 1
    0.06L, // 2
    0.15L, // 3
};
// Third of the parallel AHU arrays. Entries 0 and 3 have equal leakage values but different
// identifiers, so an untested unit remains distinguishable from one tested as worse than class A.
// Merging them because their numbers agree would lose that distinction.
const std::array<std::string_view, 4> SBEMAHULeakageIds = {
    "DDA930F4-5C87-4F18-B250-49B958DD082E", // 0
    "E78F2BB6-023B-4A35-ABEE-77655A7B8E8A", // 1
    "1A2EBF9C-E6F9-43E0-AF69-121C4E13D417", // 2
    "103BAE97-D000-4B94-9B53-EC4CBB0AACD6", // 3
};

// CEN leakage classes, with the leakage value of each class
const std::array<std::string_view, 5> SBEMCENLeakageNames = {
    "Not CEN, use default leakage", // 0
    "Class L1",                     // 1
    "Class L2",                     // 2
    "Class L3",                     // 3
    "Class Worse than L3",          // 4
};
// Indexed like SBEMCENLeakageNames, with 0 again taking the value of the worst class: both 0 and 4
// give 0.06. From L1 to worse than L3 the values rise 0.001, 0.007, 0.02, 0.06. AHU and CEN
// indices are not interchangeable even though both tables start with a default: index 1 gives
// 0.001 here but 0.02 in AHULeakageValue. The L suffix makes each literal a long double from the
// start, instead of a double that is rounded first and widened afterwards.
const std::array<long double, 5> CENLeakageValue = {
    0.06L,  // 0
    0.001L, // 1
    0.007L, // 2
    0.02L,  // 3
    0.06L,  // 4
};
// One entry longer than the AHU set, so a loop bound or range check must come from this array's
// own size. Index 4, "Class Worse than L3", is valid here but lies past the end of the AHU arrays,
// where operator[] would be undefined behaviour.
const std::array<std::string_view, 5> SBEMCENLeakageIds = {
    "3021D87A-0B9D-4A39-8874-F5D90349CC8D", // 0
    "CEA866E6-37EB-455A-8B32-01AD6529CB51", // 1
    "95776A63-8D64-40A8-8751-EA32D14445FF", // 2
    "EE18A819-702F-4ADF-A4D7-E336B3C86513", // 3
    "3478F3FE-0E52-47C2-B580-7306855E9A24", // 4
};

// Heat-recovery systems, with the default seasonal efficiency of each
const std::array<std::string_view, 5> SBEMHeatRecoveryNames = {
    "No heat recovery",                   // 0
    "Plate heat exchanger (Recuperator)", // 1
    "Heat-pipes",                         // 2
    "Thermal wheel",                      // 3
    "Run around coil",                    // 4
};
// Efficiencies are fractions of one, not percentages: a run around coil (4) gives 0.5, meaning
// half. Index 0, "No heat recovery", gives 0.0, so a formula that multiplies by this value needs
// no special case for it, but one that divides by it does. Plate exchangers (1) and thermal wheels
// (3) share 0.65, so the system type cannot be recovered from its efficiency.
const std::array<long double, 5> HeatRecoverySEFF = {
    0.0L,  // 0
    0.65L, // 1
    0.6L,  // 2
    0.65L, // 3
    0.5L,  // 4
};
// Shares its index with SBEMHeatRecoveryNames and HeatRecoverySEFF. "Heat-pipes" is index 2 in all
// three, which gives 0.6 and the identifier at 2. "No heat recovery" has an identifier of its own,
// so the absence of a system can be recorded as a choice like the others.
const std::array<std::string_view, 5> SBEMHeatRecoveryIds = {
    "F18BD4A6-8DCF-4FFB-99AF-2F28016F2CC3", // 0
    "DE446276-C8F5-4CCD-A24E-4A7F20D78E66", // 1
    "089B469C-8194-4D5B-B0D7-37D29E9010ED", // 2
    "766D02B0-9A3D-41A1-AD69-D04EC129AD6E", // 3
    "91217E27-F280-4557-8C18-F95D9701CC7A", // 4
};

// Lamp types: codes of columns 0 and 1 (two types have none in column 1), names, identifiers
const std::array<std::array<std::string_view, 2>, 10> SBEMLampTypeCodes = {{
    {"C-F-COMPACT", ""},                      // 0
    {"C-HIGH-P-MERCURY", "I-HIGH-P-MERCURY"}, // 1
    {"C-HIGH-P-SODIUM", "I-HIGH-P-SODIUM"},   // 2
    {"C-METAL-HALIDE", "I-METAL-HALIDE"},     // 3
    {"C-T05-F-T-H", "I-T05-F-T-H"},           // 4
    {"C-T08-F-H-H", "I-T08-F-H-H"},           // 5
    {"C-T08-F-H-L", "I-T08-F-H-L"},           // 6
    {"C-T08-F-T-H", "I-T08-F-T-H"},           // 7
    {"C-T12-F-H-L", "I-T12-F-H-L"},           // 8
    {"GLS", ""},                              // 9
}};
// Names line up with the rows of SBEMLampTypeCodes, and for the tubes the differences are small.
// Rows 5 and 6 differ in name only by the ballast, high frequency against standard, and in code
// only by the last letter, H against L. Rows 5 and 7 differ only by the coating. A match on "T8"
// alone would stop at row 5 for all three, so compare the full text.
const std::array<std::string_view, 10> SBEMLampTypeNames = {
    "Compact fluorescent",                                                               // 0
    "High pressure mercury",                                                             // 1
    "High pressure sodium",                                                              // 2
    "Metal halide",                                                                      // 3
    "T5 (16 mm diameter) triphosphor coated fluorescent tube, high frequency ballast",   // 4
    "T8 (25 mm diameter) halophosphate coated fluorescent tube, high frequency ballast", // 5
    "T8 (25 mm diameter) halophosphate coated fluorescent tube, standard ballast",       // 6
    "T8 (25 mm diameter) triphosphor coated fluorescent tube, high frequency ballast",   // 7
    "T12 (37mm diameter) halophosphate coated fluorescent tube",                         // 8
    "Tungsten lamp",                                                                     // 9
};
// Each lamp type has one identifier, whichever code column it was found through: "C-METAL-HALIDE"
// and "I-METAL-HALIDE" both lead to row 3 and to the identifier at 3. Going back from an
// identifier therefore gives the row but not the column, which has to be remembered separately if
// it matters.
const std::array<std::string_view, 10> SBEMLampTypeIds = {
    "AAB058CD-74E2-48A4-B84F-62422BA734E8", // 0
    "D779351A-8D54-43F3-ABB6-53915000AF7F", // 1
    "ECB55FD8-826E-42B1-95B4-5A9B57A84E44", // 2
    "45ECC6BD-1376-42BC-8E02-52BE0B3952D5", // 3
    "21919262-1173-4E8B-9078-C1F53B1BA014", // 4
    "E2FCA0EF-65A0-4120-8D17-8BCC10B67DE4", // 5
    "5AB18F24-27F9-4531-B315-BFB3970CA2F0", // 6
    "C61285E4-EE0B-469F-ADB5-B013C547ED5E", // 7
    "7B36B488-E195-4002-B880-ACD788A87C6E", // 8
    "196C406B-235D-4659-9817-2397076A31EB", // 9
};

// Lighting parameter sources (no stored identifier)
const std::array<std::string_view, 3> SBEMLightParamSourceNames = {
    "UNKNOWN", // 0
    "DESIGN",  // 1
    "CHOSEN",  // 2
};

// Lighting controls (code and description; the code is written)
const std::array<std::string_view, 4> SBEMLightControlCodes = {
    "MANUAL",        // 0
    "PHOTOELECTRIC", // 1
    "BOTH",          // 2
    "NONE",          // 3
};
// Explains the codes in SBEMLightControlCodes at the same index; "BOTH" (2) stands for manual
// switching together with photoelectric control. The entry for no controls is last, at 3, so a
// zero-initialised index means "MANUAL" and not "NONE". This is the reverse of tables such as the
// heat-recovery one, where 0 is the entry for having nothing.
const std::array<std::string_view, 4> SBEMLightControlDescriptions = {
    "Lighting is controlled by manual switching",                               // 0
    "Lighting has photoelectric control",                                       // 1
    "Lighting is controlled by both manual swithing and photoelectric control", // 2
    "Lighting has no controls",                                                 // 3
};

// Photoelectric control types (no stored identifier)
const std::array<std::string_view, 2> SBEMLightPhotoTypeNames = {
    "PH-SWITCHING", // 0
    "PH-DIMMING",   // 1
};

// Occupancy-sensor controls
const std::array<std::string_view, 6> SBEMLightOccSensTNames = {
    "MAN-ON-OFF+EXT",  // 0
    "AUTO-ON-DIMMED",  // 1
    "AUTO-ON-OFF",     // 2
    "MAN-ON-DIMMED",   // 3
    "MAN-ON-AUTO-OFF", // 4
    "NONE",            // 5
};
// Pairs with SBEMLightOccSensTNames. "NONE" is a real entry at 5 with its own identifier, so a
// zone without a sensor must be set to 5 explicitly; leaving the index at 0 would select
// "MAN-ON-OFF+EXT". Time switches follow the same pattern further down, but their "NONE" is at 2,
// so the two numbers cannot share one constant.
const std::array<std::string_view, 6> SBEMLightOccSensTIds = {
    "D5B6168E-2334-4247-9586-64E9FB5D4BFE", // 0
    "B512C947-37CE-4932-A3EB-FCCA9A3A6B87", // 1
    "496F12CF-B16E-4B4A-AE7E-FA9BE5B699AD", // 2
    "3D9E0014-2342-446F-990B-AE4F80320168", // 3
    "A0D138C3-1C8E-4544-BD2F-D975D354805D", // 4
    "99F71DDE-7950-4EDC-BCE3-6E4E75C1153E", // 5
};

// Time switches (the zone stores the index)
const std::array<std::string_view, 3> SBEMLightTimeSwitchNames = {
    "SWITCHING", // 0
    "DIMMING",   // 1
    "NONE",      // 2
};

// Extract systems
const std::array<std::string_view, 2> SBEMVentMechExhNCMNames = {
    "Extract system serving multiple spaces", // 0
    "Extract system serving a single room",   // 1
};
// Only two cases exist, but the index is not a yes/no flag for having an extract system: both 0
// and 1 name one. Index 0 serves multiple spaces and 1 a single room, so the absence of a system
// has to be held somewhere other than in this index.
const std::array<std::string_view, 2> SBEMVentMechExhNCMIds = {
    "6A83F182-E07F-45C4-BDBB-428AD3DEFFA2", // 0
    "D07F2321-347F-4B3C-A9D3-B0003B66F641", // 1
};

// Adjacent conditions (no stored identifier)
const std::array<std::string_view, 5> SBEMAdjacentConditionNames = {
    "Exterior",                    // 0
    "Strongly ventilated spaces",  // 1
    "Unheated adjoining space",    // 2
    "Conditioned adjoining space", // 3
    "Underground",                 // 4
};

// Door types
const std::array<std::string_view, 3> SBEMTypeDoorNames = {
    "Personnel Doors",           // 0
    "Vehicle Access Doors",      // 1
    "High Usage Entrance Doors", // 2
};
// Identifier i belongs to the door type at SBEMTypeDoorNames[i], so "High Usage Entrance Doors"
// takes the identifier at 2. There is no entry for "unknown" or "none": a door type that is not
// one of these three has no index, and 0 already means "Personnel Doors".
const std::array<std::string_view, 3> SBEMTypeDoorIds = {
    "6C4F5194-4701-43E9-8D6B-BE9CB4480CE3", // 0
    "54C831BD-9A1F-4540-8BAA-AB3380047609", // 1
    "DD2A46A2-0678-4C53-9A13-665DB04F2EEA", // 2
};

// Electrical power factors
const std::array<std::string_view, 3> SBEMElecPowerFactorNames = {
    "<0.9",        // 0
    "0.9 to 0.95", // 1
    ">0.95",       // 2
};
const std::array<std::string_view, 3> SBEMElecPowerFactorIds = {
    "966118AB-1E61-4BEF-B5E3-F109DCD13AB4", // 0
    "0510B384-25EA-49EA-A5CB-5C314C299D2D", // 1
    "7D447030-5137-4D68-9653-4A24304D5F40", // 2
};

// Wind terrain types
const std::array<std::string_view, 4> SBEMWindTerrainNames = {
    "Smooth flat country (no obstacles)",       // 0
    "Farm land with boundary hedges",           // 1
    "Suburban or industrial area",              // 2
    "Urban with average building height > 15m", // 3
};
// Indices follow the terrain from open country (0) to dense urban building (3), in the same order
// as SBEMWindTerrainNames. They are labels, not a measured roughness, so the step from one to the
// next carries no fixed amount and should not be interpolated.
const std::array<std::string_view, 4> SBEMWindTerrainIds = {
    "E195BCB1-0194-47BD-81C2-E14A0B0F968A", // 0
    "58829B8A-1343-4565-9E2C-E7876F8563A4", // 1
    "EA4174C6-0310-47F8-87F7-57EFC1F1F1AC", // 2
    "12D8CBDA-3CBC-43C6-8592-59D298ED3175", // 3
};

// Solar protection
const std::array<std::string_view, 3> SBEMWindShadSysNames = {
    "Ext. solar protection. User moveable",         // 0
    "Ext. solar protection with automatic control", // 1
    "All other cases",                              // 2
};
// Index 2, "All other cases", is the fallback for a window that fits neither of the first two
// descriptions. It stands last, so a zero-initialised index does not give the fallback: it claims
// user-moveable external protection. Code that cannot classify a window should therefore choose 2
// deliberately.
const std::array<std::string_view, 3> SBEMWindShadSysIds = {
    "AEE382B5-81C1-4E0A-A2F5-F5BCEB1F07B2", // 0
    "65A8E437-A9D6-4806-8D65-8A9F56F3578F", // 1
    "E08ED3E9-4422-4695-9A79-22F6C69B63F8", // 2
};

// Photovoltaic cell types
const std::array<std::string_view, 4> SBEMPVTypeNames = {
    "Monocrystalline silicon", // 0
    "Policrystalline silicon", // 1
    "Amorphous silicon",       // 2
    "Other thin films",        // 3
};
// Matches SBEMPVTypeNames by position. "Other thin films" (3) is a fallback for thin-film cells
// only; amorphous silicon, itself a thin-film material, has its own entry at 2 and should be
// tested first.
const std::array<std::string_view, 4> SBEMPVTypeIds = {
    "624CCE42-1DD9-4A50-8FB2-910F6451ACE5", // 0
    "C016F9C4-DBCA-4F1F-B7D8-982911EF04FD", // 1
    "3F173DEA-9429-48D9-96A9-A24E0C30606A", // 2
    "41B0C188-B030-4232-BA1D-D42924DE438E", // 3
};

// Hot-water generators (their fuel and efficiency rules are in ncm_hvac_tables.cpp)
const std::array<std::string_view, 6> SBEMDHWGeneratorNames = {
    "Dedicated DHW boiler",             // 0
    "Stand-alone water heater",         // 1
    "Instantaneous DHW only",           // 2
    "Instantaneous combi",              // 3
    "Direct (or off-peak) electricity", // 4
    "Heat pump",                        // 5
};
// Generator i here is generator i in SBEMDHWGeneratorNames. Any rule elsewhere that refers to
// generators by this index, such as the fuel and efficiency rules, depends on the order too, so
// check those before reordering. The two "Instantaneous" entries are distinct: 2 supplies hot
// water only, while 3 is a combi.
const std::array<std::string_view, 6> SBEMDHWGeneratorIds = {
    "43842109-F510-4FE7-A30F-BD3FBAA50607", // 0
    "3C2FCA6D-4C5B-4DA2-BAE9-BC048DDBE7D1", // 1
    "B9BFB2F2-1806-4DF4-99CA-63EB3EAAE366", // 2
    "3C8E8944-63F2-4957-BE7C-BFAC218F606F", // 3
    "59DAB116-C322-4DE3-96A9-68E028CE20D0", // 4
    "332E06D4-B3B0-463E-9CB1-21B02834A32B", // 5
};

// Heat sources
const std::array<std::string_view, 14> SBEMHeatSourceNames = {
    "LTHW boiler",                       // 0
    "MTHW boiler",                       // 1
    "HTHW boiler",                       // 2
    "Air heater",                        // 3
    "Unflued gas warm air heater",       // 4
    "Unitary radiant heater",            // 5
    "Radiant heater",                    // 6
    "Unflued radiant heater",            // 7
    "Direct or storage electric heater", // 8
    "Heat pump: air source",             // 9
    "Heat pump: ground or water source", // 10
    "Room heater",                       // 11
    "District heating",                  // 12
    "Direct gas firing",                 // 13
};
// Paired by index with SBEMHeatSourceNames. Related sources mostly sit together, with the three
// boilers at 0 to 2, the radiant heaters at 5 to 7 and the heat pumps at 9 and 10, but nothing
// except the order upholds those ranges. Match names in full: a case-insensitive search for
// "radiant heater" inside the text would stop at "Unitary radiant heater" (5) before reaching
// "Radiant heater" (6).
const std::array<std::string_view, 14> SBEMHeatSourceIds = {
    "D6F5779A-9B9A-4D0B-ADE9-FDD7DE431074", // 0
    "FAE3BBE9-FBCF-45A2-B48C-35222A643AEE", // 1
    "DAFF4169-1087-4B68-B8A3-58845C3F0FFE", // 2
    "FB9E287A-0D25-406A-8948-E66E878EEA14", // 3
    "065608ED-6E9F-4D79-903C-22E6141598E0", // 4
    "A7AE38A2-3321-4038-ACB2-12E90E038034", // 5
    "186B3ACC-24F8-4355-AFD1-A7D031BE59C6", // 6
    "C6908FF2-4D77-44A8-A78D-F9481B130D3B", // 7
    "9EB19299-101F-43BD-BF0C-4C5B4312C69E", // 8
    "809F1C32-B23D-4875-A361-6954A3EABD65", // 9
    "5D30CD8F-75B4-482D-8969-476C92C98C52", // 10
    "72218AAC-6237-49EE-8E30-ED4C71B0A82F", // 11
    "BC3AC99F-9F8D-43FE-8A4F-FBE7D1B0038F", // 12
    "1F9F7C6C-39C7-4A00-A4F6-FF4B1E800C25", // 13
};

// ECA list options (entry 0 is empty)
const std::array<std::string_view, 9> SBEMECANames = {
    "",                             // 0
    "Not in the ECA list",          // 1
    "ECA list (after 2001)",        // 2
    "ECA list (after 2002)",        // 3
    "ECA list (after 2004)",        // 4
    "ECA list (before 2005)",       // 5
    "ECA list (from 2005)",         // 6
    "ECA list (increases in 2006)", // 7
    "ECA list (uplift in 2006)",    // 8
};
// Entry 0 has its own identifier and is not the same as "Not in the ECA list" (1): the one has no
// text, the other is a definite statement. The order is not chronological, since "before 2005" (5)
// comes after "after 2004" (4), so comparing indices says nothing about which list is newer.
// Compare an index for equality only.
const std::array<std::string_view, 9> SBEMECAIds = {
    "5F5D5465-F8E6-42D7-ABE5-079CA31DA1FD", // 0
    "90EA1064-7816-4264-A03B-188ED6028B44", // 1
    "CD640D21-351E-4A32-B2F1-38656C973E47", // 2
    "916E5C48-21BB-4543-8641-5F1EA18CB8A0", // 3
    "44E14BFA-BEEB-42F8-AFB5-2FA83DC65AF7", // 4
    "2499D181-0096-436B-8932-0B5F3123B4ED", // 5
    "0905C90B-8858-4207-B69A-996484BE71EE", // 6
    "38664AD4-CD22-412A-846A-407081C12663", // 7
    "B55F0EA8-BF40-4309-8699-DA26B568F850", // 8
};

// Chiller types (entry 0 is empty)
const std::array<std::string_view, 4> SBEMChillerTypeNames = {
    "",                 // 0
    "Air cooled",       // 1
    "Water cooled",     // 2
    "Remote-condenser", // 3
};
// The entry without text still takes up position 0 and has an identifier, so the named types start
// at 1: "Air cooled" is 1 and "Remote-condenser" is 3. Dropping the blank entry from the names
// alone would shift each name against its identifier.
const std::array<std::string_view, 4> SBEMChillerTypeIds = {
    "224E4C5A-53F7-4926-A2F6-F722153BB0B0", // 0
    "FB9BDB5A-FB10-4C27-996D-C48AC3949C32", // 1
    "F04A97D8-8682-4133-8D78-44D4BC4CD709", // 2
    "41828D10-0906-4EDB-97A7-BA5BCCD5E583", // 3
};

// Chiller power ranges (entry 0 is empty)
const std::array<std::string_view, 5> SBEMChillerPowerNames = {
    "",             // 0
    "Up to 100kW",  // 1
    "101 to 500kW", // 2
    "501 to 750kW", // 3
    "751 to 3.5MW", // 4
};
// Position 0 is again the entry without text, and the bands start at 1. A 100 kW chiller falls in
// 1, 101 kW in 2, 600 kW in 3 and 3500 kW in 4, whose upper limit is written as 3.5MW while the
// others use kW. The labels move in whole kilowatts, so a rating such as 100.5 kW lies between two
// of them and needs a rounding rule before a band is chosen. Nothing covers ratings above 3.5 MW.
const std::array<std::string_view, 5> SBEMChillerPowerIds = {
    "34F5EDF1-2FFA-4570-B4E3-EBDD1FD57546", // 0
    "DE7D3AD2-E4A8-4671-9903-BA98E9E20ED7", // 1
    "F98ECB04-CD0E-4191-9FA5-4B5D6380F56B", // 2
    "3E476953-FB37-4EC6-BE98-AB5B8E600F7E", // 3
    "7EC5B111-5332-4F49-8018-6AA7841E5791", // 4
};

// ---- rules ----

const std::array<SBEMComplianceRule, 4> SBEMComplianceRules = {{
    // England and Wales: every location but "Scotland", default "London"; both stages
    {NCMSet16({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 13, 14}), 6, NCMSet8({0, 1}), 0},
    // Scotland: "Scotland" only
    {NCMSet16({12}), 12, NCMSet8({0, 1}), 0},
    // Northern Ireland: "Belfast" only
    {NCMSet16({0}), 0, NCMSet8({0, 1}), 0},
    // EPBD asset rating: every location, default "London"; "As built" only
    {NCMSet16({0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14}), 6, NCMSet8({1}), 1},
}};

// Unlike the vocabularies above, this table has no parallel names, so position is the only key and
// the line break carries no meaning: the first line holds indices 0 to 5 and the second 6 to 11.
// Index 5 therefore gives 50 and index 6 gives 18. The values are all different and unsorted, so
// sorting them for tidiness would change what each index returns. Indices 12 and above are out of
// range, and operator[] does not check for that.
const std::array<std::uint8_t, 12> SBEMLightingFlags = {0,  53, 21, 22, 26, 50,
                                                        18, 52, 20, 24, 48, 16};

} // namespace calv
