/*
 * Builds a synthetic building as a tree of blocks in memory, then writes it as project text. The
 * tree must be complete before writing starts, since the glazings and materials it uses are
 * collected on the way and their blocks stand ahead of it. Models are made first, because walls
 * and windows link to them by GUID. A counter of remaining elements limits the tree: once it is
 * spent, further blocks are refused, which makes the total exact. One random engine feeds the
 * choices, so adding or moving a draw changes the values drawn after it.
 */
#include "project_generator.h"

#include <algorithm>

#include "core/element_io.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "refdata/glazing.h"
#include "refdata/material.h"
#include "refdata/meteo.h"
#include "refdata/ncm.h"
#include "refdata/ncm_hvac.h"

#include <array>
#include <cmath>
#include <cstdio>
#include <map>
#include <memory>
#include <random>
#include <string_view>
#include <utility>
#include <vector>

namespace calv::bench {

namespace {

// One element block before it is written.
struct TBlock {
    std::string Keyword;
    // Empty for a block without a model; otherwise written after the keyword as " = GUID".
    std::string ModelGuid;
    std::string Guid;
    std::string Name;
    bool Trashed = false;
    // Written in the order of insertion; a key added twice would be written twice.
    std::vector<std::pair<std::string, std::string>> Lines;
    // Held by pointer so that a block keeps its address while its parent gains more children; the
    // makers fill blocks through such addresses.
    std::vector<std::unique_ptr<TBlock>> Children;

    void Add(std::string key, std::string value) {
        Lines.emplace_back(std::move(key), std::move(value));
    }
};

// A layer of a construction: a shipped material and its thickness range in metres.
struct TLayer {
    std::string_view Id;
    // Equal bounds mean a fixed thickness, for which no random number is drawn.
    double MinThickness;
    double MaxThickness;
};

// Plaster, perforated brick, rock wool, render.
constexpr std::array<TLayer, 4> BrickWall{{
    {"{B186A57E-C47B-542C-81F5-FED0FF614247}", 0.015, 0.015},
    {"{FC9C815B-56BF-51A0-AC02-0AD53ED85235}", 0.15, 0.2},
    {"{77B20F73-C3A3-5717-931C-4CA577385D36}", 0.12, 0.24},
    {"{8CF1602B-47B3-501F-A1FF-BD40DA4A45EA}", 0.02, 0.02},
}};
// Plasterboard, reinforced concrete, rock wool, render.
constexpr std::array<TLayer, 4> ConcreteWall{{
    {"{D2A3BB50-ED48-5528-B3A0-8F553246BC2F}", 0.0125, 0.0125},
    {"{DF625524-C493-58A8-A309-2126B46D2267}", 0.18, 0.25},
    {"{77B20F73-C3A3-5717-931C-4CA577385D36}", 0.14, 0.26},
    {"{8CF1602B-47B3-501F-A1FF-BD40DA4A45EA}", 0.02, 0.02},
}};
// Plasterboard, glass wool, reinforced concrete.
constexpr std::array<TLayer, 3> FlatRoof{{
    {"{D2A3BB50-ED48-5528-B3A0-8F553246BC2F}", 0.0125, 0.0125},
    {"{D712FB40-843A-5D1E-AF94-96E54ED6060C}", 0.18, 0.32},
    {"{DF625524-C493-58A8-A309-2126B46D2267}", 0.2, 0.24},
}};
// Cement screed, extruded polystyrene, reinforced concrete.
constexpr std::array<TLayer, 3> GroundSlab{{
    {"{01D32F5E-F685-592E-BD00-14D08C9CD3DD}", 0.06, 0.09},
    {"{6F64999F-D2DE-52FA-93FE-DC739107E0B2}", 0.08, 0.16},
    {"{DF625524-C493-58A8-A309-2126B46D2267}", 0.22, 0.3},
}};

// Orientation is in degrees, the window bounds are inclusive, and a DoorPercent of 0 gives a
// façade that gets no door.
struct TFacade {
    std::string_view Name;
    int Orientation;
    int MinWindows;
    int MaxWindows;
    int DoorPercent;
};

constexpr std::array<TFacade, 4> Facades{{
    {"Façade nord", 0, 0, 2, 30},
    {"Façade est", 90, 1, 3, 0},
    {"Façade sud", 180, 2, 6, 50},
    {"Façade ouest", 270, 1, 3, 0},
}};

// The makers pick from these name tables with the literal counts 4, 4 and 3, so a table that
// changes size needs its Pick call changed as well.
constexpr std::array<std::string_view, 4> ZoneNames{"Appartement", "Logement", "Bureaux",
                                                    "Cabinet"};
constexpr std::array<std::string_view, 4> WindowNames{"Fenêtre séjour", "Fenêtre chambre",
                                                      "Fenêtre cuisine", "Fenêtre salle de bain"};
constexpr std::array<std::string_view, 3> BridgeNames{"Dalle de balcon", "Linteau",
                                                      "Angle de façade"};

// Heated zones per unheated basement their floors border on.
constexpr int ZonesPerBasement = 10;
// Zones 0 to 2 name the first system, zones 3 to 5 the second, and so on.
constexpr int ZonesPerSystem = 3;
constexpr int SolarCollectors = 4;
// HVAC system types of every kind: radiators, air distribution, a radiant heater, VAV, fan
// coils, split.
constexpr std::array<int, 6> SystemTypes{0, 3, 6, 10, 13, 23};

// 11 June 2025, 9:30 becomes "2025.06.11 09:30"; seconds are dropped.
std::string DateText(const TDateTime &t) {
    char buf[32];
    std::snprintf(buf, sizeof buf, "%04d.%02d.%02d %02d:%02d", t.year, t.month, t.day, t.hour,
                  t.minute);
    return buf;
}

// Good for one project: Run uses up the element budget and adds to the counters, name counts and
// lists of used entries, none of which is reset.
class TGenerator {
public:
    TGenerator(int elements, const TGeneratorRefs &refs, std::uint32_t seed,
               const TGeneratorOptions &options)
        : m_refs(refs), m_options(options), m_rng(seed), m_left(elements) {
        // Sorts out the glazings by their type bits. The two tests are independent, so one entry
        // may serve both as window glazing and as collector cover; of the covers only the first is
        // kept.
        for (std::size_t i = 0; i < refs.Glazings.Count(); ++i) {
            if (refs.Glazings.Item(i).GlzType & GlzWindow)
                m_glazings.push_back(refs.Glazings.Item(i).uqId);
            if ((refs.Glazings.Item(i).GlzType & GlzCollectorCover) && m_cover.empty())
                m_cover = refs.Glazings.Item(i).uqId;
        }
        // Checked here because PickGlazing takes a remainder by the size of this list, which must
        // not be zero.
        if (m_glazings.empty())
            throw Error("The glazing list holds no window glazing");
        if (refs.Stations.Count() == 0)
            throw Error("The station list is empty");
        // The first station of the list stands in when Lausanne is not there, so a non-empty list
        // is enough.
        m_station =
            refs.Stations.Find("Lausanne") ? std::string("Lausanne") : refs.Stations.Name(0);
    }

