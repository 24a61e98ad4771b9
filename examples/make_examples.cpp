// Writes the example projects through the program's own data module, so that they hold exactly
// what the program writes: a single-family house with a heated zone over an unheated cellar, the
// same house heated by the sun through a storage tank, a building of two heated zones, and
// offices of two heated zones under the UK SBEM standard, each served by its own HVAC system,
// with their hot water, solar collector, photovoltaic field, CHP and wind generator.
//   calv-make-examples FOLDER
#include "building/building.h"
#include "building/envelope_contract.h"
#include "building/heated_zone.h"
#include "core/element.h"
#include "core/services.h"
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"
#include "datamodule/plain_ui.h"
#include "envelope/window.h"
#include "refdata/ref_data.h"
#include "systems/hot_water.h"
#include "systems/hvac.h"
#include "systems/solar.h"
#include "systems/uk_systems.h"

#include <filesystem>
#include <iostream>
#include <string>
#include <tuple>
#include <utility>
#include <vector>

namespace {

using namespace calv;
using TProps = std::vector<std::pair<std::string, std::string>>;

// The standard double glazing of the shipped list, and its collector cover.
constexpr const char *Glazing = "{433E0CD6-4041-405F-A778-90076EC7A0DB}";
constexpr const char *CollectorCover = "{FC40425C-770A-4AE5-B39A-2FA8D8EB84DA}";

class TBuilder {
public:
    explicit TBuilder(TdmCalvane &dm) : m_dm(dm) {}

    TElement &Add(TElementType kind, TElement &parent, const std::string &name,
                  const TProps &props) {
        TElement &e = TElement::Create(kind, parent, name);
        Set(e, props);
        return e;
    }
    static void Set(TElement &e, const TProps &props) {
        for (const auto &[key, value] : props)
            e.ReadProperty(key, value);
    }

    TElement &Zone(TElement &building, const std::string &name, const std::string &areas,
                   const std::string &heights) {
        return Add(eltElemZoneHeated, building, name,
                   {{"ALevelsArea_B", areas},
                    {"AlevelsHeight", heights},
                    {"Cat_Building", "1"},
                    {"Capa_Th", "300"},
                    {"Int_Temp", "20"},
                    {"Htg_Reg", "3"},
                    {"DLGTypeBat", "1"}});
    }
    TElement &Wall(TElement &zone, const std::string &name, int orientation, double area,
                   double u = 0.2) {
        return Add(eltElemEnvWalls, zone, name,
                   {{"Area_B", Num(area)}, {"U_Value", Num(u)}, {"Orientation", Num(orientation)}});
    }
    void Window(TElement &wall, const std::string &name, double area) {
        TElement &w = Add(eltElemItemWindow, wall, name,
                          {{"Area_B", Num(area)},
                           {"TypeIntercalaire", "2"},
                           {"Frm_U_Value", "1.4"},
                           {"U_Value_Lin", "0.05"}});
        if (auto *window = dynamic_cast<TElemItemWindow *>(&w))
            window->SetGlazing(m_dm.Glazings().Find(Glazing), false);
    }
    // A linear thermal bridge, written only where the program calculates thermal bridges.
    void Bridge(TElement &envelope, const std::string &name, double length, double psi) {
        TElement &b = Add(eltElemItemThermLin, envelope, name,
                          {{"Length", Num(length)}, {"U_Value_Lin", Num(psi)}});
        if (!AsItem(&b))
            b.Delete();
    }
    TElement &Roof(TElement &zone, const std::string &name, double area, double u) {
        return Add(eltElemEnvRoof, zone, name, {{"Area_B", Num(area)}, {"U_Value", Num(u)}});
    }
    TElement &GroundFloor(TElement &zone, const std::string &name, double area, double u,
                          double perimeter) {
        return Add(eltElemEnvFloor, zone, name,
                   {{"Area_B", Num(area)},
                    {"U_Value", Num(u)},
                    {"Against_P", "1"},
                    {"Thickness", "0.3"},
                    {"Perimeter", Num(perimeter)}});
    }

