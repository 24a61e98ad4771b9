#pragma once
// Elements of kinds without a class of their own: the generic element. It keeps every key line
// it reads, in order, and writes them back unchanged, so a project passes through the program
// without losing data. Each kind has its own stub class, arranged as the real classes are; the
// registration of a kind's real class replaces the stub of its row.
#include "core/element.h"

#include <string>
#include <utility>
#include <vector>

namespace calv {

class TGenericElement : public TElement {
public:
    using TKeyLine = std::pair<std::string, std::string>; // key and unescaped value, as read

    const std::vector<TKeyLine> &KeyLines() const { return m_lines; }

    void InitProperties(bool allInherited) override;
    bool ReadProperty(std::string_view key, std::string_view text) override;
    void WriteProperties(const std::string &indent, TextFileWriter &file) const override;
    // Copies the lines into another generic element as own values: when the source is linked,
    // "." and the keys it has no line for take the model's lines, and ".." becomes ".".
    void CopyValuesTo(TElement &dest) const override;
    bool PropertyTextOf(std::string_view key, std::string &text) const override;
    // Fails under every norm: nothing computes the losses and gains of such a kind, and a
    // balance that counted them as zero would give a plausible, wrong demand.
    bool CheckSelf(int normIndex, TMessageList *messages) const override;
    // The identifiers their link and layer lines name ("glz_type", "glz_type2",
    // "U_Element_Type"), so a saved project keeps the reference blocks these kinds need.
    void CollectGlazings(TGlazingRefs &list, bool activeOnly) override;
    void CollectMaterials(TMaterialRefs &list, bool activeOnly) override;

private:
    std::vector<TKeyLine> m_lines;
};

namespace stub {

template <TElementType Kind, class Base> class TKindStub : public Base {
public:
    TElementType ElementType() const override { return Kind; }
};

using TElemBuilding = TKindStub<eltElemBuilding, TGenericElement>;
using TElemZone = TKindStub<eltElemZone, TGenericElement>;
using TElemZoneHeated = TKindStub<eltElemZoneHeated, TElemZone>;
using TElemZoneOther = TKindStub<eltElemZoneOther, TElemZone>;
using TElemZoneRoof = TKindStub<eltElemZoneRoof, TElemZoneOther>;
using TElemZoneSerre = TKindStub<eltElemZoneSerre, TElemZoneOther>;
using TElemZoneNotHeated = TKindStub<eltElemZoneNotHeated, TElemZoneOther>;
using TElemZoneDblSkin = TKindStub<eltElemZoneDblSkin, TElemZoneOther>;
using TElemZoneBassment = TKindStub<eltElemZoneBassment, TElemZoneOther>;
using TElemEnveloppe = TKindStub<eltElemEnveloppe, TGenericElement>;
using TElemEnvRoof = TKindStub<eltElemEnvRoof, TElemEnveloppe>;
using TElemEnvWalls = TKindStub<eltElemEnvWalls, TElemEnveloppe>;
using TElemEnvFloor = TKindStub<eltElemEnvFloor, TElemEnveloppe>;
using TElemSystem = TKindStub<eltElemSystem, TGenericElement>;
using TElemSolarCaptor = TKindStub<eltElemSolarCaptor, TElemSystem>;
using TElemSolarStock = TKindStub<eltElemSolarStock, TElemSystem>;
using TElemSysHotWater = TKindStub<eltElemSysHotWater, TElemSystem>;
using TElemSysHVAC = TKindStub<eltElemSysHVAC, TElemSystem>;
using TElemSysPhotoV = TKindStub<eltElemSysPhotoV, TElemSystem>;
using TElemSysWind = TKindStub<eltElemSysWind, TElemSystem>;
using TElemSysCHP = TKindStub<eltElemSysCHP, TElemSystem>;
using TElemItem = TKindStub<eltElemItem, TGenericElement>;
using TElemItemWindow = TKindStub<eltElemItemWindow, TElemItem>;
using TElemItemPartSurf = TKindStub<eltElemItemPartSurf, TElemItem>;
using TElemItemStoreBox = TKindStub<eltElemItemStoreBox, TElemItem>;
using TElemItemIsolatedWall = TKindStub<eltElemItemIsolatedWall, TElemItem>;
using TElemItemWinColl = TKindStub<eltElemItemWinColl, TElemItem>;
using TElemItemDoor = TKindStub<eltElemItemDoor, TElemItem>;
using TElemItemThermBridge = TKindStub<eltElemItemThermBridge, TElemItem>;
using TElemItemThermLin = TKindStub<eltElemItemThermLin, TElemItemThermBridge>;
using TElemItemThermPt = TKindStub<eltElemItemThermPt, TElemItemThermBridge>;

} // namespace stub

// Registers TElement for kind 0 and the stub class of every other kind.
void RegisterCoreKinds(TKindRegistry &registry);

} // namespace calv
