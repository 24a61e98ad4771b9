// What the building reads of older project files: the period and norm keys, and the legacy
// building-category codes of the zones.
#include "building/building.h"

#include "core/toolbox/helpers.h"

#include <algorithm>
#include <array>
#include <string>
#include <utility>

namespace calv {

namespace {

// Sorted by code.
constexpr std::array<std::pair<int, int>, 285> LegacyBuildingCategories{{
    {16440, 6}, {16503, 6}, {16566, 6}, {16600, 4}, {16629, 6}, {16663, 4}, {16755, 6}, {16788, 3},
    {16818, 6}, {16881, 6}, {16944, 6}, {17007, 6}, {17012, 2}, {17075, 2}, {17138, 2}, {17141, 5},
    {17204, 5}, {17258, 5}, {17274, 3}, {17293, 4}, {17337, 3}, {17356, 4}, {17419, 4}, {17482, 4},
    {17511, 6}, {17574, 6}, {17608, 4}, {17637, 6}, {17700, 6}, {17734, 4}, {17768, 2}, {17826, 6},
    {17834, 5}, {17894, 2}, {17923, 4}, {17925, 6}, {17988, 6}, {18051, 6}, {18112, 4}, {18121, 4},
    {18177, 6}, {18238, 4}, {18272, 2}, {18301, 4}, {18364, 4}, {18427, 4}, {18443, 2}, {18506, 2},
    {18569, 2}, {18632, 2}, {18650, 2}, {18713, 2}, {18770, 5}, {18771, 6}, {18834, 6}, {18877, 4},
    {18897, 6}, {18931, 4}, {18960, 6}, {19023, 6}, {19086, 6}, {19129, 4}, {19183, 4}, {19212, 6},
    {19217, 2}, {19275, 6}, {19318, 4}, {19338, 6}, {19400, 5}, {19463, 5}, {19560, 3}, {19605, 3},
    {19652, 5}, {19715, 5}, {19720, 1}, {19731, 3}, {19779, 6}, {19787, 5}, {19850, 5}, {19878, 6},
    {19913, 5}, {19920, 3}, {19983, 3}, {20046, 3}, {20065, 4}, {20093, 5}, {20156, 5}, {20162, 2},
    {20193, 6}, {20254, 4}, {20288, 2}, {20345, 5}, {20346, 6}, {20409, 6}, {20459, 2}, {20476, 1},
    {20522, 2}, {20540, 2}, {20598, 6}, {20661, 6}, {20724, 6}, {20787, 6}, {20850, 6}, {20900, 2},
    {20913, 6}, {20975, 5}, {21038, 5}, {21101, 5}, {21164, 5}, {21227, 5}, {21290, 5}, {21353, 5},
    {21416, 5}, {21425, 5}, {21488, 5}, {21543, 6}, {21606, 6}, {21656, 2}, {21703, 4}, {21766, 4},
    {21828, 3}, {21863, 2}, {21920, 5}, {21936, 3}, {21955, 4}, {21984, 6}, {22047, 6}, {22080, 3},
    {22115, 2}, {22118, 5}, {22178, 2}, {22241, 2}, {22304, 2}, {22332, 3}, {22333, 4}, {22335, 6},
    {22370, 5}, {22396, 4}, {22424, 5}, {22425, 6}, {22488, 6}, {22522, 4}, {22531, 4}, {22550, 5},
    {22551, 6}, {22556, 2}, {22585, 4}, {22614, 6}, {22648, 4}, {22677, 6}, {22740, 6}, {22803, 6},
    {22866, 6}, {22929, 6}, {22963, 4}, {22992, 6}, {23055, 6}, {23118, 6}, {23126, 5}, {23186, 2},
    {23249, 2}, {23277, 3}, {23322, 3}, {23340, 3}, {23385, 3}, {23448, 3}, {23511, 3}, {23574, 3},
    {23627, 2}, {23656, 4}, {23690, 2}, {23719, 4}, {23753, 2}, {23816, 2}, {23879, 2}, {23942, 2},
    {24000, 6}, {24063, 6}, {24078, 3}, {24106, 4}, {24126, 6}, {24159, 3}, {24194, 2}, {24257, 2},
    {24314, 5}, {24358, 4}, {24412, 4}, {24421, 4}, {24477, 6}, {24540, 6}, {24629, 5}, {24635, 2},
    {24664, 4}, {24692, 5}, {24727, 4}, {24771, 3}, {24790, 4}, {24819, 6}, {24853, 4}, {24887, 2},
    {24950, 2}, {25013, 2}, {25042, 4}, {25075, 1}, {25105, 4}, {25167, 3}, {25202, 2}, {25264, 1},
    {25322, 5}, {25356, 3}, {25390, 1}, {25448, 5}, {25454, 2}, {25517, 2}, {25579, 1}, {25642, 1},
    {25705, 1}, {25764, 6}, {25769, 2}, {25798, 4}, {25861, 4}, {25898, 5}, {25926, 6}, {25987, 4},
    {26015, 5}, {26021, 2}, {26084, 2}, {26147, 2}, {26157, 3}, {26220, 3}, {26239, 4}, {26302, 4},
    {26365, 4}, {26428, 4}, {26490, 3}, {26491, 4}, {26525, 2}, {26633, 2}, {26680, 4}, {26714, 2},
    {26777, 2}, {26839, 1}, {26885, 2}, {26948, 2}, {27011, 2}, {27023, 5}, {27086, 5}, {27149, 5},
    {27158, 5}, {27212, 5}, {27213, 6}, {27263, 2}, {27275, 5}, {27310, 4}, {27339, 6}, {27401, 5},
    {27435, 3}, {27480, 3}, {27528, 6}, {27591, 6}, {27654, 6}, {27717, 6}, {27780, 6}, {27843, 6},
    {27906, 6}, {27969, 6}, {28032, 6}, {28095, 6}, {28138, 4}, {28158, 6}, {28192, 4}, {28201, 4},
    {28221, 6}, {28264, 4}, {28327, 4}, {28390, 4}, {28397, 2}, {28418, 5}, {28444, 4}, {28481, 5},
    {28536, 6}, {28570, 4}, {28599, 6}, {28603, 1}, {28662, 6},
}};

// The binary search in ConvertLegacyBuildingCategory would silently miss codes if a row were out
// of place, so the order is checked at compile time. Pairs compare by code first, then by
// category.
static_assert(std::is_sorted(LegacyBuildingCategories.begin(), LegacyBuildingCategories.end()));

// The standard of an older file's "default_norm" and "type_ctrl" pair.
int NormOfLegacyPair(int defaultNorm, int controlType) {
    // The first number picks the family, and the control type counts only in family 0: the pair
    // (1, 5) gives NormCen whatever the 5 says.
    switch (defaultNorm) {
    // The control type passes through unchanged as the norm's own number, so the enumerators from
    // NormSiaComparison to NormMinergieP must keep the values that older files hold. A number
    // outside that range falls back to NormSiaComparison.
    case 0:
        // The SIA standards in their table order.
        return controlType >= NormSiaComparison && controlType <= NormMinergieP ? controlType
                                                                                : NormSiaComparison;
    case 1:
        return NormCen;
    case 2:
        return NormItalian;
    // An unknown family, a negative one included, ends as the SIA comparison and raises no error.
    default:
        return NormSiaComparison;
    }
}

} // namespace

// Gives a category from 1 to 6 for a code in the table and 0 for any other, so 0 tells the caller
// that the code is unknown: 16600 gives 4, 16601 gives 0.
int ConvertLegacyBuildingCategory(int code) {
    // Every category in the table is above 0, so {code, 0} sorts just before the row of that code
    // and the search stops on it: {16600, 0} stops at {16600, 4}.
    const auto it = std::lower_bound(LegacyBuildingCategories.begin(),
                                     LegacyBuildingCategories.end(), std::pair<int, int>{code, 0});
    // A missing code stops at the next larger row, as 16601 does at {16629, 6}, or at the end when
    // it is above 28662. The end is tested first because it must not be dereferenced.
    return it != LegacyBuildingCategories.end() && it->first == code ? it->second : 0;
}

// Returns true when the key was taken. The norm is spread over two lines of the file, so each half
// waits in its own field, where -1 means not read yet.
bool TElemBuilding::ReadLegacyProperty(const std::string &key, const std::string &text) {
    // The base class and the period keys come first; a key they take never reaches the norm pair.
    if (TElement::ReadLegacyProperty(key, text) ||
        ReadPeriodLegacy(Prop(period_First_Month), Prop(period_Last_Month), key, text))
        return true;
    if (SameText(key, "default_norm"))
        LegacyDefaultNorm = TextToIntDef(text, 0);
    else if (SameText(key, "type_ctrl"))
        LegacyControlType = TextToIntDef(text, 0);
    else
        return false;
    // Each line of the pair converts again once both are known, whichever came first.
    if (LegacyDefaultNorm != -1 && LegacyControlType != -1)
        SetPropertyFromText(Prop(NormForCalculus),
                            std::to_string(NormOfLegacyPair(LegacyDefaultNorm, LegacyControlType)));
    // The key counts as taken even when only one half is in and nothing has been converted. With
    // "default_norm" 2 read first, the norm becomes NormItalian once "type_ctrl" follows.
    return true;
}

} // namespace calv
