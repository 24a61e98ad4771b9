// The MATERIALS block of a project file.
#include "refdata/material.h"

#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"
#include "refdata/ref_files.h"

#include <algorithm>
#include <map>

namespace calv {

namespace {

std::string LineRef(std::size_t index) {
    return "line " + std::to_string(index + 1);
}

// The physical values of a plain material in their writing order, after "FixedThickness".
struct RealKey {
    const char *key;
    // A pointer to member lets the writer and the reader go through the same table.
    long double TMaterial::*field;
};
// WriteToProject and ReadMaterialBlock both loop over this table, so a new entry is written and
// read at once. The keys are part of the project format: a project saved under another key would
// give 0 for that value.
constexpr RealKey ProjectReals[] = {
    {"Density", &TMaterial::Density},
    {"Conductivity", &TMaterial::Conductivity},
    {"Spec_Heat", &TMaterial::Spec_Heat},
    {"Mu_Min", &TMaterial::Mu_Min},
    {"Mu_Max", &TMaterial::Mu_Max},
    {"Emissivity", &TMaterial::Emissivity},
    {"En_Content", &TMaterial::En_Content},
    {"Porosity", &TMaterial::Porosity},
    {"Allwd_Moisture", &TMaterial::Allwd_Moisture},
};

// One material as read from its block, held back until the whole MATERIALS block has proved
// readable. Layers and group stay text here, because looking them up belongs to the step that
// changes the list.
struct PendingMaterial {
    // Moved into the list when the identifier is new and empty from then on; otherwise discarded
    // together with this record.
    std::unique_ptr<TMaterial> material;
    std::string id;
    std::size_t line = 0; // index of its BEGIN line
    bool composite = false;
    std::string layerIds, layerThicknesses;
    std::string groupName;
};

} // namespace

// Writes one block that ReadMaterialBlock can read back. The group name is passed in because the
// material holds only its index.
void TMaterial::WriteToProject(TextFileWriter &out, const std::string &groupName) const {
    const auto kv = [&](const char *key, const std::string &value) {
        // An entry is one line, so a line break within a value would make the reader see a second
        // one.
        out.WriteLine(std::string("    ") + key + "=" + SingleLine(value));
    };
    out.WriteLine("  BEGIN " + SingleLine(uqId));
    kv("FOldName", OldNumber);
    kv("GroupName", groupName);
    // The languages belong to the list; a material without an owner is written without names.
    const int languages = Owner != nullptr ? Owner->LanguageCount() : 0;
    for (int i = 0; i < languages; ++i)
        kv(("display-" + Owner->LanguageCodes()[static_cast<std::size_t>(i)]).c_str(), GetName(i));
    kv("Reference", Reference);
    if (IsComposite()) {
        kv("IsComposite", "1");
        std::string ids, ths;
        for (const auto &layer : Layers) {
            // Skipped in both lists at once, since the reader pairs identifier and thickness by
            // position.
            if (layer.Material == nullptr)
                continue;
            if (!ids.empty()) {
                ids += ",";
                ths += ",";
            }
            ids += layer.Material->uqId;
            ths += FloatToText(layer.Thickness);
        }
        kv("UqNameList", ids);
        kv("Thickness", ths);
    } else {
        kv("IsComposite", "0");
        // A plain material has its thickness under "FixedThickness"; "Thickness" is the key for
        // the list of a composite.
        kv("FixedThickness", FloatToText(GetThickness()));
        for (const auto &f : ProjectReals)
            kv(f.key, FloatToText(this->*f.field));
        kv("BackQBColor", IntToText(BackQBColor));
        kv("FillCStyle", IntToText(FillCStyle));
    }
    kv("Code1", IntToText(Code1));
    kv("Code2", IntToText(Code2));
    out.WriteLine("  END");
}

void TMaterialList::WriteToProject(TextFileWriter &out, const TAString &identifiers) const {
    // Layers of the composites go along, so the project reads the same on another machine;
    // they join the given identifiers in one order sorted on uqId.
    std::vector<const TMaterial *> written;
    // A material is entered before its layers are followed, so a shared layer is written once and
    // composites containing each other do not recurse forever.
    const auto addWithLayers = [&](const TMaterial *m, auto &self, int depth) -> void {
        if (std::find(written.begin(), written.end(), m) != written.end() || depth > 64)
            return;
        written.push_back(m);
        for (const auto &layer : m->Layers)
            if (layer.Material != nullptr)
                self(layer.Material, self, depth + 1);
    };
    // Identifiers that are not in the list are passed over without a message.
    for (const auto &id : identifiers)
        if (const TMaterial *m = Find(id))
            addWithLayers(m, addWithLayers, 0);
    // Compared in upper case, so letter case does not affect the order; materials equal in that
    // respect keep the order in which they were collected.
    std::stable_sort(written.begin(), written.end(), [](const TMaterial *a, const TMaterial *b) {
        return UpperCase(a->uqId) < UpperCase(b->uqId);
    });
    if (written.empty())
        return;
    out.WriteLine("BEGIN MATERIALS");
    for (const TMaterial *m : written)
        m->WriteToProject(out, GroupName(m->idGroup));
    out.WriteLine("END");
}

namespace {

// Reads one material block from the line after its BEGIN up to its END.
PendingMaterial ReadMaterialBlock(TMaterialList &list, TLinesView lines, std::size_t &pos,
                                  const std::string &id, std::size_t beginLine) {
    PendingMaterial p;
    p.material = std::make_unique<TMaterial>(&list);
    p.id = id;
    p.line = beginLine;
    TBlockValues values;
    if (!ReadBlockValues(lines, pos, values))
        throw Error("Material \"" + QuoteForMessage(id) + "\" of " + LineRef(beginLine) +
                    " has no END");
    // A short identifier has to be a number: "1600" passes, "AB12" throws. The check is made here,
    // while the list is still untouched.
    if (id.size() <= 5) {
        std::int32_t code = 0;
        if (!TryTextToInt(id, code))
            throw Error(LineRef(beginLine) + ": '" + QuoteForMessage(id) +
                        "' is not a valid integer value");
    }
    const auto get = [&](const std::string &key) { return values.Text(key); };
    TMaterial &m = *p.material;
    const int languages = list.LanguageCount();
    // The first name found in language order stands in for missing ones. With languages FR and EN
    // and only "display-EN=Brick" in the block, both names become "Brick".
    std::string firstName;
    for (int i = 0; i < languages && firstName.empty(); ++i)
        firstName = get("display-" + list.LanguageCodes()[static_cast<std::size_t>(i)]);
    for (int i = 0; i < languages; ++i) {
        const std::string name =
            get("display-" + list.LanguageCodes()[static_cast<std::size_t>(i)]);
        m.Names[static_cast<std::size_t>(i)] = name.empty() ? firstName : name;
    }
    p.groupName = get("GroupName");
    m.Reference = get("Reference");
    m.Code1 = TextToIntDef(get("Code1"), 0);
    m.Code2 = TextToIntDef(get("Code2"), 0);
    m.SrcType = SrcProject;
    // Without the key the material is plain. A value that is not a number falls back to 1 and so
    // counts as composite.
    p.composite = values.Has("IsComposite") && TextToIntDef(get("IsComposite"), 1) != 0;
    if (p.composite) {
        p.layerIds = get("UqNameList");
        p.layerThicknesses = get("Thickness");
    } else {
        m.FixedThickness = TextToFloatDef(get("FixedThickness"), 0);
        // Missing or unreadable values become 0 here, while ReadMctSection rejects a section that
        // lacks its required ones.
        for (const auto &f : ProjectReals)
            m.*f.field = TextToFloatDef(get(f.key), 0);
        m.BackQBColor = TextToIntDef(get("BackQBColor"), 0);
        m.FillCStyle = TextToIntDef(get("FillCStyle"), 0);
    }
    return p;
}

} // namespace

TMaterial *TMaterialList::FindExisting(const std::string &id) const {
    if (TMaterial *m = Find(id))
        return m;
    // A user code of the old data got a GUID when first read; it is the same material.
    std::int32_t code = 0;
    // Only codes above 1550 are looked up by old number: "1600" is, "1550" gives null when Find
    // fails.
    if (id.size() <= 5 && TryTextToInt(id, code) && code > 1550)
        return FindByOldNumber(id);
    return nullptr;
}

// Replaces all layers of the composite. The two lists are paired by position up to the shorter
// one, so a surplus identifier or thickness is dropped.
void TMaterialList::SetLayersFromLists(TMaterial &composite, const std::string &ids,
                                       const std::string &thicknesses,
                                       const std::map<std::string, TMaterial *> &known) const {
    const TAString idItems = SplitCommaList(ids);
    const TAString thItems = SplitCommaList(thicknesses);
    const std::size_t n = std::min(idItems.size(), thItems.size());
    composite.Layers.clear();
    for (std::size_t i = 0; i < n; ++i) {
        TMaterial *layer = nullptr;
        // Identifiers of the block being read come before those of the list. The keys are in upper
        // case, hence the conversion.
        if (auto it = known.find(UpperCase(idItems[i])); it != known.end())
            layer = it->second;
        else
            layer = FindExisting(idItems[i]);
        composite.AddLayer(layer, TextToFloatDef(thItems[i], 0));
    }
}

// Expects pos on the line after "BEGIN MATERIALS" and leaves it after the matching END. It reads
// all blocks, then adds unknown materials, then resolves layers, and saves last.
void TMaterialList::ReadFromProject(TLinesView lines, std::size_t &pos, TMemTable *table,
                                    const std::string &userFolder) {
    // The whole block is read before anything is applied, so a bad block changes nothing.
    const std::size_t blockLine = pos == 0 ? 0 : pos - 1;
    std::vector<PendingMaterial> pending;
    bool closed = false;
    while (pos < lines.size()) {
        // Taken before pos moves on, so messages name the BEGIN line of the material. Lines here
        // that are neither BEGIN nor END are ignored.
        const std::size_t here = pos;
        const TLineToken line = lines.Token(pos++);
        if (line.Kind == TLineKind::End) {
            closed = true;
            break;
        }
        if (line.Kind == TLineKind::Begin)
            pending.push_back(ReadMaterialBlock(*this, lines, pos, std::string(line.Rest()), here));
    }
    if (!closed)
        throw Error("\"BEGIN MATERIALS\" of " + LineRef(blockLine) + " has no END");

    std::map<std::string, TMaterial *> known; // identifiers of this block, upper-cased
    // Points into pending, which must therefore not grow or shrink until the layers are set.
    std::vector<std::pair<TMaterial *, const PendingMaterial *>> composites;
    bool added = false;
    for (auto &p : pending) {
        // A material already in the list keeps its own values, and those of the project are
        // dropped; for a composite only the layers are taken over.
        TMaterial *target = FindExisting(p.id);
        if (target == nullptr) {
            TMaterial &m = *p.material;
            m.idGroup = GroupId(p.groupName);
            ApplyIdentifier(m, p.id);
            // Moves the material out of p, but the identifier and layer texts stay there for the
            // steps below.
            target = &Add(std::move(p.material));
            if (table != nullptr)
                AppendRow(*table, *target);
            added = true;
        } else if (p.composite) {
            // The project's layers replace the known composite's for this list only: an
            // overlay answers with a copy of its own.
            target = &Own(*target);
        }
        // emplace keeps the first entry if an identifier occurs twice in the block.
        known.emplace(UpperCase(p.id), target);
        if (p.composite)
            composites.emplace_back(target, &p);
    }
    if (added && table != nullptr)
        SortTableOnName(*table);
    // Layers are resolved after the block, since a composite may name materials listed later.
    for (auto &[target, p] : composites)
        SetLayersFromLists(*target, p->layerIds, p->layerThicknesses, known);
    // Must follow the loop above, or new composites would be saved without their layers. Nothing
    // is written when the project brought no new material.
    if (added && !userFolder.empty())
        SaveUserFiles(userFolder);
}

} // namespace calv
