/*
 * Fills a door's defaults, gives its sun gains and label, checks it, and exchanges it with the
 * SBEM file. The door type is stored as an id; a lookup in SBEMDoorTypes turns it into the index
 * from which the writer takes the written name. Reading goes only as far as the import record: the
 * keys of a DOOR object are gathered in m_import, and the branches here set none of the door's
 * properties from them. The checks use the same lookup to report an id outside the table.
 */
#include "envelope/door.h"

#include "core/sbem_io.h"
#include "core/toolbox/helpers.h"

namespace calv {

namespace {

// Picks one text field out of each row so that a table of structs can be searched as a plain list.
// The views point at the rows' text, so the rows must outlive the result.
template <std::size_t N, class Row>
std::array<std::string_view, N> Column(const std::array<Row, N> &rows,
                                       std::string_view Row::*field) {
    std::array<std::string_view, N> column{};
    for (std::size_t i = 0; i < N; ++i)
        column[i] = rows[i].*field;
    return column;
}

} // namespace

void TElemItemDoor::InitProperties(bool allInherited) {
    // The base fills the properties first; U_Value then gets the door's own default of 2.0.
    TElemItemOpaque::InitProperties(allInherited);
    static const Variant &u = SharedDefault(Variant(2.0L));
    InitSharedProperty(Prop(U_Value), TValueType::Real, u, allInherited);
}

int TElemItemDoor::GetSBEMTypeDoorIndex(bool &notFound) const {
    const auto ids = Column(SBEMDoorTypes, &TSBEMDoorType::Id);
    const TextIndex found = IndexOfText(Get(SBEMTypeDoor), ids);
    notFound = found.notFound;
    return found.index;
}

void TElemItemDoor::SetSBEMTypeDoorIndex(int index, TSet flags) {
    // Tested before the cast below: a negative index would become a huge unsigned one.
    if (index < 0 || index >= static_cast<int>(SBEMDoorTypes.size()))
        return;
    Set(SBEMTypeDoor, std::string(SBEMDoorTypes[static_cast<std::size_t>(index)].Id), flags);
}

long double TElemItemDoor::HeatGains(int month) const {
    // FlatBalance answers GainsNone under this same condition; the two tests must stay alike.
    return Get(B_Radiatif) == 0 ? 0 : SunspaceGains(month, Get(Absorption));
}

std::string TElemItemDoor::NormLabel() const {
    return LabelByBoundary(Get(DoorPlus) == 1 ? "F" : "E");
}

void TElemItemDoor::WriteSBEMObject(TElement * /*context*/, TSBEMDataWriterCustom &writer,
                                    bool & /*continueWalk*/) const {
    bool unknownType = false;
    // An id outside the table gives index 0, so such a door is written as "Personnel Doors".
    const int type = GetSBEMTypeDoorIndex(unknownType);
    writer.BeginObject(SBEMDoorObject, *this, "");
    // The count goes into MULTIPLIER and AREA stays that of one door: three doors of 2 m² are
    // written as 3 and 2, not as 6.
    writer.WriteInteger("MULTIPLIER", Get(NbObjects));
    writer.WriteString("TYPE", std::string(SBEMDoorTypes[static_cast<std::size_t>(type)].Name),
                       false);
    writer.WriteFloat("AREA", Get(Area_B));
    std::string construction;
    writer.AddConstruction(*this, ModelConstructionName(), EffectiveUValue(), EffectiveCm(),
                           EffectiveCm2(), Get(SBEMMETAL_CLADDING) == 1, construction);
    writer.WriteString("CONSTRUCTION", construction, true);
    writer.EndObject();
    // The bridge of one door, as the importer reads it back (its length times the object's
    // multiplier; the door's own count multiplies it again in the coefficient).
    WriteOwnBridge(writer, SBEMDoorBridgeObject);
}

void TElemItemDoor::ReadSBEMProperty(const std::string &key, const std::string &value,
                                     TSBEMDataReaderCustom &reader) {
    TElemItemOpaque::ReadSBEMProperty(key, value, reader);
    if (SameText(key, "TYPE")) {
        // The file holds the type's name, as WriteSBEMObject writes it, so the match is on Name
        // and not on the stored id.
        const auto names = Column(SBEMDoorTypes, &TSBEMDoorType::Name);
        m_import.TypeIndex = reader.ReadEnum(key, value, 0, names);
    } else if (SameText(key, "AREA")) {
        m_import.Area = reader.ReadFloat(key, value, 0);
    } else if (SameText(key, "MULTIPLIER")) {
        m_import.Count = reader.ReadInteger(key, value, 0);
    } else if (SameText(key, "CONSTRUCTION")) {
        m_import.Construction = value;
    } else {
        reader.AddMessage("unknown property in DOOR block : " + key + " = " + value);
    }
}

bool TElemItemDoor::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    // Cm, absorption and door type are demanded under this index only.
    constexpr int sbemNormIndex = 6;
    const bool sbem = normIndex == sbemNormIndex;
    bool unknownType = false;
    GetSBEMTypeDoorIndex(unknownType);
    // The chain ends at the first call that returns true, so the order decides which checks are
    // reached.
    if (AddCheckMessage(sbem && EffectiveCm() <= 0, failed, messages, "Cm", "Cm <= 0 dans %s") ||
        AddCheckMessage(sbem && Get(Absorption) <= 0, failed, messages, "Absorption",
                        "Absorption <= 0 dans %s") ||
        AddCheckMessage(sbem && unknownType, failed, messages, "InvalidSBEMTypeDoor",
                        "Invalid type of door in %s") ||
        AddCheckMessage(Get(NbObjects) < 1, failed, messages, "NbObjects",
                        "Il faut au moins 1 élément dans %s") ||
        AddCheckMessage(Get(Area_B) * Get(NbObjects) <= 0, failed, messages, "StdArea_B",
                        "Surface <= 0 dans %s") ||
        CheckBridge(failed, messages) ||
        AddCheckMessage(Get(B_Radiatif) != 0 && (Get(Absorption) <= 0 || Get(Emissivity) <= 0),
                        failed, messages, "StdB_radiatif",
                        "\"Bilan radiatif\" et \"Emissivité\" ou \"Coeff d'absorption\" <= 0 %s"))
        return failed;
    CheckConstruction(failed, messages);
    return failed;
}

} // namespace calv
