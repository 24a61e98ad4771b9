/*
 * Turns the calculation's tables into the parts of an energy report: each part is a name and a
 * list of blocks such as headings, grids, tables and check boxes. A builder sets the text context,
 * reads single figures from the information sheet, describes its tables as column specs for
 * MakeTable and returns the part; the registry finds builders by part name. Texts pass through
 * TReportTextSource, which takes the French wording given at the call as its default. Unit,
 * conversion factor and presence of a limit are derived from the tables at each use, so heads and
 * figures follow the same cells.
 */
#include "reports/report_parts.h"

#include "building/post_calc.h"
#include "core/report_translator.h"
#include "core/translator.h"
#include "reports/report_cells.h"
#include "reports/report_packages.h"
#include "reports/rtf_html.h"

#include <algorithm>
#include <map>
#include <optional>
#include <set>

namespace calv {

// ---- texts ------------------------------------------------------------------------------------

TReportTextSource::TReportTextSource(TTranslater *translator, std::string context)
    : m_translator(translator), m_context(std::move(context)) {}

// The French wording is the default handed to the translator and also the result when there is no
// translator or no report extension. The rich flag is passed on with the text, and Rich reads it
// afterwards to choose how the text is treated.
std::string TReportTextSource::Lookup(const std::string &key, const std::string &french,
                                      bool &rich) {
    std::string text = french;
    TTranslaterForFastReport *extension = m_translator ? ReportTranslator(*m_translator) : nullptr;
    if (extension) {
        // CurrentPath belongs to the translator, which others share. It is switched to this
        // source's context for the one call and then put back, so that later lookups elsewhere
        // still run under their own path.
        const std::string saved = m_translator->CurrentPath;
        m_translator->CurrentPath = m_context;
        extension->TranslateText(key, french, text, rich, {});
        m_translator->CurrentPath = saved;
    }
    return text;
}

// For plain texts: the flag starts false and is dropped after the lookup, so the string comes back
// as it stands, with no conversion.
std::string TReportTextSource::operator()(const std::string &key, const std::string &french) {
    bool rich = false;
    return Lookup(key, french, rich);
}

// The flag starts true because the French default is RTF. Without a translator it stays true and
// the default itself is converted; when the lookup clears it, the text is plain and becomes an
// ordinary paragraph, since RtfToHtml expects RTF.
TBlock TReportTextSource::Rich(const std::string &key, const std::string &frenchRtf) {
    bool rich = true;
    const std::string text = Lookup(key, frenchRtf, rich);
    if (!rich)
        return Paragraph(text);
    TRtfConversion c = RtfToHtml(text);
    return RichParagraph(std::move(c.Html), std::move(c.Plain));
}

// Decides by the content of the text, with no flag from the caller: plain text becomes a grid of
// one label and value, RTF becomes a single rich paragraph with the label in front of it.
TBlock TextOrRtf(const std::string &label, const std::string &text) {
    if (!LooksLikeRtf(text))
        return Grid({{label, text}});
    const TRtfConversion c = RtfToHtml(text);
    // The label is plain text, so it is escaped before it joins the HTML form, where a < or &
    // would be read as markup. The converted text is markup already and must not be escaped again;
    // the plain form takes both unescaped.
    return RichParagraph(HtmlEscape(label) + " " + c.Html, label + " " + c.Plain);
}

namespace {

// Ends with a dot so that a part's name can follow directly: the SIA cover looks its texts up
// under dmReport3SIA380.frFirstJustif2007. Changing the prefix or a part's suffix changes the path
// the translator is given.
const char *const Context = "dmReport3SIA380.";

// ---- reading the tables -----------------------------------------------------------------------

std::string Str(const TMemTable &t, std::size_t row, const char *field) {
    return CellText(t, row, field);
}

double Num(const TMemTable &t, std::size_t row, const char *field) {
    return CellNumber(t, row, field);
}

bool Bool(const TMemTable &t, std::size_t row, const char *field) {
    return CellBool(t, row, field);
}

// Rounds for printing only; the table keeps its value. The number of decimals is chosen at each
// call, so one field can print differently in two places: the sheet's field 27 is shown without
// decimals wherever it appears here, field 24 with one.
std::string N(const TMemTable &t, std::size_t row, const char *field, int decimals) {
    return NumberText(Num(t, row, field), decimals);
}

// The sheet holds single values, read from row 0 throughout. Many of its fields are bare numbers
// such as 26 or 28b, so what a field holds shows only in the label printed beside it; check that
// label before reusing a number.
const TMemTable &Sheet(TReportContext &c) {
    return c.Tables[TReportTable::InformationSheet];
}

std::string EnergyUnit(TReportContext &c) {
    return ReportEnergyUnit(c.Tables);
}

// The decimals argument also sets the alignment: the default of -1 marks a text column, aligned
// left, while 0 or more gives a number with that many digits, aligned right. Passing 0 is
// therefore not the same as leaving it out: a count with 0 stands on the right, a code without it
// on the left.
TColumnSpec Col(std::string field, std::string header, int decimals = -1,
                TColumnTotal total = TColumnTotal::None, double width = 1) {
    TColumnSpec s;
    s.Field = std::move(field);
    s.Header = std::move(header);
    s.Decimals = decimals;
    s.Total = total;
    s.Width = width;
    s.Align = decimals >= 0 ? TAlign::Right : TAlign::Left;
    return s;
}

// The factor from MJ to the unit the energy columns say: 0.277778 when they say kWh.
double EnergyFactor(TReportContext &c) {
    // The sheet keeps the unit with its bracket still open, so the comparison is with that open
    // form. An empty cell counts as MJ, as it does in ReportEnergyUnit; other text counts as kWh.
    // One MJ is 1/3.6 kWh, so 90 MJ/m² becomes 90 · 0.277778 = 25.0 kWh/m².
    const std::string unit = Str(Sheet(c), 0, "MJkWh");
    return unit.empty() || unit == "[MJ/m" ? 1 : 0.277778;
}

// What a standard without heating-demand limit prints in the limit's place.
const char *const NoLimit = "\u2013";

// The standards of the European and Italian families and the comparison set no limit: every
// zone's is 0.
bool HasLimit(TReportContext &c) {
    // One zone with a limit other than 0 is enough. A table without the field, without rows or
    // with nulls alone counts as having no limit, and the reports then print NoLimit instead of a
    // 0 that would read as a requirement.
    const TMemTable &zones = c.Tables[TReportTable::ZoneArea];
    const auto f = zones.FindField("CH");
    for (std::size_t r = 0; f && r < zones.RowCount(); ++r)
        if (!zones.IsNull(r, *f) && zones.AsFloat(r, *f) != 0)
            return true;
    return false;
}

// The rows of each heated zone in one pass over a detail table, so that a building of many
// zones costs no more per zone than one of few.
std::map<std::int64_t, std::vector<std::size_t>> RowsByZone(const TMemTable &t, const char *field) {
    // Rows keep their table order within a zone, which the storey numbering relies on. Rows with a
    // null zone are left out, and a missing field gives an empty map. Rows 0, 1 and 2 with the
    // zones 0, 1 and 0 give the lists {0, 2} for zone 0 and {1} for zone 1.
    std::map<std::int64_t, std::vector<std::size_t>> out;
    const auto f = t.FindField(field);
    for (std::size_t r = 0; f && r < t.RowCount(); ++r)
        if (!t.IsNull(r, *f))
            out[t.AsInteger(r, *f)].push_back(r);
    return out;
}

// Callers store the address of the result in a table spec, so the map must live until the table is
// made. A zone without rows gets one shared empty list, static so that its address stays valid
// after the return; specs meant for a whole table leave Rows unset instead.
const std::vector<std::size_t> &RowsOf(const std::map<std::int64_t, std::vector<std::size_t>> &rows,
                                       std::int64_t zone) {
    static const std::vector<std::size_t> None;
    const auto it = rows.find(zone);
    return it == rows.end() ? None : it->second;
}

// The zone headings of the element list: its rows of level 1.
std::function<bool(const TMemTable &, std::size_t)> ZoneHeading(const TMemTable &elements) {
    // The field is looked up once and captured as a column index. The returned function must
    // therefore be given the table it was made from, or one with the same field order. Without the
    // field, or where the level is null, no row counts as a heading.
    const auto level = elements.FindField("Level");
    return [level](const TMemTable &t, std::size_t r) {
        return level && !t.IsNull(r, *level) && t.AsInteger(r, *level) == 1;
    };
}

// The head of the gains' utilisation factor, a ratio printed to two decimals.
TColumnSpec UtilisationColumn(TReportContext &c) {
    // A ratio does not add up over zones or months, so the column keeps Col's default of no total.
    return Col("Qg", c.Text("GainUtilisation", "Taux d'utilisation des gains [-]"), 2);
}

// The heated zones: the number their detail rows carry (0 for the first) and their name, from
// the balance table, which has one row per zone in their order.
std::vector<std::pair<std::int64_t, std::string>> Zones(TReportContext &c) {
    // The row index itself is the zone number: the first row is zone 0, the second zone 1. It is
    // matched with idHeatedZone in the detail tables, so filtering or reordering the balance table
    // would put detail rows under the wrong zone name.
    std::vector<std::pair<std::int64_t, std::string>> out;
    const TMemTable &t = c.Tables[TReportTable::ThermalBalance];
    for (std::size_t r = 0; r < t.RowCount(); ++r)
        out.emplace_back(static_cast<std::int64_t>(r), Str(t, r, "ZoneName"));
    return out;
}

// ---- blocks shared by the cover sheets --------------------------------------------------------

void ProjectBlock(TReportContext &c, std::vector<TBlock> &blocks, bool withAuthors) {
    // The sheet's fields 1 to 21 follow the printed order: project 1 to 3, owner 4 to 9, project
    // author 10 to 15, author of the proof 16 to 21. The blocks are appended to the caller's list,
    // so the place of the call decides where they appear.
    auto &T = c.Text;
    const TMemTable &s = Sheet(c);
    blocks.push_back(Heading(T("Project", "Projet"), 2));
    blocks.push_back(Grid({{T("ProjectName", "Projet"), Str(s, 0, "1")},
                           {T("PermitNumber", "N° de permis"), Str(s, 0, "2")},
                           {T("Place", "Localité"), Str(s, 0, "3")}}));
    blocks.push_back(Heading(T("Owner", "Maître de l'ouvrage"), 3));
    blocks.push_back(Grid({{T("OwnerName", "Nom"), Str(s, 0, "4")},
                           {T("OwnerRepresentative", "Représentant"), Str(s, 0, "5")},
                           {T("Address", "Adresse"), Str(s, 0, "6")},
                           {T("Phone", "Téléphone"), Str(s, 0, "7")},
                           {T("Fax", "Fax"), Str(s, 0, "8")},
                           {T("EMail", "E-mail"), Str(s, 0, "9")}}));
    // The comparison covers stop here with project and owner; the proof and Minergie covers go on
    // with both authors.
    if (!withAuthors)
        return;
    blocks.push_back(Heading(T("ProjectAuthor", "Auteur du projet"), 3));
    blocks.push_back(Grid({{T("OwnerName", "Nom"), Str(s, 0, "10")},
                           {T("Collaborator", "Collaborateur responsable"), Str(s, 0, "11")},
                           {T("Address", "Adresse"), Str(s, 0, "12")},
                           {T("Phone", "Téléphone"), Str(s, 0, "13")},
                           {T("Fax", "Fax"), Str(s, 0, "14")},
                           {T("EMail", "E-mail"), Str(s, 0, "15")}}));
    blocks.push_back(Heading(T("ProofAuthor", "Auteur du justificatif"), 3));
    blocks.push_back(Grid({{T("Office", "Bureau"), Str(s, 0, "16")},
                           {T("Collaborator", "Collaborateur responsable"), Str(s, 0, "17")},
                           {T("Address", "Adresse"), Str(s, 0, "18")},
                           {T("Phone", "Téléphone"), Str(s, 0, "19")},
                           {T("Fax", "Fax"), Str(s, 0, "20")},
                           {T("EMail", "E-mail"), Str(s, 0, "21")}}));
}

// The floor-heating lines, shown only with floor heating.
TBlock FloorHeatingBlock(TReportContext &c) {
    // The lines are built in either case, and the sheet's bFloorHeat flag is handed to Conditional
    // together with them. The reads below must therefore cope with a building that has no floor
    // heating.
    auto &T = c.Text;
    const TMemTable &s = Sheet(c);
    std::vector<TBlock> lines;
    lines.push_back(Grid(
        {{T("FloorHeating", "Chauffage au sol"), Str(s, 0, "FloorHeat")},
         {T("FloorHeatTemp", "Température de dimensionnement [°C]"), N(s, 0, "FloorHeatTemp", 1)},
         {T("RegulationSupplement", "Supplément pour la régulation [K]"),
          N(s, 0, "RegulationTemp", 0)}}));
    // The regulation's description may be plain or RTF, so it stands outside the grid above, whose
    // cells take plain text.
    lines.push_back(
        TextOrRtf(T("Regulation", "Système de régulation"), Str(s, 0, "RegulationName")));
    return Conditional(Bool(s, 0, "bFloorHeat"), std::move(lines));
}

void Signature(TReportContext &c, std::vector<TBlock> &blocks) {
    auto &T = c.Text;
    blocks.push_back(SignatureLines(T("PlaceDate", "Lieu et date:"), T("Signature", "Signature:")));
}

// The Minergie verdict with the two figures its rule compares: the proof pass's heating demand
// "27" against the requirement "26" (the Minergie pass's Qh of the cover's table decides
// nothing). Without a requirement the verdict stands alone.
std::string MinergieVerdict(TReportContext &c, const std::string &unit) {
    // The unit arrives with its leading space. With 42 in field 27, 45 in field 26 and 28b true,
    // the figures read 42 ≤ 45 followed by the unit, in parentheses after the verdict's own text.
    auto &T = c.Text;
    const TMemTable &s = Sheet(c);
    const std::string verdict = Str(s, 0, "txt28");
    // A requirement of 0 stands for none, as it does for the zones' limits, and a comparison with
    // it would mean nothing.
    if (Num(s, 0, "26") == 0)
        return verdict;
    // The rule compares the figures as printed, to the MJ: the sign follows the verdict.
    return verdict + " (" + Str(s, 0, "QhTitle") + " " + T("VerdictOfProof", "du justificatif") +
           " " + N(s, 0, "27", 0) + (Bool(s, 0, "28b") ? " \u2264 " : " > ") +
           T("MinergieRequirement", "Exigence Minergie") + " " + N(s, 0, "26", 0) + unit + ")";
}

// The balance table of the cover sheets and of section 6, with SRE-weighted means.
TTable BalanceTable(TReportContext &c, TReportTable table, const char *limitField) {
    // No column is given a scale here, so the table must already hold its energies in the unit the
    // heads name. Whether a limit exists is asked of the zone table through HasLimit, not of the
    // limit column printed here.
    auto &T = c.Text;
    const std::string unit = " " + EnergyUnit(c);
    TTableSpec spec;
    TColumnSpec limit =
        Col(limitField, T("Limit", "Valeur-limite") + unit, 1, TColumnTotal::WeightedMean);
    // Has to be set before the list below is built: the list takes a copy of the column, and a
    // later change to limit would not reach the table.
    if (!HasLimit(c))
        limit.Placeholder = NoLimit;
    spec.Columns = {Col("ZoneName", T("Zone", "Zone"), -1, TColumnTotal::None, 2.5),
                    Col("SRE", T("SRE", "SRE [m²]"), 1, TColumnTotal::Sum),
                    Col("Qt", "Qt" + unit, 1, TColumnTotal::WeightedMean),
                    Col("Qv", "Qv" + unit, 1, TColumnTotal::WeightedMean),
                    Col("Qi", "Qi" + unit, 1, TColumnTotal::WeightedMean),
                    Col("Qs", "Qs" + unit, 1, TColumnTotal::WeightedMean),
                    UtilisationColumn(c),
                    Col("Qh", Str(Sheet(c), 0, "QhTitle") + unit, 1, TColumnTotal::WeightedMean),
                    limit,
                    Col("Qww", "Qww" + unit, 1, TColumnTotal::WeightedMean)};
    spec.Exact = &c.Tables.Exact(table);
    // The energies are per m², so a plain mean over the zones would be wrong. Zones of 100 m² and
    // 300 m² with 200 and 100 give (100 · 200 + 300 · 100) / 400 = 125, where the plain mean would
    // be 150.
    spec.WeightField = "SRE";
    spec.Totals = true;
    spec.TotalLabel = T("Total", "Total");
    return MakeTable(c.Tables[table], spec);
}

} // namespace

// Closes the bracket the sheet leaves open: "[MJ/m" becomes "[MJ/m²]". The default for an empty
// cell must stay the one EnergyFactor assumes, or scaled figures would stand under a head of
// another unit. There is no leading space; callers that append the unit to a label add it.
std::string ReportEnergyUnit(const TReportTables &tables) {
    std::string unit = CellText(tables[TReportTable::InformationSheet], 0, "MJkWh");
    if (unit.empty())
        unit = "[MJ/m";
    return unit + "\u00B2]";
}

// ---- cover sheets -------------------------------------------------------------------------------

TReportPart BuildFirstJustif2007(TReportContext &c) {
    auto &T = c.Text;
    // Comes before the first text of the part, because a lookup runs under the context in force at
    // that moment. The blocks shared with other covers use this context too, so their wording can
    // differ from part to part.
    T.SetContext(std::string(Context) + "frFirstJustif2007");
    const TMemTable &s = Sheet(c);
    // The same name serves as registry key and as suffix of the text context, and BuildE1Annex
    // recognises forms by it. A renamed part has to change in all these places.
    TReportPart part{"frFirstJustif2007", {}};
    auto &b = part.Blocks;
    // The title is a variable of the document, not a translated text of this part, so it has to be
    // set before the builder runs.
    b.push_back(Heading(c.Document.Variable("GlobalJustification")));
    b.push_back(Paragraph(T("ProofSubtitle", "Justificatif énergétique selon SIA 380/1")));
    ProjectBlock(c, b, true);
    b.push_back(Heading(T("Requirements", "Exigences"), 2));
    b.push_back(Grid({{T("WeatherStation", "Station météo"), Str(s, 0, "23")},
                      {T("RequirementsFrom", "Exigences d'après:"), Str(s, 0, "22")}}));
    const std::string unit = " " + EnergyUnit(c);
    // The label of the requirement is itself read from the sheet, as is the title of the heating
    // demand, so their wording follows the sheet's content and not this part's text keys.
    // Requirement and demands print as whole numbers, the area with one decimal, the envelope
    // factor with two.
    b.push_back(Grid(
        {{T("ReferenceArea", "Surface de référence énergétique AE [m²]"), N(s, 0, "24", 1)},
         {T("EnvelopeFactor", "Facteur d'enveloppe Ath/AE [-]"), N(s, 0, "25", 2)},
         {Str(s, 0, "TxtLimitCible") + unit, N(s, 0, "26", 0)},
         {T("HeatingDemand", "Besoins de chaleur pour le chauffage") + " " + Str(s, 0, "QhTitle") +
              unit,
          N(s, 0, "27", 0)},
         {T("HotWaterDemand", "Besoins de chaleur pour l'eau chaude") + unit, N(s, 0, "29", 0)}}));
    b.push_back(Paragraph(T("Requirement", "Exigence:"), true));
    // One flag drives both boxes, the second through its negation, so exactly one of them is
    // ticked.
    const bool respected = Bool(s, 0, "28b");
    b.push_back(CheckBox(respected, T("RequirementRespected", "respectée")));
    b.push_back(CheckBox(!respected, T("RequirementNotRespected", "non respectée")));
    b.push_back(Paragraph(T("WorkCategory", "Catégorie de travaux:"), true));
    // The table's own accessors are called directly here, so an empty sheet and a null cell are
    // ruled out first. Both give 0, which matches none of the codes 1 to 4 below and leaves the
    // four boxes unticked.
    const std::int64_t cat =
        s.RowCount() && !s.IsNull(0, "Cat_Trv") ? s.AsInteger(0, "Cat_Trv") : 0;
    b.push_back(CheckBox(cat == 1, T("WorkNew", "Bâtiment neuf")));
    b.push_back(CheckBox(cat == 2, T("WorkModif", "Transformation")));
    b.push_back(CheckBox(cat == 3, T("WorkAddition", "Adjonction à un bâtiment existant")));
    b.push_back(CheckBox(cat == 4, T("WorkChange", "Changement d'affectation")));
    b.push_back(Grid({{T("BiggestShading", "Facteur d'ombrage de la façade la plus vitrée [-]"),
                       N(s, 0, "BiggestShading", 2)},
                      {T("LinearLength", "Longueur totale des ponts thermiques linéaires [m]"),
                       N(s, 0, "LinearLength", 1)}}));
    b.push_back(FloorHeatingBlock(c));
    Signature(c, b);
    return part;
}

TReportPart BuildFirstJustifMinergie2008(TReportContext &c) {
    auto &T = c.Text;
    T.SetContext(std::string(Context) + "frFirstJustifMinergie2008");
    const TMemTable &s = Sheet(c);
    TReportPart part{"frFirstJustifMinergie2008", {}};
    auto &b = part.Blocks;
    b.push_back(Heading(T("MinergieTitle", "Justification globale pour label") + " " +
                        c.Document.Variable("minergie")));
    ProjectBlock(c, b, true);
    const std::string unit = " " + EnergyUnit(c);
    b.push_back(
        Heading(T("MinergiePrimary", "Angaben für die Bestimmung der Primäranforderung:"), 2));
    // Requirement and demand of the proof appear on lines of their own and again within the
    // verdict. They are printed without decimals in both places, so the reader finds the same two
    // figures twice.
    b.push_back(Grid(
        {{T("WeatherStation", "Station météo"), Str(s, 0, "23")},
         {T("MinergieRequirement", "Exigence Minergie") + unit, N(s, 0, "26", 0)},
         {T("MinergieDemand", "Besoins de chaleur selon Minergie") + unit, N(s, 0, "MinQh", 0)},
         {T("HeatingDemand", "Besoins de chaleur pour le chauffage") + " " + Str(s, 0, "QhTitle") +
              unit,
          N(s, 0, "27", 0)},
         {T("AirChange", "Débit d'air extérieur moyen [m³/(h·m²)]"), N(s, 0, "Airchange", 2)},
         {T("Requirement", "Exigence:"), MinergieVerdict(c, unit)}}));
    b.push_back(FloorHeatingBlock(c));
    b.push_back(Heading(T("MinergieBalance", "0. Bilan thermique (MINERGIE)"), 2));
    TTableSpec spec;
    // Differs from BalanceTable in three ways: the area is not shown, the limit is the Minergie
    // requirement and has no placeholder, and an air rate closes the row.
    spec.Columns = {Col("ZoneName", T("Zone", "Zone"), -1, TColumnTotal::None, 2.5),
                    Col("Qt", "Qt" + unit, 1, TColumnTotal::WeightedMean),
                    Col("Qv", "Qv" + unit, 1, TColumnTotal::WeightedMean),
                    Col("Qi", "Qi" + unit, 1, TColumnTotal::WeightedMean),
                    Col("Qs", "Qs" + unit, 1, TColumnTotal::WeightedMean),
                    UtilisationColumn(c),
                    Col("Qh", "Qh" + unit, 1, TColumnTotal::WeightedMean),
                    Col("CHMinergie", T("MinergieLimit", "Exigence Minergie") + unit, 1,
                        TColumnTotal::WeightedMean),
                    Col("Qww", "Qww" + unit, 1, TColumnTotal::WeightedMean),
                    Col("DebVent", T("AirRate", "Débit d'air") + " [m³/(h·m²)]", 2)};
    spec.Exact = &c.Tables.Exact(TReportTable::ThermalBalanceMinergie);
    // The weight is a field of the table and need not be one of the printed columns: SRE is
    // missing from the list above.
    spec.WeightField = "SRE";
    spec.Totals = true;
    spec.TotalLabel = T("Total", "Total");
    // The air rate has to remain the last column, because the step below overwrites the last cell
    // of the total row, whichever column that is. A table without rows, or one whose last row is
    // not a total, is left alone; without this test back() would be called on an empty list.
    TTable balance = MakeTable(c.Tables[TReportTable::ThermalBalanceMinergie], spec);
    // The air rate's mean is the one stated above, weighted by the gross floor areas.
    if (!balance.Rows.empty() && balance.Rows.back().Kind == TRowKind::Total)
        balance.Rows.back().Cells.back() = N(s, 0, "Airchange", 2);
    b.push_back(TableBlock(std::move(balance)));
    Signature(c, b);
    return part;
}

namespace {

// One body for both comparison covers. With cen set, the part takes another name and text context,
// states the calculation standard under the title and gains a reheat column in the boiler table;
// the rest is the same for both.
TReportPart CompareCover(TReportContext &c, bool cen) {
    auto &T = c.Text;
    const std::string name = cen ? "frFirstCompareCen" : "frFirstCompare";
    T.SetContext(Context + name);
    const TMemTable &s = Sheet(c);
    TReportPart part{name, {}};
    auto &b = part.Blocks;
    b.push_back(Heading(T("Comparison", "Comparaison")));
    if (cen)
        b.push_back(Paragraph(T("CalcCen", "Calcul d'après: EN 13790")));
    ProjectBlock(c, b, false);
    // Kept without the leading space the proof covers put in front of it, so each label below adds
    // its own.
    const std::string unit = EnergyUnit(c);
    b.push_back(Grid({{T("WeatherStation", "Station météo"), Str(s, 0, "23")},
                      {T("HeatingDemand", "Besoins de chaleur pour le chauffage") + " " +
                           Str(s, 0, "QhTitle") + " " + unit,
                       N(s, 0, "27", 0)},
                      {T("CalcPeriod", "Période de calcul"),
                       Str(s, 0, "sFirrst") + " - " + Str(s, 0, "sLast")}}));

    b.push_back(Heading(T("UseConditions", "Conditions d'utilisation effectives"), 2));
    TTableSpec use;
    // The electricity has to stay the seventh column, since its scale is set further down through
    // index 6; a column inserted before it would move the conversion to another figure.
    // Temperature and hours of presence have no total, as neither adds up over zones.
    use.Columns = {
        Col("NameHeatedZone", T("Zone", "Zone"), -1, TColumnTotal::None, 2.5),
        Col("SRE", T("SRE", "SRE [m²]"), 1, TColumnTotal::Sum),
        Col("TInt", T("TInt", "Température intérieure [°C]"), 1),
        Col("PArea", T("PArea", "Surface par personne [m²/P]"), 1, TColumnTotal::WeightedMean),
        // The heat given off by one person, in watts: never an energy per area.
        Col("Qp", T("Qp", "Chaleur des personnes") + " [W/P]", 1, TColumnTotal::WeightedMean),
        Col("PPresence", T("PPresence", "Présence [h/j]"), 1),
        Col("Qe", T("Qe", "Electricité") + " " + unit, 1, TColumnTotal::WeightedMean),
        Col("fe", T("Fe", "Facteur de réduction électricité [-]"), 2, TColumnTotal::WeightedMean)};
    // The electricity is kept in MJ/m²: shown in the unit its head says.
    use.Columns[6].Scale = EnergyFactor(c);
    use.WeightField = "SRE";
    use.Totals = true;
    use.TotalLabel = T("Total", "Total");
    b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::Comparaison], use)));

    b.push_back(Heading(T("BoilerSizing", "Prédimensionnement de la chaudière"), 2));
    TTableSpec power;
    // Powers in kW are summed, powers per m² averaged by area, so that the total row agrees with
    // itself. Two zones of 100 m² with 3 kW and 5 kW give 8 kW, and 30 and 50 W/m² give 40 W/m²,
    // which is 8000 W over 200 m².
    power.Columns = {
        Col("ZoneName", T("Zone", "Zone"), -1, TColumnTotal::None, 2.5),
        Col("SRE", T("SRE", "SRE [m²]"), 1, TColumnTotal::Sum),
        Col("PowerNeeds", T("PowerHeating", "Chauffage [kW]"), 2, TColumnTotal::Sum),
        Col("PowerNeedsm2", T("PowerHeatingM2", "Chauffage [W/m²]"), 1, TColumnTotal::WeightedMean),
        Col("PowerNeedsECS", T("PowerWater", "Eau chaude [kW]"), 2, TColumnTotal::Sum),
        Col("PowerNeedsECSm2", T("PowerWaterM2", "Eau chaude [W/m²]"), 1,
            TColumnTotal::WeightedMean)};
    // The reheat column holds a power per m²: its header says so.
    if (cen)
        power.Columns.push_back(Col("HeatHBoost", T("BoostPower", "Boost [W/m²]"), 1));
    power.Exact = &c.Tables.Exact(TReportTable::ThermalBalance);
    power.WeightField = "SRE";
    power.Totals = true;
    power.TotalLabel = T("Total", "Total");
    b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::ThermalBalance], power)));

    b.push_back(
        Heading(T("TransferCoefficients", "Coefficients de transfert de chaleur [W/K]"), 2));
    TTableSpec h;
    // Each column says its unit, as every other table's.
    const std::string wk = " [W/K]";
    // The same table as the boiler sizing above, read for other fields: one row per zone, with a
    // zone's coefficients side by side.
    h.Columns = {Col("ZoneName", T("Zone", "Zone"), -1, TColumnTotal::None, 2.5),
                 Col("HeatHTie", T("HTie", "Extérieur") + wk, 1, TColumnTotal::Sum),
                 Col("HeatHTiue", T("HTiue", "Non chauffé") + wk, 1, TColumnTotal::Sum),
                 Col("Heatig", T("Hig", "Terrain") + wk, 1, TColumnTotal::Sum),
                 Col("HeatHTij", T("HTij", "Autres zones chauffées") + wk, 1, TColumnTotal::Sum),
                 Col("HeatVent", T("HVent", "Ventilation") + wk, 1, TColumnTotal::Sum)};
    // Coefficients in W/K are absolute, not per m², so the columns are plain sums and no weight
    // field is named.
    h.Totals = true;
    h.TotalLabel = T("Total", "Total");
    b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::ThermalBalance], h)));
    return part;
}

} // namespace

