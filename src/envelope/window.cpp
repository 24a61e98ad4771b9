/*
 * Holds the window's input side: it resolves the glazing, derives frame and edge figures from the
 * spacer class, reads, writes and copies the link, checks the inputs and exports to SBEM. Nearly
 * everything goes through GetGlazing, which takes the glazing from the window or its model and
 * keeps it in the calculation pass when there is one. FrameFraction and EdgeLength decide between
 * class values and typed ones, so checks, export and heat formulas agree. CheckSelf reports input
 * pairs that would otherwise drop out of those formulas unnoticed.
 */
#include "envelope/window.h"

#include "building/balance_pass.h"
#include "building/italian.h"
#include "core/element_io.h"
#include "core/sbem_io.h"
#include "core/toolbox/helpers.h"
#include "envelope/envelope.h"
#include "envelope/surroundings.h"
#include "refdata/glazing.h"
#include "refdata/meteo.h"

namespace calv {

namespace {

// SBEM object kinds written by the window.
constexpr int WindowObject = 15;
constexpr int WindowBridgeObject = 16;

// Frame fraction and glass-edge metres per m² of the spacer classes 1 to 3.
constexpr std::array<long double, 3> ClassFrameFraction{0.25L, 0.30L, 0.35L};
// Per m² of glazed area of one window: a class 2 window with 1.5 m² of glass gets 1.5 × 4 = 6 m of
// edge.
constexpr std::array<long double, 3> ClassEdgePerArea{2.5L, 4, 6};

// Guards the two class arrays: classes count from 1, so callers index with spacer − 1 after this
// test. Other values, such as the default 0, mean that the typed properties apply.
bool FixedSpacerClass(int spacer) {
    return spacer >= 1 && spacer <= 3;
}

// Climate zone 0 to 5 of the letter "A" to "F" of the station's climate region; -1 otherwise.
int ClimateZoneOfRegion(const std::string &region) {
    // Blanks and case don't matter: " e " becomes "E" and gives 4. An empty region or one of
    // several letters fails the length test before letter[0] is read.
    const std::string letter = UpperCase(TrimBlanks(region));
    if (letter.size() != 1 || letter[0] < 'A' || letter[0] > 'F')
        return -1;
    return letter[0] - 'A';
}

} // namespace

// ---- glazing -----------------------------------------------------------------------------------

const TGlazing *TElemItemWindow::GetGlazing() const {
    const auto find = [this] {
        return TGlazingLink::EffectiveOf(*this, &TElemItemWindow::m_glazing);
    };
    // Asked for the window's U, g and gains: its record is found by identifier once per pass.
    TCalcPass::TMemo::TItemFigures *figures = TCalcPass::ItemFiguresOf(*this);
    // Without a record to keep the result in, each call searches again.
    if (!figures)
        return find();
    // A flag marks the search as done, not the pointer, because null is a valid result that has to
    // be remembered too.
    if (!figures->GlazingKnown) {
        figures->Glazing = find();
        figures->GlazingKnown = true;
        return figures->Glazing;
    }
    const TGlazing *kept = figures->Glazing;
    // Check receives the kept glazing together with the search that produced it, so both must go
    // on using the same lambda.
    TCalcPass::Check(kept, find);
    return kept;
}

void TElemItemWindow::SetGlazing(const TGlazing *glazing, bool followModel, TSet flags) {
    TGlazingLink::SetOf(*this, m_glazing, glazing, followModel, flags);
}

std::string TElemItemWindow::GetGlazingId() const {
    const TGlazing *g = GetGlazing();
    return g ? g->uqId : std::string();
}

// The 0 without glazing passes through AdjacentGlazingU unchanged, so such a window still counts
// its frame and glass edge in the U formulas.
long double TElemItemWindow::GetGlazingUValue() const {
    const TGlazing *g = GetGlazing();
    return g ? g->U : 0;
}

std::string TElemItemWindow::GlazingModelName() const {
    return Model() && m_glazing.FollowsModel() ? Model()->Name() : std::string();
}

int TElemItemWindow::GetSBEMWindShadSysIndex(bool &notFound) const {
    // The identifiers are copied in table order, so the index found is directly an index into
    // SBEMWindowShadingSystems.
    std::array<std::string_view, SBEMWindowShadingSystems.size()> ids{};
    for (std::size_t i = 0; i < ids.size(); ++i)
        ids[i] = SBEMWindowShadingSystems[i].Id;
    const TextIndex found = IndexOfText(Get(SBEMWindShadSys), ids);
    notFound = found.notFound;
    return found.index;
}

void TElemItemWindow::SetSBEMWindShadSysIndex(int index, TSet flags) {
    // An index outside the table, such as −1 for no selection, leaves the property as it is.
    if (index < 0 || index >= static_cast<int>(SBEMWindowShadingSystems.size()))
        return;
    Set(SBEMWindShadSys, std::string(SBEMWindowShadingSystems[static_cast<std::size_t>(index)].Id),
        flags);
}

// ---- derived inputs ----------------------------------------------------------------------------

long double TElemItemWindow::FrameFraction() const {
    // For classes 1 to 3 the stored "Frm_Fraction" is bypassed but not overwritten; it applies
    // again once the class is reset. GetFrm_Fraction returns the stored value whatever the class.
    const int spacer = Get(TypeIntercalaire);
    return FixedSpacerClass(spacer) ? ClassFrameFraction[static_cast<std::size_t>(spacer - 1)]
                                    : Get(Frm_Fraction);
}

long double TElemItemWindow::EdgeLength() const {
    const int spacer = Get(TypeIntercalaire);
    // Length of one window, multiplied by the number below. Three windows of 2 m² glass in class 1
    // give 2 × 2.5 × 3 = 15 m; without a class, the typed "Length" is likewise per window.
    const long double one =
        FixedSpacerClass(spacer)
            ? Get(Area_B) * ClassEdgePerArea[static_cast<std::size_t>(spacer - 1)]
            : Get(Length);
    return one * Get(NbObjects);
}

// ---- element operations ------------------------------------------------------------------------

void TElemItemWindow::InitExtra(bool followModel) {
    TElemItem::InitExtra(followModel);
    m_glazing.Set(nullptr, followModel);
}

void TElemItemWindow::Init(TElement *parent) {
    TElemItem::Init(parent);
    m_glazing.Clear();
}

bool TElemItemWindow::ReadLegacyProperty(const std::string &key, const std::string &text) {
    // The base class gets the key first; only a key it doesn't take is compared with the
    // glazing's.
    if (TElemItem::ReadLegacyProperty(key, text))
        return true;
    if (!SameText(key, "glz_type"))
        return false;
    m_glazing.Read(text);
    return true;
}

void TElemItemWindow::WriteLinks(const std::string &indent, TextFileWriter &file) const {
    TElemItem::WriteLinks(indent, file);
    // The key must stay the one ReadLegacyProperty accepts, or a saved glazing would not be found
    // on reading.
    m_glazing.Write(file, "glz_type", indent);
}

void TElemItemWindow::CopyExtraTo(TElement &dest) const {
    TElemItem::CopyExtraTo(dest);
    auto *window = dynamic_cast<TElemItemWindow *>(&dest);
    if (!window)
        return;
    // The effective glazing becomes the copy's own, with following switched off, so the copy keeps
    // it even where this window took it from its model.
    window->m_glazing.Set(GetGlazing(), false);
    CopyHorizontalFlag(*window, Shd_Hor_model);
}

bool TElemItemWindow::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = TElemItem::CheckSelf(normIndex, messages);
    const int family = NormFamilyOf(normIndex);
    const bool heating = Get(Heating_Elem) != 0;
    const int spacer = Get(TypeIntercalaire);
    // Each check: true ends the check (no list to collect into).
    if (AddCheckMessage(!GetGlazing(), failed, messages, "FGlazing", "Vitrage pas choisit dans %s"))
        return failed;
    // A glazing identifier missing from the list was replaced by the default glazing on reading:
    // the calculation would silently use another glazing than the one chosen.
    if (!m_glazing.ReplacedId().empty() &&
        AddCheckMessageArgs(true, failed, messages, "GlazingReplaced",
                            "Vitrage %s inconnu, remplacé par le vitrage par défaut dans %s",
                            m_glazing.ReplacedId(), Name()))
        return failed;
    // HeatLoss averages this temperature with the room or outside temperature, in the SIA method
    // only.
    if (heating && family == FamilySia &&
        AddCheckMessage(Get(Heat_Max_Temp) <= 0, failed, messages, "StdHeat_Max_Temp",
                        "Température de départ maximale <= 0 dans %s"))
        return failed;
    // Either both values are positive or neither is. In the CEN branch of HeatLoss a zero in one
    // of them makes the whole supplement zero, so a half-filled pair would have no effect.
    if (heating && UsesCenMethod(family) &&
        AddCheckMessage((Get(U_Value_ElemInt) > 0) != (Get(ElemHtg_RelPWr) > 0), failed, messages,
                        "StdU_Value_Elemint",
                        "Gradient ou transmission de chaleur semi-rempli dans %s"))
        return failed;
    // Only the flag is of interest here; the index is dropped.
    if (family == FamilySbem) {
        bool unknownSystem = false;
        GetSBEMWindShadSysIndex(unknownSystem);
        if (AddCheckMessage(unknownSystem, failed, messages, "SBEMWindShadSys",
                            "Le système d'ombrage n'est pas choisit dans %s"))
            return failed;
    }
    // The number multiplies area and edge length, so it is checked before the total area, which
    // would be 0 as well.
    if (AddCheckMessage(Get(NbObjects) < 1, failed, messages, "NbObjects",
                        "Il faut au moins 1 élément dans %s"))
        return failed;
    if (AddCheckMessage(TotalArea_B() <= 0, failed, messages, "StdArea_B", "Surface <= 0 dans %s"))
        return failed;
    constexpr std::string_view bridgeText =
        "Pont thermique semi-rempli (manque la longueur ou le coefficient) dans %s";
    // The three cases exclude each other, so at most one message appears. With a spacer class the
    // edge comes from the area, so only a missing coefficient is reported; with spacer 0 the typed
    // length and the coefficient must both be zero or both be set.
    const long double length = Get(Length);
    const long double psi = Get(U_Value_Lin);
    if (AddCheckMessage(EdgeLength() != 0 && psi == 0 && spacer != 0, failed, messages,
                        "StdLength1", bridgeText) ||
        AddCheckMessage(length != 0 && psi == 0 && spacer == 0, failed, messages, "StdLength1",
                        bridgeText) ||
        AddCheckMessage(length == 0 && psi != 0 && spacer == 0, failed, messages, "StdLength1",
                        bridgeText))
        return failed;
    // With a frame fraction of 0 the frame's U is multiplied by 0 and would not count in the
    // window's U.
    if (AddCheckMessage(FrameFraction() == 0 && Get(Frm_U_Value) != 0, failed, messages,
                        "StdFraction", "Fraction de cadre dans %s"))
        return failed;
    // The result of this last check needs no test, since nothing follows it.
    const TElement *zone = OwningZone();
    AddCheckMessage(zone && zone->IsA(eltElemZoneOther) && Get(Shd.Shading) == ShadingVariable,
                    failed, messages, "ShadingZoneOther", "Ombrage dans %s ?");
    return failed;
}

