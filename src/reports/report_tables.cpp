#include "reports/report_tables.h"

#include "core/toolbox/error.h"

#include <limits>
#include <span>
#include <utility>

namespace calv {

namespace {

// S text (size 0: 20 characters), F real, I integer, A auto-increment, B Boolean, G picture.
struct TCol {
    const char *Name;
    char Type;
    int Size = 0;
};

constexpr TCol InformationSheetCols[] = {
    {"1", 'S', 128},
    {"2", 'S', 128},
    {"3", 'S', 128},
    {"4", 'S', 128},
    {"5", 'S', 128},
    {"6", 'S', 128},
    {"7", 'S', 128},
    {"8", 'S', 128},
    {"9", 'S', 128},
    {"10", 'S', 128},
    {"11", 'S', 128},
    {"12", 'S', 128},
    {"13", 'S', 128},
    {"14", 'S', 128},
    {"15", 'S', 128},
    {"16", 'S', 128},
    {"17", 'S', 128},
    {"18", 'S', 128},
    {"19", 'S', 128},
    {"20", 'S', 128},
    {"21", 'S', 128},
    {"22", 'S', 128},
    {"23", 'S', 128},
    {"24", 'F'},
    {"25", 'F'},
    {"26", 'F'},
    {"27", 'F'},
    {"28", 'S'},
    {"29", 'F'},
    {"CorCH", 'F'},
    {"RappTransSRE", 'F'},
    {"txt28", 'S', 50},
    {"CibleLimite", 'S', 100},
    {"ZoneChauffeSolaire", 'S', 200},
    {"30", 'S', 100},
    {"TempExtMin", 'F'},
    {"SRE0", 'F'},
    {"MinQh", 'F'},
    {"Airchange", 'F'},
    {"TxtLimitCible", 'S', 100},
    {"imLogo", 'G'},
    {"ApplicationNameVersion", 'S', 100},
    {"projectfilename", 'S', 150},
    {"QhTitle", 'S', 10},
    {"MJkWh", 'S', 10},
    {"ZoneClimatique", 'S', 5},
    {"GG", 'F'},
    {"FEP", 'F'},
    {"QhkWh", 'F'},
    {"FEPLimite", 'F'},
    {"TotSolar", 'F'},
    {"Canton", 'S', 30},
    {"sFirrst", 'S', 20},
    {"sLast", 'S', 20},
    {"Tipo1", 'F'},
    {"Tipo2", 'F'},
    {"Tipo3", 'F'},
    {"Tipo4", 'F'},
    {"Tipo5", 'F'},
    {"FEPLimiteVol", 'F'},
    {"VolumeBrut", 'F'},
    {"BiggestShading", 'F'},
    {"LinearLength", 'F'},
    {"FloorHeat", 'S', 10},
    {"bFloorHeat", 'B'},
    {"FloorHeatTemp", 'F'},
    {"RegulationTemp", 'F'},
    {"RegulationName", 'S', 400},
    {"28b", 'B'},
    {"Cat_Trv", 'I'},
    {"bLux", 'B'},
};

constexpr TCol ZoneAreaCols[] = {
    {"idHeatedZone", 'I'}, {"ZoneName", 'S', 20}, {"Category", 'S', 64}, {"NbCategory", 'I'},
    {"SRE0", 'F'},         {"SRE", 'F'},          {"ASRE", 'F'},         {"CH", 'F'},
    {"Volume_Net", 'F'},   {"SurfWinDoor", 'F'},  {"DebitVentila", 'F'}, {"ReducHeatLux", 'F'},
    {"VolumeLux", 'F'},    {"AVeLux", 'F'},
};

constexpr TCol EnveloppeAreaCols[] = {
    {"idEnvArea", 'A'},         {"idHeatedZone", 'I'},      {"Name", 'S', 200}, {"Contreext", 'F'},
    {"ContreNonChauSans", 'F'}, {"ContreNonChauAvec", 'F'}, {"TerSans", 'F'},   {"TerAvec", 'F'},
    {"Chauffee", 'F'},          {"TotalSans", 'F'},         {"TotalAvec", 'F'},
};

constexpr TCol SurfaceHeightCols[] = {
    {"idSurfHei", 'A'}, {"idHeatedZone", 'I'}, {"Name", 'S', 200}, {"SRE0", 'F'},
    {"SRE", 'F'},       {"Volume_Brut", 'F'},  {"Height", 'F'},
};

constexpr TCol MonthThermalBalanceCols[] = {
    {"idMonth", 'A'}, {"monthNo", 'I'}, {"idHeatedZone", 'I'}, {"Month", 'S', 30},
    {"Qt", 'F'},      {"Qv", 'F'},      {"Qi", 'F'},           {"Qs", 'F'},
    {"Qtot", 'F'},    {"Qg", 'F'},      {"Qh", 'F'},
};

constexpr TCol EnveloppeElementsCols[] = {
    {"idEnveloppe", 'A'}, {"Level", 'I'},      {"NameItem", 'S', 50},  {"Code", 'S', 20},
    {"UValue", 'F'},      {"GValue", 'F'},     {"Area", 'F'},          {"B", 'F'},
    {"AbU", 'F'},         {"Models", 'S', 20}, {"Adjacient", 'S', 50}, {"Orientation", 'F'},
    {"Inclinaison", 'F'}, {"NbElem", 'I'},     {"Pertes", 'F'},        {"GpValue", 'F'},
};

constexpr TCol ThermaLinearbridgeCols[] = {
    {"idElement", 'A'}, {"Designation", 'S', 50}, {"Code", 'S', 2},
    {"Value", 'F'},     {"Length", 'F'},          {"mphi", 'F'},
    {"b", 'F'},         {"ParentName", 'S', 100}, {"pertes", 'F'},
    {"NbElem", 'I'},
};

constexpr TCol ThermalPonctuelBridgeCols[] = {
    {"idElement", 'A'}, {"Designation", 'S', 50}, {"Code", 'S', 2},
    {"Value", 'F'},     {"Numbers", 'I'},         {"mchi", 'F'},
    {"b", 'F'},         {"ParentName", 'S', 100}, {"pertes", 'F'},
};

constexpr TCol SpecialEntryCols[] = {
    {"idHeatedZone", 'A'}, {"ThermalName", 'S', 128},
    {"Cap_Therm", 'F'},    {"Fg", 'F'},
    {"MaxTetah", 'F'},     {"Tetah", 'F'},
    {"iFG", 'I'},          {"VEBF", 'F'},
    {"Area", 'F'},         {"ReducHeatLux", 'F'},
};

constexpr TCol ThermalBalanceCols[] = {
    {"idHeatedZone", 'A'},
    {"ZoneName", 'S', 128},
    {"Qt", 'F'},
    {"Qv", 'F'},
    {"Qi", 'F'},
    {"Qs", 'F'},
    {"Qg", 'F'},
    {"Qh", 'F'},
    {"CH", 'F'},
    {"Qww", 'F'},
    {"SRE", 'F'},
    {"PowerNeeds", 'F'},
    {"PowerNeedsECS", 'F'},
    {"PowerNeedsm2", 'F'},
    {"PowerNeedsECSm2", 'F'},
    {"SolarGains1", 'F'},
    {"SolarGains2", 'F'},
    {"Qh1", 'F'},
    {"Qh2", 'F'},
    {"HeatHTij", 'F'},
    {"Heatig", 'F'},
    {"HeatHTiue", 'F'},
    {"HeatHTie", 'F'},
    {"HeatVent", 'F'},
    {"QhMinergie", 'F'},
    {"DebVent", 'F'},
    {"HeatHBoost", 'F'},
    {"CHMinergie", 'F'},
};

constexpr TCol ComparaisonCols[] = {
    {"idHeatedZone", 'A'}, {"NameHeatedZone", 'S', 128},
    {"SRE", 'F'},          {"TInt", 'F'},
    {"PArea", 'F'},        {"Qp", 'F'},
    {"PPresence", 'F'},    {"Qe", 'F'},
    {"fe", 'F'},           {"VSRE0", 'F'},
    {"PowerNeeds", 'F'},   {"PowerNeedsECS", 'F'},
};

constexpr TCol MinergiePCols[] = {
    {"idHeatedZone", 'A'}, {"AreaB", 'F'}, {"AreaE", 'F'},  {"Qmp", 'F'},          {"Qeff", 'F'},
    {"Power", 'F'},        {"Airmp", 'F'}, {"AirEff", 'F'}, {"ZoneName", 'S', 20},
};

constexpr TCol MinergiePInformationCols[] = {
    {"1", 'F'}, {"2", 'F'}, {"3", 'F'}, {"4", 'F'}, {"5", 'F'},
    {"6", 'F'}, {"7", 'F'}, {"8", 'F'}, {"9", 'F'},
};

constexpr TCol MinergieValLimiteCols[] = {
    {"CatOuv", 'S', 20}, {"NameCatOuvr", 'S', 40}, {"Area", 'F'},
    {"Moins1990", 'F'},  {"More1990", 'F'},
};

constexpr TCol SolarInfoCols[] = {
    {"T_min", 'F'}, {"T_max", 'F'}, {"Volume", 'F'}, {"Surface", 'F'}};

constexpr TCol IntermittentCols[] = {
    {"idZoneHeated", 'A'}, {"ZoneName", 'S', 20}, {"IntNone", 'B'}, {"IntCutOff", 'B'},
    {"IntRedPower", 'B'},  {"IntSetBack", 'B'},   {"Hics", 'F'},    {"OptRel", 'B'},
    {"ElecHeat", 'B'},     {"DayMin", 'F'},       {"WeMin", 'F'},   {"DayTo", 'F'},
    {"WeTo", 'F'},         {"DayTemp", 'F'},      {"WeTemp", 'F'},  {"Power", 'F'},
};

constexpr TCol E1Cols[] = {
    {"Altitude", 'F'},
    {"Non", 'B'},
    {"Oui", 'B'},
    {"SurfFenPPortes", 'F'},
    {"Nouvelle", 'B'},
    {"Transformation", 'B'},
    {"Agrandissement", 'B'},
    {"Changementdaff", 'B'},
    {"SRE1", 'I'},
    {"SRE2", 'I'},
    {"SRE3", 'I'},
    {"SRE4", 'I'},
    {"SRETOT", 'I'},
    {"Rapport", 'F'},
    {"scat1", 'S', 50},
    {"scat2", 'S', 50},
    {"scat3", 'S', 50},
    {"scat4", 'S', 50},
    {"Regul1", 'B'},
    {"Regul2", 'B'},
    {"Regul3", 'B'},
    {"totalSurface", 'F'},
};

constexpr TCol ModelsWallCols[] = {
    {"idModel", 'I'},       {"UValueWith", 'F'},  {"UValueWithout", 'F'},  {"LengthThermal", 'F'},
    {"UvalueThermal", 'F'}, {"TypeThermal", 'I'}, {"IntT", 'F'},           {"ExtT", 'F'},
    {"IntHR", 'F'},         {"ExtHR", 'F'},       {"VentilatedWall", 'B'},
};

constexpr TCol ModelWallsCouchesCols[] = {
    {"idElem", 'A'}, {"idModel", 'I'},   {"NameMat", 'S', 100},
    {"UMat", 'F'},   {"LenghtMat", 'F'}, {"Temp", 'F'},
    {"PH2O", 'F'},   {"PSat", 'F'},      {"EpaissTot", 'F'},
};

constexpr TCol ModelsWindowCols[] = {
    {"idModel", 'A'},    {"GlzName", 'S', 100},   {"GlzGg", 'F'},        {"GlzGp", 'F'},
    {"GlzU", 'F'},       {"Crtn_Fraction", 'F'},  {"Frm_Fraction", 'F'}, {"Frm_U_Value1", 'F'},
    {"Lenght1", 'F'},    {"UValueLin1", 'F'},     {"Shd_Factor", 'F'},   {"LongGauche", 'F'},
    {"LongDroite", 'F'}, {"DistGauche", 'F'},     {"DistDroite", 'F'},   {"LargFene", 'F'},
    {"Distsur", 'F'},    {"Longsur", 'F'},        {"HautFen", 'F'},      {"Angle", 'F'},
    {"norme", 'S', 20},  {"producteur", 'S', 25}, {"Fs1", 'F'},          {"Fs2", 'F'},
    {"Fs3", 'F'},
};

FieldDef Field(std::string name, char type, int size) {
    switch (type) {
    case 'S':
        return MakeField(std::move(name), FieldType::String, size > 0 ? size : 20);
    case 'F':
        return MakeField(std::move(name), FieldType::Float);
    case 'I':
        return MakeField(std::move(name), FieldType::Integer);
    case 'A':
        return MakeField(std::move(name), FieldType::AutoInc);
    case 'B':
        return MakeField(std::move(name), FieldType::Boolean);
    default:
        return MakeField(std::move(name), FieldType::Blob);
    }
}

std::vector<FieldDef> Fields(std::span<const TCol> cols) {
    std::vector<FieldDef> out;
    out.reserve(cols.size());
    for (const TCol &c : cols)
        out.push_back(Field(c.Name, c.Type, c.Size));
    return out;
}

// Eight groups of eleven columns: roof, the eight wall orientations, floor, total.
std::vector<FieldDef> BFactorFields() {
    static constexpr const char *Columns[] = {"R",  "N", "NE", "E", "SE",   "S",
                                              "SW", "W", "NW", "F", "Total"};
    std::vector<FieldDef> out{Field("idEnveloppe", 'A', 0), Field("idHeatedZone", 'I', 0)};
    for (int g = 1; g <= 8; ++g)
        for (const char *c : Columns)
            out.push_back(Field(c + std::to_string(g), 'F', 0));
    out.push_back(Field("RTransSRE", 'F', 0));
    out.push_back(Field("SRE", 'F', 0));
    return out;
}

// "a1" to "a81", "b82" to "b114": texts of 20 characters but for the wide "a1" and "a70" and
// the check boxes.
std::vector<FieldDef> MinergieFields() {
    static constexpr int Booleans[] = {34, 35, 36, 47, 48, 49, 50, 53, 54,  55,
                                       56, 59, 60, 61, 62, 71, 72, 73, 111, 112};
    std::vector<FieldDef> out;
    for (int i = 1; i <= 114; ++i) {
        const std::string name = (i <= 81 ? "a" : "b") + std::to_string(i);
        bool boolean = false;
        for (int b : Booleans)
            boolean = boolean || b == i;
        out.push_back(Field(name, boolean ? 'B' : 'S', i == 1 ? 200 : i == 70 ? 100 : 20));
    }
    return out;
}

// C0 the month, C1 to C11 the figures.
std::vector<FieldDef> ActifSolarFields() {
    std::vector<FieldDef> out{Field("C0", 'I', 0)};
    for (int i = 1; i <= 11; ++i)
        out.push_back(Field("C" + std::to_string(i), 'F', 0));
    return out;
}

constexpr std::string_view Names[ReportTableCount] = {
    "kbmInformationSheet",
    "kbmZoneArea",
    "kbmEnveloppeArea",
    "kbmBFactor",
    "kbmSurfaceHeight",
    "kbmMonthThermalBalance",
    "kbmEnveloppeElements",
    "kbmThermaLinearbridge",
    "kbmThermalPonctuelBridge",
    "kbmSpecialEntry",
    "kbmThermalBalance",
    "kbmThermalBalanceMinergie",
    "kbmComparaison",
    "kbmMinergieP",
    "kbmMinergiePInformation",
    "kbmMinergie",
    "kbmMinergieValLimite",
    "kbmActifSolar_1",
    "kbmActifSolar_2",
    "kbmSolarInfo",
    "kbmIntermittent",
    "kbmE1",
    "kbmModelsWall",
    "kbmModelWallsCouches",
    "kbmModelsWindow",
};

const char *TypeName(FieldType type) {
    switch (type) {
    case FieldType::Integer:
        return "Integer";
    case FieldType::AutoInc:
        return "AutoInc";
    case FieldType::Float:
        return "Float";
    case FieldType::Boolean:
        return "Boolean";
    case FieldType::Blob:
        return "Graphic";
    case FieldType::Memo:
        return "Memo";
    default:
        return "String";
    }
}

int DataSize(const FieldDef &f) {
    switch (f.type) {
    case FieldType::Integer:
    case FieldType::AutoInc:
        return 4;
    case FieldType::Float:
        return 8;
    case FieldType::Boolean:
        return 2;
    case FieldType::Blob:
    case FieldType::Memo:
        return 0;
    default:
        return f.size + 1;
    }
}

} // namespace

const std::array<TReportTable, 24> BatchTableOrder = {
    TReportTable::InformationSheet,
    TReportTable::ZoneArea,
    TReportTable::EnveloppeElements,
    TReportTable::BFactor,
    TReportTable::ThermaLinearbridge,
    TReportTable::ThermalPonctuelBridge,
    TReportTable::SpecialEntry,
    TReportTable::ThermalBalance,
    TReportTable::Comparaison,
    TReportTable::EnveloppeArea,
    TReportTable::SolarInfo,
    TReportTable::ActifSolar_1,
    TReportTable::ActifSolar_2,
    TReportTable::MinergieValLimite,
    TReportTable::MonthThermalBalance,
    TReportTable::ModelsWall,
    TReportTable::ModelWallsCouches,
    TReportTable::ModelsWindow,
    TReportTable::Intermittent,
    TReportTable::Minergie,
    TReportTable::MinergieP,
    TReportTable::MinergiePInformation,
    TReportTable::ThermalBalanceMinergie,
    TReportTable::E1,
};

std::string_view ReportTableName(TReportTable table) {
    return Names[static_cast<std::size_t>(table)];
}

std::vector<FieldDef> ReportTableFields(TReportTable table) {
    switch (table) {
    case TReportTable::InformationSheet:
        return Fields(InformationSheetCols);
    case TReportTable::ZoneArea:
        return Fields(ZoneAreaCols);
    case TReportTable::EnveloppeArea:
        return Fields(EnveloppeAreaCols);
    case TReportTable::BFactor:
        return BFactorFields();
    case TReportTable::SurfaceHeight:
        return Fields(SurfaceHeightCols);
    case TReportTable::MonthThermalBalance:
        return Fields(MonthThermalBalanceCols);
    case TReportTable::EnveloppeElements:
        return Fields(EnveloppeElementsCols);
    case TReportTable::ThermaLinearbridge:
        return Fields(ThermaLinearbridgeCols);
    case TReportTable::ThermalPonctuelBridge:
        return Fields(ThermalPonctuelBridgeCols);
    case TReportTable::SpecialEntry:
        return Fields(SpecialEntryCols);
    case TReportTable::ThermalBalance:
    case TReportTable::ThermalBalanceMinergie:
        return Fields(ThermalBalanceCols);
    case TReportTable::Comparaison:
        return Fields(ComparaisonCols);
    case TReportTable::MinergieP:
        return Fields(MinergiePCols);
    case TReportTable::MinergiePInformation:
        return Fields(MinergiePInformationCols);
    case TReportTable::Minergie:
        return MinergieFields();
    case TReportTable::MinergieValLimite:
        return Fields(MinergieValLimiteCols);
    case TReportTable::ActifSolar_1:
    case TReportTable::ActifSolar_2:
        return ActifSolarFields();
    case TReportTable::SolarInfo:
        return Fields(SolarInfoCols);
    case TReportTable::Intermittent:
        return Fields(IntermittentCols);
    case TReportTable::E1:
        return Fields(E1Cols);
    case TReportTable::ModelsWall:
        return Fields(ModelsWallCols);
    case TReportTable::ModelWallsCouches:
        return Fields(ModelWallsCouchesCols);
    case TReportTable::ModelsWindow:
        return Fields(ModelsWindowCols);
    }
    return {};
}

std::string ColumnsText(const TMemTable &table) {
    std::string out;
    for (const FieldDef &f : table.Fields()) {
        if (!out.empty())
            out += ',';
        out += f.name + '[' + TypeName(f.type) + ';' + std::to_string(DataSize(f)) + ']';
    }
    return out;
}

namespace {

// Where a text cut to size characters ends, in bytes.
std::size_t CutEnd(std::string_view text, std::size_t size) {
    std::size_t count = 0;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // A character starts at every byte that is not a continuation byte.
        if ((static_cast<unsigned char>(text[i]) & 0xC0) != 0x80 && count++ == size)
            return i;
    }
    return text.size();
}

} // namespace