TReportPart BuildFirstCompare(TReportContext &c) {
    return CompareCover(c, false);
}

TReportPart BuildFirstCompareCen(TReportContext &c) {
    return CompareCover(c, true);
}

// ---- the technical report
// -------------------------------------------------------------------------

TReportPart BuildSIA3802007(TReportContext &c) {
    auto &T = c.Text;
    T.SetContext(std::string(Context) + "frSIA3802007");
    const TMemTable &s = Sheet(c);
    TReportPart part{"frSIA3802007", {}};
    auto &b = part.Blocks;
    const std::string unit = " " + EnergyUnit(c);
    // The list of zones drives sections 1.b, 2 and 7, which print one table per zone, and supplies
    // the names in section 3. All of them thus show the zones in the order of the balance table.
    const auto zones = Zones(c);
    const std::string total = T("Total", "Total");
    // Asked once for the whole part, because the limit column and the correction line below must
    // agree on whether there is a limit.
    const bool hasLimit = HasLimit(c);

    b.push_back(
        Heading(T("Sia1", "1. Surface de référence énergétique, volume net et valeur-limite"), 2));
    TTableSpec areas;
    // Converted to the unit of the head: a stored 180 prints as 180.0 under MJ and as 180 ·
    // 0.277778 = 50.0 under kWh. Scale and placeholder are both set before the column is copied
    // into the list of columns.
    TColumnSpec limit =
        Col("CH", T("Limit", "Valeur-limite") + unit, 1, TColumnTotal::WeightedMean);
    // The zones' limits are kept in MJ/m².
    limit.Scale = EnergyFactor(c);
    if (!hasLimit)
        limit.Placeholder = NoLimit;
    areas.Columns = {Col("ZoneName", T("Zone", "Zone"), -1, TColumnTotal::None, 2),
                     Col("Category", T("Category", "Catégorie"), -1, TColumnTotal::None, 2),
                     Col("SRE", T("SRE", "SRE [m²]"), 1, TColumnTotal::Sum),
                     Col("ASRE", T("ASRE", "Ath/AE [-]"), 3, TColumnTotal::WeightedMean),
                     limit,
                     Col("Volume_Net", T("NetVolume", "Volume net [m³]"), 1, TColumnTotal::Sum)};
    // Weighting a ratio per m² by the area gives the ratio of the whole building: 1.2 on 100 m²
    // and 0.8 on 300 m² give (120 + 240) / 400 = 0.9.
    areas.WeightField = "SRE";
    areas.WeightDivisorAtLeastOne = true;
    areas.Totals = true;
    areas.TotalLabel = total;
    b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::ZoneArea], areas)));
    // A correction of a limit that does not exist is a dash as well, not 0 %.
    b.push_back(Grid({{T("CorCH", "Correction de la valeur-limite [%]"),
                       hasLimit ? N(s, 0, "CorCH", 1) : std::string(NoLimit)}}));

    b.push_back(Heading(T("Sia1b", "1.b Surfaces, hauteurs par zones"), 2));
    // Grouped before the loop, and kept in a variable because the specs built in the loop point
    // into the map's lists.
    const auto storeyRows = RowsByZone(c.Tables[TReportTable::SurfaceHeight], "idHeatedZone");
    // Runs over the zones and not over the groups, so a zone without storeys still appears with
    // its name and a table.
    for (const auto &[id, name] : zones) {
        b.push_back(Paragraph(name, true));
        TTableSpec storeys;
        storeys.Columns = {
            Col("Name", T("Storey", "Etage"), -1, TColumnTotal::None, 2),
            Col("SRE", T("SRE", "SRE [m²]"), 1, TColumnTotal::Sum),
            Col("Volume_Brut", T("GrossVolume", "Volume brut [m³]"), 1, TColumnTotal::Sum),
            Col("Height", T("Height", "Hauteur [m]"), 2)};
        storeys.Rows = &RowsOf(storeyRows, id);
        // The rows name their zone; the column counts the zone's storeys from 1.
        storeys.Columns.front().Value = [rows = storeys.Rows](const TMemTable &, std::size_t r) {
            // The function holds a pointer to the zone's row list, not a copy, so it may be called
            // only while the map lives. For the rows 4, 7 and 9, row 7 is found at position 1 and
            // prints as 2. The numbers restart with each zone, whatever the rows' places in the
            // table.
            const auto at = std::find(rows->begin(), rows->end(), r);
            return std::to_string(at - rows->begin() + 1);
        };
        storeys.Totals = true;
        storeys.TotalLabel = total;
        b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::SurfaceHeight], storeys)));
    }

    b.push_back(Heading(T("Sia2", "2. Surface de l'enveloppe"), 2));
    const auto envelopeRows = RowsByZone(c.Tables[TReportTable::EnveloppeArea], "idHeatedZone");
    for (const auto &[id, name] : zones) {
        b.push_back(Paragraph(name, true));
        TTableSpec env;
        // The two totals at the right are fields of the table like the others, printed as stored
        // and not added up from the columns beside them. The row at the bottom is the sum of each
        // column over the zone's rows.
        env.Columns = {
            Col("Name", T("EnvelopeClass", "Contre"), -1, TColumnTotal::None, 2.5),
            Col("Contreext", T("AgainstOutside", "Extérieur [m²]"), 1, TColumnTotal::Sum),
            Col("ContreNonChauSans", T("UnheatedWithout", "Non chauffé sans b [m²]"), 1,
                TColumnTotal::Sum),
            Col("ContreNonChauAvec", T("UnheatedWith", "Non chauffé avec b [m²]"), 1,
                TColumnTotal::Sum),
            Col("TerSans", T("GroundWithout", "Terrain sans b [m²]"), 1, TColumnTotal::Sum),
            Col("TerAvec", T("GroundWith", "Terrain avec b [m²]"), 1, TColumnTotal::Sum),
            Col("Chauffee", T("Heated", "Chauffé [m²]"), 1, TColumnTotal::Sum),
            Col("TotalSans", T("TotalWithout", "Total sans b [m²]"), 1, TColumnTotal::Sum),
            Col("TotalAvec", T("TotalWith", "Total avec b [m²]"), 1, TColumnTotal::Sum)};
        env.Rows = &RowsOf(envelopeRows, id);
        env.Totals = true;
        env.TotalLabel = total;
        b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::EnveloppeArea], env)));
    }

    b.push_back(Heading(T("Sia3", "3. Distribution des éléments d'enveloppe et facteur de "
                                  "réduction dû à l'effet des ombres permanentes"),
                        2));
    {
        // The table's columns in the order of its fields; the heads in the report's language.
        static const char *const Orientations[] = {"R",  "N", "NE", "E", "SE",   "S",
                                                   "SW", "W", "NW", "F", "Total"};
        // Entry by entry these heads describe the field prefixes above: the values of the W fields
        // stand under O in French, those of F under P. The prefixes are parts of field names and
        // must not be translated, and both lists need the same length and order.
        const std::string heads[] = {T("OrientRoof", "T"),
                                     T("OrientN", "N"),
                                     T("OrientNE", "NE"),
                                     T("OrientE", "E"),
                                     T("OrientSE", "SE"),
                                     T("OrientS", "S"),
                                     T("OrientSW", "SO"),
                                     T("OrientW", "O"),
                                     T("OrientNW", "NO"),
                                     T("OrientFloor", "P"),
                                     total};
        const std::string legend = T("OrientLegend", "T: toit, plafond; P: plancher");
        std::map<std::int64_t, std::string> zoneNames(zones.begin(), zones.end());
        const std::string groupNames[8] = {T("BGroup1", "Surfaces opaques [m²]"),
                                           T("BGroup2", "Surfaces transparentes et portes [m²]"),
                                           T("BGroup3", "Total [m²]"),
                                           T("BGroup4", "Part transparente [-]"),
                                           T("BGroup5", "Facteur d'ombrage [-]"),
                                           T("BGroup6", "Horizon [-]"),
                                           T("BGroup7", "Avant-toit [-]"),
                                           T("BGroup8", "Ecran latéral [-]")};
        const TMemTable &bf = c.Tables[TReportTable::BFactor];
        // The columns of the groups found once for all the zones' rows.
        std::vector<std::optional<std::size_t>> fields;
        // A field's name is its prefix and the number of its group: NE4 is the fourth group's NE
        // column. The 8 · 11 = 88 lookups are stored group by group, which puts NE4 at 3 · 11 + 2
        // = 35. A field that is not found still takes its place as an empty optional, so the
        // positions after it stay right.
        for (int g = 1; g <= 8; ++g)
            for (const char *o : Orientations)
                fields.push_back(bf.FindField(o + std::to_string(g)));
        // Each row gives a whole table of its own, in the order of the rows and not in that of the
        // zone list.
        for (std::size_t r = 0; r < bf.RowCount(); ++r) {
            const std::int64_t id =
                bf.IsNull(r, "idHeatedZone") ? 0 : bf.AsInteger(r, "idHeatedZone");
            // A zone number unknown to the balance table loses only its name line; its figures are
            // printed all the same.
            if (const auto name = zoneNames.find(id); name != zoneNames.end())
                b.push_back(Paragraph(name->second, true));
            // Put together by hand because the layout is turned round: a single row of the source
            // holds all eight groups, which become the rows here with the orientations as columns.
            TTable t;
            t.Columns.push_back({"", TAlign::Left, 3});
            for (const std::string &head : heads)
                t.Columns.push_back({head, TAlign::Right, 1});
            for (int g = 1; g <= 8; ++g) {
                TTableRow row;
                row.Cells.push_back(groupNames[g - 1]);
                for (std::size_t o = 0; o < std::size(Orientations); ++o) {
                    // The 11 is the length of Orientations and must change with it, as must the
                    // order in which the fields were collected.
                    const auto &field = fields[static_cast<std::size_t>(g - 1) * 11 + o];
                    const bool empty = !field || bf.IsNull(r, *field);
                    // Groups 1 to 3 are areas and print with one decimal; 4 to 8 are ratios and
                    // factors and print with two. A null value or a missing field leaves the cell
                    // blank, which keeps it apart from a real 0.
                    row.Cells.push_back(empty ? std::string()
                                              : NumberText(bf.AsFloat(r, *field), g >= 4 ? 2 : 1));
                }
                t.Rows.push_back(std::move(row));
            }
            // The zone's legend and ratio never open a page without the zone's name and table.
            b.push_back(TableBlock(std::move(t)));
            b.push_back(WithPrevious(Paragraph(legend)));
            b.push_back(
                WithPrevious(Grid({{T("RTransSRE", "Surfaces transparentes et portes / AE [%]"),
                                    N(bf, r, "RTransSRE", 1)}})));
        }
    }

    b.push_back(Heading(T("Sia4", "4. Eléments d'enveloppe"), 2));
    b.push_back(Heading(T("Sia41", "4.1 Eléments plans"), 3));
    TTableSpec el;
    // The total row sums only A·b·U. Heat transfer in W/K adds up over unlike elements, while U
    // values, g values, factors and angles do not.
    el.Columns = {Col("NameItem", T("Element", "Elément"), -1, TColumnTotal::None, 3),
                  Col("Code", T("Code", "Code"), -1),
                  Col("UValue", T("UValue", "U [W/m²K]"), 3),
                  Col("GValue", T("GValue", "g [-]"), 2),
                  Col("Area", T("Area", "Surface [m²]"), 2),
                  Col("B", T("BFactor", "b [-]"), 2),
                  Col("NbElem", T("Count", "Nombre"), 0),
                  Col("AbU", T("AbU", "A·b·U [W/K]"), 1, TColumnTotal::Sum),
                  Col("Adjacient", T("Adjacent", "Contre"), -1, TColumnTotal::None, 1.5),
                  Col("Orientation", T("Orientation", "Orient. [°]"), 0),
                  Col("Inclinaison", T("Inclination", "Incl. [°]"), 0)};
    // The test is made from the very table printed below, as the column index it captures
    // requires. It lets the list keep its zones' title rows between the elements.
    el.IsHeading = ZoneHeading(c.Tables[TReportTable::EnveloppeElements]);
    el.Totals = true;
    el.TotalLabel = total;
    b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::EnveloppeElements], el)));

    b.push_back(Heading(T("Sia42", "4.2 Ponts thermiques linéaires"), 3));
    TTableSpec lin;
    // Symbols with their units are written directly in the heads, here and in the table of point
    // bridges, because they read the same in each language. Only the words go through T.
    lin.Columns = {Col("Designation", T("Designation", "Désignation"), -1, TColumnTotal::None, 3),
                   Col("Code", T("Code", "Code"), -1),
                   Col("Value", "ψ [W/mK]", 3),
                   Col("Length", T("Length", "Longueur [m]"), 2),
                   Col("b", T("BFactor", "b [-]"), 2),
                   Col("NbElem", T("Count", "Nombre"), 0),
                   Col("mphi", "ψ·l·b [W/K]", 3, TColumnTotal::Sum)};
    lin.Totals = true;
    lin.TotalLabel = total;
    b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::ThermaLinearbridge], lin)));
    // The sums by type come ready from the information sheet; they are not worked out from the
    // rows of the table above.
    b.push_back(Grid({{T("Tipo1", "Type 1 [W/K]"), N(s, 0, "Tipo1", 3)},
                      {T("Tipo2", "Type 2 [W/K]"), N(s, 0, "Tipo2", 3)},
                      {T("Tipo3", "Type 3 [W/K]"), N(s, 0, "Tipo3", 3)},
                      {T("Tipo4", "Type 4 [W/K]"), N(s, 0, "Tipo4", 3)},
                      {T("Tipo5", "Type 5 [W/K]"), N(s, 0, "Tipo5", 3)}}));

    b.push_back(Heading(T("Sia43", "4.3 Ponts thermiques ponctuels"), 3));
    TTableSpec pt;
    pt.Columns = {Col("Designation", T("Designation", "Désignation"), -1, TColumnTotal::None, 3),
                  Col("Code", T("Code", "Code"), -1),
                  Col("Value", "χ [W/K]", 3),
                  Col("Numbers", T("Count", "Nombre"), 0),
                  Col("b", T("BFactor", "b [-]"), 2),
                  Col("mchi", "χ·n·b [W/K]", 3, TColumnTotal::Sum)};
    pt.Totals = true;
    pt.TotalLabel = total;
    b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::ThermalPonctuelBridge], pt)));

    b.push_back(Heading(T("Sia5", "5. Données d'entrée spéciales"), 2));
    TTableSpec sp;
    // One table for all zones, each row naming its own, so no grouping by zone is needed. It asks
    // for no totals, and so names no weight. The θmax symbol stays outside the translated text, so
    // a translation cannot lose it.
    sp.Columns = {Col("ThermalName", T("Zone", "Zone"), -1, TColumnTotal::None, 2.5),
                  Col("Cap_Therm", T("HeatCapacity", "Capacité thermique [MJ/m²K]"), 2),
                  Col("Fg", T("Fg", "Fg [-]"), 2),
                  Col("MaxTetah", "\u03B8max " + T("MaxTetah", "chauffage au sol [°C]"), 1),
                  Col("Tetah", T("Tetah", "Température de dimensionnement [°C]"), 1),
                  Col("VEBF", T("VEBF", "Débit d'air [m³/(h·m²)]"), 2),
                  Col("Area", T("Area", "Surface [m²]"), 1)};
    b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::SpecialEntry], sp)));

    b.push_back(Heading(T("Sia6", "6. Bilan thermique"), 2));
    b.push_back(TableBlock(BalanceTable(c, TReportTable::ThermalBalance, "CH")));

    b.push_back(Heading(T("Sia7", "7. Bilan thermique mensuel"), 2));
    const auto monthRows = RowsByZone(c.Tables[TReportTable::MonthThermalBalance], "idHeatedZone");
    for (const auto &[id, name] : zones) {
        b.push_back(Paragraph(name, true));
        TTableSpec m;
        // The twelve months belong to one zone and refer to the same area, so plain sums give the
        // year's figures; the weighting by area in section 6 is needed only across zones.
        m.Columns = {Col("Month", T("Month", "Mois"), -1, TColumnTotal::None, 1.5),
                     Col("Qt", "Qt" + unit, 1, TColumnTotal::Sum),
                     Col("Qv", "Qv" + unit, 1, TColumnTotal::Sum),
                     Col("Qi", "Qi" + unit, 1, TColumnTotal::Sum),
                     Col("Qs", "Qs" + unit, 1, TColumnTotal::Sum),
                     Col("Qtot", "Qtot" + unit, 1, TColumnTotal::Sum),
                     UtilisationColumn(c),
                     Col("Qh", "Qh" + unit, 1, TColumnTotal::Sum)};
        m.Rows = &RowsOf(monthRows, id);
        m.Exact = &c.Tables.Exact(TReportTable::MonthThermalBalance);
        m.Totals = true;
        m.TotalLabel = total;
        b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::MonthThermalBalance], m)));
    }
    return part;
}

