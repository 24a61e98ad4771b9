/*
 * Collects a building's answers into a one-row table and lays that row out as the printed form.
 * The filler adds the table, and at the totals point FillTicinoSheet writes its single row;
 * BuildE1Tessin later reads row 0 back and turns it into blocks. The two halves share nothing but
 * the table and its field names, so a name has to agree in FieldOrder, in the lists that fill it
 * and in the calls that print it. Filling has to come before building the form, or the form is
 * laid out from a table without a row.
 */
#include "reports/ticino_form.h"

#include "building/building.h"
#include "building/heated_zone.h"
#include "core/kinds.h"
#include "core/toolbox/domain_codes.h"
#include "reports/report_cells.h"

#include <string_view>
#include <utility>

namespace calv {

namespace {

using B = TElemBuilding;

// A box of the form: true when the building's answer is 1.
struct TBox {
    // Must be one of the names in FieldOrder, since the table is built from that list alone.
    const char *Field;
    PropId<Int> Id;
};
// A text or a figure copied as it stands.
struct TTextCell {
    const char *Field;
    PropId<Text> Id;
};
// Kept apart from TTextCell because the property is a Real and goes into a Float field, not a Memo
// field.
struct TFigure {
    const char *Field;
    PropId<Real> Id;
};

// Boxes copied one to one from a property. bNouveau, bTrafor and the eight requirement boxes are
// missing here because FillTicinoSheet derives them from other answers. A new entry also needs a
// Boolean line in FieldOrder and a call in BuildE1Tessin to be printed.
constexpr TBox Boxes[] = {
    {"bMinergie", B::TI_MinergieBox},
    {"bart6", B::TI_Art6Box},
    {"bArt7", B::TI_Art7Box},
    {"bArt8", B::TI_Art8Box},
    {"bE1", B::TI_E1Box},
    {"bE2", B::TI_E2Box},
    {"bE3", B::TI_E3Box},
    {"bE4", B::TI_E4Box},
    {"bE5", B::TI_E5Box},
    {"bE6", B::TI_E6Box},
    {"bE7", B::TI_E7Box},
    {"bE8", B::TI_E8Box},
    {"bE9", B::TI_E9Box},
    {"bE10-0", B::TI_E10Box},
    {"bE10-1", B::TI_E10Box2},
    {"bE10-2", B::TI_E10Box3},
    {"bE11", B::TI_E11Box},
    {"bER3801", B::TI_ER3801},
    {"bER3804", B::TI_ER3804},
    {"bERRin", B::TI_ERRin},
    {"bERProv", B::TI_ERProv},
    {"bERElec", B::TI_ERElec},
};

// The field names are not uniform, as "SE3rec" beside "sE3" shows, and are repeated letter for
// letter in FieldOrder and in the printing code. sCatEdificio is the one Memo field not listed,
// because it is put together from the zones.
constexpr TTextCell Texts[] = {
    {"sMinergie", B::TI_MinergieText},
    {"sArt6", B::TI_Art6Text},
    {"sArt7", B::TI_Art7Text},
    {"sArt8", B::TI_Art8Text},
    {"sOsservazioni", B::TI_Osservazioni},
    {"sAltraSoluzione", B::TI_AltraSoluzione},
    {"sE1", B::TI_E1text},
    {"sE2", B::TI_E2Text},
    {"sE3", B::TI_E3Text},
    {"SE3rec", B::TI_E3Rec},
    {"sE4", B::TI_E4Text},
    {"sE5", B::TI_E5Text},
    {"sE7", B::TI_E7Text},
    {"sE8", B::TI_E8Text},
    {"sE9", B::TI_E9Text},
    {"sE10", B::TI_E10Text},
    {"sE11", B::TI_E11Text},
    {"sEOsserAlleg", B::TI_OsserAlleg},
};

// Covers the Float fields of FieldOrder. Field and property names can differ: fE4Box takes its
// figure from TI_E4Pot.
constexpr TFigure Figures[] = {
    {"fAltitude", B::Altitude}, {"fE3Est", B::TI_E3Est},   {"fE3funz", B::TI_E3funz},
    {"fE4Box", B::TI_E4Pot},    {"fE5Pot1", B::TI_E5Pot1}, {"fE5Pot2", B::TI_E5Pot2},
    {"fE6Fabb", B::TI_E6Fabb},  {"fE6Lim", B::TI_E6Lim},   {"fE6SRE", B::TI_E6SRE},
    {"fE10Num", B::TI_E10Num},  {"fE11Pot", B::TI_E11Pot},
};

// The eight requirement boxes, a) to h), by the answer "TI_Esigenze" 1 to 8.
constexpr const char *Requirements[] = {"bA", "bB", "bC", "cD", "bE", "bF", "bG", "bH"};

// The fields in the form's order: a name, and its type.
constexpr std::pair<const char *, FieldType> FieldOrder[] = {
    {"bNouveau", FieldType::Boolean},   {"bTrafor", FieldType::Boolean},
    {"sCatEdificio", FieldType::Memo},  {"bMinergie", FieldType::Boolean},
    {"fAltitude", FieldType::Float},    {"sMinergie", FieldType::Memo},
    {"bart6", FieldType::Boolean},      {"sArt6", FieldType::Memo},
    {"bArt7", FieldType::Boolean},      {"sArt7", FieldType::Memo},
    {"bArt8", FieldType::Boolean},      {"sArt8", FieldType::Memo},
    {"sOsservazioni", FieldType::Memo}, {"bA", FieldType::Boolean},
    {"bB", FieldType::Boolean},         {"bC", FieldType::Boolean},
    {"cD", FieldType::Boolean},         {"bE", FieldType::Boolean},
    {"bF", FieldType::Boolean},         {"bG", FieldType::Boolean},
    {"bH", FieldType::Boolean},         {"sAltraSoluzione", FieldType::Memo},
    {"bE1", FieldType::Boolean},        {"sE1", FieldType::Memo},
    {"bE2", FieldType::Boolean},        {"sE2", FieldType::Memo},
    {"bE3", FieldType::Boolean},        {"sE3", FieldType::Memo},
    {"fE3Est", FieldType::Float},       {"fE3funz", FieldType::Float},
    {"SE3rec", FieldType::Memo},        {"bE4", FieldType::Boolean},
    {"fE4Box", FieldType::Float},       {"sE4", FieldType::Memo},
    {"bE5", FieldType::Boolean},        {"fE5Pot1", FieldType::Float},
    {"fE5Pot2", FieldType::Float},      {"sE5", FieldType::Memo},
    {"bE6", FieldType::Boolean},        {"fE6Fabb", FieldType::Float},
    {"fE6Lim", FieldType::Float},       {"fE6SRE", FieldType::Float},
    {"bE7", FieldType::Boolean},        {"sE7", FieldType::Memo},
    {"bE8", FieldType::Boolean},        {"sE8", FieldType::Memo},
    {"bE9", FieldType::Boolean},        {"sE9", FieldType::Memo},
    {"bE10-0", FieldType::Boolean},     {"bE10-1", FieldType::Boolean},
    {"bE10-2", FieldType::Boolean},     {"fE10Num", FieldType::Float},
    {"sE10", FieldType::Memo},          {"bE11", FieldType::Boolean},
    {"fE11Pot", FieldType::Float},      {"sE11", FieldType::Memo},
    {"bER3801", FieldType::Boolean},    {"bER3804", FieldType::Boolean},
    {"bERRin", FieldType::Boolean},     {"bERProv", FieldType::Boolean},
    {"bERElec", FieldType::Boolean},    {"sEOsserAlleg", FieldType::Memo},
};

// Keeps no state of its own: the table is looked up by name in the context at each fill.
class TTicinoFiller final : public IReportTableFiller {
public:
    // Both conditions must hold: the option has no effect under another norm, and the proof alone
    // doesn't bring in the form.
    bool Applies(const TReportProject &project, const TCalcRequest &request) const override {
        return NormOf(request.Norm) == NormSiaProof && project.Options.DeclarationTicino;
    }
    void AddTables(TReportTables &tables) override {
        tables.AddTable(TicinoTableName, TicinoFields(), false);
    }
    // After the zones were computed.
    void Fill(TFillPoint point, const TFillContext &context) override {
        // The lookup may give null, and the project may have no building; in either case nothing
        // is filled. Calls for fill points other than Totals are ignored too, so the row is
        // written only when the totals are reached.
        TMemTable *table = context.Tables.AddedTable(TicinoTableName);
        if (point == TFillPoint::Totals && table && context.Project.Building)
            FillTicinoSheet(*table, *context.Project.Building);
    }
};

} // namespace

std::vector<FieldDef> TicinoFields() {
    std::vector<FieldDef> fields;
    for (const auto &[name, type] : FieldOrder)
        fields.push_back(MakeField(name, type));
    return fields;
}

void FillTicinoSheet(TMemTable &table, const TElement &building) {
    // Clearing comes before the kind check: filling twice still leaves one row, and an element
    // that is not a building leaves the table empty instead of keeping an old row.
    table.Clear();
    const auto *b = KindCast<const TElemBuilding>(&building);
    if (!b)
        return;
    TNamedRow row(table);
    // Takes the value as a FieldValue, so the same call serves Booleans, texts and doubles, and
    // moves it on into the row.
    const auto set = [&row](std::string_view field, FieldValue value) {
        row.Set(field, std::move(value));
    };
    // Exactly one of the two boxes is ticked: 1 means new, and any other value, 0 included, counts
    // as a conversion.
    const bool newBuilding = b->Get(B::Cat_Trv) == 1;
    set("bNouveau", newBuilding);
    set("bTrafor", !newBuilding);
    // One entry per heated zone in the building's order; two zones of the same category list it
    // twice. Elements that are not TElemZoneHeated are passed over, and without zones the text
    // stays empty.
    std::string categories;
    for (const TElement *zone : b->HeatedZones())
        if (const auto *z = KindCast<const TElemZoneHeated>(zone))
            categories += std::to_string(z->Get(TElemZoneHeated::Cat_Building)) + " - ";
    set("sCatEdificio", categories);
    // Only the answer 1 ticks a box; 0 or any other number leaves it false.
    for (const TBox &box : Boxes)
        set(box.Field, b->Get(box.Id) == 1);
    for (const TTextCell &text : Texts)
        set(text.Field, b->Get(text.Id));
    // The cast to double picks the floating-point form of FieldValue, which the Float fields are
    // written with.
    for (const TFigure &figure : Figures)
        set(figure.Field, static_cast<double>(b->Get(figure.Id)));
    // One number is spread over eight boxes, at most one of them ticked. The answer 4 is met at i
    // = 3 and ticks "cD"; 0 or 9 matches no i and leaves all eight false.
    const int requirement = b->Get(B::TI_Esigenze);
    for (int i = 0; i < 8; ++i)
        set(Requirements[i], requirement == i + 1);
    // By now the two derived boxes, the categories, the three lists and the requirements have
    // together set every field of FieldOrder, so the row goes in complete.
    row.Append();
}

std::unique_ptr<IReportTableFiller> MakeTicinoFiller() {
    return std::make_unique<TTicinoFiller>();
}

// ---- the printed form: the canton's Italian texts, never translated --------------------------

namespace {

// Reads the sheet's row 0 and appends to the block list of the part being built. It holds
// references to both, so it must not outlive either of them.
struct TSheetRows {
    const TMemTable &Sheet;
    std::vector<TBlock> &Blocks;

