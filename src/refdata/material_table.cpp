// The material table and the group table that the material windows show, and the table files.
#include "refdata/material.h"

#include "core/toolbox/error.h"
#include "core/toolbox/table_file.h"

#include <algorithm>
#include <array>
#include <cstdint>
#include <iterator>
#include <limits>
#include <optional>

namespace calv {

namespace {

// Name columns bound by position to the names: the letters of the column names do not decide.
constexpr const char *NameColumns[4] = {"Name_F", "Name_D", "Name_I", "Name_E"};

// Saturates instead of wrapping: a 64-bit value of 3000000000 becomes 2147483647, not a negative
// number.
std::int32_t ClampInt(std::int64_t v) {
    return static_cast<std::int32_t>(std::clamp<std::int64_t>(
        v, std::numeric_limits<std::int32_t>::min(), std::numeric_limits<std::int32_t>::max()));
}

// Without the column nothing is written and no error is raised, so callers can pass tables that
// have just some of the material columns.
void SetIfPresent(TMemTable &table, std::size_t row, std::string_view field, FieldValue value) {
    if (const auto f = table.FindField(field))
        table.SetValue(row, *f, std::move(value));
}

// The default stands in for a missing column, not for an empty cell: once the column exists, the
// result is whatever AsString gives for the cell.
std::string TextOr(const TMemTable &table, std::size_t row, std::string_view field,
                   const std::string &def) {
    const auto f = table.FindField(field);
    return f ? table.AsString(row, *f) : def;
}

long double RealOr0(const TMemTable &table, std::size_t row, std::string_view field) {
    const auto f = table.FindField(field);
    return f ? static_cast<long double>(table.AsFloat(row, *f)) : 0.0L;
}

// The table hands out 64-bit integers while the material fields are 32-bit, hence the clamp; a
// missing column reads as 0.
std::int32_t IntOr0(const TMemTable &table, std::size_t row, std::string_view field) {
    const auto f = table.FindField(field);
    return f ? ClampInt(table.AsInteger(row, *f)) : 0;
}

} // namespace

// AppendRowAt finds its target columns by name, so it does not depend on the order here. The width
// of 255 for name is the one LoadTableFile gives to older files.
std::vector<FieldDef> MaterialTableFields() {
    using FT = FieldType;
    return {
        MakeField("uqId", FT::String, 150),     MakeField("OldNumber", FT::String, 6),
        MakeField("Name_F", FT::String, 100),   MakeField("Name_D", FT::String, 100),
        MakeField("Name_I", FT::String, 100),   MakeField("Name_E", FT::String, 100),
        MakeField("idGroup", FT::Integer),      MakeField("Reference", FT::String, 50),
        MakeField("Density", FT::Float),        MakeField("Conductivity", FT::Float),
        MakeField("Spec_Heat", FT::Float),      MakeField("Mu_Min", FT::Float),
        MakeField("Mu_Max", FT::Float),         MakeField("Emissivity", FT::Float),
        MakeField("En_Content", FT::Float),     MakeField("Porosity", FT::Float),
        MakeField("Allwd_Moisture", FT::Float), MakeField("BackQBColor", FT::Integer),
        MakeField("FillCStyle", FT::Integer),   MakeField("FixedThickness", FT::Float),
        MakeField("Code1", FT::Integer),        MakeField("Code2", FT::Integer),
        MakeField("Locked", FT::Boolean),       MakeField("ObjRef", FT::Integer),
        MakeField("SrcType", FT::Integer),      MakeField("name", FT::String, 255),
        MakeField("LCACode", FT::String, 150),
    };
}

// FillGroupTable appends its values by position, so the order must stay index, group name,
// translated name.
std::vector<FieldDef> GroupTableFields() {
    return {MakeField("idGroup", FieldType::Integer),
            MakeField("GroupeName", FieldType::String, 15),
            MakeField("Name", FieldType::String, 40)};
}

void LoadTableFile(const std::string &fileName, TMemTable &table) {
    ReadTableFile(fileName, table);
    // Older files defined a 100-character name column; texts are never cut here, so only the
    // declared width is brought up to date (the library folder is read-only, nothing is
    // written back).
    if (const auto f = table.FindField("name"); f && table.Field(*f).size == 100)
        table.SetFieldSize(*f, 255);
}

// ---- object references -------------------------------------------------------------------------

TMaterial *TMaterialList::MaterialOfRow(const TMemTable &table, std::size_t row) const {
    EnsureLoaded();
    const auto f = table.FindField("uqId");
    // A table without a uqId column or a row past the end gives nullptr, so callers have to test
    // the result before using it.
    if (!f || row >= table.RowCount())
        return nullptr;
    // The cell is normalised before the lookup: " ab12 " is searched as "AB12".
    return FindId(UpperCase(TrimBlanks(table.AsString(row, *f))));
}

// ---- group table -------------------------------------------------------------------------------

void TMaterialList::FillGroupTable(TMemTable &groupTable) const {
    EnsureLoaded();
    groupTable.SetFields(GroupTableFields());
    groupTable.Sort("idGroup");
    // The idGroup written is the position of the group in the list, the number that a material's
    // idGroup is compared with elsewhere.
    for (int i = 0; i < GroupCount(); ++i)
        groupTable.AppendValues(
            {static_cast<std::int64_t>(i), GroupName(i), TranslatedGroupName(i)});
}

// The index travels with the translated name, so a caller can sort the pairs by text, as the layer
// material dialog does, and still know which group each one means.
std::vector<std::pair<std::string, int>> TMaterialList::GroupNamesList() const {
    EnsureLoaded();
    std::vector<std::pair<std::string, int>> out;
    for (int i = 0; i < GroupCount(); ++i)
        out.emplace_back(TranslatedGroupName(i), i);
    return out;
}

// ---- material table ----------------------------------------------------------------------------

namespace {

// The columns a material fills in a table row, in the order of MaterialRowValues.
constexpr const char *RowColumns[] = {
    "uqId",       "OldNumber",      "Name_F",     "Name_D",       "Name_I",         "Name_E",
    "idGroup",    "Reference",      "Density",    "Conductivity", "Spec_Heat",      "Mu_Min",
    "Mu_Max",     "Emissivity",     "En_Content", "Porosity",     "Allwd_Moisture", "BackQBColor",
    "FillCStyle", "FixedThickness", "Code1",      "Code2",        "Locked",         "ObjRef",
    "SrcType",    "name",           "LCACode"};
// The same count stands as 27 in the signature of AppendRowAt; a static_assert there stops the
// build when the two differ.
constexpr std::size_t RowColumnCount = std::size(RowColumns);

// Where each of RowColumns is in the table; found once for all the rows written.
std::array<std::optional<std::size_t>, RowColumnCount> FindRowColumns(const TMemTable &table) {
    // A column the table lacks stays nullopt, which AppendRowAt takes as "skip this value".
    std::array<std::optional<std::size_t>, RowColumnCount> columns;
    for (std::size_t i = 0; i < RowColumnCount; ++i)
        columns[i] = table.FindField(RowColumns[i]);
    return columns;
}

} // namespace

void TMaterialList::FillTable(TMemTable &table) const {
    EnsureLoaded();
    table.Clear();
    // A column layout that is already there is kept, so the caller decides which columns get
    // filled. An empty list does not give columns to a table that has none.
    if (table.FieldCount() == 0 && Count() > 0)
        table.SetFields(MaterialTableFields());
    // The positions must be looked up after SetFields, since they would not fit a layout set
    // later; one lookup then serves the whole loop.
    const auto columns = FindRowColumns(table);
    for (int i = 0; i < Count(); ++i)
        AppendRowAt(table, columns, Item(i));
}

// Meant for single rows: the columns are searched again on each call, which FillTable avoids by
// calling AppendRowAt directly.
void TMaterialList::AppendRow(TMemTable &table, const TMaterial &m) const {
    EnsureLoaded();
    if (table.FieldCount() == 0)
        table.SetFields(MaterialTableFields());
    AppendRowAt(table, FindRowColumns(table), m);
}

void TMaterialList::AppendRowAt(TMemTable &table,
                                const std::array<std::optional<std::size_t>, 27> &columns,
                                const TMaterial &m) const {
    static_assert(RowColumnCount == 27);
    // Values pair with RowColumns by index. A new column needs an entry at the same place in both
    // arrays and a higher count in the signature; an initialiser left out here would still compile
    // and shift the later values into the wrong columns. Conductivity, mu, emissivity and
    // thickness come from getters, whereas ReadTableRow stores those columns straight in the
    // fields.
    const FieldValue values[RowColumnCount] = {
        m.uqId,
        m.OldNumber,
        m.GetName(0),
        m.GetName(1),
        m.GetName(2),
        m.GetName(3),
        static_cast<std::int64_t>(m.idGroup),
        m.Reference,
        static_cast<double>(m.Density),
        static_cast<double>(m.GetConductivity()),
        static_cast<double>(m.Spec_Heat),
        static_cast<double>(m.GetMuMin()),
        static_cast<double>(m.GetMuMax()),
        static_cast<double>(m.GetEmissivity()),
        static_cast<double>(m.En_Content),
        static_cast<double>(m.Porosity),
        static_cast<double>(m.Allwd_Moisture),
        static_cast<std::int64_t>(m.BackQBColor),
        static_cast<std::int64_t>(m.FillCStyle),
        static_cast<double>(m.GetThickness()),
        static_cast<std::int64_t>(m.Code1),
        static_cast<std::int64_t>(m.Code2),
        m.Locked,
        std::monostate{}, // ObjRef
        static_cast<std::int64_t>(m.SrcType),
        m.GetName(m_currentLanguage),
        m.LCACode,
    };
    // An Error for one material becomes a warning with its id, so FillTable goes on with the next
    // one. If SetValue throws after Append, the row remains with the values set up to then. Other
    // exception types pass through.
    try {
        const std::size_t row = table.Append();
        for (std::size_t i = 0; i < RowColumnCount; ++i)
            if (columns[i])
                table.SetValue(row, *columns[i], values[i]);
    } catch (const Error &) {
        Warn(m.uqId);
    }
}

// Shared by CreateFromTable and AppendFromTable. Missing columns give empty texts and zeros.
// LCACode is left to the callers because their defaults for a missing column differ.
void TMaterialList::ReadTableRow(const TMemTable &table, std::size_t row, TMaterial &m,
                                 bool library) const {
    m.uqId = TrimBlanks(TextOr(table, row, "uqId", ""));
    m.OldNumber = TextOr(table, row, "OldNumber", "");
    // Both limits matter: there are four name columns, but with two languages just Name_F and
    // Name_D are read.
    for (int i = 0; i < 4 && i < LanguageCount(); ++i)
        m.Names[static_cast<std::size_t>(i)] = TextOr(table, row, NameColumns[i], "");
    m.idGroup = IntOr0(table, row, "idGroup");
    m.Reference = TextOr(table, row, "Reference", "");
    m.Density = RealOr0(table, row, "Density");
    m.Conductivity = RealOr0(table, row, "Conductivity");
    m.Spec_Heat = RealOr0(table, row, "Spec_Heat");
    m.Mu_Min = RealOr0(table, row, "Mu_Min");
    m.Mu_Max = RealOr0(table, row, "Mu_Max");
    m.Emissivity = RealOr0(table, row, "Emissivity");
    m.En_Content = RealOr0(table, row, "En_Content");
    m.Porosity = RealOr0(table, row, "Porosity");
    m.Allwd_Moisture = RealOr0(table, row, "Allwd_Moisture");
    m.BackQBColor = IntOr0(table, row, "BackQBColor");
    m.FillCStyle = IntOr0(table, row, "FillCStyle");
    m.FixedThickness = RealOr0(table, row, "FixedThickness");
    m.Code1 = IntOr0(table, row, "Code1");
    m.Code2 = IntOr0(table, row, "Code2");
    // Unlike the other fields, Locked keeps the value the new material was built with when the
    // column is missing.
    if (const auto f = table.FindField("Locked"))
        m.Locked = table.AsBoolean(row, *f);
    // The library flag overrides the column, so rows loaded as library data are marked SrcLibrary
    // whatever their SrcType cell holds.
    m.SrcType = library ? SrcLibrary : IntOr0(table, row, "SrcType");
}

void TMaterialList::CreateFromTable(TMemTable &table, bool library) {
    EnsureLoaded();
    if (!table.HasField("uqId"))
        throw Error("The material table has no uqId column");
    // Remembered for the rollback: if the list held 200 materials and the third row throws, the
    // entries added for the first two are dropped and the count is 200 again.
    const int before = Count();
    try {
        for (std::size_t row = 0; row < table.RowCount(); ++row) {
            auto m = std::make_unique<TMaterial>(this);
            ReadTableRow(table, row, *m, library);
            // ReadTableRow has trimmed the id, so a cell of blanks counts as empty too. Such a row
            // gives no material but stays in the table.
            if (m->uqId.empty())
                continue;
            m->LCACode = TextOr(table, row, "LCACode", "0");
            // Ownership goes to the list here and m is empty afterwards, so the name is read
            // through the returned reference.
            TMaterial &added = Add(std::move(m));
            SetIfPresent(table, row, "name", added.GetName(m_currentLanguage));
        }
    } catch (...) {
        // Only the list is rolled back; names already written to the table stay. The exception
        // then goes on to the caller.
        TruncateTo(before);
        throw;
    }
}

// One-row counterpart of CreateFromTable: the table is left unchanged, and a missing uqId column
// reads as an empty id, so the call returns without adding anything instead of throwing.
void TMaterialList::AppendFromTable(const TMemTable &table, std::size_t row, bool library) {
    EnsureLoaded();
    auto m = std::make_unique<TMaterial>(this);
    ReadTableRow(table, row, *m, library);
    if (m->uqId.empty())
        return;
    m->LCACode = TextOr(table, row, "LCACode", "");
    Add(std::move(m));
}

void TMaterialList::RefreshNames(TMemTable &table) const {
    EnsureLoaded();
    const auto nameField = table.FindField("name");
    if (!nameField)
        return;
    // Rows whose id leads to no material keep the name they have.
    for (std::size_t row = 0; row < table.RowCount(); ++row)
        if (const TMaterial *m = MaterialOfRow(table, row)) {
            const std::string name = m->GetName(m_currentLanguage);
            // Comparing first means that rows with an up-to-date name are not written to.
            if (table.AsString(row, *nameField) != name)
                table.SetValue(row, *nameField, name);
        }
}

void TMaterialList::SortTableOnName(TMemTable &table) {
    if (table.HasField("name"))
        table.Sort("name", true);
}

// A null composite asks for a new material, and the caller's pointer is then set to the entry
// owned by the list; otherwise the given material is changed in place. The layer table holds
// centimetres, the material metres.
void TMaterialList::SaveComposite(const std::string &name, const std::string &reference,
                                  TMemTable &table, const TMemTable &layerTable,
                                  TMaterial *&composite, bool compositeGroup) {
    EnsureLoaded();
    const bool created = composite == nullptr;
    // Holds the new material until it is complete, so an exception before Add frees it and leaves
    // the list without a half-built entry.
    std::unique_ptr<TMaterial> fresh;
    if (created) {
        fresh = std::make_unique<TMaterial>(this);
        TMaterial &m = *fresh;
        m.uqId = NewMaterialId();
        m.Locked = false;
        m.SrcType = SrcUser;
        m.Code1 = UserCode1;
        m.Code2 = UserCode2;
        const std::string group = compositeGroup ? "_Composite" : "_MyWalls";
        m.idGroup = GroupId(group);
        m.BackQBColor = GroupDefaultColor(group);
        m.FillCStyle = GroupDefaultFillStyle(group);
    }
    TMaterial &m = created ? *fresh : *composite;
    // The window gives a single name, so it is used for every language.
    for (auto &n : m.Names)
        n = name;
    m.Reference = reference;
    // The layers are rebuilt from nothing: if the layer table lacks uqId or Thickness, the
    // composite ends up with no layers and a thickness of 0.
    m.Layers.clear();
    const auto idField = layerTable.FindField("uqId");
    const auto thickField = layerTable.FindField("Thickness");
    long double sum = 0;
    if (idField && thickField)
        for (std::size_t row = 0; row < layerTable.RowCount(); ++row) {
            TMaterial *layer = MaterialOfRow(layerTable, row);
            // A cell of 12.5 is passed as 0.125 m. The sum takes accepted layers only, with the
            // thickness the stored layer reports, which need not be the typed one.
            if (m.AddLayer(layer, layerTable.AsFloat(row, *thickField) / 100.0L))
                sum += m.Layers.back().GetLayerThickness();
        }
    m.FixedThickness = sum;
    if (created) {
        // The pointer is set before AppendRow, which reads the finished material through it.
        composite = &Add(std::move(fresh));
        AppendRow(table, *composite);
        return;
    }
    // An existing composite keeps its row, and just the cells below are refreshed; if no row has
    // the id, the table is left as it is.
    if (const auto row = table.Locate("uqId", composite->uqId, true)) {
        for (int i = 0; i < 4; ++i)
            SetIfPresent(table, *row, NameColumns[i], composite->GetName(i));
        SetIfPresent(table, *row, "FixedThickness", static_cast<double>(sum));
        SetIfPresent(table, *row, "name", composite->GetName(m_currentLanguage));
    }
}

// ---- material table files ----------------------------------------------------------------------

bool TMaterialList::IsCompositeEntry(const TMaterial &m) const {
    // The group alone is enough, so an entry placed in a composite group counts even when
    // IsComposite says no.
    return m.IsComposite() || IsCompositeGroup(m.idGroup);
}

void TMaterialList::SaveMaterialFile(const TMemTable &table, const std::string &fileName,
                                     bool user) const {
    EnsureLoaded();
    // Sorting, deleting and clearing happen on a copy, so the table on screen keeps its rows and
    // order.
    TMemTable out = table;
    if (out.HasField("uqId"))
        out.Sort("uqId", true);
    const auto groupField = out.FindField("idGroup");
    const auto srcField = out.FindField("SrcType");
    out.DeleteWhere([&](const TMemTable &t, std::size_t row) {
        const TMaterial *m = MaterialOfRow(t, row);
        // The material in the list decides if the id is known; otherwise the row's own idGroup is
        // used, and without that column the row counts as no composite.
        const bool composite =
            m != nullptr
                ? IsCompositeEntry(*m)
                : groupField && IsCompositeGroup(static_cast<int>(t.AsInteger(row, *groupField)));
        const bool library = srcField && t.AsInteger(row, *srcField) == SrcLibrary;
        // True deletes the row. With user set, library rows go (true == true) and the others stay;
        // with user clear, it is the reverse. Composites go in both cases. Without a SrcType
        // column, rows count as non-library.
        return composite || library == user;
    });
    // ObjRef is emptied before writing, as AppendRowAt also leaves it empty in new rows.
    if (const auto f = out.FindField("ObjRef"))
        for (std::size_t row = 0; row < out.RowCount(); ++row)
            out.SetNull(row, *f);
    WriteTableFile(fileName, out,
                   {.definitions = true, .keepBackup = true, .onlyWhenChanged = true});
}

} // namespace calv