// ---- E1
// ---------------------------------------------------------------------------------------------

TReportPart BuildE12008(TReportContext &c) {
    auto &T = c.Text;
    T.SetContext(std::string(Context) + "frE12008");
    const TMemTable &s = Sheet(c);
    // The form draws on two tables: the information sheet for people, place and demands, and this
    // one for the altitude, the categories and the boxes to tick.
    const TMemTable &e = c.Tables[TReportTable::E1];
    TReportPart part{"frE12008", {}};
    auto &b = part.Blocks;
    b.push_back(Heading(T("E1Title", "Formulaire E1: Justificatif énergétique")));
    // Uses the same numbered sheet fields as ProjectBlock, but in a single grid and without the
    // permit number (2), the fax numbers (8, 14, 20) and the collaborators (11, 17). Labels such
    // as the address repeat, so a line belongs to the person named last before it.
    b.push_back(Grid({{T("ProjectName", "Projet"), Str(s, 0, "1")},
                      {T("Place", "Localité"), Str(s, 0, "3")},
                      {T("Owner", "Maître de l'ouvrage"), Str(s, 0, "4")},
                      {T("OwnerRepresentative", "Représentant"), Str(s, 0, "5")},
                      {T("Address", "Adresse"), Str(s, 0, "6")},
                      {T("Phone", "Téléphone"), Str(s, 0, "7")},
                      {T("EMail", "E-mail"), Str(s, 0, "9")},
                      {T("ProjectAuthor", "Auteur du projet"), Str(s, 0, "10")},
                      {T("Address", "Adresse"), Str(s, 0, "12")},
                      {T("Phone", "Téléphone"), Str(s, 0, "13")},
                      {T("EMail", "E-mail"), Str(s, 0, "15")},
                      {T("Office", "Bureau"), Str(s, 0, "16")},
                      {T("Address", "Adresse"), Str(s, 0, "18")},
                      {T("Phone", "Téléphone"), Str(s, 0, "19")},
                      {T("EMail", "E-mail"), Str(s, 0, "21")},
                      {T("WeatherStation", "Station météo"), Str(s, 0, "23")},
                      {T("Altitude", "Altitude [m]"), N(e, 0, "Altitude", 0)}}));
    b.push_back(Paragraph(T("WorkCategory", "Catégorie de travaux:"), true));
    // The category arrives here as one flag per box, while the SIA cover compares a single code;
    // the two sources are independent of each other.
    b.push_back(CheckBox(Bool(e, 0, "Nouvelle"), T("WorkNew", "Bâtiment neuf")));
    b.push_back(CheckBox(Bool(e, 0, "Transformation"), T("WorkModif", "Transformation")));
    b.push_back(CheckBox(Bool(e, 0, "Agrandissement"), T("WorkExtension", "Agrandissement")));
    b.push_back(
        CheckBox(Bool(e, 0, "Changementdaff"), T("WorkChange", "Changement d'affectation")));
    TTable zones;
    zones.Columns = {{T("Category", "Catégorie"), TAlign::Left, 3},
                     {T("SRE", "SRE [m²]"), TAlign::Right, 1}};
    // Up to four categories, in the fields scat1 to scat4 with their areas in SRE1 to SRE4. An
    // empty one is skipped and does not end the list: with scat1 and scat3 filled, two rows print.
    // The string joined for the field name lives until the call has returned, so the pointer taken
    // from it is valid for that long.
    for (int i = 1; i <= 4; ++i) {
        const std::string cat = Str(e, 0, ("scat" + std::to_string(i)).c_str());
        if (cat.empty())
            continue;
        zones.Rows.push_back(
            {TRowKind::Data, {cat, N(e, 0, ("SRE" + std::to_string(i)).c_str(), 0)}});
    }
    // The total is read from the sheet with one decimal, not added up from the rows, which are
    // rounded to whole m². Rounded rows may therefore differ a little from it.
    zones.Rows.push_back({TRowKind::Total, {"ΣSRE", N(s, 0, "24", 1)}});
    b.push_back(TableBlock(std::move(zones)));
    const std::string unit = " " + EnergyUnit(c);
    b.push_back(Grid({{Str(s, 0, "TxtLimitCible") + unit, N(s, 0, "26", 0)},
                      {T("HeatingDemand", "Besoins de chaleur pour le chauffage") + " " +
                           Str(s, 0, "QhTitle") + unit,
                       N(s, 0, "27", 0)}}));
    b.push_back(Paragraph(T("RegulationE1", "Régulation:"), true));
    b.push_back(CheckBox(Bool(e, 0, "Regul1"), T("Regul1", "régulation par pièce")));
    b.push_back(CheckBox(Bool(e, 0, "Regul2"), T("Regul2", "par pièce de référence")));
    b.push_back(CheckBox(Bool(e, 0, "Regul3"), T("Regul3", "autre")));
    b.push_back(Paragraph(T("BridgesE1", "Ponts thermiques:"), true));
    const bool bridges = Bool(e, 0, "Oui");
    b.push_back(CheckBox(bridges, T("BridgesCalculated", "calculés")));
    b.push_back(CheckBox(bridges, T("BridgesCatalogue", "selon catalogue")));
    b.push_back(CheckBox(bridges, T("BridgesListed", "liste en annexe")));
    b.push_back(CheckBox(bridges, T("BridgesInLimit", "pris en compte dans le calcul")));
    Signature(c, b);
    return part;
}

