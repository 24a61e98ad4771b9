#pragma once
// A data module with a new project, every element kind registered, and a writer whose clock
// stands still, for the tests of the SBEM input file.
#include "building/building.h"
#include "building/heated_zone.h"
#include "sbem/sbem_writer.h"
#include "support/shipped_datamodule.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>

namespace calv::test {

// 04.03.2026 05:06:07
inline TDateTime FixedClock() {
    return {2026, 3, 4, 5, 6, 7};
}

class SBEMFixture : public ::testing::Test {
protected:
    SBEMFixture() {
        module.Dm->NewProject();
        writer.Clock = FixedClock;
    }
    TElemBuilding &Bld() { return static_cast<TElemBuilding &>(*module.Dm->Building()); }
    TElement &Add(TElementType kind, TElement &parent, const std::string &name) {
        return TElement::Create(kind, parent, name);
    }
    TElemZoneHeated &AddZone(const std::string &name) {
        return static_cast<TElemZoneHeated &>(Add(eltElemZoneHeated, Bld(), name));
    }
    std::filesystem::path Folder() const { return module.Tmp.Path(); }

    TShippedDataModule module{"sbem"};
    TSBEMDataWriter writer;
};

} // namespace calv::test
