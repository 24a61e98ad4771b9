// Imported SBEM files as projects: the round trip through the writer, the data module's import
// command and calvane-cli import-sbem.
#include "commands/import_sbem_command.h"
#include "commands/sbem_command.h"
#include "core/toolbox/text_file.h"
#include "refdata/glazing.h"
#include "sbem/sbem_reader.h"
#include "sbem/sbem_report.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"
#include "systems/hvac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <regex>
#include <sstream>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

std::string Bytes(const std::string &path) {
    std::ifstream in(path, std::ios::binary);
    std::ostringstream s;
    s << in.rdbuf();
    return s.str();
}

// A project file without the lines that name where and when it was written.
std::string WithoutPlace(const std::string &text) {
    return std::regex_replace(text, std::regex("(WRITEN_DATE|  File) *=[^\r\n]*"), "");
}

// The file without its date line.
std::string WithoutDate(const std::string &text) {
    return std::regex_replace(text, std::regex("\\$ Input file for SBEM created on [^\r\n]*"),
                              "$ DATE");
}

int CountObjects(const std::string &text, const std::string &keyword) {
    int n = 0;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);)
        n += std::regex_search(line, std::regex("= " + keyword + "\r?$")) ? 1 : 0;
    return n;
}

// The lines only one of the texts holds, by a longest common subsequence of their lines:
// "-" and the line for the first's, "+" for the second's.
std::vector<std::string> LineDiff(const std::string &a, const std::string &b) {
    const auto split = [](const std::string &text) {
        std::vector<std::string> lines;
        std::istringstream in(text);
        for (std::string line; std::getline(in, line);)
            lines.push_back(line.empty() || line.back() != '\r' ? line
                                                                : line.substr(0, line.size() - 1));
        return lines;
    };
    const std::vector<std::string> x = split(a), y = split(b);
    std::vector<std::vector<int>> common(x.size() + 1, std::vector<int>(y.size() + 1, 0));
    for (std::size_t i = x.size(); i-- > 0;)
        for (std::size_t j = y.size(); j-- > 0;)
            common[i][j] = x[i] == y[j] ? common[i + 1][j + 1] + 1
                                        : std::max(common[i + 1][j], common[i][j + 1]);
    std::vector<std::string> diff;
    std::size_t i = 0, j = 0;
    while (i < x.size() || j < y.size()) {
        if (i < x.size() && j < y.size() && x[i] == y[j]) {
            ++i;
            ++j;
        } else if (j == y.size() || (i < x.size() && common[i + 1][j] >= common[i][j + 1])) {
            diff.push_back("-" + x[i++]);
        } else {
            diff.push_back("+" + y[j++]);
        }
    }
    return diff;
}

class SBEMImportProject : public ::testing::Test {
protected:
    SBEMImportProject() { module.Dm->SBEMImporter = ImportSBEMProject; }
    std::string Path(const std::string &name) const { return (module.Tmp.Path() / name).string(); }
    // The golden files, then the UK example as the program writes it.
    std::vector<std::string> Inputs() {
        std::vector<std::string> inputs;
        for (const auto &entry : fs::directory_iterator(TestDataFolder() + "/sbem"))
            if (entry.path().extension() == ".inp")
                inputs.push_back(entry.path().string());
        std::sort(inputs.begin(), inputs.end());
        module.Dm->OpenProject(std::string(CALV_SOURCE_DIR) + "/examples/uk_office.bld", 0);
        inputs.push_back(ExportSBEMInput(*module.Dm, Path("uk_office.inp")));
        return inputs;
    }
    // Imports the file into the data module and writes it out again.
    std::string ImportAndExport(const std::string &in, const std::string &out, TAString &messages) {
        TImportedProject p = ImportSBEMProject(in, module.Dm->Glazings());
        EXPECT_TRUE(p.Ok) << p.ErrorText;
        messages = p.Messages;
        module.Dm->InstallImportedProject(p, {});
        ExportSBEMInput(*module.Dm, out);
        return Bytes(out);
    }

    TReferenceDataModule module{"sbem-import-project", false};
};

