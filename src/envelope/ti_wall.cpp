/*
 * Computes the heat loss and solar gain of a wall that absorbs the sun behind a translucent cover,
 * and keeps the link to the cover glazing through reading, writing and copying. The glazing's U is
 * adjusted for the gap, mixed with the frame's by area, joined by the edge bridge and put in
 * series with the wall. That series value drives the monthly loss and also decides how much of the
 * absorbed heat flows inwards. Without a cover glazing the transmission coefficient and the gains
 * are 0. The editor's U figure takes a separate path with constants of its own.
 */
#include "envelope/ti_wall.h"

#include "building/zone_other.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"
#include "envelope/envelope.h"
#include "refdata/glazing.h"

namespace calv {

namespace {

// The cover glazing's U as built in: towards outside air its outer surface resistance 0.04 is
// replaced by the 0.10 of the gap, otherwise the inner resistance 0.13 is taken off.
long double CoverGlazingU(long double ug, int adjacency) {
    // From 1 / 0.17 (about 5.88) upwards the resistances taken off could use up the whole of 1 /
    // ug, so the value passes unchanged; below that both denominators stay positive. An ug of 1.0
    // towards outside air becomes 1 / 0.93 = 1.075.
    if (ug <= 0 || ug >= 1 / 0.17L)
        return ug;
    return adjacency == adjOutside ? 1 / (1 / ug - 0.04L - 0.13L + 0.1L) : 1 / (1 / ug - 0.13L);
}

// The same for the editor's figure, with the constants the editor has always shown.
long double EditorCoverGlazingU(long double ug, int adjacency) {
    // The limit is 1 / (0.1275 + 0.045), about 5.80, slightly under the 5.88 of the calculation; a
    // glazing at or above it is shown unchanged.
    if (ug <= 0 || ug >= 1 / 0.1725L)
        return ug;
    return adjacency == adjOutside ? 1 / (1 / ug - 0.1275L)
                                   : 1 / (1 / ug - 0.1275L - 0.045L + 0.1L);
}

} // namespace

// ---- the cover glazing -------------------------------------------------------------------------

const TGlazing *TElemItemIsolatedWall::GetGlazing2() const {
    return TGlazingLink::EffectiveOf(*this, &TElemItemIsolatedWall::m_cover);
}

void TElemItemIsolatedWall::SetGlazing2(const TGlazing *glazing, bool followModel, TSet flags) {
    TGlazingLink::SetOf(*this, m_cover, glazing, followModel, flags);
}

// ---- element operations ------------------------------------------------------------------------

void TElemItemIsolatedWall::InitProperties(bool allInherited) {
    TElemItemLayered::InitProperties(allInherited);
    static const Variant &u = SharedDefault(Variant(1.0L));
    InitSharedProperty(Prop(U_Value), TValueType::Real, u, allInherited);
}

void TElemItemIsolatedWall::InitExtra(bool followModel) {
    TElemItemLayered::InitExtra(followModel);
    m_cover.Set(nullptr, followModel);
}

void TElemItemIsolatedWall::Init(TElement *parent) {
    TElemItemLayered::Init(parent);
    m_cover.Clear();
}

bool TElemItemIsolatedWall::ReadLegacyProperty(const std::string &key, const std::string &text) {
    if (TElemItemLayered::ReadLegacyProperty(key, text))
        return true;
    // The base class has the first try at each key. This key must stay the one WriteLinks writes,
    // or a saved cover would not be read back.
    if (!SameText(key, "glz_type2"))
        return false;
    m_cover.Read(text);
    return true;
}

void TElemItemIsolatedWall::WriteLinks(const std::string &indent, TextFileWriter &file) const {
    TElemItemLayered::WriteLinks(indent, file);
    m_cover.Write(file, "glz_type2", indent);
}

void TElemItemIsolatedWall::CopyExtraTo(TElement &dest) const {
    TElemItemLayered::CopyExtraTo(dest);
    auto *wall = dynamic_cast<TElemItemIsolatedWall *>(&dest);
    // A destination of another kind receives only what the base class copies.
    if (!wall)
        return;
    // The own link: one that followed the model arrives empty.
    wall->m_cover.Set(m_cover.Glazing(), false);
    CopyHorizontalFlag(*wall, Shd_Hor_model);
}

void TElemItemIsolatedWall::CollectGlazings(TGlazingRefs &list, bool activeOnly) {
    m_cover.CollectEffective(GetGlazing2(), list);
    TElemItemLayered::CollectGlazings(list, activeOnly);
}

bool TElemItemIsolatedWall::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    // The tests run in order, and the first call that returns true ends the chain and skips the
    // construction check. The two pair tests accept both values zero or both set: a frame fraction
    // of 0.3 with a frame U of 0 fails, and so does an edge length without its coefficient.
    if (CheckKindUnknownToUK(*this, normIndex, messages, failed) ||
        AddCheckMessage(Get(Area_B) <= 0, failed, messages, "StdArea_B", "Surface <= 0 dans %s") ||
        AddCheckMessage(!GetGlazing2(), failed, messages, "StdGlazing2",
                        "Pas choisi de vitrage dans %s") ||
        AddCheckMessage((Get(Frm_Fraction2) == 0) != (Get(Frm_U_Value2) == 0), failed, messages,
                        "StdFrm_Fraction2", "U cadre ou Fraction de cadre non complet dans %s") ||
        AddCheckMessage((Get(Length2) == 0) != (Get(U_Value_Lin2) == 0), failed, messages,
                        "StdLength1",
                        "Pont thermique semi-rempli (manque la longueur ou le coefficient) dans "
                        "%s"))
        return failed;
    CheckConstruction(failed, messages);
    return failed;
}