long double TElemItemWindow::ItalianWindowULimit() const {
    const TMeteo *station = envctx::Station();
    if (!station)
        return -1;
    // The limit depends on the day of the calculation, not on a date in the project. The
    // comparison is strict: 31 December 2008 itself no longer counts as early.
    const TDateTime today = Services().CurrentDate();
    const bool early = today < TDateTime{2008, 12, 31};
    const int zone = ClimateZoneOfRegion(station->Region);
    // The calv:: is needed because this method hides the free function of the same name. A
    // negative result means that no limit could be determined.
    return zone < 0 ? -1 : calv::ItalianWindowULimit(zone, early, GetGlazingUValue());
}

void TElemItemWindow::CollectGlazings(TGlazingRefs &list, bool activeOnly) {
    m_glazing.CollectEffective(GetGlazing(), list);
    TElemItem::CollectGlazings(list, activeOnly);
}

std::string TElemItemWindow::NormLabel() const {
    TElement *parent = Parent();
    if (!parent)
        return {};
    // A heating element, or a parent that is neither roof nor wall, moves the label from D1 to D3
    // or from D2 to D4. A heated window in a wall of boundary class 2 is thus "D4".
    const bool plain =
        Get(Heating_Elem) == 0 && (parent->IsA(eltElemEnvRoof) || parent->IsA(eltElemEnvWalls));
    switch (parent->BoundaryClass()) {
    case 1:
        return plain ? "D1" : "D3";
    case 2:
        return plain ? "D2" : "D4";
    default:
        return {};
    }
}