std::string CutText(std::string_view text, std::size_t size) {
    return std::string(text.substr(0, CutEnd(text, size)));
}

TReportTables::TReportTables() {
    for (std::size_t i = 0; i < ReportTableCount; ++i) {
        m_tables[i].SetFields(ReportTableFields(static_cast<TReportTable>(i)));
        for (std::size_t f = 0; f < m_tables[i].FieldCount(); ++f)
            m_columns[i].emplace(m_tables[i].Field(f).name, f);
    }
}

std::size_t TReportTables::Column(TReportTable table, std::string_view field) const {
    const auto &columns = m_columns[Index(table)];
    const auto it = columns.find(field);
    // Any other spelling as the table finds it (letter case ignored), or its error.
    return it != columns.end() ? it->second : (*this)[table].FieldIndex(field);
}

void TReportTables::Set(TReportTable table, std::size_t row, std::string_view field,
                        FieldValue value) {
    TMemTable &t = (*this)[table];
    const std::size_t index = Column(table, field);
    const FieldDef &f = t.Field(index);
    if (f.type == FieldType::String)
        if (const auto *text = std::get_if<std::string>(&value))
            value = CutText(*text, static_cast<std::size_t>(f.size));
    t.SetValue(row, index, std::move(value));
}

std::size_t TReportTables::Append(TReportTable table, const TRowValues &values) {
    TMemTable &t = (*this)[table];
    // Each value converted straight into its column; only a text longer than its column is
    // copied to be cut. A value that does not fit goes the general way, which names it.
    std::vector<FieldValue> row(t.FieldCount());
    // The fillers mostly name the columns in their declared order: the next column is tried
    // before the look-up.
    std::size_t next = 0;
    for (const auto &[name, value] : values) {
        const std::size_t i =
            next < row.size() && t.Field(next).name == name ? next : Column(table, name);
        next = i + 1;
        const FieldDef &f = t.Field(i);
        const FieldValue *in = &value;
        FieldValue cut;
        if (f.type == FieldType::String)
            if (const auto *text = std::get_if<std::string>(&value))
                if (const std::size_t end = CutEnd(*text, static_cast<std::size_t>(f.size));
                    end < text->size()) {
                    cut = text->substr(0, end);
                    in = &cut;
                }
        if (!TMemTable::ConvertValue(f.type, *in, row[i]))
            return AppendChecked(table, values);
    }
    return t.AppendTypedRow(std::move(row));
}

