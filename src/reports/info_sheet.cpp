// The information sheet (project data, building totals, verdict, header lines) and the cantonal
// form E1.
#include "building/balance.h"
#include "building/building.h"
#include "core/kinds.h"
#include "core/toolbox/helpers.h"
#include "envelope/door.h"
#include "envelope/partial_surface.h"
#include "envelope/roller_box.h"
#include "envelope/ti_wall.h"
#include "envelope/window.h"
#include "reports/sia_report.h"

#include <fstream>
#include <iterator>

namespace calv {

namespace {

// A zero denominator gives 0 instead of infinity or NaN, so a building without reference area
// still gets printable figures.
long double Ratio(long double numerator, long double denominator) {
    return denominator != 0 ? numerator / denominator : 0;
}

// The calculation works in long double while the cells are filled with double; the narrowing is
// made explicit here.
double D(long double v) {
    return static_cast<double>(v);
}

// Property names looked up by their exact spelling. Their order is tied to Numbers in
// FillInformationSheet: index 0 goes to column "2", index 8 ("Auteur_proj1") to "10" and index 14
// ("Name_bureau") to "16". The Italian pages read these columns by number, so inserting a name in
// the middle shifts what they print.
constexpr const char *ProjectProperties[] = {
    "N° Permis",    "Localité",     "Maitre_Ouvr1",  "Rep_Maitre",   "Maitre_Ouvr2",
    "Tel_Maitre_O", "Fax_Maitre",   "E_mail_Maitre", "Auteur_proj1", "Colab_Resp",
    "Auteur_proj2", "Tel_Auteur_P", "Fax_aut",       "E_mail_aut",   "Name_bureau",
    "Nom_Coll_Res", "Adresse",      "Tel_bureau",    "Fax_bureau",   "E_mail_bureau"};

// A translation key with the French text handed to Tr beside it.
struct TKeyText {
    const char *Key;
    const char *French;
};

// Indexed by Cat_Trv - 1, so the order is fixed: category 2 picks the "Transformation" entry.
// byCategory accepts arrays of exactly four entries, and another length does not compile.
constexpr TKeyText Requirements[] = {
    {"RequirementsFromSIA380New2007", "SIA 380/1 (éd. 2007), Bâtiment neuf"},
    {"RequirementsFromSIA380Modif2007", "SIA 380/1 (éd. 2007), Transformation"},
    {"RequirementsFromSIA380adjonction2007",
     "SIA 380/1 (éd. 2007), Adjonction à un bâtiment existant"},
    {"RequirementsFromSIA380Changement2007", "SIA 380/1 (éd. 2007), Changement d`affectation"}};

// Same index and order as Requirements, but without the edition of the norm; printed in column
// "30".
constexpr TKeyText WorkTypes[] = {{"TypeFromSIA380New", "Bâtiment neuf"},
                                  {"TypeFromSIA380Modif", "Transformation"},
                                  {"TypeFromSIA380adjonction", "Adjonction à un bâtiment existant"},
                                  {"TypeFromSIA380Changement", "Changement d`affectation"}};

// Indexed by Type_Perf - 1. The first entry also supplies the French text when the value lies
// outside 1 to 4.
constexpr TKeyText LimitKinds[] = {
    {"rapportvaleurlimite", "Valeur-limite des besoins de chaleur pour le chauffage Chli:"},
    {"rapportvaleurcible", "Valeur-cible des besoins de chaleur pour le chauffage Chli:"},
    {"rapportvaleurlimiteVaud",
     "Valeur-limite des besoins de chaleur pour le chauffage Chli(Vaud):"},
    {"rapportvaleurlimiteMopec",
     "Valeur-limite des besoins de chaleur pour le chauffage Chli(MoPEC):"}};

// Printed as "max θ 30 °C" with θ in a symbol font.
constexpr const char *FloorHeatingLimitText =
    " max \\nosupersub\\i0\\up0\\f2\\'a1\\'c2\\f3  \\f0 30\\'b0C";

// A file that cannot be opened gives an empty string, which the caller takes as no logo. Binary
// mode keeps the image bytes from being altered by line-end translation on Windows.
std::string ReadFileBytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    return in ? std::string(std::istreambuf_iterator<char>(in), {}) : std::string();
}

} // namespace

