#include "core/sbem_io.h"

#include <cmath>

namespace calv {

// Out of line: the interfaces' type information lives in this one object file.
TSBEMDataWriterCustom::~TSBEMDataWriterCustom() = default;
TSBEMDataReaderCustom::~TSBEMDataReaderCustom() = default;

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
