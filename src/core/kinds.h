#pragma once
// The vocabulary of the element model: the 32 element kinds with their file keywords, pictures and
// the norm families under which each may be created, the seven calculation norms, and the
// registry that maps each kind to the C++ class implementing it.
#include "core/toolbox/domain_codes.h"

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

class TElement;
class TSBEMDataWriterCustom;

// The kinds, in table order; the value is the row index of the kinds table.
enum TElementType : std::uint8_t {
    eltElement,
    eltElemBuilding,
    eltElemZone,
    eltElemZoneHeated,
    eltElemZoneRoof,
    eltElemZoneSerre,
    eltElemZoneNotHeated,
    eltElemZoneDblSkin,
    eltElemZoneBassment,
    eltElemZoneOther,
    eltElemEnveloppe,
    eltElemEnvRoof,
    eltElemEnvWalls,
    eltElemEnvFloor,
    eltElemSystem,
    eltElemSolarCaptor,
    eltElemSolarStock,
    eltElemSysHotWater,
    eltElemSysHVAC,
    eltElemSysPhotoV,
    eltElemSysWind,
    eltElemSysCHP,
    eltElemItem,
    eltElemItemWindow,
    eltElemItemPartSurf,
    eltElemItemStoreBox,
    eltElemItemIsolatedWall,
    eltElemItemWinColl,
    eltElemItemDoor,
    eltElemItemThermBridge,
    eltElemItemThermLin,
    eltElemItemThermPt,
};
inline constexpr int ElementTypeCount = 32;

// A class is named by its kind: the registry below gives the C++ class standing behind it.
using TElementClass = TElementType;

// Bit f set: the kind may be created under norm family f (0 SIA 380/1, 1 EN 13790, 2 Italian,
// 3 UK SBEM).
inline constexpr std::uint8_t AllFamilies = 0b1111;
inline constexpr std::uint8_t NonSbemFamilies = 0b0111;
inline constexpr std::uint8_t SbemFamily = 0b1000;

struct TElementInfo {
    std::string_view ClassName;
    int ImageIndex;
    int AltImageIndex;
    std::string_view Keyword; // empty for the abstract kinds
    std::uint8_t NormFamilies;
    std::string_view DisplayKey;
    std::string_view FrenchName;
    // The kind whose class this kind's class derives from (itself for eltElement).
    TElementType BaseKind;
};

