// The data module's reference data: one library shared read-only, the open project's entries in
// an overlay on it, and every edit a new revision that leaves the old one whole.
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"
#include "envelope/window.h"
#include "refdata/glazing_view.h"
#include "refdata/material_view.h"
#include "support/headless_datamodule_ui.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

const std::string OwnGlazing = "{5AB4D9E2-6C3F-4E1A-9B7D-2F8C0E4A6B10}";
const std::string HouseGlazing = "{433E0CD6-4041-405F-A778-90076EC7A0DB}";

// The house at a station of its own and with a glazing of its own (U 0.6), both carried by its
// file only.
std::string HouseWithItsOwnEntries(const TempFolder &tmp) {
    std::string text = ReadBytes(fs::path(ExamplesFolder()) / "house.bld");
    for (const auto &[from, to] :
         {std::pair<std::string, std::string>{"Lausanne", "Testville"},
          std::pair<std::string, std::string>{HouseGlazing.substr(1, 36), OwnGlazing.substr(1, 36)},
          std::pair<std::string, std::string>{"Kie=1.1", "Kie=0.6"}})
        for (std::size_t at; (at = text.find(from)) != std::string::npos;)
            text.replace(at, from.size(), to);
    const std::string file = tmp.File("own_entries.bld");
    std::ofstream(file, std::ios::binary) << text;
    return file;
}

std::vector<std::string> Rows(const TMemTable &table) {
    std::vector<std::string> rows;
    for (std::size_t r = 0; r < table.RowCount(); ++r) {
        std::string row;
        for (std::size_t f = 0; f < table.FieldCount(); ++f)
            row += table.AsString(r, f) + "|";
        rows.push_back(row);
    }
    return rows;
}

bool HasRow(const TMemTable &table, const std::string &id) {
    return table.Locate("uqId", id, true).has_value();
}

TEST(ProjectEntries, AModuleThatOnlyReadsKeepsThemWithTheProject) {
    TReferenceDataModule session("entries-read", false);
    TdmCalvane &dm = *session.Dm;
    const auto library = dm.Library();
    const std::size_t glazingRows = dm.GlazingTable().RowCount();
    ASSERT_TRUE(dm.OpenProject(HouseWithItsOwnEntries(session.Tmp), 0));

    // The project finds them, through the module's lists and through the installed view.
    ASSERT_NE(dm.Stations().Find("Testville"), nullptr);
    ASSERT_NE(RefData().FindStation("Testville"), nullptr);
    ASSERT_NE(dm.Glazings().Find(OwnGlazing), nullptr);
    EXPECT_EQ(dm.Glazings().Find(OwnGlazing)->U, 0.6L);
    EXPECT_TRUE(HasRow(dm.GlazingTable(), OwnGlazing));
    TElementList elements;
    dm.Building()->CollectDescendants(elements);
    std::vector<const TElemItemWindow *> windows;
    for (const TElement *e : elements)
        if (const auto *w = dynamic_cast<const TElemItemWindow *>(e))
            windows.push_back(w);
    ASSERT_FALSE(windows.empty());
    for (const TElemItemWindow *w : windows)
        EXPECT_EQ(w->GetGlazing(), dm.Glazings().Find(OwnGlazing)) << w->Name();
    // The library is the one read at the start, without them.
    EXPECT_EQ(dm.Library(), library);
    EXPECT_EQ(library->Stations().Find("Testville"), nullptr);
    EXPECT_EQ(library->Glazings().Find(OwnGlazing), nullptr);
    EXPECT_FALSE(fs::exists(session.Tmp.Path() / "user" / "GLZ" / "customs.GL3"));

    // They go with the project, from the lists and the tables.
    dm.CloseProject(false);
    EXPECT_EQ(dm.Stations().Find("Testville"), nullptr);
    EXPECT_EQ(RefData().FindStation("Testville"), nullptr);
    EXPECT_EQ(dm.Glazings().Find(OwnGlazing), nullptr);
    EXPECT_FALSE(HasRow(dm.GlazingTable(), OwnGlazing));
    EXPECT_EQ(dm.GlazingTable().RowCount(), glazingRows);
    EXPECT_EQ(dm.Library(), library);
}

TEST(ProjectEntries, AModuleThatWritesTheUserFilesKeepsThemInANewRevision) {
    TReferenceDataModule session("entries-kept");
    TdmCalvane &dm = *session.Dm;
    const TReferenceView before = dm.ReferenceData();
    ASSERT_TRUE(dm.OpenProject(HouseWithItsOwnEntries(session.Tmp), 0));
    EXPECT_NE(dm.Library(), before.Library());
    ASSERT_NE(dm.Library()->Stations().Find("Testville"), nullptr);
    ASSERT_NE(dm.Library()->Glazings().Find(OwnGlazing), nullptr);
    EXPECT_NE(ReadBytes(session.Tmp.Path() / "user" / "GLZ" / "customs.GL3")
                  .find(OwnGlazing.substr(1, 36)),
              std::string::npos);
    // The revision read before is whole and without them.
    EXPECT_EQ(before.FindStation("Testville"), nullptr);
    EXPECT_EQ(before.FindGlazing(OwnGlazing), nullptr);
    ASSERT_NE(before.FindStation("Lausanne"), nullptr);
    EXPECT_EQ(before.FindStation("Lausanne")->Te_min, dm.Stations().Find("Lausanne")->Te_min);
    // They stay, as the user file keeps them, after the project.
    dm.CloseProject(false);
    EXPECT_NE(dm.Stations().Find("Testville"), nullptr);
    EXPECT_TRUE(HasRow(dm.GlazingTable(), OwnGlazing));
}