    TGeneratedProject Run(TextFileWriter &out, const TProjectWriteInfo &info) {
        // The order matters: the building links to these models, and both steps fill the lists of
        // used glazings and materials written below.
        MakeModels();
        std::unique_ptr<TBlock> building = MakeBuilding();
        m_result.Models = static_cast<int>(m_models.size());

        out.WriteLine("# HEADING " + info.ProgramName + " " + info.VersionText);
        out.WriteLine("PRG_VERSION=" + info.VersionText);
        // A clock given by the caller makes the date line repeatable; without one the current time
        // is used and two runs can differ in this line.
        out.WriteLine("WRITEN_DATE=" + DateText(info.Clock ? info.Clock() : NowDateTime()));
        out.WriteLine("FILE_VERSION=3");
        // The lists sort the identifiers and drop repeated ones.
        m_refs.Glazings.WriteToProject(out, m_usedGlazings);
        m_refs.Materials.WriteToProject(out, m_usedMaterials);
        m_refs.Stations.WriteToProject(out, m_station);
        out.WriteLine("BEGIN MODELS");
        // Models sit one level deep in their section. The last argument keeps their names out of
        // LastElementName, which is meant for the building.
        for (const auto &m : m_models)
            Write(*m, out, 1, false, true);
        out.WriteLine("END");
        Write(*building, out, 0, false, false);
        // The result is complete only now, as LastElementName is set while the building is
        // written.
        return m_result;
    }

private:
    // ---- random values ---------------------------------------------------------------------
    // Plain modulo of the engine's output: std::mt19937 is the same everywhere, the standard
    // distributions are not.
    int Pick(int count) { return static_cast<int>(m_rng() % static_cast<std::uint32_t>(count)); }
    // Both ends are included: Between(1, 3) is 1 + Pick(3), so 1, 2 or 3. With high below low,
    // Pick would get a count of zero or less.
    int Between(int low, int high) { return low + Pick(high - low + 1); }
    // Takes one number from the engine even at 0 percent, so changing a percentage does not by
    // itself shift the later draws.
    bool Chance(int percent) { return Pick(100) < percent; }
    // Dividing a 32-bit draw by 2^32 gives a fraction from 0 to just below 1, which is then
    // stretched over the range.
    double Uniform(double low, double high) {
        return low + (high - low) * (static_cast<double>(m_rng()) / 4294967296.0);
    }
    // Rounding comes after the draw, so the upper bound can appear: 3.498 drawn between 0.6 and
    // 3.5 becomes 3.5 at two decimals.
    std::string Number(double low, double high, int decimals) {
        return RoundToText(Uniform(low, high), decimals);
    }