std::size_t TReportTables::AppendChecked(TReportTable table, const TRowValues &values) {
    TMemTable &t = (*this)[table];
    std::vector<FieldValue> row(t.FieldCount());
    for (const auto &[name, value] : values)
        row[Column(table, name)] = value;
    for (std::size_t i = 0; i < row.size(); ++i)
        if (t.Field(i).type == FieldType::String)
            if (const auto *text = std::get_if<std::string>(&row[i]))
                row[i] = CutText(*text, static_cast<std::size_t>(t.Field(i).size));
    return t.AppendValues(row);
}

void TReportTables::SetExact(TReportTable table, std::size_t row, std::string_view field,
                             double value) {
    auto &columns = m_exact[Index(table)];
    auto it = columns.find(field);
    if (it == columns.end())
        it = columns.emplace(std::string(field), std::vector<double>()).first;
    std::vector<double> &values = it->second;
    if (values.size() <= row)
        values.resize(row + 1, std::numeric_limits<double>::quiet_NaN());
    values[row] = value;
}

TMemTable &TReportTables::AddTable(std::string name, const std::vector<FieldDef> &fields,
                                   bool inBatchFile) {
    if (AddedTable(name))
        throw Error("The report table \"" + name + "\" cannot be added twice");
    TMemTable table;
    table.SetFields(fields);
    if (!inBatchFile)
        m_reportOnly.push_back(name);
    m_added.emplace_back(std::move(name), std::move(table));
    return m_added.back().second;
}

