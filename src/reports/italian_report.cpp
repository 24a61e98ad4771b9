/*
 * Fills the three tables of the Italian report and the building's figures on the information
 * sheet. TItalianFiller creates the tables, then acts on fill points: at Zone it appends rows
 * through the free functions and adds the zone's indicator, limit and volume to running sums, and
 * at Sheet it turns those sums into building values and clears them. The zone calls therefore have
 * to come before the sheet call. InfoOrder describes the information table once, for both its
 * layout and its filling.
 */
#include "reports/italian_report.h"

#include "building/balance.h"
#include "building/building.h"
#include "building/heated_zone.h"
#include "building/italian.h"
#include "core/kinds.h"
#include "core/toolbox/domain_codes.h"
#include "core/toolbox/helpers.h"
#include "envelope/envelope.h"
#include "envelope/item.h"
#include "envelope/window.h"
#include "refdata/ref_data.h"
#include "reports/report_cells.h"

#include <cmath>
#include <utility>
#include <variant>

namespace calv {

namespace {

using B = TElemBuilding;
using Z = TElemZoneHeated;

double D(long double v) {
    return static_cast<double>(v);
}

// A zero denominator gives 0, so a zone without area or volume still gets a printable row.
long double Ratio(long double numerator, long double denominator) {
    return denominator != 0 ? numerator / denominator : 0;
}

// Residential categories (E.1 (1), E.1 (3), E.2) have limits per m², the others per m³.
bool LimitsPerVolume(const TElemZoneHeated &zone) {
    // The codes 1, 3 and 4 mean limits per m²; any other value, 0 included, falls to per m³.
    const int category = zone.Get(Z::DLGTypeBat);
    return !(category == 1 || category == 3 || category == 4);
}

// A building property the information row copies as it stands, with its own type.
struct TCopied {
    const char *Field;
    // CopiedType switches on the index of the alternative, so Text, Int and Real have to stay in
    // this order.
    std::variant<PropId<Text>, PropId<Int>, PropId<Real>> Id;
};

// What each field of the information row is, in the table's order.
enum class TInfoKind { Copied, Flag, Special };
struct TInfoField {
    const char *Field;
    TInfoKind Kind;
    TCopied Source; // Copied and Flag
};

constexpr TInfoField Flag(const char *field, PropId<Int> id) {
    return {field, TInfoKind::Flag, {field, id}};
}
template <class Tag> constexpr TInfoField Copy(const char *field, PropId<Tag> id) {
    return {field, TInfoKind::Copied, {field, id}};
}
// UNIPotUtile merely fills Source here: the loops over InfoOrder look at Kind first and do not
// read the Source of a Special field.
constexpr TInfoField Special(const char *field) {
    return {field, TInfoKind::Special, {field, B::UNIPotUtile}};
}

// This order is the column order of the table. Values are set by name, so moving a line changes
// the layout and not which value lands where. A new Special line also needs a set call in
// AddItalianInfoRow and, unless it is a number, a case in SpecialType.
constexpr TInfoField InfoOrder[] = {
    Flag("UNIEdificio1", B::UNIEdificio1),
    Flag("UNIEdificio2", B::UNIEdificio2),
    Flag("UNIEdificio3", B::UNIEdificio3),
    Flag("UNIPiante", B::UniPiante),
    Flag("UNIProspetti", B::UniProspetti),
    Flag("UNIElaborati", B::UniElaborati),
    Copy("UNITipo", B::UNITipo),
    Copy("UNIGene", B::UNIGenerazione),
    Copy("UNITermo", B::UNITermo),
    Copy("UNIConta", B::UNIConta),
    Copy("UNIDistri", B::UNIDistri),
    Copy("UNIVenti", B::UNIVenti),
    Copy("UNIAccu", B::UNIAccu),
    Copy("UNIProdu", B::UNIProdu),
    Copy("UNIGradi", B::UNIGradi),
    Copy("UNITele", B::UNITele),
    Copy("UNICenClimDesc", B::UNICenClimDesc),
    Copy("UNINumLive", B::UNINumLive),
    Copy("UNIOrgAttDesc", B::UNIOrgAttDesc),
    Copy("UNIRegClimNum", B::UNIRegClimNum),
    Copy("UNIRegClimDesc", B::UNIRegClimDesc),
    Copy("UNIRegClimLiv", B::UNIRegClimLiv),
    Copy("UNIRegAutTempNum", B::UNIRegAutTempNum),
    Copy("UNIRegAutTempDesc", B::UNIRegAutTempDesc),
    Copy("UNIDispContNum", B::UNIDispContNum),
    Copy("UNIDispContDes", B::UNIDispContDes),
    Copy("UNITermErogNum", B::UNITermErogNum),
    Copy("UNITermErogTipo", B::UNITermErogTipo),
    Copy("UNITermErogPot", B::UNITermErogPot),
    Copy("UNICondDesc", B::UNICondDesc),
    Copy("UNISisWater", B::UNISisWater),
    Copy("UNIOther", B::UNIOther),
    Flag("UNITempMaxCheck", B::UNITempMaxCheck),
    Copy("UNITempMaxDesc", B::UNITempMaxDesc),
    Flag("UNIProdCentCheck", B::UNIProdCentCheck),
    Copy("UNIProdCentDesc", B::UNIProdCentDesc),
    Flag("UNIAdoDispCheck", B::UNIAdoDispCheck),
    Copy("UNIAdoDispDesc", B::UNIAdoDispDesc),
    Copy("UNINro1", B::UNINro1),
    Copy("UNIRif1", B::UNIRif1),
    Copy("UNINro2", B::UNINro2),
    Copy("UNIRif2", B::UNIRif2),
    Copy("UNINro3", B::UNINro3),
    Copy("UNIRif3", B::UNIRif3),
    Copy("UNINro4", B::UNINro4),
    Copy("UNIRif4", B::UNIRif4),
    Copy("UNINro5", B::UNINro5),
    Copy("UNIRif5", B::UNIRif5),
    Copy("UNINro6", B::UNINro6),
    Copy("UNIRif6", B::UNIRif6),
    Copy("UNIEvenAll", B::UNIEvenAll),
    Flag("UNIA1", B::UNIA1),
    Flag("UNIA2", B::UNIA2),
    Flag("UNIA3", B::UNIA3),
    Special("UNIComune"),
    Special("UNIProvincia"),
    Special("UNIIntermittente"),
    Special("UNIAttenuato"),
    Copy("UNIFluido", B::UNIFluido),
    Copy("UNIPotUtile", B::UNIPotUtile),
    Special("PuissanceHeat"),
    Special("UNIRendProg100"),
    Special("UNIRend100"),
    Special("UNIRendProg30"),
    Special("UNIRend30"),
    Copy("UNICombust", B::UNICombust),
    Special("UNIRendProd"),
    Special("UNIRendReg"),
    Special("UNIRendDistr"),
    Special("UNIRendEmm"),
    Special("UNIRendGlobal"),
};

FieldType SpecialType(std::string_view field) {
    if (field == "UNIComune" || field == "UNIProvincia")
        return FieldType::Memo;
    if (field == "UNIIntermittente" || field == "UNIAttenuato")
        return FieldType::Boolean;
    return FieldType::Float;
}

// Texts are kept whole: the technical report prints what the user wrote.
FieldType CopiedType(const TCopied &c) {
    switch (c.Id.index()) {
    case 0:
        return FieldType::Memo;
    case 1:
        return FieldType::Integer;
    default:
        return FieldType::Float;
    }
}

// The value has to agree with the column type CopiedType chose: string for Memo, 64-bit integer
// for Integer, double for Float. The last std::get finds a Real because the two other alternatives
// have been ruled out.
FieldValue CopiedValue(const TElemBuilding &b, const TCopied &c) {
    if (const auto *text = std::get_if<PropId<Text>>(&c.Id))
        return FieldValue(std::string(b.Get(*text)));
    if (const auto *integer = std::get_if<PropId<Int>>(&c.Id))
        return FieldValue(static_cast<std::int64_t>(b.Get(*integer)));
    return FieldValue(D(b.Get(std::get<PropId<Real>>(c.Id))));
}

// Carries sums from zone to zone, so its calls depend on each other. The table pointers are
// refreshed at every Fill, whereas the sums live until CompleteSheet has written them.
class TItalianFiller final : public IReportTableFiller {
public:
    bool Applies(const TReportProject &, const TCalcRequest &request) const override {
        return NormFamilyOf(request.Norm) == FamilyItalian;
    }
    // In the batch file's order: the tested elements, the zones, the information.
    void AddTables(TReportTables &tables) override {
        tables.AddTable(ItalianTestTableName, ItalianTestFields());
        tables.AddTable(ItalianZoneTableName, ItalianZoneFields());
        tables.AddTable(ItalianInfoTableName, ItalianInfoFields());
    }
    void Fill(TFillPoint point, const TFillContext &c) override {
        // Found anew at each call: the tables move as tables are added.
        m_test = c.Tables.AddedTable(ItalianTestTableName);
        m_zones = c.Tables.AddedTable(ItalianZoneTableName);
        m_info = c.Tables.AddedTable(ItalianInfoTableName);
        if (!m_test || !m_zones || !m_info)
            return;
        switch (point) {
        case TFillPoint::Zone:
            FillZone(c);
            break;
        // The test table is shared by the zones, so the OK line goes in when none of the zones
        // filled so far gave a tested element. It fills just the id and name columns.
        case TFillPoint::Zones:
            // A zone without any element to test still prints its verdict line.
            if (m_test->Empty())
                m_test->AppendValues(
                    {std::monostate{}, c.Project.Translate ? c.Project.Translate("ItalieTest", "OK")
                                                           : std::string("OK")});
            break;
        case TFillPoint::Totals:
            break;
        case TFillPoint::Sheet:
            CompleteSheet(c);
            break;
        }
    }

private:
    void FillZone(const TFillContext &c) {
        if (!c.Zone || !c.Elements || !c.ZoneFigures || !c.Calc)
            return;
        AddItalianTestElements(*m_test, *c.Zone, *c.Elements);
        // A local copy, because AddItalianZoneRow converts its hotWater argument in place;
        // ZoneFigures keeps its own value.
        long double hotWater = c.ZoneFigures->HotWaterDemand;
        const TItalianZoneFigures f = AddItalianZoneRow(
            *c.Calc, *m_zones, *c.Zone, c.Project.Options.ComparisonInKWh,
            c.ZoneFigures->HeatingDemand, c.ZoneFigures->HeatingPowerKW, hotWater);
        // Per m³ back to per m², weighted by the reference area.
        const long double toArea = f.PerVolume ? Ratio(f.GrossVolume, f.ReferenceArea) : 1;
        // With 33.3 per m³, 300 m³ and 100 m², toArea is 3 and the zone adds 33.3 × 3 × 100 =
        // 9990. Weighting by area lets zones with limits per m² and per m³ go into one building
        // sum.
        m_indicatorSum += f.Indicator * toArea * f.ReferenceArea;
        m_limitSum += f.Limit * toArea * f.ReferenceArea;
        m_volumeSum += f.GrossVolume;
        if (c.Project.Building)
            AddItalianInfoRow(*c.Calc, *m_info, *c.Project.Building,
                              c.Project.ItalianTowns ? c.Project.ItalianTowns() : nullptr);
    }