    // Four engine draws fill the 16 bytes, lowest byte of each draw first. Shifts are used rather
    // than a memory copy, so the byte order of the machine does not matter.
    std::string Guid() {
        static constexpr char hex[] = "0123456789ABCDEF";
        std::array<unsigned char, 16> b{};
        for (std::size_t i = 0; i < b.size(); i += 4) {
            const std::uint32_t r = m_rng();
            for (std::size_t k = 0; k < 4; ++k)
                b[i + k] = static_cast<unsigned char>(r >> (8 * k));
        }
        // Marks the GUID as version 4 and, in the next line, as the standard variant: the third
        // group starts with 4, the fourth with 8, 9, A or B.
        b[6] = static_cast<unsigned char>((b[6] & 0x0F) | 0x40);
        b[8] = static_cast<unsigned char>((b[8] & 0x3F) | 0x80);
        std::string out;
        // Dashes before bytes 4, 6, 8 and 10 give the usual groups of 8, 4, 4, 4 and 12 digits,
        // here without braces.
        for (std::size_t i = 0; i < b.size(); ++i) {
            if (i == 4 || i == 6 || i == 8 || i == 10)
                out += '-';
            out += hex[b[i] >> 4];
            out += hex[b[i] & 0x0F];
        }
        return out;
    }

    // Names as the program makes them unique over the building: the base, then base.1, base.2 …
    std::string NameFor(std::string_view base) {
        // The key is in lower case, so bases that differ only in case share one count. A new key
        // starts at 0: the first "Cave" stays plain, the second becomes "Cave.1", the third
        // "Cave.2".
        int &used = m_nameUse[LowerCase(base)];
        std::string name(base);
        if (used > 0)
            name += "." + std::to_string(used);
        ++used;
        return name;
    }

    // ---- blocks ----------------------------------------------------------------------------
    // A new child of parent, or nullptr when the element budget is spent.
    TBlock *Open(TBlock &parent, std::string_view keyword, std::string_view nameBase,
                 const TBlock *model = nullptr) {
        // Refusing comes before any draw or name count, so a refused block leaves the generator's
        // state untouched. Callers must test for nullptr before filling the block.
        if (m_left <= 0)
            return nullptr;
        --m_left;
        ++m_result.Elements;
        auto block = std::make_unique<TBlock>();
        block->Keyword = keyword;
        block->Guid = Guid();
        block->Name = NameFor(nameBase);
        if (model) {
            // Only the GUID is stored; the lines that defer to the model are left to the caller.
            block->ModelGuid = model->Guid;
            ++m_result.ModelLinked;
        }
        // Taken before the move: the pointer changes hands, but the block itself stays where it
        // is, so the address returned remains valid.
        TBlock &b = *block;
        parent.Children.push_back(std::move(block));
        return &b;
    }

    // Only marks the block. It keeps its place among the children, and Write puts it after the
    // active ones; blocks inside it are not marked themselves.
    void Trash(TBlock &b) {
        b.Trashed = true;
        ++m_result.Trashed;
    }

