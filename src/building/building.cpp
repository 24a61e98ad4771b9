/*
 * Answers what a calculation and the element tree ask of the building: which children it takes,
 * whether it is ready, and which standard, altitude and months apply. Norm is the common starting
 * point, taking the standard of an open request on this building before the stored one; family,
 * altitude and period follow from it. CheckSelf tests the stored standard and the months before
 * anything that depends on them and stops at the first error. The remaining functions find the
 * current building, read child blocks from another project and prepare calculation requests.
 */
#include "building/building.h"

#include "building/balance_pass.h"
#include "building/calc_reference.h"
#include "core/element_io.h"
#include "core/toolbox/helpers.h"
#include "refdata/meteo.h"
#include "refdata/ncm.h"

#include <algorithm>

namespace calv {

namespace {

// The kinds the building accepts, by norm family.
constexpr std::array<TElementType, 9> SiaChildKinds{
    eltElemZoneHeated,    eltElemZoneRoof,    eltElemZoneSerre,
    eltElemZoneNotHeated, eltElemZoneDblSkin, eltElemZoneBassment,
    eltElemZoneOther,     eltElemSolarCaptor, eltElemSolarStock,
};
// Heated zones and solar collectors are the two kinds found in both lists. The size is written
// out, so it has to follow the list: a size too large would add zero-valued kinds to the search.
constexpr std::array<TElementType, 7> SbemChildKinds{
    eltElemZoneHeated, eltElemSolarCaptor, eltElemSysHotWater, eltElemSysHVAC,
    eltElemSysPhotoV,  eltElemSysWind,     eltElemSysCHP,
};

bool UsesWholeYearAndStation(int norm) {
    return NormUsesStandardValues(norm);
}

// A template so that active children and the trash can be counted by the same code; IsA makes
// derived kinds count too.
template <class List> int CountOfKind(const List &children, TElementType kind) {
    return static_cast<int>(std::count_if(children.begin(), children.end(),
                                          [kind](const auto &c) { return c->IsA(kind); }));
}

} // namespace

// ---- element operations ------------------------------------------------------------------------

void TElemBuilding::Init(TElement *parent) {
    // Both values go back to -1 so that a building initialised again does not keep what an earlier
    // file left in them.
    TElement::Init(parent);
    LegacyDefaultNorm = -1;
    LegacyControlType = -1;
}

// Without services the line is still written, with an empty path.
void TElemBuilding::WriteLinks(const std::string &indent, TextFileWriter &file) const {
    const std::string path = HasServices() ? Services().ProjectPath() : std::string();
    WriteKeyLine(file, "File", path, indent);
}

TElementType TElemBuilding::CountKind(TKindCounts &counts) const {
    counts.fill(0);
    return TElement::CountKind(counts);
}

bool TElemBuilding::AcceptsChildKind(int normIndex, TElementType kind) const {
    // A norm outside the table (only an edited file gives one) counts as the SIA family, as it
    // does everywhere else.
    if (NormFamilyOf(normIndex) == FamilySbem)
        return std::find(SbemChildKinds.begin(), SbemChildKinds.end(), kind) !=
               SbemChildKinds.end();
    // Reached by every family other than SBEM, the EN and Italian ones included.
    return std::find(SiaChildKinds.begin(), SiaChildKinds.end(), kind) != SiaChildKinds.end();
}

// The general rules come first and may already refuse; the lines after them read *kind, which
// needs a value.
bool TElemBuilding::CanAddChild(std::optional<TElementType> kind) const {
    if (!TElement::CanAddChild(kind))
        return false;
    // A trashed storage or CHP system blocks a second one too, since bringing it back would
    // otherwise leave the building with two.
    if (*kind == eltElemSolarStock || *kind == eltElemSysCHP)
        return !HasChildOfClass(*kind);
    return true;
}

bool TElemBuilding::HasChildOfClass(TElementType kind) const {
    return CountOfKind(Children(), kind) > 0 || CountOfKind(Trash(), kind) > 0;
}

// The pointers are borrowed from the building's children, so the list must not outlive them.
TElementList TElemBuilding::HeatedZones() const {
    TElementList zones;
    for (const auto &c : Children())
        if (c->IsA(eltElemZoneHeated))
            zones.push_back(c.get());
    return zones;
}

// Returns true when something is wrong, the reverse of what the name may suggest. The tests run in
// order and return at the first error, so the message list receives one problem at a time.
bool TElemBuilding::CheckSelf(int normIndex, TMessageList *messages) const {
    const int zones = CountOfKind(Children(), eltElemZoneHeated);
    bool failed = false;
    // An edited file may name a standard the table does not have: no silent fall-back to the
    // first one.
    if (AddCheckMessageArgs(!NormInTable(Get(NormForCalculus)), failed, messages, "NormForCalculus",
                            "Norme de calcul %d inconnue dans %s", Get(NormForCalculus), Name()))
        return true;
    // Months outside 1..12 would index the monthly tables out of bounds.
    const auto month = [](int m) { return m >= 1 && m <= 12; };
    if (AddCheckMessageArgs(!month(CalcFirstMonth()) || !month(CalcLastMonth()), failed, messages,
                            "Period", "Période de calcul %d à %d hors des mois 1 à 12 dans %s",
                            CalcFirstMonth(), CalcLastMonth(), Name()))
        return true;
    // Four zones pass and a fifth fails, here and for the E1 form below; that second limit applies
    // only to the SIA family and when the services ask for the E1 report.
    if (IsMinergieNorm(normIndex) &&
        AddCheckMessage(zones > 4, failed, messages, "Minergie",
                        "Minergie permet au maximum 4 zones chauffées"))
        return true;
    if (HasServices() && Services().ReportE1() && NormFamilyOf(normIndex) == FamilySia &&
        AddCheckMessage(zones > 4, failed, messages, "E1",
                        "Le formulaire E1 permet au maximum 4 zones chauffées"))
        return true;
    if (AddCheckMessage(zones == 0, failed, messages, "AtLeastOneZH",
                        "Il faut au minimum une zone chauffée"))
        return true;
    // The SBEM branch checks the stored identifiers and an HVAC system. Other standards need a
    // known weather station instead, which SBEM is not asked for here.
    if (NormOf(normIndex) == NormSbem) {
        bool unknown = false;
        GetSBEMComplianceIndex(unknown);
        if (AddCheckMessage(unknown, failed, messages, "InvalidSBEMCompliance",
                            "Invalid Compliance document in %s"))
            return true;
        GetSBEMBldTypeIndex(unknown);
        if (AddCheckMessage(unknown, failed, messages, "InvalidSBEMBatType",
                            "Invalid building type in %s"))
            return true;
        AddCheckMessage(CountOfKind(Children(), eltElemSysHVAC) == 0, failed, messages,
                        "InvalidSBEMNbHVSC", "At least one HVAC is needed in %s");
    } else {
        AddCheckMessage(FindCalcStation(CalcReference(), Get(Station)) == nullptr, failed, messages,
                        "MissingMeteo", "Il n'y a pas de station météo definis");
    }
    return failed;
}

// ---- standard and period -----------------------------------------------------------------------

std::optional<int> TElemBuilding::RequestedNorm() const {
    // Three conditions must hold: a pass is open, it came from a request, and it was opened on
    // this very building. Another building read during the pass thus keeps its own stored
    // standard.
    if (const TCalcPass::TMemo *memo = TCalcPass::Current();
        memo && memo->FromRequest && memo->Building == this)
        return *memo->Norm;
    return std::nullopt;
}

int TElemBuilding::Norm() const {
    // The standard a calculation was asked for, else the project's own.
    if (const std::optional<int> requested = RequestedNorm())
        return *requested;
    return Get(NormForCalculus);
}

int TElemBuilding::NormFamily() const {
    return NormFamilyOf(Norm());
}

// Reads the standard once and derives the family from that value, so the two always match.
void TElemBuilding::NormAndFamily(std::uint8_t &norm, std::uint8_t &family) const {
    const int n = Norm();
    norm = static_cast<std::uint8_t>(n);
    family = static_cast<std::uint8_t>(NormFamilyOf(n));
}

long double TElemBuilding::CalcAltitude() const {
    if (!UsesWholeYearAndStation(Norm()))
        return Get(Altitude);
    // An unknown station gives 0 instead of an error, because CheckSelf reports it separately.
    const TMeteo *station = FindCalcStation(CalcReference(), Get(Station));
    return station ? station->Altitude : 0;
}

// Takes the standard as an argument, so RequestPeriod can ask for the months of a standard that is
// not in force. With months 10 and 4 stored, a standard with standard values still gets 1 to 12.
TCalcPeriod TElemBuilding::PeriodUnder(int norm) const {
    if (UsesWholeYearAndStation(norm))
        return {1, 12};
    return {Get(period_First_Month), Get(period_Last_Month)};
}

int TElemBuilding::CalcFirstMonth() const {
    return PeriodUnder(Norm()).First;
}

int TElemBuilding::CalcLastMonth() const {
    return PeriodUnder(Norm()).Last;
}

// ---- lookups -----------------------------------------------------------------------------------

const TElemBuilding *CurrentBuilding() {
    // Inside a pass the answer comes from the pass even if the user's current building is another
    // one. Outside, a missing service or a root of another class gives nullptr.
    if (TCalcPass::Current())
        return TCalcPass::Building();
    return HasServices() ? dynamic_cast<const TElemBuilding *>(Services().Building()) : nullptr;
}

std::string TElemBuilding::StationText() {
    const TElemBuilding *building = CurrentBuilding();
    const TMeteo *station =
        building ? FindCalcStation(CalcReference(), building->Get(Station)) : nullptr;
    return station ? station->Country : std::string();
}

long double TElemBuilding::MinergiePWetterValue(int index) const {
    // The stored list may be shorter than expected in an edited file, so the index is tested
    // against its real length.
    const std::vector<long double> values = Get(MinergiePWetter);
    if (index < 0 || static_cast<std::size_t>(index) >= values.size())
        return 0;
    return values[static_cast<std::size_t>(index)];
}

// ---- reading the element blocks of another project ---------------------------------------------

void LoadChildElements(TElemBuilding &building, TLineSource &file) {
    // CreateFromText has to read a child's block up to and including its own END; an END left over
    // would be taken here for the end of the building and stop the loading early.
    while (!file.AtEnd()) {
        const std::string line = TrimBlanks(file.Next());
        // Without a blank in the line, find_first_of gives npos and substr returns the whole line,
        // so a bare END is recognised, in capitals or not.
        const std::string token = UpperCase(line.substr(0, line.find_first_of(" \t")));
        if (token == "END")
            return;
        TBeginLine begin;
        // Lines that do not open an element, such as the other building's own properties, are
        // passed over; only its children are taken.
        if (!ParseBeginLine(line, begin))
            continue;
        const TElementType kind = KindOfKeyword(begin.Keyword, file);
        // The model is looked up by the reference in the begin line and the file version, so
        // services must be available when this function is called.
        TElement *model = FindBeginLineModel(begin.ModelRef, kind, Services().FileVersion());
        CreateFromText(kind, building, file, model);
    }
}

} // namespace calv

// ---- requests
// ------------------------------------------------------------------------------------

namespace calv {

// The mode is derived from the requested standard, not from the one stored in the building, and
// the building's variation is carried along. The period stays unset, which RequestPeriod below
// takes as "use the standard's own".
TCalcRequest TCalcRequest::For(const TElemBuilding &building, TNorm norm) {
    TCalcRequest request;
    request.Norm = norm;
    request.Mode = CalcModeOf(norm);
    request.WhatIf = building.Variation;
    return request;
}

// An explicit period wins; otherwise the months follow the requested standard, whatever standard
// the building stores.
TCalcPeriod RequestPeriod(const TElemBuilding &building, const TCalcRequest &request) {
    return request.Period ? *request.Period : building.PeriodUnder(request.Norm);
}

} // namespace calv
