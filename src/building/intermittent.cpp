/*
 * Estimates the mean room-air temperature over one period of reduced heating.
 * IntermittentPeriodTemperature turns down inputs the model does not cover, condenses the zone
 * into two ratios and two time constants, and lets RunPass split the period into cool-down, hold
 * at the set-back, reheat and full heating. An optimised restart takes one pass; a fixed restart
 * takes a first pass at 0 °C to find the restart time and a second one at the given outdoor
 * temperature. A failed pass leaves Computed false. WeeklyMeanTemperature weights such means over
 * a week.
 */
#include "building/intermittent.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <optional>

namespace calv {

long double IntermittentHeatingPower(long double basePower, bool electricHeating,
                                     long double area) {
    // With 5000 W and 200 m² this is 10000 W for electric heating and 6000 W otherwise.
    return electricHeating ? basePower + 25 * area : 1.2L * basePower;
}

namespace {

// Air-to-mass coupling A_k [W/(m²K)] and mass capacity B_k [Wh/(m²K)] by inertia class.
struct TInertia {
    long double Coupling;
    long double Capacity;
};
constexpr std::array<TInertia, 5> InertiaTable{
    {{16, 18.0555L}, {20, 22.2222L}, {24, 30.5556L}, {28, 43.0556L}, {36, 55.5556L}}};

struct TModel {
    // r1 is the steady mass-to-outdoor difference as a share of the air's, r2 the floating air's
    // share of the mass's; tau1 is the time constant with floating air, tau2 with the air held
    // constant.
    long double r1, r2, tau1, tau2;
};

struct TPass {
    long double tCool = 0, tHold = 0, tReheat = 0, tFull = 0;
    long double mean = 0;
};

std::optional<TPass> RunPass(const TIntermittentInputs &in, const TModel &m, long double te,
                             bool optimised, long double tRestart, long double &reducedPower) {
    const long double ti = in.SetPoint, tr = in.SetBack, len = in.Length;
    const long double r1 = m.r1, r2 = m.r2, tau1 = m.tau1, tau2 = m.tau2;
    const long double mi = te + r1 * (ti - te);
    const long double mr = te + r1 * (tr - te);
    const long double tmax = te + in.Power / in.H;
    const long double mmax = te + r1 * (tmax - te);
    const long double tfloor = in.Mode == IntermittentOff ? te : std::max(tr, te);
    const long double mfloor = te + r1 * (tfloor - te);
    // Full power cannot hold the set point, so no reheat would reach it.
    if (ti > tmax)
        return std::nullopt;
    if (in.Mode == IntermittentReduced)
        reducedPower = in.H * (tfloor - te);

    TPass p;
    long double mc = mi, mh = mi;
    bool hold = false;
    // The no-hold case: the air ends the cool-down above θr and heats up from there.
    const auto noHold = [&](long double tc) {
        mc = p.tCool == 0 ? mi : mfloor + (tc - tfloor) / r2;
        p.tHold = 0;
        mh = mc;
    };
    if (optimised) {
        const long double x = r2 * (mi - mfloor) * std::exp(-len / tau1) + (tmax - ti);
        // Solved from two conditions: cool-down and reheat fill the whole length, and the air is
        // back at ti exactly at its end.
        p.tReheat = x == 0 ? 0 : tau1 * std::max(0.0L, std::log(r2 * (mmax - mfloor) / x));
        p.tCool = len - p.tReheat;
        const long double tc = tfloor + r2 * (mi - mfloor) * std::exp(-p.tCool / tau1);
        hold = tc < tr;
        if (!hold) {
            noHold(tc);
        } else {
            // The logarithm divides by tr − tfloor, so equal temperatures are caught first.
            p.tCool = tr == tfloor
                          ? 0
                          : tau1 * std::max(0.0L, std::log(r2 * (mi - mfloor) / (tr - tfloor)));
            mc = p.tCool == 0 ? mi : mfloor + (tr - tfloor) / r2;
            const long double y = r2 * (mmax - mr) / (tmax - ti);
            // The hold is sized as if the mass had settled at mr; the reheat below then uses the
            // real mh, and time left over becomes tFull.
            p.tHold = y > 0 ? std::max(0.0L, len - p.tCool - std::max(0.0L, tau1 * std::log(y)))
                            : std::max(0.0L, len - p.tCool);
            mh = p.tHold == 0 ? mc : mr + (mc - mr) * std::exp(-p.tHold / tau2);
            p.tReheat = std::max(0.0L, tau1 * std::log(r2 * (mmax - mh) / (tmax - ti)));
        }
    } else {
        p.tCool = len - tRestart;
        const long double tc = tfloor + r2 * (mi - mfloor) * std::exp(-p.tCool / tau1);
        if (in.Mode == IntermittentOff && tc < tr) {
            p.tCool = tau1 * std::max(0.0L, std::log(r2 * (mi - mfloor) / (tr - tfloor)));
            mc = p.tCool == 0 ? mi : mfloor + (tr - tfloor) / r2;
            p.tHold = len - p.tCool - tRestart;
            if (p.tHold <= 0) {
                p.tHold = 0;
                mh = mc;
            } else {
                mh = mr + (mc - mr) * std::exp(-p.tHold / tau2);
            }
        } else {
            noHold(tc);
        }
        const long double a = r2 * (mmax - mh) / (tmax - ti);
        // The logarithm below needs a ratio that is not negative.
        if (a < 0)
            return std::nullopt;
        p.tReheat = std::max(0.0L, tau1 * std::log(a));
        // The restart time comes from the same physics by another formula: at the outdoor
        // temperature of its own pass the two agree up to rounding, which must not fail the pass.
        constexpr long double roundingHours = 1e-9L;
        if (p.tReheat > tRestart + roundingHours)
            return std::nullopt;
    }

    const long double mend = p.tReheat == 0 ? mh : mmax + (ti - tmax) / r2;
    p.tFull = len - (p.tCool + p.tHold + p.tReheat);
    // Phases count with the temperature they tend to times their hours; the r2 * tau1 term is the
    // integral of the exponential parts of cool-down and reheat.
    p.mean = (tfloor * p.tCool + tr * p.tHold + tmax * p.tReheat + ti * p.tFull +
              r2 * tau1 * (mi - mc + mh - mend)) /
             len;
    return p;
}

} // namespace

TIntermittentResult IntermittentPeriodTemperature(const TIntermittentInputs &in) {
    TIntermittentResult r;
    r.Power = in.Power;
    r.ReducedPower = in.BasePower;
    // The negated form also turns away NaN, which fails every comparison.
    if (!(in.H > 0 && in.Area > 0 && in.SetPoint > 0 && in.Power > 0 && in.Length > 0))
        return r;
    // Classes and modes the zone editor does not offer leave the model out.
    if (in.InertiaClass < 1 || in.InertiaClass > 5 ||
        (in.Mode != IntermittentOff && in.Mode != IntermittentReduced))
        return r;

    const TInertia &k = InertiaTable[static_cast<std::size_t>(in.InertiaClass - 1)];
    const long double hms = k.Coupling * in.Area;
    const long double hSlow = in.H - in.HFast;
    // Chosen so that hem and hms in series give hSlow again: hms 3200 and hSlow 200 W/K give 213.3
    // W/K.
    const long double hem = hms * hSlow / (hms - hSlow);
    const long double cm = k.Capacity * in.Area;
    TModel m;
    m.r1 = hms / (hms + hem);
    m.r2 = hms / (hms + in.HFast);
    m.tau1 = m.r1 * cm / (m.r2 * in.H);
    m.tau2 = cm / (hem + hms);

    long double tRestart = 0;
    if (!in.Optimised) {
        // The fixed restart time is that of an optimised restart at 0 °C outdoors.
        const std::optional<TPass> first = RunPass(in, m, 0, true, 0, r.ReducedPower);
        if (!first)
            return r;
        // The restart time runs from the end of the hold to the end of the period.
        tRestart = first->tReheat + first->tFull;
    }
    const std::optional<TPass> pass =
        RunPass(in, m, in.Outdoor, in.Optimised, tRestart, r.ReducedPower);
    if (!pass || !std::isfinite(pass->mean))
        return r;
    r.Computed = true;
    r.MeanTemperature = pass->mean;
    return r;
}

long double WeeklyMeanTemperature(long double t, long double toDay, long double tDay,
                                  long double toWE, long double tWE) {
    // With t 20, nights of 8 h at 17 and a weekend of 60 h at 16, the mean is (544 + 960 + 1520) /
    // 168 = 18.
    if (toWE != 0)
        return (toWE * tWE + 4 * toDay * tDay + (168 - toWE - 4 * toDay) * t) / 168;
    return (7 * toDay * tDay + (168 - 7 * toDay) * t) / 168;
}

} // namespace calv
