/*
 * Answers questions about an element kind from the constant kinds table and creates objects
 * through the factories registered per kind. The table lookups either index a row by kind or scan
 * from the first row, so row order decides between equal entries. The registry must be filled
 * before NewObject can succeed; Check then builds sample objects and compares them with what the
 * table says about their kind and base.
 */
#include "core/kinds.h"

#include "core/element.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"

#include <array>
#include <cstdint>

namespace calv {

// The modulo keeps an out-of-range value inside the table: 33 would read row 1.
const TElementInfo &KindInfo(TElementType kind) {
    return ElementKinds[static_cast<std::size_t>(kind) % ElementKinds.size()];
}

std::optional<TElementType> ClassByKeyword(std::string_view keyword) {
    // The lengths first: a read asks once per element block.
    for (std::size_t i = 0; i < ElementKinds.size(); ++i)
        if (ElementKinds[i].Keyword.size() == keyword.size() &&
            SameText(ElementKinds[i].Keyword, keyword))
            return static_cast<TElementType>(i);
    return std::nullopt;
}

std::string KeywordOfClass(TElementType kind) {
    return UpperCase(KindInfo(kind).Keyword);
}

// Compares the main picture only: 11 gives eltElemEnvRoof, but its alternate picture 12 gives
// eltElement. -1 already matches row 0.
TElementType ClassByImageIndex(int index) {
    for (std::size_t i = 0; i < ElementKinds.size(); ++i)
        if (ElementKinds[i].ImageIndex == index)
            return static_cast<TElementType>(i);
    return eltElement;
}

int ImageIndexOfClass(TElementType kind, bool alternate) {
    return alternate ? KindInfo(kind).AltImageIndex : KindInfo(kind).ImageIndex;
}

int ImageIndexOfKind(TElementType kind) {
    return KindInfo(kind).ImageIndex;
}

bool KindAvailable(TElementType kind, int normFamily) {
    // Tested first because the family is the shift count below.
    if (!FamilyInTable(normFamily))
        return false;
    const TElementInfo &info = KindInfo(kind);
    // eltElemItem lists all families but has no keyword, and eltElemItemThermBridge has a keyword
    // but no family; both are refused. Family 3 tests bit 0b1000.
    return !info.Keyword.empty() && (info.NormFamilies & (1u << normFamily)) != 0;
}

bool ParentHoldsKind(TElementType parent, TElementType child) {
    if (KindInherits(parent, eltElemBuilding))
        return KindInherits(child, eltElemZone) || KindInherits(child, eltElemSystem);
    if (KindInherits(parent, eltElemZone))
        return KindInherits(child, eltElemEnveloppe);
    if (KindInherits(parent, eltElemEnveloppe))
        return KindInherits(child, eltElemItem);
    return false;
}

// The kind indexes the array directly, without KindInfo's modulo, so it must be below
// ElementTypeCount.
void TKindRegistry::Register(TElementType kind, ElementFactory factory) {
    m_factories[kind] = std::move(factory);
}

bool TKindRegistry::IsRegistered(TElementType kind) const {
    return static_cast<bool>(m_factories[kind]);
}

std::vector<std::string> TKindRegistry::Check() const {
    std::vector<std::string> problems;
    for (int k = 0; k < ElementTypeCount; ++k) {
        const auto kind = static_cast<TElementType>(k);
        if (!IsRegistered(kind))
            continue;
        const std::string name(KindInfo(kind).ClassName);
        const auto object = NewObject(kind);
        if (object->ElementType() != kind) {
            problems.push_back(name + ": its class answers the kind " +
                               std::string(KindInfo(object->ElementType()).ClassName));
            continue;
        }
        const TElementType base = KindInfo(kind).BaseKind;
        // eltElement is its own base, so there is nothing further to compare.
        if (base == kind)
            continue;
        if (!IsRegistered(base)) {
            problems.push_back(name + ": its base kind " + std::string(KindInfo(base).ClassName) +
                               " has no class");
            continue;
        }
        if (!object->Props().Extends(NewObject(base)->Props()))
            problems.push_back(name + ": its property table does not extend that of " +
                               std::string(KindInfo(base).ClassName));
    }
    return problems;
}

std::unique_ptr<TElement> TKindRegistry::NewObject(TElementType kind) const {
    if (!m_factories[kind])
        throw Error("No class registered for the element kind " +
                    std::string(KindInfo(kind).ClassName));
    return m_factories[kind]();
}

} // namespace calv
