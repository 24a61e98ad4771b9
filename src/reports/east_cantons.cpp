#include "reports/east_cantons.h"

#include "building/building.h"
#include "core/kinds.h"
#include "core/toolbox/domain_codes.h"
#include "core/toolbox/helpers.h"
#include "reports/report_cells.h"

#include <array>
#include <utility>

namespace calv {

namespace {

using B = TElemBuilding;

double D(long double v) {
    return static_cast<double>(v);
}

// The answers E2_2 .. E2_9, E2_11 .. E2_18 and E2_20 are plain boxes of the standard solutions.
constexpr std::array<std::pair<const char *, PropId<Int>>, 17> PlainAnswers{{
    {"E2_2", B::E2_2},
    {"E2_3", B::E2_3},
    {"E2_4", B::E2_4},
    {"E2_5", B::E2_5},
    {"E2_6", B::E2_6},
    {"E2_7", B::E2_7},
    {"E2_8", B::E2_8},
    {"E2_9", B::E2_9},
    {"E2_11", B::E2_11},
    {"E2_12", B::E2_12},
    {"E2_13", B::E2_13},
    {"E2_14", B::E2_14},
    {"E2_15", B::E2_15},
    {"E2_16", B::E2_16},
    {"E2_17", B::E2_17},
    {"E2_18", B::E2_18},
    {"E2_20", B::E2_20},
}};

class TEastCantonsFiller final : public IReportTableFiller {
public:
    bool Applies(const TReportProject &project, const TCalcRequest &request) const override {
        return NormOf(request.Norm) == NormSiaProof &&
               (project.Options.AnnexG || project.Options.ReportE2);
    }
    void AddTables(TReportTables &tables) override {
        tables.AddTable(EastCantonsTableName, EastCantonsFields(), false);
    }
    void Fill(TFillPoint point, const TFillContext &context) override {
        TMemTable *table = context.Tables.AddedTable(EastCantonsTableName);
        if (point != TFillPoint::Totals || !table || !context.Totals || !context.Project.Building)
            return;
        const TWeightedTotals &t = *context.Totals;
        FillEastCantonsForm(*table, *context.Project.Building, context.Project.Options.ExportE2A,
                            {t.Limit, t.ReferenceArea, t.HotWaterDemand, t.HeatingDemand});
    }
};

} // namespace

std::vector<FieldDef> EastCantonsFields() {
    std::vector<FieldDef> f{
        MakeField("BuildNb", FieldType::String, 100), MakeField("BuildObser", FieldType::Memo),
        MakeField("BuildExpla", FieldType::Memo),     MakeField("ElectricHeat", FieldType::Float),
        MakeField("VentElectr", FieldType::Float),    MakeField("Renewable", FieldType::Float),
        MakeField("Comune", FieldType::String, 100),  MakeField("E2_1a", FieldType::Boolean),
        MakeField("E2_1b", FieldType::Boolean),
    };
    for (const char *name : {"E2_2", "E2_3", "E2_4", "E2_5", "E2_6", "E2_7", "E2_8", "E2_9"})
        f.push_back(MakeField(name, FieldType::Boolean));
    f.push_back(MakeField("E2_10a", FieldType::Boolean));
    f.push_back(MakeField("E2_10b", FieldType::Boolean));
    for (const char *name :
         {"E2_11", "E2_12", "E2_13", "E2_14", "E2_15", "E2_16", "E2_17", "E2_18"})
        f.push_back(MakeField(name, FieldType::Boolean));
    for (const char *name : {"E2_19a", "E2_19b", "E2_20", "E2_21a", "E2_21b"})
        f.push_back(MakeField(name, FieldType::Boolean));
    for (const char *name :
         {"HPCover", "SurfCapt1", "SurfCapt2", "WoodStock", "WoodCover", "RejetCover"})
        f.push_back(MakeField(name, FieldType::Float));
    f.push_back(MakeField("E2_a", FieldType::Boolean));
    for (const char *name : {"SRE", "Qh", "Qw", "limit", "SurfCapt1sre", "SurfCapt2sre"})
        f.push_back(MakeField(name, FieldType::Float));
    return f;
}

long double EastCantonsLimit(int limitKind, long double limit, long double hotWater) {
    switch (limitKind) {
    case 2:
        return limit / 0.6L;
    case 3:
        return limit / 0.8L;
    case 4:
        return (hotWater * 0.2L + limit) / 0.8L;
    default:
        return limit;
    }
}

void FillEastCantonsForm(TMemTable &table, const TElement &building, bool exportE2A,
                         const TEastCantonsTotals &totals) {
    table.Clear();
    const auto *b = KindCast<const TElemBuilding>(&building);
    if (!b)
        return;
    // E2_1 chooses the part of the form: 1 the standard solutions, anything else the
    // calculated proof; the other part stays false or 0.
    const bool standard = b->Get(B::E2_1) == 1;
    const auto answer = [&](PropId<Int> id) { return standard && b->Get(id) == 1; };
    const auto standardFigure = [&](PropId<Real> id) { return standard ? D(b->Get(id)) : 0.0; };
    const auto proofFigure = [&](long double v) { return standard ? 0.0 : D(v); };
    const long double area = totals.ReferenceArea;
    // Collector area per reference area in percent; no area gives 0.
    const auto perArea = [&](PropId<Real> id) {
        return standard && area != 0 ? D(RoundTo(b->Get(id) / area * 100, 1)) : 0.0;
    };

    TNamedRow row(table);
    const auto set = [&row](std::string_view field, FieldValue value) {
        row.Set(field, std::move(value));
    };
    set("BuildNb", b->Get(B::BuildingNb));
    set("BuildObser", b->Get(B::BuildingObservations));
    set("BuildExpla", b->Get(B::BuildingExplanations));
    set("ElectricHeat", proofFigure(b->Get(B::ElectricHeatingPourc) * 100));
    set("VentElectr", proofFigure(b->Get(B::VentilationElectricNeeds)));
    set("Renewable", proofFigure(b->Get(B::RenewableContribution)));
    set("Comune", b->Get(B::batCity));
    set("E2_1a", b->Get(B::E2_1) == 1);
    set("E2_1b", b->Get(B::E2_1) == 2);
    for (const auto &[field, id] : PlainAnswers)
        set(field, answer(id));
    set("E2_10a", answer(B::E2_9) && b->Get(B::E2_10) == 1);
    set("E2_10b", answer(B::E2_9) && b->Get(B::E2_10) != 1);
    set("E2_19a", answer(B::E2_18) && b->Get(B::E2_19) == 1);
    set("E2_19b", answer(B::E2_18) && b->Get(B::E2_19) != 1);
    set("E2_21a", !standard && b->Get(B::E2_21) == 0);
    set("E2_21b", !standard && b->Get(B::E2_21) != 0);
    set("HPCover", standardFigure(B::HPCover));
    set("SurfCapt1", standardFigure(B::SurfCapt1));
    set("SurfCapt2", standardFigure(B::SurfCapt2));
    set("WoodStock", standardFigure(B::Woodstock));
    set("WoodCover", standardFigure(B::WoodCover));
    set("RejetCover", standardFigure(B::RejetCover));
    set("E2_a", !standard && exportE2A);
    set("SRE", D(area));
    set("Qh", D(totals.Heating));
    set("Qw", D(totals.HotWater));
    set("limit", D(EastCantonsLimit(b->Get(B::Type_Perf), totals.Limit, totals.HotWater)));
    set("SurfCapt1sre", perArea(B::SurfCapt1));
    set("SurfCapt2sre", perArea(B::SurfCapt2));
    row.Append();
}

std::unique_ptr<IReportTableFiller> MakeEastCantonsFiller() {
    return std::make_unique<TEastCantonsFiller>();
}

// ---- the printed forms ----------------------------------------------------------------------

namespace {

struct TFormRows {
    TReportContext &C;
    const TMemTable &Form;
    const TMemTable &Sheet;
    std::vector<TBlock> &Blocks;
    // Annex G lists only the answers given; the form E2 shows every box.
    bool OnlyTicked;

