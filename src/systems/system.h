#pragma once
// The base of the energy-system elements. It stores nothing of its own; its kind ("SYSTEM") is
// offered under no standard, so only a file can hold a plain system element.
#include "core/element.h"

#include <cstdint>
#include <span>

namespace calv {

// The standards as the systems see them: masks of norm rows for their property tables and the
// one question their checks ask. Kept here, in one place, so a typed norm replaces them at once.
inline constexpr std::uint8_t SbemNorms = 0b1000000;       // UK SBEM alone
inline constexpr std::uint8_t NonSbemNorms = 0b0111111;    // every standard but UK SBEM
inline constexpr std::uint8_t NonItalianNorms = 0b1011111; // every standard but the Italian one
// The norm row belongs to the UK SBEM family, whose systems the external engine calculates.
bool IsSbemNorm(int normIndex);

class TElemSystem : public TKind<TElemSystem, TElement, eltElemSystem> {
public:
    // It adds no property: its table is the element's, so the system kinds still kept as generic
    // elements fit under it. KindCast cannot tell a system by it: ask IsA(eltElemSystem).
    static constexpr const PropTable &Table = TElement::Table;
};

// Index of a stored identifier among a list's identifiers (case ignored). Not found: the index
// of the property's default when that default is an identifier of the list, else 0; with
// notFound set.
int IndexOfIdentifier(const std::string &id, std::span<const std::string_view> ids,
                      std::string_view defaultId, bool &notFound);

} // namespace calv
