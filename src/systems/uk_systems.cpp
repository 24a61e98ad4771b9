/*
 * Three element kinds hold the inputs of a heat and power generator, a photovoltaic field and a
 * wind generator, and carry them to and from the engine's input file. CheckSelf judges the inputs
 * under a UK SBEM norm row, WriteSBEMObject turns them into one object, and ReadSBEMProperty takes
 * the same keys back one at a time. Choices from a list are stored as identifiers, except the
 * fuel, which is stored as an index; the file holds their names. The photovoltaic field also
 * estimates its yearly production from monthly irradiation.
 */
#include "systems/uk_systems.h"

#include "core/sbem_io.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"
#include "core/toolbox/physics_tables.h"
#include "refdata/meteo.h"
#include "refdata/ncm.h"
#include "systems/solar.h"

namespace calv {

namespace {

constexpr int ObjectCHPGenerator = 0;   // "CHP-GENERATOR"
constexpr int ObjectPVS = 9;            // "PVS"
constexpr int ObjectWindGenerator = 14; // "WIND-GENERATOR"

// Unlike IndexOfIdentifier, an unknown identifier falls back to entry 0, not to the property's
// default, so the result can index a non-empty list even when notFound is set.
int IndexIn(const std::string &id, std::span<const std::string_view> ids, bool &notFound) {
    const TextIndex found = IndexOfText(id, ids);
    notFound = found.notFound;
    return found.notFound ? 0 : found.index;
}

// The property keeps the identifier at the index, not the index itself. With four entries, -1 and
// 4 both throw and leave the property as it was.
void StoreEntry(TElement &e, PropId<Text> id, std::span<const std::string_view> ids, int index,
                TSet flags) {
    if (index < 0 || index >= static_cast<int>(ids.size()))
        throw Error("Entry " + std::to_string(index) + " of " + std::string(id.Decl->Key) +
                    " out of range");
    e.Set(id, std::string(ids[static_cast<std::size_t>(index)]), flags);
}

// Makes no range check: callers pass an index from IndexIn or a fuel that HasValidFuel has
// accepted. The names must stand in the same order as the identifiers.
std::string NameAt(std::span<const std::string_view> names, int index) {
    return std::string(names[static_cast<std::size_t>(index)]);
}

// Only leaves a message with the reader; the element is unchanged and nothing is thrown.
void UnknownKey(const TElement &e, const std::string &key, const std::string &value,
                TSBEMDataReaderCustom &reader) {
    reader.AddMessage("unknown property in element " + e.Name() + " : " + key + " = " + value);
}

} // namespace

// ---- combined heat and power --------------------------------------------------------------------

bool TElemSysCHP::HasValidFuel() const {
    const int fuel = Get(SBEMCHPFuel);
    // The bound follows the list of names, so a fuel added there is accepted here without a
    // change.
    return fuel >= 0 && fuel < static_cast<int>(SBEMFuelNames.size());
}

bool TElemSysCHP::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    // These inputs count only under UK SBEM, so under another norm the element passes unchecked.
    if (!IsSbemNorm(normIndex))
        return failed;
    const auto fails = [&](bool condition, const char *suffix, const char *text) {
        return AddCheckMessage(condition, failed, messages, suffix, text);
    };
    // The || chain stops at the first call that returns true, so the order below decides which
    // fault is reported. Each share is tested against 1 by itself: 0.4 for heat and 0.6 for hot
    // water pass, as does exactly 1, while 1.2 fails.
    fails(Get(SBEMCHPEfficiency) <= 0, "SBEMCHPEfficiency",
          "Thermal seasonal efficiency <= 0 in %s") ||
        fails(Get(SBEMCHPHeatSupplier) <= 0, "SBEMCHPHeatSupplier",
              "Building space heat supplied <= 0 in %s") ||
        fails(Get(SBEMCHPDHWSupplied) <= 0, "SBEMCHPDHWSupplied",
              "Building DHW supplied <= 0 in %s") ||
        // Shares of the building's demand: more than the whole is a typing error.
        fails(Get(SBEMCHPHeatSupplier) > 1 || Get(SBEMCHPDHWSupplied) > 1, "SBEMCHPShares",
              "Share of heat or DHW supplied above 1 in %s") ||
        fails(Get(SBEMCHPHPRatio) <= 0, "SBEMCHPHPRatio", "Heat to Power ratio <= 0 in %s") ||
        // Only a hand-edited file holds another index: no fuel is guessed for the export.
        fails(!HasValidFuel(), "SBEMCHPFuel", "Invalid fuel in %s");
    return failed;
}

void TElemSysCHP::WriteSBEMObject(TElement * /*context*/, TSBEMDataWriterCustom &writer,
                                  bool & /*continueWalk*/) const {
    // Tested before BeginObject, so a bad index throws before any part of the object is written,
    // and NameAt never sees it.
    if (!HasValidFuel())
        throw Error("Invalid fuel in " + Name());
    writer.BeginObject(ObjectCHPGenerator, *this, "");
    writer.WriteFloat("HEAT-SSEER", Get(SBEMCHPEfficiency));
    writer.WriteFloat("BUILD-CHP-SHEAT", Get(SBEMCHPHeatSupplier));
    writer.WriteFloat("HEAT-POWER-RATIO", Get(SBEMCHPHPRatio));
    writer.WriteFloat("BUILD-CHP-DHEAT", Get(SBEMCHPDHWSupplied));
    writer.WriteString("FUEL-TYPE", NameAt(SBEMFuelNames, Get(SBEMCHPFuel)), false);
    writer.EndObject();
}