    // Writes the layers as two parallel comma-separated lists, identifiers and thicknesses, in
    // table order. With shared constructions each layer takes its minimum, so a brick wall is
    // 0.015, 0.15, 0.12 and 0.02 m thick.
    template <std::size_t N> void AddLayers(TBlock &b, const std::array<TLayer, N> &layers) {
        std::string ids, widths;
        for (const TLayer &layer : layers) {
            const TMaterial *m = m_refs.Materials.Find(layer.Id);
            if (!m)
                throw Error("The material list lacks " + std::string(layer.Id));
            // Repeats are added freely here, one for each use of a material.
            m_usedMaterials.push_back(m->uqId);
            if (!ids.empty()) {
                ids += ",";
                widths += ",";
            }
            ids += m->uqId;
            // Drawn in either case, so that a shared variant has the same elements.
            const std::string drawn = layer.MinThickness == layer.MaxThickness
                                          ? FloatToText(layer.MinThickness)
                                          : Number(layer.MinThickness, layer.MaxThickness, 2);
            widths += m_options.SharedConstructions ? FloatToText(layer.MinThickness) : drawn;
        }
        b.Add("U_Element_Type", ids);
        b.Add("U_Element_Width", widths);
    }

    std::string PickGlazing() {
        std::string id =
            m_glazings[static_cast<std::size_t>(Pick(static_cast<int>(m_glazings.size())))];
        // Noting the pick gets the glazing's own block written ahead of the models and the
        // building.
        m_usedGlazings.push_back(id);
        return id;
    }

    // Models are built without Open, so they neither use up the element budget nor count in
    // Elements, and their names do not enter the name counts.
    void MakeModels() {
        static constexpr std::array<std::string_view, 3> windowModels{
            "Fenêtre type PVC", "Fenêtre type bois", "Fenêtre type bois-métal"};
        for (std::string_view name : windowModels) {
            auto m = std::make_unique<TBlock>();
            m->Keyword = "WINDOW";
            m->Guid = Guid();
            m->Name = name;
            m->Add("glz_type", PickGlazing());
            m->Add("Area_B", Number(1.2, 2.8, 2));
            m->Add("NbObjects", "1");
            m->Add("Frm_Fraction", Number(0.2, 0.35, 2));
            m->Add("TypeIntercalaire", "2");
            m->Add("U_Value_Lin", Number(0.03, 0.08, 2));
            // The raw pointer is taken before ownership moves to m_models on the next line;
            // afterwards m would be empty.
            m_windowModels.push_back(m.get());
            m_models.push_back(std::move(m));
        }
        auto wall = std::make_unique<TBlock>();
        wall->Keyword = "ENVELOPPE_WALL";
        wall->Guid = Guid();
        // A "%" in a name is written escaped.
        wall->Name = "Mur type 30% isolé";
        wall->Add("Against_P", "0");
        AddLayers(*wall, BrickWall);
        m_wallModel = wall.get();
        m_models.push_back(std::move(wall));
    }

    std::unique_ptr<TBlock> MakeBuilding() {
        auto building = std::make_unique<TBlock>();
        // Reached with a requested count of zero or less. The building is not made by Open, which
        // needs a parent, so it pays for its own element here.
        if (m_left <= 0)
            throw Error("A project holds at least its building");
        --m_left;
        ++m_result.Elements;
        building->Keyword = "BUILDING";
        building->Guid = Guid();
        building->Name = NameFor("Immeuble de synthèse");
        building->Add("Station", m_station);
        // The canton line is left out when the station does not name one.
        if (const TMeteo *meteo = m_refs.Stations.Find(m_station); meteo && !meteo->Canton.empty())
            building->Add("Canton", meteo->Canton);
        building->Add("NormForCalculus", "1");
        building->Add("Remarque", "Projet de synthèse\nzones chauffées, caves et fenêtres");
        // The solar tank and its collectors come last, within the budget.
        const int solar = m_options.EnergySystems ? std::min(m_left - 1, 1 + SolarCollectors) : 0;
        m_left -= std::max(solar, 0);
        std::string basement, system;
        // Each pass opens at least one block, so the loop ends, and it ends only at a budget of
        // zero. The last zone may therefore be cut short anywhere, even before its walls.
        for (int zone = 0; m_left > 0; ++zone) {
            // Zones 0 to 9 get the first basement and zones 10 to 19 the second. The name stays in
            // the variable for the passes in between.
            if (zone % ZonesPerBasement == 0)
                basement = Basement(*building);
            if (m_options.EnergySystems && zone % ZonesPerSystem == 0)
                system = HVACSystem(*building);
            HeatedZone(*building, basement, system);
        }
        if (solar > 0) {
            // The budget is zero here, so the reserve given back is exactly what the tank and
            // collectors can use.
            m_left += solar;
            SolarHeating(*building);
        }
        return building;
    }

