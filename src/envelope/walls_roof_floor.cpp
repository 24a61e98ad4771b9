/*
 * Supplies what sets walls, roofs and floors apart: reduction factors towards the ground, accepted
 * components, the surface class a loss is filed under, norm labels and the SBEM output. The two
 * ground formulas are free functions on plain numbers; the GroundFactor methods gather their
 * inputs from the element, from the referenced floor and from the building's soil, or switch to
 * the other ground method by "GroundCalc". For SBEM an envelope writes itself first and then its
 * components in three passes, and its own area leaves out those components that are written as
 * walls.
 */
#include "envelope/walls_roof_floor.h"

#include "core/sbem_io.h"
#include "core/toolbox/physics.h"
#include "envelope/heat_formulas.h"
#include "envelope/surroundings.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace calv {

namespace {

// Components every kind of a family accepts, by kind.
constexpr std::array<TElementType, 6> OpeningKinds{eltElemItemWindow,   eltElemItemPartSurf,
                                                   eltElemItemStoreBox, eltElemItemDoor,
                                                   eltElemItemThermLin, eltElemItemThermPt};
constexpr std::array<TElementType, 4> FloorKinds{eltElemItemPartSurf, eltElemItemDoor,
                                                 eltElemItemThermLin, eltElemItemThermPt};

// The kinds are compared exactly, so a new component kind is refused until it is added to a list.
template <std::size_t N> bool Among(const std::array<TElementType, N> &kinds, TElementType kind) {
    return std::find(kinds.begin(), kinds.end(), kind) != kinds.end();
}

} // namespace

// ---- ground formulas -------------------------------------------------------------------------

long double WallGroundFactor(long double uw, long double depth, long double area,
                             long double netArea, long double lambda, bool hasFloor,
                             long double floorU, long double floorThickness) {
    // Written as a negated "all valid" so that a NaN input also ends here, with a factor of 0.
    if (!(uw > 0 && depth >= 0 && area > 0 && lambda > 0))
        return 0;
    // dt for the floor and dw for the wall are thicknesses of soil with the same resistance as the
    // element, 0.04 being the outer surface. A wall U of 0.5 in soil of conductivity 2 gives dw =
    // 2 × (2 + 0.04) = 4.08 m.
    const long double dt =
        hasFloor && floorU > 0 ? floorThickness + lambda * (1 / floorU + 0.04L) : 0;
    const long double dw = lambda * (1 / uw + 0.04L);
    // The smaller thickness counts, so a floor better insulated than the wall does not change the
    // result; without a floor the wall's own value stands in.
    const long double b = hasFloor && floorU >= 0 ? std::min(dw, dt) : dw;
    const long double pi = std::numbers::pi_v<long double>;
    // Depth is a divisor, so 0 needs a branch of its own. As depth shrinks, the logarithm tends to
    // depth / dw and the bracket to 1.5, which leaves the 3 × lambda / (dw × pi) of that branch;
    // it is applied to the net area.
    const long double c = depth != 0 ? area * 2 * lambda * (1 + (b / 2) / (b + depth)) *
                                           std::log(depth / dw + 1) / pi / depth
                                     : netArea * 3 * lambda / dw / pi;
    // Turns W/K into a share of the loss the wall would have towards outside air. With a wall U of
    // 0.5, conductivity 2, depth 2 and no floor, c is 0.339 per m² and the factor 0.339 / 0.5 =
    // 0.68.
    return c != 0 ? c / (area * uw) : 0;
}

long double FloorGroundFactor(long double uf, long double depth, long double area,
                              long double perimeter, long double wallThickness,
                              long double lambda) {
    if (!(perimeter > 0 && uf > 0 && depth >= 0 && area > 0))
        return 0;
    const long double pi = std::numbers::pi_v<long double>;
    // Characteristic width of the floor: 100 m² with a perimeter of 40 m gives 5 m. A compact plan
    // has a larger width and loses less per m².
    const long double bPrime = 2 * area / perimeter;
    const long double dt = wallThickness + lambda * (1 / uf + 0.04L);
    long double c = 0;
    // The width against the equivalent thickness plus half the depth separates a lightly insulated
    // floor from a well insulated one. A width of 5 m, floor U 0.5, conductivity 2, wall thickness
    // 0.3 and depth 0 give dt = 4.38, so this branch applies: 0.303 W/(m²K), a factor of 0.61.
    if (bPrime > dt + depth / 2) {
        c = area * 2 * lambda * std::log(pi * bPrime / (dt + depth / 2) + 1) /
            (depth / 2 + dt + pi * bPrime);
    } else {
        // k is about 0.457 and is derived so that both branches give the same value where the
        // width equals dt + depth / 2. A rounded constant would leave a small step there.
        const long double k = (pi + 1) / (2 * std::log(pi + 1)) - 1;
        c = area * lambda / (depth / 2 + dt + bPrime * k);
    }
    return c != 0 ? c / (area * uf) : 0;
}

