// The reference files across starts of the program: what a project brings reaches the user
// files, and no damaged or missing file makes the user's own entries disappear from them.
#include "core/services.h"
#include "core/toolbox/error.h"
#include "core/toolbox/table_file.h"
#include "datamodule/datamodule.h"
#include "refdata/glazing.h"
#include "refdata/material.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <functional>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

const std::string RoundTrip = TestDataFolder() + "/projects/roundtrip.bld";
const std::string Sample = ExamplesFolder() + "/sample.bld";
const std::string LibraryMaterial = "{852B2885-53CF-503F-9C54-E43401122018}";

void WriteBytes(const fs::path &p, const std::string &bytes) {
    std::ofstream(p, std::ios::binary | std::ios::trunc) << bytes;
}

// A copy of the shipped data, so a test may damage it, and a user folder.
class ReferenceFiles : public ::testing::Test {
protected:
    ReferenceFiles() {
        fs::copy(ShippedDataFolder(), Data(), fs::copy_options::recursive);
        fs::create_directories(User());
    }

    fs::path Data() const { return tmp / "data"; }
    fs::path User() const { return tmp / "user"; }

    // One start of the program: reference data loaded, then each project opened and closed.
    // Returns the loading messages.
    TAString Start(const std::vector<std::string> &projects) {
        TDataModuleSettings s;
        s.DataFolder = Data().string();
        s.UserFolder = User().string();
        s.UserName = "anna";
        THeadlessDataModuleUi ui;
        TdmCalvane dm(s, ui);
        TServicesInstaller installer(dm);
        TAString errors = dm.LoadReferenceData();
        for (const auto &p : projects) {
            try {
                dm.OpenProject(p, 0);
            } catch (const Error &e) {
                errors.push_back(e.what());
            }
            dm.CloseProject(false);
        }
        return errors;
    }

    // A project that brings a material, a composite of it and a library material, and a glazing
    // none of the lists knows.
    std::string NewEntriesProject(const std::string &tag) {
        const std::string material = "{0000000" + tag + "-0000-4000-8000-00000000000A}";
        const std::string composite = "{0000000" + tag + "-0000-4000-8000-00000000000B}";
        const std::string glazing = "{0000000" + tag + "-0000-4000-8000-00000000000C}";
        const fs::path p = tmp / ("new" + tag + ".bld");
        WriteBytes(p, "FILE_VERSION=3\r\n"
                      "BEGIN GLAZINGS\r\n  BEGIN " +
                          glazing + "\r\n    display-fr=Vitrage " + tag +
                          "\r\n    Kie=1.1\r\n    Type=1\r\n  END\r\nEND\r\n"
                          "BEGIN MATERIALS\r\n  BEGIN " +
                          material + "\r\n    GroupName=_Masonry\r\n    display-fr=Brique " + tag +
                          "\r\n    IsComposite=0\r\n    Conductivity=0.5\r\n  END\r\n  BEGIN " +
                          composite + "\r\n    GroupName=_MyWalls\r\n    display-fr=Mur " + tag +
                          "\r\n    IsComposite=1\r\n    UqNameList=" + material + "," +
                          LibraryMaterial +
                          "\r\n    Thickness=0.2,0.1\r\n  END\r\nEND\r\n"
                          "BEGIN BUILDING\r\nEND\r\n");
        return p.string();
    }

    const TempFolder tmp{"reffiles"};
};

