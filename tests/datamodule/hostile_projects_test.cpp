// Projects edited the way a careless or hostile user edits them: months and categories outside
// their tables, sizes no building has, elements under parents that cannot hold them. Each is
// refused by the readiness check with a message naming the element, never printed as a figure.
#include "commands/calc_command.h"
#include "core/element.h"
#include "core/element_io.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/zone_calculation.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <memory>
#include <optional>
#include <sstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// One change of the sample house's text: the first occurrence of Find becomes Replace.
struct TEdit {
    std::string Find, Replace;
};

class HostileProjects : public ::testing::Test {
protected:
    static std::string House() { return (fs::path(ExamplesFolder()) / "house.bld").string(); }

    // A copy of the sample house with the edits made; fails the test when one finds nothing.
    std::string Edited(const std::vector<TEdit> &edits, const std::string &name = "edited.bld") {
        std::string text = ReadBytes(House());
        for (const TEdit &e : edits) {
            const std::size_t at = text.find(e.Find);
            EXPECT_NE(at, std::string::npos) << e.Find;
            if (at != std::string::npos)
                text.replace(at, e.Find.size(), e.Replace);
        }
        const std::string file = tmp.File(name);
        std::ofstream(file, std::ios::binary) << text;
        return file;
    }

    int Calc(const std::string &file, TCalcOptions options = {}) {
        out.str({});
        err.str({});
        return RunCalc(*dm, file, options, out, err);
    }
    int Check(const std::string &file, const TReportOptions &report = TReportOptions::AtStart()) {
        out.str({});
        err.str({});
        return RunCheck(*dm, file, out, err, report);
    }

    long double ZoneQh(std::size_t zone = 0) {
        return CalculateHeatedZones(OpenProjectView(*dm), OpenProjectRequest(*dm))
            .Zones.at(zone)
            .HeatingDemand;
    }

    TReferenceDataModule session{"hostile"};
    TempFolder &tmp = session.Tmp;
    std::unique_ptr<TdmCalvane> &dm = session.Dm;
    std::ostringstream out, err;
};

// The sample house's lines that the edits below change.
const std::string Norm1 = "NormForCalculus  = 1";
const std::string First1 = "period_First_Month= 1";
const std::string Last12 = "period_Last_Month= 12";
const std::string Category1 = "Cat_Building     = 1";
const std::string Storeys = "ALevelsArea_B    = 75,75";

struct TGuardCase {
    const char *What;
    std::vector<TEdit> Edits;
    const char *Message; // as the check prints it, element named
};