TEST_F(SBEMImportProject, RoundTripsSettleAfterOneImport) {
    const std::vector<std::string> inputs = Inputs();
    for (const std::string &input : inputs) {
        SCOPED_TRACE(input);
        const std::string original = Bytes(input);
        TAString first, second, third;
        const std::string once = ImportAndExport(input, Path("once.inp"), first);
        // One zone per ZONE, walls, windows and doors under their parents, back again.
        for (const char *keyword : {"ZONE", "WALL", "WINDOW", "DOOR", "HVAC-SYSTEM"})
            EXPECT_EQ(CountObjects(once, keyword), CountObjects(original, keyword)) << keyword;
        const std::string twice = ImportAndExport(Path("once.inp"), Path("twice.inp"), second);
        EXPECT_EQ(WithoutDate(twice), WithoutDate(once));
        // Re-importing its own output: only the keys an HVAC object carries for the engine,
        // the window bridges it does not import and the links it had to choose.
        const std::regex predicted("unknown property in element .* : "
                                   "(COOL-SSEER|HEAT-SSEFF|AUX-ENERGY) = .*|"
                                   "skiping block type \\[WINDOW-TM-BRIDGE\\] : .*|"
                                   "Warning: auto select HVAC .*");
        for (const std::string &m : second)
            EXPECT_TRUE(std::regex_match(m, predicted)) << m;
    }
}

// The original without its window bridges: the importer skips them, with a message each, as
// the frames' bridges are the window's own in a project.
std::string WithoutWindowBridges(const std::string &text) {
    return std::regex_replace(
        text, std::regex("\"[^\"\n]*\" = WINDOW-TM-BRIDGE\r?\n(?:[^\n]*\n)*?   \\.\\.\r?\n\r?\n"),
        "");
}

// The export without the copies of a construction the import made for each further kind of
// element using it ("X.1", "X.2" as the model library names them), their references back to
// "X": a construction is one model per kind in a project.
std::string WithoutConstructionCopies(std::string text) {
    const std::regex copy(
        "\"([^\"\n]*)\\.[0-9]+\" = CONSTRUCTION(\r?\n(?:[^\n]*\n)*?   \\.\\.\r?\n)\r?\n");
    std::smatch m;
    std::string::const_iterator from = text.cbegin();
    while (std::regex_search(from, text.cend(), m, copy)) {
        const std::string whole = m[0].str(), baseName = m[1].str();
        const std::string base = "\"" + baseName + "\" = CONSTRUCTION" + m[2].str();
        const auto at = static_cast<std::size_t>(m.position(0) + (from - text.cbegin()));
        if (text.find(base) == std::string::npos) {
            from = text.cbegin() + static_cast<std::ptrdiff_t>(at + whole.size());
            continue;
        }
        const std::string copyName = whole.substr(0, whole.find(" = "));
        text.erase(at, whole.size());
        for (std::size_t p; (p = text.find("= " + copyName)) != std::string::npos;)
            text.replace(p, copyName.size() + 2, "= \"" + baseName + "\"");
        from = text.cbegin();
    }
    return text;
}

TEST_F(SBEMImportProject, RoundTripAgainstTheOriginalChangesOnlyTheDeclaredLines) {
    // Import then export gives the original back but for the window bridges and construction
    // copies above, and these lines, each with the reason the import cannot give it back.
    const std::vector<std::pair<std::regex, const char *>> allowed = {
        {std::regex("[-+]\\$ Input file for SBEM created on .*"), "the date of writing"},
        // The table's seasonal figures follow choices no input file carries (the ECA entries,
        // the chiller power, the date class): an efficiency equal to the table's when read is
        // taken as "from the table", which the imported choices then give otherwise.
        {std::regex("[-+]   (HEAT-SSEFF|HEAT-GEN-SEFF|COOL-SSEER|COOL-GEN-SEER|AUX-ENERGY|"
                    "RADIANT-EFF) += .*"),
         "the HVAC system's table figures"},
    };
    for (const std::string &input : Inputs()) {
        SCOPED_TRACE(input);
        TAString messages;
        const std::string once = ImportAndExport(input, Path("once.inp"), messages);
        for (const std::string &line :
             LineDiff(WithoutWindowBridges(Bytes(input)), WithoutConstructionCopies(once))) {
            bool declared = false;
            for (const auto &[pattern, reason] : allowed)
                declared = declared || std::regex_match(line, pattern);
            EXPECT_TRUE(declared) << line;
        }
    }
}