    // The building's indicators on the information sheet, per m² of ΣSRE.
    void CompleteSheet(const TFillContext &c) {
        // A sheet without a row has no row 0 to write to, and without totals there is no area to
        // divide by.
        TMemTable &sheet = c.Tables[TReportTable::InformationSheet];
        if (sheet.Empty() || !c.Totals)
            return;
        const long double area = c.Totals->ReferenceArea;
        const long double fep = RoundTo(Ratio(m_indicatorSum, area), 1);
        const long double limit = RoundTo(Ratio(m_limitSum, area), 1);
        // Starts from the rounded limit so that it agrees with the stored FEPLimite: 99.9 per m²
        // with 100 m² and 300 m³ gives 33.3 per m³.
        const long double perVolume = m_volumeSum > 0 ? RoundTo(limit * area / m_volumeSum, 1) : 0;
        c.Tables.Set(TReportTable::InformationSheet, 0, "FEP", D(fep));
        c.Tables.Set(TReportTable::InformationSheet, 0, "FEPLimite", D(limit));
        c.Tables.Set(TReportTable::InformationSheet, 0, "FEPLimiteVol", D(perVolume));
        c.Tables.Set(TReportTable::InformationSheet, 0, "VolumeBrut", D(m_volumeSum));
        // Cleared once written, so a later fill with the same filler starts from zero.
        m_indicatorSum = m_limitSum = m_volumeSum = 0;
    }

