// The input files of a small office, written by hand beside the test: one heated zone, two walls
// sharing a construction, one window, one HVAC system; for England and for Scotland.
#include "sbem_fixture.h"

#include "core/toolbox/codepage.h"
#include "envelope/window.h"
#include "refdata/glazing.h"
#include "refdata/ref_data.h"
#include "support/test_support.h"

using namespace calv;
using namespace calv::test;
namespace fs = std::filesystem;

namespace {

// Builds a small office project in memory, has it written as an SBEM input file and compares that
// file with one kept among the test data. The constructor sets up the whole project with
// compliance index 0; a test changes what its variant needs and then calls Compare, which writes
// the building as it stands at that moment. Changes made after Compare would not reach the file.
class SBEMGolden : public ::testing::Test {
protected:
    SBEMGolden() {
        module.Dm->NewProject();
        module.Dm->SetNorm(6);
        auto &b = Bld();
        b.Rename("Office");
        for (const char *key :
             {"Localité", "batCity", "batPostalcode", "Maitre_Ouvr1", "Tel_Maitre_O",
              "Maitre_Ouvr2", "MaitreCity", "MaitrePostalcode", "Name_bureau", "Tel_bureau",
              "Adresse", "BureauCity", "BureauPostalcode"})
            b.ReadProperty(key, "");
        // batCity and Name_bureau are also in the list above, so their real values have to follow
        // the loop, which would otherwise overwrite them.
        b.ReadProperty("batCity", "London");
        b.ReadProperty("Name_bureau", "Smith & \"Partners\"");
        b.SetSBEMComplianceIndex(0);
        b.SetSBEMWeatherIndex(6); // London
        b.SetSBEMBRStageIndex(0); // As designed
        b.SetSBEMBRS6BTypeIndex(0);
        b.SetSBEMBldTypeIndex(14); // OFFICE
        b.SetSBEMElecPowerFactorIndex(0);
        b.Set(TElemBuilding::BatArea, 240.0L);
        b.Set(TElemBuilding::BatOrientation, 0.0L);

        // Type 0, LTHW boiler, ECA entry 1, boiler date 1, natural gas.
        auto &hvac = TElement::Create(eltElemSysHVAC, b, "Radiators");
        hvac.ReadProperty("SBEMHVACType", "AFB259FF-DB72-4DD8-AD53-ED036E61EA9A");
        hvac.ReadProperty("SBEMHeatSource", "D6F5779A-9B9A-4D0B-ADE9-FDD7DE431074");
        hvac.ReadProperty("SBEMHeatSourceECAList", "90EA1064-7816-4264-A03B-188ED6028B44");
        hvac.ReadProperty("SBEMHVACHSBoilerDate", "1");
        hvac.ReadProperty("SBEMFuel", "2511C810-5B10-48BA-86EE-E52BE56BE5B3");

        auto &zone =
            static_cast<TElemZoneHeated &>(TElement::Create(eltElemZoneHeated, b, "Open office"));
        // Two levels of 120 add up to the 240 set as BatArea; the heights below pair with them by
        // position, 3 for the first and 3.5 for the second.
        zone.Set(TElemZoneHeated::ALevelsArea_B, {120, 120});
        zone.Set(TElemZoneHeated::AlevelsHeight, {3, 3.5L});
        // The zone refers to its system by Guid, so the system has to be created before this line.
        zone.Set(TElemZoneHeated::SBEMZoneSelectedHVAC, hvac.Guid());
        TElement *south = nullptr;
        // The first entry spells out std::pair because the list's type is deduced from it; the
        // bare braces after it have no type of their own.
        for (const auto &[name, azimuth] : {std::pair{"North wall", "0"}, {"South wall", "180"}}) {
            auto &wall = TElement::Create(eltElemEnvWalls, zone, name);
            for (const auto &[key, value] : {std::pair{"Area_B", "40"},
                                             {"U_Value", "0.35"},
                                             {"Cm", "100"},
                                             {"Cm2", "60"},
                                             {"Incline", "90"},
                                             {"Against_P", "0"},
                                             {"U_Value_Lin", "0"}})
                wall.ReadProperty(key, value);
            wall.ReadProperty("Orientation", azimuth);
            // Overwritten on each pass, so it ends on the last wall listed. Swapping the two
            // entries would put the window in the north wall.
            south = &wall;
        }
        // The shipped default glazing: U 1.1, g 0.6, light 0.8; a fixed shading of nothing.
        auto &window =
            static_cast<TElemItemWindow &>(TElement::Create(eltElemItemWindow, *south, "Window"));
        for (const auto &[key, value] : {std::pair{"Area_B", "6"},
                                         {"Frm_Fraction", "0.3"},
                                         {"Frm_U_Value", "1.4"},
                                         {"Shading", "1"},
                                         {"Shd_Factor", "0"},
                                         {"NbObjects", "1"},
                                         {"U_Value_Lin", "0"}})
            window.ReadProperty(key, value);
        window.SetGlazing(RefData().Glazings()->Find(DefaultGlazingId), false);
    }
    TElemBuilding &Bld() { return static_cast<TElemBuilding &>(*module.Dm->Building()); }

    // Written through the file, compared with the hand-written one line by line; the date line
    // is the clock's, the version the build's.
    void Compare(const std::string &golden) {
        const fs::path out = module.Tmp.Path() / "out.inp";
        // Unlike the shared fixture's writer, this one gets no fixed Clock, so the date has to be
        // masked in both texts below.
        TSBEMDataWriter writer;
        Bld().WriteSBEM(nullptr, writer);
        writer.SaveToFile(out.string());
        std::string expected = ReadBytes(fs::path(TestDataFolder()) / "sbem" / golden);
        std::string actual = ReadBytes(out);
        const auto dateLine = [](std::string &text) {
            const std::size_t at = text.find("$ Input file for SBEM created on ");
            ASSERT_NE(at, std::string::npos);
            // The searched text is 33 characters long and a date such as 04.03.2026 05:06:07 takes
            // 19, so just the date is replaced and the rest of the line is still compared.
            text.replace(at + 33, 19, "<date>");
        };
        dateLine(expected);
        dateLine(actual);
        // Changes the expected text only. The search resumes behind the inserted text, so a
        // replacement that contains the searched text cannot loop for ever.
        const auto replaceAll = [&expected](const std::string &from, const std::string &to) {
            for (std::size_t at = 0; (at = expected.find(from, at)) != std::string::npos;
                 at += to.size())
                expected.replace(at, from.size(), to);
        };
        replaceAll("\"0.1 (build 0)\"", "\"" + ProgramVersionText() + "\"");
        replaceAll("Version Calvane 0.1", "Version " + TdmCalvane::ProgramTitle());
        EXPECT_EQ(FirstDifference(expected, actual), "") << golden;
        EXPECT_EQ(expected, actual) << "the bytes, line ends included";
    }

    // Constructed before the constructor's body runs, which already uses it. GoogleTest makes a
    // new fixture for each test, so Scotland's changes do not reach England.
    TShippedDataModule module{"golden", true};
};

TEST_F(SBEMGolden, England) {
    Compare("office_england.inp");
}

TEST_F(SBEMGolden, Scotland) {
    // The building keeps London; the Scottish document writes Scotland's code.
    Bld().SetSBEMComplianceIndex(1);
    // Just the city's name changes; the weather index stays at the constructor's 6.
    Bld().ReadProperty("batCity", "Glasgow");
    Bld().Set(TElemBuilding::SBEMBRS6NVCredit, 0);
    Bld().Set(TElemBuilding::SBEMBRS6AccredConst, 1);
    Compare("office_scotland.inp");
}

} // namespace