    // Returns the name because floors refer to their basement by name, which NameFor has made
    // unique. The basement's wall is paid from the budget too and may be missing.
    std::string Basement(TBlock &building) {
        TBlock *cave = Open(building, "ZCAVE", "Cave");
        if (!cave)
            return {};
        ++m_result.OtherZones;
        cave->Add("Volume_net", Number(80, 400, 0));
        cave->Add("Area_B", Number(40, 160, 0));
        // Its own walls against the ground, for its reduction factor.
        if (TBlock *wall = Open(*cave, "ENVELOPPE_WALL", "Murs de la cave")) {
            wall->Add("Against_P", "1");
            wall->Add("Area_B", Number(40, 120, 0));
            wall->Add("U_Value", Number(0.6, 1.2, 1));
            wall->Add("Thickness", "0.3");
            wall->Add("Perimeter", Number(24, 60, 0));
        }
        return cave->Name;
    }

    // Choices the system's type allows, by identifier as the program stores them; the GUID.
    std::string HVACSystem(TBlock &building) {
        // Unlike a basement, a system is referred to by its GUID. An empty result makes the zones
        // leave out their system line.
        TBlock *h = Open(building, "HVAC", "Système CVC");
        if (!h)
            return {};
        ++m_result.HVACSystems;
        // The same number indexes the table of system types and gives the stored type identifier,
        // so the choices below stay consistent with the type.
        const int type =
            SystemTypes[static_cast<std::size_t>(Pick(static_cast<int>(SystemTypes.size())))];
        const TSBEMHVACGenTypes &t = SBEMHVACGenTypes[static_cast<std::size_t>(type)];
        const int source = t.DefaultHeatSource;
        const auto id = [](NCMTable table, int index) {
            return std::string(NCMIdAt(table, index));
        };
        h->Add("Multiplier", IntToText(Between(1, 3)));
        h->Add("SBEMFuel", id(NCMTable::Fuel, HeatSourceFuels[source].defaultFuel));
        h->Add("SBEMHeatSource", id(NCMTable::HeatSource, source));
        // The default efficiency entry depends on the heat source as well as the type, hence the
        // lookup by source.
        h->Add("SBEMHeatSourceECAList",
               id(NCMTable::ECA, t.DefaultHeatSourceECA[static_cast<std::size_t>(source)]));
        h->Add("SBEMHVACHSBoilerDate", IntToText(Between(0, 2)));
        h->Add("SBEMHVACType", id(NCMTable::HVACType, type));
        // Chiller lines are written only for a type with cooling; the chiller type in turn selects
        // its default efficiency and power entries.
        if (t.HasCooling) {
            const auto chiller = static_cast<std::size_t>(t.DefaultChillerType);
            h->Add("SBEMChillerECAList", id(NCMTable::ECA, t.DefaultChillerECA[chiller]));
            h->Add("SBEMChillerPower", id(NCMTable::ChillerPower, t.DefaultChillerPower[chiller]));
            h->Add("SBEMChillerType", id(NCMTable::ChillerType, static_cast<int>(chiller)));
        }
        // Types without mechanical ventilation skip the draw altogether, so the number of draws
        // depends on the type picked. The figure is written together with its choice line, as is
        // the heat efficiency below.
        if (!t.NoMechVentilation && Chance(40)) {
            h->Add("SBEMSpecificFanPower", Number(1.5, 3.5, 1));
            h->Add("SBEMSpecificFanPowerChoice", "1");
        }
        if (Chance(30)) {
            h->Add("SBEMHeatEfficiency", Number(0.7, 0.95, 2));
            h->Add("SBEMHeatEfficiencyChoice", "1");
        }
        return h->Guid;
    }

