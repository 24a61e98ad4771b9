// The heated zone's geometry (storeys into SRE0, AE and volumes), its plausibility check, the
// keys of older project files and the resolution of its UK SBEM codes.
#include "building/balance_pass.h"
#include "building/building.h"
#include "building/heated_zone.h"

#include "building/standard_values.h"
#include "core/plausible.h"
#include "core/toolbox/helpers.h"
#include "refdata/ncm.h"

#include <algorithm>

namespace calv {

// ---- geometry --------------------------------------------------------------------------------

namespace {

// Italian reduction of the net volume and of the reference area by the zone's heat capacity.
struct TItalianFactors {
    // Factor on area × height of each storey in ComputedNetVolume.
    long double Volume;
    // Factor on the plain storey area in ComputedEnergyReferenceArea; heights play no part in it.
    long double Area;
};

// Heavier zones lose more volume and area. Both limits belong to the middle band: a capacity of
// exactly 300 or 600 gives 0.75 and 0.85, while 601 gives 0.7 and 0.8.
TItalianFactors ItalianFactors(long double capaTh) {
    if (capaTh > 600)
        return {0.7L, 0.8L};
    if (capaTh >= 300)
        return {0.75L, 0.85L};
    return {0.8L, 0.9L};
}

// Net volume and reference area factors of a norm family; 0 for a family outside the table.
TItalianFactors FamilyFactors(int family, long double capaTh) {
    // Only the Italian family reads capaTh; for the others a change of heat capacity leaves volume
    // and area as they are.
    switch (family) {
    case FamilySia:
    case FamilyCen:
    case FamilySbem:
        return {0.8L, 1};
    case FamilyItalian:
        return ItalianFactors(capaTh);
    default:
        // Zero factors make the net volume and the reference area 0, so CheckSelf reports the zone
        // and HotWaterDemand stops at its test of the area.
        return {0, 0};
    }
}

// The height of storey i; a height list shorter than the area list gives 0 there.
long double HeightAt(const std::vector<long double> &heights, std::size_t i) {
    // A storey without a height still counts in the floor area but adds no volume.
    return i < heights.size() ? heights[i] : 0;
}

} // namespace

// The three figures below share one pattern: KeptFigure gets the figure's identifier and the
// function that works it out. Each identifier must stay paired with its own Computed method.
long double TElemZoneHeated::GrossFloorArea() const {
    return KeptFigure(FigureGrossFloorArea, [this] { return ComputedGrossFloorArea(); });
}

long double TElemZoneHeated::NetVolume() const {
    return KeptFigure(FigureNetVolume, [this] { return ComputedNetVolume(); });
}

long double TElemZoneHeated::EnergyReferenceArea() const {
    return KeptFigure(FigureEnergyReferenceArea, [this] { return ComputedEnergyReferenceArea(); });
}

long double TElemZoneHeated::ComputedGrossFloorArea() const {
    long double sum = 0;
    for (long double a : Get(ALevelsArea_B))
        sum += a;
    return sum;
}

// Gross volume without any family factor, summed anew at each call. CheckSelf holds it against the
// upper volume limit. Storeys of 100 and 80 m² with the single height 2.5 give 250 m³, as the
// second storey has no height.
long double TElemZoneHeated::GrossVolume() const {
    const auto areas = Get(ALevelsArea_B);
    const auto heights = Get(AlevelsHeight);
    long double sum = 0;
    for (std::size_t i = 0; i < areas.size(); ++i)
        sum += areas[i] * HeightAt(heights, i);
    return sum;
}

// The loop follows the area list, so surplus heights are ignored. One storey of 100 m² and 2.5 m
// gives 200 m³ under SIA (factor 0.8).
long double TElemZoneHeated::ComputedNetVolume() const {
    const auto areas = Get(ALevelsArea_B);
    const auto heights = Get(AlevelsHeight);
    const TItalianFactors f = FamilyFactors(zonectx::NormFamily(), Get(Capa_Th));
    long double sum = 0;
    for (std::size_t i = 0; i < areas.size(); ++i)
        sum += areas[i] * HeightAt(heights, i) * f.Volume;
    return sum;
}

// With factor 1 (SIA, CEN, SBEM) this equals the gross floor area. An Italian zone of 200 m² and
// capacity 300 gets 200 × 0.85 = 170 m².
long double TElemZoneHeated::ComputedEnergyReferenceArea() const {
    const TItalianFactors f = FamilyFactors(zonectx::NormFamily(), Get(Capa_Th));
    long double sum = 0;
    for (long double a : Get(ALevelsArea_B))
        sum += a * f.Area;
    return sum;
}

// The area list alone defines the storeys; the height list may be shorter or longer.
int TElemZoneHeated::LevelCount() const {
    return static_cast<int>(Get(ALevelsArea_B).size());
}

std::string TElemZoneHeated::HtmlSummary() const {
    // Rounding touches the displayed text only; the figures themselves stay unrounded.
    return "<b>" + Translate("SRE0", "SRE0") + " : </b>" +
           FloatToText(RoundTo(GrossFloorArea(), 1)) + " [m²]<br><b>" + Translate("SRE", "SRE") +
           " : </b>" + FloatToText(RoundTo(EnergyReferenceArea(), 1)) +
           " [m²]<br><b>Vol. net: </b>" + FloatToText(RoundTo(NetVolume(), 1)) + " [m³]";
}

// ---- older project files ---------------------------------------------------------------------

bool TElemZoneHeated::ReadLegacyProperty(const std::string &key, const std::string &text) {
    // The base class has first claim on a key. False at the end means that neither class knows it.
    if (TElemZone::ReadLegacyProperty(key, text))
        return true;
    // Reads the area as set so far, which tells the two branches below whether the other key has
    // already been read. No storey counts as area 0.
    const auto firstArea = [this] {
        const auto areas = Get(ALevelsArea_B);
        return areas.empty() ? 0.0L : areas.front();
    };
    if (SameText(key, "cat_bld")) {
        // An unknown code gives category 0.
        Set(Cat_Building, ConvertLegacyBuildingCategory(TextToIntDef(TrimBlanks(text), 0)));
        return true;
    }
    // Every key line of a zone comes through here: the value is converted for these two only.
    const bool volumeNet = SameText(key, "volume_net");
    if (!volumeNet && !SameText(key, "g_area"))
        return false;
    // The old gross floor area and net volume become one storey: area × height = volume.
    const long double value = TextToFloatDef(TrimBlanksView(text), 0);
    // The two keys may come in either order. With 100 m² already known, a volume of 300 gives a
    // height of 3 m. Without an area, 2.4 m is assumed and the area becomes 300 / 2.4 = 125 m²,
    // which a later g_area line corrects.
    if (volumeNet) {
        const long double area0 = firstArea();
        if (area0 > 0) {
            Set(AlevelsHeight, {value / area0});
        } else {
            Set(AlevelsHeight, {2.4L});
            Set(ALevelsArea_B, {value / 2.4L});
        }
        return true;
    }
    // An area already present is taken as written by the volume branch with its 2.4 m, so area ×
    // 2.4 gives the volume back: 125 × 2.4 = 300. With a g_area of 100 the height becomes 3 m, the
    // same result as in the other order. Changing 2.4 in one place only would break this.
    const long double area0 = firstArea();
    if (area0 > 0) {
        const long double volume = area0 * 2.4L;
        Set(ALevelsArea_B, {value});
        // An area of 0 or less leaves the height untouched, which avoids dividing by zero.
        if (value > 0)
            Set(AlevelsHeight, {volume / value});
    } else {
        // The height of 2.4 m holds until a volume_net line replaces it with volume / area.
        Set(AlevelsHeight, {2.4L});
        Set(ALevelsArea_B, {value});
    }
    return true;
}

void TElemZoneHeated::AfterLoadResolve() {
    try {
        // Needs the storeys in place, since the conversion takes the zone's volume and floor area.
        // The base step follows even when this throws.
        ResolveLegacyAirChanges(NetVolume(), GrossFloorArea());
    } catch (...) {
        // A zone whose volume cannot be worked out keeps its stored rates.
    }
    TElemZone::AfterLoadResolve();
}

void TElemZoneHeated::AfterInsert(bool withDefaults) {
    // The building can only be asked once the zone has services and a building behind them;
    // otherwise the type keeps its value.
    if (withDefaults && HasServices() && Services().Building())
        Set(SBEMBldType, zonectx::BuildingSBEMBldType());
}

void TElemZoneHeated::AfterRead(bool isModel) {
    TElemZone::AfterRead(isModel);
    // Resolved once, before either text is cleared, so the lamp type is judged against the
    // building type and activity as they were read.
    const TSBEMCodes codes = ResolveSBEMCodes();
    // Cleared once: a text already empty does not mark the project modified at every load.
    if ((codes.BldTypeNotFound || codes.ActivityReplaced) && !Get(SBEMBldType).empty())
        Set(SBEMBldType, std::string(), TSet::Modified);
    if (codes.LampTypeReplaced && !Get(SBEMLightType).empty())
        Set(SBEMLightType, std::string(), TSet::Modified);
}

// ---- UK SBEM codes ---------------------------------------------------------------------------

TElemZoneHeated::TSBEMCodes TElemZoneHeated::ResolveSBEMCodes() const {
    // Each step depends on the one before: the building type selects the rule, the rule validates
    // the activity, the activity gives the lighting category, and the category's flags limit the
    // light case and the lamp type. The order can't be changed.
    TSBEMCodes c;
    c.BldType = GetSBEMBldTypeIndex(c.BldTypeNotFound);
    // The position serves as an index even when the type was not found, so the lookup has to
    // return a valid position in that case too.
    const SBEMActivityRule &rule = SBEMActivityRules[static_cast<std::size_t>(c.BldType)];
    bool activityNotFound = false;
    c.Activity = GetSBEMActivityIndex(activityNotFound);
    // A -1 marks an activity that this building type does not offer. An unknown or unoffered
    // activity is replaced by the type's default, and the flag records it for AfterRead.
    if (activityNotFound || rule.number[static_cast<std::size_t>(c.Activity)] == -1) {
        c.ActivityReplaced = true;
        c.Activity = rule.defaultActivity;
    }
    // A category beyond the flag table has no lighting restrictions.
    const std::size_t category = rule.category[static_cast<std::size_t>(c.Activity)];
    c.LightingFlags = category < SBEMLightingFlags.size() ? SBEMLightingFlags[category] : 0;

    const int lightCase = Get(SBEMLightCase);
    // Only 0, 1 and 2 are accepted; a stored 3 or -1 becomes case 0 with the flag set.
    c.LightCaseInvalid = lightCase < 0 || lightCase > 2;
    c.LightCase = c.LightCaseInvalid ? 0 : lightCase;
    // Case 2 needs a ballast efficiency, so it falls back to case 0 where the category excludes
    // one.
    if (c.LightCase == 2 && (c.LightingFlags & lfNoBallastEfficiency) != 0) {
        c.LightCaseInvalid = true;
        c.LightCase = 0;
    }

    c.LampType = GetSBEMLightTypeIndex(c.LampTypeReplaced);
    const std::size_t column = (c.LightingFlags & lfSecondLampColumn) != 0 ? 1 : 0;
    // A lamp type may have a code in one column and none in the other. The first lamp with a code
    // in the needed column then takes its place. If the whole column is empty, the lamp type stays
    // and CheckSelf reports it.
    if (SBEMLampTypeCodes[static_cast<std::size_t>(c.LampType)][column].empty())
        for (std::size_t i = 0; i < SBEMLampTypeCodes.size(); ++i)
            if (!SBEMLampTypeCodes[i][column].empty()) {
                c.LampType = static_cast<int>(i);
                c.LampTypeReplaced = true;
                break;
            }
    return c;
}

// ---- check -----------------------------------------------------------------------------------

bool TElemZoneHeated::IntermittentIncomplete() const {
    const long double toDay = Get(IntToDay);
    const long double toWE = Get(IntToWE);
    const long double redDay = Get(IntTRedDay);
    const long double redWE = Get(IntTRedWE);
    // Mode 1 needs just one of the two durations. The other modes need a weekday temperature and
    // duration, and a weekend duration as soon as a weekend temperature is given.
    if (Get(InterHeating) == 1)
        return toDay == 0 && toWE == 0;
    if (redDay == 0 || toDay == 0 || (redWE != 0 && toWE == 0))
        return true;
    if (redWE == 0 && toWE != 0)
        return redDay > 35 || toDay > 35;
    return false;
}

bool TElemZoneHeated::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    // True when the check stops here: a test failed and there is no list to collect into.
    const auto fails = [&](bool condition, const char *keySuffix, const char *text) {
        // Sets `failed` by reference, so the result survives whether or not the chain stops early.
        return AddCheckMessage(condition, failed, messages, keySuffix, text);
    };
    const int family = NormFamilyOf(normIndex);
    const int htgReg = Get(Htg_Reg);
    const std::vector<long double> storeys = Get(ALevelsArea_B);
    // Written as a negated range so that a NaN area also counts as beyond the limits.
    const bool storeyBeyond = std::any_of(storeys.begin(), storeys.end(), [](long double a) {
        return !(a >= 0 && a <= MaxBuildingArea);
    });
    const long double sre = GrossFloorArea();
    const long double ae = EnergyReferenceArea();
    const int category = Get(Cat_Building);
    // The || chain goes on while `fails` returns false. The range test on the reference area
    // applies only with sre > 0, so a zone without area is not reported twice. For mechanical
    // ventilation, one non-zero flow, supply or extract, is enough.
    if (fails(!(sre > 0), "StdArea_B", "Surface <= 0 dans %s") ||
        fails(!(NetVolume() > 0), "Volume_Net", "Volume Net <= 0 dans %s") ||
        fails(storeyBeyond || (sre > 0 && !(ae >= MinReferenceArea && ae <= MaxBuildingArea)),
              "AreaRange", "Surface d'étage ou de référence hors de 1 à 1 000 000 m² dans %s") ||
        fails(!(GrossVolume() <= MaxBuildingVolume), "VolumeRange",
              "Volume au-delà de 100 000 000 m³ dans %s") ||
        // The reader stores 0 for a legacy code it does not know: the proof would run at 0 °C
        // without gains.
        fails(NormUsesStandardValues(normIndex) && (category < 1 || category > 12), "Cat_Building",
              "Catégorie de bâtiment manquante dans %s") ||
        fails(htgReg < 1 || htgReg > 3, "htg_Reg", "Régulation du chauffage manquante dans %s") ||
        fails(!HasEnvelope(), "AtLeastOneEnv",
              "une enveloppe au moins doit être définit dans %s") ||
        fails(UsesCenMethod(family) && Get(InterHeating) != 0 && IntermittentIncomplete(),
              "Int_Heat", "Intermittence non complète dans %s") ||
        fails(family == FamilyItalian && Get(DLGTypeBat) == 0, "errDLGTypeBat",
              "Catégorie d'ouvrage pas choisit dans %s") ||
        fails(NormInTable(normIndex) && UsesOwnUseValues(CalcModeOf(normIndex)) &&
                  Get(Ventilation) == 1 && Get(Air_Flow_E) == 0 && Get(Air_Flow_S) == 0,
              "Int_Vent", "Ventilation mécanique non complète dans %s"))
        return failed;
    // The tests below read UK inputs that other norms do not need.
    if (NormOf(normIndex) != NormSbem)
        return failed;

