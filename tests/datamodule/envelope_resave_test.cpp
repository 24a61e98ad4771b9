// Projects saved while walls, roofs and floors were kept as plain key lines open with the real
// envelope classes and keep every value: the envelopes now write all their keys and lose none of
// their lines, and a second save gives the same bytes.
#include "core/model_list.h"
#include "core/services.h"
#include "datamodule/datamodule.h"
#include "datamodule/project_file.h"
#include "envelope/envelope_kinds.h"
#include "refdata/glazing.h"
#include "refdata/material.h"
#include "refdata/meteo.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <set>
#include <sstream>

using namespace calv;
using namespace calv::test;

namespace {

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> lines;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        lines.push_back(line);
    return lines;
}

// The first line of an envelope block of before (the block with its components) that after
// lacks, with its 1-based number (the lines numbered in allowedLosses skipped); empty when after
// holds every such line. A line counts once: two equal lines need two in after. The order is not
// compared, since a component written by its class puts its keys in its table's order. The
// building and zone blocks around the envelopes belong to their own classes.
std::string FirstLostLine(const std::string &before, const std::string &after,
                          const std::set<std::size_t> &allowedLosses) {
    const auto a = Lines(before);
    std::multiset<std::string> b;
    for (const auto &line : Lines(after))
        b.insert(line);
    std::string blockEnd; // the END line of the envelope block being walked
    for (std::size_t i = 0; i < a.size(); ++i) {
        const std::string &line = a[i];
        if (blockEnd.empty()) {
            const auto begin = line.find("BEGIN ENVELOPPE_");
            if (begin == std::string::npos)
                continue;
            blockEnd = line.substr(0, begin) + "END\r";
        } else if (line == blockEnd) {
            blockEnd.clear();
        }
        if (allowedLosses.count(i + 1) != 0)
            continue;
        const auto found = b.find(line);
        if (found == b.end())
            return std::to_string(i + 1) + ": " + line;
        b.erase(found);
    }
    return {};
}

const TProjectWriteInfo WriteInfo{"calvane", "0.1 (build 0)", [] {
                                      return TDateTime{2026, 3, 14, 9, 5};
                                  }};

// Reads the original, saves it, checks that no line was lost, saves the saved file again and
// checks that the bytes stay.
void CheckResave(const std::string &original, TProjectParts &parts, const TempFolder &folder,
                 const std::set<std::size_t> &allowedLosses) {
    ReadProject(original, parts);
    const std::string first = folder.File("first.bld");
    ASSERT_TRUE(WriteProject(first, parts, WriteInfo));
    const std::string lost = FirstLostLine(ReadBytes(original), ReadBytes(first), allowedLosses);
    EXPECT_TRUE(lost.empty()) << "lost: " << lost;
    ReadProject(first, parts);
    const std::string second = folder.File("second.bld");
    ASSERT_TRUE(WriteProject(second, parts, WriteInfo));
    const std::string diff = FirstDifference(ReadBytes(first), ReadBytes(second));
    EXPECT_TRUE(diff.empty()) << diff;
}

// The round-trip fixture read with the envelope classes and the test glazing library.
class RoundTrip : public ::testing::Test {
protected:
    RoundTrip() { RegisterEnvelopeKinds(services.Registry); }
    ~RoundTrip() override {
        models.Clear();
        building.reset();
    }

    THeadlessServices services;
    TServicesInstaller installer{services};
    TempFolder folder{"envresave"};
    TGlazingList glazings{TestDataFolder() + "/glz/library", folder.Path().string()};
    TMaterialList materials;
    TMeteoList stations;
    TModelList models;
    std::unique_ptr<TElement> building;
    int version = -1;
    TProjectParts parts{glazings, materials, stations, models, building, version};
    const std::string fixture = TestDataFolder() + "/projects/roundtrip.bld";
};

TEST_F(RoundTrip, KeepsEveryLineAndResavesStably) {
    // Line 190 links the south facade, which lies against outside air, to the basement: a wall
    // against outside air keeps no such link.
    CheckResave(fixture, parts, folder, {190});
}

TEST_F(RoundTrip, OnlyTheWallAgainstOutsideAirDropsItsLink) {
    ReadProject(fixture, parts);
    TElement *zone = building->GetChild(0);
    ASSERT_NE(zone, nullptr);
    EXPECT_EQ(zone->GetChild(0)->Reference(), nullptr);
    EXPECT_EQ(zone->GetChild(1)->Reference(), TElement::FindByName(*building, "Cave", false));
    EXPECT_FALSE(building->AnyModified());
}

TEST(EnvelopeResave, SampleOfGenericEnvelopesKeepsEveryLineAndResavesStably) {
    const TempFolder folder{"envresave"};
    TDataModuleSettings settings;
    settings.DataFolder = ShippedDataFolder();
    settings.UserFolder = (folder / "user").string();
    THeadlessDataModuleUi ui;
    TdmCalvane dm(settings, ui);
    TServicesInstaller installer(dm);
    EXPECT_TRUE(dm.LoadReferenceData().empty());
    std::unique_ptr<TElement> building;
    int version = -1;
    // The project's entries in an overlay on the module's library, as the module reads one.
    auto overlay = std::make_shared<TReferenceOverlay>(dm.Library());
    const TReferenceView view(dm.Library(), overlay);
    TRefDataInstaller installed(view);
    TProjectParts parts(overlay->Glazings(), overlay->Materials(), overlay->Stations(), dm.Models(),
                        building, version);
    CheckResave(TestDataFolder() + "/projects/generic_envelopes.bld", parts, folder, {});
    building.reset();
}

} // namespace