// ---- wall ------------------------------------------------------------------------------------

void TElemEnvWalls::InitProperties(bool allInherited) {
    // The base class goes first, then the wall sets its own default tilt of 90°, upright.
    TElemEnveloppe::InitProperties(allInherited);
    static const Variant &incline = SharedDefault(Variant(90.0L));
    InitSharedProperty(Prop(Incline), TValueType::Real, incline, allInherited);
}

long double TElemEnvWalls::GroundFactor() const {
    const long double depth = Get(Depth);
    const long double area = Get(Area_B);
    if (Get(GroundCalc) == 1) {
        // This method works with the plain mean U, while the formula below takes the one with
        // components. A U or net area of 0 answers 0.
        const long double u = MeanU();
        return u > 0 && NetArea() > 0 ? GroundReductionFactor(false, depth, area, Get(Perimeter), u)
                                      : 0;
    }
    // Only a referenced envelope of the floor kind counts. With no reference, or one of another
    // kind, the formula runs as for a wall without a floor.
    const auto *floor = dynamic_cast<const TElemEnveloppe *>(Reference());
    const bool hasFloor = floor && floor->IsA(eltElemEnvFloor);
    return WallGroundFactor(MeanUWithItems(), depth, area, NetArea(), envctx::SoilConductivity(),
                            hasFloor, hasFloor ? floor->MeanUWithItems() : 0,
                            hasFloor ? floor->Get(Thickness) : 0);
}

// ---- floor -----------------------------------------------------------------------------------

long double TElemEnvFloor::GroundFactor() const {
    const long double uf = MeanUWithItems();
    const long double depth = Get(Depth);
    const long double area = Get(Area_B);
    const long double perimeter = Get(Perimeter);
    if (Get(GroundCalc) != 0)
        return uf > 0 || area > 0 ? GroundReductionFactor(true, depth, area, perimeter, uf) : 0;
    return FloorGroundFactor(uf, depth, area, perimeter, Get(Thickness),
                             envctx::SoilConductivity());
}

// ---- what differs by kind: components, losses, checks, labels --------------------------------

bool TElemEnveloppe::AcceptsChildKind(int normIndex, TElementType kind) const {
    // Floors take neither windows nor store boxes, so they have to be answered before the wider
    // list for walls and roofs.
    if (IsA(eltElemEnvFloor))
        return Among(FloorKinds, kind);
    if (Among(OpeningKinds, kind))
        return true;
    // Walls also hold the glazed kinds that do not exist under UK SBEM.
    return IsA(eltElemEnvWalls) && NormFamilyOf(normIndex) != FamilySbem &&
           (kind == eltElemItemIsolatedWall || kind == eltElemItemWinColl);
}

bool TElemEnveloppe::FilesLossAs(int surfaceClass) const {
    switch (surfaceClass) {
    // Roofs and floors form one group here: an envelope that is not a wall answers to both
    // classes. RoofLoss and FloorLoss therefore return the same figure for it, and adding them
    // would count the loss twice.
    case SurfaceClassRoof:
    case SurfaceClassFloor:
        return !IsA(eltElemEnvWalls);
    case SurfaceClassWall:
        return IsA(eltElemEnvWalls);
    default:
        return false;
    }
}

long double TElemEnveloppe::RoofLoss(int month, const TElement *zone) const {
    return FilesLossAs(SurfaceClassRoof) ? HeatLoss(month, zone) : 0;
}

long double TElemEnveloppe::FloorLoss(int month, const TElement *zone) const {
    return FilesLossAs(SurfaceClassFloor) ? HeatLoss(month, zone) : 0;
}

long double TElemEnveloppe::WallLoss(int month, const TElement *zone) const {
    return FilesLossAs(SurfaceClassWall) ? HeatLoss(month, zone) : 0;
}

bool TElemEnveloppe::CheckSelf(int normIndex, TMessageList *messages) const {
    // Floors check their ground data; roofs and floors their perimeter under CEN and Italian.
    return CheckEnvelope(normIndex, messages, IsA(eltElemEnvFloor), !IsA(eltElemEnvWalls));
}

std::string TElemEnveloppe::NormLabel() const {
    // Only boundary classes 1 and 2 have a label; the others give an empty text.
    const int boundary = BoundaryClass();
    if (boundary != 1 && boundary != 2)
        return {};
    static constexpr std::array<char, 4> letters{'?', 'A', 'C', 'B'}; // by surface class
    // Surface class 1 at boundary 2 reads "A2". The class indexes the letters without a range
    // check, so it must stay within 0 to 3.
    return std::string(1, letters[static_cast<std::size_t>(KindSurfaceClass())]) +
           std::to_string(boundary);
}

