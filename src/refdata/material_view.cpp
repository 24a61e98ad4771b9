/*
 * Prepares the tables and choice lists behind the layer material dialog, the material window and
 * the composite window, and carries edits back into the material list. Table rows lead back to
 * their material through uqId. For the dialog, FillLayerMaterials writes the group and reference
 * ids that TLayerMaterialFilter::Predicate later tests. In the material window an edit copy is
 * made, checked by MaterialEditComplete and written to list and table by PostMaterialEdit.
 * Composite layers pass between materials, a layer table and TMatSections, with centimetres in the
 * layer table and metres elsewhere.
 */
#include "refdata/material_view.h"

#include "core/toolbox/numeric_text.h"

#include <algorithm>

namespace calv {

namespace {

// The unit is changed before rounding to two decimals, so 0.125 m is shown as 12.5 cm with two
// decimals.
std::string Centimetres(long double metres) {
    return numeric::FormatFloat(metres * 100, numeric::TFloatFormat::ffFixed, 15, 2);
}

// "(pas de filtre)" first, then the rest sorted by text (ASCII case ignored).
std::vector<TFilterChoice> WithNoFilter(std::vector<TFilterChoice> choices,
                                        const std::string &noFilter) {
    std::stable_sort(
        choices.begin(), choices.end(),
        [](const TFilterChoice &a, const TFilterChoice &b) { return LessText(a.Text, b.Text); });
    // Inserted after the sort, so it stays first whatever its text. Its id of -1 collides with
    // neither group indexes, which start at 0, nor reference ids, which start at 1.
    choices.insert(choices.begin(), TFilterChoice{noFilter, -1});
    return choices;
}

} // namespace

// ---- layer material dialog ----------------------------------------------------------------------

std::vector<FieldDef> LayerMaterialFields() {
    using FT = FieldType;
    // FillLayerMaterials appends its values by position, so a change of order here must be made
    // there too; Predicate finds its columns by name.
    return {MakeField("Name", FT::String, 255, "Matériel"),
            MakeField("Conductivity", FT::Float),
            MakeField("Mu_Min", FT::Float),
            MakeField("Mu_Max", FT::Float),
            MakeField("Emissivity", FT::Float),
            MakeField("SrcType", FT::Integer),
            MakeField("uqId", FT::String, 150),
            MakeField("Locked", FT::Boolean),
            MakeField("idGroup", FT::Integer),
            MakeField("FixedThickness", FT::Float),
            MakeField("groupname", FT::String, 100, "Groupe"),
            MakeField("Reference", FT::String, 100, "Réference"),
            MakeField("Date", FT::Integer),
            MakeField("idReference", FT::Integer)};
}

int MaterialDate(std::int32_t code2) {
    // Tested first, so that UserCode2 gives 2003 whatever its own value is.
    if (code2 == UserCode2)
        return 2003;
    // Codes from 999 to 9999 are taken as the year itself: 1995 stays 1995, while 0 or 12000 gives
    // 1998.
    if (code2 > 9999 || code2 < 999)
        return 1998;
    return code2;
}

std::string LayerMaterialName(const TMaterial &material, int language) {
    std::string name = TrimBlanks(material.GetName(language));
    // The thickness is added only when the material has a fixed one; zero leaves the plain name.
    if (const long double fixed = material.GetThickness(); fixed > 0)
        name += " (" + Centimetres(fixed) + " cm)";
    return name;
}

TLayerMaterialData FillLayerMaterials(const TMaterialList &list, const TMemTable &materialTable,
                                      int searchFlags, const std::string &noFilter) {
    std::vector<int> hidden;
    if (searchFlags & HideMyWalls)
        hidden.push_back(list.GroupIndex("_MyWalls"));
    if (searchFlags & HideComposites)
        hidden.push_back(list.GroupIndex("_Composite"));
    const auto isHidden = [&](int group) {
        // Negative groups are never hidden, so a negative result from GroupIndex could not hide
        // materials that carry the same negative number.
        return group >= 0 && std::find(hidden.begin(), hidden.end(), group) != hidden.end();
    };

    TLayerMaterialData data;
    std::vector<TFilterChoice> groups;
    for (const auto &[name, index] : list.GroupNamesList())
        if (!isHidden(index))
            groups.push_back({name, index});

    std::vector<TFilterChoice> references;
    data.Table.SetFields(LayerMaterialFields());
    const auto nameField = materialTable.FindField("name");
    for (std::size_t row = 0; row < materialTable.RowCount(); ++row) {
        const TMaterial *m = list.MaterialOfRow(materialTable, row);
        // Skipped before the reference is collected, so a reference used by hidden materials alone
        // does not appear among the choices.
        if (m == nullptr || isHidden(m->idGroup))
            continue;
        std::string reference = TrimBlanks(m->Reference);
        if (reference.empty())
            reference = OwnLibraryReference;
        // References are matched by exact trimmed text; two spellings that differ in case become
        // two choices.
        auto known = std::find_if(references.begin(), references.end(),
                                  [&](const TFilterChoice &c) { return c.Text == reference; });
        if (known == references.end()) {
            // Ids follow first appearance: the size is read before the insertion, so the first
            // reference gets 0 + 1 = 1 and the second 2. The row stores this id, which lets the
            // choices be sorted afterwards.
            references.push_back({reference, static_cast<int>(references.size()) + 1});
            // The insertion may move the vector's storage, so the iterator from the search has to
            // be taken anew.
            known = references.end() - 1;
        }
        const auto group = std::find_if(groups.begin(), groups.end(),
                                        [&](const TFilterChoice &c) { return c.Id == m->idGroup; });
        // The table's name column wins when it exists; the material's name in the current language
        // is the fallback.
        std::string name = nameField ? TrimBlanks(materialTable.AsString(row, *nameField))
                                     : TrimBlanks(m->GetName(list.CurrentLanguage()));
        const long double fixed = m->GetThickness();
        if (fixed > 0)
            name += " (" + Centimetres(fixed) + " cm)";
        // The cell is handed on as a FieldValue without conversion, and a missing column gives an
        // empty value instead of 0.
        const auto number = [&](const char *field) -> FieldValue {
            const auto f = materialTable.FindField(field);
            return f ? materialTable.Value(row, *f) : FieldValue();
        };
        data.Table.AppendValues({name, number("Conductivity"), number("Mu_Min"), number("Mu_Max"),
                                 number("Emissivity"), static_cast<std::int64_t>(m->SrcType),
                                 m->uqId, m->Locked, static_cast<std::int64_t>(m->idGroup),
                                 fixed > 0 ? FieldValue(static_cast<double>(fixed)) : FieldValue(),
                                 group != groups.end() ? group->Text : std::string("???"),
                                 reference, static_cast<std::int64_t>(MaterialDate(m->Code2)),
                                 static_cast<std::int64_t>(known->Id)});
    }
    // Sorted only now because the loop searches these vectors; the rows refer to choices by id and
    // copied text, not by position.
    data.Groups = WithNoFilter(std::move(groups), noFilter);
    data.References = WithNoFilter(std::move(references), noFilter);
    data.Table.Sort("Name", true);
    return data;
}

// Conditions that are set must all hold. With none set, an empty predicate is returned, which
// callers have to take as "no filter" and not call.
RowPredicate TLayerMaterialFilter::Predicate() const {
    const bool byMu = MinMu > 0;
    const bool byConductivity = MaxConductivity < MaxConductivityNone;
    if (!Group && !Reference && !byMu && !byConductivity)
        return {};
    // The table holds doubles: the limits are compared as such, so that 0.036 typed equals a
    // conductivity of 0.036 in the table.
    const double minMu = static_cast<double>(MinMu);
    const double maxConductivity = static_cast<double>(MaxConductivity);
    return
        [*this, byMu, byConductivity, minMu, maxConductivity](const TMemTable &t, std::size_t row) {
            if (Group && t.AsInteger(row, "idGroup") != *Group)
                return false;
            if (Reference && t.AsInteger(row, "idReference") != *Reference)
                return false;
            // Both limits are strict: a minimum of 5 rejects a Mu_Min of exactly 5, just as a
            // maximum of 0.036 rejects a conductivity of 0.036.
            if (byMu && !(t.AsFloat(row, "Mu_Min") > minMu))
                return false;
            return !byConductivity || t.AsFloat(row, "Conductivity") < maxConductivity;
        };
}

// ---- material window ----------------------------------------------------------------------------

TMaterialEdit NewMaterialEdit(const TMaterialList &list) {
    TMaterialEdit edit;
    edit.uqId = TMaterialList::NewMaterialId();
    edit.SrcType = SrcUser;
    // One empty name per language, the size MaterialEditComplete asks for.
    edit.Names.assign(static_cast<std::size_t>(list.LanguageCount()), std::string());
    return edit;
}

// A copy, so the material stays unchanged until PostMaterialEdit. The raw fields are taken, not
// the getters used for the table rows.
TMaterialEdit MaterialEditOf(const TMaterial &m) {
    TMaterialEdit edit;
    edit.uqId = m.uqId;
    edit.SrcType = m.SrcType;
    edit.Names = m.Names;
    edit.Group = m.idGroup;
    edit.Reference = m.Reference;
    edit.Conductivity = m.Conductivity;
    edit.Mu_Min = m.Mu_Min;
    edit.Mu_Max = m.Mu_Max;
    edit.Emissivity = m.Emissivity;
    edit.FixedThickness = m.FixedThickness;
    edit.Density = m.Density;
    edit.En_Content = m.En_Content;
    edit.Spec_Heat = m.Spec_Heat;
    edit.Porosity = m.Porosity;
    edit.Allwd_Moisture = m.Allwd_Moisture;
    return edit;
}

bool MaterialEditComplete(const TMaterialList &list, const TMaterialEdit &edit) {
    // Zero counts as not filled in, the same as no value.
    for (const auto &value : {edit.Conductivity, edit.Mu_Min, edit.Mu_Max})
        if (!value || *value == 0)
            return false;
    if (!edit.Group || list.GroupName(*edit.Group).empty())
        return false;
    // Needed before the test below, since all_of is true for an empty vector.
    if (edit.Names.size() < static_cast<std::size_t>(list.LanguageCount()))
        return false;
    return std::all_of(edit.Names.begin(), edit.Names.end(),
                       [](const std::string &n) { return !TrimBlanks(n).empty(); });
}

// Writes the edit into the given material, or into a new list entry when material is null, and
// returns that entry. An existing material keeps its own uqId; the one in the edit is used for new
// entries only.
TMaterial &PostMaterialEdit(TMaterialList &list, TMemTable &table, const TMaterialEdit &edit,
                            TMaterial *material) {
    TMaterial *m = material;
    if (m == nullptr) {
        // The list finds its entries by the identifier they had when they were added.
        auto fresh = std::make_unique<TMaterial>(&list);
        fresh->uqId = edit.uqId;
        fresh->Locked = false;
        m = &list.Add(std::move(fresh));
    }
    m->SrcType = edit.SrcType;
    m->OldNumber.clear();
    m->LCACode.clear();
    for (std::size_t i = 0; i < m->Names.size() && i < edit.Names.size(); ++i)
        m->Names[i] = edit.Names[i];
    // An edit without a group lands in group 0; MaterialEditComplete is what rejects such an edit
    // beforehand.
    m->idGroup = edit.Group.value_or(0);
    const std::string group = list.GroupName(m->idGroup);
    // Colour and fill style follow the group chosen, replacing what the material had.
    m->BackQBColor = GroupDefaultColor(group);
    m->FillCStyle = GroupDefaultFillStyle(group);
    m->Code1 = UserCode1;
    // This code makes MaterialDate report 2003 for the material.
    m->Code2 = UserCode2;
    m->Reference = edit.Reference;
    m->Density = edit.Density;
    m->Conductivity = edit.Conductivity.value_or(0);
    m->Spec_Heat = edit.Spec_Heat;
    m->Mu_Min = edit.Mu_Min.value_or(0);
    m->Mu_Max = edit.Mu_Max.value_or(0);
    m->Emissivity = edit.Emissivity;
    m->En_Content = edit.En_Content;
    m->Porosity = edit.Porosity;
    m->Allwd_Moisture = edit.Allwd_Moisture;
    m->FixedThickness = edit.FixedThickness;

    // The row is replaced, not edited: the old one goes and AppendRow builds a new one from the
    // material, so row numbers the caller kept may no longer fit.
    if (const auto row = table.Locate("uqId", m->uqId, true))
        table.Delete(*row);
    list.AppendRow(table, *m);
    return *m;
}

// ---- composite window ---------------------------------------------------------------------------

std::vector<FieldDef> CompositeLayerFields() {
    using FT = FieldType;
    // AppendLayer fills these columns by position.
    return {MakeField("uqId", FT::String, 150), MakeField("Thickness", FT::Float),
            MakeField("isFixedThickness", FT::Boolean), MakeField("idMyMat", FT::AutoInc),
            MakeField("matName", FT::String, 255, "Matériel")};
}

namespace {

void AppendLayer(TMemTable &layers, const TMaterial &m, long double metres, int language) {
    // Metres become centimetres: 0.14 is stored as 14. The flag tells that the material sets its
    // own thickness, and idMyMat is left empty because its column is AutoInc.
    layers.AppendValues({m.uqId, static_cast<double>(metres * 100), m.GetThickness() > 0,
                         std::monostate{}, m.GetName(language)});
}

} // namespace

void FillCompositeLayers(const TMaterial *composite, int language, TMemTable &layers) {
    // Set before the null test, so the window gets its columns even without a composite.
    layers.SetFields(CompositeLayerFields());
    if (composite == nullptr)
        return;
    for (const auto &layer : composite->Layers)
        if (layer.Material != nullptr)
            AppendLayer(layers, *layer.Material, layer.GetLayerThickness(), language);
}

TMatSections CompositeLayersToSections(const TMaterialList &list, const TMemTable &layers) {
    Variant::Array ids, thicknesses;
    for (std::size_t row = 0; row < layers.RowCount(); ++row) {
        const TMaterial *m = list.MaterialOfRow(layers, row);
        // Skipping before either array grows keeps ids and thicknesses paired by index.
        if (m == nullptr)
            continue;
        ids.emplace_back(m->uqId);
        // Back to metres: a cell of 14 gives 0.14.
        thicknesses.emplace_back(static_cast<long double>(layers.AsFloat(row, "Thickness")) / 100);
    }
    TMatSections sections;
    list.ArraysToSections(Variant(ids), Variant(thicknesses), sections);
    return sections;
}

void SectionsToCompositeLayers(const TMaterialList &list, const TMatSections &sections,
                               int language, TMemTable &layers) {
    Variant ids, thicknesses;
    SectionsToArrays(sections, ids, thicknesses);
    layers.SetFields(CompositeLayerFields());
    if (!ids.IsArray() || !thicknesses.IsArray())
        return;
    const auto &idItems = ids.Items();
    const auto &thicknessItems = thicknesses.Items();
    // If the arrays differ in length, the surplus entries of the longer one are ignored.
    for (std::size_t i = 0; i < idItems.size() && i < thicknessItems.size(); ++i) {
        const TMaterial *m = list.Find(VariantToStrDef(idItems[i], ""));
        if (m == nullptr)
            continue;
        const long double fixed = m->GetThickness();
        // A fixed thickness of the material beats the one in the section: with 0.10 fixed and 0.20
        // in the section, the row shows 10 cm. A section value that cannot be read as a number
        // falls back to 0.
        AppendLayer(layers, *m, fixed > 0 ? fixed : VariantToFloatDef(thicknessItems[i], 0),
                    language);
    }
}

} // namespace calv
