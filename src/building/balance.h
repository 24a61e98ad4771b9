#pragma once
// The monthly heat balance of a heated zone: the utilisation factor, the time constant, the
// element sums of a month, the heating-demand limit and the envelope area breakdown. The
// formulas take plain values; the element sums walk the zone's collected descendants through the
// element queries of the core. Arithmetic in long double throughout.
#include "building/envelope_contract.h"
#include "building/results.h"
#include "core/element.h"

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace calv {

class TElemZoneHeated;

// ---- utilisation factor ------------------------------------------------------------------------

// a = a0 + tau / tau0 of the utilisation factor.
struct TUtilisationParameters {
    long double A0 = 0;
    long double Tau0 = 1; // h
};

// The (a0, tau0) row of a family: SIA by category (1, 2, 8 housing and hospitals), CEN and
// Italian by the time constant (switch at 12 h), UK SBEM one row.
TUtilisationParameters UtilisationParameters(int family, int category, long double tau);

// (1 − γ^a) / (1 − γ^(a+1)), a / (a + 1) at γ = 1 exactly.
long double UtilisationOf(long double a, long double gamma);

// The balance's factor: γ below 0 counts as 0, which gives 1.
long double UtilisationFactor(int family, int category, long double gamma, long double tau);

// The post-calculation's factor: γ ≤ 0 gives 0. SIA takes the given row and multiplies by
// factor; CEN and Italian take their own row by tau and no factor; UK SBEM gives 0.
long double PostCalcUtilisationFactor(int family, long double a0, long double tau0,
                                      long double gamma, long double tau, long double factor);

// ---- time constant -----------------------------------------------------------------------------

// capacity [kJ/(m²K)] × area [m²] / coefficient [W/K] / 3.6, in hours; 0 for a coefficient of 0.
long double TimeConstant(long double capacity, long double area, long double coefficient);

// Σ b(month) × H over the list, every element counted.
long double HeatLossCoefficient(int month, const TElementList &elements);

// ---- the month ---------------------------------------------------------------------------------

// What the month's balance reads of an element that is the same in every month, read once per
// zone calculation rather than twelve times.
struct TBalanceElement {
    const TElement *Element = nullptr;
    long double H = 0;             // TransmissionCoefficient
    int Surface = 0;               // the surface class seen from the zone
    bool GainsAndLossOnly = false; // solar collectors and storages
    bool InCoefficient = false;    // adds its b × H to the month's coefficient
    bool Filed = false;            // its loss is filed under its surface class
    // What the balance works out itself over the figures of the envelope in Sides (its own or
    // its parent's): the row's element is then not asked for its loss, gains or b.
    TFlatBalance Flat;
    int Sides = -1;
};

// The figures of an envelope in one month, seen from the zone: worked out once for the envelope
// and every component under it.
struct TEnvelopeMonth {
    const TElement *Element = nullptr;
    const IZoneEnvelope *Envelope = nullptr;
    int Month = 0;            // the month of B, Inside and Outside; 0 none yet
    int IrradiationMonth = 0; // the month of Irradiation
    long double B = 0, Inside = 0, Outside = 0, Irradiation = 0;
    // Where the sides come from, found at the first month added; a room temperature is read in
    // Rooms at InsideRoom or OutsideRoom (-1: 0 °C).
    bool SourcesKnown = false;
    TSideSources Sources;
    int InsideRoom = -1, OutsideRoom = -1;
    // The pass's irradiations of the envelope's plane by month (-1 to 12 at 0 to 13) and which
    // are known, once the envelope has found them; nullptr before.
    const std::array<long double, 14> *Irradiations = nullptr;
    const std::uint16_t *IrradiationsKnown = nullptr;
};

// A heated zone's room temperature in the month being added, read once for every envelope
// facing it.
struct TRoomMonth {
    const TElemZoneHeated *Zone = nullptr;
    int Month = 0; // 0: none yet
    long double Value = 0;
};

struct TBalanceElements {
    std::vector<TBalanceElement> Rows;
    // The elements are the zone's descendants in their order: the sum of every row's b × H is
    // then the zone's heat-loss coefficient of the month.
    bool ZoneDescendants = false;
    // b × H of each row in the month being added, a scratch buffer.
    mutable std::vector<long double> Reduced;
    // Every row's b × H is worked out with its loss in a month of 1 to 12 (none asked after).
    bool SumInLoop = false;
    // The envelopes the rows' figures come from, by Sides.
    mutable std::vector<TEnvelopeMonth> Envelopes;
    // The heated zones on either side of those envelopes.
    mutable std::vector<TRoomMonth> Rooms;
    // The zone's own figures the month's gains multiply, the same in every month: persons ×
    // hours of occupancy, heat per person, floor area × electricity × its factor.
    struct TGainsFigures {
        bool Known = false;
        long double PersonHours = 0, HeatPerPerson = 0, Electricity = 0;
    };
    mutable TGainsFigures Gains;
};

// Whether the rows work out what they can themselves (TFlatBalance) or ask every element.
enum class TBalanceWalk { Flat, AskEveryElement };

// The rows of the elements as seen from the zone under the family of standards.
TBalanceElements BalanceElements(const TElement &zone, const TElementList &elements, int family,
                                 TBalanceWalk walk = TBalanceWalk::Flat);

// Adds the elements' gains, losses, b × H and per-surface losses of the month to the balance,
// as seen from the zone. Solar collectors and storages add their gains and losses only; under
// SIA an envelope against a zone (Against_P 3) and its components add no b × H. Returns
// Σ b × H over every row, in their order (HeatLossCoefficient of the rows' elements).
long double AddElementsToBalance(TMonthBalance &balance, int month, const TBalanceElements &rows,
                                 const TElement &zone);
// The same over a list, its rows read for this month alone.
void AddElementsToBalance(TMonthBalance &balance, int month, const TElementList &elements,
                          const TElement &zone, int family);

// gains / losses, 0 when the losses are 0.
long double GainLossRatio(long double gains, long double losses);

// The heating-control supplement of the room temperature [K]: SIA only, 1 K for a reference
// room (Htg_Reg 2), 2 K for outdoor-temperature control (3).
long double HeatingControlSupplement(int family, int htgReg);

// ---- limit -------------------------------------------------------------------------------------

struct THeatingLimitInputs {
    TNorm Norm = NormSiaComparison;
    int CatTrv = 0;   // type of works, TWorks
    int TypePerf = 0; // TPerformance
    long double LimitBase = 0;
    long double LimitIncrement = 0;
    long double RenovationFactor = 0;
    long double TemperatureCorrection = 0;
    long double ReferenceTemperature = 0;
    long double AnnualMeanTemperature = 0; // °C of the station
    long double EnvelopeRatio = 0;         // Ath / AE
    long double HotWaterDemandPeriod = 0;  // MJ/m²
};

THeatingLimit HeatingLimit(const THeatingLimitInputs &in);

// ---- area breakdown ----------------------------------------------------------------------------

// The envelopes of the list (and their components) by surface and boundary, seen from the zone:
// an envelope of another zone swaps roof and floor.
TEnvelopeAreas EnvelopeAreaBreakdown(const TElement &zone, const TElementList &elements);

} // namespace calv

namespace calv {

class TMeteo;

// The weather station of the current building; throws Error when it is unknown, so that no
// calculation runs on a partly filled record.
const TMeteo &CalculationStation();

// The text of an error a calculation raises: in the user's language where the thread has the
// data module's services, in French otherwise. No figure is ever translated.
std::string CalcMessage(const std::string &key, const std::string &frenchDefault);

// The months of a calculation period in order: first..last, a last month before the first
// running past December (10..4 gives 10, 11, 12, 1, 2, 3, 4). None when a month lies outside
// 1..12.
std::vector<int> PeriodMonths(int first, int last);

} // namespace calv
