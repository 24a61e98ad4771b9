// The CHP generator, the photovoltaic field and the wind generator: objects, imports, checks and
// the field's yearly production.
#include "solar_fixture.h"

#include "core/sbem_fakes.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "systems/uk_systems.h"

namespace calv::test {
namespace {

using Lines = std::vector<std::string>;
using P = TElemSysPhotoV;
using Wd = TElemSysWind;
using Chp = TElemSysCHP;

// Each call gets a fresh writer, so the log holds the lines of this element alone. The flag must
// still be true after the write; if it is not, the test is marked as failed but the log is
// returned all the same.
template <class T> Lines Export(T &e) {
    TRecordingSBEMWriter writer;
    bool walk = true;
    e.WriteSBEMObject(nullptr, writer, walk);
    EXPECT_TRUE(walk);
    return writer.Log;
}

// The cast is not checked at run time: the kind passed must be the one whose class is T, otherwise
// the reference is used as the wrong type.
template <class T> T &Add(TElement &building, TElementType kind, const std::string &name) {
    return static_cast<T &>(TElement::Create(kind, building, name));
}

TEST_F(SolarFixture, PhotovoltaicProduction) {
    // A year of 4000 MJ/m² on a south plane at 45°: the horizontal and the south facade each
    // hold 400 MJ/m² in ten months (at 45° halfway between the two), nothing in the other two.
    // Production = A x S / 4000 x 130 x k x f x n, f = 1 facing south at 45°.
    for (std::size_t m = 1; m <= 10; ++m) {
        // The mean of two equal sums, (400 + 400) / 2, is 400 again, so ten months give exactly
        // 4000 on the inclined plane.
        station->GH_Mth[m] = 400;
        station->GS_Mth[m] = 400;
    }
    // The expected yields below rest on this sum: with S = 4000 the factor S / 4000 drops out and
    // only area, 130, k and n remain. A wrong sum therefore stops the test before the table gives
    // misleading failures.
    ASSERT_NEAR(D(P::SouthIrradiation45(*station)), 4000, 1e-9);
    P &pv = Add<P>(*building, eltElemSysPhotoV, "PV");
    pv.Set(P::Area_B, 10.0L);
    const long double f = SolarOrientationFactor(180, 45);
    ASSERT_NEAR(D(f), 1.0, 1e-12);
    // Expected yields for 10 m² with one field: 10 x 130 x 0.6 = 780, with 0.9 it is 1170 and with
    // 1.0 it is 1300. The last entry pins the fallback for a type that is not in the list.
    struct Case {
        const char *type;
        long double kwh;
    } const cases[] = {
        {"3F173DEA-9429-48D9-96A9-A24E0C30606A", 780},  // amorphous: 10 x 130 x 0.6
        {"41B0C188-B030-4232-BA1D-D42924DE438E", 780},  // other thin films
        {"C016F9C4-DBCA-4F1F-B7D8-982911EF04FD", 1170}, // polycrystalline: 0.9
        {"624CCE42-1DD9-4A50-8FB2-910F6451ACE5", 1300}, // monocrystalline: 1.0
        {"not a cell type", 1300},                      // counts as monocrystalline
    };
    // One element serves for all types, so the yield must follow the type set last and keep
    // nothing from the round before.
    for (const Case &c : cases) {
        pv.Set(P::SBEMPVSType, std::string(c.type));
        EXPECT_NEAR(D(pv.AnnualProduction()), D(c.kwh), 1e-9) << c.type;
    }
    // The element still carries the unknown type of the last round, which counts with k = 1.0,
    // hence 3 x 1300 = 3900.
    pv.Set(P::Multiplier, 3);
    EXPECT_NEAR(D(pv.AnnualProduction()), 3900, 1e-9);
}

TEST_F(SolarFixture, PhotovoltaicObjectImportAndCheck) {
    P &pv = Add<P>(*building, eltElemSysPhotoV, "PV");
    pv.Set(P::Area_B, 10.0L);
    // An unknown type is treated in two ways: the export falls back to monocrystalline, as the
    // production does, while the check reports it.
    pv.Set(P::SBEMPVSType, std::string("unknown"));
    EXPECT_EQ(Export(pv), (Lines{"BEGIN 9 PV", "  MULTIPLIER = 1", "  AREA = 10",
                                 "  SES-ORIENTATION = AZ180", "  SES-INCLINATION = 45",
                                 "  WATT-PEAK-TYPE = Monocrystalline silicon", "END"}));
    TMessageList messages;
    // CheckSelf returns true when it found something wrong, not when the element is in order. The
    // message ends with the element's name.
    EXPECT_TRUE(pv.CheckSelf(NormSbem, &messages));
    EXPECT_EQ(messages, (TMessageList{"Missing PV Type in PV"}));
    // The type is still unknown here, but under standard 0 it is no fault, and the call is made
    // without a message list.
    EXPECT_FALSE(pv.CheckSelf(0, nullptr));

    TTextSBEMReader reader;
    // A text the reader does not know leaves one message and sets the type to the amorphous
    // identifier, so the earlier "unknown" does not survive the import.
    pv.ReadSBEMProperty("WATT-PEAK-TYPE", "Crystal ball", reader);
    EXPECT_EQ(pv.Get(P::SBEMPVSType), "3F173DEA-9429-48D9-96A9-A24E0C30606A");
    pv.ReadSBEMProperty("WATT-PEAK-TYPE", "Policrystalline silicon", reader);
    EXPECT_EQ(pv.Get(P::SBEMPVSType), "C016F9C4-DBCA-4F1F-B7D8-982911EF04FD");
    // Horizontal is given as an orientation but acts on the inclination, which goes from its
    // default of 45 to 0.
    pv.ReadSBEMProperty("SES-ORIENTATION", "Horizontal", reader);
    EXPECT_EQ(D(pv.Get(P::Incline)), 0.0);
    // Three properties were read and only the first was refused: the two accepted ones add no
    // message.
    EXPECT_EQ(reader.Messages, (TAString{"invalid value for WATT-PEAK-TYPE : Crystal ball"}));
}

TEST_F(SolarFixture, WindGenerator) {
    Wd &w = Add<Wd>(*building, eltElemSysWind, "Turbine");
    w.Set(Wd::SBEMWindDiameter, 12.0L);
    w.Set(Wd::SBEMWindHub, 20.0L);
    // Diameter and hub height are set beforehand so that the power, still at its default of 0, is
    // the only thing left to report.
    TMessageList messages;
    EXPECT_TRUE(w.CheckSelf(NormSbem, &messages));
    EXPECT_EQ(messages, (TMessageList{"Wind power <= 0 in Turbine"}));
    w.Set(Wd::SBEMWindPower, 6.0L);
    w.Set(Wd::SBEMWindTerrain, std::string("elsewhere"));
    // Emptied so that the second comparison sees the terrain message alone and not the power
    // message of the first check.
    messages.clear();
    EXPECT_TRUE(w.CheckSelf(NormSbem, &messages));
    EXPECT_EQ(messages, (TMessageList{"Invalid type of terrain in Turbine"}));
    // The terrain is still invalid at this point; under standard 4 that does not count.
    EXPECT_FALSE(w.CheckSelf(4, nullptr));
    // The unknown terrain is written as smooth flat country, so the export succeeds although the
    // check fails.
    EXPECT_EQ(Export(w), (Lines{"BEGIN 14 Turbine", "  DIAMETER = 12", "  HUB-HEIGHT = 20",
                                "  POWER = 6", "  MULTIPLIER = 1",
                                "  TERRAIN-TYPE = Smooth flat country (no obstacles)", "END"}));
    TTextSBEMReader reader;
    w.ReadSBEMProperty("TERRAIN-TYPE", "Urban with average building height > 15m", reader);
    EXPECT_EQ(w.Get(Wd::SBEMWindTerrain), "12D8CBDA-3CBC-43C6-8592-59D298ED3175");
    EXPECT_TRUE(reader.Messages.empty());
}

TEST_F(SolarFixture, CombinedHeatAndPower) {
    Chp &chp = Add<Chp>(*building, eltElemSysCHP, "CHP");
    // Fuel index 3 is the one exported as Oil below; the four numbers in that export are the
    // defaults of a new element.
    chp.Set(Chp::SBEMCHPFuel, 3);
    EXPECT_FALSE(chp.CheckSelf(NormSbem, nullptr));
    EXPECT_EQ(Export(chp), (Lines{"BEGIN 0 CHP", "  HEAT-SSEER = 0.4", "  BUILD-CHP-SHEAT = 0.4",
                                  "  HEAT-POWER-RATIO = 0.5", "  BUILD-CHP-DHEAT = 0.6",
                                  "  FUEL-TYPE = Oil", "END"}));
    // An index outside the fuels fails the check and is not exported as a guess.
    for (int fuel : {-1, 12}) {
        chp.Set(Chp::SBEMCHPFuel, fuel);
        TMessageList messages;
        EXPECT_TRUE(chp.CheckSelf(NormSbem, &messages)) << fuel;
        EXPECT_EQ(messages, (TMessageList{"Invalid fuel in CHP"})) << fuel;
        // Unlike the cell type and the terrain, a wrong fuel has no fallback: the exception leaves
        // Export before it can return a log.
        EXPECT_THROW(Export(chp), Error) << fuel;
        EXPECT_FALSE(chp.CheckSelf(0, nullptr));
    }
    TTextSBEMReader reader;
    // The import replaces the index 12 left by the loop with a valid one. Without it the last
    // check would report the fuel besides the efficiency.
    chp.ReadSBEMProperty("FUEL-TYPE", "Biomass", reader);
    EXPECT_EQ(chp.Get(Chp::SBEMCHPFuel), 5);
    chp.ReadSBEMProperty("HEAT-SSEER", "0", reader);
    TMessageList messages;
    EXPECT_TRUE(chp.CheckSelf(NormSbem, &messages));
    EXPECT_EQ(messages, (TMessageList{"Thermal seasonal efficiency <= 0 in CHP"}));
}

// The limits of both shares: 1.0 is still accepted, 1.01 is not, and a negative share of space
// heat has its own message.
TEST_F(SolarFixture, CombinedHeatAndPowerSharesAreFractions) {
    Chp &chp = Add<Chp>(*building, eltElemSysCHP, "CHP");
    const std::string above = "Share of heat or DHW supplied above 1 in CHP";
    struct Case {
        long double Heat, Water;
        TMessageList Messages;
    } const cases[] = {
        {0.4L, 0.6L, {}},
        {1.0L, 1.0L, {}},
        {1.2L, 0.6L, {above}},
        {0.4L, 1.01L, {above}},
        {-0.1L, 0.6L, {"Building space heat supplied <= 0 in CHP"}},
    };
    for (const Case &c : cases) {
        // Both shares are set in each round, so a value from the previous case cannot add a
        // message.
        chp.Set(Chp::SBEMCHPHeatSupplier, c.Heat);
        chp.Set(Chp::SBEMCHPDHWSupplied, c.Water);
        TMessageList messages;
        EXPECT_EQ(chp.CheckSelf(NormSbem, &messages), !c.Messages.empty());
        EXPECT_EQ(messages, c.Messages);
        // Under the other standards the system plays no part.
        EXPECT_FALSE(chp.CheckSelf(0, nullptr));
    }
}

} // namespace
} // namespace calv::test

