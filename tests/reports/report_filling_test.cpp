// The filling of the report tables from small projects worked by hand, the row writers of the
// zone post-calculation, the information sheet and E1, and calvane-cli's report --tables.
#include "building/building.h"
#include "commands/calc_command.h"
#include "commands/report_command.h"
#include "core/element.h"
#include "core/kinds.h"
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"
#include "reports/report_parts.h"
#include "reports/sia_report.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>
#include <filesystem>
#include <fstream>
#include <locale>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

// Σ over the months of (20 °C − Te) × days × 86400 s / 10⁶ for the Lausanne data of the
// fixtures: (18.5×31 + 17.7×28 + 14.1×31 + 10.4×30 + 6.3×31 + 2.6×30 + 0.3×31 + 0.8×31 +
// 4.8×30 + 9×31 + 14.4×30 + 17.6×31) K·d = 3526.2 K·d → 304.66368 MJ per W/K.
constexpr double LossPerWK = 304.66368;

// Holds one data module and, for each test, the report module whose tables are checked. Fill, or a
// test's own make_unique, must run before Table, F or S, since these go through module, which
// starts out null. Report needs no module: it runs the command on the data module and leaves its
// text in out and err.
class ReportFilling : public ::testing::Test {
protected:
    static std::string Fixture(const std::string &name) {
        return (fs::path(TestDataFolder()) / "reports" / name).string();
    }
    // Opens the project under the norm and fills the tables once in the norm's own mode.
    TPassDemands Fill(const std::string &name, int norm, TReportOptions options = {}) {
        dm->CloseProject(false);
        // EXPECT rather than ASSERT, because gtest's ASSERT macros return without a value and so
        // can't stand in a method that returns one. A project that fails to open is recorded as a
        // failure, but the method goes on.
        EXPECT_TRUE(dm->OpenProject(Fixture(name), 0));
        dm->SetNorm(norm);
        // Norm and options are both set before the request is taken from the data module on the
        // next line. With the argument left out, the options go back to a default-constructed set,
        // so nothing stays from an earlier Fill in the same test.
        dm->ReportOptions = options;
        module = std::make_unique<TdmReport3SIA380>(ReportProjectOf(*dm), ReportRequestOf(*dm));
        // One pass only, in the mode the data module gives for the norm. The tests of both
        // Minergie passes go through the command instead.
        return module->FillReportTables(dm->CalculationMode());
    }
    // The reference points into the current module, so one kept by a test ends when the next Fill
    // replaces that module.
    const TMemTable &Table(TReportTable t) { return module->Tables()[t]; }
    double F(TReportTable t, std::size_t row, const char *field) {
        return Table(t).AsFloat(row, field);
    }
    std::string S(TReportTable t, std::size_t row, const char *field) {
        return Table(t).AsString(row, field);
    }
    // Returns the command's exit status. Both streams are emptied first, so after a second call in
    // the same test they hold that run's text alone.
    int Report(const std::string &file, TCalcOptions options) {
        out.str({});
        err.str({});
        return RunReportTables(*dm, file, options, out, err);
    }

    // Declared first because tmp and dm are initialised from it; members are built in the order of
    // their declaration.
    TReferenceDataModule data{"reports"};
    TempFolder &tmp = data.Tmp;
    TdmCalvane *dm = data.Dm.get();
    // Made after the data module, so it goes first.
    std::unique_ptr<TdmReport3SIA380> module;
    std::ostringstream out, err;
};