    const TSBEMCodes c = ResolveSBEMCodes();
    const bool mechExhaust = Get(SBEMVentMechExh) == 1;
    const bool exhaustFanGiven = Get(SBEMSpecificExhaustFanPowerChoice) == 1;
    // Only the not-found flags matter here; the returned positions are dropped.
    bool occSensNotFound = false;
    GetSBEMLightOccSensTIndex(occSensNotFound);
    bool extractNotFound = false;
    GetSBEMVentMechExhNCMIndex(extractNotFound);
    const std::size_t lampColumn = (c.LightingFlags & lfSecondLampColumn) != 0 ? 1 : 0;
    // Same column choice as in ResolveSBEMCodes, which must stay in step. It is true only when no
    // lamp has a code in that column.
    const bool lampWithoutCode =
        SBEMLampTypeCodes[static_cast<std::size_t>(c.LampType)][lampColumn].empty();
    // The value of the chain is unused because `failed` holds the outcome. With a message list, a
    // replaced lamp type in light case 0 gives two messages, one for the lighting parameters and
    // one for the lamp type.
    fails(c.BldTypeNotFound, "InvalidSBEMBldType", "Invalid building type in %s") ||
        fails(Get(SBEMLightDFChoice) == 1 && Get(SBEMLightDF) == 0, "InvalidSBEMLightDF",
              "Daylight factor =0 in %s") ||
        fails(Get(SBEMZoneSelectedHVAC).empty() && Get(SBEMSpecificFanPowerChoice) == 1 &&
                  Get(SBEMSpecificFanPower) == 0,
              "InvalidSBEMFanPower", "Specific Fan Power = 0 in %s") ||
        fails(mechExhaust && exhaustFanGiven && Get(SBEMSpecificExhaustFanPower) == 0,
              "InvalidSBEMFanPowerExhaust", "Exhaust Specific Fan Power = 0 in %s") ||
        fails(mechExhaust && exhaustFanGiven && Get(SBEMQVMExh) == 0, "InvalidSBEMQVMMAX",
              "Mechanical supply = 0 in %s") ||
        fails(mechExhaust && Get(SBEMQ50Inf) == 0, "InvalidSBEMQ50Inf",
              "Infiltration flow rate = 0 in %s") ||
        fails(c.LightCase == 1 && (Get(SBEMLightActWatt) == 0 || Get(SBEMLightLuxDesign) == 0),
              "InvalidFulllighting", "Full lighting design not completed in %s") ||
        fails(occSensNotFound, "InvalidLightOccSensT", "Lighting parameters not completed in %s") ||
        fails(c.LightCase == 2 && (c.LightingFlags & lfNoBallastEfficiency) == 0 &&
                  Get(SBEMLampBallastEff) == 0,
              "InvalidlightingChosen", "Lighting not full calculated not completed in %s") ||
        fails(c.LightCase == 0 && c.LampTypeReplaced, "InvalidlightingCaseUnknown",
              "Lighting parameters not completed in %s") ||
        fails(Get(SBEMLightDisplayEff) == 1 && Get(SBEMLampEffDl) == 0, "InvalidSBEMLampEff",
              "Average lamp and ballast efficacy = 0 in %s") ||
        fails(c.LampTypeReplaced || lampWithoutCode, "InvalidSBEMLightType",
              "invalid light type in %s") ||
        // The extract-system type matters only with a mechanical extract.
        fails(extractNotFound && mechExhaust, "InvalidSBEMVentMechEXHNCM",
              "Type of exhaust system is not completed in %s");
    return failed;
}

} // namespace calv
