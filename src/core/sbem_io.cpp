#include "core/sbem_io.h"

#include "core/element.h"
#include "core/toolbox/numeric_text.h"

#include <cmath>

namespace calv {

// Out of line: the interfaces' type information lives in this one object file.
TSBEMDataWriterCustom::~TSBEMDataWriterCustom() = default;
TSBEMDataReaderCustom::~TSBEMDataReaderCustom() = default;

TElement *TSBEMDataReaderCustom::FindHotWaterSystem(TElement &building, const std::string &name) {
    for (const auto &child : building.Children())
        if (child->IsA(eltElemSysHotWater) && SameText(child->Name(), name))
            return child.get();
    return nullptr;
}

std::string SBEMFloatText(long double value) {
    return numeric::FormatFloat(value, numeric::TFloatFormat::ffGeneral, 15, 0);
}

std::string SBEMNameAt(std::span<const std::string_view> names, int index) {
    const auto i = static_cast<std::size_t>(index);
    if (names.empty())
        return {};
    return std::string(index >= 0 && i < names.size() ? names[i] : names.front());
}

int OrientationIndex(long double azimuth) {
    if (!std::isfinite(azimuth))
        return 0;
    // nearbyint under the default rounding mode takes ties to even.
    long double a = azimuth - std::nearbyint(azimuth / 360) * 360;
    if (a < 0)
        a += 360;
    const auto i = static_cast<int>(std::nearbyint(a / 45));
    return i < 8 ? i : 0;
}

} // namespace calv