// Guards of the months, the category, the standard and the sizes. Months and categories index
// tables of 13 entries; a huge last month once tried to allocate gigabytes.
TEST_F(HostileProjects, EachGuardRefusesTheCalculationAndNamesTheElement) {
    const std::vector<TGuardCase> cases = {
        {"first month 0 (once a silent month 0)",
         {{Norm1, "NormForCalculus  = 0"}, {First1, "period_First_Month= 0"}},
         "Période de calcul 0 à 12 hors des mois 1 à 12 dans Maison individuelle"},
        {"last month 13",
         {{Norm1, "NormForCalculus  = 0"}, {Last12, "period_Last_Month= 13"}},
         "Période de calcul 1 à 13 hors des mois 1 à 12 dans Maison individuelle"},
        {"huge last month",
         {{Norm1, "NormForCalculus  = 4"}, {Last12, "period_Last_Month= 2000000000"}},
         "Période de calcul 1 à 2000000000 hors des mois 1 à 12 dans Maison individuelle"},
        {"negative first month, Italian",
         {{Norm1, "NormForCalculus  = 5"}, {First1, "period_First_Month= -3"}},
         "Période de calcul -3 à 12 hors des mois 1 à 12 dans Maison individuelle"},
        {"category 0, what the reader stores for an unknown legacy code, under the proof",
         {{Category1, "Cat_Building     = 0"}},
         "Catégorie de bâtiment manquante dans Logement"},
        {"category 13 under Minergie",
         {{Norm1, "NormForCalculus  = 2"}, {Category1, "Cat_Building     = 13"}},
         "Catégorie de bâtiment manquante dans Logement"},
        {"standard 9",
         {{Norm1, "NormForCalculus  = 9"}},
         "Norme de calcul 9 inconnue dans Maison individuelle"},
        {"storey area 1e-300",
         {{Storeys, "ALevelsArea_B    = 1e-300"}},
         "Surface d'étage ou de référence hors de 1 à 1 000 000 m² dans Logement"},
        {"storey area 1e70",
         {{Storeys, "ALevelsArea_B    = 1e70,75"}},
         "Surface d'étage ou de référence hors de 1 à 1 000 000 m² dans Logement"},
        {"reference area 0.001 m²",
         {{Storeys, "ALevelsArea_B    = 0.0005,0.0005"}},
         "Surface d'étage ou de référence hors de 1 à 1 000 000 m² dans Logement"},
        {"storey height 1e9 m",
         {{"AlevelsHeight    = 2.7,2.7", "AlevelsHeight    = 1e9,2.7"}},
         "Volume au-delà de 100 000 000 m³ dans Logement"},
        {"envelope area 2e6 m²",
         {{"Area_B           = 54", "Area_B           = 2e6"}},
         "Valeur de Area_B au-delà des dimensions d'un bâtiment dans Façade sud"},
        {"bridge length 2e4 m",
         {{"Length           = 12", "Length           = 2e4"}},
         "Valeur de Length au-delà des dimensions d'un bâtiment dans Appuis de fenêtres sud"},
        {"negative count of a bridge (negative losses)",
         {{"Length           = 12\r\n        NbObjects        = 1",
           "Length           = 12\r\n        NbObjects        = -2"}},
         "Nombre d'éléments < 0 dans Appuis de fenêtres sud"},
        {"frame fraction 1.5 (negative gains)",
         {{"Frm_Fraction     = 0.3", "Frm_Fraction     = 1.5"}},
         "Fraction de cadre hors de 0 à 1 dans Baie séjour"},
    };
    for (const TGuardCase &c : cases) {
        SCOPED_TRACE(c.What);
        const std::string file = Edited(c.Edits);
        const std::string message = c.Message;
        EXPECT_EQ(Calc(file), 1);
        EXPECT_EQ(out.str(), "") << "no figure is printed";
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
        EXPECT_EQ(Check(file), 1);
        EXPECT_NE(out.str().find(message), std::string::npos) << out.str();
    }
}

TEST_F(HostileProjects, ACategoryOutsideTheTableCountsOnlyWhereStandardValuesAreUsed) {
    // The comparison computes with the project's own use values: the category plays no part.
    const std::string file =
        Edited({{Norm1, "NormForCalculus  = 0"}, {Category1, "Cat_Building     = 0"}});
    EXPECT_EQ(Calc(file), 0) << err.str();
}

TEST_F(HostileProjects, AFigureThatOverflowsRefusesTheCalculationNamingTheZone) {
    // A room temperature passes every check, yet gives losses beyond any building (once printed
    // as "overflow" with success).
    for (const char *temperature : {"1e308", "-1e308"}) {
        SCOPED_TRACE(temperature);
        const std::string file = Edited(
            {{Norm1, "NormForCalculus  = 0"},
             {"    Int_Temp         = 20", std::string("    Int_Temp         = ") + temperature}});
        EXPECT_EQ(Calc(file), 1);
        EXPECT_EQ(out.str(), "");
        EXPECT_NE(err.str().find("Le calcul de Logement donne des valeurs infinies ou démesurées"),
                  std::string::npos)
            << err.str();
    }
}

struct TPlacementCase {
    const char *What;
    TEdit Insert;
    const char *Message;
};

// Misplaced blocks are read and written back; the check names each with its parent.
TEST_F(HostileProjects, MisplacedElementsAreKeptAndNamedWithTheirParent) {
    const std::string zoneName = "    Name             = Logement\r\n";
    const std::string windowName = "        Name             = Baie s\xE9jour\r\n";
    const std::vector<TPlacementCase> cases = {
        {"a heated zone inside a heated zone (once charged to the outer one)",
         {zoneName, zoneName + "    BEGIN ZHABIT\r\n      Name = Studio\r\n    END\r\n"},
         "Studio (Zone chauffée) ne peut pas se trouver dans Logement"},
        {"a window directly under a zone (once gains without losses)",
         {zoneName, zoneName + "    BEGIN WINDOW\r\n      Name = Lucarne\r\n    END\r\n"},
         "Lucarne (Fenêtre) ne peut pas se trouver dans Logement"},
        {"a wall inside a window (once ignored)",
         {windowName,
          windowName +
              "        BEGIN ENVELOPPE_WALL\r\n          Name = Allege\r\n        END\r\n"},
         "Allege (Façade) ne peut pas se trouver dans Baie séjour"},
        {"a window under the building (once ignored)",
         {"  Name             = Maison individuelle\r\n",
          "  Name             = Maison individuelle\r\n  BEGIN WINDOW\r\n    Name = Verriere\r\n"
          "  END\r\n"},
         "Verriere (Fenêtre) ne peut pas se trouver dans Maison individuelle"},
    };
    for (const TPlacementCase &c : cases) {
        SCOPED_TRACE(c.What);
        const std::string file = Edited({c.Insert});
        const std::string message = c.Message;
        EXPECT_EQ(Calc(file), 1);
        EXPECT_NE(err.str().find(message), std::string::npos) << err.str();
        // Nothing is lost: saved and read again, the element is still there and still named.
        ASSERT_TRUE(dm->OpenProject(file, 0));
        const std::string saved = tmp.File("saved.bld");
        ASSERT_TRUE(dm->SaveProject(saved));
        EXPECT_EQ(Check(saved), 1);
        EXPECT_NE(out.str().find(message), std::string::npos) << out.str();
    }
}

