/*
 * Reads an SBEM input file into a building tree detached from the open project.
 * ImportSBEMProjectWith sets up services, building and model library; ImportBytes then walks the
 * blocks in file order and sends each to its handler. Parentage follows from that order: a wall
 * joins the last zone, a window or door the last wall, and a zone is tied to the last HVAC system,
 * all remembered in members. Constructions and glasses are stored as they come and become library
 * models on first use, so they must stand before the blocks that name them. Unreadable values are
 * reported and replaced by defaults.
 */
#include "sbem/sbem_reader.h"

#include "building/building.h"
#include "building/heated_zone.h"
#include "core/model_list.h"
#include "core/services.h"
#include "core/toolbox/domain_codes.h"
#include "envelope/door.h"
#include "envelope/envelope.h"
#include "envelope/thermal_bridge.h"
#include "envelope/walls_roof_floor.h"
#include "envelope/window.h"
#include "refdata/glazing.h"
#include "refdata/ncm.h"
#include "systems/hot_water.h"
#include "systems/hvac.h"
#include "systems/solar.h"

#include <cmath>
#include <limits>

namespace calv {

namespace {

// These numbers are compared with the Kind of a block header, so their order must match the
// numbering the block reader uses. A new entry in the middle shifts the ones after it.
enum TObject {
    ObjCHP,
    ObjCompliance,
    ObjConstruction,
    ObjDHW,
    ObjDoor,
    ObjDoorBridge,
    ObjGeneral,
    ObjGlass,
    ObjHVAC,
    ObjPVS,
    ObjSES,
    ObjSmokeVent,
    ObjWall,
    ObjWallBridge,
    ObjWind,
    ObjWindow,
    ObjWindowBridge,
    ObjZone,
};

// The position carries the meaning: ReadWall stores the index and the switch in ImportWall turns
// it into the wall's boundary properties.
constexpr std::array<std::string_view, 5> WallTypes{"Exterior", "Strongly ventilated spaces",
                                                    "Unheated adjoining space",
                                                    "Conditioned adjoining space", "Underground"};
// The empty first entry keeps index 0 for "no kind", so that 1 to 3 line up with the classes array
// in ImportWall.
constexpr std::array<std::string_view, 4> EnvelopeKinds{"", "Roof", "Floor or Ceiling", "Wall"};
// The index is the truth value, which lets ReadBool be a plain ReadEnum.
constexpr std::array<std::string_view, 2> NoYes{"NO", "YES"};

// The key form of names in the lookup tables: "Wall A" and "WALL a" become one key. Insertions and
// lookups must both go through it.
std::string Fold(const std::string &text) {
    return UpperCase(text);
}

// The result is a view into the argument and must not outlive it.
std::string_view Trimmed(std::string_view text) {
    const auto first = text.find_first_not_of(" \t");
    if (first == std::string_view::npos)
        return {};
    return text.substr(first, text.find_last_not_of(" \t") - first + 1);
}

// An item in quotes of either kind: up to the closing quote, doubled quotes made one.
std::string UnquoteWith(std::string_view item) {
    // The item must not be empty, as ReadList makes sure before calling. The item "a""b"c gives
    // a"b: the doubled quote becomes one, and what follows the closing quote is dropped. Without a
    // closing quote the text runs to the end.
    const char q = item.front();
    std::string out;
    for (std::size_t i = 1; i < item.size(); ++i) {
        if (item[i] == q) {
            if (i + 1 < item.size() && item[i + 1] == q) {
                out += q;
                ++i;
                continue;
            }
            break;
        }
        out += item[i];
    }
    return out;
}

// Elements read from a file belong to no open project yet: no notifications, GUIDs of their
// own, the building and models being built, the UK norm.
class TImportScope final : public TForwardingServices {
public:
    // Services() is evaluated before m_installer puts this object in place, so the base receives
    // the services that were in force until then. Being the last member, the installer is also the
    // first to be destroyed, while the others still exist.
    TImportScope(TModelList &models, TGuidRegistry &guids)
        : TForwardingServices(Services()), m_models(models), m_guids(guids) {}
    void SetBuilding(TElement *building) { m_building = building; }

