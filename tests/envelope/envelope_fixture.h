/*
 * Builds a small model in memory and gives tests short ways to fill it and read it back. The
 * constructor registers the kinds, makes the root with one heated zone and files an empty weather
 * station under the name the building asks for. Tests then hang walls, roofs and floors below a
 * zone, set inputs directly or as file keys, and look at getters or at the lines an element
 * writes. The tree owns its elements, so the references handed out end with the fixture.
 */
#pragma once
// A building with a heated zone, the real building, zone and envelope kinds, a weather station
// and a small material list, fresh for each test.
#include "building/building.h"
#include "building/building_kinds.h"
#include "building/zone_other.h"
#include "core/element.h"
#include "core/element_io.h"
#include "core/services.h"
#include "core/toolbox/text_file.h"
#include "envelope/envelope_kinds.h"
#include "envelope/walls_roof_floor.h"
#include "refdata/material.h"
#include "refdata/meteo.h"
#include "refdata/ref_data.h"
#include "support/headless_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>

namespace calv::test {

class EnvelopeFixture : public ::testing::Test {
protected:
    EnvelopeFixture() {
        RegisterBuildingKinds(services.Registry);
        RegisterEnvelopeKinds(services.Registry);
        building = TElement::CreateRoot(eltElemBuilding, "Bâtiment");
        services.BuildingElement = building.get();
        // The name must match the one the station is added under at the end of this constructor.
        building->ReadProperty("Station", "Testville");
        zone = &TElement::Create(eltElemZoneHeated, *building, "Logements");

        auto meteo = std::make_unique<TMeteo>();
        // Taken before the move, which leaves meteo null; the list owns the station from then on.
        station = meteo.get();
        stations.Add("Testville", std::move(meteo));
    }

    // The cast is unchecked: T must be the class registered for the kind.
    template <class T> T &Add(TElementType kind, TElement &parent, const std::string &name) {
        return static_cast<T &>(TElement::Create(kind, parent, name));
    }
    TElemEnvWalls &AddWall(TElement &parent, const std::string &name = "Mur") {
        return Add<TElemEnvWalls>(eltElemEnvWalls, parent, name);
    }
    TElemEnvRoof &AddRoof(TElement &parent, const std::string &name = "Toit") {
        return Add<TElemEnvRoof>(eltElemEnvRoof, parent, name);
    }
    TElemEnvFloor &AddFloor(TElement &parent, const std::string &name = "Dalle") {
        return Add<TElemEnvFloor>(eltElemEnvFloor, parent, name);
    }
    TElemBuilding &Building() { return static_cast<TElemBuilding &>(*building); }
    // An element of a kind with its key lines as a file would give them.
    TElement &AddGeneric(TElementType kind, TElement &parent, const std::string &name,
                         const std::vector<std::pair<std::string, std::string>> &lines) {
        TElement &e = TElement::Create(kind, parent, name);
        // Links read here stay pending until the test calls AfterLoadResolve.
        for (const auto &[key, value] : lines)
            e.ReadProperty(key, value);
        return e;
    }
    // A material of one layer kind: conductivity in W/(m K).
    TMaterial &AddMaterial(const std::string &id, long double conductivity, long double density = 0,
                           long double specificHeat = 0) {
        auto m = std::make_unique<TMaterial>(&materials);
        m->uqId = id;
        m->Conductivity = conductivity;
        m->Density = density;
        m->Spec_Heat = specificHeat;
        m->idGroup = materials.GroupIndex("_Masonry"); // group 0 is air
        return materials.Add(std::move(m));
    }
    // The key lines an element writes, one string per line.
    static std::vector<std::string> PropertyLines(const TElement &e) {
        TextFileWriter out;
        e.WriteLinks("", out);
        e.WriteProperties("", out);
        std::vector<std::string> lines;
        std::string text = out.Text();
        // Splits at line feeds and drops the carriage return: "a\r\nb\r\n" gives "a" and "b". The
        // last line feed adds no empty line, since start then equals the size.
        for (std::size_t start = 0; start < text.size();) {
            std::size_t end = text.find('\n', start);
            if (end == std::string::npos)
                end = text.size();
            std::string line = text.substr(start, end - start);
            if (!line.empty() && line.back() == '\r')
                line.pop_back();
            lines.push_back(line);
            start = end + 1;
        }
        return lines;
    }

    // Members are destroyed in reverse order, so the building goes first, while services and
    // reference lists still stand. refs points at the two lists and must follow them.
    THeadlessServices services;
    TServicesInstaller installer{services};
    TMeteoList stations;
    TMaterialList materials;
    TReferenceView refs{&stations, nullptr, &materials};
    TRefDataInstaller refInstaller{refs};
    TMeteo *station = nullptr;
    std::unique_ptr<TElement> building;
    TElement *zone = nullptr;
};

} // namespace calv::test
