// What the tests that build a project of every component kind share: the shipped glazing and
// material they name, and adding a child of a given kind.
#pragma once

#include "core/element.h"
#include "envelope/air_collector.h"
#include "envelope/door.h"
#include "envelope/roller_box.h"
#include "envelope/thermal_bridge.h"
#include "envelope/ti_wall.h"
#include "envelope/walls_roof_floor.h"
#include "envelope/window.h"
#include "refdata/glazing.h"

#include <memory>
#include <string>
#include <string_view>

namespace calv::test {

// The shipped double glazing and screed material.
inline constexpr std::string_view DefaultGlazing = "{433E0CD6-4041-405F-A778-90076EC7A0DB}";
inline constexpr std::string_view Screed = "{01D32F5E-F685-592E-BD00-14D08C9CD3DD}";

template <class T> T &Add(TElementType kind, TElement &parent, const std::string &name) {
    return static_cast<T &>(TElement::Create(kind, parent, name));
}

// A heated zone of 120 m² and 300 m³ with a south wall of 60 m² and one window in it.
struct THouseWithWall {
    std::unique_ptr<TElement> Building;
    TElement &Zone;
    TElemEnvWalls &Wall;
    TElemItemWindow &Window;
};

inline THouseWithWall HouseWithWall(const TGlazing *glazing) {
    auto building = TElement::CreateRoot(eltElemBuilding, "Maison");
    TElement &zone = TElement::Create(eltElemZoneHeated, *building, "Logement");
    zone.ReadProperty("SRE0", "120");
    zone.ReadProperty("Volume_net", "300");

    auto &wall = Add<TElemEnvWalls>(eltElemEnvWalls, zone, "Façade sud");
    wall.Set(TElemEnveloppe::Area_B, 60.0L);
    wall.Set(TElemEnveloppe::U_Value, 0.25L);

    auto &window = Add<TElemItemWindow>(eltElemItemWindow, wall, "Fenêtre");
    window.SetGlazing(glazing, false);
    window.Set(TElemItemWindow::Area_B, 2.0L);
    window.Set(TElemItemWindow::Length, 6.0L);
    return {std::move(building), zone, wall, window};
}

// A door, roller-blind boxes, a linear and a point bridge, a transparent-insulation wall and a
// window air collector, each with figures that give it a share of the balance.
inline void AddWallComponents(TElement &wall, const TGlazing *glazing) {
    auto &door = Add<TElemItemDoor>(eltElemItemDoor, wall, "Porte");
    door.Set(TElemItemDoor::Area_B, 2.2L);
    door.Set(TElemItemDoor::Length, 5.0L);
    door.Set(TElemItemDoor::U_Value_Lin, 0.05L);

    auto &box = Add<TElemItemStoreBox>(eltElemItemStoreBox, wall, "Caissons");
    box.Set(TElemItemStoreBox::Area_B, 0.4L);
    box.Set(TElemItemStoreBox::NbObjects, 2);

    auto &linear = Add<TElemItemThermLin>(eltElemItemThermLin, wall, "Balcon");
    linear.Set(TElemItemThermLin::Length, 8.0L);
    linear.Set(TElemItemThermLin::U_Value_Lin, 0.3L);

    auto &point = Add<TElemItemThermPt>(eltElemItemThermPt, wall, "Consoles");
    point.Set(TElemItemThermPt::NbThermalPtBriges, 4);
    point.Set(TElemItemThermPt::U_Value_Pt, 0.2L);

    auto &ti = Add<TElemItemIsolatedWall>(eltElemItemIsolatedWall, wall, "TWD");
    ti.SetGlazing2(glazing, false);
    ti.Set(TElemItemIsolatedWall::Area_B, 4.0L);

    auto &collector = Add<TElemItemWinColl>(eltElemItemWinColl, wall, "Capteur");
    collector.SetGlazing(glazing, false);
    collector.SetGlazing2(glazing, false);
    collector.Set(TElemItemWinColl::Area_B, 2.0L);
    collector.Set(TElemItemWinColl::Air_Flow_E, 20.0L);
}

} // namespace calv::test