    void ElementAdded(TElement *, TElement &) override {}
    void ElementChanged(TElement &) override {}
    void ElementRemoved(TElement &) override {}
    TGuidRegistry &GuidRegistry() override { return m_guids; }
    TElement *Building() override { return m_building; }
    int NormIndex() const override { return NormSbem; }
    TElement *FindModelByName(const std::string &name, TElementType kind) override {
        return m_models.FindModelByName(name, kind);
    }
    TElement *FindModelByGuid(const std::string &guid) override {
        return m_models.FindModelByGuid(guid);
    }
    void RefreshElementForms() override {}

private:
    TModelList &m_models;
    TGuidRegistry &m_guids;
    TElement *m_building = nullptr;
    TServicesInstaller m_installer{*this}; // last: installs a fully built object
};

} // namespace

// The list is borrowed, not copied, and must outlive the reader. It may be null; FindOrPlanGlazing
// then knows the planned glazings alone.
TSBEMDataReader::TSBEMDataReader(const TGlazingList *glazings) : m_glazings(glazings) {}

TSBEMDataReader::~TSBEMDataReader() = default;

// ---- conversions --------------------------------------------------------------------------------

void TSBEMDataReader::AddMessage(const std::string &text) {
    m_messages.Add(text);
}

// Gives 0 for "NO" and 1 for "YES" in either case; other text gives def and a message.
int TSBEMDataReader::ReadBool(const std::string &key, const std::string &text, int def) {
    return ReadEnum(key, text, def, NoYes);
}

int TSBEMDataReader::ReadInteger(const std::string &key, const std::string &text, int def) {
    std::int32_t v = 0;
    const std::string_view t = Trimmed(text);
    // Decimal digits with an optional sign, nothing else.
    bool plain = !t.empty();
    // "+12" and "-3" pass; "3.0", "1e3" and "0x10" do not. A lone sign or a number too long for 32
    // bits also gets through this loop, and is left to TryTextToInt.
    for (std::size_t i = 0; i < t.size() && plain; ++i)
        plain = (t[i] >= '0' && t[i] <= '9') || (i == 0 && (t[i] == '-' || t[i] == '+'));
    if (plain && TryTextToInt(t, v))
        return v;
    AddMessage("invalid integer value for " + key + " : " + text + ", set to " +
               std::to_string(def));
    return def;
}

long double TSBEMDataReader::ReadFloat(const std::string &key, const std::string &text,
                                       long double def) {
    // Where long double is wider than double, 1e400 is a finite long double but infinite as a
    // double, so it is refused and def is used.
    long double v = 0;
    // Finite in double too: the values end up in the project file and the engine's input.
    if (TryTextToFloat(Trimmed(text), v) && std::isfinite(static_cast<double>(v)))
        return v;
    AddMessage("invalid float value for " + key + " : " + text + ", set to " + SBEMFloatText(def));
    return def;
}

long double TSBEMDataReader::ReadOrientation(const std::string &key, const std::string &text,
                                             long double def, bool &horizontal) {
    // The flag is written on every call, so an earlier "Horizontal" does not linger when a compass
    // direction follows.
    horizontal = SameText(text, "Horizontal");
    if (horizontal)
        return def;
    // The names stand 45 degrees apart, so index 2 gives 90. The -1 cannot be a real index and
    // marks text that was not recognised; ReadEnum has already reported it.
    const int i = ReadEnum(key, text, -1, SBEMOrientationNames);
    return i < 0 ? def : 45.0L * i;
}

int TSBEMDataReader::ReadEnum(const std::string &key, const std::string &text, int def,
                              std::span<const std::string_view> names) {
    // The comparison ignores case and the first match wins. def is returned unchecked, so a caller
    // may pass a value outside the table, as ReadOrientation does with -1.
    for (std::size_t i = 0; i < names.size(); ++i)
        if (SameText(text, names[i]))
            return static_cast<int>(i);
    AddMessage("invalid value for " + key + " : " + text);
    return def;
}

void TSBEMDataReader::ReadEnumName(const std::string &key, const std::string &text,
                                   std::string &name, int defaultIndex,
                                   std::span<const std::string_view> names) {
    // The name stored is the table's spelling, not the file's. A default index outside the table,
    // such as -1, stands for an empty name.
    const int i = ReadEnum(key, text, defaultIndex, names);
    name = i >= 0 && static_cast<std::size_t>(i) < names.size()
               ? std::string(names[static_cast<std::size_t>(i)])
               : std::string();
}

void TSBEMDataReader::ReadRefCode(const std::string &key, const std::string &text,
                                  std::string &name, int defaultIndex,
                                  std::span<const TSBEMRefName> pairs) {
    // Works as ReadEnumName does, but matches and stores the Code of each pair.
    const int i = ReadRefIndex(key, text, defaultIndex, pairs);
    name = i >= 0 && static_cast<std::size_t>(i) < pairs.size()
               ? std::string(pairs[static_cast<std::size_t>(i)].Code)
               : std::string();
}

int TSBEMDataReader::ReadRefIndex(const std::string &key, const std::string &text, int def,
                                  std::span<const TSBEMRefName> pairs) {
    for (std::size_t i = 0; i < pairs.size(); ++i)
        if (SameText(text, pairs[i].Code))
            return static_cast<int>(i);
    AddMessage("invalid value for " + key + " : " + text);
    return def;
}

int TSBEMDataReader::ReadList(const std::string &text, TAString &items, bool unquote) {
    items.clear();
    // The list runs from the first "{" to the last "}". Text without both in that order gives no
    // items, and items left from an earlier call are gone by then.
    const auto open = text.find('{');
    if (open == std::string::npos)
        return 0;
    const auto close = text.rfind('}');
    if (close == std::string::npos || close < open)
        return 0;
    const std::string_view inner =
        Trimmed(std::string_view(text).substr(open + 1, close - open - 1));
    if (inner.empty())
        return 0;
    std::size_t start = 0;
    while (true) {
        // Empty places count as items: "{1, ,2}" gives three and "{1,}" gives two. Only a list
        // with nothing but blanks between its braces gives none, which is settled above.
        const auto comma = inner.find(',', start);
        const std::string_view item = Trimmed(inner.substr(
            start, comma == std::string_view::npos ? std::string_view::npos : comma - start));
        if (unquote && !item.empty() && (item.front() == '"' || item.front() == '\''))
            items.push_back(UnquoteWith(item));
        else
            items.emplace_back(item);
        if (comma == std::string_view::npos)
            break;
        start = comma + 1;
    }
    return static_cast<int>(items.size());
}

std::vector<long double> TSBEMDataReader::ReadFloatList(const std::string &key,
                                                        const std::string &value) {
    TAString items;
    ReadList(value, items, true);
    std::vector<long double> values;
    values.reserve(items.size());
    // An unreadable item becomes 0 with a message rather than being left out, so the others keep
    // their places: "{150, x}" gives 150 and 0.
    for (const std::string &item : items)
        values.push_back(ReadFloat(key, item, 0));
    return values;
}

TElement *TSBEMDataReader::FindHotWaterSystem(TElement &building, const std::string &name) {
    // Systems of the building being imported come from the table ImportSystem fills; another
    // building goes to the base class. Of two systems with the same name the first one read is
    // found, as emplace does not replace an entry.
    if (&building != Building)
        return TSBEMDataReaderCustom::FindHotWaterSystem(building, name);
    const auto it = m_hotWaterSystems.find(Fold(name));
    return it == m_hotWaterSystems.end() ? nullptr : it->second;
}

// ---- handlers -----------------------------------------------------------------------------------

void TSBEMDataReader::ReadCompliance(const TSBEMKeyLine &l) {
    // The cast relies on Building being a TElemBuilding, as the root made in ImportSBEMProjectWith
    // is.
    auto &b = static_cast<TElemBuilding &>(*Building);
    const auto is = [&](const char *k) { return SameText(l.Key, k); };
    if (is("TYPE"))
        b.SetSBEMComplianceIndex(ReadEnum(l.Key, l.Value, 0, SBEMComplianceNames));
    else if (is("BR-STAGE"))
        b.SetSBEMBRStageIndex(ReadEnum(l.Key, l.Value, 0, SBEMBRStageNames));
    else if (is("BR-S6-BTYPE"))
        b.SetSBEMBRS6BTypeIndex(ReadEnum(l.Key, l.Value, 0, SBEMBRS6BTypeNames));
    else if (is("BR-S6-ACCRED-CONST"))
        b.Set(TElemBuilding::SBEMBRS6AccredConst, ReadBool(l.Key, l.Value, 0));
    else if (is("BR-S6-NV-CREDIT"))
        b.Set(TElemBuilding::SBEMBRS6NVCredit, ReadBool(l.Key, l.Value, 0));
    else
        AddMessage("unknown property in COMPLIANCE block : " + l.Key + " = " + l.Value);
}

bool TSBEMDataReader::ReadConstruction(const TSBEMKeyLine &l, TSBEMConstruction &c) {
    const auto is = [&](const char *k) { return SameText(l.Key, k); };
    if (is("TYPE")) {
        // A TYPE other than U_VALUE is the one case that returns false, and ImportBytes then drops
        // the whole construction. A block without a TYPE line is accepted, and other bad lines
        // cost just a message.
        if (!SameText(l.Value, "U_VALUE")) {
            AddMessage("INVALID type in CONSTRUCTION block : " + l.Value);
            return false;
        }
    } else if (is("U-VALUE")) {
        c.UValue = ReadFloat(l.Key, l.Value, 0);
    } else if (is("METAL-CLADDING")) {
        c.MetalCladding = ReadBool(l.Key, l.Value, 0) == 1;
    } else if (is("CM")) {
        const std::vector<long double> values = ReadFloatList(l.Key, l.Value);
        // The writer puts Cm then Cm2; keeping both lets the project be exported again (the
        // export refuses a construction without heat capacity). One number stands for both.
        if (values.size() == 1 || values.size() == 2) {
            c.Cm = values.front();
            c.Cm2 = values.back();
        } else
            AddMessage("Invalid List count for property in CONSTRUCTION block : " + l.Key + " = " +
                       l.Value);
    } else {
        AddMessage("unknown property in CONSTRUCTION block : " + l.Key + " = " + l.Value);
    }
    return true;
}

void TSBEMDataReader::ReadGlass(const TSBEMKeyLine &l, TSBEMGlass &g) {
    const auto is = [&](const char *k) { return SameText(l.Key, k); };
    if (is("U-VALUE"))
        g.UValue = ReadFloat(l.Key, l.Value, 0);
    else if (is("TOT-SOL-TRANS"))
        g.TotalSolarTransmittance = ReadFloat(l.Key, l.Value, 0);
    else if (is("LIG-SOL-TRANS"))
        g.LightTransmittance = ReadFloat(l.Key, l.Value, 0);
    else
        AddMessage("unknown property in GLASS block : " + l.Key + " = " + l.Value);
}

void TSBEMDataReader::ReadWall(const TSBEMKeyLine &l) {
    // Values are gathered in Block and no element is made yet: the kind of element depends on
    // TYPE-ENV, which may come after the other keys.
    const auto is = [&](const char *k) { return SameText(l.Key, k); };
    if (is("TYPE")) {
        Block.ItemType = ReadEnum(l.Key, l.Value, 0, WallTypes);
    } else if (is("AREA")) {
        Block.Area = ReadFloat(l.Key, l.Value, 0);
    } else if (is("TYPE-ENV")) {
        Block.EnvType = ReadEnum(l.Key, l.Value, 0, EnvelopeKinds);
        // An empty value matches the empty first entry of EnvelopeKinds without a message from
        // ReadEnum, so index 0 is reported here.
        if (Block.EnvType == 0)
            AddMessage("invalid value for " + l.Key + " : " + l.Value);
    } else if (is("ORIENTATION")) {
        Block.Orientation = ReadOrientation(l.Key, l.Value, 0, Block.Horizontal);
    } else if (is("CONSTRUCTION")) {
        // Constructions are looked up among those read so far. An unknown name is not stored, and
        // the wall is then made without a model.
        if (FindConstruction(l.Value))
            Block.ConstructionName = l.Value;
        else
            AddMessage("unknown construction in WALL block : " + l.Value);
    } else if (is("FLAT-ROOF")) {
        Block.FlatRoof = ReadBool(l.Key, l.Value, 0) == 1;
    } else if (is("MULTIPLIER")) {
        // A multiplier is not applied to a wall: 1 changes nothing and passes silently, while
        // another value is reported.
        std::int32_t v = 0;
        if (!TryTextToInt(Trimmed(l.Value), v) || v != 1)
            AddMessage("unknown property in WALL block : " + l.Key + " = " + l.Value);
    } else if (!is("ABSORP-COEFF")) {
        // ABSORP-COEFF is recognised but not imported, so it passes without a message.
        AddMessage("unknown property in WALL block : " + l.Key + " = " + l.Value);
    }
}

void TSBEMDataReader::ReadWindow(const TSBEMKeyLine &l) {
    const auto is = [&](const char *k) { return SameText(l.Key, k); };
    if (is("AREA")) {
        Block.Area = ReadFloat(l.Key, l.Value, 0);
    } else if (is("DEV-PROJ-RATIO")) {
        Block.ProjectionRatio = ReadFloat(l.Key, l.Value, 0);
    } else if (is("SHADING-SYSTEM")) {
        // ReadEnum wants plain names, while this table holds records, so the names are copied out
        // in the same order and the index fits both.
        std::array<std::string_view, SBEMWindowShadingSystems.size()> names{};
        for (std::size_t i = 0; i < names.size(); ++i)
            names[i] = SBEMWindowShadingSystems[i].Name;
        Block.ShadingSystem = ReadEnum(l.Key, l.Value, 0, names);
    } else if (is("SHADING-FACTOR")) {
        // Stored as the complement: 0.2 in the file becomes 0.8. An unreadable value reads as 0
        // and gives 1, the same as a missing key.
        Block.ShadingFactor = 1 - ReadFloat(l.Key, l.Value, 0);
    } else if (is("DISP-WIND")) {
        Block.DisplayWindow = ReadBool(l.Key, l.Value, 0);
    } else if (is("MULTIPLIER")) {
        Block.Multiplier = ReadInteger(l.Key, l.Value, 0);
    } else if (is("GLASS")) {
        if (FindGlass(l.Value))
            Block.GlassName = l.Value;
        else
            AddMessage("unknown glass in WINDOW block : " + l.Value);
    } else {
        AddMessage("unknown property in WINDOW block : " + l.Key + " = " + l.Value);
    }
}

void TSBEMDataReader::ReadBridge(const TSBEMKeyLine &l) {
    // Keys other than these three pass without a message.
    if (SameText(l.Key, "L"))
        Block.Length = ReadFloat(l.Key, l.Value, 0);
    else if (SameText(l.Key, "PSI"))
        Block.Psi = ReadFloat(l.Key, l.Value, 0);
    else if (SameText(l.Key, "MULTIPLIER"))
        Block.Multiplier = ReadInteger(l.Key, l.Value, 0);
}

void TSBEMDataReader::ReadElementKeys(TSBEMBlockReader &blocks, TElement &element) {
    // The element interprets its own keys and gets this reader for the conversions. Some values
    // come back through Block instead of the element, which is why callers reset the Block fields
    // they use before the call.
    TSBEMKeyLine line;
    while (blocks.NextLine(line))
        element.ReadSBEMProperty(line.Key, line.Value, *this);
}

// ---- elements -----------------------------------------------------------------------------------

std::string TSBEMDataReader::ElementName(const TSBEMBlockHeader &h, TElementType kind,
                                         const TElement &parent) {
    // Names are tracked per parent and kind: a door and a window of one wall may share a name
    // without a message.
    TTakenNames &taken = m_names[{&parent, kind}];
    const auto isTaken = [&](const std::string &candidate) {
        ++m_nameLookups;
        return taken.Folded.count(Fold(candidate)) != 0;
    };
    std::string name = h.Name;
    if (TrimBlanks(name).empty()) {
        // The display name of a kind is remembered because asking for it creates an object of that
        // kind just for the question.
        auto known = m_kindNames.find(kind);
        if (known == m_kindNames.end())
            known =
                m_kindNames.emplace(kind, Services().Kinds().NewObject(kind)->DisplayName()).first;
        const std::string &base = known->second;
        // The base alone, then "base 1", "base 2" and on; names only ever join the set, so
        // the search goes on where the last one stopped.
        std::uint64_t &suffix = taken.NextSuffix[Fold(base)];
        const auto candidate = [&] {
            return suffix == 0 ? base : base + " " + std::to_string(suffix);
        };
        while (isTaken(candidate()))
            ++suffix;
        name = candidate();
        // suffix refers to the stored counter, so this step makes the next nameless block start
        // after the name just given.
        ++suffix;
        AddMessage("empty name in " + h.Keyword + " block, named " + name);
    } else if (isTaken(name)) {
        // A repeated name is reported but kept as it is; the element is still created.
        AddMessage("repeated name in " + h.Keyword + " block : " + name);
    }
    taken.Folded.insert(Fold(name));
    return name;
}

TElement &TSBEMDataReader::NewElement(TElementType kind, TElement &parent, const std::string &name,
                                      TElement *model) {
    // With a model, kind is not looked at, so the model must already be of that kind.
    // ConstructionModel and GlassModel see to it for the callers here.
    if (model)
        return TElement::CreateFromModelNamed(parent, *model, name);
    return TElement::Create(kind, parent, name);
}

const TSBEMConstruction *TSBEMDataReader::FindConstruction(const std::string &name) const {
    // Of several constructions with the same name the first one read is found, because the index
    // keeps its first entry.
    const auto it = m_constructionIndex.find(Fold(name));
    return it == m_constructionIndex.end() ? nullptr : &m_constructions[it->second];
}

const TSBEMGlass *TSBEMDataReader::FindGlass(const std::string &name) const {
    const auto it = m_glassIndex.find(Fold(name));
    return it == m_glassIndex.end() ? nullptr : &m_glasses[it->second];
}

TElement *TSBEMDataReader::ConstructionModel(TElementType kind, const std::string &name) {
    // The kind is part of the key, as a model belongs to one kind of element: a construction used
    // by a wall and a roof becomes two models, and each is then shared by the later elements of
    // its kind.
    const std::string key = std::to_string(static_cast<int>(kind)) + "_" + Fold(name);
    if (const auto it = m_constructionModels.find(key); it != m_constructionModels.end())
        return it->second;
    // An unknown name or a reader without a library gives null, and the element is then created
    // without a model.
    const TSBEMConstruction *c = FindConstruction(name);
    if (!c || !Models)
        return nullptr;
    auto model = TElement::CreateModel(kind, name);
    TElement &m = *model;
    // A door holds these values under property ids of its own. The two branches set the same five
    // things and must be kept in step.
    if (kind == eltElemItemDoor) {
        m.Set(TElemItemDoor::U_Element_calculated, 0);
        m.Set(TElemItem::U_Value, c->UValue);
        m.Set(TElemItemDoor::Cm, c->Cm);
        m.Set(TElemItemDoor::Cm2, c->Cm2);
        m.Set(TElemItemDoor::SBEMMETAL_CLADDING, c->MetalCladding ? 1 : 0);
    } else {
        m.Set(TElemEnveloppe::U_Element_calculated, 0);
        m.Set(TElemEnveloppe::U_Value, c->UValue);
        m.Set(TElemEnveloppe::Cm, c->Cm);
        m.Set(TElemEnveloppe::Cm2, c->Cm2);
        m.Set(TElemEnveloppe::SBEMMETAL_CLADDING, c->MetalCladding ? 1 : 0);
    }
    TElement *added = &AddModel(std::move(model));
    m_constructionModels[key] = added;
    return added;
}

TElement &TSBEMDataReader::AddModel(std::unique_ptr<TElement> model) {
    // The library's rule without its walk: a name whose base another model holds takes the
    // suffix after the highest one of that base.
    std::string base;
    std::uint64_t n = 0;
    SplitNameSuffix(model->Name(), base, n);
    // The table holds the highest suffix per base. Three models named "Brick" become "Brick",
    // "Brick.1" and "Brick.2"; after a "Brick.7", which keeps its name, the next "Brick" becomes
    // "Brick.8".
    const auto [it, fresh] = m_modelSuffixes.emplace(Fold(base), n);
    if (!fresh) {
        // At the largest 64-bit value the number is kept, since adding one would wrap round to 0.
        if (it->second >= n)
            n = it->second == std::numeric_limits<std::uint64_t>::max() ? it->second
                                                                        : it->second + 1;
        it->second = std::max(it->second, n);
    }
    model->Rename(n == 0 ? base : base + "." + std::to_string(n));
    // Ownership passes to the library and the reference returned is to the element it holds.
    // Models must not be null; both callers test that first.
    return Models->AddUniquelyNamedModel(std::move(model)).Model();
}

const TGlazing *TSBEMDataReader::FindOrPlanGlazing(const std::string &name, long double u,
                                                   long double g, long double tLum) {
    std::string wanted = TrimControls(name);
    if (wanted.empty() || !PlannedGlazings)
        return nullptr;
    // The name index is built on the first call, so a file without usable glasses does not pay for
    // it. Its entries point into the glazing list and the planned glazings, which must stay alive
    // as long as it is used.
    if (!m_glazingNamesBuilt) {
        m_glazingNamesBuilt = true;
        if (m_glazings)
            for (std::size_t i = 0; i < m_glazings->Count(); ++i) {
                const TGlazing &item = m_glazings->Item(i);
                for (const std::string &n : item.Names)
                    m_glazingNames.emplace(Fold(n), &item);
            }
    }
    // Both sides of the comparison go through the same rounding, so that noise in the last digits
    // does not lead to a second glazing.
    const long double ru = RoundTo(u, 3);
    const long double rg = RoundTo(g, 3);
    const long double rl = RoundTo(tLum, 3);
    const std::string prefix = Fold(wanted);
    bool candidateSeen = false;
    // The index is sorted, so the names that start with the wanted one stand together from
    // lower_bound on. A glazing planned earlier under a numbered name, such as "SBEM G 1" for
    // "SBEM G", is therefore found and used again when its values match.
    for (auto it = m_glazingNames.lower_bound(prefix);
         it != m_glazingNames.end() && it->first.compare(0, prefix.size(), prefix) == 0; ++it) {
        candidateSeen = true;
        const TGlazing &item = *it->second;
        if (RoundTo(item.U, 3) == ru && RoundTo(item.Gg, 3) == rg && RoundTo(item.TLum, 3) == rl)
            return &item;
    }
    // Names with this beginning exist, but none with these values, so a number is added until the
    // name is free. When no candidate was seen, the wanted name itself is free, as it would have
    // been one.
    if (candidateSeen) {
        std::uint64_t n = 1;
        // The index holds every name of the list and of the glazings planned.
        while (m_glazingNames.count(Fold(wanted + " " + std::to_string(n))) != 0)
            ++n;
        wanted += " " + std::to_string(n);
    }
    std::unique_ptr<TGlazing> planned;
    if (m_glazings) {
        planned = m_glazings->NewProjectGlazing(wanted, "SBEM File", u, g, tLum);
    } else {
        // NewProjectGlazing needs a list to be called on; without one from the caller, one shared
        // list made on first use serves.
        static const TGlazingList none("", "", {"fr", "de", "en", "it"});
        planned = none.NewProjectGlazing(wanted, "SBEM File", u, g, tLum);
    }
    const TGlazing *added = planned.get();
    // The new glazing joins the index under its names, so that a later glass with the same
    // beginning and values finds it instead of planning another. The pointer stays valid after the
    // move below, because only its owner changes.
    for (const std::string &n : added->Names)
        m_glazingNames.emplace(Fold(n), added);
    PlannedGlazings->push_back(std::move(planned));
    return added;
}

TElement *TSBEMDataReader::GlassModel(const std::string &glassName) {
    const std::string key = Fold(glassName);
    // The outcome is remembered per glass name, a null included, so a glass with an unusable
    // U-VALUE is reported once and not for every window.
    if (const auto it = m_glassModels.find(key); it != m_glassModels.end())
        return it->second;
    const TSBEMGlass *glass = FindGlass(glassName);
    if (!glass || !Models)
        return nullptr;
    // The file's U describes the whole window: a frame of 30 % with a U of 2.
    long double ug = (glass->UValue - 0.6L) / 0.7L;
    // This is U = 0.7 × Ug + 0.3 × 2 solved for the glass: a window of 1.3 gives Ug = 1. At 0.6 or
    // below nothing positive is left for the glass, and the value is refused.
    bool valid = ug > 0;
    if (valid && m_wall && m_wall->Get(TElemEnveloppe::Against_P) != 0) {
        // Changes the resistance 1 / Ug by 0.04 - 0.1 = -0.06: Ug = 2 gives 0.5 - 0.06 = 0.44, so
        // about 2.27. From about 16.7 upward the result is no longer positive, and the check below
        // must come before the division.
        const long double inverse = 1 / ug + 0.04L - 0.1L;
        valid = inverse > 0;
        if (valid)
            ug = 1 / inverse;
    }
    TElement *made = nullptr;
    if (!valid) {
        AddMessage("invalid U-VALUE for window of glass " + glass->Name + " : " +
                   SBEMFloatText(glass->UValue));
    } else if (const TGlazing *glazing =
                   FindOrPlanGlazing("SBEM " + glass->Name, ug, glass->TotalSolarTransmittance,
                                     glass->LightTransmittance)) {
        auto model = TElement::CreateModel(eltElemItemWindow, glass->Name);
        auto &w = static_cast<TElemItemWindow &>(*model);
        w.SetGlazing(glazing, false);
        // The fraction and the U of the frame must agree with the 0.7 and 0.6 used above to take
        // the frame out of the window's U; change them together.
        w.Set(TElemItemWindow::Frm_Fraction, 0.3L);
        w.Set(TElemItemWindow::Frm_U_Value, 2.0L);
        made = &AddModel(std::move(model));
    }
    m_glassModels[key] = made;
    return made;
}

// ---- blocks -------------------------------------------------------------------------------------

void TSBEMDataReader::Skip(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h) {
    AddMessage("skiping block type [" + h.Keyword + "] : " + h.Name);
    blocks.SkipBlock();
}

void TSBEMDataReader::ImportZone(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h) {
    // A new zone ends the reach of the last wall and door, so a window that follows without a wall
    // of its own is skipped instead of joining the previous zone's wall.
    m_wall = nullptr;
    m_door = nullptr;
    Block.Multiplier = 1;
    Block.Area = 0;
    Block.Height = 0;
    auto &zone = static_cast<TElemZoneHeated &>(NewElement(
        eltElemZoneHeated, *Building, ElementName(h, eltElemZoneHeated, *Building), nullptr));
    m_zone = &zone;
    // The zone is tied to the last HVAC system read, before its own keys are interpreted. A zone
    // that stands ahead of every HVAC block gets no such link here.
    if (m_hvac)
        zone.Set(TElemZoneHeated::SBEMZoneSelectedHVAC, m_hvac->Guid());
    ReadElementKeys(blocks, zone);
    // Block.Multiplier, filled while the keys were read, sets the length of the vectors below, so
    // both limits are tested before they are built.
    if (Block.Multiplier > SBEMImportLimits::MaxStoreys)
        blocks.Fail(TElement::Translate("SbemTooManyStoreys", "Trop d'étages dans la zone") + " " +
                    zone.Name());
    // A multiplier of 3 with height 2.7 and area 50 gives three levels of 2.7 and 50. Below 1 the
    // zone still gets one level, with height and area 0, so the vectors are never empty.
    const std::size_t count = Block.Multiplier < 1 ? 1 : static_cast<std::size_t>(Block.Multiplier);
    // Counted over the zones of the whole file; ImportBytes starts it at 0.
    m_storeys += count;
    if (m_storeys > SBEMImportLimits::MaxTotalStoreys)
        blocks.Fail(
            TElement::Translate("SbemTooManyStoreysTotal", "Trop d'étages dans le fichier"));
    zone.Set(TElemZoneHeated::AlevelsHeight,
             std::vector<long double>(count, Block.Multiplier < 1 ? 0 : Block.Height));
    zone.Set(TElemZoneHeated::ALevelsArea_B,
             std::vector<long double>(count, Block.Multiplier < 1 ? 0 : Block.Area));
}

void TSBEMDataReader::ImportWall(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h) {
    // Cleared before anything can go wrong: when this wall is skipped or has no usable kind, its
    // windows, doors and bridges are skipped too, and do not land on the wall before it.
    m_wall = nullptr;
    m_door = nullptr;
    if (!m_zone) {
        Skip(blocks, h);
        return;
    }
    // Block is shared by the handlers, so each field read below is reset first; otherwise a
    // missing key would take the value of an earlier block.
    Block.Multiplier = 1;
    Block.Area = Block.Height = Block.Orientation = 0;
    Block.ItemType = Block.EnvType = 0;
    Block.Horizontal = Block.FlatRoof = false;
    Block.ConstructionName.clear();
    TSBEMKeyLine line;
    while (blocks.NextLine(line))
        ReadWall(line);
    // Indexed by Block.EnvType, in the order of EnvelopeKinds. The first entry fills position 0
    // and is not reached, as the test below returns for 0.
    static constexpr TElementType classes[] = {eltElemEnveloppe, eltElemEnvRoof, eltElemEnvFloor,
                                               eltElemEnvWalls};
    if (Block.EnvType < 1 || Block.EnvType > 3) {
        AddMessage("SKIPED WALL type for " + h.Name + " : Unknown type");
        return;
    }
    const TElementType kind = classes[Block.EnvType];
    TElement *model =
        Block.ConstructionName.empty() ? nullptr : ConstructionModel(kind, Block.ConstructionName);
    TElement &wall = NewElement(kind, *m_zone, ElementName(h, kind, *m_zone), model);
    m_wall = &wall;
    // Set after the wall is created from its model, so that the values of the file are the ones
    // that stay.
    wall.Set(TElemEnveloppe::Area_B, Block.Area);
    wall.Set(TElemEnveloppe::Orientation, Block.Orientation);
    long double incline = 0;
    // A flat roof is 0 degrees even when it is also given as Horizontal; Horizontal alone gives 25
    // and other roofs 35. Floors and walls are 0 when Horizontal and 90 otherwise.
    if (kind == eltElemEnvRoof)
        incline = Block.FlatRoof ? 0 : Block.Horizontal ? 25 : 35;
    else
        incline = Block.Horizontal ? 0 : 90;
    wall.Set(TElemEnveloppe::Incline, incline);
    // The cases are the indexes of WallTypes. Strongly ventilated and unheated spaces share
    // Against_P 2 and differ in Against_S; "Underground", index 4, takes the default branch.
    // GlassModel later tests Against_P for 0, the exterior case, which is also what a missing or
    // unreadable TYPE gives.
    switch (Block.ItemType) {
    case 0:
        wall.Set(TElemEnveloppe::Against_P, 0);
        wall.Set(TElemEnveloppe::GroundCalc, 1);
        break;
    case 1:
        wall.Set(TElemEnveloppe::Against_P, 2);
        wall.Set(TElemEnveloppe::Against_S, 8);
        break;
    case 2:
        wall.Set(TElemEnveloppe::Against_P, 2);
        wall.Set(TElemEnveloppe::Against_S, 4);
        break;
    case 3:
        wall.Set(TElemEnveloppe::Against_P, 4);
        wall.Set(TElemEnveloppe::Temp_Adj, 20.0L);
        break;
    default:
        wall.Set(TElemEnveloppe::Against_P, 1);
        break;
    }
}

void TSBEMDataReader::ImportWindow(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h) {
    if (!m_wall) {
        Skip(blocks, h);
        return;
    }
    // The values a window has when its block leaves the keys out. The shading factor is already in
    // the complemented form ReadWindow stores, so 1 corresponds to 0 in the file.
    Block.Area = 0;
    Block.Multiplier = 1;
    Block.ProjectionRatio = 1;
    Block.GlassName.clear();
    Block.ShadingSystem = 2;
    Block.ShadingFactor = 1;
    Block.DisplayWindow = 0;
    TSBEMKeyLine line;
    while (blocks.NextLine(line))
        ReadWindow(line);
    // Without a usable glass the window is still created, just without a model.
    TElement *model = Block.GlassName.empty() ? nullptr : GlassModel(Block.GlassName);
    auto &w = static_cast<TElemItemWindow &>(
        NewElement(eltElemItemWindow, *m_wall, ElementName(h, eltElemItemWindow, *m_wall), model));
    w.Set(TElemItemWindow::Area_B, Block.Area);
    w.Set(TElemItemWindow::SBEMWindowRatio, Block.ProjectionRatio);
    w.Set(TElemItemWindow::NbObjects, Block.Multiplier);
    // The clamp keeps the index within 0 to 2 whatever the length of the table it was read from.
    w.SetSBEMWindShadSysIndex(std::clamp(Block.ShadingSystem, 0, 2));
    w.Set(TElemItemWindow::Shd.Shading, 1);
    w.Set(TElemItemWindow::Shd.Factor, Block.ShadingFactor);
    w.Set(TElemItemWindow::SBEMDisplayWindow, Block.DisplayWindow);
    // Window bridge blocks are skipped by ImportBytes, so these zeros are not filled in later.
    w.Set(TElemItemWindow::Length, 0.0L);
    w.Set(TElemItemWindow::U_Value_Lin, 0.0L);
}

void TSBEMDataReader::ImportDoor(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h) {
    m_door = nullptr;
    if (!m_wall) {
        Skip(blocks, h);
        return;
    }
    Block.Multiplier = 1;
    Block.Area = 0;
    Block.ItemType = 0;
    Block.ConstructionName.clear();
    TDoorImportRecord record;
    {
        // A door of no wall reads the keys into its record; its values are set below.
        auto probe = TElement::CreateRoot(eltElemItemDoor, h.Name);
        ReadElementKeys(blocks, *probe);
        // The record is copied out here because the probe is destroyed at the end of this scope.
        record = static_cast<TElemItemDoor &>(*probe).ImportRecord();
    }
    // The name is settled after the keys are read, so that the message below shows the name the
    // door really gets, also when the block had none.
    const std::string name = ElementName(h, eltElemItemDoor, *m_wall);
    if (!FindConstruction(record.Construction))
        AddMessage("unknown construction in DOOR block \"" + name + "\" : " + record.Construction);
    TElement *model = ConstructionModel(eltElemItemDoor, record.Construction);
    auto &door = static_cast<TElemItemDoor &>(NewElement(eltElemItemDoor, *m_wall, name, model));
    m_door = &door;
    door.Set(TElemItem::Area_B, record.Area);
    door.SetSBEMTypeDoorIndex(std::clamp(record.TypeIndex, 0, 2));
    door.Set(TElemItemDoor::NbObjects, record.Count);
    // Both at 0 mean that the door has no bridge yet; ImportBridge tests this pair to decide where
    // the first one goes.
    door.Set(TElemItemDoor::U_Value_Lin, 0.0L);
    door.Set(TElemItemDoor::Length, 0.0L);
}

void TSBEMDataReader::ImportBridge(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h, bool door) {
    if (door ? !m_door : !m_wall) {
        Skip(blocks, h);
        return;
    }
    Block.Multiplier = 1;
    // Each bridge block starts from nothing: a missing L or PSI is 0, not the last one's.
    Block.Length = 0;
    Block.Psi = 0;
    TSBEMKeyLine line;
    while (blocks.NextLine(line))
        ReadBridge(line);
    // A multiplier of 0 or less means no bridge at all, so nothing is created and the door keeps
    // its free place.
    if (Block.Multiplier < 1)
        return;
    // Equal bridges are merged into one length: a multiplier of 2 with L = 3.5 gives 7.
    const long double length = Block.Multiplier * Block.Length;
    // The first bridge of a door is stored in the door's own length and linear U value. A further
    // one finds that place taken and becomes a separate element under the door's wall.
    if (door && m_door->Get(TElemItemDoor::Length) == 0 &&
        m_door->Get(TElemItemDoor::U_Value_Lin) == 0) {
        m_door->Set(TElemItemDoor::Length, length);
        m_door->Set(TElemItemDoor::U_Value_Lin, Block.Psi);
        return;
    }
    // The bridge goes to the door's wall: a later ZONE or WALL has cleared the door.
    TElement &parent = door ? *m_door->Parent() : *m_wall;
    TElement &bridge = NewElement(eltElemItemThermLin, parent,
                                  ElementName(h, eltElemItemThermLin, parent), nullptr);
    bridge.Set(TElemItemThermLin::Length, length);
    bridge.Set(TElemItemThermLin::U_Value_Lin, Block.Psi);
}

void TSBEMDataReader::ImportSystem(TSBEMBlockReader &blocks, const TSBEMBlockHeader &h) {
    switch (h.Kind) {
    case ObjHVAC: {
        // Reading the keys may raise this flag through the reader, so it is lowered first and
        // tested afterwards.
        Block.DiscardHVAC = false;
        TElement &hvac = NewElement(eltElemSysHVAC, *Building,
                                    ElementName(h, eltElemSysHVAC, *Building), nullptr);
        m_hvac = &hvac;
        ReadElementKeys(blocks, hvac);
        if (Block.DiscardHVAC) {
            // The system is forgotten before it is deleted, so that the zones after it are not
            // tied to an element that is gone.
            m_hvac = nullptr;
            hvac.Delete();
        }
        break;
    }
    case ObjDHW: {
        TElement &dhw = NewElement(eltElemSysHotWater, *Building,
                                   ElementName(h, eltElemSysHotWater, *Building), nullptr);
        m_hotWater = &dhw;
        // Entered under the name it was given, which may differ from the header's when that was
        // empty; FindHotWaterSystem reads this table.
        m_hotWaterSystems.emplace(Fold(dhw.Name()), &dhw);
        ReadElementKeys(blocks, dhw);
        break;
    }
    case ObjSES: {
        TElement &ses = NewElement(eltElemSolarCaptor, *Building,
                                   ElementName(h, eltElemSolarCaptor, *Building), nullptr);
        // A solar system is tied to the last hot-water system read, before its own keys are
        // interpreted.
        if (m_hotWater)
            ses.Set(TElemSolarCaptor::SBEMSESDHW, m_hotWater->Guid());
        ReadElementKeys(blocks, ses);
        break;
    }
    case ObjPVS: {
        // Orientation and Horizontal are shared with the walls, so the last wall's direction must
        // not reach a photovoltaic block that gives none.
        Block.Orientation = 0;
        Block.Horizontal = false;
        ReadElementKeys(blocks, NewElement(eltElemSysPhotoV, *Building,
                                           ElementName(h, eltElemSysPhotoV, *Building), nullptr));
        break;
    }
    case ObjWind:
        ReadElementKeys(blocks, NewElement(eltElemSysWind, *Building,
                                           ElementName(h, eltElemSysWind, *Building), nullptr));
        break;
    case ObjCHP:
        ReadElementKeys(blocks, NewElement(eltElemSysCHP, *Building,
                                           ElementName(h, eltElemSysCHP, *Building), nullptr));
        break;
    default:
        Skip(blocks, h);
        break;
    }
}

void TSBEMDataReader::AutoSelectHVAC() {
    // Runs after the last block, when the building's HVAC systems are complete, as a hot-water
    // block may stand ahead of the HVAC it is matched with. The index is built once and shared by
    // the hot-water systems.
    const THVACByEfficiency index(*Building);
    for (const auto &child : Building->Children())
        if (auto *dhw = KindCast<TElemSysHotWater>(child.get()))
            dhw->AutoSelectHVAC(*this, &index);
}

void TSBEMDataReader::ImportBytes(std::string_view bytes, const std::string &fileName) {
    if (!Building)
        throw Error("No building to import into");
    // These point at the elements the next blocks attach to, so an import must not start with
    // those of an earlier one.
    m_zone = m_wall = m_door = m_hvac = m_hotWater = nullptr;
    m_storeys = 0;
    TSBEMBlockReader blocks(bytes, fileName, m_messages);
    TSBEMBlockHeader h;
    TSBEMKeyLine line;
    while (blocks.NextBlock(h)) {
        switch (h.Kind) {
        case ObjGeneral:
            ReadElementKeys(blocks, *Building);
            break;
        case ObjCompliance:
            while (blocks.NextLine(line))
                ReadCompliance(line);
            break;
        case ObjConstruction: {
            TSBEMConstruction c;
            c.Name = h.Name;
            bool valid = true;
            // The call stands left of the && so that it is made for every line: after a bad TYPE
            // the rest of the block is still read and its problems reported.
            while (blocks.NextLine(line))
                valid = ReadConstruction(line, c) && valid;
            if (valid) {
                // The index entry is the position the construction is about to take, so it must be
                // computed before push_back. With a repeated name emplace keeps the first entry.
                m_constructionIndex.emplace(Fold(c.Name), m_constructions.size());
                m_constructions.push_back(std::move(c));
            }
            break;
        }
        case ObjGlass: {
            TSBEMGlass g;
            g.Name = h.Name;
            while (blocks.NextLine(line))
                ReadGlass(line, g);
            m_glassIndex.emplace(Fold(g.Name), m_glasses.size());
            m_glasses.push_back(std::move(g));
            break;
        }
        case ObjZone:
            ImportZone(blocks, h);
            break;
        case ObjWall:
            ImportWall(blocks, h);
            break;
        case ObjWindow:
            ImportWindow(blocks, h);
            break;
        case ObjDoor:
            ImportDoor(blocks, h);
            break;
        case ObjWallBridge:
            ImportBridge(blocks, h, false);
            break;
        case ObjDoorBridge:
            ImportBridge(blocks, h, true);
            break;
        case ObjSmokeVent:
        case ObjWindowBridge:
            Skip(blocks, h);
            break;
        default:
            // Takes the HVAC, hot-water, solar, photovoltaic, wind and CHP blocks; ImportSystem
            // skips the kinds it does not know.
            ImportSystem(blocks, h);
            break;
        }
    }
    AutoSelectHVAC();
}

// ---- the detached project -----------------------------------------------------------------------

TImportedProject ImportSBEMProject(const std::string &fileName, const TGlazingList &glazings) {
    TSBEMDataReader reader(&glazings);
    return ImportSBEMProjectWith(reader, fileName);
}

TImportedProject ImportSBEMProjectWith(TSBEMDataReader &reader, const std::string &fileName) {
    TImportedProject result;
    {
        // The scope comes before the first element, so that the building and its children are
        // created under the services of the import and take their GUIDs from result.Guids.
        TImportScope scope(*result.Models, result.Guids);
        try {
            result.Building = TElement::CreateRoot(eltElemBuilding, {});
            result.Building->Rename(result.Building->DisplayName());
            scope.SetBuilding(result.Building.get());
            result.Building->Set(TElemBuilding::NormForCalculus, static_cast<int>(NormSbem));
            // The reader borrows these three; result stays their owner, so they must not be used
            // through the reader once result is gone.
            reader.Building = result.Building.get();
            reader.Models = result.Models.get();
            reader.PlannedGlazings = &result.NewGlazings;
            const std::string bytes = ReadSBEMInputFile(fileName);
            reader.ImportBytes(bytes, fileName);
            // Reached only when the whole file went through. After an exception the building,
            // models and planned glazings are dropped together, so the caller does not see half an
            // import.
            result.Ok = true;
        } catch (const std::exception &e) {
            result.ErrorText = e.what();
            // Gone while the scope stands, so that nothing of it reaches the open project.
            result.Building.reset();
            result.Models->Clear();
            result.NewGlazings.clear();
        }
    }
    // Taken on failure as well, so the messages gathered before the error are not lost.
    result.Messages = reader.MessageLines();
    return result;
}

} // namespace calv