TEST(SharedLibrary, AModuleMadeFromAnothersSettingsReadsNoFileAndSharesTheRecords) {
    TempFolder tmp("shared-library");
    const fs::path data = tmp.Path() / "data";
    fs::copy(ShippedDataFolder(), data, fs::copy_options::recursive);
    TDataModuleSettings settings;
    settings.DataFolder = data.string();
    settings.UserFolder = (tmp.Path() / "user").string();
    settings.UserName = "anna";
    THeadlessDataModuleUi ui;
    TdmCalvane first(settings, ui);
    ASSERT_EQ(first.LoadReferenceData(), TAString{});

    // Nothing left to read: the second module must take the first one's library.
    for (const char *folder : {"CLM", "GLZ", "MCT"})
        fs::remove_all(data / folder);
    // A module that only reads, as the workers of a calculation are.
    TDataModuleSettings reading = first.Settings();
    reading.WriteUserFiles = false;
    TdmCalvane second(reading, ui);
    TServicesInstaller installer(second);
    EXPECT_EQ(second.LoadReferenceData(), TAString{});
    EXPECT_EQ(second.Library(), first.Library());
    ASSERT_NE(second.Stations().Find("Lausanne"), nullptr);
    EXPECT_EQ(second.Stations().Find("Lausanne"), first.Stations().Find("Lausanne"));
    EXPECT_EQ(second.Regions(), first.Regions());
    EXPECT_EQ(Rows(second.GlazingTable()), Rows(first.GlazingTable()));
    EXPECT_EQ(Rows(second.MaterialTable()), Rows(first.MaterialTable()));

    // What a project brings the second keeps to itself, writing no user file though the
    // library's lists came from a module that writes them.
    ASSERT_TRUE(second.OpenProject(HouseWithItsOwnEntries(tmp), 0));
    EXPECT_NE(second.Stations().Find("Testville"), nullptr);
    EXPECT_EQ(first.Stations().Find("Testville"), nullptr);
    EXPECT_EQ(first.Library()->Glazings().Find(OwnGlazing), nullptr);
    EXPECT_FALSE(fs::exists(tmp.Path() / "user" / "GLZ" / "customs.GL3"));
}

// The windows post through the module: each post is a new revision, and a view taken before it
// reads the old values, every record alive.
TEST(ReferenceEdits, EveryPostIsANewRevisionAndTheOldOneStaysWhole) {
    TReferenceDataModule session("edits");
    TdmCalvane &dm = *session.Dm;

    TGlazingEdit glazing = NewGlazingEdit(dm.Glazings());
    glazing.Names.assign(4, "Triple");
    glazing.U = 0.6L;
    const std::string glazingId = dm.PostGlazingEdit(glazing, false).uqId;
    TMaterialEdit material = NewMaterialEdit(dm.Materials());
    material.Names.assign(4, "Laine");
    material.Group = dm.Materials().GroupIndex("_Min_Ins");
    material.Conductivity = 0.04L;
    material.Mu_Min = 1;
    material.Mu_Max = 1;
    const std::string materialId = dm.PostMaterialEdit(material, false).uqId;
    TMemTable layers(CompositeLayerFields());
    layers.AppendValues({materialId, 10.0}); // 10 cm
    const TMaterial &wall = dm.SaveComposite("Mur", "", layers, "", false);
    const std::string wallId = wall.uqId;
    EXPECT_EQ(wall.GetThickness(), 0.1L);
    EXPECT_EQ(wall.Layers[0].Material, dm.Materials().Find(materialId));

    const TReferenceView before = dm.ReferenceData();
    glazing = GlazingEditOf(*dm.Glazings().Find(glazingId));
    glazing.U = 3;
    EXPECT_EQ(dm.PostGlazingEdit(glazing, true).U, 3);
    material = MaterialEditOf(*dm.Materials().Find(materialId));
    material.Conductivity = 0.02L;
    EXPECT_EQ(dm.PostMaterialEdit(material, true).Conductivity, 0.02L);
    layers.AppendValues({materialId, 5.0});
    EXPECT_EQ(dm.SaveComposite("Mur 2", "", layers, wallId, false).GetThickness(), 0.15L);

    // The module and the calculation read the new values.
    EXPECT_NE(dm.Library(), before.Library());
    EXPECT_EQ(RefData().FindGlazing(glazingId)->U, 3);
    EXPECT_EQ(RefData().FindMaterial(materialId)->Conductivity, 0.02L);
    const TMaterial *newWall = RefData().FindMaterial(wallId);
    ASSERT_EQ(newWall->Layers.size(), 2u);
    EXPECT_EQ(newWall->Layers[0].Material, RefData().FindMaterial(materialId));
    EXPECT_EQ(dm.GlazingTable().AsFloat(*dm.GlazingTable().Locate("uqId", glazingId), "U"), 3);
    EXPECT_EQ(dm.MaterialTable().AsString(*dm.MaterialTable().Locate("uqId", wallId), "name"),
              "Mur 2");
    // The revision before is as it was.
    EXPECT_EQ(before.FindGlazing(glazingId)->U, 0.6L);
    EXPECT_EQ(before.FindMaterial(materialId)->Conductivity, 0.04L);
    const TMaterial *oldWall = before.FindMaterial(wallId);
    ASSERT_EQ(oldWall->Layers.size(), 1u);
    EXPECT_EQ(oldWall->Layers[0].Material, before.FindMaterial(materialId));
    EXPECT_EQ(oldWall->GetName(0), "Mur");

    // An identifier the library lacks is no edit of it, and changes nothing.
    glazing.uqId = "{00000000-0000-4000-8000-00000000DEAD}";
    const auto library = dm.Library();
    EXPECT_THROW(dm.PostGlazingEdit(glazing, true), Error);
    EXPECT_EQ(dm.Library(), library);
}

} // namespace
} // namespace calv::test
