/*
 * Gives the opaque components their heat-transfer figures, SBEM output and checks on top of a
 * layered construction. The construction calls go to a view made by Construction(), which supplies
 * the layer handles and the component's memo. For the heat balance, UValue feeds
 * TransmissionCoefficient, which adds the linear bridge and the object count; MeanU and HeatLoss
 * build on that coefficient. The SBEM part writes one object's area and construction instead, with
 * the bridge as a separate object. The checks add a message and tell the caller whether to stop.
 */
#include "envelope/opaque_item.h"

#include "building/balance_pass.h"

#include "core/sbem_io.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics_tables.h"
#include "envelope/envelope.h"
#include "envelope/heat_formulas.h"
#include "envelope/surroundings.h"

#include <cmath>

namespace calv {

// Writes whatever it is given, zeros included; leaving out an empty bridge is up to the caller, as
// WriteOwnBridge does.
void WriteSBEMBridge(TSBEMDataWriterCustom &writer, const TElement &element, int objectKind,
                     const std::string &suffix, long double psi, long double length) {
    writer.BeginObject(objectKind, element, suffix);
    writer.WriteFloat("PSI", psi);
    writer.WriteFloat("L", length);
    writer.WriteInteger("MULTIPLIER", 1);
    writer.EndObject();
}

// ---- the construction --------------------------------------------------------------------------

long double TElemItemLayered::LayersUValue() const {
    // Construction() makes a new view on every call, but the kept U lives in the component's
    // m_layersU and so outlasts the view.
    return Construction().LayersUValue(AdjacencyKind(), SurfaceClass());
}

long double TElemItemLayered::LayersCm() const {
    return Construction().LayersCm();
}

long double TElemItemLayered::EffectiveUValue() const {
    return Construction().EffectiveUValue(AdjacencyKind(), SurfaceClass());
}

long double TElemItemLayered::EffectiveCm() const {
    return Construction().EffectiveCm();
}

long double TElemItemLayered::EffectiveCm2() const {
    return Construction().EffectiveCm2();
}

std::string TElemItemOpaque::ModelConstructionName() const {
    const TOpaqueHandles &h = Opaque();
    // Cm is dereferenced without a test, so the class must have a capacity handle; OpaqueHandlesOf
    // always fills it. One value of the component's own is enough to make the name empty.
    if (Model() && Prop(h.Layers.UValue).Inherited && Prop(*h.Layers.Cm).Inherited &&
        Prop(h.MetalCladding).Inherited)
        return Model()->Name();
    return {};
}

TMaterialEditInfo TElemItemLayered::GetMaterialEditInfo() const {
    return Construction().GetMaterialEditInfo();
}

void TElemItemLayered::SetMaterialEditInfo(const TMaterialEditInfo &info) {
    // The namespace is needed: inside the member function the plain name would find the member
    // itself and not the free function.
    calv::SetMaterialEditInfo(*this, Layers(), info);
}

void TElemItemLayered::AfterLoadResolve() {
    // A component has no children to visit.
    KeepLayerListsTogether(*this, Layers());
}

void TElemItemLayered::CollectMaterials(TMaterialRefs &list, bool activeOnly) {
    Construction().CollectMaterials(list);
    TElemItem::CollectMaterials(list, activeOnly);
}

void TElemItemLayered::ConvertLegacyMaterialCodes() {
    ConvertLegacyLayerCodes(*this, Layers());
    TElemItem::ConvertLegacyMaterialCodes();
}

// ---- heat transfer -----------------------------------------------------------------------------

long double TElemItemOpaque::UValue() const {
    if (IsModel())
        return 0;
    const TElement *parent = Parent();
    // The what-if U replaces both the layered and the fixed U, but only against outside air and
    // for a component with a parent. A what-if value of 0 means none is set, and the choice goes
    // on below.
    if (TakesWhatIfU() && parent && AdjacencyKind() == adjOutside)
        if (const long double whatIf = envctx::WhatIfU(parent->ElementType()); whatIf != 0)
            return whatIf;
    if (Construction().IsCalculated()) {
        const long double u = LayersUValue();
        // The -1 for "no usable layer" must not reach the coefficient: with 10 m² it would count
        // as -10 W/K and lower the loss.
        return u == -1 ? 0 : u;
    }
    return Get(Opaque().Layers.UValue);
}

long double TElemItemOpaque::TransmissionCoefficient() const {
    return TCalcPass::KeptH(*this, m_cachedH, [this] {
        // For 2 objects with U 0.3, 10 m² each and a bridge of 5 m at 0.1, this gives 2 × (3 +
        // 0.5) = 7 W/K. MeanU divides it by the total 20 m² and answers 0.35.
        return Count() * (UValue() * ItemArea() + Get(Opaque().Length) * Get(Opaque().Psi));
    });
}

long double TElemItemOpaque::MeanU() const {
    // Counting the objects here keeps a file's count of 0 from dividing by zero.
    const long double area = TotalArea();
    return area > 0 ? TransmissionCoefficient() / area : 0;
}

long double TElemItemOpaque::ReductionFactor(int month) const {
    return EnvelopeReductionFactor(month);
}

long double TElemItemOpaque::HeatLoss(int month, const TElement *zone) const {
    return EnvelopeLoss(month, zone, ReductionFactor(month) * TransmissionCoefficient());
}

long double TElemItemOpaque::GlobalUValue() const {
    const long double area = Get(Area_B);
    if (area <= 0)
        return 0;
    // Starts from EffectiveUValue and not UValue, so the what-if U has no part in it. The count is
    // left out as well, since the bridge is spread over the area of one object.
    return EffectiveUValue() + Get(Opaque().Length) * Get(Opaque().Psi) / area;
}

std::string TElemItemOpaque::SummaryWithCount() const {
    return SummaryUAndArea(1) + "<br><b>NB : </b>" + IntToText(Count()) + " [-]";
}

long double TElemItemOpaque::SunspaceGains(int month, long double absorption) const {
    const TElemEnveloppe *e = Envelope();
    // The envelope is tested before it is asked about its sunspace, so a component without one
    // answers 0.
    if (IsModel() || !e || GainsAdjacencyKind() != adjZone || !e->SunspaceBehind())
        return 0;
    const long double g = e->SunspaceGValue();
    if (g == 0)
        return 0;
    // Area and MeanU both cover all objects, and MeanU carries the bridge, so the absorbed sun is
    // weighed with the same coefficient as the loss.
    return SunspaceWallGains(TotalArea(), e->SunspaceShadedFraction(month),
                             e->SunspaceFrameFraction(), e->SunspaceCurtainFraction(), g, MeanU(),
                             ReductionFactor(month), absorption, PlaneIrradiation(month));
}

// ---- UK SBEM -----------------------------------------------------------------------------------

void TElemItemOpaque::WriteSBEMWall(TElement *context, TSBEMDataWriterCustom &writer,
                                    bool &continueWalk) const {
    auto *e = dynamic_cast<TElemEnveloppe *>(OwningEnvelope());
    const int sc = e ? e->SurfaceClassSeenFrom(context) : SurfaceClassNone;
    // A null e gives SurfaceClassNone and leaves here, which is why the code below may use e
    // without a test. Nothing has been written yet, so no object is left open.
    if (sc == SurfaceClassNone) {
        continueWalk = false;
        return;
    }
    writer.BeginObject(SBEMWallObject, *this, "");
    writer.WriteString(
        "TYPE", SBEMAdjacencyNames[static_cast<std::size_t>(e->SBEMAdjacencyIndex())], false);
    if (sc == SurfaceClassRoof) {
        const long double incline = e->Get(TElemEnveloppe::Incline);
        // A roof of 70 degrees or more is written as a wall: 80 gives "Wall", 30 gives "Roof" with
        // FLAT-ROOF false, and only exactly 0 counts as flat.
        if (incline >= 70) {
            writer.WriteString("TYPE-ENV", "Wall", false);
        } else {
            writer.WriteString("TYPE-ENV", "Roof", false);
            writer.WriteBool("FLAT-ROOF", incline == 0);
        }
    } else {
        writer.WriteString("TYPE-ENV", sc == SurfaceClassFloor ? "Floor or Ceiling" : "Wall",
                           false);
    }
    // One object's area: the count enters only the component's own coefficient.
    writer.WriteFloat("AREA", Get(Area_B));
    writer.WriteString("ORIENTATION",
                       sc == SurfaceClassWall
                           ? writer.OrientationName(e->Get(TElemEnveloppe::Orientation))
                           : "Horizontal",
                       false);
    std::string construction;
    // AddConstruction fills in the name that the CONSTRUCTION line refers to, so it has to run
    // before that line is written.
    writer.AddConstruction(*this, ModelConstructionName(), EffectiveUValue(), EffectiveCm(),
                           EffectiveCm2(), Get(Opaque().MetalCladding) == 1, construction);
    writer.WriteString("CONSTRUCTION", construction, true);
    writer.WriteInteger("MULTIPLIER", 1);
    writer.EndObject();
    // The bridge is an object of its own and can only begin after the wall's EndObject.
    WriteOwnBridge(writer, SBEMWallBridgeObject);
}

void TElemItemOpaque::WriteOwnBridge(TSBEMDataWriterCustom &writer, int objectKind) const {
    const long double psi = Get(Opaque().Psi);
    const long double length = Get(Opaque().Length);
    if (psi != 0 && length != 0)
        WriteSBEMBridge(writer, *this, objectKind, "TM", psi, length);
}

// ---- checks ------------------------------------------------------------------------------------

bool TElemItemOpaque::CheckBridge(bool &failed, TMessageList *messages) const {
    // Compares two "is zero" answers: both zero (no bridge) or both filled passes, while a length
    // of 5 with a coefficient of 0 is reported.
    return AddCheckMessage((Get(Opaque().Length) == 0) != (Get(Opaque().Psi) == 0), failed,
                           messages, "StdLength1",
                           "Pont thermique semi-rempli (manque la longueur ou le coefficient) "
                           "dans %s");
}

bool TElemItemLayered::CheckConstruction(bool &failed, TMessageList *messages) const {
    const bool calculated = Construction().IsCalculated();
    // The two conditions exclude each other, so at most one message is added. The -1 of a
    // construction without a usable layer is caught by the same <= 0 test.
    return AddCheckMessage(calculated && LayersUValue() <= 0, failed, messages,
                           "StdU_Element_calculated", "Coefficient U calculé <= 0 dans %s") ||
           AddCheckMessage(!calculated && Get(Layers().UValue) <= 0, failed, messages,
                           "StdU_Element_fixe", "Coefficient U fixe <= 0 dans %s");
}

} // namespace calv
