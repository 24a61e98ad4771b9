// The heat balance operations of the heated zone: room temperature, internal gains, ventilation
// loss, the month's balance, time constant, limit, area breakdown and heating power.
#include "building/balance.h"
#include "building/balance_pass.h"
#include "building/building.h"
#include "building/heated_zone.h"
#include "building/heating_power.h"
#include "building/standard_values.h"
#include "core/toolbox/error.h"
#include "core/toolbox/physics_tables.h"
#include "refdata/meteo.h"

#include <algorithm>

namespace calv {

namespace {

// Gates the intermittent heating correction: a family outside the CEN method keeps the unreduced
// room temperature whatever the zone's InterHeating says.
bool IntermittentFamily(int family) {
    return UsesCenMethod(family);
}

} // namespace

// Without services there is no translation to ask, so the French text passed by the caller is the
// message itself; calculations can thus report errors outside the full application.
std::string CalcMessage(const std::string &key, const std::string &frenchDefault) {
    return HasServices() ? TElement::Translate(key, frenchDefault) : frenchDefault;
}

// Turns a missing station into an Error here, so the callers below can use the reference without a
// null test.
const TMeteo &CalculationStation() {
    const TMeteo *station = zonectx::Station();
    if (!station)
        throw Error(CalcMessage("staErrNoStation", "Station météo inconnue"));
    return *station;
}

// ---- room temperature ------------------------------------------------------------------------

long double TElemZoneHeated::RoomTemperature(int month, bool skipIntermittent) const {
    // The calculation comes back to this method: the corrected temperature needs the heating
    // power, which itself needs room temperatures. Those inner calls pass skipIntermittent, which
    // makes corrected false and ends the recursion. Month -1 asks for a temperature tied to no
    // month, and it is not corrected either, because the correction reads the outdoor temperature
    // of a month.
    const int family = zonectx::NormFamily();
    const int mode = StandardValuesMode();
    const bool corrected =
        IntermittentFamily(family) && month != -1 && !skipIntermittent && Get(InterHeating) != 0;
    TCalcPass pass(*this);
    const auto compute = [&] {
        // Set 0 means the zone's own Int_Temp; another set takes the table value for the building
        // category. The supplement for the heating control is added in both cases, before the
        // intermittent correction, so the reduction starts from the supplemented temperature.
        const int set = StandardSetOfMode(mode);
        long double t = set == 0 ? Get(Int_Temp) : StdRoomTemperature.At(set, Get(Cat_Building));
        t += HeatingControlSupplement(family, Get(Htg_Reg));
        return corrected ? IntermittentTemperature(pass, t, month) : t;
    };
    // A pass is open here, so the temperature is computed once per month: in the zone's figures
    // for the modes there are, in the pass's map for any other.
    if (mode >= ModeProjectValues && mode <= ModeMinergieP && month >= -1 && month <= 12)
        if (TCalcPass::TMemo::THeatedZoneFigures *figures = TCalcPass::HeatedZoneFiguresOf(*this))
            return TCalcPass::InRow(
                figures->RoomTemperatures[static_cast<std::size_t>(2 * mode + (corrected ? 1 : 0))],
                month, compute);
    // Corrected and uncorrected values have different keys, as they do in the rows above, where
    // mode 2 uses row 4 without and row 5 with the correction. Sharing an entry would hand the
    // reduced temperature to the very calls that need the unreduced one.
    return TCalcPass::MemoizedMonthly(&TCalcPass::TMemo::RoomTemperatures, {this, mode, corrected},
                                      month, compute);
}

long double TElemZoneHeated::IntermittentTemperature(const TCalcPass &context,
                                                     long double temperature, int month) const {
    // A daily reduction length of 0 switches the whole correction off, so a weekend length stored
    // beside it has no effect.
    const long double toDay = Get(IntToDay);
    if (toDay == 0)
        return temperature;
    // A period the model cannot compute keeps the unreduced temperature: counting it as 0 °C
    // would pull the weekly mean towards freezing.
    const auto period = [&](long double setBack, long double length) {
        const TIntermittentResult r =
            IntermittentPeriodTemperature(context, month, setBack, length);
        return r.Computed ? r.MeanTemperature : temperature;
    };
    // The day and weekend periods are computed separately from the same starting temperature and
    // then merged into a weekly mean. A weekend length of 0 skips the model and enters the mean
    // with the unreduced temperature.
    const long double tDay = period(Get(IntTRedDay), toDay);
    const long double toWE = Get(IntToWE);
    const long double tWE = toWE != 0 ? period(Get(IntTRedWE), toWE) : temperature;
    return WeeklyMeanTemperature(temperature, toDay, tDay, toWE, tWE);
}

TIntermittentResult TElemZoneHeated::IntermittentPeriodTemperature(const TCalcPass &context,
                                                                   int month, long double setBack,
                                                                   long double length) const {
    // The power is memoised for the zone and mode, so the day and weekend periods of the months in
    // one pass share a single computation.
    const TAHeatingPower power = CalcHeatingPower(context);
    const int interHeating = Get(InterHeating);
    TIntermittentInputs in;
    // H holds the transmission and ventilation coefficients together, while HFast takes only
    // windows, doors and ventilation out of them.
    in.H = power.Transmission() + power.HVentilation;
    in.HFast = power.HWindowsDoors + power.HVentilation;
    in.Area = GrossFloorArea();
    // IntHics counts from 0 and the model's classes from 1: a stored 0 becomes class 1.
    in.InertiaClass = Get(IntHics) + 1;
    // Passing true is essential: with false this call would come back here through
    // IntermittentTemperature without end.
    in.SetPoint = RoomTemperature(month, true);
    in.SetBack = setBack;
    in.Length = length;
    // The month indexes the table directly, without subtracting 1. RoomTemperature keeps -1 away
    // from here, which as an unsigned index would be far out of range.
    in.Outdoor = CalculationStation().Te_Mth[static_cast<std::size_t>(month)];
    // The boost part is taken off the total first, then IntermittentHeatingPower derives the power
    // available for the model from what remains.
    in.BasePower = power.TotalPower - power.BoostPower;
    in.Power = IntermittentHeatingPower(in.BasePower, Get(IntElectHeat) == 1, in.Area);
    // Code 1 switches the heating off during the period, 2 and 3 lower it, and another code passes
    // 0 as the mode.
    in.Mode = interHeating == 1                          ? IntermittentOff
              : (interHeating == 2 || interHeating == 3) ? IntermittentReduced
                                                         : 0;
    in.Optimised = Get(IntOptHeat) != 0;
    // The calv:: prefix selects the free function; without it the member of the same name would be
    // found and hide it. The other calv:: calls in the methods below need it for the same reason.
    return calv::IntermittentPeriodTemperature(in);
}

// ---- gains and ventilation loss --------------------------------------------------------------

namespace {

// The month's gains of persons and electricity [MJ] from the zone's figures that are the same in
// every month.
long double MonthPersonGains(long double personHours, long double heatPerPerson, int month) {
    // The factor 0.0036 turns watt-hours into megajoules. With 40 person-hours a day, 31 days and
    // 70 W per person: 40 × 31 × 70 × 0.0036 = 312.48 MJ.
    return personHours * DaysInMonth(month) * heatPerPerson * 0.0036L;
}

// Spreads a yearly amount over the months by their days: 3650 MJ a year gives 3650 × 31 / 365 =
// 310 MJ for a month of 31 days.
long double MonthElectricityGains(long double electricity, int month) {
    return electricity * DaysInMonth(month) / 365;
}

} // namespace

// Uses the same product and helper as CalcMonthBalance, so this figure and the balance agree; a
// change to one has to be made in the other.
long double TElemZoneHeated::PersonGains(int month) const {
    const long double personHours = CalcPersons() * CalcOccupancyHours();
    return MonthPersonGains(personHours, CalcHeatPerPerson(), month);
}

long double TElemZoneHeated::ElectricityGains(int month) const {
    return MonthElectricityGains(GrossFloorArea() * CalcElectricity() * CalcElectricityFactor(),
                                 month);
}

// The element argument is ignored, since the zone's own loss is its ventilation loss; transmission
// comes from the elements.
long double TElemZoneHeated::HeatLoss(int month, const TElement * /*zone*/) const {
    return VentilationLoss(month, VentilationCoefficient(month));
}

// The coefficient is a parameter so that a caller that already has it does not work it out again.
// The factor 0.0864 is 86400 seconds a day divided by a million, giving MJ: 50 W/K × 20 K × 30
// days × 0.0864 = 2592 MJ. A month warmer outside than inside gives a negative loss.
long double TElemZoneHeated::VentilationLoss(int month, long double coefficient) const {
    const long double outdoor = CalculationStation().Te_Mth[static_cast<std::size_t>(month)];
    return coefficient * (RoomTemperature(month, false) - outdoor) * DaysInMonth(month) * 0.0864L;
}

// ---- the month -------------------------------------------------------------------------------

TMonthBalance TElemZoneHeated::CalcMonthBalance(const TCalcPass &context, int month,
                                                const TElementList &elements) const {
    // Builds the element rows for this single call. A caller that needs several months can build
    // them once and use the overload below, which also keeps the gains' figures in them.
    return CalcMonthBalance(context, month,
                            BalanceElements(*this, elements, zonectx::NormFamily()));
}

TMonthBalance TElemZoneHeated::CalcMonthBalance(const TCalcPass & /*context*/, int month,
                                                const TBalanceElements &rows) const {
    TMonthBalance b;
    // The gains' figures of the zone are read at the first month added, in the order the gains
    // read them, and kept for the others.
    TBalanceElements::TGainsFigures &g = rows.Gains;
    // Written as functions because both branches below need them: the first month stores their
    // results, later months hand them to Check beside the stored values.
    const auto personHours = [this] { return CalcPersons() * CalcOccupancyHours(); };
    const auto heatPerPerson = [this] { return CalcHeatPerPerson(); };
    const auto electricity = [this] {
        return GrossFloorArea() * CalcElectricity() * CalcElectricityFactor();
    };
    // The figures are stored inside rows although it is passed as const. A rows object therefore
    // belongs to one zone; used for another, it would bring the first zone's persons and
    // electricity along.
    if (!g.Known) {
        g.PersonHours = personHours();
        g.HeatPerPerson = heatPerPerson();
        g.Electricity = electricity();
        g.Known = true;
    } else {
        TCalcPass::Check(g.PersonHours, personHours);
        TCalcPass::Check(g.HeatPerPerson, heatPerPerson);
        TCalcPass::Check(g.Electricity, electricity);
    }
    b.PersonGains = MonthPersonGains(g.PersonHours, g.HeatPerPerson, month);
    b.ElectricityGains = MonthElectricityGains(g.Electricity, month);
    // The totals are started with the zone's own gains, ventilation loss and coefficient before
    // the elements are added, and the ratio of gains to losses is taken only after that.
    b.TotalGains = b.PersonGains + b.ElectricityGains;
    // The month's ventilation coefficient, worked out once for the loss and the coefficient.
    const long double ventilation = VentilationCoefficient(month);
    b.VentilationLoss = VentilationLoss(month, ventilation);
    b.TotalLosses = b.VentilationLoss;
    b.TotalCoefficient = ventilation;
    // The elements update b in place, and the returned coefficient saves a second walk through
    // them for the time constant below.
    const long double coefficient = AddElementsToBalance(b, month, rows, *this);
    const long double gamma = GainLossRatio(b.TotalGains, b.TotalLosses);
    // The returned coefficient serves only when the rows are the zone's descendants. For other
    // rows TimeConstant collects the descendants itself, so the time constant still describes the
    // whole zone.
    const long double tau =
        rows.ZoneDescendants ? calv::TimeConstant(Get(Capa_Th), EnergyReferenceArea(), coefficient)
                             : TimeConstant(month);
    const long double eta = UtilisationFactor(gamma, Get(Htg_Reg), tau);
    // Only the usable share of the gains reduces the demand: losses of 1000 MJ, gains of 400 MJ
    // and a factor of 0.9 leave 1000 - 0.9 × 400 = 640 MJ.
    b.HeatingDemand = b.TotalLosses - eta * b.TotalGains;
    return b;
}

// The scratch list is declared outside the call so that anything ZoneDescendants puts into it
// stays alive while the free function walks the list.
long double TElemZoneHeated::HeatLossCoefficient(int month) const {
    TElementList scratch;
    return calv::HeatLossCoefficient(month, TCalcPass::ZoneDescendants(*this, scratch));
}

// Gives the same formula as the shortcut in CalcMonthBalance, but with a coefficient gathered
// afresh from the zone's descendants.
long double TElemZoneHeated::TimeConstant(int month) const {
    return calv::TimeConstant(Get(Capa_Th), EnergyReferenceArea(), HeatLossCoefficient(month));
}

// The regulation argument has no influence here: family, building category, ratio and time
// constant decide the factor.
long double TElemZoneHeated::UtilisationFactor(long double gamma, long double /*regulation*/,
                                               long double tau) const {
    return calv::UtilisationFactor(zonectx::NormFamily(), Get(Cat_Building), gamma, tau);
}

// ---- limit and areas -------------------------------------------------------------------------

THeatingLimit TElemZoneHeated::HeatingLimit(long double envelopeRatio) const {
    THeatingLimitInputs in;
    // The performance type belongs to the building, not to the zone. Without a current building
    // the limit is worked out as PerformanceLimit.
    const TElemBuilding *building = CurrentBuilding();
    in.Norm = NormOf(zonectx::NormIndex());
    in.CatTrv = zonectx::CatTrv();
    in.TypePerf = building ? building->Get(TElemBuilding::Type_Perf) : PerformanceLimit;
    in.LimitBase = CalcLimitBase();
    in.LimitIncrement = CalcLimitIncrement();
    in.RenovationFactor = CalcRenovationFactor();
    in.TemperatureCorrection = CalcTemperatureCorrection();
    in.ReferenceTemperature = CalcReferenceTemperature();
    // Needs a known station; CalculationStation throws otherwise, and no limit is returned.
    in.AnnualMeanTemperature = CalculationStation().AnnualMeanTemperature();
    in.EnvelopeRatio = envelopeRatio;
    in.HotWaterDemandPeriod = HotWaterDemandPeriod();
    return calv::HeatingLimit(in);
}

TEnvelopeAreas TElemZoneHeated::EnvelopeAreaBreakdown(const TCalcPass & /*context*/,
                                                      const TElementList &elements) const {
    return calv::EnvelopeAreaBreakdown(*this, elements);
}

// ---- heating power ---------------------------------------------------------------------------

TAHeatingPower TElemZoneHeated::CalcHeatingPower(const TCalcPass &context) const {
    // The standard values mode is part of the key because it changes the room temperatures, and
    // with them the power, of the same zone.
    TCalcPass::TMemo &memo = context.Memo();
    const TCalcPass::TMemo::TPowerKey key{this, StandardValuesMode()};
    if (const auto found = memo.HeatingPowers.find(key); found != memo.HeatingPowers.end())
        return found->second;

    const TMeteo &station = CalculationStation();
    const int family = zonectx::NormFamily();
    TAHeatingPower power;
    // The time constant enters the design temperature for the SIA family alone and is taken with
    // January's coefficient; other families pass 0.
    const long double tau = family == FamilySia ? TimeConstant(1) : 0;
    power.DesignTemperature = DesignTemperature(family, station.Te_min, zonectx::BuildingAltitude(),
                                                station.Altitude, tau);
    // This method runs inside the intermittent correction, so it has to work with unreduced
    // temperatures. The same holds for the January temperature below.
    const long double roomTemperature = RoomTemperature(-1, true);
    TTransmissionInputs in;
    in.Family = family;
    in.GroundAnnualFactor =
        AnnualMeanFactor(roomTemperature, station.AnnualMeanTemperature(), power.DesignTemperature);
    in.RoomTemperature1 = RoomTemperature(1, true);
    in.DesignTemperature = power.DesignTemperature;
    TElementList scratch;
    // Fills the transmission coefficients of power; CompleteHeatingPower further down relies on
    // them, so the two steps cannot change places.
    AddTransmissionCoefficients(power, *this, TCalcPass::ZoneDescendants(*this, scratch), in);

    TPowerTotalsInputs totals;
    totals.TemperatureDifference = roomTemperature - power.DesignTemperature;
    // The power is sized for the month with the strongest ventilation, so all twelve are compared.
    // The SIA family has its own flow for this purpose, the others use the coefficient of the
    // monthly balance.
    for (int m = 1; m <= 12; ++m)
        totals.VentilationMax =
            std::max(totals.VentilationMax,
                     family == FamilySia ? VentilationFlowForPower(m) : VentilationCoefficient(m));
    totals.InterHeating = Get(InterHeating);
    totals.Category = Get(Cat_Building);
    totals.Capacity = Get(Capa_Th);
    totals.ReheatHours = Get(IntREHours);
    totals.GrossFloorArea = GrossFloorArea();
    totals.EnergyReferenceArea = EnergyReferenceArea();
    totals.HotWaterDemandPeriod = HotWaterDemandPeriod();
    CompleteHeatingPower(power, totals);
    // Stored only once complete: if a step above throws, no half-filled power stays in the memo
    // for a later call to find.
    memo.HeatingPowers[key] = power;
    return power;
}

// Each zone's power comes through the memo of the given pass, so zones already computed there cost
// only a lookup. A building without heated zones gives 0.
long double TElemBuilding::TotalHeatingPower(const TCalcPass &context) const {
    long double sum = 0;
    for (const TElement *e : HeatedZones())
        if (const auto *zone = dynamic_cast<const TElemZoneHeated *>(e))
            sum += zone->CalcHeatingPower(context).TotalPower;
    return sum;
}

} // namespace calv