// The names must match the registered ones exactly: the first is registered in this file, the
// other two with the packages. A form added here also needs a title of its own in BuildE1Annex, or
// its annex gets the general one.
bool IsModelsForm(const std::string &partName) {
    return partName == "frE12008" || partName == "frE1Tessin" || partName == "frE1EastCantons";
}

TReportPart BuildE1Annex(TReportContext &c) {
    auto &T = c.Text;
    T.SetContext(std::string(Context) + "frE1Annex");
    TReportPart part{"frE1Annex", {}};
    // Titled for the form it follows; shared by several forms, it names none.
    std::vector<std::string> forms;
    // Sees only the parts that are in the document at this moment, so a form has to be added
    // before its annex to be named in the title.
    for (const TReportPart &p : c.Document.Parts)
        if (IsModelsForm(p.Name))
            forms.push_back(p.Name);
    // Holds a name only when there is exactly one form. With none, or with two such as frE12008
    // and frE1Tessin, it stays empty, matches no branch below and leads to the general title.
    const std::string only = forms.size() == 1 ? forms.front() : std::string();
    part.Blocks.push_back(Heading(
        only == "frE12008"
            ? T("E1Annex", "ANNEXE: Liste coefficients de transmission (annexe au formulaire E1)")
        : only == "frE1Tessin"
            ? T("E1AnnexTicino", "ANNEXE: Liste coefficients de transmission (annexe à la "
                                 "déclaration énergétique du Tessin)")
        : only == "frE1EastCantons"
            ? T("E1AnnexG", "ANNEXE: Liste coefficients de transmission (annexe à l'annexe G)")
            : T("E1AnnexForms", "ANNEXE: Liste coefficients de transmission")));
    part.Blocks.push_back(Grid({{T("ProjectName", "Projet"), Str(Sheet(c), 0, "1")}}));
    return part;
}