    // A tank in the first heated zone and collector fields of every orientation on the roof,
    // under the collector cover of the list (none when it has none).
    void SolarHeating(TBlock &building) {
        building.Add("Solar_Heating", "1");
        if (TBlock *tank = Open(building, "STOCK", "Stock solaire")) {
            // Refers to the zone by name, so this must run after the zones are made.
            tank->Add("elem_adj", m_result.FirstZoneName);
            tank->Add("Against_P", "3");
            tank->Add("Conductivity", "0.04");
            tank->Add("Depth", Number(1.5, 2.2, 1));
            tank->Add("Thickness", "0.1");
            tank->Add("Volume_net", Number(0.8, 3, 1));
        }
        for (int i = 0; i < SolarCollectors; ++i)
            if (TBlock *c = Open(building, "COLLECTOR", "Capteurs")) {
                // The cover is noted as used only when a collector really names it.
                if (!m_cover.empty()) {
                    c->Add("glz_type", m_cover);
                    m_usedGlazings.push_back(m_cover);
                }
                c->Add("Area_B", Number(4, 15, 1));
                c->Add("Incline", IntToText(Between(20, 60)));
                // The four fields face 90, 135, 180 and 225 degrees, and their shading values run
                // 1, 2, 3, 1.
                c->Add("Orientation", IntToText(90 + 45 * i));
                c->Add("Shading", IntToText(1 + i % 3));
            }
    }

    void HeatedZone(TBlock &building, const std::string &basement, const std::string &system) {
        // The name is picked before Open checks the budget, so this draw happens even when the
        // zone is refused.
        TBlock *zone = Open(building, "ZHABIT", ZoneNames[static_cast<std::size_t>(Pick(4))]);
        if (!zone)
            return;
        if (!system.empty())
            zone->Add("SBEMZoneSelectedHVAC", system);
        ++m_result.HeatedZones;
        // Kept from the first zone only; the solar tank refers to it.
        if (m_result.FirstZoneName.empty())
            m_result.FirstZoneName = zone->Name;
        const int levels = Between(1, 3);
        const double floorArea = Uniform(55, 180);
        const double height = Uniform(2.5, 3.1);
        // Each level repeats the same figures, one list entry per level: two levels of 120.3 m²
        // give "120.3,120.3".
        std::string areas, heights;
        for (int i = 0; i < levels; ++i) {
            areas += (i ? "," : "") + RoundToText(floorArea, 1);
            heights += (i ? "," : "") + RoundToText(height, 2);
        }
        zone->Add("Cat_Building", IntToText(Between(1, 4)));
        zone->Add("ALevelsArea_B", areas);
        zone->Add("AlevelsHeight", heights);
        // The plan is taken as square, so the four façades have equal nominal areas. A floor of
        // 100 m² has sides of 10 m; with two levels 2.8 m high each façade is 10 × 2.8 × 2 = 56
        // m².
        const double side = std::sqrt(floorArea);
        const double wallArea = side * height * levels;
        for (const TFacade &facade : Facades)
            Wall(*zone, facade, wallArea);
        // Roof and floor get the area of a single level, and the floor also the perimeter of the
        // square, 40 m in the same example.
        Roof(*zone, floorArea);
        Floor(*zone, floorArea, 4 * side, basement);
        // Now and then a facade the user dropped, still holding its window.
        if (Chance(4))
            if (TBlock *old = Open(*zone, "ENVELOPPE_WALL", "Ancienne façade")) {
                // Only the wall is marked and counted as trashed. Its window adds to Elements and
                // Windows like any other and reaches the trash through its parent.
                Trash(*old);
                old->Add("Against_P", "0");
                old->Add("Area_B", RoundToText(wallArea, 1));
                old->Add("Incline", "90");
                old->Add("Orientation", IntToText(90 * Pick(4)));
                AddLayers(*old, BrickWall);
                Window(*old, "Ancienne fenêtre");
            }
    }

    void Wall(TBlock &zone, const TFacade &facade, double area) {
        // Decided before Open, which needs the model to store its GUID and to count the link.
        const bool linked = Chance(15);
        TBlock *wall = Open(zone, "ENVELOPPE_WALL", facade.Name, linked ? m_wallModel : nullptr);
        if (!wall)
            return;
        // A linked wall writes "." for the three lines its model carries, this one and the two
        // layer lists, and gives its own area and orientation.
        wall->Add("Against_P", linked ? "." : "0");
        // The count is needed before the area: a window is at most 3.5 m² and stands for at most
        // two, hence 7 m² each plus 5. Six windows ask for at least 47 m², whatever the zone's
        // size.
        const int windows = Between(facade.MinWindows, facade.MaxWindows);
        // Room for the windows, two of the largest each at most.
        wall->Add("Area_B", RoundToText(std::max(area * Uniform(0.9, 1.1), 7.0 * windows + 5), 1));
        wall->Add("Incline", "90");
        wall->Add("Orientation", IntToText(facade.Orientation));
        wall->Add("U_Element_calculated", "1");
        if (linked) {
            wall->Add("U_Element_Type", ".");
            wall->Add("U_Element_Width", ".");
        } else if (Chance(70) || m_options.SharedConstructions) {
            // The chance is tested before the shared option, so it is drawn in both variants.
            // Brick and concrete each have two layers of varying thickness, so either branch also
            // takes the same number of draws, and the variants stay in step.
            AddLayers(*wall, BrickWall);
        } else {
            AddLayers(*wall, ConcreteWall);
        }
        for (int i = 0; i < windows; ++i)
            Window(*wall, WindowNames[static_cast<std::size_t>(Pick(4))]);
        if (Chance(facade.DoorPercent))
            Door(*wall);
        // Every wall asks for one bridge, and about three in ten for a second.
        Bridge(*wall, BridgeNames[static_cast<std::size_t>(Pick(3))]);
        if (Chance(30))
            Bridge(*wall, BridgeNames[static_cast<std::size_t>(Pick(3))]);
        // The dropped window comes on top of those counted above and is trashed only if the budget
        // still allowed it.
        if (Chance(6))
            if (TBlock *old = Window(*wall, "Ancienne fenêtre"))
                Trash(*old);
    }

