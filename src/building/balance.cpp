#include "building/balance.h"

#include "building/balance_pass.h"

#include "building/envelope_contract.h"
#include "building/heated_zone.h"
#include "building/transmission_loss.h"
#include "building/zone.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics_tables.h"
#include "refdata/meteo.h"

#include <algorithm>
#include <cmath>
#include <stdexcept>

namespace calv {

long double TEnvelopeAreas::Column(int column) const {
    const auto c = static_cast<std::size_t>(column);
    return Roof.at(c) + Floor.at(c) + Walls.at(c);
}

// ---- utilisation factor ------------------------------------------------------------------------

TUtilisationParameters UtilisationParameters(int family, int category, long double tau) {
    switch (family) {
    case FamilySia:
        if (category == 1 || category == 2 || category == 8)
            return {1.0L, 15};
        return {0.8L, 70};
    case FamilyCen:
    case FamilyItalian:
        if (tau < 12)
            return {0.8L, 70};
        return {1.0L, 15};
    default:
        return {1.0L, 16};
    }
}

long double UtilisationOf(long double a, long double gamma) {
    if (gamma == 1)
        return a / (a + 1);
    return (1 - std::pow(gamma, a)) / (1 - std::pow(gamma, a + 1));
}

long double UtilisationFactor(int family, int category, long double gamma, long double tau) {
    const TUtilisationParameters p = UtilisationParameters(family, category, tau);
    return UtilisationOf(p.A0 + tau / p.Tau0, std::max(gamma, 0.0L));
}

long double PostCalcUtilisationFactor(int family, long double a0, long double tau0,
                                      long double gamma, long double tau, long double factor) {
    if (family == FamilySbem)
        return 0;
    const bool sia = family == FamilySia;
    const TUtilisationParameters p =
        sia ? TUtilisationParameters{a0, tau0} : UtilisationParameters(family, 0, tau);
    const long double eta = gamma <= 0 ? 0 : UtilisationOf(p.A0 + tau / p.Tau0, gamma);
    return sia ? factor * eta : eta;
}

// ---- time constant -----------------------------------------------------------------------------

long double TimeConstant(long double capacity, long double area, long double coefficient) {
    if (coefficient == 0)
        return 0;
    return capacity * area / coefficient / 3.6L;
}

long double HeatLossCoefficient(int month, const TElementList &elements) {
    long double sum = 0;
    for (const TElement *e : elements)
        sum += e->ReductionFactor(month) * e->TransmissionCoefficient();
    return sum;
}

// ---- the month ---------------------------------------------------------------------------------

namespace {

bool AgainstZone(const TElement &e) {
    if (const IZoneEnvelope *envelope = AsEnvelope(&e))
        return envelope->GetAgainst_P() == adjZone;
    const IZoneEnvelope *parent = AsEnvelope(e.Parent());
    return e.IsA(eltElemItem) && parent && parent->GetAgainst_P() == adjZone;
}

} // namespace

TBalanceElements BalanceElements(const TElement &zone, const TElementList &elements, int family,
                                 TBalanceWalk walk) {
    TBalanceElements rows;
    rows.Rows.reserve(elements.size());
    // The components take their envelope's sides as seen from a heated zone, and their own
    // zone's when another asks: only a heated zone's rows are worked out over the envelopes.
    const bool flat = walk == TBalanceWalk::Flat && zone.IsA(eltElemZoneHeated);
    // A component follows its envelope in a zone's list: its envelope is found from the last
    // one added back. An envelope's own row adds it (a list names an element once; one named
    // twice would only have its figures worked out twice).
    const auto sidesOf = [&](const TElement *element, bool component) {
        const IZoneEnvelope *envelope = AsEnvelope(element);
        if (!envelope)
            return -1;
        for (std::size_t i = rows.Envelopes.size(); component && i-- > 0;)
            if (rows.Envelopes[i].Element == element)
                return static_cast<int>(i);
        TEnvelopeMonth sides;
        sides.Element = element;
        sides.Envelope = envelope;
        rows.Envelopes.push_back(sides);
        return static_cast<int>(rows.Envelopes.size() - 1);
    };
    for (const TElement *e : elements) {
        TBalanceElement row;
        row.Element = e;
        row.GainsAndLossOnly = e->IsA(eltElemSolarCaptor) || e->IsA(eltElemSolarStock);
        if (!row.GainsAndLossOnly) {
            row.InCoefficient = !(family == FamilySia && AgainstZone(*e));
            row.Surface = e->SurfaceClassSeenFrom(&zone);
            row.Filed = e->FilesLossAs(row.Surface);
            if (flat) {
                if (const IZoneEnvelope *envelope = AsEnvelope(e)) {
                    row.Flat = envelope->FlatBalance();
                    row.Sides = sidesOf(e, false);
                } else if (const IZoneItem *item = AsItem(e)) {
                    row.Flat = item->FlatBalance();
                    row.Sides = sidesOf(e->Parent(), true);
                }
                if (row.Sides < 0 || (row.Flat.Loss == TFlatBalance::LossAsked &&
                                      row.Flat.Gains == TFlatBalance::GainsAsked)) {
                    row.Flat = {};
                    row.Sides = -1;
                }
            }
        }
        row.H = e->TransmissionCoefficient();
        rows.Rows.push_back(row);
    }
    TElementList scratch;
    const TElementList &own = TCalcPass::ZoneDescendants(zone, scratch);
    rows.ZoneDescendants = &own == &elements || own == elements;
    rows.Reduced.resize(rows.Rows.size());
    rows.SumInLoop = std::all_of(rows.Rows.begin(), rows.Rows.end(), [](const TBalanceElement &r) {
        return !r.GainsAndLossOnly &&
               (r.InCoefficient || (r.Sides >= 0 && r.Flat.Loss != TFlatBalance::LossAsked));
    });
    return rows;
}

namespace {

// The place of zone's room temperature in rooms, added when new; -1 for no heated zone (0 °C).
int RoomOf(std::vector<TRoomMonth> &rooms, const TElement *zone) {
    const auto *heated = KindCast<const TElemZoneHeated>(zone);
    if (!heated)
        return -1;
    for (std::size_t i = 0; i < rooms.size(); ++i)
        if (rooms[i].Zone == heated)
            return static_cast<int>(i);
    rooms.push_back({heated, 0, 0});
    return static_cast<int>(rooms.size() - 1);
}

long double RoomTemperature(std::vector<TRoomMonth> &rooms, int room, int month) {
    if (room < 0)
        return 0;
    TRoomMonth &r = rooms[static_cast<std::size_t>(room)];
    // Without the intermittent correction, as the envelopes take their sides.
    if (r.Month != month) {
        r.Value = r.Zone->RoomTemperature(month, true);
        r.Month = month;
    } else {
        TCalcPass::Check(r.Value, [&] { return r.Zone->RoomTemperature(month, true); });
    }
    return r.Value;
}

// The envelope's b and temperatures of the month, worked out at the first row that needs them.
// Where its sides come from is found at the first month, so that the other months read the
// station's and the zones' temperatures themselves; the same figures in the same order as the
// envelope's MonthSides.
[[gnu::noinline]] const TEnvelopeMonth &SidesOfMonth(TEnvelopeMonth &sides, int month,
                                                     const TElement &zone,
                                                     std::vector<TRoomMonth> &rooms,
                                                     const TMeteo *station) {
    if (!sides.SourcesKnown) {
        sides.B = sides.Element->ReductionFactor(month);
        sides.Sources = sides.Envelope->SideSources(&zone);
        sides.SourcesKnown = true;
        if (sides.Sources.Inside == TSideSources::Room)
            sides.InsideRoom = RoomOf(rooms, sides.Sources.InsideZone);
        if (sides.Sources.Outside == TSideSources::Room)
            sides.OutsideRoom = RoomOf(rooms, sides.Sources.OutsideZone);
    } else if (sides.Sources.SameFactor) {
        TCalcPass::Check(sides.B, [&] { return sides.Element->ReductionFactor(month); });
    } else {
        sides.B = sides.Element->ReductionFactor(month);
    }
    const TSideSources &from = sides.Sources;
    if (from.Inside == TSideSources::Asked || from.Outside == TSideSources::Asked) {
        // Each month is added once: the pass need not remember the envelope's sides.
        sides.Envelope->MonthSides(month, &zone, sides.Inside, sides.Outside);
    } else {
        sides.Inside = RoomTemperature(rooms, sides.InsideRoom, month);
        sides.Outside = from.Outside == TSideSources::Station
                            ? (station ? station->Te_Mth[static_cast<std::size_t>(month)] : 0)
                            : RoomTemperature(rooms, sides.OutsideRoom, month);
    }
    if constexpr (MemoCheck) {
        long double inside = 0, outside = 0;
        sides.Envelope->MonthSides(month, &zone, inside, outside);
        if (!SameBits(inside, sides.Inside) || !SameBits(outside, sides.Outside))
            throw std::logic_error("an envelope's sides differ from where they were found");
    }
    sides.Month = month;
    return sides;
}

// Most rows are components of an envelope whose month is worked out already.
inline const TEnvelopeMonth &Sides(TEnvelopeMonth &sides, int month, const TElement &zone,
                                   std::vector<TRoomMonth> &rooms, const TMeteo *station) {
    return sides.Month == month ? sides : SidesOfMonth(sides, month, zone, rooms, station);
}

long double Irradiation(TEnvelopeMonth &sides, int month) {
    if (sides.IrradiationMonth == month)
        return sides.Irradiation;
    // Most planes are shared: the month is mostly known in the pass's row already. The checking
    // build asks the envelope, which compares what its row keeps.
    const auto index = static_cast<std::size_t>(month + 1);
    if (!MemoCheck && sides.Irradiations && (*sides.IrradiationsKnown & (1U << index)) != 0) {
        sides.Irradiation = (*sides.Irradiations)[index];
    } else {
        sides.Irradiation = sides.Envelope->PlaneIrradiation(month);
        if (!sides.Irradiations)
            if (const TCalcPass::TMemo::TEnvelopeFigures *figures =
                    TCalcPass::EnvelopeFiguresOf(*sides.Element);
                figures && figures->Irradiations) {
                sides.Irradiations = &figures->Irradiations->Values;
                sides.IrradiationsKnown = &figures->Irradiations->Known;
            }
    }
    sides.IrradiationMonth = month;
    return sides.Irradiation;
}

// The row's b × H is its envelope's b of the month times its H.
bool ReducedFromSides(const TBalanceElement &row, bool flat) {
    return flat && row.Sides >= 0 && row.Flat.Loss != TFlatBalance::LossAsked;
}

} // namespace

long double AddElementsToBalance(TMonthBalance &balance, int month, const TBalanceElements &rows,
                                 const TElement &zone) {
    const std::size_t n = rows.Rows.size();
    // The envelopes' figures are those of this month and of the zone's modes as they stand.
    for (TEnvelopeMonth &sides : rows.Envelopes)
        sides.Month = sides.IrradiationMonth = 0;
    for (TRoomMonth &room : rows.Rooms)
        room.Month = 0;
    const bool flat = month >= 1 && month <= 12;
    const TMeteo *station = flat ? zonectx::Station() : nullptr;
    // The sum of every row's b × H, added as the rows are when each is known there.
    const bool sumInLoop = flat && rows.SumInLoop;
    long double sum = 0;
    const long double days = DaysInMonth(month);
    for (std::size_t i = 0; i < n; ++i) {
        const TBalanceElement &row = rows.Rows[i];
        const TElement *e = row.Element;
        TEnvelopeMonth *envelope =
            flat && row.Sides >= 0 ? &rows.Envelopes[static_cast<std::size_t>(row.Sides)] : nullptr;
        // The element's HeatGains, HeatLoss and ReductionFactor, worked out here when they are
        // those of its envelope's figures (the same operations in the same order).
        long double gains = 0;
        switch (envelope ? row.Flat.Gains : TFlatBalance::GainsAsked) {
        case TFlatBalance::GainsNone:
            break;
        case TFlatBalance::GainsGlazed:
            gains = row.Flat.GainsFactor == 0
                        ? 0
                        : row.Flat.GainsFactor * Irradiation(*envelope, month);
            break;
        default:
            gains = e->HeatGains(month);
            break;
        }
        balance.TotalGains += gains;
        // RoofLoss, FloorLoss and WallLoss repeat this loss or give nothing.
        long double loss = 0;
        switch (envelope ? row.Flat.Loss : TFlatBalance::LossAsked) {
        case TFlatBalance::LossEnvelope: {
            const TEnvelopeMonth &s = Sides(*envelope, month, zone, rows.Rooms, station);
            loss = TransmissionLoss(s.Inside, s.Outside, days, row.H, s.B);
            break;
        }
        case TFlatBalance::LossComponent: {
            const TEnvelopeMonth &s = Sides(*envelope, month, zone, rows.Rooms, station);
            loss = TransmissionLoss(s.Inside, s.Outside, days, s.B * row.H, 1);
            break;
        }
        case TFlatBalance::LossComponentPlusNone: {
            const TEnvelopeMonth &s = Sides(*envelope, month, zone, rows.Rooms, station);
            const long double none = 0;
            loss = TransmissionLoss(s.Inside, s.Outside, days, s.B * row.H + none, 1);
            break;
        }
        default:
            loss = e->HeatLoss(month, &zone);
            break;
        }
        balance.TotalLosses += loss;
        if (row.GainsAndLossOnly)
            continue;
        const bool fromSides = ReducedFromSides(row, flat);
        if (fromSides)
            rows.Reduced[i] = envelope->B * row.H;
        if (row.InCoefficient) {
            if (!fromSides)
                rows.Reduced[i] = e->ReductionFactor(month) * row.H;
            balance.TotalCoefficient += rows.Reduced[i];
        }
        if (sumInLoop)
            sum += rows.Reduced[i];
        const long double filed = row.Filed ? loss : 0;
        switch (row.Surface) {
        case SurfaceClassRoof:
            balance.RoofLosses += filed;
            break;
        case SurfaceClassFloor:
            balance.FloorLosses += filed;
            break;
        case SurfaceClassWall:
            balance.WallLosses += filed;
            break;
        default:
            break;
        }
    }
    if (sumInLoop)
        return sum;
    // The same sum as HeatLossCoefficient, asked after the elements' gains and losses as before.
    for (std::size_t i = 0; i < n; ++i) {
        const TBalanceElement &row = rows.Rows[i];
        sum += !row.GainsAndLossOnly && (row.InCoefficient || ReducedFromSides(row, flat))
                   ? rows.Reduced[i]
                   : row.Element->ReductionFactor(month) * row.H;
    }
    return sum;
}

void AddElementsToBalance(TMonthBalance &balance, int month, const TElementList &elements,
                          const TElement &zone, int family) {
    AddElementsToBalance(balance, month, BalanceElements(zone, elements, family), zone);
}

long double GainLossRatio(long double gains, long double losses) {
    return losses != 0 ? gains / losses : 0;
}

long double HeatingControlSupplement(int family, int htgReg) {
    if (family != FamilySia)
        return 0;
    if (htgReg == 2)
        return 1;
    if (htgReg == 3)
        return 2;
    return 0;
}

// ---- limit -------------------------------------------------------------------------------------

THeatingLimit HeatingLimit(const THeatingLimitInputs &in) {
    THeatingLimit r;
    bool isNew = false;
    switch (in.CatTrv) {
    case WorksNew:
    case WorksExtension:
        r.Base = in.LimitBase;
        r.Increment = in.LimitIncrement;
        isNew = true;
        break;
    case WorksTransformation:
    case WorksChangeOfUse:
        r.Base = in.LimitBase * in.RenovationFactor;
        r.Increment = in.LimitIncrement * in.RenovationFactor;
        break;
    default:
        break;
    }
    r.ClimateCorrection =
        1 + in.TemperatureCorrection * (in.ReferenceTemperature - in.AnnualMeanTemperature);
    long double limit = (r.Base + r.Increment * in.EnvelopeRatio) * r.ClimateCorrection;
    // The Minergie labels take the limit as it is, whatever the performance asked for.
    if (!IsMinergieNorm(in.Norm)) {
        switch (in.TypePerf) {
        case PerformanceTarget:
            limit *= 0.6L;
            break;
        case PerformanceVaud:
            if (isNew)
                limit *= 0.8L;
            break;
        case PerformanceMopec2:
            if (isNew)
                limit -= 0.2L * (in.HotWaterDemandPeriod + limit);
            break;
        default:
            break;
        }
    }
    r.Limit = RoundTo(limit, 1);
    return r;
}

// ---- area breakdown ----------------------------------------------------------------------------

namespace {

void AddArea(std::array<long double, 6> &row, int code, long double area, long double b) {
    if (code == AdjCodeOutside) {
        row[0] += area;
    } else if (IsUnheatedAdjacency(code)) {
        row[1] += area;
        row[2] += area * b;
    } else if (code == AdjCodeGround) {
        row[3] += area;
        row[4] += area * b;
    } else if (code == AdjCodeHeated) {
        row[5] += area * b;
    }
}

} // namespace

TEnvelopeAreas EnvelopeAreaBreakdown(const TElement &zone, const TElementList &elements) {
    TEnvelopeAreas areas;
    for (const TElement *e : elements) {
        const IZoneEnvelope *envelope = AsEnvelope(e);
        if (!envelope)
            continue;
        const bool other = e->BelongsToOtherZone(zone);
        std::array<long double, 6> *row = nullptr;
        if (e->IsA(eltElemEnvWalls))
            row = &areas.Walls;
        else if (e->IsA(eltElemEnvRoof))
            row = other ? &areas.Floor : &areas.Roof;
        else if (e->IsA(eltElemEnvFloor))
            row = other ? &areas.Roof : &areas.Floor;
        if (!row)
            continue;
        const int code = envelope->AdjacencyCode();
        AddArea(*row, code, envelope->NetArea(), e->MeanReductionFactor());
        for (const auto &c : e->Children()) {
            const IZoneItem *item = AsItem(c.get());
            if (!item)
                continue;
            // Every object of a component, as the envelope's net area leaves them out.
            AddArea(*row, code, item->TotalArea(), c->MeanReductionFactor());
        }
    }
    return areas;
}

} // namespace calv

namespace calv {

std::vector<int> PeriodMonths(int first, int last) {
    // Only an edited file gives other months; the readiness check names them.
    if (first < 1 || first > 12 || last < 1 || last > 12)
        return {};
    if (last < first)
        last += 12;
    std::vector<int> months;
    for (int m = first; m <= last; ++m)
        months.push_back(m > 12 ? m - 12 : m);
    return months;
}

} // namespace calv
