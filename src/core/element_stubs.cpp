/*
 * Keeps the key lines that an element's property table doesn't claim and carries them through
 * reading, writing, copying and lookup, then fills the kind registry. Reading, lookup, writing and
 * copying call the TElement version first, so declared properties take precedence and m_lines
 * holds just the remainder. The list starts empty at InitProperties, grows in ReadProperty, and is
 * what the other overrides walk, comparing keys with SameText. The two collectors add their own
 * identifiers before they hand over to the base class.
 */
#include "core/element_stubs.h"

#include "core/element_io.h"
#include "core/toolbox/helpers.h"

#include <algorithm>

namespace calv {

// Besides resetting the declared properties, the kept lines are dropped, so that an element
// initialised again doesn't write lines of its earlier content.
void TGenericElement::InitProperties(bool allInherited) {
    TElement::InitProperties(allInherited);
    m_lines.clear();
}

// Answers true for whatever key it gets: the base class takes header, declared and legacy keys,
// and the remainder is stored. The base class answers false for WindowState, which is why it needs
// a test of its own here; without it the line would be stored and written back.
bool TGenericElement::ReadProperty(std::string_view key, std::string_view text) {
    if (TElement::ReadProperty(key, text))
        return true;
    // Written from the editor state with the block's header lines, never kept.
    if (SameText(key, "WindowState"))
        return true;
    // Appended without looking for an earlier line of the same key: repeated keys all survive, in
    // reading order.
    m_lines.emplace_back(std::string(key), std::string(text));
    return true;
}

bool TGenericElement::CheckSelf(int /*normIndex*/, TMessageList *messages) const {
    bool failed = false;
    AddCheckMessageFmt(true, failed, messages, "NotCalculated",
                       "%s : %s n'est pas calculé par cette version",
                       {Variant(Name()), Variant(DisplayName())});
    return failed;
}

// Declared properties come first and the kept lines after them, so a line that stood between
// declared keys when read moves behind them.
void TGenericElement::WriteProperties(const std::string &indent, TextFileWriter &file) const {
    TElement::WriteProperties(indent, file);
    for (const auto &[key, value] : m_lines)
        WriteKeyLine(file, key, value, indent);
}

// With source lines a=".", b=".." and model lines a="5", c="7", the destination gets a="5", b="."
// and c="7". Without a generic model the lines are copied as they stand, "." included.
void TGenericElement::CopyValuesTo(TElement &dest) const {
    TElement::CopyValuesTo(dest);
    auto *target = dynamic_cast<TGenericElement *>(&dest);
    if (!target)
        return;
    const auto *model = dynamic_cast<const TGenericElement *>(Model());
    // The markers are resolved in a copy, since the source stays linked and must keep its own.
    std::vector<TKeyLine> lines = m_lines;
    if (model) {
        // The copy holds own values: "." takes the model's, ".." is the text ".".
        for (auto &[key, value] : lines) {
            if (value == "..") {
                value = ".";
                continue;
            }
            // A "." whose key the model has no line for stays ".".
            if (value != ".")
                continue;
            for (const auto &[mkey, mvalue] : model->m_lines)
                if (SameText(mkey, key)) {
                    value = mvalue;
                    break;
                }
        }
        // A key without a line of its own inherits, as it does for a built kind; an element
        // linked in this session holds no lines at all.
        for (const TKeyLine &line : model->m_lines)
            if (std::none_of(lines.begin(), lines.end(),
                             [&](const TKeyLine &l) { return SameText(l.first, line.first); }))
                lines.push_back(line);
    }
    // Replaces the lines the destination held; nothing is merged with them.
    target->m_lines = std::move(lines);
}

// When a key was read several times, its first kept line answers.
bool TGenericElement::PropertyTextOf(std::string_view key, std::string &text) const {
    if (TElement::PropertyTextOf(key, text))
        return true;
    for (const auto &[k, v] : m_lines)
        if (SameText(k, key)) {
            text = v;
            return true;
        }
    return false;
}

// activeOnly reaches just the base call: the kept lines are reported whatever its value.
void TGenericElement::CollectGlazings(TGlazingRefs &list, bool activeOnly) {
    for (const auto &[key, value] : m_lines)
        // "." follows the model's glazing, which the model reports itself.
        if ((SameText(key, "glz_type") || SameText(key, "glz_type2")) && !value.empty() &&
            value != ".")
            list.emplace_back(value, nullptr);
    TElement::CollectGlazings(list, activeOnly);
}

// The value is a comma-separated list, whose empty and "." items are passed over: "M1,.,M2"
// reports M1 and M2.
void TGenericElement::CollectMaterials(TMaterialRefs &list, bool activeOnly) {
    for (const auto &[key, value] : m_lines)
        if (SameText(key, "U_Element_Type"))
            for (const auto &id : SplitCommaText(value))
                if (!id.empty() && id != ".")
                    list.emplace_back(id, nullptr);
    TElement::CollectMaterials(list, activeOnly);
}

// The constant given to each call must be the Kind argument of the stub it registers, as the
// stub's ElementType() answers with that argument and not with the registry row.
void RegisterCoreKinds(TKindRegistry &registry) {
    using namespace stub;
    registry.Register<TElement>(eltElement);
    registry.Register<TElemBuilding>(eltElemBuilding);
    registry.Register<TElemZone>(eltElemZone);
    registry.Register<TElemZoneHeated>(eltElemZoneHeated);
    registry.Register<TElemZoneRoof>(eltElemZoneRoof);
    registry.Register<TElemZoneSerre>(eltElemZoneSerre);
    registry.Register<TElemZoneNotHeated>(eltElemZoneNotHeated);
    registry.Register<TElemZoneDblSkin>(eltElemZoneDblSkin);
    registry.Register<TElemZoneBassment>(eltElemZoneBassment);
    registry.Register<TElemZoneOther>(eltElemZoneOther);
    registry.Register<TElemEnveloppe>(eltElemEnveloppe);
    registry.Register<TElemEnvRoof>(eltElemEnvRoof);
    registry.Register<TElemEnvWalls>(eltElemEnvWalls);
    registry.Register<TElemEnvFloor>(eltElemEnvFloor);
    registry.Register<TElemSystem>(eltElemSystem);
    registry.Register<TElemSolarCaptor>(eltElemSolarCaptor);
    registry.Register<TElemSolarStock>(eltElemSolarStock);
    registry.Register<TElemSysHotWater>(eltElemSysHotWater);
    registry.Register<TElemSysHVAC>(eltElemSysHVAC);
    registry.Register<TElemSysPhotoV>(eltElemSysPhotoV);
    registry.Register<TElemSysWind>(eltElemSysWind);
    registry.Register<TElemSysCHP>(eltElemSysCHP);
    registry.Register<TElemItem>(eltElemItem);
    registry.Register<TElemItemWindow>(eltElemItemWindow);
    registry.Register<TElemItemPartSurf>(eltElemItemPartSurf);
    registry.Register<TElemItemStoreBox>(eltElemItemStoreBox);
    registry.Register<TElemItemIsolatedWall>(eltElemItemIsolatedWall);
    registry.Register<TElemItemWinColl>(eltElemItemWinColl);
    registry.Register<TElemItemDoor>(eltElemItemDoor);
    registry.Register<TElemItemThermBridge>(eltElemItemThermBridge);
    registry.Register<TElemItemThermLin>(eltElemItemThermLin);
    registry.Register<TElemItemThermPt>(eltElemItemThermPt);
}

} // namespace calv
