// The NCM activity rules per building type, kept as the list of allowed activities with their
// NCM numbers; the per-activity arrays are derived at compile time and checked there.
#include "refdata/ncm.h"

#include <algorithm>

namespace calv {

namespace {

// The category is held per pair because it depends on the building type as well as on the
// activity: activity 5 has category 7 in kType00 but 8 in kType02, so it cannot be looked up from
// the activity alone.
struct ActivityPair {
    // Unique over all building types, not just within one list: activity 5 is number 87 in kType00
    // and 88 in kType01. The numbers have gaps (16 is unused, for one), so a number cannot be
    // computed from a position.
    int number;
    // Used directly as the subscript into a rule's category and number arrays, so it must stay
    // within 0..66.
    int activity;
    // Runs from 1 to 11. The value 0 stays free because BuildActivityRules uses it to mark an
    // activity the type does not allow.
    int category;
};

// Ties a list to its default. The span only points at a kTypeNN array, which has static storage
// and so outlives it. The length comes from the array itself, so a pair can be added to a list
// without touching kTypeSources.
struct TypeSource {
    // An activity index, not an NCM number: for kType04 it is 12, while the number of that
    // activity is 526.
    int defaultActivity;
    // Must not be empty, since the default has to be found among these pairs.
    std::span<const ActivityPair> pairs;
};

// Each building type: NCM number, activity index, activity category, in order of number.
// 0 "AIRPORT TERMINALS", default activity 5
constexpr ActivityPair kType00[] = {
    {87, 5, 7},    {108, 35, 7},  {129, 52, 7}, {150, 9, 10},  {171, 57, 10},
    {193, 56, 10}, {212, 44, 5},  {228, 33, 7}, {290, 58, 10}, {322, 20, 10},
    {327, 47, 5},  {334, 18, 5},  {353, 41, 7}, {411, 7, 10},  {412, 1, 10},
    {413, 45, 5},  {414, 53, 7},  {415, 25, 7}, {416, 13, 10}, {417, 48, 10},
    {419, 30, 7},  {432, 43, 10}, {496, 54, 7}, {506, 23, 10}, {516, 51, 5}};
// 1 "BUS STATION/TRAIN STATION/SEAPORT TERMINAL", default activity 5
constexpr ActivityPair kType01[] = {{88, 5, 7},    {109, 35, 7},  {130, 52, 7},  {151, 8, 10},
                                    {172, 57, 10}, {194, 56, 10}, {213, 44, 5},  {229, 33, 7},
                                    {261, 23, 10}, {291, 58, 10}, {323, 20, 10}, {354, 41, 7},
                                    {475, 43, 10}};
// 2 "COMMUNITY/DAY CENTRE", default activity 5
constexpr ActivityPair kType02[] = {
    {82, 5, 8},    {103, 35, 8}, {124, 52, 8},  {145, 8, 11},  {166, 57, 11}, {188, 56, 11},
    {207, 44, 6},  {223, 33, 8}, {236, 19, 11}, {257, 23, 11}, {288, 58, 11}, {294, 14, 8},
    {317, 20, 11}, {348, 41, 8}, {409, 6, 11},  {410, 13, 11}, {428, 66, 8},  {488, 24, 8}};
// 3 "CROWN AND COUNTY COURTS", default activity 5
constexpr ActivityPair kType03[] = {{86, 5, 8},    {107, 35, 8},  {128, 52, 8},  {149, 8, 11},
                                    {170, 57, 11}, {192, 56, 11}, {211, 44, 6},  {227, 33, 8},
                                    {260, 23, 11}, {275, 24, 8},  {321, 20, 11}, {352, 41, 8},
                                    {368, 4, 11}};
// 4 "DWELLING", default activity 12
constexpr ActivityPair kType04[] = {{526, 12, 11}};
// 5 "EMERGENCY SERVICES", default activity 5
constexpr ActivityPair kType05[] = {{85, 5, 8},    {106, 35, 8},  {127, 52, 8},  {148, 8, 11},
                                    {169, 57, 11}, {191, 56, 11}, {210, 44, 6},  {226, 33, 8},
                                    {244, 6, 11},  {259, 23, 11}, {274, 19, 11}, {303, 2, 11},
                                    {320, 20, 11}, {351, 41, 8},  {389, 13, 11}, {420, 30, 8},
                                    {438, 4, 11},  {439, 3, 11},  {477, 66, 8}};
// 6 "FURTHER EDUCATION UNIVERSITIES", default activity 2
constexpr ActivityPair kType06[] = {
    {44, 2, 11},   {45, 3, 11},   {46, 5, 8},    {47, 35, 8}, {48, 52, 8},  {49, 8, 11},
    {50, 57, 11},  {51, 56, 11},  {52, 44, 6},   {53, 33, 8}, {54, 19, 11}, {55, 6, 11},
    {56, 55, 11},  {57, 23, 11},  {58, 24, 8},   {59, 31, 8}, {60, 58, 11}, {61, 14, 8},
    {62, 20, 11},  {64, 39, 11},  {65, 41, 8},   {66, 66, 8}, {68, 25, 8},  {69, 30, 8},
    {381, 32, 11}, {396, 13, 11}, {455, 22, 11}, {484, 11, 8}};
// 7 "HOSPITAL", default activity 34
constexpr ActivityPair kType07[] = {
    {96, 34, 8},   {117, 52, 8},  {138, 10, 11}, {159, 57, 11}, {180, 56, 11}, {202, 44, 6},
    {218, 33, 8},  {239, 6, 11},  {246, 26, 11}, {250, 23, 11}, {264, 24, 8},  {283, 31, 8},
    {287, 58, 11}, {293, 15, 3},  {296, 36, 4},  {297, 38, 11}, {299, 2, 11},  {305, 3, 11},
    {310, 20, 11}, {328, 53, 8},  {342, 41, 8},  {370, 30, 8},  {376, 32, 11}, {485, 13, 11},
    {491, 54, 8},  {499, 11, 8},  {500, 29, 9},  {501, 17, 6},  {502, 60, 8},  {503, 59, 11},
    {504, 0, 3},   {505, 40, 11}, {520, 42, 6},  {521, 43, 11}, {522, 28, 2},  {523, 37, 11}};
// 8 "HOTEL", default activity 5
constexpr ActivityPair kType08[] = {
    {76, 5, 8},    {97, 35, 8},   {118, 52, 8},  {139, 8, 11}, {160, 57, 11}, {181, 56, 11},
    {203, 44, 6},  {219, 33, 8},  {232, 19, 11}, {240, 6, 11}, {247, 55, 11}, {251, 23, 11},
    {300, 2, 11},  {306, 3, 11},  {311, 20, 11}, {330, 18, 6}, {343, 41, 8},  {383, 32, 11},
    {397, 13, 11}, {456, 22, 11}, {486, 24, 8},  {492, 54, 8}};
// 9 "INDUSTRIAL PROCESS BUILDING", default activity 5
constexpr ActivityPair kType09[] = {{91, 5, 7},    {112, 35, 7},  {133, 52, 7},  {154, 8, 10},
                                    {175, 57, 10}, {197, 56, 10}, {215, 44, 5},  {230, 33, 7},
                                    {262, 23, 10}, {285, 31, 7},  {324, 20, 10}, {329, 53, 7},
                                    {357, 41, 7},  {394, 13, 10}, {418, 28, 1},  {423, 65, 1},
                                    {429, 66, 7},  {433, 64, 1},  {497, 54, 7},  {518, 49, 1}};
// 10 "LAUNDRETTE", default activity 52
constexpr ActivityPair kType10[] = {{379, 52, 8}, {390, 32, 11}, {391, 5, 8}};
// 11 "LIBRARIES/MUSEUMS/GALLERIES", default activity 5
constexpr ActivityPair kType11[] = {
    {83, 5, 7},   {104, 35, 7}, {125, 52, 7},  {146, 9, 10}, {167, 57, 10}, {189, 56, 10},
    {208, 44, 5}, {224, 33, 7}, {258, 23, 10}, {272, 24, 7}, {284, 31, 7},  {318, 20, 10},
    {326, 47, 5}, {333, 18, 5}, {349, 41, 7},  {360, 66, 7}, {388, 13, 10}, {434, 43, 10}};
// 12 "MISCELLANEOUS 24HR ACTIVITIES", default activity 16
constexpr ActivityPair kType12[] = {{527, 16, 8}, {528, 30, 8}, {529, 25, 8}};
// 13 "NURSING RESIDENTIAL HOMES AND HOSTELS", default activity 5
constexpr ActivityPair kType13[] = {{73, 5, 8},    {95, 35, 8},   {116, 52, 8}, {137, 8, 11},
                                    {158, 57, 11}, {179, 56, 11}, {201, 44, 6}, {298, 2, 11},
                                    {304, 3, 11},  {309, 20, 11}, {341, 41, 8}, {382, 32, 11},
                                    {386, 13, 11}};
// 14 "OFFICE", default activity 5
constexpr ActivityPair kType14[] = {{70, 5, 8},    {92, 35, 8},   {113, 52, 8}, {134, 8, 11},
                                    {155, 57, 11}, {176, 56, 11}, {198, 44, 6}, {216, 33, 8},
                                    {338, 41, 8},  {393, 13, 11}, {422, 30, 8}, {454, 22, 11},
                                    {469, 6, 11},  {470, 25, 8},  {514, 50, 8}};
// 15 "PRIMARY HEALTH CARE BUILDINGS", default activity 5
constexpr ActivityPair kType15[] = {{72, 5, 8},    {94, 35, 8},   {115, 52, 8}, {136, 8, 11},
                                    {157, 57, 11}, {178, 56, 11}, {200, 44, 6}, {286, 58, 11},
                                    {292, 14, 3},  {340, 41, 8}};
// 16 "PRIMARY SCHOOL", default activity 5
constexpr ActivityPair kType16[] = {{29, 5, 8},   {30, 35, 8},  {31, 52, 8},   {32, 8, 11},
                                    {33, 57, 11}, {34, 56, 11}, {35, 44, 6},   {36, 33, 8},
                                    {37, 19, 11}, {38, 6, 11},  {39, 55, 11},  {40, 23, 11},
                                    {42, 20, 11}, {43, 41, 8},  {392, 13, 11}, {483, 11, 8}};
// 17 "PRISONS", default activity 5
constexpr ActivityPair kType17[] = {
    {84, 5, 7},    {105, 35, 7},  {126, 52, 7},  {147, 8, 10}, {168, 57, 10}, {190, 56, 10},
    {209, 44, 5},  {225, 33, 7},  {237, 19, 10}, {243, 6, 10}, {273, 24, 7},  {289, 58, 10},
    {295, 14, 7},  {302, 2, 10},  {319, 20, 10}, {350, 41, 7}, {361, 66, 7},  {367, 4, 10},
    {380, 32, 10}, {385, 13, 10}, {460, 22, 10}, {481, 11, 7}};
// 18 "RESTAURANT/PUBLIC HOUSE", default activity 5
constexpr ActivityPair kType18[] = {{77, 5, 8},    {98, 35, 8},   {119, 52, 8},  {140, 8, 11},
                                    {161, 57, 11}, {182, 56, 11}, {252, 23, 11}, {312, 20, 11},
                                    {335, 39, 11}, {344, 41, 8},  {493, 54, 8}};
// 19 "RETAIL", default activity 5
constexpr ActivityPair kType19[] = {
    {1, 5, 8},     {2, 35, 8},   {3, 52, 8},  {4, 9, 11},    {5, 57, 11},  {6, 56, 11},
    {7, 33, 8},    {8, 23, 11},  {9, 20, 11}, {10, 47, 6},   {11, 45, 6},  {12, 53, 8},
    {13, 18, 6},   {14, 41, 8},  {15, 66, 8}, {377, 13, 11}, {467, 6, 11}, {471, 46, 6},
    {472, 43, 11}, {494, 54, 8}, {515, 51, 6}};
// 20 "RETAIL WAREHOUSES", default activity 5
constexpr ActivityPair kType20[] = {{440, 5, 7},   {441, 35, 7},  {442, 52, 7},  {443, 8, 10},
                                    {444, 57, 10}, {445, 33, 7},  {446, 56, 10}, {447, 13, 10},
                                    {448, 41, 7},  {449, 63, 5},  {450, 61, 5},  {451, 53, 7},
                                    {452, 18, 5},  {468, 6, 10},  {473, 62, 5},  {479, 66, 7},
                                    {489, 20, 10}, {490, 23, 10}, {498, 54, 7}};
// 21 "SECONDARY SCHOOL", default activity 5
constexpr ActivityPair kType21[] = {
    {71, 5, 8},   {93, 35, 8},  {114, 52, 8},  {135, 8, 11}, {156, 57, 11}, {177, 56, 11},
    {199, 44, 6}, {217, 33, 8}, {231, 19, 11}, {238, 6, 11}, {245, 55, 11}, {249, 23, 11},
    {263, 24, 8}, {282, 31, 8}, {308, 20, 11}, {339, 41, 8}, {387, 13, 11}, {421, 30, 8},
    {426, 66, 8}, {480, 25, 8}, {482, 11, 8}};
// 22 "SOCIAL CLUBS", default activity 5
constexpr ActivityPair kType22[] = {{81, 5, 8},    {102, 35, 8},  {123, 52, 8},  {144, 8, 11},
                                    {165, 57, 11}, {187, 56, 11}, {206, 44, 6},  {222, 33, 8},
                                    {235, 19, 11}, {256, 23, 11}, {316, 20, 11}, {407, 6, 11},
                                    {408, 41, 8},  {427, 66, 8},  {459, 22, 11}, {487, 24, 8}};
// 23 "SPORTS CENTRE/LEISURE CENTRE", default activity 5
constexpr ActivityPair kType23[] = {{78, 5, 7},    {99, 35, 7},   {120, 52, 7},  {141, 8, 10},
                                    {162, 57, 10}, {183, 56, 10}, {204, 44, 5},  {220, 33, 7},
                                    {233, 19, 10}, {241, 6, 10},  {248, 55, 10}, {253, 23, 10},
                                    {267, 24, 7},  {313, 20, 10}, {345, 41, 7},  {384, 32, 10},
                                    {405, 13, 10}, {457, 22, 10}, {461, 21, 10}, {478, 27, 10}};
// 24 "SPORTS GROUND ARENA", default activity 5
constexpr ActivityPair kType24[] = {{79, 5, 7},    {100, 35, 7},  {121, 52, 7},  {142, 8, 10},
                                    {163, 57, 10}, {184, 56, 10}, {234, 19, 10}, {242, 6, 10},
                                    {254, 23, 10}, {268, 24, 7},  {314, 20, 10}, {325, 47, 5},
                                    {331, 18, 5},  {336, 39, 10}, {346, 41, 7},  {358, 66, 7},
                                    {373, 33, 7},  {406, 13, 10}, {458, 22, 10}, {462, 21, 10}};
// 25 "TELEPHONE EXCHANGES", default activity 5
constexpr ActivityPair kType25[] = {{90, 5, 8},    {111, 35, 8},  {132, 52, 8}, {153, 8, 11},
                                    {174, 57, 11}, {196, 56, 11}, {214, 44, 6}, {356, 41, 8},
                                    {369, 25, 8},  {371, 30, 8},  {395, 13, 11}};
// 26 "THEATRES/CINEMAS/MUSIC HALLS AND AUDITORIA", default activity 5
constexpr ActivityPair kType26[] = {{80, 5, 8},    {101, 35, 8},  {122, 52, 8},  {143, 8, 11},
                                    {164, 57, 11}, {186, 56, 11}, {205, 44, 6},  {221, 33, 8},
                                    {255, 23, 11}, {269, 24, 8},  {315, 20, 11}, {332, 18, 6},
                                    {337, 39, 11}, {347, 41, 8},  {359, 66, 8},  {474, 43, 11}};
// 27 "WAREHOUSE AND STORAGE", default activity 5
constexpr ActivityPair kType27[] = {
    {17, 5, 7},   {18, 35, 7},  {19, 52, 7},  {20, 8, 10},   {21, 57, 10},  {22, 56, 10},
    {23, 53, 7},  {24, 41, 7},  {25, 66, 7},  {27, 25, 7},   {28, 30, 7},   {378, 13, 10},
    {425, 65, 1}, {430, 64, 1}, {453, 33, 7}, {463, 23, 10}, {464, 20, 10}, {465, 44, 5},
    {466, 6, 10}, {495, 54, 7}, {517, 49, 1}};
// 28 "WORKSHOPS/MAINTENANCE DEPOT", default activity 5
constexpr ActivityPair kType28[] = {{89, 5, 7},    {110, 35, 7},  {131, 52, 7}, {152, 8, 10},
                                    {173, 57, 10}, {195, 56, 10}, {355, 41, 7}, {374, 66, 7},
                                    {424, 65, 1},  {431, 64, 1},  {476, 53, 7}, {519, 49, 1}};

// The position in this table is the building type index, so the rows must follow the numbers of
// the kTypeNN arrays. The compile-time checks cannot tell when two whole rows are swapped. They do
// catch a row left out at the end: it would be zero-initialised, with default 0 and no pairs, and
// PairsAreConsistent refuses an empty list.
constexpr std::array<TypeSource, 29> kTypeSources = {{
    {5, kType00},  {5, kType01},  {5, kType02}, {5, kType03}, {12, kType04}, {5, kType05},
    {2, kType06},  {34, kType07}, {5, kType08}, {5, kType09}, {52, kType10}, {5, kType11},
    {16, kType12}, {5, kType13},  {5, kType14}, {5, kType15}, {5, kType16},  {5, kType17},
    {5, kType18},  {5, kType19},  {5, kType20}, {5, kType21}, {5, kType22},  {5, kType23},
    {5, kType24},  {5, kType25},  {5, kType26}, {5, kType27}, {5, kType28},
}};

// Spreads each sparse list into arrays subscripted by activity, so that a reader can ask for the
// category or number of an activity without searching. Because the result initialises a constexpr
// object, a subscript past the end of an array stops the build instead of writing out of bounds.
constexpr std::array<SBEMActivityRule, 29> BuildActivityRules() {
    std::array<SBEMActivityRule, 29> rules{};
    for (std::size_t t = 0; t < kTypeSources.size(); ++t) {
        SBEMActivityRule &rule = rules[t];
        // The narrowing to 8 bits loses nothing: a default must be one of the type's activities,
        // and those end at 66.
        rule.defaultActivity = static_cast<std::uint8_t>(kTypeSources[t].defaultActivity);
        // Both fills have to come before the pairs are written, or they would wipe them out. They
        // give every activity the "not allowed" state, category 0 and number -1, and the loop
        // below lifts it only for the listed ones.
        rule.category.fill(0);
        rule.number.fill(-1);
        // For kType04 the single pair {526, 12, 11} sets category[12] to 11 and number[12] to 526,
        // and every other activity keeps 0 and -1. If a list named an activity twice, the later
        // pair would silently replace the earlier one here, which is why PairsAreConsistent
        // insists on distinct activities.
        for (const ActivityPair &p : kTypeSources[t].pairs) {
            rule.category[p.activity] = static_cast<std::uint8_t>(p.category);
            rule.number[p.activity] = p.number;
        }
    }
    return rules;
}

// Being constexpr forces BuildActivityRules to run during compilation, so no table is built at
// program start.
constexpr std::array<SBEMActivityRule, 29> kActivityRules = BuildActivityRules();

// Counts the pairs over all types for the assertion below. It guards against a pair lost or added
// by accident, which can leave the lists perfectly consistent.
constexpr int CountPairs() {
    int n = 0;
    for (const TypeSource &s : kTypeSources)
        n += static_cast<int>(s.pairs.size());
    return n;
}

// Each pair names a distinct activity of its type, with a category of the lighting table, a
// number in 1..529 used nowhere else, in rising order; the type's default is its lowest-numbered
// activity.
constexpr bool PairsAreConsistent() {
    // Shared by all types, so a number repeated in another type's list is found too. It has 530
    // slots so that 529 is a valid subscript; slot 0 is never set.
    std::array<bool, 530> used{};
    for (std::size_t t = 0; t < kTypeSources.size(); ++t) {
        const TypeSource &s = kTypeSources[t];
        // Any start above 529 would do, so that the first pair of a list always becomes the lowest
        // so far.
        int lowest = 1000;
        // Stays -1 for an empty list. No default is negative, so such a type fails the comparison
        // after the loop.
        int lowestActivity = -1;
        // Starts again at 0 for each type, because numbers rise only within a list: kType01 ends
        // at 475 and kType02 begins at 82. The 0 also makes the first comparison refuse numbers
        // below 1.
        int previous = 0;
        for (const ActivityPair &p : s.pairs) {
            // The order of the tests matters: the two range tests come first and short-circuit, so
            // used is never read outside its bounds.
            if (p.number <= previous || p.number > 529 || used[p.number])
                return false;
            previous = p.number;
            used[p.number] = true;
            // The limits are those the arrays depend on: 67 activities, 0 to 66, and categories 1
            // to 11. A category of 0 would make a listed activity look like one that is not
            // allowed.
            if (p.activity < 0 || p.activity >= 67 || p.category < 1 || p.category > 11)
                return false;
            // The count includes the pair itself, so exactly 1 means that no other pair of the
            // list has this activity. This compares every pair with every other, at most 36 x 36
            // for kType07, and costs nothing at run time.
            if (std::count_if(s.pairs.begin(), s.pairs.end(),
                              [&](const ActivityPair &q) { return q.activity == p.activity; }) != 1)
                return false;
            // As the numbers have been checked to rise, this holds just for the first pair of a
            // list. For kType07 that is {96, 34, 8}, which gives activity 34, the type's default.
            if (p.number < lowest) {
                lowest = p.number;
                lowestActivity = p.activity;
            }
        }
        // Changing a default therefore means that the new activity must also have the lowest
        // number in its list; otherwise the build stops.
        if (lowestActivity != s.defaultActivity)
            return false;
    }
    return true;
}

// Must be changed together with the lists. Deleting {422, 30, 8} from kType14, for example, would
// still pass PairsAreConsistent, but the count would drop to 482. With 483 distinct numbers in
// 1..529, 46 numbers are unused.
static_assert(CountPairs() == 483);
// Checks the source lists, not the derived arrays, since a duplicate activity could no longer be
// seen once the arrays are filled.
static_assert(PairsAreConsistent());

} // namespace

// Defined outside the unnamed namespace so that other files can link to it. A const at namespace
// scope has internal linkage unless an earlier declaration says extern. Copied from a constant, it
// is ready before any dynamic initialisation runs, so other static objects may read it.
const std::array<SBEMActivityRule, 29> SBEMActivityRules = kActivityRules;

} // namespace calv
