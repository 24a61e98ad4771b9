/*
 * Works out the checks, ventilation, gains, reduction factor and monthly temperature of the
 * unheated zones. Both BFactor and MonthTemperature start from VentilationCoefficient, then walk
 * the zone's descendants and sort envelopes by IsWithin: those inside the zone lose heat outwards,
 * while those belonging to a neighbour couple it to that neighbour. MonthTemperature also adds the
 * gains. During a calculation pass, BFactor keeps its results and the envelope list in the pass's
 * figures, so the tree must not change while the pass is open.
 */
#include "building/zone_other.h"

#include "building/balance_pass.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"
#include "core/toolbox/physics_tables.h"
#include "refdata/meteo.h"

namespace calv {

// A norm index outside the table gives an empty text, so the lookup below stays within bounds. The
// table's own names serve as fallback texts for the translation.
std::string NormCaption(int normIndex) {
    if (!NormInTable(normIndex))
        return {};
    const TNormText &n = NormTable[static_cast<std::size_t>(normIndex)];
    const std::string key(n.Key);
    return TElement::Translate("NormName" + key, std::string(n.NormName)) + " " +
           TElement::Translate("NormPerf" + key, std::string(n.PerfName));
}

bool CheckKindUnknownToUK(const TElement &element, int normIndex, TMessageList *messages,
                          bool &failed) {
    constexpr int ukNormIndex = 6;
    // The message's texts are translated only when the message is made.
    if (normIndex != ukNormIndex)
        return false;
    return element.AddCheckMessageFmt(
        normIndex == ukNormIndex, failed, messages, "UnknownElementForNorm",
        "La norme %s ne connait pas les éléments de type %s",
        {Variant(NormCaption(normIndex)), Variant(element.DisplayName())});
}

// The base runs first because it sets up the same properties with its own defaults of 0; in the
// reverse order it would overwrite these. The table must be static, as ApplyDefaults remembers it
// by address.
void TElemZoneOther::InitProperties(bool allInherited) {
    TElemZone::InitProperties(allInherited);
    static constexpr TDefault defaults[] = {
        {Air_Change.Index, "1"},          {SAir_Change_Day.Index, "0.5"},
        {SAir_Change_Mean.Index, "0.5"},  {SAir_Change_Min.Index, "0.5"},
        {SAir_Change_Night.Index, "0.5"},
    };
    ApplyDefaults(defaults, allInherited);
}

// Runs after loading because the conversion needs the final volume and floor area, whatever order
// the file gave them in.
void TElemZoneOther::AfterLoadResolve() {
    ResolveLegacyAirChanges(Get(Volume_net), Get(Area_B));
    TElemZone::AfterLoadResolve();
}

// ---- checks ----------------------------------------------------------------------------------

bool TElemZoneOther::CheckNorm(int normIndex, TMessageList *messages, bool &failed) const {
    CheckKindUnknownToUK(*this, normIndex, messages, failed);
    return failed;
}

// The checks run in sequence, and one that reports true ends the run, so later messages may stay
// unseen until the earlier fault is corrected.
bool TElemZoneOther::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    if (CheckNorm(normIndex, messages, failed))
        return failed;
    if (AddCheckMessage(Get(Area_B) <= 0, failed, messages, "StdArea_B", "SRE0 <= 0 dans %s"))
        return failed;
    if (AddCheckMessage(!HasOwnEnvelope(), failed, messages, "AtLeastOneEnv",
                        "une enveloppe au moins doit être définit dans %s"))
        return failed;
    AddCheckMessage(Get(Volume_net) <= 0, failed, messages, "Volume_Net",
                    "Volume Net <= 0 dans %s");
    return failed;
}

// Only the norm is checked here: floor area, envelope and net volume are not required of this
// kind.
bool TElemZoneSerre::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    CheckNorm(normIndex, messages, failed);
    return failed;
}

// One child lying outside this zone is enough; a zone without children gives false.
bool TElemZoneOther::RelatesToZone(const TElement &zone) {
    for (const auto &c : zone.Children())
        if (!c->IsWithin(*this))
            return true;
    return false;
}

// ---- ventilation and gains -------------------------------------------------------------------