// Checks the rows in their order as well as their figures: the zone's heading row, then each
// element, with the windows and doors of a wall straight after it.
TEST_F(ReportFilling, OneZoneElementRows) {
    Fill("one_zone.bld", 1);
    // Floor on the ground (area 100, perimeter 40, U 0.25, slab 0.3 m, soil λ 2, depth 0):
    // B' = 2 × 100 / 40 = 5; dt = 0.3 + 2 × (1/0.25 + 0.04) = 8.38; B' ≤ dt, so
    // k = (π+1) / (2 ln(π+1)) − 1 = 4.141593 / 2.842161 − 1 = 0.457198 and
    // c = 100 × 2 / (8.38 + 5k) = 200 / 10.66599 = 18.75119 W/K; b = c / (A U) = 0.750047.
    const double floorB = 0.750047;
    // Window: U = 0.3 × 1.4 (frame) + 0.7 × 1.1 (glazing) = 1.19; g values of its glazing.
    struct Row {
        // 1 is the zone's heading, 2 an element of the zone, 3 a window or door within the element
        // above it. Names at level 3 begin with three spaces.
        int Level;
        const char *Name;
        const char *Code;
        double U, Area, B, AbU;
        int Count;
        const char *Adjacent;
        double Orientation, Incline, H; // H: the element's W/K, losses = H × LossPerWK
        double G, Gp;                   // < 0: empty
    };
    // AbU is expected rounded to one decimal, while H keeps the full value for the losses. For the
    // window, 7.14 × 304.66368 = 2175.3 MJ; the shown 7.1 would give 2163.1, far outside the
    // tolerance used below, so losses computed from the rounded column fail.
    const Row expected[] = {
        {1, "Logement", "", 0, 0, 0, 0, 0, "", 0, 0, 0, -1, -1},
        // Net area 30 − 3 × 2 − 2 = 22; AbU = 22 × 1 × 0.3 = 6.6.
        {2, "Mur nord", "B1", 0.3, 22, 1, 6.6, 1, "Extérieure", 0, 90, 6.6, -1, -1},
        // AbU = 2 × 1 × 1.19 × 3 = 7.14 → 7.1.
        {3, "   Fenetres nord", "D1", 1.19, 2, 1, 7.1, 3, "Extérieure", 0, 90, 7.14, 0.6, 0.667},
        {3, "   Porte nord", "E1", 2, 2, 1, 4, 1, "Extérieure", 0, 90, 4, -1, -1},
        {2, "Toit", "A1", 0.2, 100, 1, 20, 1, "Extérieure", 180, 0, 20, -1, -1},
        // AbU = 100 × 0.750047 × 0.25 = 18.75 → 18.8 (unrounded b); b shown 0.75.
        {2, "Dalle sur sol", "C1", 0.25, 100, 0.75, 18.8, 1, "Terrain", 180, 0, 100 * 0.25 * floorB,
         -1, -1},
    };
    const TMemTable &t = Table(TReportTable::EnveloppeElements);
    // ASSERT, because the loop runs over the table's rows and indexes expected with the same
    // number; a surplus row would read past the array.
    ASSERT_EQ(t.RowCount(), std::size(expected));
    for (std::size_t r = 0; r < t.RowCount(); ++r) {
        const Row &e = expected[r];
        SCOPED_TRACE(e.Name);
        EXPECT_EQ(t.AsInteger(r, "Level"), e.Level);
        EXPECT_EQ(t.AsString(r, "NameItem"), e.Name);
        EXPECT_EQ(t.AsString(r, "Code"), e.Code);
        // The heading row carries a name but leaves its figures null, so the numeric checks are
        // skipped for it.
        if (e.Level == 1) {
            EXPECT_TRUE(t.IsNull(r, "UValue"));
            EXPECT_TRUE(t.IsNull(r, "Area"));
            continue;
        }
        EXPECT_DOUBLE_EQ(t.AsFloat(r, "UValue"), e.U);
        EXPECT_NEAR(t.AsFloat(r, "Area"), e.Area, 1e-9);
        EXPECT_DOUBLE_EQ(t.AsFloat(r, "B"), e.B);
        EXPECT_DOUBLE_EQ(t.AsFloat(r, "AbU"), e.AbU);
        EXPECT_EQ(t.AsInteger(r, "NbElem"), e.Count);
        EXPECT_EQ(t.AsString(r, "Adjacient"), e.Adjacent);
        EXPECT_DOUBLE_EQ(t.AsFloat(r, "Orientation"), e.Orientation);
        EXPECT_DOUBLE_EQ(t.AsFloat(r, "Inclinaison"), e.Incline);
        // The tolerance leaves room for a loss rounded to one decimal. For the floor it also
        // covers the six decimals of floorB: an error of 5e-7 in b changes 25 × b × 304.66368 by
        // about 0.004 MJ.
        EXPECT_NEAR(t.AsFloat(r, "Pertes"), e.H * LossPerWK, 0.05);
        // A negative G in the expected row means that the element has no glazing, and both g
        // columns must then be null, not 0. The door is such a case although it is an opening like
        // the window.
        if (e.G < 0) {
            EXPECT_TRUE(t.IsNull(r, "GValue"));
            EXPECT_TRUE(t.IsNull(r, "GpValue"));
        } else {
            EXPECT_DOUBLE_EQ(t.AsFloat(r, "GValue"), e.G);
            EXPECT_DOUBLE_EQ(t.AsFloat(r, "GpValue"), e.Gp);
        }
        EXPECT_TRUE(t.IsNull(r, "Models"));
    }
}

// One linear and one point bridge, each in its own table. Their losses are W/K × LossPerWK and are
// checked to 1e-6, so rounding them to one decimal as a display value would fail here.
TEST_F(ReportFilling, OneZoneBridges) {
    Fill("one_zone.bld", 1);
    const auto L = TReportTable::ThermaLinearbridge;
    ASSERT_EQ(Table(L).RowCount(), 1u);
    // mphi = ψ × L × b × n = 0.1 × 10 × 1 × 1 = 1.
    EXPECT_EQ(S(L, 0, "Designation"), "   Balcon nord");
    EXPECT_EQ(S(L, 0, "Code"), "L2");
    EXPECT_DOUBLE_EQ(F(L, 0, "mphi"), 1.0);
    EXPECT_DOUBLE_EQ(F(L, 0, "b"), 1.0);
    EXPECT_EQ(S(L, 0, "ParentName"), "Mur nord");
    EXPECT_NEAR(F(L, 0, "pertes"), 1.0 * LossPerWK, 1e-6);
    const auto P = TReportTable::ThermalPonctuelBridge;
    ASSERT_EQ(Table(P).RowCount(), 1u);
    // mchi = n × χ × b = 4 × 0.5 × 1 = 2.
    EXPECT_EQ(S(P, 0, "Code"), "P1");
    EXPECT_EQ(Table(P).AsInteger(0, "Numbers"), 4);
    EXPECT_DOUBLE_EQ(F(P, 0, "mchi"), 2.0);
    EXPECT_NEAR(F(P, 0, "pertes"), 2.0 * LossPerWK, 1e-6);
    // The information sheet carries the bridges on: the linear one, code L2, appears with its 1
    // W/K under Tipo2 while Tipo1 reads 0, and its 10 m are the whole linear length.
    const auto I = TReportTable::InformationSheet;
    EXPECT_DOUBLE_EQ(F(I, 0, "Tipo2"), 1.0);
    EXPECT_DOUBLE_EQ(F(I, 0, "Tipo1"), 0.0);
    EXPECT_DOUBLE_EQ(F(I, 0, "LinearLength"), 10.0);
}