// The notice as RTF source, used as the default text. Accented letters are written as RTF hex
// escapes, so \'e9 stands for é, and the backslashes are doubled for the C++ literal. An edit has
// to keep the braces balanced, as the conversion reads them as groups.
const char *const E1NoticeRtf =
    "{\\rtf1\\ansi{\\fonttbl{\\f0\\fswiss Arial;}{\\f1\\fcharset2 Symbol;}}"
    "{\\colortbl;\\red0\\green0\\blue255;}"
    "\\cf1\\b Attention\\b0\\cf0\\par "
    "Calvane ne remplit pas les suivants champs :\\par "
    "{\\pntext\\f1\\'b7\\tab}Rue, n\\'b0\\par "
    "{\\pntext\\f1\\'b7\\tab}Affectation\\par "
    "{\\pntext\\f1\\'b7\\tab}Emission de chaleur\\par "
    "{\\pntext\\f1\\'b7\\tab}D\\'e9rogation\\par "
    "{\\pntext\\f1\\'b7\\tab}Chapitres 6 et 8\\par }";

TReportPart BuildE1Annex2(TReportContext &c) {
    auto &T = c.Text;
    T.SetContext(std::string(Context) + "frE1Annex2");
    TReportPart part{"frE1Annex2", {}};
    // Goes through Rich and not T(), which would print the RTF source itself as text.
    part.Blocks.push_back(T.Rich("E1Notice", E1NoticeRtf));
    return part;
}