    static std::string Num(double v) { return FloatToText(static_cast<long double>(v)); }

private:
    TdmCalvane &m_dm;
};

std::unique_ptr<TElement> NewBuilding(const std::string &name) {
    auto building = TElement::CreateRoot(eltElemBuilding, name);
    TBuilder::Set(*building, {{"Station", "Lausanne"}, {"Canton", "VD"}, {"NormForCalculus", "1"}});
    return building;
}

// One heated zone of 150 m² on two storeys, four façades with windows, a roof, a floor partly
// on the ground and partly over an unheated cellar, linear thermal bridges.
TElement &HouseBody(TBuilder &b, TElement &building) {
    TElement &cellar =
        b.Add(eltElemZoneBassment, building, "Cave", {{"Area_B", "35"}, {"Volume_net", "80"}});
    TElement &zone = b.Zone(building, "Logement", "75,75", "2.7,2.7");
    TElement &south = b.Wall(zone, "Façade sud", 180, 54);
    b.Window(south, "Baie séjour", 8);
    b.Window(south, "Fenêtres chambres sud", 6);
    b.Bridge(south, "Appuis de fenêtres sud", 12, 0.1);
    TElement &east = b.Wall(zone, "Façade est", 90, 38);
    b.Window(east, "Fenêtre cuisine", 3);
    TElement &north = b.Wall(zone, "Façade nord", 0, 54);
    b.Window(north, "Fenêtres nord", 3);
    b.Bridge(north, "Balcon nord", 4, 0.3);
    TElement &west = b.Wall(zone, "Façade ouest", 270, 38);
    b.Window(west, "Fenêtre chambre ouest", 2.5);
    TElement &roof = b.Roof(zone, "Toiture", 80, 0.15);
    b.Bridge(roof, "Acrotère", 36, 0.15);
    b.GroundFloor(zone, "Dalle sur sol", 40, 0.25, 26);
    TElement &overCellar =
        b.Add(eltElemEnvFloor, zone, "Plancher sur cave", {{"Area_B", "35"}, {"U_Value", "0.3"}});
    overCellar.SetReference(&cellar);
    b.Wall(cellar, "Murs enterrés de la cave", 180, 40, 0.8);
    b.GroundFloor(cellar, "Radier de la cave", 35, 1.2, 24);
    return zone;
}

void House(TdmCalvane &dm, TBuilder &b) {
    dm.InstallProject(NewBuilding("Maison individuelle"), "");
    HouseBody(b, *dm.Building());
}

// The house under SIA 380/1 with active solar heating: a tank of 1.5 m³ in the heated zone and
// two collector fields on the roof, south and south-west.
void SolarHouse(TdmCalvane &dm, TBuilder &b) {
    auto root = NewBuilding("Maison solaire");
    TBuilder::Set(*root, {{"NormForCalculus", "0"}, {"Solar_Heating", "1"}, {"T_Init", "40"}});
    dm.InstallProject(std::move(root), "");
    TElement &building = *dm.Building();
    TElement &zone = HouseBody(b, building);
    TElement &tank = b.Add(eltElemSolarStock, building, "Stock solaire",
                           {{"Volume_net", "1.5"},
                            {"Depth", "1.8"},
                            {"Thickness", "0.12"},
                            {"Conductivity", "0.04"},
                            {"Conv_Augm", "0.1"},
                            {"T_Min", "25"},
                            {"T_Max", "85"}});
    tank.SetReference(&zone);
    for (const auto &[name, area, orientation] :
         {std::tuple{"Capteurs sud", "12", "180"}, std::tuple{"Capteurs sud-ouest", "6", "225"}}) {
        TElement &c = b.Add(eltElemSolarCaptor, building, name,
                            {{"Area_B", area}, {"Orientation", orientation}, {"Incline", "45"}});
        if (auto *collector = KindCast<TElemSolarCaptor>(&c))
            collector->SetGlazing(dm.Glazings().Find(CollectorCover), false);
    }
}

// Two heated zones side by side: a flat on the ground floor and one on the upper floor.
void TwoZones(TdmCalvane &dm, TBuilder &b) {
    dm.InstallProject(NewBuilding("Immeuble de deux logements"), "");
    TElement &building = *dm.Building();
    TElement &lower = b.Zone(building, "Logement rez", "90", "2.6");
    TElement &upper = b.Zone(building, "Logement étage", "90", "2.6");
    for (TElement *zone : {&lower, &upper}) {
        const bool top = zone == &upper;
        TElement &south = b.Wall(*zone, "Façade sud", 180, 31);
        b.Window(south, "Fenêtres sud", 9);
        TElement &north = b.Wall(*zone, "Façade nord", 0, 31);
        b.Window(north, "Fenêtres nord", 3);
        b.Wall(*zone, "Façade est", 90, 20);
        b.Wall(*zone, "Façade ouest", 270, 20);
        if (top)
            b.Roof(*zone, "Toiture", 90, 0.17);
        else
            b.GroundFloor(*zone, "Dalle sur sol", 90, 0.28, 38);
    }
}

// Fixed identities: the zones name the system serving them by its GUID, and the example must be
// the same at each run.
constexpr const char *RadiatorsGuid = "6A0C1F3E-2B4D-4E58-9C71-0D3A5B6E7F80";
constexpr const char *VavGuid = "1D2E3F40-5A6B-4C7D-8E9F-A0B1C2D3E4F5";
constexpr const char *WaterHeaterGuid = "7B8C9DA0-1E2F-4A3B-8C4D-5E6F708192A3";
constexpr const char *BoilerDHWGuid = "2C3D4E5F-6071-4829-A3B4-C5D6E7F80912";

template <class T>
T &System(TElement &building, TElementType kind, const std::string &name,
          const std::string &guid = {}) {
    auto &e = static_cast<T &>(TElement::Create(kind, building, name));
    if (!guid.empty())
        e.SetGuid(guid);
    return e;
}

TElemSysHVAC &Hvac(TElement &building, const std::string &name, const std::string &guid) {
    return System<TElemSysHVAC>(building, eltElemSysHVAC, name, guid);
}

// Offices on two floors assessed under the UK SBEM standard: the ground floor heated by
// radiators on a gas boiler, the first floor by a single-duct VAV with an air-cooled chiller.
void UkOffice(TdmCalvane &dm, TBuilder &b) {
    auto root = NewBuilding("Offices");
    TBuilder::Set(*root, {{"NormForCalculus", "6"}});
    auto &office = static_cast<TElemBuilding &>(*root);
    office.SetSBEMComplianceIndex(0); // England and Wales
    office.SetSBEMBldTypeIndex(14);   // office
    office.SetSBEMWeatherIndex(6);    // London
    dm.InstallProject(std::move(root), "");
    TElement &building = *dm.Building();

    TElemSysHVAC &radiators = Hvac(building, "Radiators", RadiatorsGuid);
    radiators.SetHVACTypeByIndex(0);          // central heating using water: radiators
    radiators.SetHeatSourceByIndex(0);        // LTHW boiler
    radiators.SetHeatSourceECAListByIndex(1); // not in the ECA list
    radiators.Set(TElemSysHVAC::SBEMHVACHSBoilerDate, 1);
    radiators.SetFuelByIndex(0); // natural gas
    // The choices a heating-only type without ventilation takes: its editor would store them.
    radiators.SetHeatRecoveryByIndex(0);
    radiators.SetChillerTypeByIndex(0);
    radiators.SetChillerPowerByIndex(0);
    radiators.SetChillerECAListByIndex(0);
    TElemSysHVAC &vav = Hvac(building, "Single-duct VAV", VavGuid);
    vav.SetHVACTypeByIndex(10);
    vav.SetHeatSourceByIndex(0);
    vav.SetHeatSourceECAListByIndex(1);
    vav.Set(TElemSysHVAC::SBEMHVACHSBoilerDate, 1);
    vav.SetFuelByIndex(0);
    vav.SetChillerTypeByIndex(1);    // air cooled
    vav.SetChillerPowerByIndex(2);   // 101 to 500 kW
    vav.SetChillerECAListByIndex(1); // not in the ECA list
    vav.SetHeatRecoveryByIndex(0);   // none

    // Hot water: a gas water heater of its own, fed by a solar collector, with a storage; and
    // the radiators' boiler for the kitchens.
    using W = TElemSysHotWater;
    auto &heater = System<W>(building, eltElemSysHotWater, "Water heater", WaterHeaterGuid);
    heater.SetDHWGeneratorByIndex(1); // stand-alone water heater
    heater.SetFuelByIndex(0);
    heater.Set(W::SBEMDHWGeneratorPost98, 1);
    heater.Set(W::SBEMDHWStorageChoice, 1);
    heater.Set(W::Volume_net, 0.3L);
    heater.Set(W::SBEMDHWStorageLos, 15.0L);
    auto &kitchens = System<W>(building, eltElemSysHotWater, "Kitchens DHW", BoilerDHWGuid);
    kitchens.Set(W::SBEMDHWChoice, 1);
    kitchens.Set(W::SBEMDHWHVAC, std::string(RadiatorsGuid));
    auto &collector = System<TElemSolarCaptor>(building, eltElemSolarCaptor, "Roof collector");
    collector.Set(TElemSolarCaptor::Area_B, 8.0L);
    collector.Set(TElemSolarCaptor::Incline, 30.0L);
    collector.Set(TElemSolarCaptor::SBEMSESDHW, std::string(WaterHeaterGuid));
    auto &pv = System<TElemSysPhotoV>(building, eltElemSysPhotoV, "Roof PV");
    pv.Set(TElemSysPhotoV::Area_B, 60.0L);
    pv.Set(TElemSysPhotoV::Incline, 30.0L);
    pv.SetPVTypeIndex(1); // polycrystalline
    auto &chp = System<TElemSysCHP>(building, eltElemSysCHP, "CHP unit");
    chp.Set(TElemSysCHP::SBEMCHPFuel, 0);
    auto &wind = System<TElemSysWind>(building, eltElemSysWind, "Wind turbine");
    wind.Set(TElemSysWind::SBEMWindDiameter, 6.0L);
    wind.Set(TElemSysWind::SBEMWindHub, 15.0L);
    wind.Set(TElemSysWind::SBEMWindPower, 6.0L);

    for (const auto &[name, system] : {std::pair{"Ground floor offices", RadiatorsGuid},
                                       std::pair{"First floor offices", VavGuid}}) {
        TElement &zone = b.Zone(building, name, "400", "3");
        TBuilder::Set(zone, {{"SBEMZoneSelectedHVAC", system}});
        // No heat recovery, written as the code the zone's editor would store for it.
        if (auto *heated = dynamic_cast<TElemZoneHeated *>(&zone))
            heated->SetSBEMHeatRecoveryIndex(0);
        const bool top = std::string(system) == VavGuid;
        TElement &south = b.Wall(zone, "South front", 180, 75, 0.35);
        b.Window(south, "South windows", 30);
        TElement &north = b.Wall(zone, "North front", 0, 75, 0.35);
        b.Window(north, "North windows", 15);
        b.Wall(zone, "East front", 90, 60, 0.35);
        b.Wall(zone, "West front", 270, 60, 0.35);
        if (top)
            b.Roof(zone, "Roof", 400, 0.25);
        else
            b.GroundFloor(zone, "Ground floor slab", 400, 0.25, 90);
    }
}

void Save(TdmCalvane &dm, const std::filesystem::path &file) {
    if (!dm.SaveProject(file.string()))
        throw Error("Nothing to save to \"" + file.string() + "\"");
    std::filesystem::remove(BackupFileName(file.string()));
    std::cout << "Wrote " << file.string() << "\n";
}

} // namespace

int main(int argc, char *argv[]) {
    if (argc != 2) {
        std::cerr << "usage: calv-make-examples FOLDER\n";
        return 2;
    }
    try {
        TPlainDataModuleUi ui;
        TdmCalvane dm(TDataModuleSettings::FromSystem(), ui);
        TServicesInstaller installer(dm);
        TRefDataInstaller refInstaller(dm.ReferenceData());
        for (const auto &m : dm.LoadReferenceData())
            std::cerr << "calv-make-examples: " << m << "\n";
        TBuilder builder(dm);
        const std::filesystem::path folder = argv[1];
        House(dm, builder);
        Save(dm, folder / "house.bld");
        SolarHouse(dm, builder);
        Save(dm, folder / "solar_house.bld");
        TwoZones(dm, builder);
        Save(dm, folder / "two_zones.bld");
        UkOffice(dm, builder);
        Save(dm, folder / "uk_office.bld");
        return 0;
    } catch (const std::exception &e) {
        std::cerr << "calv-make-examples: " << e.what() << "\n";
        return 1;
    }
}