// A limit of 0 means that there is no limit, so the requirement counts as respected. Equality
// passes too: limit 50 with demand 50 is respected, with demand 51 it is not.
bool RequirementRespected(long double limit, long double demand) {
    return !(limit != 0 && limit < demand);
}

// Maps the regulation kind of a special entry to a temperature supplement and a text. Kinds 1, 2
// and 3 give supplements 0, 1 and 2. Another kind gives a default value, whose empty key tells
// FillInformationSheet to leave the regulation columns out.
TRegulationText RegulationText(int kind, long double floorTemperature) {
    switch (kind) {
    case 1:
        // The comparison is strict: an average of exactly 30 still gets the text with the 30 °C
        // maximum, while 31 gets the per-room regulation text.
        return floorTemperature > 30 ? TRegulationText{0, "Fg1", "régulation par pièce"}
                                     : TRegulationText{0, "Fg10", FloorHeatingLimitText};
    case 2:
        return {1, "Fg0", "par pièce de référence"};
    case 3:
        return {2, "Fg2", "autre"};
    default:
        return {};
    }
}

// Collects one row and appends it to the information sheet. The thermal balance, orientation,
// linear bridge and special entry tables are read on the way, so they must be filled before this
// runs; an empty one contributes zeros. Columns are addressed by name, and the printed pages look
// them up under the same names.
void TdmReport3SIA380::FillInformationSheet(const TWeightedTotals &totals) {
    const auto *building = KindCast<const TElemBuilding>(&m_building);
    // Stays null when the project has no station list; the uses below test it.
    const TMeteo *station =
        m_project.Stations
            ? m_project.Stations->Find(TrimBlanks(building->Get(TElemBuilding::Station)))
            : nullptr;
    const int category = building->Get(TElemBuilding::Cat_Trv);
    const int performance = building->Get(TElemBuilding::Type_Perf);
    const bool minergie = IsMinergieNorm(m_norm);
    const bool kwh = m_project.Options.ComparisonInKWh;

    TRowValues row;
    row.emplace_back("1", m_building.Name());
    static constexpr const char *Numbers[] = {"2",  "3",  "4",  "5",  "6",  "7",  "8",
                                              "9",  "10", "11", "12", "13", "14", "15",
                                              "16", "17", "18", "19", "20", "21"};
    for (std::size_t i = 0; i < std::size(ProjectProperties); ++i) {
        std::string text;
        m_building.PropertyTextOf(ProjectProperties[i], text);
        row.emplace_back(Numbers[i], text);
    }
    const bool knownCategory = category >= 1 && category <= 4;
    // A category outside 1 to 4 prints an empty text instead of reading past the list.
    const auto byCategory = [&](const TKeyText(&list)[4]) {
        return knownCategory ? Tr(list[category - 1].Key, list[category - 1].French)
                             : std::string();
    };
    row.emplace_back("22", byCategory(Requirements));
    row.emplace_back("23", TrimBlanks(building->Get(TElemBuilding::Station)));

    // "26": the limit, or under the Minergie norms the requirement, weighted by area.
    long double limit = totals.Limit;
    if (minergie) {
        const TMemTable &balance = m_tables[TReportTable::ThermalBalance];
        long double sum = 0, area = 0;
        for (std::size_t r = 0; r < balance.RowCount(); ++r) {
            // Weighted by area, not averaged per zone: 100 m² at 30 and 300 m² at 50 give 18000 /
            // 400 = 45, where a plain average would give 40.
            sum += balance.AsFloat(r, "SRE") * balance.AsFloat(r, "CHMinergie");
            area += balance.AsFloat(r, "SRE");
        }
        // Without any area Ratio gives 0, which RequirementRespected then treats as no limit.
        limit = RoundTo(Ratio(sum, area), 0);
    }
    const long double demand = RoundTo(totals.HeatingDemand, 0);
    // Under the kWh option "27" is in kWh while the limit stays in MJ: the verdict compares both
    // in MJ/m².
    const long double demandMJ = EnergyFactor() != 1 ? RoundTo(totals.HeatingDemandMJ, 0) : demand;
    // The verdict uses the rounded demand, so it agrees with the printed figure: against a limit
    // of 45, a demand of 45.4 rounds to 45 and passes, and 45.6 rounds to 46 and fails.
    const bool respected = RequirementRespected(limit, demandMJ);
    row.emplace_back("24", D(totals.ReferenceArea));
    row.emplace_back("25", D(totals.EnvelopeRatio));
    row.emplace_back("26", D(limit));
    row.emplace_back("27", D(demand));
    // The verdict is stored twice, here as the text "T" or "F" and in "28b" as a boolean; both
    // must come from the same variable.
    row.emplace_back("28", std::string(respected ? "T" : "F"));
    row.emplace_back("29", D(totals.HotWaterDemand));
    // The correction factor is turned into a percentage change: 1.08 becomes 8.0, and 1 becomes 0.
    row.emplace_back("CorCH", D(RoundTo((m_limitCorrection - 1) * 100, 1)));
    row.emplace_back("RappTransSRE", D(m_translucentRatio));
    row.emplace_back("30", byCategory(WorkTypes));
    row.emplace_back("TempExtMin", D(m_designTemperature));
    row.emplace_back("SRE0", D(totals.GrossFloorArea));
    row.emplace_back("MinQh", 0.0);
    row.emplace_back("Airchange", 0.0);
    // An unknown performance type falls back to the first entry here, and below it uses the
    // separate key "valeurlimite" with the same French text.
    const TKeyText &limitKind =
        performance >= 1 && performance <= 4 ? LimitKinds[performance - 1] : LimitKinds[0];
    row.emplace_back("TxtLimitCible", performance >= 1 && performance <= 4
                                          ? Tr(limitKind.Key, limitKind.French)
                                          : Tr("valeurlimite", LimitKinds[0].French));
    row.emplace_back("ApplicationNameVersion", m_project.SoftwareLine);
    row.emplace_back("projectfilename", m_project.FileLine);
    row.emplace_back("QhTitle", QhTitleText(m_norm, m_project.Translate));
    // The unit is left open, without the exponent and closing bracket. BuildLabel compares this
    // cell with exactly "[kWh/m" to choose its volume unit, so both places must change together.
    row.emplace_back("MJkWh", std::string(EnergyFactor() != 1 ? "[kWh/m" : "[MJ/m"));
    const bool italian = m_family == FamilyItalian;
    row.emplace_back("ZoneClimatique", italian && station ? station->Region : std::string());
    // A Situation text that is not a number gives 0 degree days. Outside the Italian family, or
    // without a station, the cell is 0 as well.
    row.emplace_back("GG", italian && station ? D(TextToFloatDef(station->Situation, 0)) : 0.0);
    row.emplace_back("Canton", italian && station ? station->Canton : std::string());
    // The Italian indicators come with their own tables; until then their sums are 0.
    row.emplace_back("FEP", 0.0);
    row.emplace_back("FEPLimite", 0.0);
    row.emplace_back("FEPLimiteVol", 0.0);
    row.emplace_back("VolumeBrut", 0.0);
    row.emplace_back("QhkWh", D(demand));
    // Collector gains per m² of reference area, rounded before and again after the conversion:
    // 5000 MJ over 200 m² gives 25.0, and under the kWh option 25.0 / 3.6 = 6.94 becomes 6.9.
    long double solar = RoundTo(Ratio(m_collectorGains, totals.ReferenceArea), 1);
    if (kwh)
        solar = RoundTo(solar / 3.6L, 1);
    row.emplace_back("TotSolar", D(solar));
    row.emplace_back("sFirrst", MonthName(building->CalcFirstMonth()));
    row.emplace_back("sLast", MonthName(building->CalcLastMonth()));
    // The empty first entry lets t run from 1 to 5 as the index of both the column names and
    // m_bridgeTypeSums.
    static constexpr const char *Tipo[] = {"", "Tipo1", "Tipo2", "Tipo3", "Tipo4", "Tipo5"};
    for (std::size_t t = 1; t <= 5; ++t)
        row.emplace_back(Tipo[t], D(m_bridgeTypeSums[t]));

    // The shading factor of the orientation with the largest translucent share.
    // One orientation row per zone, in zone order.
    const TMemTable &orientation = m_tables[TReportTable::BFactor];
    static constexpr const char *Columns[] = {"R", "N", "NE", "E", "SE", "S", "SW", "W", "NW"};
    // Starting from 0 means that a building without translucent area reports a shading factor of
    // 0.
    long double largest = 0, shading = 0;
    for (std::size_t r = 0; r < orientation.RowCount(); ++r)
        for (const char *c : Columns) {
            // For each direction the suffix "4" holds the share and "5" the shading factor, so
            // "SE4" is paired with "SE5". The strict comparison below keeps the first of equal
            // shares, in zone order and then in the order of Columns.
            const long double share = orientation.AsFloat(r, std::string(c) + "4");
            if (share > largest) {
                largest = share;
                shading = orientation.AsFloat(r, std::string(c) + "5");
            }
        }
    row.emplace_back("BiggestShading", D(shading));
    const TMemTable &linear = m_tables[TReportTable::ThermaLinearbridge];
    long double length = 0;
    for (std::size_t r = 0; r < linear.RowCount(); ++r)
        length += linear.AsFloat(r, "Length");
    row.emplace_back("LinearLength", D(length));

    const TMemTable &special = m_tables[TReportTable::SpecialEntry];
    long double floorSum = 0;
    int floorCount = 0;
    bool anyArea = false;
    for (std::size_t r = 0; r < special.RowCount(); ++r) {
        // Rows without a floor temperature are left out of the average: 30, 0 and 40 give 70 / 2 =
        // 35, not 23.3.
        if (special.AsFloat(r, "MaxTetah") > 0) {
            floorSum += special.AsFloat(r, "MaxTetah");
            ++floorCount;
        }
        // Collected over all rows, since a single entry with an area is enough for the regulation
        // columns.
        anyArea = anyArea || special.AsFloat(r, "Area") > 0;
    }
    const long double floorTemperature = floorCount > 0 ? floorSum / floorCount : 0;
    row.emplace_back("FloorHeat", floorCount > 0 ? Tr("FHOui", "oui") : Tr("FHNon", "non"));
    row.emplace_back("bFloorHeat", floorCount > 0);
    row.emplace_back("FloorHeatTemp", D(floorTemperature));
    if (anyArea) {
        // The regulation kind is read from the first special entry, while the temperature is the
        // average over the heated floors.
        const TRegulationText regulation = RegulationText(
            special.RowCount() > 0 ? static_cast<int>(special.AsInteger(0, "iFG")) : 0,
            floorTemperature);
        if (!regulation.Key.empty()) {
            row.emplace_back("RegulationTemp", D(regulation.Supplement));
            row.emplace_back("RegulationName", Tr(regulation.Key, regulation.French));
        }
    }
    row.emplace_back("28b", respected);
    row.emplace_back("Cat_Trv", std::int64_t{category});
    row.emplace_back("bLux", false);
    // The row index is kept because the logo is set afterwards, and only when its file could be
    // read; otherwise the cell stays unset.
    const std::size_t index = m_tables.Append(TReportTable::InformationSheet, row);
    const std::string logo = ReadFileBytes(m_project.DataFolder + "/logo.png");
    if (!logo.empty())
        m_tables[TReportTable::InformationSheet].SetValue(index, "imLogo", logo);
    // Comes last, after the row and its logo are in place, so that what is derived from the tables
    // sees the finished sheet.
    m_tables.RefreshDerived();
}