// The texts of the given elements' blocks as a save writes them.
std::string BlockTexts(const std::vector<TElement *> &elements) {
    TextFileWriter w;
    for (TElement *e : elements)
        WriteElement(*e, w, 1, false);
    return w.Text();
}

TEST_F(HostileProjects, ImportedZonesLeaveTheOpenProjectAsItWasAndBindToTheirOwnElements) {
    ASSERT_TRUE(dm->OpenProject(House(), 0));
    TElement &building = *dm->Building();
    std::vector<TElement *> own;
    for (const auto &c : building.Children())
        own.push_back(c.get());
    const long double before = ZoneQh();
    const std::string ownText = BlockTexts(own);

    // The same house again: every name clashes ("Cave", "Logement", "Plancher sur cave").
    dm->ImportZones(House());

    ASSERT_EQ(building.Children().size(), 2 * own.size());
    EXPECT_EQ(BlockTexts(own), ownText); // the floor over the cellar kept its cellar
    EXPECT_EQ(ZoneQh(0), before);
    // The imported floor over the cellar lies over the imported cellar, not the project's.
    const TElement &importedCave = *building.Children()[own.size()];
    const TElement &importedZone = *building.Children()[own.size() + 1];
    ASSERT_EQ(importedCave.Name(), "Cave");
    const TElement &floor = *importedZone.Children().back();
    ASSERT_EQ(floor.Name(), "Plancher sur cave");
    EXPECT_EQ(floor.Reference(), &importedCave);
    EXPECT_EQ(ZoneQh(1), before);
}

TEST_F(HostileProjects, ADuplicatedZoneComputesAsItsSource) {
    ASSERT_TRUE(dm->OpenProject(House(), 0));
    TElement &building = *dm->Building();
    TElement &zone = *building.Children().at(1);
    ASSERT_EQ(zone.Name(), "Logement");
    const TElement *cellar = zone.Children().back()->Reference();
    ASSERT_NE(cellar, nullptr);

    TElement &copy = zone.Duplicate(building);

    // The copy's floor lies over the same cellar as the source's (once it lost the link and lay
    // over outside air). With two flats above it the cellar is warmer, and both flats compute
    // alike.
    EXPECT_EQ(copy.Children().back()->Reference(), cellar);
    EXPECT_EQ(ZoneQh(1), ZoneQh(0));
}

TEST_F(HostileProjects, AFloorThatCannotBeReferencedGivesTheSameFileAtEverySave) {
    // The cellar's wall is against the ground at the foot of the flat's floor, which a wall of
    // the cellar cannot name: the link is dropped at the first reading, never written back.
    const std::string wallName = "      Name             = Murs enterr\xE9s de la cave\r\n";
    const std::string file =
        Edited({{wallName, wallName + "      elem_adj         = Plancher sur cave\r\n"},
                {"      Against_P        = 0\r\n      Against_S        = 0",
                 "      Against_P        = 1\r\n      Against_S        = 3"}});
    const auto resave = [&](const std::string &in, const std::string &name) {
        EXPECT_TRUE(dm->OpenProject(in, 0));
        const std::string saved = tmp.File(name);
        EXPECT_TRUE(dm->SaveProject(saved));
        return saved;
    };
    const std::string once = resave(file, "once.bld");
    const std::string twice = resave(once, "twice.bld");
    // The date and the project's own path aside, the second save writes what the first wrote.
    auto withoutDateAndPath = [](std::string text) {
        for (const char *key : {"WRITEN_DATE=", "  File             = "}) {
            const std::size_t at = text.find(key);
            text.erase(at, text.find('\n', at) - at);
        }
        return text;
    };
    EXPECT_EQ(
        FirstDifference(withoutDateAndPath(ReadBytes(once)), withoutDateAndPath(ReadBytes(twice))),
        "");
}

