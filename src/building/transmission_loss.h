#pragma once
// The monthly transmission loss, shared by the envelopes and components that ask it and by the
// month's balance that works it out over their figures.
namespace calv {

// W × days to MJ.
inline constexpr long double MJPerWattDay = 0.0864L;

// (θi − θo) × days × H × b × 0.0864; positive when the inside is warmer.
inline long double TransmissionLoss(long double insideTemp, long double outsideTemp,
                                    long double days, long double h, long double b) {
    return (insideTemp - outsideTemp) * days * h * b * MJPerWattDay;
}

} // namespace calv