// Fills the single row of form E1. The thermal bridge flag comes from walking the elements below
// the heated zones; areas, categories and regulation kinds come from report tables that must
// already be filled.
void TdmReport3SIA380::FillE1Table() {
    const auto *building = KindCast<const TElemBuilding>(&m_building);
    const int category = building->Get(TElemBuilding::Cat_Trv);
    bool bridges = false;
    for (TElement *zone : building->HeatedZones()) {
        TElementList list;
        zone->CollectDescendants(list);
        for (const TElement *e : list) {
            // Both values have to be positive: a length of 2.5 with a linear U value of 0 is no
            // thermal bridge.
            const auto positive = [](long double a, long double b) { return a > 0 && b > 0; };
            // These kinds count as a bridge by their mere presence; the kinds tested below carry a
            // bridge as a property and count only through their figures.
            if (e->IsA(eltElemItemThermLin) || e->IsA(eltElemItemThermPt) ||
                e->IsA(eltElemEnveloppe))
                bridges = true;
            else if (const auto *d = KindCast<const TElemItemDoor>(e))
                bridges = bridges || positive(d->Get(TElemItemDoor::Length),
                                              d->Get(TElemItemDoor::U_Value_Lin));
            else if (const auto *t = KindCast<const TElemItemIsolatedWall>(e))
                bridges = bridges || positive(t->Get(TElemItemIsolatedWall::Length2),
                                              t->Get(TElemItemIsolatedWall::U_Value_Lin2));
            else if (const auto *s = KindCast<const TElemItemPartSurf>(e))
                bridges = bridges || positive(s->Get(TElemItemPartSurf::Length),
                                              s->Get(TElemItemPartSurf::U_Value_Lin));
            else if (const auto *r = KindCast<const TElemItemStoreBox>(e))
                bridges = bridges || positive(r->Get(TElemItemStoreBox::Length),
                                              r->Get(TElemItemStoreBox::U_Value_Lin));
            else if (const auto *w = KindCast<const TElemItemWindow>(e))
                bridges =
                    bridges || positive(w->EdgeLength(), w->Get(TElemItemWindow::U_Value_Lin));
        }
    }
    TRowValues row{{"Altitude", D(building->Get(TElemBuilding::Altitude))},
                   {"Non", false},
                   {"Oui", bridges},
                   {"Nouvelle", category == 1},
                   {"Transformation", category == 2},
                   {"Agrandissement", category == 3},
                   {"Changementdaff", category == 4}};
    const TMemTable &zones = m_tables[TReportTable::ZoneArea];
    const TMemTable &orientation = m_tables[TReportTable::BFactor];
    static constexpr const char *Sre[] = {"SRE1", "SRE2", "SRE3", "SRE4"};
    static constexpr const char *Cat[] = {"scat1", "scat2", "scat3", "scat4"};
    std::int64_t total = 0;
    long double translucent = 0;
    // The row has columns for four zones. Zones after the fourth are left out of the columns and
    // also out of the total and the translucent area, so the ratio stays consistent with the areas
    // shown.
    for (std::size_t z = 0; z < zones.RowCount() && z < 4; ++z) {
        std::int64_t sre = 0;
        for (std::size_t r :
             orientation.DetailRows("idHeatedZone", zones.Value(z, "idHeatedZone"))) {
            // Rounded to whole m² before adding, so the total equals the sum of the printed
            // figures: 120.4 and 80.4 give 120 + 80 = 200, while their exact sum would round to
            // 201.
            sre = static_cast<std::int64_t>(std::llround(orientation.AsFloat(r, "SRE")));
            translucent += orientation.AsFloat(r, "Total2");
        }
        row.emplace_back(Cat[z], zones.AsString(z, "Category"));
        row.emplace_back(Sre[z], sre);
        total += sre;
    }
    const TMemTable &special = m_tables[TReportTable::SpecialEntry];
    // Entry 0 is unused, so that the kind serves directly as index. Several entries may tick
    // several boxes, and kinds outside 1 to 3 tick none.
    bool regulation[4] = {};
    for (std::size_t r = 0; r < special.RowCount(); ++r) {
        const std::int64_t kind = special.AsInteger(r, "iFG");
        if (kind >= 1 && kind <= 3)
            regulation[kind] = true;
    }
    row.emplace_back("SRETOT", total);
    row.emplace_back("SurfFenPPortes", D(translucent));
    // No reference area gives a ratio of 0.
    row.emplace_back("Rapport", D(Ratio(translucent, static_cast<long double>(total)) * 100));
    row.emplace_back("Regul1", regulation[1]);
    row.emplace_back("Regul2", regulation[2]);
    row.emplace_back("Regul3", regulation[3]);
    row.emplace_back("totalSurface", D(m_envelopeArea));
    m_tables.Append(TReportTable::E1, row);
}

} // namespace calv