// ---- models -------------------------------------------------------------------------------------

namespace {

// The prefix keeps the two kinds of model apart under the same number: 12 becomes M12 for a wall
// and F12 for a window.
std::string ModelCodeText(const char *prefix, std::int64_t id) {
    return prefix + std::to_string(id);
}

// A wall model's layers as its construction gives them: the room, the inner surface, the
// materials, the outer surface. The surfaces carry a conductance (W/m²K), not a conductivity,
// and the room none: each in its own column.
TTable LayerTable(TReportContext &c, const TMemTable &layers,
                  const std::map<std::int64_t, std::vector<std::size_t>> &byModel,
                  std::int64_t id) {
    auto &T = c.Text;
    TTable t;
    t.Columns = {{"#", TAlign::Right, 0.5},
                 {T("Material", "Matériau"), TAlign::Left, 4},
                 {"λ [W/mK]", TAlign::Right, 1},
                 {T("SurfaceConductance", "h [W/m²K]"), TAlign::Right, 1},
                 {T("Thickness", "Epaisseur [m]"), TAlign::Right, 1}};
    // A model without layers gets the table's head alone, and the caller prints it like the
    // others, so the model's block keeps its form.
    const auto found = byModel.find(id);
    if (found == byModel.end())
        return t;
    const std::vector<std::size_t> &rows = found->second;
    for (std::size_t i = 0; i < rows.size(); ++i) {
        const std::size_t l = rows[i];
        // The position alone decides what a row is. Of five rows, 0 is the room, 1 the inner
        // surface, 2 and 3 are materials and 4 is the outer surface. The layers must therefore
        // arrive in construction order, which RowsByZone preserves. A single row would count as
        // both room and surface; the test on room below then leaves both value columns blank.
        const bool room = i == 0, surface = i == 1 || i + 1 == rows.size();
        // Read from the same field for each kind of row. For a material the number is its
        // conductivity and goes under λ, for a surface its conductance and goes under h; the room
        // shows neither.
        const std::string conductance = N(layers, l, "UMat", 3);
        t.Rows.push_back(
            {TRowKind::Data,
             {std::to_string(i), Str(layers, l, "NameMat"),
              room || surface ? std::string() : conductance,
              surface && !room ? conductance : std::string(), N(layers, l, "LenghtMat", 3)}});
    }
    return t;
}

} // namespace