TEST_F(ReferenceFiles, MaterialSortingBeforeTheLibraryOpensResavesAndReachesTheUserFile) {
    // Its identifier sorts before every library material: writing the user file once emptied
    // the first kept row and every later start crashed on the file.
    const std::string project = TestDataFolder() + "/projects/material_before_library.bld";
    ASSERT_TRUE(Start({project}).empty());
    for (int start = 0; start < 2; ++start) {
        TDataModuleSettings s;
        s.DataFolder = Data().string();
        s.UserFolder = User().string();
        s.UserName = "anna";
        THeadlessDataModuleUi ui;
        TdmCalvane dm(s, ui);
        TServicesInstaller installer(dm);
        ASSERT_TRUE(dm.LoadReferenceData().empty());
        ASSERT_TRUE(dm.OpenProject(start == 0 ? Sample : project, 0));
        const TMaterial *m = dm.Materials().Find("{00000000-0000-4000-8000-000000000001}");
        ASSERT_NE(m, nullptr);
        EXPECT_EQ(m->GetName(0), "Brique");
        EXPECT_DOUBLE_EQ(static_cast<double>(m->Conductivity), 0.44);
        EXPECT_EQ(dm.Materials().GroupName(m->idGroup), "_Masonry");
        const fs::path out = tmp / "resaved.bld";
        ASSERT_TRUE(dm.SaveProject(out.string()));
    }
    TMemTable user;
    ReadTableFile((User() / "MCT" / UserMaterialFile).string(), user);
    ASSERT_EQ(user.RowCount(), 1u);
    EXPECT_EQ(user.AsString(0, "uqId"), "{00000000-0000-4000-8000-000000000001}");
    EXPECT_EQ(user.AsString(0, "Name_F"), "Brique");
    EXPECT_DOUBLE_EQ(user.AsFloat(0, "Conductivity"), 0.44);
    EXPECT_EQ(user.AsInteger(0, "SrcType"), SrcProject);
}

struct Damage {
    const char *name;
    const char *file; // under the data folder or, with "user/", the user folder
    std::function<std::string(const std::string &)> damage; // nullptr: the file is removed
};

std::string BadRecord(const std::string &bytes) {
    return bytes + "\"unterminated\r\n";
}
std::string CutInHalf(const std::string &bytes) {
    return bytes.substr(0, bytes.size() / 2);
}

TEST_F(ReferenceFiles, UserEntriesSurviveEveryDamagedOrMissingReferenceFile) {
    const Damage damages[] = {
        {"damaged material library", "MCT/matfile.mt2", BadRecord},
        {"missing material library", "MCT/matfile.mt2", nullptr},
        {"damaged composite library", "MCT/compfile.cmt", CutInHalf},
        {"missing composite library", "MCT/compfile.cmt", nullptr},
        {"damaged glazing library", "GLZ/glazings.GL3", BadRecord},
        {"missing glazing library", "GLZ/glazings.GL3", nullptr},
        {"damaged user materials", "user/MCT/matcust.mt2", BadRecord},
        {"damaged user composites", "user/MCT/compcust.cmt", CutInHalf},
        {"damaged user glazings", "user/GLZ/customs.GL3", BadRecord},
    };
    const std::string shipped = ShippedDataFolder();
    for (const Damage &d : damages) {
        SCOPED_TRACE(d.name);
        fs::remove_all(User());
        fs::remove_all(Data());
        fs::copy(shipped, Data(), fs::copy_options::recursive);
        // The user's own entries: three materials and two glazings of a project, a composite and
        // a glazing of another.
        ASSERT_TRUE(Start({RoundTrip, NewEntriesProject("1")}).empty());
        const std::map<std::string, TAString> before = {
            {"MCT/matcust.mt2",
             {"1A2B3C4D-0001", "5E6F7A8B-0002", "A0B1C2D3-0003",
              "00000001-0000-4000-8000-00000000000A"}},
            // The layers go with the composite: the library one too.
            {"MCT/compcust.cmt", {"00000001-0000-4000-8000-00000000000B", LibraryMaterial}},
            {"GLZ/customs.GL3",
             {"2B7E41C0-5A3D", "9C41D2E7-0B6A", "00000001-0000-4000-8000-00000000000C"}},
        };
        for (const auto &[file, ids] : before)
            for (const auto &id : ids)
                ASSERT_NE(ReadBytes(User() / file).find(id), std::string::npos)
                    << file << " " << id;

        const std::string target = d.file;
        const fs::path path =
            target.rfind("user/", 0) == 0 ? User() / target.substr(5) : Data() / target;
        if (d.damage)
            WriteBytes(path, d.damage(ReadBytes(path)));
        else
            fs::remove(path);
        const std::string damaged = ReadBytes(path);

        // Two starts, each opening projects with and without reference blocks, one of them
        // bringing new entries.
        for (int start = 0; start < 2; ++start) {
            const TAString errors = Start({Sample, RoundTrip, NewEntriesProject("2")});
            if (d.damage) {
                EXPECT_FALSE(errors.empty()) << "the damage went unnoticed";
            }
        }
        for (const auto &[file, ids] : before) {
            if ("user/" + file == target)
                continue; // checked below: the damage itself may have cut entries
            const std::string bytes = ReadBytes(User() / file);
            for (const auto &id : ids)
                EXPECT_NE(bytes.find(id), std::string::npos) << file << " lost " << id;
        }
        // A damaged user file stays as it was, for the user to mend.
        if (target.rfind("user/", 0) == 0) {
            EXPECT_EQ(ReadBytes(path), damaged);
        }
    }
}