namespace calv::test {
namespace {

// The key lines an element writes, "key=value" each, the base element's lines left out.
std::vector<std::string> OwnKeyLines(const TElement &e) {
    TextFileWriter out;
    e.WriteProperties("", out);
    std::vector<std::string> lines;
    for (const std::string &line : SplitLines(out.Text())) {
        // The first "= " splits the line. An empty value keeps its key: "SBEMFuel= " becomes
        // "SBEMFuel=", since the text from eq + 2 on is then empty. Lines without the separator
        // are skipped.
        const auto eq = line.find("= ");
        if (line.empty() || eq == std::string::npos)
            continue;
        lines.push_back(TrimBlanks(line.substr(0, eq)) + "=" + line.substr(eq + 2));
    }
    return lines;
}

TEST_F(SolarFixture, EachKindWritesItsInputsInItsOrderWithTheirDefaults) {
    struct Case {
        TElementType kind;
        std::vector<std::string> lines;
    } const cases[] = {
        {eltElemSolarCaptor,
         {"Area_B=0",         "Frm_Fraction=0.3",   "Incline=45",       "Multiplier=1",
          "Orientation=180",  "SBEMSESDHW=",        "Shading=1",        "shd_DeltaH=0",
          "Shd_DeltaLFin=0",  "Shd_DeltaRFin=0",    "Shd_Factor=0.2",   "Shd_Factor_Max=0",
          "Shd_Factor_Min=0", "Shd_Hor_e=10",       "Shd_Hor_n=10",     "Shd_Hor_s=10",
          "Shd_Hor_w=10",     "Shd_horizonAngle=0", "Shd_LFinLength=0", "Shd_OverhangLength=0",
          "Shd_RFinLength=0", "Shd_WinHeight=0",    "Shd_WinWidth=0"}},
        {eltElemSolarStock,
         {"Against_P=0", "Against_S=0", "Conductivity=0.05", "Conv_Augm=0", "Depth=0",
          "Recovery_Eff=0", "T_Max=60", "T_Min=20", "Temp_Adj=20", "Thickness=0", "Volume_net=0"}},
        {eltElemSysHotWater,
         {"Multiplier=1", "SBEMDHWChoice=0", "SBEMDHWCirculation=0", "SBEMDHWEfficiency=0",
          "SBEMDHWEfficiencyChoice=0", "SBEMDHWGenerator=43842109-F510-4FE7-A30F-BD3FBAA50607",
          "SBEMDHWGeneratorPost98=0", "SBEMDHWHVAC=0", "SBEMDHWLoopLength=0",
          "SBEMDHWPumpPowerSBEMDHWPumpPower=0", "SBEMDHWSecondary=0", "SBEMDHWStorageChoice=0",
          "SBEMDHWStorageLos=0", "SBEMFuel=", "Volume_net=0"}},
        {eltElemSysCHP,
         {"SBEMCHPDHWSupplied=0.6", "SBEMCHPEfficiency=0.4", "SBEMCHPFuel=0",
          "SBEMCHPHeatSupplier=0.4", "SBEMCHPHPRatio=0.5"}},
        {eltElemSysPhotoV,
         {"Area_B=0", "Incline=45", "Multiplier=1", "Orientation=180",
          "SBEMPVSType=3F173DEA-9429-48D9-96A9-A24E0C30606A"}},
        {eltElemSysWind,
         {"Multiplier=1", "SBEMWindDiameter=0", "SBEMWindHub=0", "SBEMWindPower=0",
          "SBEMWindTerrain=EA4174C6-0310-47F8-87F7-57EFC1F1F1AC"}},
    };
    for (const Case &c : cases) {
        TElement &e = TElement::Create(c.kind, *building, "E");
        std::vector<std::string> own = OwnKeyLines(e);
        // Stops before the erase below, whose end position would lie before the beginning if fewer
        // lines were written than expected.
        ASSERT_GE(own.size(), c.lines.size());
        // The element's own keys come last, so everything in front of them is cut off: of 12 lines
        // with 5 expected, the first 7 go. The comparison after it also fixes the order of the
        // keys.
        own.erase(own.begin(), own.end() - static_cast<std::ptrdiff_t>(c.lines.size()));
        EXPECT_EQ(own, c.lines) << KindInfo(c.kind).ClassName;
        // Removed before the next kind is created under the same name in the same building.
        e.Delete();
    }
}

} // namespace
} // namespace calv::test