inline constexpr std::array<TElementInfo, ElementTypeCount> ElementKinds{{
    {"TElement", -1, -1, "", 0, "Element", "Elément", eltElement},
    {"TElemBuilding", 1, 1, "building", AllFamilies, "building", "Bâtiment", eltElement},
    {"TElemZone", -1, -1, "", 0, "zone", "Zone", eltElement},
    {"TElemZoneHeated", 2, 2, "ZHABIT", AllFamilies, "zoneheated", "Zone chauffée", eltElemZone},
    {"TElemZoneRoof", 3, 3, "ZCOMBLE", NonSbemFamilies, "zoneroof", "Comble non chauffé",
     eltElemZoneOther},
    {"TElemZoneSerre", 4, 4, "ZSERRE", NonSbemFamilies, "zoneSerre", "Serre non chauffée",
     eltElemZoneOther},
    {"TElemZoneNotHeated", 5, 5, "ZNONCH", NonSbemFamilies, "ZoneNotHeated", "Zone non chauffée",
     eltElemZoneOther},
    {"TElemZoneDblSkin", 6, 6, "ZDBLP", NonSbemFamilies, "ZoneDblSkin", "Double-peau",
     eltElemZoneOther},
    {"TElemZoneBassment", 7, 7, "ZCAVE", NonSbemFamilies, "ZoneBassment", "Cave non chauffée",
     eltElemZoneOther},
    {"TElemZoneOther", -1, -1, "", 0, "ZoneOther", "Zone autre que chauffée", eltElemZone},
    {"TElemEnveloppe", -1, -1, "", 0, "Enveloppe", "Enveloppe", eltElement},
    {"TElemEnvRoof", 11, 12, "ENVELOPPE_ROOF", AllFamilies, "envroof", "Plafond", eltElemEnveloppe},
    {"TElemEnvWalls", 15, 16, "ENVELOPPE_WALL", AllFamilies, "EnvWall", "Façade", eltElemEnveloppe},
    {"TElemEnvFloor", 13, 14, "ENVELOPPE_FLOOR", AllFamilies, "EnvFloor", "Plancher",
     eltElemEnveloppe},
    {"TElemSystem", -1, -1, "SYSTEM", 0, "System", "Systèmes énergétique", eltElement},
    {"TElemSolarCaptor", 8, 8, "COLLECTOR", AllFamilies, "SolarCaptor", "Capteur solaire",
     eltElemSystem},
    {"TElemSolarStock", 9, 10, "STOCK", NonSbemFamilies, "SolarStock", "Stock", eltElemSystem},
    {"TElemSysHotWater", 25, 26, "DHW", SbemFamily, "SysHotWater", "DHW", eltElemSystem},
    {"TElemSysHVAC", 27, 28, "HVAC", SbemFamily, "SysHVAC", "HVAC", eltElemSystem},
    {"TElemSysPhotoV", 29, 29, "PVS", SbemFamily, "SysPhotoV", "PV", eltElemSystem},
    {"TElemSysWind", 30, 30, "WINDGEN", SbemFamily, "SysWindGen", "Wind generator", eltElemSystem},
    {"TElemSysCHP", 31, 31, "CHP", SbemFamily, "SysCHPGen", "Combined Heat and Power Generator",
     eltElemSystem},
    {"TElemItem", -1, -1, "", AllFamilies, "Item", "Objet", eltElement},
    {"TElemItemWindow", 17, 17, "WINDOW", AllFamilies, "itemWindow", "Fenêtre", eltElemItem},
    {"TElemItemPartSurf", 18, 18, "WALL", AllFamilies, "PartSurf", "Surface particulière",
     eltElemItem},
    {"TElemItemStoreBox", 19, 19, "RB_CASE", AllFamilies, "StoreBox", "Caisson de store",
     eltElemItem},
    {"TElemItemIsolatedWall", 20, 20, "TRANS", NonSbemFamilies, "IsolatedWall",
     "Mur à isolation transparente", eltElemItem},
    {"TElemItemWinColl", 21, 21, "WCOLL", NonSbemFamilies, "ItemWinColl", "Collecteur fenêtre",
     eltElemItem},
    {"TElemItemDoor", 22, 22, "DOOR", AllFamilies, "ItemDoor", "Porte", eltElemItem},
    {"TElemItemThermBridge", -1, -1, "THERMBRIDGE", 0, "ThermBridgeBridge", "Pont thermique",
     eltElemItem},
    {"TElemItemThermLin", 23, 23, "THERMLIN", AllFamilies, "ThermBridgeLin",
     "Pont thermique linéaire", eltElemItemThermBridge},
    {"TElemItemThermPt", 24, 24, "THERMPT", AllFamilies, "ThermBridgePt", "Pont thermique ponctuel",
     eltElemItemThermBridge},
}};

const TElementInfo &KindInfo(TElementType kind);

namespace detail {

// Bit b of entry k: kind b is a strict ancestor of kind k. Built from the table when compiling,
// so that a kind test, asked for every element in every month of a calculation, walks no chain
// and calls nothing.
inline constexpr std::array<std::uint32_t, ElementTypeCount> StrictAncestors = [] {
    static_assert(ElementTypeCount <= 32, "one bit per kind");
    std::array<std::uint32_t, ElementTypeCount> out{};
    for (std::size_t i = 0; i < out.size(); ++i) {
        if (static_cast<TElementType>(i) == eltElement)
            continue;
        TElementType k = ElementKinds[i].BaseKind;
        for (int steps = 0;; ++steps) {
            // A base outside the table or a loop in the chain stops the compilation here.
            if (steps > ElementTypeCount || k >= ElementTypeCount)
                throw "the kind table's base chain does not end at eltElement";
            out[i] |= 1U << k;
            if (k == eltElement)
                break;
            k = ElementKinds[k].BaseKind;
        }
    }
    return out;
}();

} // namespace detail