TEST_F(ReportFilling, OneZoneAreasAndOrientationGroups) {
    Fill("one_zone.bld", 1);
    const auto Z = TReportTable::ZoneArea;
    EXPECT_EQ(S(Z, 0, "Category"), "habitat collectif");
    EXPECT_DOUBLE_EQ(F(Z, 0, "SRE0"), 100);
    // Window 3 × 2 m² (U 1.19) and door 2 m² (U 2): 8 m².
    EXPECT_DOUBLE_EQ(F(Z, 0, "SurfWinDoor"), 8);
    // (30 wall + 100 roof + 100 × 0.750047 floor) / 100.
    EXPECT_NEAR(F(Z, 0, "ASRE"), 2.050047, 1e-6);
    // One row for each kind of surface. The "Sans" columns hold the plain area and the "Avec"
    // columns the area times b, so the floor on the ground shows 100 and 100 × 0.750047 = 75.0047.
    // That expected value has four decimals, hence the tolerance.
    const auto A = TReportTable::EnveloppeArea;
    ASSERT_EQ(Table(A).RowCount(), 3u);
    EXPECT_DOUBLE_EQ(F(A, 0, "Contreext"), 100); // roof
    EXPECT_DOUBLE_EQ(F(A, 1, "Contreext"), 30);  // walls
    EXPECT_DOUBLE_EQ(F(A, 2, "TerSans"), 100);   // floor
    EXPECT_NEAR(F(A, 2, "TerAvec"), 75.0047, 1e-4);
    EXPECT_NEAR(F(A, 2, "TotalAvec"), 75.0047, 1e-4);
    EXPECT_DOUBLE_EQ(F(A, 2, "TotalSans"), 100);

    const auto B = TReportTable::BFactor;
    // The letter is the group and the digit the quantity. For the north wall, the opaque net area
    // is N1 = 22, the openings are N2 = 3 × 2 + 2 = 8, the sum is N3 = 30 and the share of
    // openings is N4 = 8/30. The totals run the same way over all groups: 222 + 8 = 230. Areas are
    // not reduced by b here, so the floor counts its full 100 in F1.
    const std::map<std::string, double> groups = {
        {"R1", 100},
        {"N1", 22},
        {"F1", 100},
        {"Total1", 222},
        {"N2", 8},
        {"R2", 0},
        {"Total2", 8},
        {"N3", 30},
        {"Total3", 230},
        {"N4", 8.0 / 30},
        {"Total4", 8.0 / 230},
        {"N5", 0.7}, // one window, mean shaded fraction 0.3
        {"R5", 1},   // no glazing
        {"S5", 1},
        {"N6", 0},
        {"N7", 0},
        {"N8", 0},
        {"RTransSRE", 8},
        {"SRE", 100},
    };
    for (const auto &[name, value] : groups)
        EXPECT_NEAR(F(B, 0, name.c_str()), value, 1e-12) << name;
    // These must be null. The floor group differs from the roof and the south, which also have no
    // glazing yet hold a shading factor of 1.
    for (const char *empty : {"F5", "Total5", "F8", "Total8"})
        EXPECT_TRUE(Table(B).IsNull(0, empty)) << empty;
    // The largest translucent share is north's (8/30), whose shading factor is 0.7.
    EXPECT_DOUBLE_EQ(F(TReportTable::InformationSheet, 0, "BiggestShading"), 0.7);
}

// A surface between two heated zones is stored in one of them but bounds both. The area groups
// count it for each zone, with its direction reversed for the zone that doesn't own it.
TEST_F(ReportFilling, OtherZonesElementsAreSeenFromTheOtherSide) {
    Fill("two_zones.bld", 1);
    const auto B = TReportTable::BFactor;
    ASSERT_EQ(Table(B).RowCount(), 2u);
    // "Haut": its partition facing N and its floor over "Bas".
    EXPECT_DOUBLE_EQ(F(B, 0, "N1"), 20);
    EXPECT_DOUBLE_EQ(F(B, 0, "F1"), 50);
    EXPECT_DOUBLE_EQ(F(B, 0, "S1"), 30);
    // "Bas": that partition in its S column, that floor in its roof column.
    EXPECT_DOUBLE_EQ(F(B, 1, "S1"), 20);
    // Seen from below, the 50 m² floor of "Haut" closes "Bas" at the top, so it moves from the F
    // column to the R column with its area unchanged.
    EXPECT_DOUBLE_EQ(F(B, 1, "R1"), 50);
    EXPECT_DOUBLE_EQ(F(B, 1, "E1"), 25);
    // The partition must not be counted a second time under the owner's orientation: in "Bas" its
    // 20 m² stand in S1 alone.
    EXPECT_DOUBLE_EQ(F(B, 1, "N1"), 0);
    // The element list only shows each zone's own elements.
    const TMemTable &elements = Table(TReportTable::EnveloppeElements);
    // Four rows for "Haut", its heading and three elements, then two for "Bas", its heading and
    // the east wall. Listing the shared partition and floor under "Bas" as well would give eight.
    ASSERT_EQ(elements.RowCount(), 6u);
    EXPECT_EQ(elements.AsString(5, "NameItem"), "Mur est bas");
    EXPECT_EQ(elements.AsString(1, "Adjacient"), "Zone chauffée");
}