int TElemEnveloppe::SBEMAdjacencyIndex() const {
    // The result is a position in SBEMAdjacencyNames, so these numbers and the order of that table
    // must change together.
    switch (Get(Against_P)) {
    case adjGround:
        return 4;
    case adjUnheated:
    case adjFixedB:
        // An unheated or fixed-factor side is split by its mean factor: 0.80 gives 2, while 0.85
        // and above gives 1, close to outside conditions.
        return MeanReductionFactor() < 0.85L ? 2 : 1;
    case adjZone:
    case adjNeighbour:
        return 3;
    default:
        return 0;
    }
}

long double TElemEnveloppe::SBEMWallArea() const {
    long double area = Get(Area_B);
    for (const auto &c : Children())
        if (c->IsA(eltElemItemPartSurf) || c->IsA(eltElemItemStoreBox))
            area -= ComponentArea(*c, false);
    return area;
}

void TElemEnveloppe::WriteSBEM(TElement *context, TSBEMDataWriterCustom &writer) const {
    bool continueWalk = true;
    // An envelope is always written as seen from its own zone.
    WriteSBEMObject(nullptr, writer, continueWalk);
    // The WriteSBEMObject below leaves the flag as it is; an override that clears it stops the
    // components from being written.
    if (!continueWalk)
        return;
    const auto isBridge = [](const TElement &c) {
        return c.IsA(eltElemItemThermLin) || c.IsA(eltElemItemThermPt);
    };
    const auto isOwnWall = [](const TElement &c) {
        return c.IsA(eltElemItemPartSurf) || c.IsA(eltElemItemStoreBox);
    };
    // Bridges first, then the openings, then the surfaces written as walls of their own.
    const std::array<std::function<bool(const TElement &)>, 3> passes{
        isBridge, [&](const TElement &c) { return !isBridge(c) && !isOwnWall(c); }, isOwnWall};
    for (const auto &pass : passes)
        for (std::size_t i = 0; i < Children().size(); ++i) {
            // The three tests exclude each other and together cover every kind, so each component
            // is written once, in list order within its pass. Its own continue flag is not used.
            TElement &c = *Children()[i];
            if (!pass(c))
                continue;
            bool childContinue = true;
            c.WriteSBEMObject(context, writer, childContinue);
        }
}

void TElemEnveloppe::WriteSBEMObject(TElement *context, TSBEMDataWriterCustom &writer,
                                     bool & /*continueWalk*/) const {
    constexpr int WallObject = 12;
    constexpr int WallBridgeObject = 13;
    const int sc = SurfaceClassSeenFrom(context);
    // Only the size of the tilt matters for the limits below, not its sign.
    const long double tilt = std::fabs(Get(Incline));
    writer.BeginObject(WallObject, *this, "");
    writer.WriteInteger("MULTIPLIER", 1);
    writer.WriteString("TYPE", SBEMAdjacencyNames[static_cast<std::size_t>(SBEMAdjacencyIndex())],
                       false);
    if (sc == SurfaceClassRoof) {
        // A steep roof counts as a wall: 75° is written as "Wall", 45° as "Roof", and 10° as
        // "Roof" with the flat-roof entry as well.
        writer.WriteString("TYPE-ENV", tilt >= 70 ? "Wall" : "Roof", false);
        if (tilt <= 20)
            writer.WriteString("FLAT-ROOF", "YES", false);
    } else {
        writer.WriteString("TYPE-ENV", sc == SurfaceClassFloor ? "Floor or Ceiling" : "Wall",
                           false);
    }
    writer.WriteFloat("AREA", SBEMWallArea());
    writer.WriteString("ORIENTATION",
                       sc == SurfaceClassRoof || sc == SurfaceClassFloor
                           ? "Horizontal"
                           : writer.OrientationName(Get(Orientation)),
                       false);
    std::string construction;
    // This call has to come before the CONSTRUCTION entry, which writes the name held in this
    // variable.
    writer.AddConstruction(*this, ConstructionModelName(), EffectiveUValue(), EffectiveCm(),
                           EffectiveCm2(), Get(SBEMMETAL_CLADDING) == 1, construction);
    writer.WriteString("CONSTRUCTION", construction, true);
    writer.EndObject();
    // The envelope's own linear bridge becomes a separate object, so the wall object must be ended
    // first. It needs both a coefficient and a length; a negative coefficient is written too.
    if (Get(U_Value_Lin) != 0 && Get(Length) != 0) {
        writer.BeginObject(WallBridgeObject, *this, "TM");
        writer.WriteFloat("PSI", Get(U_Value_Lin));
        writer.WriteFloat("L", Get(Length));
        writer.WriteInteger("MULTIPLIER", 1);
        writer.EndObject();
    }
}

} // namespace calv
