#pragma once
// A building of the real class under fresh headless services, with a station list of its own.
#include "building/building.h"
#include "building/building_kinds.h"
#include "core/element_io.h"
#include "core/services.h"
#include "core/toolbox/text_file.h"
#include "refdata/meteo.h"
#include "refdata/ref_data.h"
#include "support/headless_services.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace calv::test {

class BuildingFixture : public ::testing::Test {
protected:
    BuildingFixture() {
        RegisterBuildingKinds(services.Registry);
        auto sion = std::make_unique<TMeteo>();
        sion->Altitude = 482;
        sion->Country = "Suisse";
        stations.Add("Sion", std::move(sion));
        owned = TElement::CreateRoot(eltElemBuilding, "Maison");
        building = static_cast<TElemBuilding *>(owned.get());
        services.BuildingElement = building;
    }
    ~BuildingFixture() override { services.BuildingElement = nullptr; }

    TElement &Add(TElementType kind, const std::string &name) {
        return TElement::Create(kind, *building, name);
    }
    void SetNorm(int norm) { building->Set(TElemBuilding::NormForCalculus, norm); }

    // The building's block as written into a project file.
    static std::vector<std::string> Written(TElement &element) {
        TextFileWriter out;
        WriteElement(element, out, 0, false);
        return SplitLines(out.Text());
    }
    // A building read from the lines of its block after the BEGIN line.
    static std::unique_ptr<TElemBuilding> ReadBack(std::vector<std::string> lines) {
        TLineSource source(std::move(lines));
        auto e = CreateRootFromText(eltElemBuilding, source, nullptr);
        return std::unique_ptr<TElemBuilding>(static_cast<TElemBuilding *>(e.release()));
    }

    THeadlessServices services;
    TServicesInstaller installer{services};
    TMeteoList stations;
    TReferenceView refData{&stations, nullptr, nullptr};
    TRefDataInstaller refInstaller{refData};
    std::unique_ptr<TElement> owned;
    TElemBuilding *building = nullptr;
};

} // namespace calv::test