TEST_F(ReportFilling, InformationSheetOfTheOneZoneProject) {
    // The start options are needed for the E1 checks at the end; the default-constructed options
    // used by the other tests of this fixture project don't ask for that form here.
    const TPassDemands figures = Fill("one_zone.bld", 1, TReportOptions::AtStart());
    const auto I = TReportTable::InformationSheet;
    ASSERT_EQ(Table(I).RowCount(), 1u);
    EXPECT_EQ(S(I, 0, "1"), "Un logement");
    EXPECT_EQ(S(I, 0, "22"), "SIA 380/1 (éd. 2007), Bâtiment neuf");
    EXPECT_EQ(S(I, 0, "23"), "Lausanne");
    EXPECT_DOUBLE_EQ(F(I, 0, "24"), 100);
    // The envelope ratio 2.050047 of the zone area table, here with two decimals.
    EXPECT_DOUBLE_EQ(F(I, 0, "25"), 2.05);
    // The balance row's Qh weighted by area, to a whole number, is the figure handed back.
    const double qh = F(TReportTable::ThermalBalance, 0, "Qh");
    // With a single zone the weighting by area changes nothing, so the rounded Qh of its row is
    // the expected figure. QhkWh holds the same number, as the sheet's unit is MJ in this test.
    EXPECT_DOUBLE_EQ(F(I, 0, "27"), std::round(qh));
    EXPECT_DOUBLE_EQ(static_cast<double>(figures.HeatingDemand), std::round(qh));
    EXPECT_DOUBLE_EQ(F(I, 0, "QhkWh"), std::round(qh));
    // A limit of 0 stands for no limit and counts as respected. The expected verdict is derived
    // from the sheet's own figures, then checked in its three forms: the letter, the boolean and
    // the French wording.
    const bool respected = F(I, 0, "26") == 0 || F(I, 0, "26") >= F(I, 0, "27");
    EXPECT_EQ(S(I, 0, "28"), respected ? "T" : "F");
    EXPECT_EQ(Table(I).AsBoolean(0, "28b"), respected);
    EXPECT_EQ(S(I, 0, "txt28"), respected ? "respectée" : "non respectée");
    EXPECT_EQ(S(I, 0, "30"), "Bâtiment neuf");
    EXPECT_EQ(S(I, 0, "TxtLimitCible"),
              "Valeur-limite des besoins de chaleur pour le chauffage Chli:");
    EXPECT_EQ(S(I, 0, "MJkWh"), "[MJ/m");
    EXPECT_EQ(S(I, 0, "sFirrst"), "Janvier");
    EXPECT_EQ(S(I, 0, "sLast"), "Décembre");
    EXPECT_EQ(S(I, 0, "FloorHeat"), "non");
    EXPECT_FALSE(Table(I).AsBoolean(0, "bFloorHeat"));
    // Regulation kind 1 without floor heating: no supplement, the "max 30 °C" text.
    EXPECT_DOUBLE_EQ(F(I, 0, "RegulationTemp"), 0);
    EXPECT_EQ(S(I, 0, "RegulationName"), RegulationText(1, 0).French);
    EXPECT_EQ(Table(I).AsInteger(0, "Cat_Trv"), 1);
    EXPECT_FALSE(Table(I).AsBoolean(0, "bLux"));
    EXPECT_TRUE(Table(I).IsNull(0, "CibleLimite"));

    // E1 under the proof norm with its option.
    const auto E = TReportTable::E1;
    ASSERT_EQ(Table(E).RowCount(), 1u);
    EXPECT_EQ(Table(E).AsInteger(0, "SRE1"), 100);
    EXPECT_EQ(Table(E).AsInteger(0, "SRETOT"), 100);
    EXPECT_EQ(S(E, 0, "scat1"), "habitat collectif");
    // The form has numbered slots for several zones. With one zone the second slot stays null
    // instead of holding an empty text.
    EXPECT_TRUE(Table(E).IsNull(0, "scat2"));
    EXPECT_DOUBLE_EQ(F(E, 0, "SurfFenPPortes"), 8);
    EXPECT_DOUBLE_EQ(F(E, 0, "Rapport"), 8); // 8 / 100 × 100
    EXPECT_TRUE(Table(E).AsBoolean(0, "Nouvelle"));
    EXPECT_FALSE(Table(E).AsBoolean(0, "Transformation"));
    EXPECT_TRUE(Table(E).AsBoolean(0, "Regul1"));
    EXPECT_FALSE(Table(E).AsBoolean(0, "Regul3"));
    EXPECT_TRUE(Table(E).AsBoolean(0, "Oui"));
    // Wall 30 + roof 100 + floor reduced by b 75.0047.
    EXPECT_NEAR(F(E, 0, "totalSurface"), 205.0047, 1e-4);
}