void TElemItemWindow::WriteSBEMObject(TElement * /*context*/, TSBEMDataWriterCustom &writer,
                                      bool & /*continueWalk*/) const {
    bool unknownSystem = false;
    const int system = GetSBEMWindShadSysIndex(unknownSystem);
    std::string glass;
    // Must come before the window object: it fills in the glass name that "GLASS" refers to below.
    // The U passed combines frame and glass but leaves out the edge, which is written as its own
    // object.
    writer.AddGlass(*this, GlazingModelName(), FrameAndGlassUValue(), CalcGValue(),
                    GetLightTransmission(), glass);
    writer.BeginObject(WindowObject, *this, "");
    writer.WriteInteger("MULTIPLIER", Get(NbObjects));
    writer.WriteFloat("AREA", Get(Area_B));
    writer.WriteFloat("DEV-PROJ-RATIO", Get(SBEMWindowRatio));
    writer.WriteString("SHADING-SYSTEM",
                       std::string(SBEMWindowShadingSystems[static_cast<std::size_t>(system)].Name),
                       false);
    // SBEM gets the unshaded part: an annual shaded fraction of 0.2 is written as 0.8.
    writer.WriteFloat("SHADING-FACTOR", 1 - AnnualShadedFraction());
    writer.WriteString("GLASS", glass, true);
    if (Get(SBEMDisplayWindow) == 1)
        writer.WriteBool("DISP-WIND", true);
    writer.EndObject();
    const long double edge = EdgeLength();
    // The edge object is written only if both coefficient and length count. Its multiplier is 1
    // because EdgeLength already includes the number of windows, whereas the window object gives
    // the area of one window and the number separately.
    if (Get(U_Value_Lin) != 0 && edge != 0) {
        writer.BeginObject(WindowBridgeObject, *this, "TM");
        writer.WriteFloat("PSI", Get(U_Value_Lin));
        writer.WriteFloat("L", edge);
        writer.WriteInteger("MULTIPLIER", 1);
        writer.EndObject();
    }
}

} // namespace calv