    std::string Text(const char *field) const { return CellText(Form, 0, field); }
    std::string Number(const char *field, int decimals) const {
        return NumberText(CellNumber(Form, 0, field), decimals);
    }
    void Box(const char *field, const std::string &label) const {
        const bool ticked = CellBool(Form, 0, field);
        if (ticked || !OnlyTicked)
            Blocks.push_back(CheckBox(ticked, label));
    }
};

const TMemTable &FormTable(TReportContext &c) {
    static const TMemTable empty(EastCantonsFields());
    const TMemTable *t = c.Tables.AddedTable(EastCantonsTableName);
    return t ? *t : empty;
}

void ProjectRows(TFormRows &r) {
    auto &T = r.C.Text;
    r.Blocks.push_back(Grid({{T("ProjectName", "Projet"), CellText(r.Sheet, 0, "1")},
                             {T("Place", "Localité"), CellText(r.Sheet, 0, "3")},
                             {T("E2Commune", "Commune"), r.Text("Comune")},
                             {T("E2BuildingNumber", "N° du bâtiment"), r.Text("BuildNb")},
                             {T("PermitNumber", "N° de permis"), CellText(r.Sheet, 0, "2")}}));
}

void FigureRows(TFormRows &r) {
    auto &T = r.C.Text;
    const std::string unit = " " + ReportEnergyUnit(r.C.Tables);
    r.Blocks.push_back(Heading(T("E2Figures", "Valeurs du justificatif SIA 380/1"), 2));
    r.Blocks.push_back(Grid(
        {{T("ReferenceArea", "Surface de référence énergétique AE [m²]"), r.Number("SRE", 1)},
         {T("HeatingDemand", "Besoins de chaleur pour le chauffage") + " Qh" + unit,
          r.Number("Qh", 0)},
         {T("E2Limit", "Valeur-limite pour le formulaire") + unit, r.Number("limit", 0)},
         {T("HotWaterDemand", "Besoins de chaleur pour l'eau chaude") + unit, r.Number("Qw", 0)}}));
}

void StandardSolutionRows(TFormRows &r) {
    auto &T = r.C.Text;
    std::vector<TBlock> &b = r.Blocks;
    b.push_back(Heading(T("E2Standard", "Solutions standard"), 2));
    r.Box("E2_2",
          T("E2Item2", "Amélioration de 30 % de la valeur U de tous les éléments d'enveloppe"));
    b.push_back(Paragraph(T("E2Solution2", "Meilleure isolation thermique et énergies "
                                           "renouvelables pour la production d'eau chaude"),
                          true));
    r.Box("E2_3", T("E2Item3", "Amélioration de 20 % de la valeur U de tous les éléments "
                               "d'enveloppe ainsi que:"));
    r.Box("E2_4", T("E2Item4", "Energies renouvelables pour l'eau chaude"));
    r.Box("E2_5", T("E2Item5", "Pompe à chaleur pour l'eau chaude"));
    r.Box("E2_6", T("E2Item6", "Installation solaire, surface nette des capteurs"));
    if (CellNumber(r.Form, 0, "SurfCapt1") != 0 || !r.OnlyTicked)
        b.push_back(
            Grid({{T("CollectorArea", "Surface des capteurs [m²]"), r.Number("SurfCapt1", 1)},
                  {T("E2CollectorShare", "Surface des capteurs / AE [%]"),
                   r.Number("SurfCapt1sre", 1)}}));
    b.push_back(Paragraph(
        T("E2Solution3", "Meilleure isolation thermique et ventilation mécanique"), true));
    r.Box("E2_7", T("E2Item7", "Amélioration de 20 % de la valeur U et ventilation mécanique"));
    r.Box("E2_8", T("E2Item8", "Ventilation mécanique avec récupérateur de chaleur (RC)"));
    b.push_back(Paragraph(T("E2Solution4", "Pompe à chaleur"), true));
    r.Box("E2_9", T("E2Item9", "Pompe à chaleur"));
    r.Box("E2_10a", T("E2Monovalent", "Monovalent"));
    r.Box("E2_10b", T("E2Bivalent", "Bivalent"));
    if (CellBool(r.Form, 0, "E2_9") || !r.OnlyTicked)
        b.push_back(Grid({{T("E2HeatPumpShare", "Part d'énergie couverte par la pompe à "
                                                "chaleur [%]"),
                           r.Number("HPCover", 1)}}));
    b.push_back(Paragraph(T("E2Solution5", "Chauffage au bois"), true));
    r.Box("E2_11", T("E2Item11", "Chauffage au bois"));
    r.Box("E2_12", T("E2Item12", "pour le chauffage"));
    r.Box("E2_13", T("E2Item13", "pour l'eau chaude"));
    if (CellBool(r.Form, 0, "E2_11") || !r.OnlyTicked)
        b.push_back(Grid({{T("E2WoodStock", "Stockage du bois [m³]"), r.Number("WoodStock", 1)},
                          {T("E2EnergyShare", "Part d'énergie [%]"), r.Number("WoodCover", 1)}}));
    b.push_back(Paragraph(T("E2Solution6", "Capteurs solaires pour maisons d'habitation"), true));
    r.Box("E2_14", T("E2Item14", "Capteurs solaires pour maisons d'habitation"));
    if (CellBool(r.Form, 0, "E2_14") || !r.OnlyTicked)
        b.push_back(
            Grid({{T("CollectorArea", "Surface des capteurs [m²]"), r.Number("SurfCapt2", 1)},
                  {T("E2CollectorShare", "Surface des capteurs / AE [%]"),
                   r.Number("SurfCapt2sre", 1)}}));
    b.push_back(Paragraph(T("E2Solution7", "Utilisation des rejets thermiques"), true));
    r.Box("E2_15", T("E2Item15", "Utilisation des rejets thermiques"));
    r.Box("E2_16", T("E2Item16", "Installation frigorifique"));
    r.Box("E2_17", T("E2Item17", "Processus"));
    if (CellBool(r.Form, 0, "E2_15") || !r.OnlyTicked)
        b.push_back(Grid({{T("E2EnergyShare", "Part d'énergie [%]"), r.Number("RejetCover", 1)}}));
    b.push_back(Paragraph(T("E2Solution8", "Chauffage à distance par rejets thermiques"), true));
    r.Box("E2_18", T("E2Item18", "Utilisation des rejets thermiques"));
    r.Box("E2_19a", T("E2Item19a", "Usine d'incinération des ordures"));
    r.Box("E2_19b", T("E2Item19b", "Station d'épuration (STEP)"));
    r.Box("E2_20", T("E2Item20", "Autre solution standard"));
}

void CalculatedProofRows(TFormRows &r) {
    auto &T = r.C.Text;
    std::vector<TBlock> &b = r.Blocks;
    b.push_back(Heading(T("E2Calculated", "Preuve calculée"), 2));
    b.push_back(Grid({{T("E2ElectricHeating", "Part du chauffage électrique direct de Qh [%]"),
                       r.Number("ElectricHeat", 1)},
                      {T("E2VentilationElectricity",
                         "Besoins d'électricité de la ventilation mécanique [MJ/m²]"),
                       r.Number("VentElectr", 1)},
                      {T("E2Renewable", "Contribution nette des énergies renouvelables [MJ/m²]"),
                       r.Number("Renewable", 1)}}));
    r.Box("E2_21b", T("E2Share70", "Part maximale de 70 % d'énergies non renouvelables respectée"));
    r.Box("E2_21a",
          T("E2Share70Not", "Part maximale de 70 % d'énergies non renouvelables non respectée"));
    r.Box("E2_a", T("E2Export", "Exportation vers E2.A (classeur)"));
}

void RemarkRows(TFormRows &r) {
    auto &T = r.C.Text;
    r.Blocks.push_back(Heading(T("E2Remarks", "Observations"), 2));
    r.Blocks.push_back(Paragraph(r.Text("BuildObser")));
    r.Blocks.push_back(Heading(T("E2Explanations", "Annexes / explications"), 2));
    r.Blocks.push_back(Paragraph(r.Text("BuildExpla")));
}

TReportPart BuildForm(TReportContext &c, const char *name, bool onlyTicked,
                      const std::string &title) {
    TReportPart part{name, {}};
    TFormRows r{c, FormTable(c), c.Tables[TReportTable::InformationSheet], part.Blocks, onlyTicked};
    auto &T = c.Text;
    part.Blocks.push_back(Heading(title));
    ProjectRows(r);
    FigureRows(r);
    part.Blocks.push_back(Paragraph(T("E2Procedure", "Choix de la procédure"), true));
    r.Box("E2_1a", T("E2ProcedureStandard", "Solution standard"));
    r.Box("E2_1b", T("E2ProcedureCalculated", "Preuve calculée"));
    const bool standard = CellBool(r.Form, 0, "E2_1a");
    if (standard || !onlyTicked)
        StandardSolutionRows(r);
    if (!standard || !onlyTicked)
        CalculatedProofRows(r);
    RemarkRows(r);
    part.Blocks.push_back(
        SignatureLines(T("PlaceDate", "Lieu et date:"), T("Signature", "Signature:")));
    return part;
}

} // namespace

TReportPart BuildE22008(TReportContext &c) {
    c.Text.SetContext("dmCantonModuleG.frE22008");
    return BuildForm(c, "frE22008", false,
                     c.Text("E2Title", "Formulaire E2 : part maximale d'énergies non "
                                       "renouvelables"));
}

TReportPart BuildE1EastCantons(TReportContext &c) {
    c.Text.SetContext("dmCantonModuleG.frE1EastCantons");
    return BuildForm(c, "frE1EastCantons", true,
                     c.Text("AnnexGTitle", "Annexe G : justificatif énergétique des cantons de "
                                           "l'Est"));
}

} // namespace calv