TEST_F(SBEMImportProject, DataModuleImportInstallsOrKeepsTheOpenProject) {
    module.Dm->OpenProject(std::string(CALV_SOURCE_DIR) + "/examples/uk_office.bld", 0);
    const std::string before = Path("before.bld");
    module.Dm->SaveProject(before);
    const std::string glazingFile = module.Dm->Glazings().UserFileName();
    const bool glazingFileExisted = fs::exists(glazingFile);
    const std::string hostile = Path("hostile.inp");
    std::ofstream(hostile, std::ios::binary) << "\"Z\" = ZONE\n MULTIPLIER = 1001\n..\n";
    EXPECT_THROW(module.Dm->ImportProject(hostile, 0), Error);
    // The open project is as it was: it saves to the same bytes.
    const std::string after = Path("after.bld");
    module.Dm->SaveProject(after);
    EXPECT_EQ(WithoutPlace(Bytes(after)), WithoutPlace(Bytes(before)));
    EXPECT_EQ(fs::exists(glazingFile), glazingFileExisted);

    // Cancel at the close question keeps the open project.
    const std::string good = TestDataFolder() + "/sbem/office_england.inp";
    module.Dm->Building()->SetModified(true);
    module.Ui.SaveAnswer = TSaveAnswer::Cancel;
    EXPECT_FALSE(module.Dm->ImportProject(good, 0));
    EXPECT_EQ(module.Dm->ProjectPath(), after);

    module.Ui.SaveAnswer = TSaveAnswer::No;
    module.Ui.Messages.clear();
    const std::string copy = Path("office.inp");
    fs::copy_file(good, copy);
    ASSERT_TRUE(module.Dm->ImportProject(copy, 0));
    EXPECT_EQ(module.Dm->NormIndex(), static_cast<int>(NormSbem));
    EXPECT_TRUE(module.Dm->ProjectModified());
    EXPECT_EQ(module.Dm->ProjectPath(), Path("office.bld"));
    EXPECT_LE(module.Ui.Messages.size(), 1u); // the messages, once
    // With a project of that name beside it, the first save asks for a name.
    fs::copy_file(after, Path("office2.bld"));
    fs::copy_file(good, Path("office2.inp"));
    ASSERT_TRUE(module.Dm->ImportProject(Path("office2.inp"), 0));
    EXPECT_EQ(module.Dm->ProjectPath(), "");
}

TEST_F(SBEMImportProject, CommandWritesTheProjectOrLeavesItUntouched) {
    const std::string good = TestDataFolder() + "/sbem/office_england.inp";
    std::ostringstream out, err;
    ASSERT_EQ(RunImportSbem(*module.Dm, good, Path("out.bld"), out, err), 0) << err.str();
    EXPECT_NE(out.str().find("Written " + Path("out.bld")), std::string::npos);
    ASSERT_TRUE(fs::exists(Path("out.bld")));

    std::ofstream(Path("old.bld"), std::ios::binary) << "old";
    std::ofstream(Path("bad.inp"), std::ios::binary) << std::string("\"Z\" = ZONE\n\0\n", 13);
    std::ostringstream out2, err2;
    EXPECT_EQ(RunImportSbem(*module.Dm, Path("bad.inp"), Path("old.bld"), out2, err2), 1);
    EXPECT_EQ(Bytes(Path("old.bld")), "old");
    EXPECT_NE(err2.str().find("bad.inp"), std::string::npos);
}