    TMemTable *m_test = nullptr;
    TMemTable *m_zones = nullptr;
    TMemTable *m_info = nullptr;
    // Indicator and limit are summed as energy, a figure per m² times m², in kWh or MJ as
    // ComparisonInKWh chose; the volume is in m³.
    long double m_indicatorSum = 0, m_limitSum = 0, m_volumeSum = 0;
};

} // namespace

// Rows are appended by position, so this order has to match AddItalianTestElements: id, name, U,
// limit. The 50 characters of NameItem go with the cut made there.
std::vector<FieldDef> ItalianTestFields() {
    return {MakeField("idEnveloppe", FieldType::AutoInc),
            MakeField("NameItem", FieldType::String, 50), MakeField("UValue", FieldType::Float),
            MakeField("UValueLimite", FieldType::Float)};
}

std::vector<FieldDef> ItalianZoneFields() {
    std::vector<FieldDef> f{MakeField("idHeatedZone", FieldType::Integer),
                            MakeField("ZoneName", FieldType::String, 20)};
    for (const char *name :
         {"SRE",   "SV",       "Volume_Brut", "CH",  "nu",        "FEP",  "FEPLimite", "Surface",
          "Qw",    "Qepw",     "Qsolar",      "Qfr", "Qs",        "PEg",  "TempInt",   "CSRE0",
          "Debit", "aspirato", "esterno",     "vx",  "oregiorno", "rend", "Cd",        "CdLim"})
        f.push_back(MakeField(name, FieldType::Float));
    f.push_back(MakeField("sDim", FieldType::String, 20));
    f.push_back(MakeField("bOK", FieldType::Boolean));
    f.push_back(MakeField("bDim", FieldType::Boolean));
    return f;
}

std::vector<FieldDef> ItalianInfoFields() {
    std::vector<FieldDef> f;
    for (const TInfoField &i : InfoOrder)
        f.push_back(MakeField(i.Field, i.Kind == TInfoKind::Flag     ? FieldType::Boolean
                                       : i.Kind == TInfoKind::Copied ? CopiedType(i.Source)
                                                                     : SpecialType(i.Field)));
    return f;
}

// At 10 kW the result is 75 + 3 × 1 = 78, at 100 kW it is 81. The negated test also sends a NaN
// power to 100. The result stays above 0, which AddItalianZoneRow relies on when it divides by it.
long double ItalianGeneratorEfficiencyPercent(long double powerKW) {
    if (!(powerKW > 0))
        return 100;
    const long double nu = 75 + 3 * std::log10(powerKW);
    return nu > 0 ? nu : 100;
}

// First brings the inputs to the report's unit and derives the figures, then stores them by column
// name. The caller gets the indicator and limit rounded as in the row, so the building sums rest
// on what the rows show.
TItalianZoneFigures AddItalianZoneRow(const TCalcPass &context, TMemTable &table,
                                      const TElemZoneHeated &zone, bool kwh,
                                      long double heatingDemand, long double heatingPowerKW,
                                      long double &hotWater) {
    // Turns MJ into kWh by division: 180 MJ/m² becomes 50 kWh/m². Demand, limit, hot water,
    // renewable share and storage loss all go through it, which keeps the sums and the comparison
    // below in one unit.
    const long double unit = kwh ? 3.6L : 1;
    const long double area = zone.EnergyReferenceArea();
    const long double volume = zone.GrossVolume();
    const bool perVolume = LimitsPerVolume(zone);
    const long double nu = ItalianGeneratorEfficiencyPercent(heatingPowerKW);
    const long double ch = heatingDemand / unit;
    // ν is a percentage: the primary energy is the demand over ν / 100.
    const long double primaryPerArea = ch / (nu / 100);
    // A demand of 81 at ν = 81 needs 100 of primary energy per m²; with 100 m² and 300 m³ that is
    // 33.3 per m³. PEg further down starts from primaryPerArea and so stays per m² in both cases.
    const long double fep = perVolume ? primaryPerArea * Ratio(area, volume) : primaryPerArea;
    // Handed to ItalianEPiLimit and read afterwards for SV, Surface and CdLim, so the limit has to
    // be worked out before them.
    long double envelope = 0;
    const long double limit = ItalianEPiLimit(context, zone, envelope) / unit;
    hotWater /= unit;
    const long double dhwEfficiency = ItalianDHWEfficiency(zone);
    // An efficiency of 0 yields 0 here instead of an infinite demand.
    const long double qepw = Ratio(hotWater, dhwEfficiency);
    const long double qsolar = 0;
    const long double qfr = ItalianDHWRenewablePerArea(zone) / unit;
    const long double qs = ItalianDHWStorageLossPerArea(zone) / unit;
    // A zone whose parent is not a building is taken over the full year, months 1 to 12.
    const auto *building = zone.Parent() ? KindCast<const TElemBuilding>(zone.Parent()) : nullptr;
    const std::vector<int> months = PeriodMonths(building ? building->CalcFirstMonth() : 1,
                                                 building ? building->CalcLastMonth() : 12);
    long double flows = 0;
    for (int m : months)
        flows += zone.VentilationFlow(m);
    // The mean flow of the calculation months per m³ of net volume: 12 months at 150 with 300 m³
    // give 1800 / 12 / 300 = 0.5. No months or no net volume gives 0.
    const long double debit =
        Ratio(Ratio(flows, static_cast<long double>(std::max<std::size_t>(months.size(), 1))),
              zone.NetVolume());
    const bool inKWh = kwh;
    std::string dimension = inKWh ? "[kWh/m" : "[MJ/m";
    dimension += perVolume ? "\u00B3]" : "\u00B2]";

    TNamedRow row(table);
    const auto set = [&row](std::string_view field, FieldValue value) {
        row.Set(field, std::move(value));
    };
    const auto r = [](long double v, int decimals) { return D(RoundTo(v, decimals)); };
    set("ZoneName", CutText(zone.Name(), 20));
    set("SRE", r(area, 1));
    set("SV", r(ItalianShapeFactor(envelope, volume), 2));
    set("Volume_Brut", r(volume, 1));
    set("CH", r(ch, 1));
    set("nu", r(nu, 2));
    set("FEP", r(fep, 1));
    set("FEPLimite", r(limit, 1));
    set("Surface", D(envelope));
    set("Qw", r(hotWater, 1));
    set("Qepw", r(qepw, 1));
    set("Qsolar", D(qsolar));
    set("Qfr", r(qfr, 1));
    set("Qs", r(qs, 1));
    // The global figure adds its terms as the row stores them, so the printed row adds up.
    set("PEg",
        r(RoundTo(primaryPerArea, 1) + RoundTo(qepw, 1) + RoundTo(qs, 1) - qsolar - RoundTo(qfr, 1),
          1));
    set("TempInt", r(zone.Get(Z::Int_Temp), 1));
    set("CSRE0", r(zone.Get(Z::Capa_Th), 1));
    set("Debit", r(debit, 2));
    set("aspirato", D(zone.Get(Z::Air_Flow_E)));
    set("esterno", D(zone.Get(Z::Air_Flow_S)));
    set("vx", r(zone.InfiltrationFlow(), 1));
    set("oregiorno", D(zone.Get(Z::Vent_On)));
    set("rend", D(zone.Get(Z::Recovery_Eff)));
    set("Cd", D(ItalianCdOfZone(context, zone)));
    set("CdLim", D(ItalianCdLimit(volume, envelope)));
    set("sDim", dimension);
    set("bOK", perVolume);
    set("bDim", RoundTo(fep, 1) <= RoundTo(limit, 1));
    row.Append();
    return {RoundTo(fep, 1), RoundTo(limit, 1), perVolume, area, volume};
}

// Envelopes and the items in them are each judged by their own limit; other kinds of element are
// passed over. Rows follow the order of the list.
void AddItalianTestElements(TMemTable &table, const TElemZoneHeated &, const TElementList &list) {
    for (const TElement *e : list) {
        const auto *env = KindCast<const TElemEnveloppe>(e);
        const auto *item = KindCast<const TElemItem>(e);
        if (!env && !item)
            continue;
        // An item takes the adjacency of the envelope it sits in. Without an envelope as parent it
        // counts as lying against the outside and is still tested.
        const auto *boundary =
            env ? env : (e->Parent() ? KindCast<const TElemEnveloppe>(e->Parent()) : nullptr);
        // Against another heated zone or a heated neighbour nothing is tested.
        const int against =
            boundary ? boundary->Get(TElemEnveloppe::Against_P) & AdjacencyMask : adjOutside;
        if (against == adjZone || against == adjNeighbour)
            continue;
        // A limit of -1 means that none applies. A window then gets a second try with
        // ItalianWindowULimit before it is left out.
        long double limit = e->ItalianULimit();
        if (limit == -1 && e->IsA(eltElemItemWindow))
            limit = e->ItalianWindowULimit();
        if (limit == -1)
            continue;
        table.AppendValues({std::monostate{}, CutText(e->Name(), 50), D(e->MeanU()), D(limit)});
    }
}

// Flags and copied properties are filled by the loop over InfoOrder, the Special fields by the set
// calls after it. An element that is not a building adds no row.
void AddItalianInfoRow(const TCalcPass &context, TMemTable &table, const TElement &building,
                       const TMemTable *towns) {
    const auto *b = KindCast<const TElemBuilding>(&building);
    if (!b)
        return;
    TNamedRow row(table);
    const auto set = [&row](std::string_view field, FieldValue value) {
        row.Set(field, std::move(value));
    };
    for (const TInfoField &i : InfoOrder) {
        if (i.Kind == TInfoKind::Flag)
            set(i.Field, b->Get(std::get<PropId<Int>>(i.Source.Id)) == 1);
        else if (i.Kind == TInfoKind::Copied)
            set(i.Field, CopiedValue(*b, i.Source));
    }
    // Both stay empty when the list of towns is absent, lacks its comune column or has no match;
    // the row is added all the same. On a match the spelling comes from the list, not from the
    // building.
    std::string town, province;
    if (towns && towns->HasField("comune")) {
        if (const auto at = towns->Locate("comune", std::string(b->Get(B::UNIComune)), true)) {
            town = towns->AsString(*at, "comune");
            if (towns->HasField("Provincia"))
                province = towns->AsString(*at, "Provincia");
        }
    }
    set("UNIComune", town);
    set("UNIProvincia", province);
    // These describe the building as a whole: one zone of kind 1 is enough for intermittent, one
    // of kind 2 or 3 for reduced, and a mix sets both. Without heated zones both stay false.
    bool intermittent = false, reduced = false;
    for (const TElement *e : b->HeatedZones())
        if (const auto *zone = KindCast<const TElemZoneHeated>(e)) {
            const int kind = zone->Get(Z::InterHeating);
            intermittent = intermittent || kind == 1;
            reduced = reduced || kind == 2 || kind == 3;
        }
    set("UNIIntermittente", intermittent);
    set("UNIAttenuato", reduced);
    set("PuissanceHeat", D(b->TotalHeatingPower(context) / 1000));
    // The rated power decides the two minimum efficiencies stored beside the building's own
    // values. Efficiencies are fractions here and percentages in the table, so 0.93 becomes 93.
    const long double rated = b->Get(B::UNIPotUtile);
    set("UNIRendProg100", D(b->Get(B::UNIRendProg100) * 100));
    set("UNIRend100", D(ItalianMinGeneratorEfficiency(rated) * 100));
    set("UNIRendProg30", D(b->Get(B::UNIRendProg30) * 100));
    set("UNIRend30", D(ItalianMinGeneratorEfficiency30(rated) * 100));
    // Kept as fractions for ItalianSystemEfficiency; the factor 100 is applied to its result, not
    // to its inputs.
    const long double production = b->Get(B::UNIRendProd);
    const long double regulation = b->Get(B::UNIRendReg);
    const long double distribution = b->Get(B::UNIRendDistr);
    const long double emission = b->Get(B::UNIRendEmm);
    set("UNIRendProd", D(production * 100));
    set("UNIRendReg", D(regulation * 100));
    set("UNIRendDistr", D(distribution * 100));
    set("UNIRendEmm", D(emission * 100));
    set("UNIRendGlobal",
        D(ItalianSystemEfficiency(production, regulation, distribution, emission) * 100));
    row.Append();
}

std::unique_ptr<IReportTableFiller> MakeItalianFiller() {
    return std::make_unique<TItalianFiller>();
}

} // namespace calv