// Fills the module directly, without the readiness check that makes the command refuse this same
// project in CommandRefusesAProjectThatIsNotReady. It pins what the filling does by itself with a
// fifth zone.
TEST_F(ReportFilling, FiveZonesShowFourInE1) {
    dm->CloseProject(false);
    ASSERT_TRUE(dm->OpenProject(Fixture("five_zones.bld"), 0));
    dm->SetNorm(1);
    dm->ReportOptions = TReportOptions::AtStart();
    module = std::make_unique<TdmReport3SIA380>(ReportProjectOf(*dm), ReportRequestOf(*dm));
    module->FillReportTables(1);
    const auto E = TReportTable::E1;
    ASSERT_EQ(Table(E).RowCount(), 1u);
    // Five zones of 50 m² each; the fifth is left out.
    for (const char *f : {"SRE1", "SRE2", "SRE3", "SRE4"})
        EXPECT_EQ(Table(E).AsInteger(0, f), 50) << f;
    // The E1 total adds up only the four zones shown, 4 × 50 = 200, whereas the information sheet
    // still counts all five, 5 × 50 = 250.
    EXPECT_EQ(Table(E).AsInteger(0, "SRETOT"), 200);
    EXPECT_TRUE(Table(E).AsBoolean(0, "Transformation"));
    EXPECT_DOUBLE_EQ(F(TReportTable::InformationSheet, 0, "24"), 250);
}

// Each case writes a variant of the one-zone project with two heating surfaces added inside the
// roof, then follows their mean temperature into the tables and the choice of the regulation text.
TEST_F(ReportFilling, FloorHeatingDecidesTheRegulationText) {
    // Two heating partial surfaces in the roof (outside air, b 1): 10 m² and 30 m², both at
    // U 0.3, so the mean of their temperatures weighted by A U b is (10 t1 + 30 t2) / 40.
    const std::string whole = ReadBytes(Fixture("one_zone.bld"));
    const std::string anchorText = "      U_Value          = 0.2\r\n";
    // The fixture may have either line ending, depending on how it was checked out, so the CRLF
    // form is tried first and the LF form taken otherwise.
    const std::string anchor = whole.find(anchorText) != std::string::npos
                                   ? anchorText
                                   : std::string("      U_Value          = 0.2\n");
    // The insertion below adds the anchor's length to the position found. Without a match that sum
    // would wrap round, so the test stops here.
    ASSERT_NE(whole.find(anchor), std::string::npos);
    // Writes a wall block nested one level inside the roof's own block, which is why it has to be
    // inserted between the roof's lines and not after its END.
    const auto surface = [](const char *name, int area, double temperature) {
        std::ostringstream s;
        s << "      BEGIN WALL\n        Name             = " << name
          << "\n        Area_B           = " << area
          << "\n        U_Value          = 0.3\n        Heating_Elem     = 1\n"
          << "        Heat_Max_Temp    = " << temperature << "\n      END\n";
        return s.str();
    };
    // The second case tells the weighting apart from a plain average: the two temperatures average
    // 30.2, but weighted by area they give 30.1. It also lies just above the 30 °C at which the
    // text changes, while the first case lies exactly on it.
    const struct {
        double T1, T2;
        double Mean;
        const char *Regulation;
        const char *FloorHeat;
    } cases[] = {
        {30, 30, 30, "Fg10", "oui"},      // exactly 30 °C: the "max 30 °C" text
        {30.4, 30.0, 30.1, "Fg1", "oui"}, // (304 + 900) / 40 = 30.1: "régulation par pièce"
        {0, 0, 0, "Fg10", "non"},         // no positive temperature: no floor heating
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Mean);
        // A fresh copy for each case, so the surfaces of the case before don't pile up in the
        // text.
        std::string text = whole;
        text.insert(text.find(anchor) + anchor.size(),
                    surface("Chauffage 1", 10, c.T1) + surface("Chauffage 2", 30, c.T2));
        const fs::path file = tmp.Path() / "floor_heating.bld";
        {
            // Binary mode keeps the fixture's line endings as they were read. The block around the
            // stream closes it, and so flushes the file, before the project is opened.
            std::ofstream f(file, std::ios::binary);
            f << text;
        }
        dm->CloseProject(false);
        ASSERT_TRUE(dm->OpenProject(file.string(), 0));
        dm->SetNorm(1);
        module = std::make_unique<TdmReport3SIA380>(ReportProjectOf(*dm), ReportRequestOf(*dm));
        module->FillReportTables(1);
        const auto I = TReportTable::InformationSheet;
        EXPECT_NEAR(F(I, 0, "FloorHeatTemp"), c.Mean, 1e-9);
        // The same mean must reach both tables, the information sheet and the special entries.
        EXPECT_NEAR(F(TReportTable::SpecialEntry, 0, "MaxTetah"), c.Mean, 1e-9);
        EXPECT_EQ(S(I, 0, "FloorHeat"), c.FloorHeat);
        EXPECT_EQ(S(I, 0, "RegulationName"), RegulationText(1, c.Mean).French);
        // The line above compares the sheet with RegulationText itself, so it would still pass if
        // that function chose the wrong text. The key written out in the case fixes the choice
        // independently.
        EXPECT_EQ(RegulationText(1, c.Mean).Key, c.Regulation);
    }
}