TEST_F(ReferenceFiles, LoadingSaysTheUserMaterialFilesAreLeftAlone) {
    ASSERT_TRUE(Start({RoundTrip}).empty());
    const fs::path user = User() / "MCT" / UserMaterialFile;
    WriteBytes(user, BadRecord(ReadBytes(user)));
    const TAString errors = Start({});
    ASSERT_EQ(errors.size(), 2u);
    EXPECT_NE(errors[0].find("matcust.mt2"), std::string::npos) << errors[0];
    EXPECT_NE(errors[1].find("ne sont pas réécrits"), std::string::npos) << errors[1];
}

TEST_F(ReferenceFiles, DamagedFilesAreReportedInTheLanguageOfTheProgram) {
    struct Case {
        const char *name;
        fs::path file;
        std::string bytes;
        std::string_view french; // a part of the French message
    };
    const Case cases[] = {
        {"empty climate file", Data() / "CLM" / "Leer.CLM", "", "est vide"},
        {"climate file with a station lacking its values", Data() / "CLM" / "Defekt.CLM",
         "[Nirgendwo]\r\nPays=CH\r\n", "Erreur de donnée"},
        {"empty material import", User() / "MCT" / "Leer.MCT", "", "est vide"},
        {"material import lacking its values", User() / "MCT" / "Defekt.MCT",
         "[Ziegel]\r\nLocked=FALSE\r\n", "Erreur de donnée"},
        {"user materials not all read", User() / "MCT" / UserMaterialFile, "\"@@FILE VERSION",
         "ne sont pas réécrits"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.name);
        fs::remove_all(User());
        fs::remove_all(Data());
        fs::copy(ShippedDataFolder(), Data(), fs::copy_options::recursive);
        fs::create_directories(c.file.parent_path());
        for (int language = 0; language < 4; ++language) {
            TDataModuleSettings s;
            s.DataFolder = Data().string();
            s.UserFolder = User().string();
            THeadlessDataModuleUi ui;
            TdmCalvane dm(s, ui);
            TServicesInstaller installer(dm);
            dm.ApplyLanguage(language);
            WriteBytes(c.file, c.bytes); // an import is put aside once read
            const TAString errors = dm.LoadReferenceData();
            // The message of this damage names the file (the user materials': their folder).
            const fs::path named = c.file.extension() == ".mt2" ? c.file.parent_path() : c.file;
            const auto it = std::find_if(errors.begin(), errors.end(), [&](const std::string &e) {
                return e.find('"' + named.string() + '"') != std::string::npos;
            });
            ASSERT_TRUE(it != errors.end())
                << language << ": " << (errors.empty() ? "" : errors[0]);
            EXPECT_EQ(it->find(c.french) != std::string::npos, language == 0)
                << language << ": " << *it;
            for (const std::string &e : errors)
                EXPECT_EQ(e.find("[" + dm.Translator().LanguageCode(language) + "]"),
                          std::string::npos)
                    << e;
        }
    }
}

} // namespace
} // namespace calv::test
