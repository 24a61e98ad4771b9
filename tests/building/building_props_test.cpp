// The building's stored inputs: the table, reading and writing, older keys and copying.
#include "building_fixture.h"

#include "core/toolbox/helpers.h"

#include <algorithm>

namespace calv::test {
namespace {

// The key order of project files, as the format lays it down (not a sorted order).
const std::string KeyOrder =
    "Adresse, Altitude, Auteur_proj1, Auteur_proj2, BatArea, batCity, BatOrientation, "
    "batPostalcode, Before1990, bLuxembourg, BuildingExplanations, BuildingNb, "
    "BuildingObservations, BureauCity, BureauPostalcode, C_Inc, Canton, Cat_Trv, Colab_Resp, "
    "CommentText, DLLCalcType, E_mail_aut, E_mail_bureau, E_mail_Maitre, E2_1, E2_10, E2_11, "
    "E2_12, E2_13, E2_14, E2_15, E2_16, E2_17, E2_18, E2_19, E2_2, E2_20, E2_21, E2_3, E2_4, "
    "E2_5, E2_6, E2_7, E2_8, E2_9, ElectricHeatingPourc, F_Utile, Fax_aut, Fax_bureau, "
    "Fax_Maitre, Round, HPCover, Localité, Maitre_Ouvr1, Maitre_Ouvr2, MaitreCity, "
    "MaitrePostalcode, MinergiePWetter, N° Permis, Name_bureau, Nom_Coll_Res, NormForCalculus, "
    "period_First_Month, period_Last_Month, RejetCover, RenewableContribution, Rep_Maitre, "
    "Rotation, SBEMActNot, SBEMBldType, SBEMBRS6AccredConst, SBEMBRS6BType, SBEMBRS6NVCredit, "
    "SBEMBRStage, SBEMCompliance, SBEMDataVersion, SBEMElecPowerFactor, "
    "SBEMGlobalPsiValuesChecked, SBEMJNCT_JAMB, SBEMJNCT_JAMB_MC, SBEMJNCT_JAMB_MCChecked, "
    "SBEMJNCT_JAMB_MCMCRMA, SBEMJNCT_JAMBChecked, SBEMJNCT_JAMBMCRMA, SBEMJNCT_LINTEL, "
    "SBEMJNCT_LINTEL_MC, SBEMJNCT_LINTEL_MCChecked, SBEMJNCT_LINTEL_MCMCRMA, "
    "SBEMJNCT_LINTELChecked, SBEMJNCT_LINTELMCRMA, SBEMJNCT_ROOF_WALL, SBEMJNCT_ROOF_WALL_MC, "
    "SBEMJNCT_ROOF_WALL_MCChecked, SBEMJNCT_ROOF_WALL_MCMCRMA, SBEMJNCT_ROOF_WALLChecked, "
    "SBEMJNCT_ROOF_WALLMCRMA, SBEMJNCT_SILL, SBEMJNCT_SILL_MC, SBEMJNCT_SILL_MCChecked, "
    "SBEMJNCT_SILL_MCMCRMA, SBEMJNCT_SILLChecked, SBEMJNCT_SILLMCRMA, SBEMJNCT_WALL_FLR, "
    "SBEMJNCT_WALL_FLR_MC, SBEMJNCT_WALL_FLR_MCChecked, SBEMJNCT_WALL_FLR_MCMCRMA, "
    "SBEMJNCT_WALL_FLRChecked, SBEMJNCT_WALL_FLRMCRMA, SBEMJNCT_WALL_GRND, "
    "SBEMJNCT_WALL_GRND_MC, SBEMJNCT_WALL_GRND_MCChecked, SBEMJNCT_WALL_GRND_MCMCRMA, "
    "SBEMJNCT_WALL_GRNDChecked, SBEMJNCT_WALL_GRNDMCRMA, SBEMJNCT_WALL_WALL, "
    "SBEMJNCT_WALL_WALL_MC, SBEMJNCT_WALL_WALL_MCChecked, SBEMJNCT_WALL_WALL_MCMCRMA, "
    "SBEMJNCT_WALL_WALLChecked, SBEMJNCT_WALL_WALLMCRMA, SBEMLightMeteringProvision, "
    "SBEMLightMeteringWarn, SBEMWeather, Soil_Cond, Solar_Heating, Station, SurfCapt1, "
    "SurfCapt2, T_Init, Tel_Auteur_P, Tel_bureau, Tel_Maitre_O, TI_a, TI_AltraSoluzione, "
    "TI_Art6Box, TI_Art6Text, TI_Art7Box, TI_Art7Text, TI_Art8Box, TI_Art8Text, TI_b, TI_c, "
    "TI_d, TI_e, TI_E10Box, TI_E10Box2, TI_E10Box3, TI_E10Num, TI_E10Text, TI_E11Box, "
    "TI_E11Pot, TI_E11Text, TI_E1Box, TI_E1text, TI_E2Box, TI_E2Text, TI_E3Box, TI_E3Est, "
    "TI_E3funz, TI_E3Rec, TI_E3Text, TI_E4Box, TI_E4Pot, TI_E4Text, TI_E5Box, TI_E5Pot1, "
    "TI_E5Pot2, TI_E5Text, TI_E6Box, TI_E6Fabb, TI_E6Lim, TI_E6SRE, TI_E7Box, TI_E7Text, "
    "TI_E8Box, TI_E8Text, TI_E9Box, TI_E9Text, TI_ER3801, TI_ER3804, TI_ERElec, TI_ERProv, "
    "TI_ERRin, TI_Esigenze, TI_f, TI_g, TI_h, TI_MinergieBox, TI_MinergieText, TI_OsserAlleg, "
    "TI_Osservazioni, Type_Perf, Type_Periode, UNIA1, UNIA2, UNIA3, UNIAccu, UNIAdoDispCheck, "
    "UNIAdoDispDesc, UNICenClimDesc, UNICombust, UNIComune, UNICondDesc, UNIConta, "
    "UNIDispContDes, UNIDispContNum, UNIDistri, UNIEdificio1, UNIEdificio2, UNIEdificio3, "
    "UniElaborati, UNIEvenAll, UNIFluido, UNIGenerazione, UNIGradi, UNINro1, UNINro2, UNINro3, "
    "UNINro4, UNINro5, UNINro6, UNINumLive, UNIOrgAttDesc, UNIOther, UniPiante, UNIPotUtile, "
    "UNIProdCentCheck, UNIProdCentDesc, UNIProdu, UniProspetti, UNIRegAutTempDesc, "
    "UNIRegAutTempNum, UNIRegClimDesc, UNIRegClimLiv, UNIRegClimNum, UNIRendDistr, UNIRendEmm, "
    "UNIRendProd, UNIRendProg100, UNIRendProg30, UNIRendReg, UNIRif1, UNIRif2, UNIRif3, "
    "UNIRif4, UNIRif5, UNIRif6, UNISisWater, UNITele, UNITempMaxCheck, UNITempMaxDesc, "
    "UNITermErogNum, UNITermErogPot, UNITermErogTipo, UNITermo, UNITipo, UNIVenti, "
    "VentilationElectricNeeds, WoodCover, Woodstock";

// Collects what stands before the first '=' of a line, trimmed, in line order and with duplicates
// kept, so the result can be compared with an expected key order. A BEGIN line is skipped even
// when it holds an '=', and a line without '=', such as END, adds nothing. A value that itself
// contains '=' does no harm, since the cut is made at the first one.
std::vector<std::string> KeysOfLines(const std::vector<std::string> &lines) {
    std::vector<std::string> keys;
    for (const auto &l : lines)
        if (l.find('=') != std::string::npos && l.rfind("BEGIN", 0) != 0)
            keys.push_back(TrimBlanks(l.substr(0, l.find('='))));
    return keys;
}

std::string ValueOf(const std::vector<std::string> &lines, const std::string &key) {
    // Without an '=' the find gives npos: the key is then the whole line, and npos + 1 wraps to 0,
    // so the value is the whole line too. Asking for "END" would thus return "END".
    for (const auto &l : lines)
        if (TrimBlanks(l.substr(0, l.find('='))) == key)
            return Unescape(TrimBlanks(l.substr(l.find('=') + 1)), '%');
    return "<none>";
}

using BuildingProps = BuildingFixture;

TEST_F(BuildingProps, NewBuildingWritesEveryPropertyInTheFileOrder) {
    const auto lines = Written(*building);
    std::vector<std::string> keys = KeysOfLines(lines);
    // The element's own lines and the link line come first.
    ASSERT_GE(keys.size(), 5u);
    // Building this range needs at least five keys, which is why the size is asserted first: an
    // ASSERT leaves the test, where an EXPECT would run on past the end of the vector.
    EXPECT_EQ(std::vector<std::string>(keys.begin(), keys.begin() + 5),
              (std::vector<std::string>{"guid", "status", "WindowState", "Name", "File"}));
    // Once these five are gone, what remains must match the format's key list one to one, with no
    // extra, missing or moved key.
    keys.erase(keys.begin(), keys.begin() + 5);
    std::vector<std::string> expected;
    // Splits the list at its commas. After the last key find gives npos, which min turns into the
    // list's length, so the last piece runs to the end; start then becomes length + 1 and the loop
    // stops. Trimming removes the blank after each comma.
    for (std::size_t start = 0; start <= KeyOrder.size();) {
        const std::size_t comma = std::min(KeyOrder.find(',', start), KeyOrder.size());
        expected.push_back(TrimBlanks(KeyOrder.substr(start, comma - start)));
        start = comma + 1;
    }
    // Checks the split list itself before it serves as the reference: a comma lost between two of
    // the joined literals would merge two keys and show up here as 259.
    ASSERT_EQ(expected.size(), 260u);
    EXPECT_EQ(keys, expected);

    // From here on the defaults of a new building are checked as the text that reaches the file:
    // numbers with a decimal point, the monthly list as twelve values joined by commas.
    EXPECT_EQ(ValueOf(lines, "Station"), "Lausanne");
    EXPECT_EQ(ValueOf(lines, "Canton"), "VD");
    EXPECT_EQ(ValueOf(lines, "UNIComune"), "Roma");
    EXPECT_EQ(ValueOf(lines, "period_Last_Month"), "12");
    EXPECT_EQ(ValueOf(lines, "MinergiePWetter"), "0,0,0,0,0,0,0,0,0,0,0,0");
    EXPECT_EQ(ValueOf(lines, "Altitude"), "500");
    EXPECT_EQ(ValueOf(lines, "F_Utile"), "0.8");
    EXPECT_EQ(ValueOf(lines, "SBEMCompliance"), "BF57434A-CA73-414F-BA0E-3D95756A6F9B");
    EXPECT_EQ(ValueOf(lines, "SBEMBRS6BType"), "0");
    EXPECT_EQ(ValueOf(lines, "Type_Periode"), "2");
    EXPECT_EQ(ValueOf(lines, "TI_a"), "0");
    EXPECT_EQ(ValueOf(lines, "Localité"), "");
}

// Sets the properties by index, writes the building, reads the lines into a second one and
// compares the two property by property, so a value lost, altered or stored under a neighbour's
// key shows up.
TEST_F(BuildingProps, EveryValueReadsBackAsWritten) {
    // A value of its own for every property, texts with the characters the file escapes.
    const PropTable &table = building->Props();
    for (int i = 0; i < table.Count(); ++i) {
        const PropDecl &d = table.At(i);
        // The values differ from one index to the next: index 10 gets 17 as an integer or 10.25 as
        // a real. A quarter is exact in binary, so the comparison does not hang on rounding. The
        // remaining case sets the list through its typed key, with six entries instead of the
        // default twelve and with a negative, a zero and a small fraction among them.
        switch (d.Type) {
        case TValueType::Text:
            building->SetPropertyVariant(i, Variant(std::string(d.Key) + " é,;%=x"));
            break;
        case TValueType::Int:
            building->SetPropertyVariant(i, Variant(static_cast<std::int32_t>(i + 7)));
            break;
        case TValueType::Real:
            building->SetPropertyVariant(i, Variant(static_cast<long double>(i) + 0.25L));
            break;
        default:
            building->Set(TElemBuilding::MinergiePWetter, {-12.5L, 20, 0, 1e-3L, 250, 7});
        }
    }
    auto lines = Written(*building);
    // Drops the opening line, because ReadBack takes the lines that follow it, up to and including
    // END; the other tests here pass it lines in that same form.
    lines.erase(lines.begin());
    const auto again = ReadBack(lines);
    ASSERT_EQ(again->PropertyCount(), 260);
    for (int i = 0; i < table.Count(); ++i) {
        // Both sides go through the same text conversion, so a value that was never set would
        // compare equal in both buildings. The two checks after the loop therefore compare with
        // literal values.
        EXPECT_EQ(again->PropertyToText(again->Property(i)),
                  building->PropertyToText(building->Property(i)))
            << table.At(i).Key;
    }
    EXPECT_EQ(again->Get(TElemBuilding::Localite), "Localité é,;%=x");
    EXPECT_EQ(again->Get(TElemBuilding::MinergiePWetter),
              (std::vector<long double>{-12.5L, 20, 0, 1e-3L, 250, 7}));
}

TEST_F(BuildingProps, KeysMatchIgnoringTheCaseOfAsciiLettersOnly) {
    // The result tells whether the key is known, not whether the value was taken: the unreadable
    // "dur" further down also returns true, yet leaves the default in place.
    EXPECT_TRUE(building->ReadProperty("ALTITUDE", "820"));
    EXPECT_EQ(building->Get(TElemBuilding::Altitude), 820);
    EXPECT_TRUE(building->ReadProperty("localité", "Sion"));
    EXPECT_EQ(building->Get(TElemBuilding::Localite), "Sion");
    // The capital É is not an ASCII letter: no property has that key.
    EXPECT_FALSE(building->ReadProperty("LOCALITÉ", "Brig"));
    // A refused key must leave the stored value untouched, so the earlier "Sion" is still there.
    EXPECT_EQ(building->Get(TElemBuilding::Localite), "Sion");
    EXPECT_TRUE(building->ReadProperty("n° permis", "A-12"));
    EXPECT_EQ(building->Get(TElemBuilding::NPermis), "A-12");
    EXPECT_FALSE(building->ReadProperty("Remarque", "x"));
    // A value that is no number of the type keeps the default.
    EXPECT_TRUE(building->ReadProperty("Soil_Cond", "dur"));
    EXPECT_EQ(building->Get(TElemBuilding::Soil_Cond), 2);
}

// Two older keys together stand for one standard, and neither is enough alone. With default_norm 0
// the type_ctrl value decides: 1, 2 and 3 give themselves, 4 gives 0. With default_norm 1 or 2 the
// cases give 4 and 5, whatever type_ctrl they carry.
TEST_F(BuildingProps, OlderNormKeysGiveTheStandardWhicheverComesFirst) {
    struct Case {
        std::vector<std::pair<std::string, std::string>> lines;
        int norm;
    } cases[] = {
        {{{"default_norm", "0"}, {"type_ctrl", "3"}}, 3},
        {{{"TYPE_CTRL", "3"}, {"Default_Norm", "0"}}, 3},
        {{{"default_norm", "0"}, {"type_ctrl", "1"}}, 1},
        {{{"default_norm", "0"}, {"type_ctrl", "4"}}, 0},
        {{{"default_norm", "1"}}, 6}, // one of the pair alone changes nothing
        {{{"default_norm", "1"}, {"type_ctrl", "7"}}, 4},
        {{{"default_norm", "2"}, {"type_ctrl", "9"}}, 5},
        {{{"default_norm", "7"}, {"type_ctrl", "0"}}, 0},
        {{{"default_norm", "x"}, {"type_ctrl", "2"}}, 2}, // not an integer: 0
        // Converted again as each later line is read.
        {{{"default_norm", "0"}, {"type_ctrl", "2"}, {"default_norm", "2"}}, 5},
    };
    for (const auto &c : cases) {
        // Starts from 6, a value none of the complete pairs below results in, so a 6 at the end
        // means that no conversion took place.
        auto lines = std::vector<std::string>{"NormForCalculus = 6"};
        for (const auto &[key, value] : c.lines)
            lines.push_back(key + " = " + value);
        lines.push_back("END");
        const auto b = ReadBack(lines);
        EXPECT_EQ(b->Norm(), c.norm) << lines[1];
        // The legacy keys are not written back.
        const auto out = Written(*b);
        EXPECT_EQ(ValueOf(out, "default_norm"), "<none>");
    }
}

// The older key holds both months in one value, "first, last". A part that is missing or blank
// gives the year's limit on its side: "5" becomes 5 to 12, and an empty value 1 to 12. The first
// month may be later than the last, as in 10 to 4, and the order is kept.
TEST_F(BuildingProps, OlderPeriodKeySetsTheMonths) {
    struct Case {
        const char *value;
        int first, last;
    } cases[] = {{"10, 4", 10, 4}, {"5", 5, 12}, {"", 1, 12}, {" 11 , ", 11, 12}};
    for (const auto &c : cases) {
        // A new building for each case, so that months set by one case cannot pass for the result
        // of the next.
        auto b = ReadBack({std::string("periode = ") + c.value, "END"});
        EXPECT_EQ(b->Get(TElemBuilding::period_First_Month), c.first) << c.value;
        EXPECT_EQ(b->Get(TElemBuilding::period_Last_Month), c.last) << c.value;
    }
    // The older key is accepted in any ASCII case and with an empty value, although it is not
    // among the keys that get written.
    EXPECT_TRUE(building->ReadProperty("PERIODE", ""));
}

TEST_F(BuildingProps, LegacyBuildingCategoryCodes) {
    struct Case {
        int code, category;
    } cases[] = {
        {16440, 6}, {16441, 0}, {19720, 1}, {28662, 6},  {17012, 2}, {27480, 3},
        {28570, 4}, {28481, 5}, {0, 0},     {-16440, 0}, {1, 0},
    };
    // Codes outside the known ones, here 0, 1 and -16440, give category 0. So does 16441, which
    // means that a result of 0 does not tell a known code from an unknown one.
    for (const auto &c : cases)
        EXPECT_EQ(ConvertLegacyBuildingCategory(c.code), c.category) << c.code;
}

TEST_F(BuildingProps, CopyKeepsTheDestinationsOwnAndItalianInputs) {
    // The destination is left at its defaults, so a property that still shows its default after
    // the copy was not carried over.
    TElemBuilding &dest = static_cast<TElemBuilding &>(Add(eltElemBuilding, "Copie"));
    building->Set(TElemBuilding::Rotation, 30.0L);
    building->Set(TElemBuilding::Adresse, std::string("Rue 1"));
    building->Set(TElemBuilding::CommentText, std::string("note"));
    building->Set(TElemBuilding::MinergiePWetter, {1, 2, 3});
    building->Set(TElemBuilding::UNIComune, std::string("Milano"));
    building->Set(TElemBuilding::UNIPotUtile, 24.0L);
    building->Set(TElemBuilding::TI_a, 1);
    building->Set(TElemBuilding::TI_Art7Text, std::string("froid"));
    building->Set(TElemBuilding::TI_e, 1);
    building->Set(TElemBuilding::TI_f, 2);
    building->Set(TElemBuilding::Station, std::string("Sion"));
    building->Set(TElemBuilding::SBEMJNCT_SILL, 0.4L);
    // Whether a property is carried over depends on its own declaration, not on its prefix: TI_a
    // stays behind while TI_e, TI_f and TI_Art7Text go across.
    building->CopyTo(dest);

    EXPECT_EQ(dest.Get(TElemBuilding::Rotation), 0);
    EXPECT_EQ(dest.Get(TElemBuilding::Adresse), "");
    EXPECT_EQ(dest.Get(TElemBuilding::CommentText), "");
    EXPECT_EQ(dest.Get(TElemBuilding::MinergiePWetter), std::vector<long double>(12, 0));
    EXPECT_EQ(dest.Get(TElemBuilding::UNIComune), "Roma");
    EXPECT_EQ(dest.Get(TElemBuilding::UNIPotUtile), 0);
    EXPECT_EQ(dest.Get(TElemBuilding::TI_a), 0);
    EXPECT_EQ(dest.Get(TElemBuilding::TI_Art7Text), "froid");
    EXPECT_EQ(dest.Get(TElemBuilding::TI_e), 1);
    EXPECT_EQ(dest.Get(TElemBuilding::TI_f), 2);
    EXPECT_EQ(dest.Get(TElemBuilding::Station), "Sion");
    EXPECT_EQ(dest.Get(TElemBuilding::SBEMJNCT_SILL), 0.4L);

    int kept = 0;
    for (int i = 0; i < building->Props().Count(); ++i)
        kept += building->Props().At(i).Copied() ? 0 : 1;
    // Of the 260 properties 124 stay with the destination and 136 are copied. A new property, or a
    // changed copy flag, moves this count, so the choice has to be made knowingly.
    EXPECT_EQ(kept, 124);
}

TEST_F(BuildingProps, LinkLineNamesTheProjectFile) {
    services.ProjectPathValue = "/home/anna/Projets/maison 100%.bld";
    const auto lines = Written(*building);
    // Index 5 because the opening line and the guid, status, WindowState and Name lines come
    // before it. The raw line is compared, not ValueOf's result, so the indent, the padding before
    // '=' and the doubled '%' are checked as well.
    EXPECT_EQ(lines[5], "  File             = /home/anna/Projets/maison 100%%.bld");
    // Read back it is no property of the building: it is dropped.
    EXPECT_FALSE(building->ReadProperty("File", "x"));
}

} // namespace
} // namespace calv::test