// True when the class of kind is the class of base or derives from it.
constexpr bool KindInherits(TElementType kind, TElementType base) {
    if (kind == base)
        return true;
    if (kind == eltElement || base >= ElementTypeCount)
        return false;
    return ((detail::StrictAncestors[static_cast<std::size_t>(kind) %
                                     detail::StrictAncestors.size()] >>
             base) &
            1U) != 0;
}

// The first row whose keyword equals the text ignoring case; "" gives eltElement.
std::optional<TElementType> ClassByKeyword(std::string_view keyword);
// Upper-case keyword written after BEGIN.
std::string KeywordOfClass(TElementType kind);
// eltElement when no row has that picture.
TElementType ClassByImageIndex(int index);
int ImageIndexOfClass(TElementType kind, bool alternate);
int ImageIndexOfKind(TElementType kind);
constexpr TElementClass ClassOfKind(TElementType kind) {
    return kind;
}
// The abstract kinds (no keyword) are never offered for creation, whatever their families say.
bool KindAvailable(TElementType kind, int normFamily);
// Where the calculation counts an element of the kind: zones and systems under the building,
// envelopes under a zone, components under an envelope. Anything else is read and kept, but
// would be counted wrongly or not at all.
bool ParentHoldsKind(TElementType parent, TElementType child);

// ---- norms -----------------------------------------------------------------------------------

struct TNormText {
    std::string_view Key;
    std::string_view NormName;
    std::string_view PerfName;
    int Group;
};

inline constexpr std::array<TNormText, NormCount> NormTable{{
    {"SIAComp", "SIA 380/1 (CH et LU)", "Comparaison", 0},
    {"SIAJust", "SIA 380/1 (CH et LU)", "Justificatif", 0},
    {"SIAMin", "SIA 380/1 (CH et LU)", "Minergie", 0},
    {"SIAMinP", "SIA 380/1 (CH et LU)", "Minergie P", 0},
    {"CENComp", "CEN (EN 13790)", "Annuel", -1},
    {"DGLSComp", "DLGs 192 (Italie)", "Comparaison", -1},
    {"SBEMComp", "UK SBEM", "Comparaison", -1},
}};
// ---- classes standing behind the kinds --------------------------------------------------------

using ElementFactory = std::function<std::unique_ptr<TElement>()>;

template <class T> std::unique_ptr<TElement> MakeElement() {
    return std::make_unique<T>();
}

// Maps each kind to the factory of its class. Owned by the central data module (or a test's
// services); filled by explicit registration functions, a later one replacing a row's factory:
//   RegisterCoreKinds(registry);      // TElement and the stubs (element_stubs.h)
//   RegisterBuildingKinds(registry);  // registry.Register<TElemBuilding>(eltElemBuilding); ...
class TKindRegistry {
public:
    void Register(TElementType kind, ElementFactory factory);
    template <class T> void Register(TElementType kind) { Register(kind, &MakeElement<T>); }
    bool IsRegistered(TElementType kind) const;
    // A plain object of the kind's class, not yet initialised (the element constructors of
    // element.h run the initialisation); throws Error when the kind has no class.
    std::unique_ptr<TElement> NewObject(TElementType kind) const;

    // What is wrong with the registered classes, one line each naming the kind: a class that
    // answers another kind, a kind whose base kind has no class, a class whose property table
    // does not extend that of its base kind's class (a half-registered hierarchy: the typed
    // handles of the base would not fit its elements). Empty when sound.
    std::vector<std::string> Check() const;

    // The object the UK export writes for the zones that no HVAC system serves; installed by
    // whoever registers the HVAC kind (nullptr: none is written).
    using SBEMObjectWriter = void (*)(TSBEMDataWriterCustom &writer);
    void SetNoHVACObjectWriter(SBEMObjectWriter writer) { m_noHVACObjectWriter = writer; }
    SBEMObjectWriter NoHVACObjectWriter() const { return m_noHVACObjectWriter; }

private:
    std::array<ElementFactory, ElementTypeCount> m_factories;
    SBEMObjectWriter m_noHVACObjectWriter = nullptr;
};

} // namespace calv