// Feeds the row writers hand-made figures of 36, which is 10 kWh, and reads back which columns
// were converted. Only the norms 0 and 4 convert; norm 1 keeps MJ even with the option on.
TEST_F(ReportFilling, KWhOptionConvertsUnderComparisonNormsOnly) {
    TThermalBalanceRow row;
    row.ZoneName = "Z";
    row.Transmission = 36.0L;
    row.MeanUtilisation = 36.0L; // the usable gains: stored as given
    row.Heating = 36.0L;
    row.ReferenceArea = 100;
    TMonthBalanceRow month;
    month.Month = 1;
    month.Transmission = 36.0L;
    month.Utilisation = 36.0L;
    TReportOptions kwh;
    kwh.ComparisonInKWh = true;
    const struct {
        int Norm;
        double Qt;
        const char *Unit;
    } cases[] = {
        {0, 10.0, "[kWh/m"}, // 36 × 0.277778 = 10.000008 → 10.0
        {1, 36.0, "[MJ/m"},
        {4, 10.0, "[kWh/m"},
    };
    for (const auto &c : cases) {
        SCOPED_TRACE(c.Norm);
        Fill("one_zone.bld", c.Norm, kwh);
        // Removes the rows of the filling just done, so the hand-made rows become row 0 of their
        // tables.
        module->Tables().ClearForFilling();
        module->AddThermalBalanceRow(row);
        module->AddMonthBalanceRow(month);
        EXPECT_DOUBLE_EQ(F(TReportTable::ThermalBalance, 0, "Qt"), c.Qt);
        EXPECT_DOUBLE_EQ(F(TReportTable::ThermalBalance, 0, "Qh"), c.Qt);
        // The usable gains stay at 36 under every norm in the list, next to a converted Qt and Qh.
        // The writer takes them as already being in the unit to show.
        EXPECT_DOUBLE_EQ(F(TReportTable::ThermalBalance, 0, "Qg"), 36.0);
        EXPECT_DOUBLE_EQ(F(TReportTable::MonthThermalBalance, 0, "Qt"), c.Qt);
        EXPECT_DOUBLE_EQ(F(TReportTable::MonthThermalBalance, 0, "Qg"), 36.0);
        // Filled anew because the tables were cleared above; the unit on the information sheet has
        // to come from a complete filling.
        Fill("one_zone.bld", c.Norm, kwh);
        EXPECT_EQ(S(TReportTable::InformationSheet, 0, "MJkWh"), c.Unit);
    }
}

TEST_F(ReportFilling, KWhVerdictComparesInMJ) {
    // Under norm 0 the kWh option converts the demand "27" (its limit is 0, so the verdict
    // holds).
    TReportOptions kwh;
    kwh.ComparisonInKWh = true;
    Fill("one_zone.bld", 0, kwh);
    const auto I = TReportTable::InformationSheet;
    const double qhKWh = F(TReportTable::ThermalBalance, 0, "Qh");
    // The table's Qh is already in kWh, and "27" is just that figure rounded. A second conversion
    // on the way to the sheet would divide it by 3.6 again and fail here.
    EXPECT_DOUBLE_EQ(F(I, 0, "27"), std::round(qhKWh));
    EXPECT_EQ(S(I, 0, "28"), "T");
}

// The empty building is the case in which every area sum is 0. It checks which tables stay empty,
// which get a placeholder row, and that ratios over the area come out as 0.
TEST_F(ReportFilling, BuildingWithoutHeatedZone) {
    dm->CloseProject(false);
    auto building = TElement::CreateRoot(eltElemBuilding, "Vide");
    KindCast<TElemBuilding>(building.get())->Set(TElemBuilding::Station, std::string("Lausanne"));
    // Ownership of the element tree passes to the data module here, so building must not be used
    // afterwards.
    dm->InstallProject(std::move(building), (tmp.Path() / "vide.bld").string());
    dm->SetNorm(1);
    dm->ReportOptions = TReportOptions::AtStart();
    module = std::make_unique<TdmReport3SIA380>(ReportProjectOf(*dm), ReportRequestOf(*dm));
    const TPassDemands figures = module->FillReportTables(1);
    for (TReportTable t : {TReportTable::ZoneArea, TReportTable::EnveloppeArea,
                           TReportTable::BFactor, TReportTable::ThermalBalance,
                           TReportTable::MonthThermalBalance, TReportTable::EnveloppeElements})
        EXPECT_TRUE(Table(t).Empty()) << ReportTableName(t);
    // Unlike the tables above, the two bridge tables get one row with a null designation when
    // there is no bridge to list.
    for (TReportTable t : {TReportTable::ThermaLinearbridge, TReportTable::ThermalPonctuelBridge}) {
        ASSERT_EQ(Table(t).RowCount(), 1u) << ReportTableName(t);
        EXPECT_TRUE(Table(t).IsNull(0, "Designation"));
    }
    EXPECT_EQ(figures.HeatingDemand, 0);
    EXPECT_EQ(figures.HotWaterDemand, 0);
    const auto I = TReportTable::InformationSheet;
    // A division by the zero reference area would give NaN or infinity. NaN is tested separately
    // so that the failure message names that cause.
    for (const char *f : {"24", "25", "26", "27", "29", "RappTransSRE", "TotSolar"}) {
        EXPECT_FALSE(std::isnan(F(I, 0, f))) << f;
        EXPECT_EQ(F(I, 0, f), 0) << f;
    }
    EXPECT_EQ(F(TReportTable::E1, 0, "Rapport"), 0);
    // Demand and limit are both 0, and a limit of 0 counts as respected.
    EXPECT_EQ(S(I, 0, "28"), "T");
}

