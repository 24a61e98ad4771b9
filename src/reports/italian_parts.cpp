// The printed pages of the Italian report: the first pages with each zone's EPi, its limit and
// the verdict, the technical report, annex E and the energy certificate.
#include "reports/italian_report.h"
#include "reports/report_cells.h"

#include <utility>

namespace calv {

namespace {

// Prefix of the text context; each page appends its own name, as in "dmReportItaly.frLabel".
const char *const Context = "dmReportItaly.";

// Finds a table added to the report by name, or supplies an empty one with the columns that fields
// describes. The empty tables are kept per thread, because a reference is returned and must
// outlive the call. Use that reference before asking for another name: adding an entry to the
// vector can move the tables already stored there.
const TMemTable &Added(TReportContext &c, const char *name, std::vector<FieldDef> (*fields)()) {
    if (const TMemTable *t = c.Tables.AddedTable(name))
        return *t;
    // A report filled without the Italian tables prints them empty.
    static thread_local std::vector<std::pair<std::string, TMemTable>> empty;
    // An empty table made earlier is used again, so the vector grows by at most one entry per
    // name.
    for (const auto &[n, t] : empty)
        if (n == name)
            return t;
    return empty.emplace_back(name, TMemTable(fields())).second;
}

// One row per zone with EPi, limits, volumes and the annex E figures; several printed tables take
// different columns from it.
const TMemTable &Zones(TReportContext &c) {
    return Added(c, ItalianZoneTableName, ItalianZoneFields);
}
const TMemTable &Tests(TReportContext &c) {
    return Added(c, ItalianTestTableName, ItalianTestFields);
}
// The technical report reads row 0 of this table, with a field for each entry of the form.
const TMemTable &Info(TReportContext &c) {
    return Added(c, ItalianInfoTableName, ItalianInfoFields);
}
// The sheet written by FillInformationSheet. The pages read its row 0 under the column names given
// there, such as "24" for the reference area.
const TMemTable &Sheet(TReportContext &c) {
    return c.Tables[TReportTable::InformationSheet];
}

// Describes one printed column. Decimals decide its nature: the default -1 marks a text column,
// aligned left, and 0 or more a number, aligned right. An empty field name is used for columns
// whose text comes from a Value function set afterwards.
TColumnSpec Col(std::string field, std::string header, int decimals = -1, double width = 1) {
    TColumnSpec s;
    s.Field = std::move(field);
    s.Header = std::move(header);
    s.Decimals = decimals;
    s.Width = width;
    s.Align = decimals >= 0 ? TAlign::Right : TAlign::Left;
    return s;
}

// The wording for a table cell; the building's own verdict is printed as check boxes with the same
// two keys.
std::string Verdict(TReportContext &c, bool respected) {
    return respected ? c.Text("RequirementRespected", "respectée")
                     : c.Text("RequirementNotRespected", "non respectée");
}

// "[MJ/m²]" or "[kWh/m²]" of the Italian figures: the kWh option converts them all.
std::string PerArea(TReportContext &c) {
    return ReportEnergyUnit(c.Tables);
}

// "[MJ/m² | m³]" or "[kWh/m² | m³]": the zones' EPi columns hold either.
std::string PerAreaOrVolume(TReportContext &c) {
    const std::string unit = ReportEnergyUnit(c.Tables);
    // Drops the closing bracket and puts it back after the second unit: "[MJ/m²]" becomes "[MJ/m²"
    // and then "[MJ/m² | m³]".
    return unit.substr(0, unit.size() - 1) + " | m\u00B3]";
}

// The zone's volumetric heat-loss coefficient and its limit.
void AddCdColumns(TReportContext &c, TTableSpec &spec) {
    // Shared by the first page and annex E, so that both print the coefficient and its limit with
    // three decimals.
    spec.Columns.push_back(Col("Cd", "Cd [W/m³K]", 3));
    spec.Columns.push_back(Col("CdLim", c.Text("ItalyCdLimit", "Cd limite [W/m³K]"), 3));
}

// The project block that opens the pages of this report. The numbers are columns of the
// information sheet: "1" is the building's name, and "3", "4", "10" and "16" come from the
// ProjectProperties list, so they depend on its order.
void ProjectRows(TReportContext &c, std::vector<TBlock> &b) {
    auto &T = c.Text;
    const TMemTable &s = Sheet(c);
    b.push_back(Grid({{T("ProjectName", "Projet"), CellText(s, 0, "1")},
                      {T("Place", "Localité"), CellText(s, 0, "3")},
                      {T("OwnerItaly", "Maître de l'ouvrage"), CellText(s, 0, "4")},
                      {T("ProjectAuthor", "Auteur du projet"), CellText(s, 0, "10")},
                      {T("ProofAuthor", "Auteur du justificatif"), CellText(s, 0, "16")}}));
}

// Zone, degree days and province are filled for the Italian family with a known station; otherwise
// the sheet holds empty texts and 0 here.
void ClimateRows(TReportContext &c, std::vector<TBlock> &b) {
    auto &T = c.Text;
    const TMemTable &s = Sheet(c);
    b.push_back(
        Grid({{T("WeatherStation", "Station météo"), CellText(s, 0, "23")},
              {T("ItalyClimateZone", "Zone climatique"), CellText(s, 0, "ZoneClimatique")},
              {T("ItalyDegreeDays", "Degrés-jours [Kd]"), NumberText(CellNumber(s, 0, "GG"), 0)},
              {T("ItalyProvince", "Province"), CellText(s, 0, "Canton")}}));
}

} // namespace

// Builds the first page: project and climate, the EPi table per zone, the building's verdict, the
// U value table and the Cd table. Zone figures come from the zones table and building figures from
// row 0 of the information sheet.
TReportPart BuildFirstCompareItaly2007(TReportContext &c) {
    auto &T = c.Text;
    // Set before any text is fetched: ProjectRows and ClimateRows take their texts through the
    // same c.Text and so use this page's context.
    T.SetContext(std::string(Context) + "frFirstCompareItaly2007");
    TReportPart part{"frFirstCompareItaly2007", {}};
    auto &b = part.Blocks;
    const TMemTable &s = Sheet(c);
    b.push_back(Heading(T("ItalyTitle", "Calcul selon le DLgs 192/2005 (Italie)")));
    ProjectRows(c, b);
    ClimateRows(c, b);

    b.push_back(
        Heading(T("ItalyEPi", "Indice de performance énergétique pour le chauffage EPi"), 2));
    TTableSpec zones;
    zones.Columns = {
        Col("ZoneName", T("Zone", "Zone"), -1, 2),
        Col("SRE", T("SRE", "SRE [m²]"), 1),
        Col("Volume_Brut", T("GrossVolume", "Volume brut [m³]"), 1),
        Col("SV", T("ItalyShape", "S/V [1/m]"), 2),
        Col("CH", "Qh " + PerArea(c), 1),
        Col("nu", T("ItalyEfficiency", "Rendement du générateur [%]"), 2),
        Col("FEP", "EPi " + PerAreaOrVolume(c), 1),
        Col("FEPLimite", T("ItalyEPiLimit", "EPi limite") + " " + PerAreaOrVolume(c), 1)};
    // Each zone's EPi is per m² or per m³ by its category.
    TColumnSpec basis = Col("", T("ItalyBasis", "Rapporté à"), -1);
    // bOK decides the unit of the row: true prints m³, false m². The EPi headers name both units,
    // so this column is what makes a row's figures readable.
    basis.Value = [](const TMemTable &t, std::size_t r) {
        return std::string(CellBool(t, r, "bOK") ? "m\u00B3" : "m\u00B2");
    };
    zones.Columns.push_back(std::move(basis));
    TColumnSpec verdict = Col("", T("Requirement", "Exigence:"), -1, 1.5);
    // The zone's verdict is read from bDim and not recomputed from the two EPi columns. c is
    // captured by reference, which holds because MakeTable is called below while c is still in
    // scope.
    verdict.Value = [&c](const TMemTable &t, std::size_t r) {
        return Verdict(c, CellBool(t, r, "bDim"));
    };
    zones.Columns.push_back(std::move(verdict));
    // The zones specification has to be complete here, with the basis and verdict columns already
    // added.
    b.push_back(TableBlock(MakeTable(Zones(c), zones)));
    const double fep = CellNumber(s, 0, "FEP");
    const double limit = CellNumber(s, 0, "FEPLimite");
    const std::string unit = " " + PerArea(c);
    b.push_back(
        Grid({{T("ItalyBuildingEPi", "EPi du bâtiment") + unit, NumberText(fep, 1)},
              {T("ItalyBuildingLimit", "EPi limite du bâtiment") + unit, NumberText(limit, 1)}}));
    b.push_back(Paragraph(T("Requirement", "Exigence:"), true));
    // Equality counts as respected. The comparison uses the stored figures and not the printed
    // ones: 80.04 against 80.01 fails although both print as 80.0.
    const bool respected = fep <= limit;
    // Both boxes are printed and the second takes the negated verdict, so exactly one of them is
    // ticked.
    b.push_back(CheckBox(respected, T("RequirementRespected", "respectée")));
    b.push_back(CheckBox(!respected, T("RequirementNotRespected", "non respectée")));

    b.push_back(Heading(T("ItalyUTests", "Eléments dépassant leur valeur U limite"), 2));
    TTableSpec tests;
    // No filter is set on this table; which elements are listed is settled where its rows are
    // filled.
    tests.Columns = {Col("NameItem", T("Element", "Elément"), -1, 3),
                     Col("UValue", T("UValue", "U [W/m²K]"), 3),
                     Col("UValueLimite", T("ItalyULimit", "U limite [W/m²K]"), 2)};
    b.push_back(TableBlock(MakeTable(Tests(c), tests)));

    b.push_back(Heading(T("ItalyCd", "Coefficient de déperdition volumique Cd [W/m³K]"), 2));
    TTableSpec cd;
    // Reads the zones table a second time with other columns, so the zone name is repeated to
    // identify the rows.
    cd.Columns = {Col("ZoneName", T("Zone", "Zone"), -1, 2)};
    AddCdColumns(c, cd);
    b.push_back(TableBlock(MakeTable(Zones(c), cd)));
    return part;
}

// Builds the technical report as a filled form. Nothing is calculated here: the entries are copied
// from row 0 of the information table through the small helpers below, in the order of the seven
// numbered sections.
TReportPart BuildRelazioneTecnica(TReportContext &c) {
    auto &T = c.Text;
    T.SetContext(std::string(Context) + "frRelazionetecnica");
    TReportPart part{"frRelazionetecnica", {}};
    auto &b = part.Blocks;
    // Held for the whole function. That works because ProjectRows reads the information sheet and
    // no other added table is requested while i is in use.
    const TMemTable &i = Info(c);
    const auto text = [&](const char *field) { return CellText(i, 0, field); };
    // Formats a numeric field with the given decimals; counts of devices use 0, so that they print
    // as whole numbers.
    const auto number = [&](const char *field, int decimals) {
        return NumberText(CellNumber(i, 0, field), decimals);
    };
    // Adds the box straight to the part, so the order of the calls is the order on the page.
    const auto box = [&](const char *field, std::string label) {
        b.push_back(CheckBox(CellBool(i, 0, field), std::move(label)));
    };
    // A derogation: its box, then the reason given.
    const auto derogation = [&](const char *field, std::string label, const char *reason) {
        // Box and reason stay together as a pair; the reason is printed even when the box is not
        // ticked.
        box(field, std::move(label));
        b.push_back(Grid({{T("ItalyReason", "Motif"), text(reason)}}));
    };
    b.push_back(Heading(T("ItalyTechnical", "Rapport technique")));
    ProjectRows(c, b);
    b.push_back(Grid({{T("ItalyTown", "Commune"), text("UNIComune")},
                      {T("ItalyProvince", "Province"), text("UNIProvincia")}}));

    b.push_back(Heading(T("ItalyGeneral", "1. Informations générales"), 2));
    box("UNIEdificio1", T("ItalyBuilding1", "Bâtiment public ou à usage public (recours aux "
                                            "énergies renouvelables)"));
    box("UNIEdificio2", T("ItalyBuilding2", "Bâtiment soumis à l'art. 4, alinéa 1 de la loi"));
    box("UNIEdificio3", T("ItalyBuilding3", "Bâtiment soumis à l'art. 4, alinéa 2 de la loi"));
    box("UNIPiante", T("ItalyPlans", "Plans de chaque étage avec l'orientation et l'usage des "
                                     "locaux"));
    box("UNIProspetti", T("ItalyElevations", "Façades et coupes avec les protections solaires"));
    box("UNIElaborati", T("ItalyPassive", "Plans des systèmes solaires passifs"));

    b.push_back(Heading(T("ItalyPlant", "2. Installation thermique"), 2));
    b.push_back(
        Grid({{T("ItalyPlantType", "Typologie"), text("UNITipo")},
              {T("ItalyGeneration", "Systèmes de production"), text("UNIGene")},
              {T("ItalyThermostat", "Systèmes de régulation thermique"), text("UNITermo")},
              {T("ItalyMetering", "Comptage de l'énergie thermique"), text("UNIConta")},
              {T("ItalyDistribution", "Distribution du fluide caloporteur"), text("UNIDistri")},
              {T("ItalyVentilation", "Ventilation mécanique : types"), text("UNIVenti")},
              {T("ItalyStorage", "Accumulation thermique : types"), text("UNIAccu")},
              {T("ItalyHotWater", "Production et distribution de l'eau chaude sanitaire"),
               text("UNIProdu")},
              {T("ItalyHardness", "Dureté de l'eau [°f]"), text("UNIGradi")}}));

    b.push_back(Heading(T("ItalyRegulation", "3. Régulation de l'installation"), 2));
    // Texts and numbers are mixed in this grid: device counts, levels and powers pass through
    // number, descriptions through text. A field has to use the helper that fits its type.
    b.push_back(Grid(
        {{T("ItalyRemote", "Télégestion de l'installation"), text("UNITele")},
         {T("ItalyControlUnit", "Centrale climatique : fonctions"), text("UNICenClimDesc")},
         {T("ItalyLevels", "Niveaux de programmation de la température sur 24 h"),
          number("UNINumLive", 0)},
         {T("ItalyActuators", "Organes de commande : fonctions"), text("UNIOrgAttDesc")},
         {T("ItalyClimateRegulators", "Régulateurs climatiques : nombre d'appareils"),
          number("UNIRegClimNum", 0)},
         {T("ItalyClimateRegulation", "Régulateurs climatiques : fonctions"),
          text("UNIRegClimDesc")},
         {T("ItalyRegulationLevel", "Régulateurs climatiques : niveaux"), text("UNIRegClimLiv")},
         {T("ItalyRoomRegulators", "Régulation de la température ambiante : nombre d'appareils"),
          number("UNIRegAutTempNum", 0)},
         {T("ItalyRoomRegulation", "Régulation de la température ambiante : dispositifs"),
          text("UNIRegAutTempDesc")},
         {T("ItalyMeters", "Comptage de la chaleur : nombre d'appareils"),
          number("UNIDispContNum", 0)},
         {T("ItalyMeterDescription", "Comptage de la chaleur : dispositif"),
          text("UNIDispContDes")},
         {T("ItalyEmitters", "Corps de chauffe : nombre d'appareils"), number("UNITermErogNum", 0)},
         {T("ItalyEmitterType", "Corps de chauffe : type"), text("UNITermErogTipo")},
         {T("ItalyEmitterPower", "Corps de chauffe : puissance nominale [W]"),
          number("UNITermErogPot", 0)},
         {T("ItalyFlues", "Conduits d'évacuation des fumées"), text("UNICondDesc")},
         {T("ItalyWaterTreatment", "Traitement de l'eau"), text("UNISisWater")},
         {T("ItalyOther", "Autres équipements importants"), text("UNIOther")},
         {T("ItalyHeatingPower", "Puissance minimale totale nécessaire [kW]"),
          number("PuissanceHeat", 2)}}));
    box("UNIIntermittente", T("ItalyIntermittent", "Chauffage intermittent"));
    box("UNIAttenuato", T("ItalyReduced", "Chauffage réduit"));

    b.push_back(Heading(T("ItalyDerogations", "4. Dérogations"), 2));
    // Each derogation names two fields, the one ending in Check for the box and the one ending in
    // Desc for its reason.
    derogation("UNITempMaxCheck",
               T("ItalyMaxTemperature", "Température maximale admise dans les locaux"),
               "UNITempMaxDesc");
    derogation("UNIProdCentCheck",
               T("ItalyCentralProduction", "Production centralisée par des générateurs séparés "
                                           "pour le chauffage et l'eau chaude"),
               "UNIProdCentDesc");
    derogation("UNIAdoDispCheck",
               T("ItalyDevices", "Régulation automatique de la température par local ou par "
                                 "zone"),
               "UNIAdoDispDesc");

    b.push_back(Heading(T("ItalyGenerators", "5. Générateurs et rendements"), 2));
    b.push_back(Grid({{T("ItalyFluid", "Fluide caloporteur"), text("UNIFluido")},
                      {T("ItalyRatedPower", "Puissance thermique utile nominale [kW]"),
                       number("UNIPotUtile", 1)},
                      {T("ItalyFuel", "Combustible"), text("UNICombust")}}));
    // Built by hand instead of with MakeTable, because the two load levels are separate fields of
    // a single row and not rows of a table.
    TTable eff;
    eff.Columns = {{T("ItalyUsefulEfficiency", "Rendement thermique utile [%]"), TAlign::Left, 3},
                   {T("ItalyDesign", "Valeur de projet [%]"), TAlign::Right, 1},
                   {T("ItalyMinimum", "Minimum prescrit [%]"), TAlign::Right, 1}};
    // The cells follow the column order: the design value from the Prog field first, then the
    // prescribed minimum. Swapping them would exchange the two without any visible error.
    eff.Rows.push_back(
        {TRowKind::Data,
         {T("ItalyAt100", "à 100 % de Pn"), number("UNIRendProg100", 1), number("UNIRend100", 1)}});
    eff.Rows.push_back(
        {TRowKind::Data,
         {T("ItalyAt30", "à 30 % de Pn"), number("UNIRendProg30", 1), number("UNIRend30", 1)}});
    b.push_back(TableBlock(std::move(eff)));
    // The global efficiency is printed from its own field; the product named in its label is not
    // formed here.
    b.push_back(Grid(
        {{T("ItalyProduction", "Rendement de production [%]"), number("UNIRendProd", 1)},
         {T("ItalyRegulationEfficiency", "Rendement de régulation [%]"), number("UNIRendReg", 1)},
         {T("ItalyDistributionEfficiency", "Rendement de distribution [%]"),
          number("UNIRendDistr", 1)},
         {T("ItalyEmission", "Rendement d'émission [%]"), number("UNIRendEmm", 1)},
         {T("ItalyGlobal",
            "Rendement global (production × régulation × distribution × émission) [%]"),
          number("UNIRendGlobal", 1)}}));

    b.push_back(Heading(T("ItalyAttachments", "6. Annexes"), 2));
    // The position in this list gives the field numbers: the first document belongs to UNINro1 and
    // UNIRif1, the sixth to UNINro6 and UNIRif6. The loop below runs to 6 and must follow any
    // change in length.
    const std::string documents[] = {
        T("ItalyDocument1", "Plans de chaque étage"),
        T("ItalyDocument2", "Façades et coupes"),
        T("ItalyDocument3", "Plans des systèmes solaires passifs"),
        T("ItalyDocument4", "Schémas de l'installation thermique"),
        T("ItalyDocument5", "Caractéristiques thermiques et hygrométriques des éléments opaques"),
        T("ItalyDocument6", "Caractéristiques thermiques des éléments vitrés")};
    TTable att;
    att.Columns = {{T("ItalyDocument", "Document"), TAlign::Left, 4},
                   {T("ItalyNumber", "N°"), TAlign::Right, 0.7},
                   {T("ItalyReference", "Référence"), TAlign::Left, 2}};
    // Counts from 1 because the field names do; the list index is therefore n - 1. The names
    // joined here are temporaries that live until the end of the statement, long enough for the
    // helpers to read them.
    for (int n = 1; n <= 6; ++n)
        att.Rows.push_back({TRowKind::Data,
                            {documents[n - 1], number(("UNINro" + std::to_string(n)).c_str(), 0),
                             text(("UNIRif" + std::to_string(n)).c_str())}});
    b.push_back(TableBlock(std::move(att)));
    b.push_back(Grid({{T("ItalyEvenAll", "Autres annexes"), text("UNIEvenAll")}}));

    b.push_back(Heading(T("ItalyDeclaration", "7. Déclaration"), 2));
    // The three declarations are independent boxes, each with its own field, so none or several
    // may be ticked.
    box("UNIA1", T("ItalyA1", "a1) décret d'application de l'art. 4, alinéa 1 (s'il est en "
                              "vigueur)"));
    box("UNIA2", T("ItalyA2", "a2) décret d'application de l'art. 4, alinéa 2 (s'il est en "
                              "vigueur)"));
    box("UNIA3", T("ItalyA3", "a3) décret présidentiel n° 412 du 26 août 1993"));
    b.push_back(SignatureLines(T("PlaceDate", "Lieu et date:"), T("Signature", "Signature:")));
    return part;
}

namespace {

// The zone's heat capacity is kept in kJ/m²K; printed in MJ/m²K as section 5 prints it.
TColumnSpec CapacityColumn(std::string header) {
    TColumnSpec s = Col("CSRE0", std::move(header), 2);
    // Converts kJ to MJ for printing and leaves the stored value alone: 350 kJ/m²K prints as 0.35.
    s.Scale = 0.001;
    return s;
}

} // namespace

// Builds annex E as three tables over the same zones: temperatures and air flows, hot water and
// primary energy, and the envelope. Each repeats the zone name as its first column, since a row is
// otherwise not identifiable.
TReportPart BuildEItalieAnnex(TReportContext &c) {
    auto &T = c.Text;
    T.SetContext(std::string(Context) + "frEItalieAnnex");
    TReportPart part{"frEItalieAnnex", {}};
    auto &b = part.Blocks;
    b.push_back(Heading(T("ItalyAnnexE", "Annexe E")));
    ProjectRows(c, b);
    // The leading space separates the unit from the label it is appended to.
    const std::string unit = " " + PerArea(c);
    b.push_back(Heading(T("ItalyZoneData", "Données des zones"), 2));
    TTableSpec zone;
    zone.Columns = {Col("ZoneName", T("Zone", "Zone"), -1, 2),
                    Col("TempInt", T("TInt", "Température intérieure [°C]"), 1),
                    CapacityColumn(T("ItalyCapacity", "Capacité thermique [MJ/m²K]")),
                    Col("Debit", T("ItalyAirChange", "Renouvellement d'air moyen [1/h]"), 2),
                    Col("aspirato", T("ItalyExtracted", "Air extrait [m³/h]"), 1),
                    Col("esterno", T("ItalySupplied", "Air extérieur [m³/h]"), 1),
                    Col("vx", T("ItalyInfiltration", "Infiltrations [m³/h]"), 1),
                    Col("oregiorno", T("ItalyHours", "Heures par jour [h/j]"), 1),
                    Col("rend", T("ItalyRecovery", "Récupération [-]"), 2)};
    b.push_back(TableBlock(MakeTable(Zones(c), zone)));
    b.push_back(Heading(T("ItalyHotWaterHeading", "Eau chaude sanitaire et énergie primaire"), 2));
    TTableSpec water;
    // These columns share one energy unit per area, taken from the report's setting, so headers
    // and figures change together under the kWh option.
    water.Columns = {Col("ZoneName", T("Zone", "Zone"), -1, 2),
                     Col("Qw", "Qw" + unit, 1),
                     Col("Qepw", "Qepw" + unit, 1),
                     Col("Qs", T("ItalyStorageLoss", "Pertes du stockage") + unit, 1),
                     Col("Qfr", T("ItalyRenewable", "Part renouvelable") + unit, 1),
                     Col("Qsolar", T("ItalySolar", "Solaire") + unit, 1),
                     Col("PEg", T("ItalyGlobalPrimary", "Energie primaire globale") + unit, 1)};
    b.push_back(TableBlock(MakeTable(Zones(c), water)));
    b.push_back(Heading(T("ItalyEnvelope", "Enveloppe"), 2));
    TTableSpec env;
    env.Columns = {
        Col("ZoneName", T("Zone", "Zone"), -1, 2),
        Col("Surface", T("ItalySurface", "Surface de l'enveloppe S [m²]"), 1),
        Col("Volume_Brut", T("GrossVolume", "Volume brut [m³]"), 1),
        Col("SV", T("ItalyShape", "S/V [1/m]"), 2),
    };
    AddCdColumns(c, env);
    b.push_back(TableBlock(MakeTable(Zones(c), env)));
    return part;
}

// Builds the certificate from row 0 of the information sheet alone, without the zones table. Its
// verdict uses the same two columns and the same rule as the first page, so the two pages agree.
TReportPart BuildLabel(TReportContext &c) {
    auto &T = c.Text;
    T.SetContext(std::string(Context) + "frLabel");
    TReportPart part{"frLabel", {}};
    auto &b = part.Blocks;
    const TMemTable &s = Sheet(c);
    b.push_back(Heading(T("ItalyLabel", "Certificat énergétique")));
    ProjectRows(c, b);
    ClimateRows(c, b);
    const std::string unit = " " + PerArea(c);
    // Follows the energy unit of the sheet but per m³: a cell holding "[kWh/m" gives " [kWh/m³]",
    // and another text, an empty one included, gives " [MJ/m³]".
    const std::string volumeUnit =
        CellText(s, 0, "MJkWh") == "[kWh/m" ? " [kWh/m\u00B3]" : " [MJ/m\u00B3]";
    const double fep = CellNumber(s, 0, "FEP");
    const double limit = CellNumber(s, 0, "FEPLimite");
    b.push_back(
        Grid({{T("ReferenceArea", "Surface de référence énergétique AE [m²]"),
               NumberText(CellNumber(s, 0, "24"), 1)},
              {T("GrossVolume", "Volume brut [m³]"), NumberText(CellNumber(s, 0, "VolumeBrut"), 1)},
              {T("ItalyBuildingEPi", "EPi du bâtiment") + unit, NumberText(fep, 1)},
              {T("ItalyBuildingLimit", "EPi limite du bâtiment") + unit, NumberText(limit, 1)},
              {T("ItalyBuildingLimitVolume", "EPi limite du bâtiment par volume") + volumeUnit,
               NumberText(CellNumber(s, 0, "FEPLimiteVol"), 1)}}));
    // The test is made on the limit per area; the limit per volume in the grid above is printed
    // for information and does not enter the verdict.
    const bool respected = fep <= limit;
    b.push_back(CheckBox(respected, T("RequirementRespected", "respectée")));
    b.push_back(CheckBox(!respected, T("RequirementNotRespected", "non respectée")));
    b.push_back(SignatureLines(T("PlaceDate", "Lieu et date:"), T("Signature", "Signature:")));
    return part;
}

} // namespace calv