TReportPart BuildModels(TReportContext &c) {
    auto &T = c.Text;
    T.SetContext(std::string(Context) + "frModels");
    TReportPart part{"frModels", {}};
    auto &b = part.Blocks;
    const std::string total = T("Total", "Total");
    b.push_back(Heading(T("ModelsTitle", "Modèles")));
    TTableSpec el;
    // The same elements as in section 4.1 of the technical report, cut down to what leads from an
    // element to its model number. No totals are asked for.
    el.Columns = {Col("NameItem", T("Element", "Elément"), -1, TColumnTotal::None, 3),
                  Col("Code", T("Code", "Code"), -1),
                  Col("Models", T("ModelNumber", "Modèle"), -1),
                  Col("UValue", T("UValue", "U [W/m²K]"), 3),
                  Col("Area", T("Area", "Surface [m²]"), 2),
                  Col("B", T("BFactor", "b [-]"), 2),
                  Col("Adjacient", T("Adjacent", "Contre"), -1, TColumnTotal::None, 1.5)};
    el.IsHeading = ZoneHeading(c.Tables[TReportTable::EnveloppeElements]);
    // Title numbers and text keys are those of the technical report, but the lookup runs under
    // this part's context, so a translation entered for the other part is asked for separately
    // here.
    b.push_back(Heading(T("Sia41", "4.1 Eléments plans"), 3));
    b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::EnveloppeElements], el)));
    b.push_back(Heading(T("Sia42", "4.2 Ponts thermiques linéaires"), 3));
    TTableSpec lin;
    lin.Columns = {Col("Designation", T("Designation", "Désignation"), -1, TColumnTotal::None, 3),
                   Col("Code", T("Code", "Code"), -1), Col("Value", "ψ [W/mK]", 3),
                   Col("Length", T("Length", "Longueur [m]"), 2),
                   Col("ParentName", T("Parent", "Elément porteur"), -1, TColumnTotal::None, 2)};
    b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::ThermaLinearbridge], lin)));
    b.push_back(Heading(T("Sia43", "4.3 Ponts thermiques ponctuels"), 3));
    TTableSpec pt;
    pt.Columns = {Col("Designation", T("Designation", "Désignation"), -1, TColumnTotal::None, 3),
                  Col("Code", T("Code", "Code"), -1), Col("Value", "χ [W/K]", 3),
                  Col("Numbers", T("Count", "Nombre"), 0),
                  Col("ParentName", T("Parent", "Elément porteur"), -1, TColumnTotal::None, 2)};
    b.push_back(TableBlock(MakeTable(c.Tables[TReportTable::ThermalPonctuelBridge], pt)));

    // The models are named by the codes the element list shows: M for walls, F for windows.
    const TMemTable &walls = c.Tables[TReportTable::ModelsWall];
    const TMemTable &layers = c.Tables[TReportTable::ModelWallsCouches];
    // Grouped once for all walls. Layers without a model number are left out of the map, and a
    // wall without one is looked up as 0 in the loop below, so it shows only layers that carry a 0
    // themselves.
    const std::map<std::int64_t, std::vector<std::size_t>> layersByModel =
        RowsByZone(layers, "idModel");
    if (walls.RowCount() > 0)
        b.push_back(Heading(T("WallModels", "Modèles de parois"), 2));
    for (std::size_t r = 0; r < walls.RowCount(); ++r) {
        const std::int64_t id = walls.IsNull(r, "idModel") ? 0 : walls.AsInteger(r, "idModel");
        b.push_back(Paragraph(T("ModelNumber", "Modèle") + " " + ModelCodeText("M", id), true));
        // The model's name and U lines stay with the head and first row of its layers.
        b.push_back(Together(
            Grid({{T("UWith", "U avec ponts thermiques [W/m²K]"), N(walls, r, "UValueWith", 3)},
                  {T("UWithout", "U sans ponts thermiques [W/m²K]"),
                   N(walls, r, "UValueWithout", 3)}})));
        b.push_back(WithPrevious(TableBlock(LayerTable(c, layers, layersByModel, id))));
    }
    const TMemTable &windows = c.Tables[TReportTable::ModelsWindow];
    // Returns before the page break, so a report without window models does not end on an empty
    // page.
    if (windows.RowCount() == 0)
        return part;
    // The window models start on a page of their own once wall models were printed.
    if (walls.RowCount() > 0)
        b.push_back(PageBreak());
    b.push_back(Heading(T("WindowModels", "Modèles de fenêtres"), 2));
    TTableSpec win;
    win.Columns = {Col("idModel", T("ModelNumber", "Modèle")),
                   Col("GlzName", T("Glazing", "Vitrage"), -1, TColumnTotal::None, 3),
                   Col("GlzU", T("GlazingU", "Ug [W/m²K]"), 2),
                   Col("GlzGg", T("GValue", "g [-]"), 2),
                   Col("Frm_Fraction", T("FrameFraction", "Part de cadre [-]"), 2),
                   Col("Frm_U_Value1", T("FrameU", "Uf [W/m²K]"), 2),
                   Col("UValueLin1", "ψ [W/mK]", 3),
                   Col("Shd_Factor", T("ShadingFactor", "Facteur d'ombrage [-]"), 2)};
    // Replaces the bare number by the code with its prefix, the same form the wall models use. A
    // null number prints as F0, since the integer is read only after the test for null.
    win.Columns.front().Value = [](const TMemTable &t, std::size_t r) {
        return ModelCodeText("F", t.IsNull(r, "idModel") ? 0 : t.AsInteger(r, "idModel"));
    };
    b.push_back(TableBlock(MakeTable(windows, win)));
    return part;
}

// ---- active solar and intermittent heating
// ---------------------------------------------------------