// Both ways into the filling, the module's constructor and FillReport, must throw when no project
// is open, before there are any tables to read.
TEST_F(ReportFilling, ModuleWithoutBuildingRefuses) {
    dm->CloseProject(false);
    EXPECT_THROW(TdmReport3SIA380(ReportProjectOf(*dm), ReportRequestOf(*dm)), Error);
    EXPECT_THROW(FillReport(ReportProjectOf(*dm), ReportRequestOf(*dm), TReportPartRegistry()),
                 Error);
}

// ---- the command line --------------------------------------------------------------------------

std::vector<std::string> Lines(const std::string &text) {
    // Empty lines inside the text are kept, but a newline at the very end adds no extra element.
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string l;
    while (std::getline(s, l))
        out.push_back(l);
    return out;
}

// Empty fields in the middle are kept, but an empty last one is lost: "a", tab, tab, "b" gives
// three fields, while "a", tab gives one. A row may therefore come out shorter than its header.
std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, '\t'))
        out.push_back(f);
    return out;
}

TEST_F(ReportFilling, CommandPrintsEveryTable) {
    TCalcOptions o;
    o.Norm = 1;
    ASSERT_EQ(Report((fs::path(ExamplesFolder()) / "house.bld").string(), o), 0) << err.str();
    // Each table begins with its name in square brackets on a line of its own. The comparison
    // below covers the order of the tables as well as their names.
    std::vector<std::string> names;
    for (const std::string &l : Lines(out.str()))
        if (!l.empty() && l.front() == '[')
            names.push_back(l);
    // The E2 form's table after the standard ones: its option is on at every start.
    const std::vector<std::string> expected = {"[InformationSheet]",
                                               "[ZoneArea]",
                                               "[EnveloppeElements]",
                                               "[BFactor]",
                                               "[ThermaLinearbridge]",
                                               "[ThermalPonctuelBridge]",
                                               "[SpecialEntry]",
                                               "[ThermalBalance]",
                                               "[Comparaison]",
                                               "[EnveloppeArea]",
                                               "[SolarInfo]",
                                               "[ActifSolar_1]",
                                               "[ActifSolar_2]",
                                               "[MinergieValLimite]",
                                               "[MonthThermalBalance]",
                                               "[ModelsWall]",
                                               "[ModelWallsCouches]",
                                               "[ModelsWindow]",
                                               "[Intermittent]",
                                               "[Minergie]",
                                               "[MinergieP]",
                                               "[MinergiePInformation]",
                                               "[ThermalBalanceMinergie]",
                                               "[E1]",
                                               "[SurfaceHeight]",
                                               "[E1EastCantons]"};
    EXPECT_EQ(names, expected);
    // The same bytes whatever the locale.
    const std::string plain = out.str();
    // Starts at -1, so the check below also fails if the callable is never run. The status is
    // checked outside the lambda, since an ASSERT inside it would leave only the lambda.
    int status = -1;
    InCommaLocale([&] { status = Report((fs::path(ExamplesFolder()) / "house.bld").string(), o); });
    EXPECT_EQ(status, 0);
    EXPECT_EQ(out.str(), plain) << FirstDifference(plain, out.str());
}

// Runs calc and the report on the same file and norm and compares them zone by zone, then
// recomputes the sheet's total demand from the printed rows. Reading the printed text puts the
// output format under test along with the figures.
TEST_F(ReportFilling, CommandZoneDemandsAgreeWithCalc) {
    for (const char *example : {"house.bld", "two_zones.bld"}) {
        for (int norm = 0; norm <= 5; ++norm) {
            SCOPED_TRACE(std::string(example) + " norm " + std::to_string(norm));
            const std::string file = (fs::path(ExamplesFolder()) / example).string();
            TCalcOptions o;
            o.Norm = norm;
            std::ostringstream calcOut, calcErr;
            ASSERT_EQ(RunCalc(*dm, file, o, calcOut, calcErr), 0) << calcErr.str();
            ASSERT_EQ(Report(file, o), 0) << err.str();
            const std::vector<std::string> calcLines = Lines(calcOut.str());
            const std::vector<std::string> lines = Lines(out.str());
            std::size_t balance = 0;
            while (balance < lines.size() && lines[balance] != "[ThermalBalance]")
                ++balance;
            ASSERT_LT(balance + 1, lines.size());
            // A table's name line is followed by its field names, then by its rows up to the next
            // name in brackets.
            const std::vector<std::string> header = Fields(lines[balance + 1]);
            // An unknown name gives an index equal to the header's size, on which the at() calls
            // below throw, so a renamed column fails the test instead of reading a neighbour.
            const auto column = [&](const char *name) {
                return static_cast<std::size_t>(std::find(header.begin(), header.end(), name) -
                                                header.begin());
            };
            double areaSum = 0, weighted = 0;
            std::size_t zone = 0;
            for (std::size_t l = balance + 2; l < lines.size() && lines[l][0] != '['; ++l, ++zone) {
                const std::vector<std::string> row = Fields(lines[l]);
                const std::vector<std::string> calcRow = Fields(calcLines.at(zone + 1));
                const double qh = std::stod(row.at(column("Qh")));
                const double area = std::stod(row.at(column("SRE")));
                EXPECT_EQ(row.at(column("ZoneName")), calcRow.at(0));
                // Rounded to one decimal; the kWh option is off.
                EXPECT_NEAR(qh, std::round(std::stod(calcRow.at(2)) * 10) / 10, 1e-9);
                areaSum += area;
                // Weights the demand already rounded to one decimal, as the sheet does. Two zones
                // of 100 m² at 50.0 and 50 m² at 80.0 would give 9000 / 150 = 60.
                weighted += area * qh;
            }
            // Without any row the loop would have checked nothing, and the mean below would divide
            // by zero.
            ASSERT_GT(zone, 0u);
            const std::vector<std::string> sheet = Fields(lines.at(2));
            EXPECT_EQ(std::stod(sheet.at(26)), std::round(weighted / areaSum)); // "27"
        }
    }
}