TEST_F(SBEMImportProject, ImportedProjectsPassTheCheckAndExportAgain) {
    // The golden files and the UK example as the program writes it: each imported project,
    // written and opened again, passes the UK check and is exported by "calvane-cli sbem" once
    // the HVAC choices no input file carries (the heat source's and the chiller's ECA entries,
    // the chiller power) are taken as the editor offers them. Everything else the check asks
    // for, the constructions' heat capacities among it, comes from the file.
    const std::vector<std::string> inputs = Inputs();
    for (const std::string &input : inputs) {
        SCOPED_TRACE(input);
        std::ostringstream out, err;
        ASSERT_EQ(RunImportSbem(*module.Dm, input, Path("imported.bld"), out, err), 0) << err.str();
        module.Dm->OpenProject(Path("imported.bld"), 0);
        for (const auto &child : module.Dm->Building()->Children())
            if (auto *hvac = KindCast<TElemSysHVAC>(child.get())) {
                const THVACResolvedChoices r = hvac->ResolveSBEMChoices();
                hvac->SetHeatSourceECAListByIndex(r.Choices.heatSourceECA);
                hvac->SetChillerECAListByIndex(r.Choices.chillerECA);
                hvac->SetChillerPowerByIndex(r.Choices.chillerPower);
            }
        module.Dm->SaveProject(Path("chosen.bld"));
        std::ostringstream out2, err2;
        EXPECT_EQ(RunSbem(*module.Dm, Path("chosen.bld"), Path("again.inp"), out2, err2), 0)
            << err2.str();
        EXPECT_NE(out2.str().find("Written " + Path("again.inp")), std::string::npos);
        EXPECT_EQ(CountObjects(Bytes(Path("again.inp")), "ZONE"),
                  CountObjects(Bytes(input), "ZONE"));
    }
}

// The names of the heated zones and of their walls, roofs and floors, sorted: the export
// orders the zones by their HVAC system.
std::vector<std::string> ZoneAndEnvelopeNames(const TElement &building) {
    std::vector<std::string> names;
    for (const auto &zone : building.Children()) {
        if (!zone->IsA(eltElemZoneHeated))
            continue;
        names.push_back(zone->Name());
        for (const auto &c : zone->Children())
            if (c->IsA(eltElemEnveloppe))
                names.push_back(c->Name());
    }
    std::sort(names.begin(), names.end());
    return names;
}

TEST_F(SBEMImportProject, WrittenNamesImportTheSameAndTheRestIsRefused) {
    // Names with what the file's grammar gives meaning to (quotes, "=", "$", outer blanks),
    // the code page's letters, and one whose header line is exactly as long as the import reads.
    const std::vector<std::string> carried = {
        "say \"hi\" = \"",          "a = b $ comment",
        "  outer blanks  ",         "S\xC3\xA9jour \xE2\x82\xAC",
        "\xC2\xA0nbsp\xC2\xA0",     "\"",
        std::string(65536 - 9, 'z')};
    module.Dm->OpenProject(std::string(CALV_SOURCE_DIR) + "/examples/uk_office.bld", 0);
    TElement &building = *module.Dm->Building();
    std::size_t next = 0;
    for (const auto &zone : building.Children()) {
        if (!zone->IsA(eltElemZoneHeated) || next == carried.size())
            continue;
        zone->Rename(carried[next++]);
        for (const auto &c : zone->Children())
            if (c->IsA(eltElemEnveloppe) && next + 1 < carried.size())
                c->Rename(carried[next++]);
    }
    ASSERT_EQ(next, carried.size()) << "the example has too few zones and walls";
    const std::vector<std::string> names = ZoneAndEnvelopeNames(building);
    const std::string written = ExportSBEMInput(*module.Dm, Path("names.inp"));
    const TImportedProject p = ImportSBEMProject(written, module.Dm->Glazings());
    ASSERT_TRUE(p.Ok) << p.ErrorText;
    EXPECT_EQ(ZoneAndEnvelopeNames(*p.Building), names);
    for (const std::string &m : p.Messages)
        EXPECT_EQ(m.find("name"), std::string::npos) << m;

    // A byte that comes back as a blank, and a name one byte too long: the command names the
    // element and writes nothing.
    const std::string project = Path("names.bld");
    for (const std::string &refused :
         {std::string("Office\xC2\x81"), std::string(65536 - 8, 'z')}) {
        module.Dm->OpenProject(std::string(CALV_SOURCE_DIR) + "/examples/uk_office.bld", 0);
        for (const auto &zone : module.Dm->Building()->Children())
            if (zone->IsA(eltElemZoneHeated)) {
                zone->Rename(refused);
                break;
            }
        module.Dm->SaveProject(project);
        std::ostringstream out, err;
        EXPECT_EQ(RunSbem(*module.Dm, project, Path("refused.inp"), out, err), 1);
        EXPECT_FALSE(fs::exists(Path("refused.inp")));
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find("SBEM input not written: element \"" + refused.substr(0, 6)),
                  std::string::npos)
            << err.str();
        EXPECT_NE(err.str().find(", name: "), std::string::npos) << err.str();
    }
}

} // namespace
} // namespace calv::test