TReportPart BuildActifSolar(TReportContext &c) {
    auto &T = c.Text;
    T.SetContext(std::string(Context) + "frActifSolar");
    TReportPart part{"frActifSolar", {}};
    auto &b = part.Blocks;
    const TMemTable &info = c.Tables[TReportTable::SolarInfo];
    b.push_back(Heading(T("ActiveSolar", "Chauffage solaire actif")));
    b.push_back(Grid({{T("CollectorArea", "Surface des capteurs [m²]"), N(info, 0, "Surface", 1)},
                      {T("StorageVolume", "Volume de stockage [m³]"), N(info, 0, "Volume", 1)},
                      {T("StorageMin", "Température minimale [°C]"), N(info, 0, "T_min", 1)},
                      {T("StorageMax", "Température maximale [°C]"), N(info, 0, "T_max", 1)}}));
    // Kept in the open form of the sheet, because the factor is decided by it here and the bracket
    // is closed further down. An empty cell means MJ and the factor 1, as in EnergyFactor.
    const std::string unit = Str(Sheet(c), 0, "MJkWh");
    const double factor = unit == "[MJ/m" || unit.empty() ? 1 : 0.277778;
    // The reference area from the sheet, the divisor of the figures per m². It may be 0, which the
    // sum below allows for.
    const double area = Num(Sheet(c), 0, "24");
    // Text key and French default of the columns C1 to C11, in that order: column i takes entry i
    // - 1. The grid per m² at the end uses some of these keys again, so both places must keep the
    // same meaning.
    const char *const headers[][2] = {{"SolarC1", "Pertes"},
                                      {"SolarC2", "Gains internes"},
                                      {"SolarC3", "Gains solaires"},
                                      {"SolarC4", "Gains totaux"},
                                      {"SolarC5", "Taux d'utilisation"},
                                      {"SolarC6", "Gains utiles"},
                                      {"SolarC7", "Besoins de chauffage"},
                                      {"SolarC8", "Gains des capteurs"},
                                      {"SolarC9", "Energie du stock"},
                                      {"SolarC10", "Appoint"},
                                      {"SolarC11", "Température du stock [°C]"}};
    // The two tables have the same columns and differ only in the operation they describe, so one
    // loop builds a heading, a monthly table and a grid for each.
    for (const auto &[table, key, french] :
         {std::tuple{TReportTable::ActifSolar_1, "SolarOptimal", "Fonctionnement optimal [MJ]"},
          std::tuple{TReportTable::ActifSolar_2, "SolarProbable",
                     "Fonctionnement probable [MJ]"}}) {
        b.push_back(Heading(T(key, french), 2));
        TTableSpec spec;
        TColumnSpec month = Col("C0", T("Month", "Mois"), -1);
        // Named as the calculation names them, in the report's language.
        month.Value = [](const TMemTable &t, std::size_t r) {
            return MonthName(t.IsNull(r, "C0") ? 0 : static_cast<int>(t.AsInteger(r, "C0")));
        };
        spec.Columns.push_back(month);
        for (int i = 1; i <= 11; ++i) {
            // Column 5 is a ratio and column 11 a temperature; neither has a meaningful sum over
            // the months, so their cells get no total. The same two numbers choose the unit and
            // the decimals below and have to change together.
            const bool summed = i != 5 && i != 11;
            // The energies are the building's in MJ, the factor a ratio; the temperature's
            // head carries its own unit.
            const std::string unitOf = i == 5 ? " [-]" : i == 11 ? "" : " [MJ]";
            spec.Columns.push_back(
                Col("C" + std::to_string(i), T(headers[i - 1][0], headers[i - 1][1]) + unitOf,
                    i == 5 ? 2 : 1, summed ? TColumnTotal::Sum : TColumnTotal::None));
        }
        spec.Totals = true;
        spec.TotalLabel = T("Total", "Total");
        b.push_back(TableBlock(MakeTable(c.Tables[table], spec)));
        // Per m² of the reference area.
        const TMemTable &t = c.Tables[table];
        // Adds the stored monthly values, not the printed ones, then divides by the area and
        // converts. With 36000 MJ on 100 m² the result is 360 MJ/m², or 360 · 0.277778 = 100.0
        // kWh/m². Without an area it gives 0 instead of dividing by 0.
        const auto sum = [&](const char *field) {
            double v = 0;
            for (std::size_t r = 0; r < t.RowCount(); ++r)
                v += Num(t, r, field);
            return area != 0 ? v / area * factor : 0;
        };
        // Closes the bracket with the same default as the factor above, so the head and the
        // converted figure name the same unit. The table keeps to MJ for the building; only this
        // grid follows the sheet's unit.
        const std::string per = " " + (unit.empty() ? std::string("[MJ/m") : unit) + "\u00B2]";
        b.push_back(Grid({{T("SolarC1", "Pertes") + per, NumberText(sum("C1"), 1)},
                          {T("SolarC2", "Gains internes") + per, NumberText(sum("C2"), 1)},
                          {T("SolarC3", "Gains solaires") + per, NumberText(sum("C3"), 1)},
                          {T("SolarC8", "Gains des capteurs") + per, NumberText(sum("C8"), 1)},
                          {T("SolarC10", "Appoint") + per, NumberText(sum("C10"), 1)}}));
    }
    return part;
}

TReportPart BuildIntermittent(TReportContext &c) {
    auto &T = c.Text;
    T.SetContext(std::string(Context) + "frIntermittent");
    TReportPart part{"frIntermittent", {}};
    auto &b = part.Blocks;
    b.push_back(Heading(T("Intermittent", "Chauffage intermittent")));
    const TMemTable &t = c.Tables[TReportTable::Intermittent];
    // One heading, six boxes and one grid for each row, that is for each zone of the table.
    // Without rows the part consists of its title alone.
    for (std::size_t r = 0; r < t.RowCount(); ++r) {
        b.push_back(Heading(Str(t, r, "ZoneName"), 2));
        // Each box reads a flag of its own. Nothing here makes the modes exclude one another, so
        // the table alone decides which are ticked.
        b.push_back(CheckBox(Bool(t, r, "IntNone"), T("IntNone", "Pas d'intermittence")));
        b.push_back(CheckBox(Bool(t, r, "IntCutOff"), T("IntCutOff", "Arrêt du chauffage")));
        b.push_back(CheckBox(Bool(t, r, "IntRedPower"), T("IntRedPower", "Puissance réduite")));
        b.push_back(CheckBox(Bool(t, r, "IntSetBack"), T("IntSetBack", "Température réduite")));
        b.push_back(CheckBox(Bool(t, r, "OptRel"), T("OptRel", "Relance optimisée")));
        b.push_back(CheckBox(Bool(t, r, "ElecHeat"), T("ElecHeat", "Chauffage électrique")));
        // Without intermittence none of the figures applies: a dash, not a 0 °C.
        const bool none = Bool(t, r, "IntNone");
        // Takes the field and its decimals so that each line of the grid follows the same rule. It
        // captures the row by reference and is used only within this turn of the loop.
        const auto value = [&](const char *field, int decimals) {
            return none ? std::string(NoLimit) : N(t, r, field, decimals);
        };
        b.push_back(
            Grid({{T("DayMin", "Consigne réduite en semaine [°C]"), value("DayMin", 1)},
                  {T("WeMin", "Consigne réduite le week-end [°C]"), value("WeMin", 1)},
                  {T("DayTo", "Durée réduite en semaine [h]"), value("DayTo", 1)},
                  {T("WeTo", "Durée réduite le week-end [h]"), value("WeTo", 1)},
                  // The mean temperatures are kept to 2 decimals, the power to 1.
                  {T("DayTemp", "Température moyenne en semaine [°C]"), value("DayTemp", 2)},
                  {T("WeTemp", "Température moyenne le week-end [°C]"), value("WeTemp", 2)},
                  {T("ReheatPower", "Puissance de relance [kW]"), value("Power", 1)}}));
    }
    return part;
}

// ---- registry
// -------------------------------------------------------------------------------------

TReportPartRegistry::TReportPartRegistry() {
    // The builders of this file come first and the packages after them, so a package that
    // registered one of these names would replace the builder. The map and the filler list are
    // already constructed when this body runs, which makes it possible to pass the registry on
    // from its own constructor.
    Register("frFirstJustif2007", BuildFirstJustif2007);
    Register("frFirstJustifMinergie2008", BuildFirstJustifMinergie2008);
    Register("frFirstCompare", BuildFirstCompare);
    Register("frFirstCompareCen", BuildFirstCompareCen);
    Register("frSIA3802007", BuildSIA3802007);
    Register("frE12008", BuildE12008);
    Register("frE1Annex", BuildE1Annex);
    Register("frE1Annex2", BuildE1Annex2);
    Register("frModels", BuildModels);
    Register("frActifSolar", BuildActifSolar);
    Register("frIntermittent", BuildIntermittent);
    RegisterReportPackages(*this);
}

// Assigns, so a second registration under the same name silently takes the place of the first.
void TReportPartRegistry::Register(const std::string &name, TPartBuilder builder) {
    m_builders[name] = std::move(builder);
}

// Gives null for an unknown name, which the caller has to test. Otherwise the pointer leads into
// the registry's own map: the registry keeps ownership, and the pointer must not be used after the
// registry is gone.
const TPartBuilder *TReportPartRegistry::Find(const std::string &name) const {
    const auto it = m_builders.find(name);
    return it == m_builders.end() ? nullptr : &it->second;
}

// Makers are kept in the order of registration, and a maker registered twice is held twice, unlike
// the builders, which have names to tell them apart.
void TReportPartRegistry::RegisterTables(TReportTableFillerMaker maker) {
    m_fillers.push_back(std::move(maker));
}

} // namespace calv
