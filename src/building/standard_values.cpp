// The usage values a heated zone's calculation reads: the standard value of the zone's category
// in the standard-values modes, the zone's own input otherwise.
#include "building/standard_values.h"

#include "building/balance_pass.h"
#include "building/building.h"
#include "building/heated_zone.h"

namespace calv {

namespace {

// own() in mode 0 (read only then, so an uncertain input is not drawn needlessly), else the
// table's value for the set and the zone's category.
template <class Own>
long double ByMode(const TElemZoneHeated &zone, int set, Own own, const TStdRealTable &table) {
    if (set == 0)
        return own();
    return table.At(set, zone.Get(TElemZoneHeated::Cat_Building));
}

} // namespace

void TElemZoneHeated::SetStandardValuesMode(int mode) {
    m_standardValuesMode = static_cast<std::uint8_t>(mode);
    // The open pass's envelope temperatures were worked out in the former mode.
    TCalcPass::ForgetEnvelopeSides();
}

int TElemZoneHeated::StandardValuesMode() const {
    if (const std::optional<int> mode = TCalcPass::ZoneMode(*this))
        return *mode;
    if (m_standardValuesMode)
        return *m_standardValuesMode;
    const auto *building = KindCast<const TElemBuilding>(&Root());
    return CalcModeOf(building ? building->Norm() : zonectx::NormIndex());
}

int TElemZoneHeated::StandardSet() const {
    return StandardSetOfMode(StandardValuesMode());
}

long double TElemZoneHeated::CalcPersons() const {
    const int set = StandardSet();
    if (set == 0)
        return Get(People);
    const long double perPerson = StdAreaPerPerson.At(set, Get(Cat_Building));
    return perPerson > 0 ? GrossFloorArea() / perPerson : 0;
}

long double TElemZoneHeated::CalcOccupancyHours() const {
    return ByMode(
        *this, StandardSet(), [this] { return Get(Occ_People); }, StdPresenceTime);
}

long double TElemZoneHeated::CalcHeatPerPerson() const {
    return ByMode(
        *this, StandardSet(), [this] { return Get(Heat_People); }, StdHeatPerPerson);
}

long double TElemZoneHeated::CalcElectricity() const {
    // Set 1 in every standard-values mode.
    const int set = StandardSet() == 0 ? 0 : 1;
    return ByMode(
        *this, set, [this] { return Get(El_Cons); }, StdElectricity);
}

long double TElemZoneHeated::CalcElectricityFactor() const {
    return ByMode(
        *this, StandardSet(), [this] { return Get(Fact_Elect); }, StdElectricityFactor);
}

long double TElemZoneHeated::CalcLimitBase() const {
    return ByMode(
        *this, StandardSet(), [] { return 0.0L; }, StdLimitBase);
}

long double TElemZoneHeated::CalcLimitIncrement() const {
    return ByMode(
        *this, StandardSet(), [] { return 0.0L; }, StdLimitIncrement);
}

long double TElemZoneHeated::CalcRenovationFactor() const {
    return ByMode(
        *this, StandardSet(), [] { return 0.0L; }, StdRenovationFactor);
}

long double TElemZoneHeated::CalcTemperatureCorrection() const {
    return ByMode(
        *this, StandardSet(), [] { return 0.0L; }, StdTemperatureCorrection);
}

long double TElemZoneHeated::CalcReferenceTemperature() const {
    return ByMode(
        *this, StandardSet(), [] { return 0.0L; }, StdReferenceTemperature);
}

} // namespace calv