    std::string Text(const char *field) const { return CellText(Sheet, 0, field); }
    // The number of decimals is chosen at each call, because the sheet keeps the figure unrounded.
    std::string Number(const char *field, int decimals) const {
        return NumberText(CellNumber(Sheet, 0, field), decimals);
    }
    // Can be const although it adds a block: Blocks is a reference, and only the vector behind it
    // changes.
    void Box(const char *field, const char *label) const {
        Blocks.push_back(CheckBox(CellBool(Sheet, 0, field), label));
    }
    // A box with its remark beside it.
    void BoxWithText(const char *field, const char *label, const char *textField) const {
        // An empty remark leaves the label alone, without a trailing space. With the label "Serre
        // (Art. 8 DE):" and the remark "200 m²" the box reads "Serre (Art. 8 DE): 200 m²".
        const std::string remark = Text(textField);
        Blocks.push_back(
            CheckBox(CellBool(Sheet, 0, field),
                     remark.empty() ? std::string(label) : std::string(label) + " " + remark));
    }
};

const TMemTable &TicinoTable(TReportContext &c) {
    // Stands in when no filler added the table, so that the form can still be laid out. It is made
    // once and lives as long as the program, which keeps the returned reference valid; it has the
    // right fields but no row 0.
    static const TMemTable empty(TicinoFields());
    const TMemTable *t = c.Tables.AddedTable(TicinoTableName);
    return t ? *t : empty;
}

} // namespace

TReportPart BuildE1Tessin(TReportContext &c) {
    TReportPart part{"frE1Tessin", {}};
    // The same vector that r appends to, so direct pushes and calls on r land in one list in the
    // order written here. That order is the printed order.
    auto &b = part.Blocks;
    // The project's details come from the information sheet, whose columns are named by numbers;
    // the altitude and the categories further down come from the form's own row.
    const TMemTable &info = c.Tables[TReportTable::InformationSheet];
    const TSheetRows r{TicinoTable(c), b};
    b.push_back(Heading("Dichiarazione energetica – Cantone Ticino"));
    b.push_back(Paragraph("Pagina 1", true));
    b.push_back(Grid({{"Progetto", CellText(info, 0, "1")},
                      {"Licenza edilizia n.", CellText(info, 0, "2")},
                      {"Località", CellText(info, 0, "3")},
                      {"Committente", CellText(info, 0, "4")},
                      {"Autore del progetto", CellText(info, 0, "10")},
                      {"Autore della verifica", CellText(info, 0, "16")},
                      {"Stazione meteorologica", CellText(info, 0, "23")},
                      {"Altitudine [m]", r.Number("fAltitude", 0)},
                      {"Categoria dell'edificio (SIA 380/1)", r.Text("sCatEdificio")}}));
    b.push_back(Paragraph("Tipo di intervento:", true));
    // These two boxes are complementary in a filled row, so exactly one of them prints ticked.
    r.Box("bNouveau", "Edificio nuovo");
    r.Box("bTrafor", "Trasformazione, ampliamento o cambiamento di destinazione");
    r.BoxWithText("bMinergie", "È prevista la certificazione MINERGIE:", "sMinergie");
    r.BoxWithText("bart6", "Deroghe richieste (Art. 6 DE):", "sArt6");
    r.BoxWithText("bArt7", "Locali frigoriferi (Art. 7 DE):", "sArt7");
    r.BoxWithText("bArt8", "Serre (Art. 8 DE):", "sArt8");
    b.push_back(Grid({{"Osservazioni:", r.Text("sOsservazioni")}}));

    // Page numbers are fixed texts, so moving this break means checking the "Pagina" paragraphs on
    // both sides of it.
    b.push_back(PageBreak());
    b.push_back(Paragraph("Pagina 2", true));
    b.push_back(Heading("Esigenze accresciute a favore delle energie rinnovabili "
                        "(Art. da 9 a 11 DE)",
                        2));
    b.push_back(Paragraph("Soluzione standard secondo l'Art. 11 del DE:", true));
    // The letters a) to h) must keep the order of Requirements, since the answer's number picks
    // the box by position: 4 ticks "cD", printed as d).
    r.Box("bA", "a) isolamento termico rinforzato -30%");
    r.Box("bB", "b) isolamento termico rinforzato -20% e energia rinnovabile");
    r.Box("bC", "c) isolamento termico rinforzato e ventilazione meccanica");
    r.Box("cD", "d) pompa di calore");
    r.Box("bE", "e) riscaldamento a legna");
    r.Box("bF", "f) collettori solari");
    r.Box("bG", "g) utilizzazione calore residuo");
    r.Box("bH", "h) riscaldamento a distanza");
    b.push_back(Grid({{"Altra soluzione (allegare verifica):", r.Text("sAltraSoluzione")}}));

    b.push_back(Heading("Esigenze per le installazioni (Art. da 12 a 25 DE)", 2));
    r.BoxWithText("bE1", "Scaldacqua e accumulatori di calore:", "sE1");
    r.BoxWithText("bE2", "Distribuzione di calore:", "sE2");
    r.BoxWithText("bE3", "Installazione di ventilazione:", "sE3");
    // The figures belong to the ventilation box above: its remark stands beside the box, while
    // flow, hours and heat recovery follow in a grid.
    b.push_back(Grid({{"Estrazione [m³/h]", r.Number("fE3Est", 0)},
                      {"Funzionamento [h/a]", r.Number("fE3funz", 1)},
                      {"Recupero del calore", r.Text("SE3rec")}}));
    // A plain box here, because its text sE4 is printed under a caption of its own in the grid
    // below.
    r.Box("bE4", "Installazione di raffreddamento e/o umidificazione:");
    b.push_back(
        Grid({{"Potenza [kW]", r.Number("fE4Box", 1)}, {"Prova del bisogno", r.Text("sE4")}}));
    r.Box("bE5", "Riscaldamento fisso a resistenza elettrica:");
    b.push_back(Grid({{"Potenza termica [kW]", r.Number("fE5Pot1", 1)},
                      {"Potenza termica specifica [W/m² SRE]", r.Number("fE5Pot2", 1)},
                      {"Deroga richiesta", r.Text("sE5")}}));
    r.Box("bE6", "Valori limite per il fabbisogno di elettricità:");
    // Printed as area, limit and computed demand, an order that differs from FieldOrder; the
    // lookup goes by name, so the two orders are independent.
    b.push_back(
        Grid({{"SRE [m²]", r.Number("fE6SRE", 1)},
              {"Limite del fabbisogno di elettricità SIA 380/4 [MJ/m²a]", r.Number("fE6Lim", 1)},
              {"Fabbisogno calcolato [MJ/m²a]", r.Number("fE6Fabb", 1)}}));
    r.BoxWithText("bE7", "Riscaldamento all'aperto:", "sE7");
    r.BoxWithText("bE8", "Piscina all'aria aperta riscaldata:", "sE8");
    r.BoxWithText("bE9", "Uso calore residuo:", "sE9");
    // Three separate answers: this box and the two below the number of users are each read from
    // their own field, and ticking one does not tick another.
    r.Box("bE10-0", "Conteggio individuale:");
    b.push_back(Grid({{"Numero di utenti", r.Number("fE10Num", 0)}}));
    r.Box("bE10-1", "Riscaldamento");
    r.Box("bE10-2", "Acqua calda");
    b.push_back(Grid({{"Deroga richiesta", r.Text("sE10")}}));
    r.Box("bE11", "Impianto per la produzione di elettricità alimentato con combustibile "
                  "fossile:");
    b.push_back(Grid({{"Potenza elettrica [kW]", r.Number("fE11Pot", 1)},
                      {"Destinazione del calore", r.Text("sE11")}}));

    b.push_back(Heading("Richieste di differimento", 2));
    // Each of these boxes has its own property, so several can be ticked together, unlike the
    // requirements a) to h).
    r.Box("bER3801", "Verifica SIA 380/1");
    r.Box("bER3804", "Verifica SIA 380/4");
    r.Box("bERRin", "Verifica delle esigenze accresciute a favore delle energie rinnovabili");
    r.Box("bERProv", "Prova del bisogno di raffreddamento e/o umidificazione");
    r.Box("bERElec", "Verifica potenza specifica necessaria per il riscaldamento elettrico");
    b.push_back(Heading("Osservazioni e allegati", 2));
    // Pushed even when the text is empty, so the heading above is always followed by its
    // paragraph.
    b.push_back(Paragraph(r.Text("sEOsserAlleg")));
    b.push_back(SignatureLines("Luogo e data:", "Firma:"));
    return part;
}

} // namespace calv
