#pragma once
// The report texts that follow the standard or an envelope's boundary, in the language of the
// lookup given.
#include <functional>
#include <string>

namespace calv {

// The translation of a key, or its French default.
using TTextLookup = std::function<std::string(const std::string &key, const std::string &french)>;

// The label of the heating demand: "Qh" (proof, Minergie), "Qh-mp" (Minergie P), else the
// translation of "Qh,comp".
std::string QhTitleText(int normIndex, const TTextLookup &translate);
// What lies behind an envelope of the adjacency code (depth in m for the ground).
std::string BoundaryLabelText(int adjacencyCode, long double depth, const TTextLookup &translate);

} // namespace calv