TEST_F(HostileProjects, FiveHeatedZonesNeedTheE1ReportSwitchedOff) {
    ASSERT_TRUE(dm->OpenProject(House(), 0));
    TElement &building = *dm->Building();
    for (int i = 0; i < 4; ++i)
        building.Children().at(1)->Duplicate(building);
    const std::string five = tmp.File("five.bld");
    ASSERT_TRUE(dm->SaveProject(five));

    // As the desktop program starts: E1 on, at most four heated zones.
    EXPECT_EQ(Calc(five), 1);
    EXPECT_NE(err.str().find(
                  "Maison individuelle : Le formulaire E1 permet au maximum 4 zones chauffées"),
              std::string::npos)
        << err.str();
    std::string error;
    TCalcOptions withoutE1;
    withoutE1.Report = *ParseReportOptions("e2,e2a", error);
    EXPECT_EQ(Calc(five, withoutE1), 0) << err.str();
    EXPECT_EQ(Check(five, *ParseReportOptions("", error)), 0) << out.str();
}

TEST_F(HostileProjects, EveryElementAnswersItsItalianULimit) {
    ASSERT_TRUE(dm->OpenProject(House(), 0));
    TElement &building = *dm->Building();
    const TElement &cellarWall = *building.Children().at(0)->Children().at(0);
    ASSERT_EQ(cellarWall.Name(), "Murs enterrés de la cave");
    // Milano lies in climate zone E. The cellar's wall, U = 0.8 W/(m²K) fixed over 40 m² with
    // nothing set into it, exceeds the wall limit of zone E under today's rules, 0.37.
    building.SetPropertyVariant(building.Props().IndexOfKey("Station"), Variant("Milano"));
    dm->SetNorm(5);
    EXPECT_EQ(cellarWall.ItalianULimit(), 0.37L);
    EXPECT_EQ(building.Children().at(1)->ItalianULimit(), -1); // a zone has no limit
    // An unknown station is no failure: the element answers that no limit applies.
    building.SetPropertyVariant(building.Props().IndexOfKey("Station"), Variant("Atlantis"));
    EXPECT_EQ(cellarWall.ItalianULimit(), -1);
}

TEST(ReportOptionList, NamesSwitchOnTheirOptionsAndTheRestOff) {
    struct TCase {
        const char *List;
        std::optional<TReportOptions> Expected;
    };
    TReportOptions none;
    TReportOptions e1kwh;
    e1kwh.ReportE1 = e1kwh.ComparisonInKWh = true;
    TReportOptions all;
    all.ReportE1 = all.ReportE2 = all.ExportE2A = all.ComparisonInKWh = all.DeclarationTicino =
        all.AnnexG = all.AnnexItaly = true;
    const TCase cases[] = {
        {"", none},
        {"  ", none},
        {"e1,kwh", e1kwh},
        {" KWH , E1 ", e1kwh},
        {"e1,e2,e2a,kwh,ticino,annexg,italy", all},
        {"e3", std::nullopt},
        {"e1,,e2", std::nullopt},
    };
    const auto same = [](const TReportOptions &a, const TReportOptions &b) {
        return a.ReportE1 == b.ReportE1 && a.ReportE2 == b.ReportE2 && a.ExportE2A == b.ExportE2A &&
               a.ComparisonInKWh == b.ComparisonInKWh &&
               a.DeclarationTicino == b.DeclarationTicino && a.AnnexG == b.AnnexG &&
               a.AnnexItaly == b.AnnexItaly;
    };
    for (const TCase &c : cases) {
        SCOPED_TRACE(c.List);
        std::string error;
        const auto parsed = ParseReportOptions(c.List, error);
        ASSERT_EQ(parsed.has_value(), c.Expected.has_value()) << error;
        if (parsed)
            EXPECT_TRUE(same(*parsed, *c.Expected));
        else
            EXPECT_NE(error.find("unknown report option"), std::string::npos);
    }
}

} // namespace
} // namespace calv::test