// Called with one key and its value at a time, so the keys may come in any order. They are the
// keys WriteSBEMObject writes: a key renamed in one method must be renamed in the other.
void TElemSysCHP::ReadSBEMProperty(const std::string &key, const std::string &value,
                                   TSBEMDataReaderCustom &reader) {
    const auto is = [&](const char *k) { return SameText(key, k); };
    if (is("HEAT-SSEER"))
        Set(SBEMCHPEfficiency, reader.ReadFloat(key, value, 0));
    else if (is("BUILD-CHP-SHEAT"))
        Set(SBEMCHPHeatSupplier, reader.ReadFloat(key, value, 0));
    else if (is("HEAT-POWER-RATIO"))
        Set(SBEMCHPHPRatio, reader.ReadFloat(key, value, 0));
    else if (is("BUILD-CHP-DHEAT"))
        Set(SBEMCHPDHWSupplied, reader.ReadFloat(key, value, 0));
    else if (is("FUEL-TYPE"))
        Set(SBEMCHPFuel, reader.ReadEnum(key, value, 0, SBEMFuelNames));
    else
        UnknownKey(*this, key, value, reader);
}

// ---- photovoltaic field -------------------------------------------------------------------------

int TElemSysPhotoV::GetPVTypeIndex(bool &notFound) const {
    return IndexIn(Get(SBEMPVSType), SBEMPVTypeIds, notFound);
}

void TElemSysPhotoV::SetPVTypeIndex(int index, TSet flags) {
    StoreEntry(*this, SBEMPVSType, SBEMPVTypeIds, index, flags);
}

// The cases are positions in SBEMPVTypeIds, so reordering that list would change the factors. An
// unknown type comes back as index 0 and takes the default, which is why notFound is ignored.
long double TElemSysPhotoV::CellFactor() const {
    bool notFound = false;
    switch (GetPVTypeIndex(notFound)) {
    case 1:
        return 0.9L;
    case 2:
    case 3:
        return 0.6L;
    default:
        return 1.0L;
    }
}

long double TElemSysPhotoV::SouthIrradiation45(const TMeteo &station) {
    long double s = 0;
    // Months count from 1 in the station's tables. The azimuth 180 is south and 45 is the tilt;
    // the four vertical values go in the order west, south, north, east.
    for (int month = 1; month <= 12; ++month)
        s += ValueByOrientationAndTilt(180, 45, station.GH_Mth[static_cast<std::size_t>(month)],
                                       station.VerticalIrradiation(month, ipWest),
                                       station.VerticalIrradiation(month, ipSouth),
                                       station.VerticalIrradiation(month, ipNorth),
                                       station.VerticalIrradiation(month, ipEast));
    return s;
}

long double TElemSysPhotoV::AnnualProductionAt(const TMeteo *station) const {
    if (!station)
        return 0;
    // For 10 m² of polycrystalline cells, 4000 MJ/m² a year, an orientation factor of 1 and a
    // multiplier of 2: 10 * 4000 / 4000 * 130 * 0.9 * 1 * 2 = 2340 kWh. The irradiation is for
    // south at 45°; SolarOrientationFactor brings in the field's own position.
    return Get(Area_B) * SouthIrradiation45(*station) / 4000 * 130 * CellFactor() *
           SolarOrientationFactor(Get(Orientation), Get(Incline)) * Get(Multiplier);
}

long double TElemSysPhotoV::AnnualProduction() const {
    const TElement &root = Root();
    // The station is found through the building, so a field whose root is another kind of element
    // gives 0.
    return root.IsA(eltElemBuilding) ? AnnualProductionAt(BuildingStation(root)) : 0;
}

bool TElemSysPhotoV::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    if (!IsSbemNorm(normIndex))
        return failed;
    bool notFound = false;
    // Called for notFound alone; the index is not needed here.
    GetPVTypeIndex(notFound);
    // As in the generator's check, the first failure ends the chain. The area defaults to 0, so a
    // new field fails until one is entered.
    AddCheckMessage(Get(Multiplier) <= 0, failed, messages, "Multiplier",
                    "Multiplier <= 0 in %s") ||
        AddCheckMessage(Get(Area_B) <= 0, failed, messages, "Area_b", "Surface <= 0 in %s") ||
        AddCheckMessage(notFound, failed, messages, "SBEMPVSType", "Missing PV Type in %s");
    return failed;
}

