// The HVAC system element: its stored inputs, choice look-ups, type queries, seasonal figures,
// check, copies and models.
#include "hvac_fixture.h"

#include "core/element_io.h"
#include "core/toolbox/error.h"
#include "core/toolbox/text_file.h"

#include <functional>
#include <optional>
#include <stdexcept>
#include <vector>

namespace calv::test {
namespace {

using H = TElemSysHVAC;

// The element's own key lines as written, "key=value" each.
std::vector<std::string> OwnLines(const TElement &e) {
    // Collects the text in memory. The lines come back in the order in which the element writes
    // its inputs, which the tests below use as positions.
    TextFileWriter out;
    e.WriteProperties("", out);
    std::vector<std::string> lines;
    for (const std::string &line : SplitLines(out.Text())) {
        if (line.empty())
            continue;
        // Splits at the first "= ", which every non-empty line is expected to hold. Trimming the
        // key removes the blanks before the sign, and an empty value leaves "Key=".
        const auto eq = line.find("= ");
        lines.push_back(TrimBlanks(line.substr(0, eq)) + "=" + line.substr(eq + 2));
    }
    return lines;
}

TEST_F(HvacFixture, WritesItsInputsInTableOrderWithTheirDefaults) {
    // Norm rows of each input: S = UK SBEM alone, N = all but UK SBEM, I = all but the Italian
    // standard, A = every standard. The four without setter change only through files, models
    // and copies.
    struct Row {
        // Key and default as a new element writes them.
        const char *line;
        // One letter for the set of norms in which the input counts, turned into a mask in the
        // loop below.
        char norms;
        // False for inputs that Set refuses with a logic_error.
        bool settable;
    };
    // The order is part of the test: row i is compared with line i and with declaration i. A new
    // input has to be inserted at its own place, and it shifts the fixed positions 17 and 50 used
    // in the test of linked elements.
    const Row rows[] = {
        {"ChillerCovering=0", 'N', true},
        {"ChillerEfficiency=0", 'N', true},
        {"CHPHPRatio=0", 'N', false},
        {"DHWCirculationLosses=0", 'N', true},
        {"DHWCirculationLossesCheck=0", 'N', true},
        {"DHWCirculationType=64A4A894-83EA-4445-801A-C69A6BAC71E7", 'N', true},
        {"DHWCovering=0", 'N', true},
        {"DHWEfficiency=0", 'N', true},
        {"DHWStorageLos=0", 'N', true},
        {"DHWStorageLosCheck=0", 'N', true},
        {"DHWVolume_net=0", 'N', true},
        {"HeatCirculationLosses=0", 'N', true},
        {"HeatCirculationLossesCheck=0", 'N', true},
        {"HeatCirculationType=64A4A894-83EA-4445-801A-C69A6BAC71E7", 'N', true},
        {"HeatCovering=0", 'A', true},
        {"HeatEfficiency=0", 'N', true},
        {"KindOf=1", 'N', false},
        {"Multiplier=1", 'A', true},
        {"SBEMAHUCENLeakage=", 'S', true},
        {"SBEMAHULeakage=0", 'S', true},
        {"SBEMChillerECAList=", 'S', true},
        {"SBEMChillerEfficiency=0", 'I', true},
        {"SBEMChillerEfficiencyChoice=0", 'S', true},
        {"SBEMChillerPower=", 'S', true},
        {"SBEMChillerType=", 'S', true},
        {"SBEMCTRLACorCheck=0", 'S', true},
        {"SBEMCTRLACorrection=1", 'S', true},
        {"SBEMCTRLCCorCheck=0", 'S', true},
        {"SBEMCTRLCCorrection=1", 'S', true},
        {"SBEMCTRLHCorCheck=0", 'S', true},
        {"SBEMCTRLHCorrection=1", 'S', true},
        {"SBEMFuel=", 'S', true},
        {"SBEMHeatEfficiency=0", 'A', true},
        {"SBEMHeatEfficiencyChoice=0", 'S', true},
        {"SBEMHeatGenSEFF=0", 'S', false},
        {"SBEMHeatRecovery=", 'S', true},
        {"SBEMHeatRecSEFF=0", 'S', true},
        {"SBEMHeatRecSEFFChecked=0", 'S', true},
        {"SBEMHeatSource=", 'S', true},
        {"SBEMHeatSourceECAList=0", 'S', true},
        {"SBEMHeatSSEFF=0", 'S', false},
        {"SBEMHSCHP=0", 'S', true},
        {"SBEMHSRadiant=0.4", 'S', true},
        {"SBEMHSRadiantChoice=0", 'S', true},
        {"SBEMHVACAuxEnergy=0", 'S', true},
        {"SBEMHVACAuxEnergyChecked=0", 'S', true},
        {"SBEMHVACAuxEnergyKWH=0.02", 'S', true},
        {"SBEMHVACAuxEnergyKWHChecked=0", 'S', true},
        {"SBEMHVACControlProvision=0", 'A', true},
        {"SBEMHVACHSBoilerDate=0", 'S', true},
        {"SBEMHVACType=", 'S', true},
        {"SBEMSpecificFanPower=0", 'S', true},
        {"SBEMSpecificFanPowerChoice=0", 'S', true},
        {"SIAFuel=63E4BAF8-797C-4F64-ACDD-48977770C1A5", 'N', true},
    };
    H &h = AddHVAC();
    const std::vector<std::string> lines = OwnLines(h);
    // Both counts must agree before the loop indexes lines and declarations by the rows; a
    // mismatch ends the test here.
    ASSERT_EQ(lines.size(), std::size(rows));
    ASSERT_EQ(h.PropertyCount(), static_cast<int>(std::size(rows)));
    for (std::size_t i = 0; i < std::size(rows); ++i) {
        EXPECT_EQ(lines[i], rows[i].line);
        const PropDecl &d = h.Props().At(static_cast<int>(i));
        // Bit n stands for norm n, so the UK standard, number 6, is the highest bit. 'S' is that
        // bit alone, 'N' the six bits below it, and 'I' every bit but number 5. A mask of 0 means
        // no restriction, not that no norm applies.
        const std::uint8_t mask = rows[i].norms == 'S'   ? 0b1000000
                                  : rows[i].norms == 'N' ? 0b0111111
                                  : rows[i].norms == 'I' ? 0b1011111
                                                         : 0;
        EXPECT_EQ(d.NormMask, mask) << d.Key;
        EXPECT_EQ(d.Settable(), rows[i].settable) << d.Key;
        EXPECT_FALSE(d.Uncertain) << d.Key;
    }
    // Two inputs without setter, one real and one integer: Set throws instead of ignoring the
    // call.
    EXPECT_THROW(h.Set(H::SBEMHeatSSEFF, 0.7L), std::logic_error);
    EXPECT_THROW(h.Set(H::KindOf, 2), std::logic_error);
    // Files still set it.
    h.ReadProperty("sbemheatsseff", "0.7");
    // The file path writes the value that Set refuses, and it accepts the key in lower case.
    EXPECT_EQ(D(h.Get(H::SBEMHeatSSEFF)), 0.7);
    EXPECT_EQ(h.DisplayName(), "HVAC");
}

TEST_F(HvacFixture, LookUpsMatchIdentifiersOfTheirOwnListOnly) {
    using Lookup = int (H::*)(bool &) const;
    // The expected index goes with the flag: 0 can be a true match or the fallback, and notFound
    // alone tells them apart.
    struct Case {
        const char *what;
        PropId<Text> property;
        const char *value;
        // A pointer to the look-up that reads this property, so that one loop can drive look-ups
        // in different lists.
        Lookup lookup;
        int index;
        bool notFound;
    };
    const Case cases[] = {
        {"carrier in lower case", H::SIAFuel, "7cd96326-0b3a-4770-8067-fe06f7abaadf",
         &H::GetSIAFuelIndex, 12, false},
        // A distribution kind stored as a carrier: the carrier default, the first entry.
        {"distribution as carrier", H::SIAFuel, "8DE98E4B-D927-4DB6-B15E-D596C56AD890",
         &H::GetSIAFuelIndex, 0, true},
        {"distribution", H::HeatCirculationType, "AC118747-7351-4AAE-ADE0-0EAF4A2DA7AE",
         &H::GetHeatCirculationTypeIndex, 2, false},
        {"carrier as distribution", H::DHWCirculationType, "63E4BAF8-797C-4F64-ACDD-48977770C1A5",
         &H::GetDHWCirculationTypeIndex, 0, true},
        {"type in lower case", H::SBEMHVACType, "91b87947-9e23-4251-98ec-91d07edefa23",
         &H::GetHVACTypeIndex, 10, false},
        {"empty type", H::SBEMHVACType, "", &H::GetHVACTypeIndex, 0, true},
        // The default texts "0" name no entry.
        {"AHU default", H::SBEMAHULeakage, "0", &H::GetAHULeakageIndex, 0, true},
        {"heat ECA default", H::SBEMHeatSourceECAList, "0", &H::GetHeatSourceECAIndex, 0, true},
        {"AHU class B", H::SBEMAHULeakage, "E78F2BB6-023B-4A35-ABEE-77655A7B8E8A",
         &H::GetAHULeakageIndex, 1, false},
        // A name is not an identifier.
        {"fuel by name", H::SBEMFuel, "Oil", &H::GetFuelIndex, 0, true},
        {"chiller ECA from the heat list", H::SBEMChillerECAList,
         "44E14BFA-BEEB-42F8-AFB5-2FA83DC65AF7", &H::GetChillerECAIndex, 4, false},
    };
    H &h = AddHVAC();
    for (const Case &k : cases) {
        // Set stores the text as it is, even an identifier from a foreign list. The match with a
        // list happens at the look-up.
        h.Set(k.property, std::string(k.value));
        // Starts as the opposite of what is expected, so a look-up that left the flag untouched
        // would fail in either direction.
        bool notFound = !k.notFound;
        EXPECT_EQ((h.*k.lookup)(notFound), k.index) << k.what;
        EXPECT_EQ(notFound, k.notFound) << k.what;
    }
    // The boiler date is a plain number, not an identifier. 0 and 2 are accepted; 3, 99 and -1 are
    // out of range and give 0 with the flag set.
    for (const auto &[date, index, notFound] :
         {std::tuple{2, 2, false}, {0, 0, false}, {3, 0, true}, {99, 0, true}, {-1, 0, true}}) {
        h.Set(H::SBEMHVACHSBoilerDate, date);
        bool nf = !notFound;
        EXPECT_EQ(h.GetBoilerDateIndex(nf), index) << date;
        EXPECT_EQ(nf, notFound) << date;
    }
}

TEST_F(HvacFixture, SettersByIndexStoreTheEntryIdentifier) {
    H &h = AddHVAC();
    // The two flags ask for the modified mark and the Changed notice, which the next lines check.
    // Called without flags, the setters give neither, which the import relies on.
    h.SetSIAFuelByIndex(SIAFuelDistrictWood, TSet::Modified | TSet::Notify);
    EXPECT_EQ(h.Get(H::SIAFuel), "7D05A3F8-BCFA-49BC-9001-9A266693F792");
    EXPECT_TRUE(h.Modified());
    EXPECT_EQ(services.Notified(TNotification::Changed).back(), &h);
    h.SetChillerPowerByIndex(4);
    EXPECT_EQ(h.Get(H::SBEMChillerPower), "7EC5B111-5332-4F49-8018-6AA7841E5791");
    h.SetHeatCirculationTypeByIndex(SIACircHeatIsol20);
    bool nf = true;
    // The enumerator and the list position have to agree: the setter stored the identifier of
    // entry 3, and the look-up finds 3 again.
    EXPECT_EQ(h.GetHeatCirculationTypeIndex(nf), 3);
    // The types run from 0 to 24, so 25 is the first index past the end. A setter throws on a bad
    // index, whereas the look-ups fall back to the first entry.
    EXPECT_THROW(h.SetHVACTypeByIndex(25), Error);
    EXPECT_THROW(h.SetDHWCirculationTypeByIndex(-1), Error);
    // The refused index has left the default in place.
    EXPECT_EQ(h.Get(H::DHWCirculationType), "64A4A894-83EA-4445-801A-C69A6BAC71E7");
}

TEST_F(HvacFixture, TypeQueriesFollowTheTypeRecord) {
    H &h = AddHVAC();
    // Unknown type: the first one, radiators, which neither ventilates nor cools.
    EXPECT_FALSE(h.HasMechVentilation());
    EXPECT_FALSE(h.HasCooling());
    for (int t = 0; t < 25; ++t) {
        h.SetHVACTypeByIndex(t);
        // Ventilation is type 3 and the range 10 to 22. Types 23 and 24 cool without ventilating,
        // so neither property can be derived from the other.
        EXPECT_EQ(h.HasMechVentilation(), t == 3 || (t >= 10 && t <= 22)) << t;
        EXPECT_EQ(h.HasCooling(), t >= 10) << t;
    }
}

TEST_F(HvacFixture, NewElementResolvesToRadiatorsOnAnLthwBoiler) {
    H &h = AddHVAC();
    // Returns the usable choices by value along with flags for the ones it had to replace. The
    // checks at the end of this block show that the element's stored texts remain as they were.
    const THVACResolvedChoices r = h.ResolveSBEMChoices();
    EXPECT_EQ(r.Type, 0);
    EXPECT_TRUE(r.TypeNotFound);
    EXPECT_EQ(r.Record.Name, "Central heating using water: radiators");
    // The candidates of ECA entry 1 have the date classes 1 and 2: 0 becomes 1.
    EXPECT_EQ(r.Choices, (SBEMHVACChoices{0, 1, 1, 0, 0, 0, 0, 0}));
    // These four flags tell a caller which inputs came from the resolution and not from the user.
    EXPECT_TRUE(r.Replaced.heatSource && r.Replaced.heatSourceECA && r.Replaced.dateCode &&
                r.Replaced.fuel);
    // Nothing stored.
    EXPECT_EQ(h.Get(H::SBEMHeatSource), "");
    EXPECT_EQ(h.Get(H::SBEMHeatSourceECAList), "0");

    // Asks the table directly with the resolved choices, to compare with the route through the
    // element's raw choices below.
    EXPECT_EQ(D(H::LookupHeatGenSEFF(0, 0, 1, 1, 0, 0)), 0.65);
    // The raw choices (ECA entry 0) take the first LTHW entry too: 0.65, and the system
    // 0.58 x 0.65 / 0.65 = 0.58.
    const THVACEfficiencies f = h.ComputeSBEMEfficiencies(h.GetSBEMChoiceIndexes());
    EXPECT_EQ(D(f.SeffTable), 0.65);
    EXPECT_EQ(D(f.HeatGenSEFF), 0.65);
    EXPECT_NEAR(D(f.HeatSSEFF), 0.58, 1e-15);
    EXPECT_NEAR(D(f.AuxDefault), 3.26, 1e-15);
}

TEST_F(HvacFixture, SingleDuctVavCoolingFigure) {
    H &h = AddVAV();
    // Filled by the look-up through its reference. Starting at 0 shows that the 1 expected below
    // was really written.
    long double factor = 0;
    // Cooling combination 6 (air cooled, 101 to 500 kW, entry 1): 2 / 0.8 = 2.5, factor 1.
    EXPECT_EQ(D(H::LookupCoolGenSEER(10, 1, 1, 2, factor)), 2.5);
    EXPECT_EQ(D(factor), 1.0);
    // The raw choices are enough here, since AddVAV sets each input the figures need. The leakage
    // is the exception: with no class chosen it is 0.15 + 0.06 = 0.21, the figure in the formulas
    // below.
    const THVACEfficiencies f = h.ComputeSBEMEfficiencies(h.GetSBEMChoiceIndexes());
    EXPECT_EQ(D(f.SeerTable), 2.5);
    EXPECT_EQ(D(f.CoolGenSEER), 2.5);
    // 1.12 x 2.5 / 2 = 1.4; x (1.182 - 3 x 0.061 = 0.999) = 1.3986; / (0.853 + 0.21 x 0.736 =
    // 1.00756) = 1.388106; / 1.
    EXPECT_NEAR(D(f.CoolSSEER), 1.3986 / 1.00756, 1e-12);
    // The rounded form is the one that the SBEM object writes as COOL-SSEER.
    EXPECT_EQ(D(RoundTo(f.CoolSSEER, 3)), 1.388);
    // Heating: 0.48 x 0.65 / 0.65 x (0.872 + 3 x 0.043 = 1.001) / (0.809 + 0.21 x 0.954 =
    // 1.00934) = 0.476034.
    EXPECT_NEAR(D(f.HeatSSEFF), 0.48 * 1.001 / 1.00934, 1e-12);
    // Auxiliary: 35.91 x (0.333 + 3 x 0.333 = 1.332) x (0.833 + 0.21 x 0.836 = 1.00856).
    EXPECT_NEAR(D(f.AuxEnergy), 35.91 * 1.332 * 1.00856, 1e-10);
}

TEST_F(HvacFixture, HeatingOnlyTypesHaveNoCoolingFigures) {
    H &h = AddHVAC();
    SetChiller(h, 2, 3, 2); // chosen, but no heating-only type uses it
    for (int t = 0; t <= 9; ++t) {
        // Changes only the type, so the chiller chosen above stays stored through the loop and
        // would show up in a figure if a heating-only type used it.
        h.SetHVACTypeByIndex(t);
        THVACChoiceIndexes c = h.GetSBEMChoiceIndexes();
        const THVACEfficiencies f = h.ComputeSBEMEfficiencies(c);
        // Zero in the table figure as well as in the generator figure: there is no cooling look-up
        // behind these types.
        EXPECT_EQ(D(f.SeerTable), 0.0) << t;
        EXPECT_EQ(D(f.CoolGenSEER), 0.0) << t;
        EXPECT_EQ(D(f.CoolSSEER), 0.0) << t; // the types' reference SSEER
    }
}

TEST_F(HvacFixture, UserHeatEfficiencyBelowZeroCountsOnlyForHotWater) {
    H &h = AddHVAC("Radiators");
    SetHeating(h, 0, 0, 1, 1, 0);
    // Stored together with its choice, so the value counts as chosen; the readers below differ in
    // what they do with a number below zero.
    h.Set(H::SBEMHeatEfficiency, -0.2L);
    h.Set(H::SBEMHeatEfficiencyChoice, 1);
    const THVACEfficiencies f = h.ComputeSBEMEfficiencies(h.GetSBEMChoiceIndexes());
    // The seasonal figures drop a chosen value that is not positive and go back to the table's
    // 0.65, so the system figure stays 0.58 x 0.65 / 0.65 = 0.58.
    EXPECT_EQ(D(f.HeatGenSEFF), 0.65);
    EXPECT_NEAR(D(f.HeatSSEFF), 0.58, 1e-15);
    // The figure handed to hot water is the chosen one as stored, without that fallback.
    EXPECT_EQ(D(h.SystemEfficiencyForDHW()), -0.2);
    TMessageList messages;
    // The check is where the user hears about it: true means that a fault was found.
    EXPECT_TRUE(h.CheckSelf(NormSbem, &messages));
    EXPECT_EQ(messages, TMessageList{"Heat generator seasonal efficiency <= 0 in Radiators"});

    // A choice of 2 counts too, for both.
    h.Set(H::SBEMHeatEfficiency, 0.9L);
    h.Set(H::SBEMHeatEfficiencyChoice, 2);
    // Here any choice other than 0 seen in this test counts: 2 works as 1 does. The fan power in
    // the next test is stricter in its calculation.
    EXPECT_EQ(D(h.ComputeSBEMEfficiencies(h.GetSBEMChoiceIndexes()).HeatGenSEFF), 0.9);
    EXPECT_EQ(D(h.SystemEfficiencyForDHW()), 0.9);
    // Without the choice the table's value, as the raw choices give it.
    h.Set(H::SBEMHeatEfficiencyChoice, 0);
    h.Set(H::SBEMHVACHSBoilerDate, 2);
    // 0.9 is still stored, but with the choice at 0 the table answers. Date class 2 gives 0.81
    // where class 1 gave 0.65.
    EXPECT_EQ(D(h.SystemEfficiencyForDHW()), 0.81);
}

TEST_F(HvacFixture, FanPowerChoiceOfTwoCountsOnlyForTheEffectiveFanPower) {
    H &h = AddVAV();
    h.Set(H::SBEMSpecificFanPower, 2.0L);
    // Reads the choices anew on each call, so a Set between two calls takes effect.
    const auto heat = [&] { return h.ComputeSBEMEfficiencies(h.GetSBEMChoiceIndexes()).HeatSSEFF; };
    const long double tableFan = heat(); // 0.48 x 1.001 / 1.00934
    h.Set(H::SBEMSpecificFanPowerChoice, 2);
    // For type 10 the getter takes the choice 2 as the user's 2.0, and with defaultsOnly it
    // answers the table's 3.0.
    EXPECT_EQ(D(h.GetEffectiveSFP(10, false)), 2.0);
    EXPECT_EQ(D(h.GetEffectiveSFP(10, true)), 3.0);
    // Compared without tolerance: with choice 2 the calculation must use the same table fan power
    // as before, and so give the identical number.
    EXPECT_EQ(heat(), tableFan);
    h.Set(H::SBEMSpecificFanPowerChoice, 1);
    // 0.48 x (0.872 + 2 x 0.043 = 0.958) / 1.00934 = 0.455585.
    EXPECT_NEAR(D(heat()), 0.48 * 0.958 / 1.00934, 1e-12);

    // Types without any fan power: none by default, and a chosen one changes no figure.
    for (int t : {0, 1, 2, 4, 5, 6, 7, 8, 9, 23, 24}) {
        h.SetHVACTypeByIndex(t);
        EXPECT_EQ(D(h.GetEffectiveSFP(t, true)), 0.0) << t;
        // The getter returns the chosen 2.0 even for a type that has no fan power; it is the
        // calculation that ignores it.
        EXPECT_EQ(D(h.GetEffectiveSFP(t, false)), 2.0) << t;
        // The same indexes serve both calculations, which leaves the fan-power choice, read from
        // the element, as the sole difference between them.
        const THVACChoiceIndexes c = h.GetSBEMChoiceIndexes();
        const THVACEfficiencies chosen = h.ComputeSBEMEfficiencies(c);
        h.Set(H::SBEMSpecificFanPowerChoice, 0);
        const THVACEfficiencies table = h.ComputeSBEMEfficiencies(c);
        // Puts the choice back for the next type; without it the getter above would answer 0
        // instead of 2.0 from the second round on.
        h.Set(H::SBEMSpecificFanPowerChoice, 1);
        EXPECT_EQ(chosen.HeatSSEFF, table.HeatSSEFF) << t;
        EXPECT_EQ(chosen.CoolSSEER, table.CoolSSEER) << t;
        EXPECT_EQ(chosen.AuxEnergy, table.AuxEnergy) << t;
    }
}

// Each value with its table figure (asked with defaultsOnly) and the user's, once chosen.
TEST_F(HvacFixture, TableValuesAndTheUsersValues) {
    struct Case {
        const char *what;
        // Stores the user's value and turns its choice on, where needed with a control provision
        // as well.
        std::function<void(H &)> choose;
        // The same getter is asked with defaultsOnly true for the table figure and with false for
        // the one in effect.
        std::function<long double(const H &, bool defaultsOnly)> value;
        double table;
        double user;
    };
    // Shared by the heating and cooling cases, because provision 0 would give a table figure of 1
    // and could not be told from an unset correction.
    const auto provision2 = [](H &e) { e.Set(H::SBEMHVACControlProvision, 2); };
    // Two cases turn on a choice but store no value, so the input's default becomes the user's
    // figure: 0.4 for the radiant efficiency, equal to its table value, and 1 for the cooling
    // correction against 0.95.
    const Case cases[] = {
        {"thermal wheel",
         [](H &e) { e.Set(H::SBEMHeatRecSEFFChecked, 1), e.Set(H::SBEMHeatRecSEFF, 0.72L); },
         [](const H &e, bool d) { return e.GetEffectiveHeatRecSEFF(3, d); }, 0.65, 0.72},
        {"run around coil",
         [](H &e) { e.Set(H::SBEMHeatRecSEFFChecked, 1), e.Set(H::SBEMHeatRecSEFF, 0.72L); },
         [](const H &e, bool d) { return e.GetEffectiveHeatRecSEFF(4, d); }, 0.5, 0.72},
        // Radiant types: 0.4 at ECA entries 0 and 1, 0.6 from entry 2.
        {"radiant, entry 4",
         [](H &e) { e.Set(H::SBEMHSRadiantChoice, 1), e.Set(H::SBEMHSRadiant, 0.55L); },
         [](const H &e, bool d) { return e.GetRadiantEfficiency(6, 4, d); }, 0.6, 0.55},
        {"radiant, entry 1", [](H &e) { e.Set(H::SBEMHSRadiantChoice, 1); },
         [](const H &e, bool d) { return e.GetRadiantEfficiency(6, 1, d); }, 0.4, 0.4},
        // Provision 2: 0.95 for every type; provision 0: 1.
        {"heating control",
         [&](H &e) {
             // The user's correction replaces that of the provision and is not combined with it:
             // the result is 0.9, not 0.95 x 0.9 = 0.855.
             provision2(e), e.Set(H::SBEMCTRLHCorCheck, 1), e.Set(H::SBEMCTRLHCorrection, 0.9L);
         },
         [](const H &e, bool d) { return e.GetHeatingControlCorrection(12, d); }, 0.95, 0.9},
        {"cooling control", [&](H &e) { provision2(e), e.Set(H::SBEMCTRLCCorCheck, 1); },
         [](const H &e, bool d) { return e.GetCoolingControlCorrection(12, d); }, 0.95, 1.0},
        {"auxiliary control",
         [](H &e) { e.Set(H::SBEMCTRLACorCheck, 1), e.Set(H::SBEMCTRLACorrection, 1.1L); },
         [](const H &e, bool d) { return e.GetAuxControlCorrection(12, d); }, 1.0, 1.1},
    };
    for (const Case &k : cases) {
        H &h = AddHVAC(k.what);
        k.choose(h);
        // Asked while the user's choice is on, so this shows that defaultsOnly passes over it.
        EXPECT_NEAR(D(k.value(h, true)), k.table, 1e-15) << k.what;
        EXPECT_NEAR(D(k.value(h, false)), k.user, 1e-15) << k.what;
        // Clears each choice whatever the case, which spares a second function per row. The values
        // and the provision stay stored, so the table figure returning proves that the choice
        // alone decides.
        h.Set(H::SBEMHeatRecSEFFChecked, 0);
        h.Set(H::SBEMHSRadiantChoice, 0);
        h.Set(H::SBEMCTRLHCorCheck, 0);
        h.Set(H::SBEMCTRLCCorCheck, 0);
        h.Set(H::SBEMCTRLACorCheck, 0);
        EXPECT_NEAR(D(k.value(h, false)), k.table, 1e-15) << k.what << ", choice cleared";
    }
}

TEST_F(HvacFixture, LeakageOfTheTwoClasses) {
    struct Case {
        // -1 stands for a class left unset. The loop tests ahu alone, so a row has to leave both
        // unset or give both.
        int ahu, cen;
        double leakage;
    };
    // AHU classes 0.15, 0.02, 0.06, 0.15; CEN classes 0.06, 0.001, 0.007, 0.02, 0.06.
    const Case cases[] = {{-1, -1, 0.21}, {1, 1, 0.021}, {2, 3, 0.08}, {3, 4, 0.21}, {0, 2, 0.157}};
    for (const Case &k : cases) {
        H &h = AddHVAC();
        if (k.ahu >= 0) {
            h.SetAHULeakageByIndex(k.ahu);
            h.SetAHUCENLeakageByIndex(k.cen);
        }
        // The factor is the sum of the two class figures: classes 0 and 2 give 0.15 + 0.007 =
        // 0.157. With neither set it is 0.21, as with the last class of each list.
        EXPECT_NEAR(D(h.GetLeakageFactor()), k.leakage, 1e-15) << k.ahu << " " << k.cen;
        h.Delete();
    }
}

TEST_F(HvacFixture, CheckUnderTheUkStandard) {
    struct Case {
        const char *what;
        std::function<void(H &)> set;
        // In the order of the check; an empty list means that the element passes.
        TMessageList expected;
    };
    // The smallest complete system. Cases start from it and spoil one input, so that the messages
    // can be traced to that input.
    const auto radiators = [](H &h) { SetHeating(h, 0, 0, 1, 1, 0); };
    // The same inputs as the fixture's AddVAV, written out because the loop hands over an element
    // that already exists.
    const auto vav = [](H &h) {
        SetHeating(h, 10, 0, 1, 1, 0);
        SetChiller(h, 1, 2, 1);
    };
    // Some choices are checked against each other and not just for being present: a stored fuel or
    // ECA entry counts as missing if the heat source does not go with it. Cooling inputs are asked
    // for on types that cool, and the chiller's ECA entry and power only while its efficiency
    // comes from the table.
    const Case cases[] = {
        {"new element",
         [](H &) {},
         {"Missing HVACType in AHU", "Missing heat generator in AHU", "Missing fuel in AHU",
          "Missing Heat ECA list in AHU"}},
        {"complete radiators", radiators, {}},
        {"fuel the heat source does not burn",
         [&](H &h) { radiators(h), h.SetFuelByIndex(6); }, // grid electricity in a boiler
         {"Missing fuel in AHU"}},
        {"ECA entry the heat source does not know",
         [&](H &h) { radiators(h), h.SetHeatSourceECAListByIndex(4); },
         {"Missing Heat ECA list in AHU"}},
        {"no multiplier",
         [&](H &h) { radiators(h), h.Set(H::Multiplier, 0); },
         {"Multiplier <= 0 in AHU"}},
        {"auxiliary energy chosen but 0",
         [&](H &h) { radiators(h), h.Set(H::SBEMHVACAuxEnergyChecked, 1); },
         {"Auxiliary energy consumption <= 0 in AHU"}},
        {"complete VAV", vav, {}},
        {"VAV without chiller",
         [&](H &h) { SetHeating(h, 10, 0, 1, 1, 0); },
         {"Missing Chiller type <= 0 in AHU",
          "For the cooling system the ECA list is needed in AHU",
          "For the cooling system the Chiller power is needed in AHU"}},
        // With its own chiller efficiency the table's ECA entry and power do not matter.
        {"VAV with a chiller efficiency of 0",
         [&](H &h) { SetHeating(h, 10, 0, 1, 1, 0), h.Set(H::SBEMChillerEfficiencyChoice, 1); },
         {"Cooling generator seasonal efficiency <= 0 in AHU", "Missing Chiller type <= 0 in AHU"}},
        {"a chiller on radiators is no fault",
         [&](H &h) { radiators(h), SetChiller(h, 2, 3, 2); },
         {}},
    };
    for (const Case &k : cases) {
        H &h = AddHVAC("AHU");
        k.set(h);
        TMessageList messages;
        // The result is true when something is wrong, so it must be the opposite of an empty
        // expectation.
        EXPECT_EQ(h.CheckSelf(NormSbem, &messages), !k.expected.empty()) << k.what;
        EXPECT_EQ(messages, k.expected) << k.what;
        // Without a list the first failure ends the check.
        EXPECT_EQ(h.CheckSelf(NormSbem, nullptr), !k.expected.empty()) << k.what;
        // The norms below the UK standard, 0 to 5, must accept even the elements it rejects.
        for (int norm = 0; norm < NormSbem; ++norm)
            EXPECT_FALSE(h.CheckSelf(norm, &messages)) << k.what << " norm " << norm;
        h.Delete();
    }
}

TEST_F(HvacFixture, LinkedElementAnswersItsModelAndCopiesOwnValues) {
    // The link is resolved through the services' list of models, so the model has to be placed
    // there before an element is made from it.
    services.Models.push_back(TElement::CreateModel(eltElemSysHVAC, "VAV type"));
    H &model = static_cast<H &>(*services.Models.back());
    SetHeating(model, 10, 0, 2, 0, 1);
    SetChiller(model, 2, 2, 2);
    model.Set(H::SBEMSpecificFanPower, 2.5L);
    H &linked = static_cast<H &>(TElement::CreateFromModel(*building, model, "AHU 2"));
    // The linked element stores no type of its own; the 10 is the model's, seen through the link.
    EXPECT_EQ(linked.GetSBEMChoiceIndexes().Type, 10);
    EXPECT_EQ(D(linked.Get(H::SBEMSpecificFanPower)), 2.5);
    // Gives the linked element a value of its own. The inputs not set here keep following the
    // model.
    linked.Set(H::Multiplier, 3);

    const std::vector<std::string> lines = OwnLines(linked);
    // Positions in the table of inputs: 17 is Multiplier, written with its own value, and 50 is
    // SBEMHVACType, written as "." because it is inherited.
    EXPECT_EQ(lines[17], "Multiplier=3");
    EXPECT_EQ(lines[50], "SBEMHVACType=.");

    H &copy = AddHVAC("Copy");
    // Copies what the linked element answers, not how it is stored: model values and own values
    // both arrive as the copy's own.
    linked.CopyTo(copy);
    EXPECT_EQ(copy.Get(H::SBEMHVACType), model.Get(H::SBEMHVACType));
    EXPECT_EQ(copy.Get(H::Multiplier), 3);
    EXPECT_EQ(D(copy.Get(H::SBEMSpecificFanPower)), 2.5);
    // No input of the copy may still be inherited, or a later change of the model would reach an
    // element meant to be independent.
    for (int i = 0; i < copy.PropertyCount(); ++i)
        EXPECT_FALSE(copy.Property(i).Inherited) << i;
    // The four without setter are copied as well.
    model.ReadProperty("KindOf", "4");
    // Copies over the same target a second time. KindOf was changed in the model through the file
    // path, reaches the linked element by inheritance, and must then be stored in the copy.
    linked.CopyTo(copy);
    EXPECT_EQ(copy.Get(H::KindOf), 4);
}

TEST_F(HvacFixture, InsertTrashAndRestoreRefreshTheOpenEditors) {
    H &h = AddHVAC();
    // Creating the element has not refreshed anything: the count is 1 after this call, and trash
    // and restore add exactly one each.
    h.AfterInsert(true);
    EXPECT_EQ(services.FormsRefreshed, 1);
    h.MoveToTrash();
    EXPECT_EQ(services.FormsRefreshed, 2);
    h.Restore();
    EXPECT_EQ(services.FormsRefreshed, 3);
}

} // namespace
} // namespace calv::test