const TMemTable *TReportTables::AddedTable(std::string_view name) const {
    for (const auto &[n, table] : m_added)
        if (n == name)
            return &table;
    return nullptr;
}

bool TReportTables::InBatchFile(std::string_view name) const {
    for (const std::string &n : m_reportOnly)
        if (n == name)
            return false;
    return AddedTable(name) != nullptr;
}

TMemTable *TReportTables::AddedTable(std::string_view name) {
    return const_cast<TMemTable *>(std::as_const(*this).AddedTable(name));
}

void TReportTables::ClearForFilling() {
    for (std::size_t i = 0; i < ReportTableCount; ++i) {
        const auto table = static_cast<TReportTable>(i);
        if (table != TReportTable::ThermalBalanceMinergie && table != TReportTable::MinergieP &&
            table != TReportTable::MinergiePInformation) {
            m_tables[i].Clear();
            m_exact[i].clear();
        }
    }
    for (auto &[name, table] : m_added)
        table.Clear();
}

void TReportTables::ClearMinergie() {
    for (TReportTable table : {TReportTable::ThermalBalanceMinergie, TReportTable::MinergieP,
                               TReportTable::MinergiePInformation}) {
        (*this)[table].Clear();
        m_exact[Index(table)].clear();
    }
}

void TReportTables::SetVerdictTexts(std::string respected, std::string notRespected) {
    m_respected = std::move(respected);
    m_notRespected = std::move(notRespected);
}

void TReportTables::RefreshDerived() {
    TMemTable &sheet = (*this)[TReportTable::InformationSheet];
    for (std::size_t row = 0; row < sheet.RowCount(); ++row) {
        const std::string verdict = sheet.AsString(row, "28");
        const char c = verdict.empty() ? '\0' : verdict[0];
        const bool respected = c == 'T' || c == 't' || c == 'Y' || c == 'y';
        Set(TReportTable::InformationSheet, row, "txt28", respected ? m_respected : m_notRespected);
    }
}

} // namespace calv