void TElemSysPhotoV::WriteSBEMObject(TElement * /*context*/, TSBEMDataWriterCustom &writer,
                                     bool & /*continueWalk*/) const {
    bool notFound = false;
    writer.BeginObject(ObjectPVS, *this, "");
    writer.WriteInteger("MULTIPLIER", Get(Multiplier));
    writer.WriteFloat("AREA", Get(Area_B));
    writer.WriteString("SES-ORIENTATION", writer.OrientationName(Get(Orientation)), false);
    writer.WriteFloat("SES-INCLINATION", Get(Incline));
    // An unknown type is written as the first name, because GetPVTypeIndex then returns 0;
    // CheckSelf is where it gets reported.
    writer.WriteString("WATT-PEAK-TYPE", NameAt(SBEMPVTypeNames, GetPVTypeIndex(notFound)), false);
    writer.EndObject();
}

void TElemSysPhotoV::ReadSBEMProperty(const std::string &key, const std::string &value,
                                      TSBEMDataReaderCustom &reader) {
    const auto is = [&](const char *k) { return SameText(key, k); };
    if (is("MULTIPLIER")) {
        Set(Multiplier, reader.ReadInteger(key, value, 1));
    } else if (is("AREA")) {
        Set(Area_B, reader.ReadFloat(key, value, 0));
    } else if (is("SES-ORIENTATION")) {
        // A horizontal plane has no azimuth, so the reader reports it through this flag and the
        // incline becomes 0. A SES-INCLINATION read afterwards replaces that 0.
        bool horizontal = false;
        Set(Orientation, reader.ReadOrientation(key, value, 0, horizontal));
        if (horizontal)
            Set(Incline, 0.0L);
    } else if (is("SES-INCLINATION")) {
        Set(Incline, reader.ReadFloat(key, value, 0));
    } else if (is("WATT-PEAK-TYPE")) {
        // The file holds the type's name; its position in the names selects the identifier that is
        // stored.
        SetPVTypeIndex(reader.ReadEnum(key, value, 2, SBEMPVTypeNames));
    } else {
        UnknownKey(*this, key, value, reader);
    }
}

// ---- wind generator -----------------------------------------------------------------------------

int TElemSysWind::GetTerrainIndex(bool &notFound) const {
    return IndexIn(Get(SBEMWindTerrain), SBEMWindTerrainIds, notFound);
}

void TElemSysWind::SetTerrainIndex(int index, TSet flags) {
    StoreEntry(*this, SBEMWindTerrain, SBEMWindTerrainIds, index, flags);
}

bool TElemSysWind::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    if (!IsSbemNorm(normIndex))
        return failed;
    bool notFound = false;
    GetTerrainIndex(notFound);
    const auto fails = [&](bool condition, const char *suffix, const char *text) {
        return AddCheckMessage(condition, failed, messages, suffix, text);
    };
    // Diameter, hub and power default to 0 while the multiplier defaults to 1, so a new generator
    // fails first on its diameter.
    fails(Get(Multiplier) <= 0, "Multiplier", "Multiplier <= 0 in %s") ||
        fails(Get(SBEMWindDiameter) <= 0, "SBEMWindDiameter", "Diameter <= 0 in %s") ||
        fails(Get(SBEMWindHub) <= 0, "SBEMWindHub", "Wind hub <= 0 in %s") ||
        fails(Get(SBEMWindPower) <= 0, "SBEMWindPower", "Wind power <= 0 in %s") ||
        fails(notFound, "SBEMWindTerrain", "Invalid type of terrain in %s");
    return failed;
}

void TElemSysWind::WriteSBEMObject(TElement * /*context*/, TSBEMDataWriterCustom &writer,
                                   bool & /*continueWalk*/) const {
    bool notFound = false;
    writer.BeginObject(ObjectWindGenerator, *this, "");
    writer.WriteFloat("DIAMETER", Get(SBEMWindDiameter));
    writer.WriteFloat("HUB-HEIGHT", Get(SBEMWindHub));
    writer.WriteFloat("POWER", Get(SBEMWindPower));
    writer.WriteInteger("MULTIPLIER", Get(Multiplier));
    // An unknown terrain is written as the first name, as for the photovoltaic type.
    writer.WriteString("TERRAIN-TYPE", NameAt(SBEMWindTerrainNames, GetTerrainIndex(notFound)),
                       false);
    writer.EndObject();
}

// Takes the keys written by WriteSBEMObject above; the terrain name is turned into its identifier
// through SetTerrainIndex.
void TElemSysWind::ReadSBEMProperty(const std::string &key, const std::string &value,
                                    TSBEMDataReaderCustom &reader) {
    const auto is = [&](const char *k) { return SameText(key, k); };
    if (is("MULTIPLIER"))
        Set(Multiplier, reader.ReadInteger(key, value, 1));
    else if (is("DIAMETER"))
        Set(SBEMWindDiameter, reader.ReadFloat(key, value, 0));
    else if (is("HUB-HEIGHT"))
        Set(SBEMWindHub, reader.ReadFloat(key, value, 0));
    else if (is("POWER"))
        Set(SBEMWindPower, reader.ReadFloat(key, value, 0));
    else if (is("TERRAIN-TYPE"))
        SetTerrainIndex(reader.ReadEnum(key, value, 0, SBEMWindTerrainNames));
    else
        UnknownKey(*this, key, value, reader);
}

} // namespace calv