    // Returns the window so that a caller can trash it, or nullptr when the budget is spent.
    TBlock *Window(TBlock &envelope, std::string_view name) {
        const TBlock *model =
            Chance(25) ? m_windowModels[static_cast<std::size_t>(Pick(3))] : nullptr;
        const bool shared = m_options.SharedConstructions;
        // With shared constructions the model is still drawn but not linked, since every window
        // then carries its own identical values. It still decides below which values are drawn.
        TBlock *window = Open(envelope, "WINDOW", name, shared ? nullptr : model);
        if (!window)
            return nullptr;
        ++m_result.Windows;
        // The values are drawn in either case, so that a shared variant has the same elements;
        // it then gives every window the same ones.
        std::string glazing = model ? "." : PickGlazing();
        std::string area = model ? "." : Number(0.6, 3.5, 2);
        // The number of objects is the window's own even when it is linked to a model.
        std::string count = IntToText(Between(1, 2));
        std::string frame = model ? "." : Number(0.2, 0.35, 2);
        std::string u = model ? "" : Number(0.8, 1.6, 1);
        std::string psi = model ? "" : Number(0.03, 0.08, 2);
        if (shared) {
            glazing = m_glazings.front();
            m_usedGlazings.push_back(glazing);
            area = "1.5";
            count = "1";
            frame = "0.3";
            u = "1.2";
            psi = "0.05";
        }
        window->Add("glz_type", glazing);
        window->Add("Area_B", area);
        window->Add("NbObjects", count);
        window->Add("Frm_Fraction", frame);
        // An empty U-value marks a window linked to a model, which leaves these three lines out.
        // Shared windows have just been given 1.2 and so always write them.
        if (!u.empty()) {
            window->Add("U_Value", u);
            window->Add("TypeIntercalaire", "2");
            window->Add("U_Value_Lin", psi);
        }
        return window;
    }

    void Door(TBlock &wall) {
        // The name is drawn before Open can refuse the door, as with the zone names.
        TBlock *door = Open(wall, "DOOR", Chance(70) ? "Porte d'entrée" : "Porte de service");
        if (!door)
            return;
        door->Add("Area_B", Number(1.8, 2.6, 1));
        door->Add("U_Value", Number(0.9, 1.5, 1));
        door->Add("NbObjects", "1");
    }

    void Bridge(TBlock &envelope, std::string_view name) {
        TBlock *bridge = Open(envelope, "THERMLIN", name);
        if (!bridge)
            return;
        bridge->Add("Length", Number(2, 14, 1));
        bridge->Add("NbObjects", "1");
        bridge->Add("Type_ThermalBriges", IntToText(Between(1, 4)));
        bridge->Add("U_Value_Lin", Number(0.05, 0.45, 2));
    }

    void Roof(TBlock &zone, double area) {
        TBlock *roof = Open(zone, "ENVELOPPE_ROOF", "Toiture");
        if (!roof)
            return;
        const bool pitched = Chance(40);
        roof->Add("Against_P", "0");
        // A pitched roof covers more than the floor beneath it: 100 m² of floor gives 115 m² of
        // roof.
        roof->Add("Area_B", RoundToText(pitched ? area * 1.15 : area, 1));
        roof->Add("Incline", pitched ? IntToText(Between(25, 40)) : "0");
        roof->Add("U_Element_calculated", "1");
        AddLayers(*roof, FlatRoof);
        if (pitched) {
            // Only pitched roofs get skylights, none to two of them; a flat roof skips these
            // draws.
            const int skylights = Between(0, 2);
            for (int i = 0; i < skylights; ++i)
                Window(*roof, "Fenêtre de toit");
        }
    }