long double TElemZoneOther::TemperatureFollowingRate(int month) const {
    const long double mean = Get(SAir_Change_Mean);
    // A mean of practically zero stands for no ventilation, so the minimum rate is not applied
    // either.
    if (mean <= 0.00005L)
        return 0;
    const TMeteo *station = zonectx::Station();
    if (!station)
        return 0;
    // Positive in months colder than the year's mean, which lowers the rate. With a mean of 0.5, a
    // minimum of 0.3 and a yearly 10 °C, a month at 3 °C gives 0.5 − 7/28 = 0.25, raised to 0.3; a
    // month at 17 °C gives 0.75.
    const long double colder =
        station->AnnualMeanTemperature() - station->Te_Mth[static_cast<std::size_t>(month)];
    return std::max(Get(SAir_Change_Min), mean - colder / 28);
}

// The unit depends on the kind: a sunspace gets a flow for its whole floor area, the others a rate
// per m². VentilationCoefficient relies on this difference.
long double TElemZoneOther::VentilationRate(int month) const {
    if (SunspaceVentilation())
        return Get(Area_B) * TemperatureFollowingRate(month);
    if (Get(Air_Change) == 1) {
        // Occ_People serves here as hours of use per day: 0.7 by day and 0.3 by night with 12
        // hours give 0.5.
        const long double t = Get(Occ_People);
        return (Get(SAir_Change_Day) * t + Get(SAir_Change_Night) * (24 - t)) / 24;
    }
    return TemperatureFollowingRate(month);
}

long double TElemZoneOther::VentilationCoefficient(int month) const {
    const long double n = VentilationRate(month);
    const long double area = Get(Area_B);
    long double qUse = 0;
    long double qOff = 0;
    // The day and night rates are taken separately here and weighted by hours below; n serves the
    // other branch only. For 20 m², 0.7 and 0.3 give flows of 14 and 6, hence 10 over the day with
    // 12 hours of use.
    if (Get(Air_Change) == 1) {
        qUse = Get(SAir_Change_Day) * area;
        qOff = Get(SAir_Change_Night) * area;
    } else {
        // The sunspace's rate is already a flow.
        qUse = qOff = SunspaceVentilation() ? n : area * n;
    }
    // When both flows are equal the hours cancel out, so Occ_People has no effect on a
    // temperature-following rate.
    const long double t = Get(Occ_People);
    const long double altitude =
        SunspaceVentilation() ? zonectx::CalcAltitude() : zonectx::BuildingAltitude();
    return (qUse * t + qOff * (24 - t)) / 24 * AirHeatCapacity(altitude);
}

// The factor 0.0036 turns Wh into MJ: 2 people for 12 hours a day over 30 days give 64,800 Wh, or
// 233.28 MJ.
long double TElemZoneOther::PersonGains(int month) const {
    // 90 W per person during the hours of use.
    return Get(People) * Get(Occ_People) * DaysPerMonth[month] * 90 * 0.0036L;
}

// The consumption is yearly per m² and is spread by days: 50 m² at 73 with factor 0.7 give 210 in
// a 30-day month.
long double TElemZoneOther::ElectricityGains(int month) const {
    const int family = zonectx::NormFamily();
    const long double f = UsesCenMethod(family) ? 0.7L : 0.8L;
    return Get(Area_B) * Get(El_Cons) * f * DaysPerMonth[month] / 365;
}

// ---- reduction factor and temperature --------------------------------------------------------

long double TElemZoneOther::BFactor(int month) const {
    // Every element against the zone asks for it in every month: once per pass and month.
    TCalcPass::TMemo::TUnheatedZoneFigures *figures = TCalcPass::UnheatedZoneFiguresOf(*this);
    // Without figures to keep results in, or for a month outside the row, the factor is worked out
    // afresh and nothing is stored.
    if (!figures || month < -1 || month > 12)
        return WorkedOutBFactor(month, nullptr);
    return TCalcPass::InRow(figures->BFactors, month,
                            [&] { return WorkedOutBFactor(month, figures); });
}