// The rows of one table of the command's output, each as field name → text.
std::vector<std::map<std::string, std::string>> TableRows(const std::string &text,
                                                          const std::string &name) {
    const std::vector<std::string> lines = Lines(text);
    std::vector<std::map<std::string, std::string>> rows;
    std::size_t l = 0;
    // Compares the whole line, brackets included, so asking for "Minergie" can't stop at
    // "MinergieP".
    while (l < lines.size() && lines[l] != "[" + name + "]")
        ++l;
    // Covers a table that isn't there and one whose name is the last line. Callers get no rows and
    // notice by the size they assert.
    if (l + 1 >= lines.size())
        return rows;
    const std::vector<std::string> header = Fields(lines[l + 1]);
    // An empty line counts as a row, since a row with a single empty field prints as one. Only a
    // line starting with a bracket ends the table.
    for (l += 2; l < lines.size() && (lines[l].empty() || lines[l][0] != '['); ++l) {
        const std::vector<std::string> f = Fields(lines[l]);
        std::map<std::string, std::string> row;
        // Fills up short rows, because Fields drops an empty last field. Every column of the
        // header can thus be looked up with at().
        for (std::size_t i = 0; i < header.size(); ++i)
            row[header[i]] = i < f.size() ? f[i] : "";
        rows.push_back(row);
    }
    return rows;
}

// Under norm 2 the command fills the tables in two passes. The figures are compared as printed
// text, so the number format counts too: "245" and not "245.0".
TEST_F(ReportFilling, CommandRunsBothMinergiePasses) {
    TCalcOptions o;
    o.Norm = 2;
    ASSERT_EQ(Report(Fixture("one_zone.bld"), o), 0) << err.str();
    const auto zone = TableRows(out.str(), "ZoneArea");
    const auto proof = TableRows(out.str(), "ThermalBalance");
    const auto minergie = TableRows(out.str(), "ThermalBalanceMinergie");
    const auto sheet = TableRows(out.str(), "InformationSheet");
    ASSERT_EQ(zone.size(), 1u);
    ASSERT_EQ(proof.size(), 1u);
    ASSERT_EQ(minergie.size(), 1u); // written by the Minergie pass, kept through the proof pass
    ASSERT_EQ(sheet.size(), 1u);
    EXPECT_EQ(zone[0].at("CH"), "245");
    EXPECT_EQ(proof[0].at("CH"), "245");
    // The Minergie row's limit is 0.8 × 245 = 196; the requirement of new housing is
    // 0.6 × 245 = 147, and it is "26" under the Minergie norm.
    EXPECT_EQ(minergie[0].at("CH"), "196");
    EXPECT_EQ(proof[0].at("CHMinergie"), "147");
    EXPECT_EQ(sheet[0].at("26"), "147");
    // The proof pass's demand (158.1 → 158) lies above the requirement: not respected.
    EXPECT_EQ(sheet[0].at("27"),
              std::to_string(static_cast<int>(std::round(std::stod(proof[0].at("Qh"))))));
    EXPECT_GT(std::stod(sheet[0].at("27")), 147);
    EXPECT_EQ(sheet[0].at("28"), "F");
    EXPECT_EQ(sheet[0].at("28b"), "False");
    EXPECT_EQ(sheet[0].at("txt28"), "non respectée");
}

// A refusal gives status 1, the reason in err and nothing in out, so no half-printed table can be
// taken for a result.
TEST_F(ReportFilling, CommandRefusesAProjectThatIsNotReady) {
    TCalcOptions o;
    o.Norm = 1; // E1 (on by default) takes at most four zones
    EXPECT_EQ(Report(Fixture("five_zones.bld"), o), 1);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("4 zones"), std::string::npos) << err.str();
}

TEST_F(ReportFilling, CommandNamesATruncatedFile) {
    const std::string whole = ReadBytes(Fixture("one_zone.bld"));
    const fs::path cut = tmp.Path() / "cut.bld";
    {
        std::ofstream f(cut, std::ios::binary);
        // Two thirds of the file end in the middle of the project, leaving blocks without their
        // END. The command must refuse it and name the file.
        f << whole.substr(0, whole.size() * 2 / 3);
    }
    EXPECT_EQ(Report(cut.string(), {}), 1);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("cut.bld"), std::string::npos) << err.str();
}

} // namespace
} // namespace calv::test
