// The heated zone's stored properties: its own defaults of the zone-base inputs, the typology
// choice and the UK NCM identifiers as list positions.
#include "building/heated_zone.h"

#include "refdata/ncm.h"

#include <cmath>

namespace calv {

// The base class initialises first, so that the zone's own defaults are applied after it.
void TElemZoneHeated::InitProperties(bool allInherited) {
    TElemZone::InitProperties(allInherited);
    // Values are texts keyed by property index. The capacity of 300 puts a new zone in the middle
    // Italian band and in capacity class 2.
    static constexpr TDefault defaults[] = {
        {Air_Change.Index, "1"},        {Air_Flow_E.Index, "0"},
        {Air_Flow_S.Index, "0"},        {Capa_Th.Index, "300"},
        {El_Cons.Index, "100"},         {Int_Temp.Index, "20"},
        {Occ_People.Index, "12"},       {Recovery_Eff.Index, "0.6"},
        {SAir_Change_Day.Index, "0.3"}, {SAir_Change_Mean.Index, "0.3"},
        {SAir_Change_Min.Index, "0.3"}, {SAir_Change_Night.Index, "0.3"},
        {Shielding.Index, "2"},         {Tightness.Index, "2"},
        {Vent_On.Index, "10"},          {Ventilation.Index, "0"},
    };
    ApplyDefaults(defaults, allInherited);
}

int TElemZoneHeated::Getfze() const {
    // Read as an integer: a stored value that is not a whole number takes the fallback.
    const long double value = Get(fze);
    // The size limit keeps the cast within int, as converting a larger value is undefined. So 2.0
    // gives 2, while 2.5, 2e9 and NaN give 1.
    if (value != std::trunc(value) || std::fabs(value) > 1e9L)
        return 1;
    return static_cast<int>(value);
}

// ---- identifier positions --------------------------------------------------------------------

namespace {

// A position comes back even for an unknown identifier, so callers have to look at notFound.
int IdentifierIndex(const std::string &id, NCMTable table, bool &notFound) {
    const TextIndex found = NCMIndexOfId(table, id);
    notFound = found.notFound;
    return found.index;
}

// A position outside the table gives an empty text, so setting index -1 clears the stored
// identifier.
std::string IdentifierAt(NCMTable table, int index) {
    const auto ids = NCMTableIds(table);
    if (index < 0 || static_cast<std::size_t>(index) >= ids.size())
        return {};
    return std::string(ids[static_cast<std::size_t>(index)]);
}

} // namespace

// Defines a getter and a setter by position for one property. The identifier text is what gets
// stored and the position is looked up at each call, so reordering a table does not alter a saved
// choice.
#define CALV_IDENTIFIER_INDEX(Key, TableName)                                                      \
    int TElemZoneHeated::Get##Key##Index(bool &notFound) const {                                   \
        return IdentifierIndex(Get(Key), NCMTable::TableName, notFound);                           \
    }                                                                                              \
    void TElemZoneHeated::Set##Key##Index(int index, TSet flags) {                                 \
        Set(Key, IdentifierAt(NCMTable::TableName, index), flags);                                 \
    }

// The second argument names the lookup table; note that SBEMLightType uses the table LampType.
CALV_IDENTIFIER_INDEX(SBEMActivity, Activity)
CALV_IDENTIFIER_INDEX(SBEMBldType, BldType)
CALV_IDENTIFIER_INDEX(SBEMHeatRecovery, HeatRecovery)
CALV_IDENTIFIER_INDEX(SBEMLightOccSensT, LightOccSensT)
CALV_IDENTIFIER_INDEX(SBEMLightType, LampType)
CALV_IDENTIFIER_INDEX(SBEMVentMechExhNCM, VentMechExhNCM)

#undef CALV_IDENTIFIER_INDEX

} // namespace calv