    void Floor(TBlock &zone, double area, double perimeter, const std::string &basement) {
        // Without a basement the chance is not drawn and the floor lies on the ground.
        const bool overBasement = !basement.empty() && Chance(50);
        TBlock *floor =
            Open(zone, "ENVELOPPE_FLOOR", overBasement ? "Dalle sur cave" : "Dalle sur sol");
        if (!floor)
            return;
        // A floor over a basement names it and uses boundary value 3, as the solar tank does
        // beside its zone; a floor on the ground uses 1, as the basement's walls do.
        if (overBasement)
            floor->Add("elem_adj", basement);
        floor->Add("Against_P", overBasement ? "3" : "1");
        floor->Add("Area_B", RoundToText(area, 1));
        // Perimeter and thickness are written only for a slab on the ground.
        if (!overBasement) {
            floor->Add("Perimeter", RoundToText(perimeter, 1));
            floor->Add("Thickness", "0.3");
        }
        floor->Add("U_Element_calculated", "1");
        AddLayers(*floor, GroundSlab);
        Bridge(*floor, "Socle");
    }

    // ---- writing ---------------------------------------------------------------------------
    // The layout of the program's element writer: header lines, key lines, the active children,
    // then those in the trash.
    void Write(const TBlock &b, TextFileWriter &out, int level, bool inTrash, bool isModel) {
        // Two spaces per level: a model at level 1 has its BEGIN indented by 2 and its keys by 4.
        const std::string indent(static_cast<std::size_t>(2 * level), ' ');
        const std::string keyIndent = indent + "  ";
        out.WriteLine(indent + "BEGIN " + b.Keyword +
                      (b.ModelGuid.empty() ? std::string() : " = " + b.ModelGuid));
        WriteKeyLine(out, "guid", b.Guid, keyIndent);
        WriteKeyLine(out, "status", b.Trashed ? "-1" : "0", keyIndent);
        WriteKeyLine(out, "WindowState", "-1", keyIndent);
        WriteKeyLine(out, "Name", b.Name, keyIndent);
        for (const auto &[key, value] : b.Lines)
            WriteKeyLine(out, key, value, keyIndent);
        // Parents are written before their children, so the last assignment left standing is the
        // last active element in the text. The inTrash flag passes down the tree and keeps out
        // unmarked blocks inside a trashed one.
        if (!isModel && !inTrash && !b.Trashed)
            m_result.LastElementName = b.Name;
        // Two passes over the same list put active children first without reordering the tree.
        for (const auto &c : b.Children)
            if (!c->Trashed)
                Write(*c, out, level + 1, inTrash, false);
        for (const auto &c : b.Children)
            if (c->Trashed)
                Write(*c, out, level + 1, true, false);
        out.WriteLine(indent + "END");
    }

    // A reference, not a copy: the caller's lists must outlive the generator.
    const TGeneratorRefs &m_refs;
    TGeneratorOptions m_options;
    std::mt19937 m_rng;
    // Element blocks that may still be opened; lowered during zone making by the solar reserve.
    int m_left;
    TGeneratedProject m_result;
    std::map<std::string, int> m_nameUse;
    TAString m_glazings;
    std::string m_cover; // the first collector cover of the list
    std::string m_station;
    // In order of use and with repeats.
    TAString m_usedGlazings;
    TAString m_usedMaterials;
    std::vector<std::unique_ptr<TBlock>> m_models;
    // These pointers and m_wallModel below borrow from m_models, which must keep its blocks while
    // the building is made.
    std::vector<const TBlock *> m_windowModels;
    const TBlock *m_wallModel = nullptr;
};

} // namespace

// A fresh generator for each call keeps projects independent of each other. The tree is built
// before the first line is written, so an error for a missing glazing, material or station leaves
// out untouched.
TGeneratedProject GenerateProject(TextFileWriter &out, int elements, const TGeneratorRefs &refs,
                                  const TProjectWriteInfo &info, std::uint32_t seed,
                                  const TGeneratorOptions &options) {
    return TGenerator(elements, refs, seed, options).Run(out, info);
}

} // namespace calv::bench