// ---- heat transfer and gains -------------------------------------------------------------------

long double TElemItemIsolatedWall::WallUValue() const {
    return Construction().IsCalculated() ? LayersUValue() : Get(U_Value);
}

long double TElemItemIsolatedWall::UValue() const {
    const TGlazing *cover = GetGlazing2();
    if (IsModel() || !cover)
        return 0;
    const long double f = Get(Frm_Fraction2);
    // Mean by area of glazing and frame: a glazing at 1.075 with the default frame (fraction 0.3,
    // U 1.9) gives 1.075 × 0.7 + 0.3 × 1.9 = 1.32.
    return CoverGlazingU(cover->U, AdjacencyKind()) * (1 - f) + f * Get(Frm_U_Value2);
}

long double TElemItemIsolatedWall::TransmissionCoefficient() const {
    if (!GetGlazing2())
        return 0;
    const long double area = ItemArea();
    // The edge bridge belongs to the cover's side, so its W/K are added before the two are put in
    // series. A cover of 13.2 W/K in front of a wall of 10 W/K gives 13.2 × 10 / 23.2 = 5.69 W/K,
    // less than either alone.
    return SeriesCombination(area * UValue() + Get(Length2) * Get(U_Value_Lin2),
                             area * WallUValue());
}

long double TElemItemIsolatedWall::MeanU() const {
    const long double area = ItemArea();
    return area > 0 ? TransmissionCoefficient() / area : 0;
}

long double TElemItemIsolatedWall::HeatLoss(int month, const TElement *zone) const {
    return EnvelopeLoss(month, zone, ReductionFactor(month) * TransmissionCoefficient());
}

long double TElemItemIsolatedWall::SolarGains(int month) const {
    const TGlazing *cover = GetGlazing2();
    if (IsModel() || !cover)
        return 0;
    // The SIA family takes 90 % of Gp, the other families Gg as it stands.
    const long double g = NormFamily() == FamilySia ? 0.9L * cover->Gp : cover->Gg;
    const long double uw = WallUValue();
    // The share of the absorbed heat that flows inwards.
    const long double inward = uw > 0 ? 1 - MeanU() / uw : 1;
    // The frame's share of the area lets no sun through. With a wall U of 1.0 and a mean U of
    // 0.569, inward is 0.431. A leakier cover or a larger edge bridge raises the mean U and so
    // lowers the gain.
    return g * inward * Get(Absorption) * (1 - Get(Frm_Fraction2)) * ItemArea() *
           (1 - ShadedFraction(month)) * PlaneIrradiation(month);
}

long double TElemItemIsolatedWall::ShadedFraction(int month) const {
    if (IsModel())
        return 0;
    TShadingParts parts;
    return ShadedFractionOf(month, Shd, parts);
}

long double TElemItemIsolatedWall::GeometricShading() const {
    TShadingParts parts;
    return GeometricShadingOf(Shd, parts);
}

long double TElemItemIsolatedWall::CoverUValue(int mode) const {
    const TGlazing *cover = GetGlazing2();
    const long double area = Get(Area_B);
    if (!cover || area <= 0)
        return 0;
    const long double f = Get(Frm_Fraction2);
    // The edge bridge is spread over the area to become a U: 12 m at 0.05 W/(mK) on 6 m² adds 0.1.
    // An area of 0 has already been turned away above.
    const long double uc = Get(Frm_U_Value2) * f +
                           EditorCoverGlazingU(cover->U, AdjacencyKind()) * (1 - f) +
                           Get(Length2) * Get(U_Value_Lin2) / area;
    if (mode == CoverFromAbsorber)
        return uc;
    const long double uw = WallUValue();
    // Cover and absorbing wall in series, as for the loss: 1.5 and 1.0 give 1.5 / 2.5 = 0.6. The
    // test keeps a zero or negative U out of the quotient.
    return uw > 0 && uc > 0 ? uc * uw / (uc + uw) : 0;
}

} // namespace calv