long double
TElemZoneOther::WorkedOutBFactor(int month, TCalcPass::TMemo::TUnheatedZoneFigures *figures) const {
    // The factor is the outward share of all coupling: 30 W/K outwards and 90 W/K to the
    // neighbours give 30 / 120 = 0.25. With no neighbouring envelope it is 1, provided some
    // outward coupling exists.
    long double hOut = VentilationCoefficient(month);
    long double hIn = 0;
    // The first month of a pass walks the tree; later ones reuse its list. Only the reduced
    // coefficients and the ventilation are asked again, since they take the month, whereas the
    // coupling to the neighbours does not.
    if (figures && figures->CouplingsKnown) {
        // The same envelopes in the same order; the H beside the zone is kept.
        for (const IZoneEnvelope *envelope : figures->Inside)
            hOut += envelope->ReducedCoefficient(month);
        hIn = figures->HIn;
    } else {
        std::vector<const IZoneEnvelope *> inside;
        TElementList scratch;
        for (TElement *e : TCalcPass::ZoneDescendants(*this, scratch)) {
            const IZoneEnvelope *envelope = AsEnvelope(e);
            if (!envelope)
                continue;
            if (e->IsWithin(*this)) {
                hOut += envelope->ReducedCoefficient(month);
                inside.push_back(envelope);
            } else {
                hIn += envelope->TotalTransmissionCoefficient();
            }
        }
        // Stored only after the full walk, so a half-filled list is never marked as known. The
        // total is copied before the list is moved away.
        if (figures) {
            figures->CouplingsKnown = true;
            figures->HIn = hIn;
            figures->Inside = std::move(inside);
        }
    }
    return hOut + hIn != 0 ? hOut / (hOut + hIn) : 0;
}

// Steady balance: gains plus each coefficient times its temperature, divided by the sum of the
// coefficients. With 30 W/K to 0 °C, 90 W/K to 20 °C and 240 W of gains, the zone settles at (240
// + 1800) / 120 = 17 °C.
long double TElemZoneOther::MonthTemperature(int month) const {
    // Without its station the zone has no outdoor temperature; the readiness check names the
    // missing station before any calculation.
    const TMeteo *station = zonectx::Station();
    if (!station)
        return 0;
    const long double te = station->Te_Mth[static_cast<std::size_t>(month)];
    const long double hv = VentilationCoefficient(month);
    long double hOut = hv;
    long double sOut = hv * te;
    long double hIn = 0;
    long double sIn = 0;
    // Collected in MJ and turned into W only after the walk: 233.28 MJ over 30 days is a mean of
    // 90 W.
    long double gains = PersonGains(month) + ElectricityGains(month);
    TElementList scratch;
    for (TElement *e : TCalcPass::ZoneDescendants(*this, scratch)) {
        const bool inside = e->IsWithin(*this);
        if (const IZoneEnvelope *envelope = AsEnvelope(e)) {
            if (inside) {
                const long double h = envelope->ReducedCoefficient(month);
                hOut += h;
                sOut += h * envelope->OutsideTemperature(month, nullptr);
            } else {
                // The envelope belongs to the neighbour, so its inside temperature is that of the
                // zone owning it, which is passed along.
                const long double h = envelope->CouplingCoefficient(month);
                hIn += h;
                sIn += h * envelope->InsideTemperature(month, e->OwningZone());
            }
        } else if (inside && (e->IsA(eltElemItemWindow) || e->IsA(eltElemItemWinColl) ||
                              e->IsA(eltElemItemIsolatedWall))) {
            // Only windows, window collectors and isolated walls within this zone add gains; those
            // set in a neighbour's envelope are left out.
            gains += e->HeatGains(month);
        }
    }
    // MJ of the month into the mean flow rate in W.
    const long double phi = gains / (0.0036L * 24 * DaysPerMonth[month]);
    // A zone with no coupling at all gives 0 instead of a division by zero.
    return hIn + hOut != 0 ? (phi + sIn + sOut) / (hIn + hOut) : 0;
}

std::string TElemZoneOther::HtmlSummary() const {
    return "<b>" + Translate("Volume_net", "Volume net") + " </b>" + FloatToText(Get(Volume_net)) +
           " [m³]<br><b>" + Translate("Area_B_Zone", "Surface brute de plancher") + " : </b>" +
           FloatToText(Get(Area_B)) + " [m²]";
}

} // namespace calv
