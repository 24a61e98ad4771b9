#include "refdata/ncm_hvac.h"

#include "core/toolbox/error.h"

#include <gtest/gtest.h>

using namespace calv;

namespace {

double D(long double v) {
    return static_cast<double>(v);
}

// Type 0 "Central heating using water: radiators" with an LTHW boiler.
SBEMHVACChoices Boiler(int eca, int date) {
    SBEMHVACChoices c;
    c.heatSource = 0;
    c.heatSourceECA = eca;
    c.dateCode = date;
    return c;
}

} // namespace

TEST(NCMHVACTables, TypeFlagsAsListed) {
    for (int t = 0; t < 25; ++t) {
        const TSBEMHVACGenTypes &r = SBEMHVACGenTypes[static_cast<std::size_t>(t)];
        EXPECT_EQ(r.Name, SBEMHVACTypeNames[static_cast<std::size_t>(t)]);
        EXPECT_EQ(r.Guid, SBEMHVACTypeIds[static_cast<std::size_t>(t)]);
        EXPECT_EQ(r.HasCooling, t >= 10) << t;
        EXPECT_EQ(r.NoMechVentilation, t != 3 && (t < 10 || t > 22)) << t;
        EXPECT_EQ(r.IgnoreChillerSize, t == 23 || t == 24) << t;
        EXPECT_EQ(r.AuxEnergyInKWh, t == 8 || t == 9) << t;
        EXPECT_EQ(D(r.DefaultAuxEnergy), (t == 8 || t == 9) ? 0.02 : 0.0) << t;
        EXPECT_EQ(r.IsRadiant, t >= 5 && t <= 7) << t;
    }
    EXPECT_EQ(SBEMHVACTypeNames[20],
              "Chilled ceilings or passive chilled beams and displacement ventilation");
    EXPECT_EQ(SBEMHVACTypeIds[24], "3FFD1394-40A7-4969-A2B4-DA0FEED4C3C5");
}

TEST(NCMHVACTables, SpotValues) {
    EXPECT_EQ(HVACHeatGenCombination.size(), 63u);
    EXPECT_EQ(HVACCoolGenCombination.size(), 28u);
    const SBEMHeatGenCombination &h36 = HVACHeatGenCombination[36];
    EXPECT_EQ(h36.heatSource, 9);
    EXPECT_EQ(h36.eca, 4);
    EXPECT_EQ(h36.chillerType, 2);
    EXPECT_EQ(h36.chillerPower, 3);
    EXPECT_EQ(h36.seff, 3.4L);
    EXPECT_EQ(HVACHeatGenCombination[59].seff, 3.7L);
    EXPECT_EQ(HVACCoolGenCombination[27].ratio, 3.32L);
    EXPECT_EQ(HVACCoolGenCombination[19].factor, 1.15L);

    const TSBEMHVACGenTypes &t24 = SBEMHVACGenTypes[24];
    EXPECT_EQ(t24.HeatSources, NCMSet16({0, 5, 6, 7, 8, 9, 13}));
    EXPECT_EQ(t24.HeatSourceECAs[9], NCMSet16({1, 5, 6, 8}));
    EXPECT_EQ(t24.ChillerECAs[0], NCMSet16({1, 4, 5, 7}));
    EXPECT_EQ(t24.HeatCombinations[12], 62);
    EXPECT_EQ(t24.HeatCombinations[13], -1);
    EXPECT_EQ(SBEMHVACGenTypes[15].HeatCombinations[38], 61);
    EXPECT_EQ(SBEMHVACGenTypes[15].CoolCombinations[23], 27);
    EXPECT_EQ(SBEMHVACGenTypes[15].DefaultChillerPower[3], 2);
    EXPECT_EQ(D(SBEMHVACGenTypes[6].RadiantEfficiency[1]), 0.4);
    EXPECT_EQ(D(SBEMHVACGenTypes[6].RadiantEfficiency[2]), 0.6);

    EXPECT_EQ(HeatSourceFuels[11].fuels, NCMSet16({0, 1, 2, 3, 4, 5, 6, 9, 10, 11}));
    EXPECT_EQ(HeatSourceFuels[8].defaultFuel, 6);

    EXPECT_EQ(HVACAuxEnergy[3], 91.14L);
    EXPECT_EQ(HVACRefHeatSSEFF[17], 1.02L);
    EXPECT_EQ(HVACRefHeatGenSEFF[23], 2.2L);
    EXPECT_EQ(HVACCoolSFP[3], 0.0L);
    EXPECT_EQ(HVACHeatSFP[3], 3.0L);
    EXPECT_EQ(HVACCoolSFPCoef1[17], -0.308L);
    EXPECT_EQ(HVACAuxLeakCoef0[21], 0.882L);
    EXPECT_EQ(HVACHeatControl[1][7], 0.95L);
    EXPECT_EQ(HVACCoolControl[2][7], 1.0L);
}

// Each allowed heat source has a generator in its type's list, so resolution never has to drop
// a heat source for want of one.
TEST(NCMHVACTables, EveryAllowedHeatSourceHasAGenerator) {
    for (int t = 0; t < 25; ++t) {
        const TSBEMHVACGenTypes &r = SBEMHVACGenTypes[static_cast<std::size_t>(t)];
        for (int h = 0; h < 14; ++h) {
            if (!InNCMSet(r.HeatSources, h))
                continue;
            bool found = false;
            for (std::int8_t g : r.HeatCombinations)
                if (g >= 0 && HVACHeatGenCombination[static_cast<std::size_t>(g)].heatSource == h)
                    found = true;
            EXPECT_TRUE(found) << "type " << t << " heat source " << h;
        }
    }
}

TEST(NCMHVACResolve, AirHeaterOnRadiatorsBecomesBoilerBefore1998) {
    SBEMHVACChoices c;
    c.heatSource = 3; // "Air heater", not allowed for type 0
    const SBEMHVACChoiceChanges changed = ResolveSBEMHVACChoices(0, c);
    EXPECT_EQ(c.heatSource, 0);
    EXPECT_EQ(c.heatSourceECA, 1);       // LTHW boiler allows ECA 1, 2; default 1
    EXPECT_EQ(c.dateCode, dcBefore1998); // entries 0 and 1 know dates {1, 2}
    EXPECT_TRUE(changed.heatSource);
    EXPECT_TRUE(changed.heatSourceECA);
    EXPECT_TRUE(changed.dateCode);
    EXPECT_FALSE(changed.fuel); // natural gas is allowed for an LTHW boiler
    // A type without heat recovery or chillers always resolves them to 0 and says so.
    EXPECT_EQ(c.heatRecovery, 0);
    EXPECT_TRUE(changed.heatRecovery);
    EXPECT_EQ(c.chillerType, 0);
    EXPECT_TRUE(changed.chillerType);
}

TEST(NCMHVACResolve, EcaAfter2001TakesAnyDate) {
    SBEMHVACChoices c = Boiler(2, dcFrom1998);
    const SBEMHVACChoiceChanges changed = ResolveSBEMHVACChoices(0, c);
    EXPECT_EQ(c.dateCode, dcNotApplicable); // entry 2 has date code 0
    EXPECT_TRUE(changed.dateCode);
    EXPECT_FALSE(changed.heatSourceECA);
    EXPECT_EQ(D(SBEMHeatGenEfficiency(0, c)), 0.89);
}

TEST(NCMHVACResolve, DateOutsideItsRangeIsReplaced) {
    SBEMHVACChoices c = Boiler(1, 7);
    EXPECT_TRUE(ResolveSBEMHVACChoices(0, c).dateCode);
    EXPECT_EQ(c.dateCode, dcBefore1998);
    c.dateCode = dcFrom1998;
    EXPECT_FALSE(ResolveSBEMHVACChoices(0, c).dateCode);
}

TEST(NCMHVACResolve, NotFoundChoicesTakeTheTypeDefaults) {
    SBEMHVACChoices c{-1, -1, -1, -1, -1, -1, -1, -1};
    const SBEMHVACChoiceChanges changed = ResolveSBEMHVACChoices(10, c);
    const SBEMHVACChoices expected{0, 1, dcBefore1998, 0, 0, 1, 1, 2};
    EXPECT_EQ(c, expected);
    EXPECT_TRUE(changed.heatSource && changed.heatSourceECA && changed.dateCode && changed.fuel &&
                changed.heatRecovery && changed.chillerType && changed.chillerECA &&
                changed.chillerPower);
}

TEST(NCMHVACResolve, AllowedChoicesStay) {
    // Type 10 with a water-cooled chiller of 101 to 500kW, ECA 2, heat recovery 3.
    SBEMHVACChoices c{0, 2, 0, 0, 3, 2, 2, 2};
    const SBEMHVACChoices before = c;
    EXPECT_FALSE(ResolveSBEMHVACChoices(10, c).Any());
    EXPECT_EQ(c, before);
}

TEST(NCMHVACResolve, FuelAndHeatRecoveryFollowTheirRules) {
    // Direct electric heating under type 4 only burns grid electricity.
    SBEMHVACChoices c{8, 0, 0, 0, 3, 0, 0, 0};
    const SBEMHVACChoiceChanges changed = ResolveSBEMHVACChoices(4, c);
    EXPECT_EQ(c.fuel, 6);
    EXPECT_TRUE(changed.fuel);
    EXPECT_EQ(c.heatRecovery, 0);
    // Type 3 keeps a thermal wheel.
    SBEMHVACChoices d{0, 1, 1, 0, 3, 0, 0, 0};
    EXPECT_FALSE(ResolveSBEMHVACChoices(3, d).heatRecovery);
    EXPECT_EQ(d.heatRecovery, 3);
}

TEST(NCMHVACResolve, TypeWithoutCoolingDropsTheChiller) {
    SBEMHVACChoices c = Boiler(1, 1);
    c.chillerType = 2;
    c.chillerPower = 3;
    c.chillerECA = 2;
    ResolveSBEMHVACChoices(0, c);
    EXPECT_EQ(c.chillerType, 0);
    EXPECT_EQ(c.chillerPower, 0);
    EXPECT_EQ(c.chillerECA, 0);
}

TEST(NCMHVACGenerators, HeatingEfficiencyByDate) {
    EXPECT_EQ(D(SBEMHeatGenEfficiency(0, Boiler(1, dcBefore1998))), 0.65);
    EXPECT_EQ(D(SBEMHeatGenEfficiency(0, Boiler(1, dcFrom1998))), 0.81);
    // ECA 0 on the system side compares neither ECA nor date: the first boiler entry.
    EXPECT_EQ(D(SBEMHeatGenEfficiency(0, Boiler(0, dcFrom1998))), 0.65);
}

TEST(NCMHVACGenerators, HeatPumpEntriesFollowTheChiller) {
    struct Case {
        int eca, chillerType, chillerPower;
        double expected;
    };
    const Case cases[] = {
        {1, 1, 2, 2.2},  // entry 19
        {4, 2, 3, 3.4},  // entry 36
        {4, 1, 2, 2.68}, // entry 31
        {4, 3, 1, 0.5},  // no remote-condenser entry with ECA 4: fallback
        {4, 0, 0, 2.68}, // no chiller on the system: first ECA 4 entry, 30
    };
    for (const Case &k : cases) {
        SBEMHVACChoices c;
        c.heatSource = 9; // air-source heat pump
        c.heatSourceECA = k.eca;
        c.chillerType = k.chillerType;
        c.chillerPower = k.chillerPower;
        EXPECT_EQ(D(SBEMHeatGenEfficiency(10, c)), k.expected) << k.eca << k.chillerType;
    }
}

TEST(NCMHVACGenerators, SplitSystemIgnoresTheChillerColumns) {
    SBEMHVACChoices c;
    c.heatSource = 9;
    c.heatSourceECA = 5;
    c.chillerType = 2;
    c.chillerPower = 3;
    c.chillerECA = 4;
    EXPECT_EQ(D(SBEMHeatGenEfficiency(23, c)), 2.6);
    // Entry 1: 2.8 / 0.8 = 3.5, factor 1.0.
    const SBEMCoolGenFigure cool = SBEMCoolGenFigureOf(23, c);
    EXPECT_NEAR(D(cool.figure), 3.5, 1e-12);
    EXPECT_EQ(D(cool.factor), 1.0);
}

TEST(NCMHVACGenerators, CoolingFigure) {
    SBEMHVACChoices c;
    c.chillerType = 2;
    c.chillerPower = 2;
    c.chillerECA = 2;
    // Entry 15: 3.3 / 0.8 = 4.125, factor 1.15.
    const SBEMCoolGenFigure vav = SBEMCoolGenFigureOf(10, c);
    EXPECT_NEAR(D(vav.figure), 4.125, 1e-12);
    EXPECT_EQ(D(vav.factor), 1.15);
    // Without cooling: 0 and 1.0 whatever the chiller.
    const SBEMCoolGenFigure none = SBEMCoolGenFigureOf(0, c);
    EXPECT_EQ(D(none.figure), 0.0);
    EXPECT_EQ(D(none.factor), 1.0);
    // Chiller type 0 on a type that needs one: first entry of matching ECA, entry 5 (2.5).
    c.chillerType = 0;
    EXPECT_NEAR(D(SBEMCoolGenFigureOf(10, c).figure), 2.5 / 0.8, 1e-12);
    // ECA 7 matches no entry of type 10's list.
    c.chillerType = 1;
    c.chillerECA = 7;
    const SBEMCoolGenFigure fallback = SBEMCoolGenFigureOf(10, c);
    EXPECT_EQ(D(fallback.figure), 0.5);
    EXPECT_EQ(D(fallback.factor), 1.0);
}

TEST(NCMHVACFigures, RadiatorsHeatingFigure) {
    const long double leak = SBEMLeakageFactor(0, 0);
    // 0.58 x 0.65 / 0.65; no SFP, leakage or cooling on type 0.
    const SBEMHVACFigures before = ComputeSBEMHVACFigures(0, Boiler(1, 1), 1, leak, {});
    EXPECT_NEAR(D(before.heatSSEFF), 0.58, 1e-12);
    EXPECT_EQ(D(before.coolSSEER), 0.0);
    EXPECT_NEAR(D(before.auxEnergy), 3.26, 1e-12);
    EXPECT_EQ(D(before.heatGenTable), 0.65);
    // 0.58 x 0.81 / 0.65 = 0.722769.
    const SBEMHVACFigures after = ComputeSBEMHVACFigures(0, Boiler(1, 2), 1, leak, {});
    EXPECT_NEAR(D(after.heatSSEFF), 0.722769, 1e-6);
    // Control provision 2: heating / 0.95 = 0.760810, auxiliary 3.26 x 0.95 = 3.097.
    const SBEMHVACFigures provision2 = ComputeSBEMHVACFigures(0, Boiler(1, 2), 2, leak, {});
    EXPECT_NEAR(D(provision2.heatSSEFF), 0.760810, 1e-6);
    EXPECT_NEAR(D(provision2.auxEnergy), 3.097, 1e-9);
}

TEST(NCMHVACFigures, SingleDuctVAVExample) {
    // LTHW boiler ECA 2 (0.89), water-cooled chiller 101-500kW ECA 2, default SFP 3.0,
    // default leakage classes 0.15 + 0.06 = 0.21, control provision 0.
    const SBEMHVACChoices c{0, 2, 0, 0, 0, 2, 2, 2};
    const long double leak = SBEMLeakageFactor(0, 0);
    EXPECT_NEAR(D(leak), 0.21, 1e-12);
    const SBEMHVACFigures f = ComputeSBEMHVACFigures(10, c, 0, leak, {});
    EXPECT_NEAR(D(f.coolGenTable), 4.125, 1e-12);
    // Heating: 0.48 x 0.89 / 0.65 = 0.657231; x (0.043 x 3 + 0.872 = 1.001) = 0.657888;
    // / (0.954 x 0.21 + 0.809 = 1.00934) = 0.651800.
    EXPECT_NEAR(D(f.heatSSEFF), 0.651800, 1e-6);
    // Cooling: 1.12 x 4.125 x 1.15 / 2.0 = 2.656500; x (-0.061 x 3 + 1.182 = 0.999) = 2.653844;
    // / (0.736 x 0.21 + 0.853 = 1.00756) = 2.633931.
    EXPECT_NEAR(D(f.coolSSEER), 2.633931, 1e-6);
    // Auxiliary: 35.91 x (0.333 x 3 + 0.333 = 1.332) = 47.832120; x (0.836 x 0.21 + 0.833 =
    // 1.00856) = 48.241563.
    EXPECT_NEAR(D(f.auxEnergy), 48.241563, 1e-6);
}

TEST(NCMHVACFigures, UserValuesTakeThePlaceOfTableFigures) {
    SBEMHVACUserValues user;
    user.sfp = 5.0L;         // type 0 has no SFP correction to replace
    user.heatSSEFF = 0.9L;   // 0.58 x 0.9 / 0.65 = 0.803077
    user.auxEnergy = -1.0L;  // not above 0: the table's 3.26 holds
    user.heatControl = 0.0L; // zero switches the correction off
    const SBEMHVACFigures f = ComputeSBEMHVACFigures(0, Boiler(1, 1), 2, 0.21L, user);
    EXPECT_NEAR(D(f.heatSSEFF), 0.803077, 1e-6);
    EXPECT_EQ(D(f.heatGenTable), 0.65);
    EXPECT_EQ(D(f.heatGen), 0.9);
    EXPECT_NEAR(D(f.auxEnergy), 3.26 * 0.95, 1e-9);

    // Type 3 with a user SFP of 2: heating x (0.107 x 2 + 0.678 = 0.892), auxiliary
    // x (0.321 x 2 + 0.036 = 0.678); cooling stays 0.
    SBEMHVACUserValues fan;
    fan.sfp = 2.0L;
    const SBEMHVACChoices boiler = Boiler(1, 1);
    const SBEMHVACFigures base = ComputeSBEMHVACFigures(3, boiler, 1, 0.21L, {});
    const SBEMHVACFigures withFan = ComputeSBEMHVACFigures(3, boiler, 1, 0.21L, fan);
    // Defaults of 3.0: heating factor 0.107 x 3 + 0.678 = 0.999, auxiliary 0.321 x 3 + 0.036
    // = 0.999.
    EXPECT_NEAR(D(withFan.heatSSEFF / base.heatSSEFF), 0.892 / 0.999, 1e-12);
    EXPECT_NEAR(D(withFan.auxEnergy / base.auxEnergy), 0.678 / 0.999, 1e-12);
    EXPECT_EQ(D(withFan.coolSSEER), 0.0);
}

// The rules at their edges, one row each: what the generator look-ups answer when nothing
// matches or a date is given beside an "any date" entry, and choices beyond their set's width.
TEST(NCMHVACRules, EdgesOfTheRules) {
    struct Case {
        const char *what;
        int type;
        SBEMHVACChoices choices;
        double heatGen; // SBEMHeatGenEfficiency
    };
    const Case cases[] = {
        // Type 0's LTHW entries: 0 (ECA 1, date 1), 1 (ECA 1, date 2), 2 (ECA 2, any date).
        {"ECA 2 with any date takes entry 2", 0, {0, 2, 0, 0, 0, 0, 0, 0}, 0.89},
        // Entry 2's date 0 fails once a date is given; no later LTHW entry: the fallback.
        {"ECA 2 with date 1 finds nothing", 0, {0, 2, 1, 0, 0, 0, 0, 0}, 0.5},
        {"ECA 2 with date 2 finds nothing", 0, {0, 2, 2, 0, 0, 0, 0, 0}, 0.5},
        // ECA 0 on the system compares neither ECA nor date: entry 0.
        {"no ECA ignores the date", 0, {0, 0, 2, 0, 0, 0, 0, 0}, 0.65},
        // An "air heater" is in none of type 0's entries.
        {"heat source without entry", 0, {3, 1, 1, 0, 0, 0, 0, 0}, 0.5},
    };
    for (const Case &k : cases)
        EXPECT_EQ(D(SBEMHeatGenEfficiency(k.type, k.choices)), k.heatGen) << k.what;

    // Bit sets are 16 (heat sources, ECA options, fuels) or 8 (heat recovery, chillers) wide:
    // an index at or past the width is in no set, even where the bit pattern would wrap.
    SBEMHVACChoices wide{16, 17, 0, 16, 8, 8, 16, 8};
    const SBEMHVACChoiceChanges changed = ResolveSBEMHVACChoices(10, wide);
    EXPECT_TRUE(changed.heatSource && changed.heatSourceECA && changed.fuel &&
                changed.heatRecovery && changed.chillerType && changed.chillerECA &&
                changed.chillerPower);
    EXPECT_EQ(wide, (SBEMHVACChoices{0, 1, dcBefore1998, 0, 0, 1, 1, 2}));
}

// A heating system figure that comes to 0 is written as 1: here it underflows, a generator
// efficiency of 1e-4000 over a control correction of 1e4000 (type 10: 0.48 x 1e-4000 / 0.65
// x 1.001 / 1.00934 / 1e4000, far below the smallest long double).
TEST(NCMHVACFigures, HeatingFigureOfZeroBecomesOne) {
    SBEMHVACUserValues user;
    user.heatSSEFF = 1e-4000L;
    user.heatControl = 1e4000L;
    const SBEMHVACFigures f = ComputeSBEMHVACFigures(10, Boiler(1, 1), 0, 0.21L, user);
    EXPECT_EQ(D(f.heatSSEFF), 1.0);
    // The same efficiency under the table's correction stays a (tiny) figure of its own.
    user.heatControl.reset();
    EXPECT_GT(ComputeSBEMHVACFigures(10, Boiler(1, 1), 0, 0.21L, user).heatSSEFF, 0.0L);
    EXPECT_LT(ComputeSBEMHVACFigures(10, Boiler(1, 1), 0, 0.21L, user).heatSSEFF, 1e-3000L);
}

// One correction per kind: the user's when entered, else the table's by control provision
// (provision 2: 0.95; 1 and any other: 1).
TEST(NCMHVACFigures, ControlCorrectionByProvision) {
    struct Case {
        int provision;
        std::optional<long double> user;
        double expected;
    };
    const Case cases[] = {{0, {}, 1.0}, {1, {}, 1.0}, {2, {}, 0.95}, {7, {}, 1.0}, {2, 0.8L, 0.8}};
    for (const Case &k : cases)
        for (SBEMControl kind :
             {SBEMControl::Cooling, SBEMControl::Heating, SBEMControl::Auxiliary})
            EXPECT_EQ(D(SBEMControlCorrection(kind, 12, k.provision, k.user)), k.expected)
                << k.provision;
    EXPECT_THROW(SBEMControlCorrection(SBEMControl::Heating, 25, 2, std::nullopt), Error);
}

TEST(NCMHVACFigures, EffectiveSFPAndRadiantEfficiency) {
    EXPECT_EQ(D(SBEMEffectiveSFP(13, std::nullopt)), 2.9);
    EXPECT_EQ(D(SBEMEffectiveSFP(3, std::nullopt)), 3.0); // cooling default 0, heating 3.0
    EXPECT_EQ(D(SBEMEffectiveSFP(0, std::nullopt)), 0.0);
    EXPECT_EQ(D(SBEMEffectiveSFP(0, 1.5L)), 1.5);

    EXPECT_EQ(D(SBEMEffectiveRadiantEfficiency(6, 1, std::nullopt)), 0.4);
    EXPECT_EQ(D(SBEMEffectiveRadiantEfficiency(6, 4, std::nullopt)), 0.6);
    EXPECT_EQ(D(SBEMEffectiveRadiantEfficiency(0, 4, std::nullopt)), 0.0);
    EXPECT_EQ(D(SBEMEffectiveRadiantEfficiency(6, 9, std::nullopt)), 0.0);
    EXPECT_EQ(D(SBEMEffectiveRadiantEfficiency(6, 1, 0.7L)), 0.7);
}

TEST(NCMHVACFigures, TypeOutsideTheTableIsRefused) {
    SBEMHVACChoices c;
    EXPECT_THROW(ResolveSBEMHVACChoices(25, c), Error);
    EXPECT_THROW(SBEMHeatGenEfficiency(-1, c), Error);
    EXPECT_THROW(ComputeSBEMHVACFigures(25, c, 1, 0.21L, {}), Error);
    EXPECT_THROW(SBEMEffectiveSFP(99, std::nullopt), Error);
}

TEST(NCMHVACLists, TypeListWithKind) {
    const NCMOptionList plain = FillHVACTypeList(false);
    ASSERT_EQ(plain.size(), 25u);
    EXPECT_EQ(plain[0], (NCMOption{"Central heating using water: radiators", 0}));
    const NCMOptionList kind = FillHVACTypeList(true);
    EXPECT_EQ(kind[9].text, "Unflued forced-convection air heaters|Heating");
    EXPECT_EQ(kind[10], (NCMOption{"Single-duct VAV|Heating and Cooling", 10}));
}

TEST(NCMHotWater, EfficiencyByGeneratorAndDate) {
    EXPECT_EQ(D(SBEMEffectiveDHWEfficiency(0, false, std::nullopt)), 0.65);
    EXPECT_EQ(D(SBEMEffectiveDHWEfficiency(0, true, std::nullopt)), 0.7);
    EXPECT_EQ(D(SBEMEffectiveDHWEfficiency(5, false, std::nullopt)), 1.5);
    EXPECT_EQ(D(SBEMEffectiveDHWEfficiency(5, true, std::nullopt)), 1.5);
    EXPECT_EQ(D(SBEMEffectiveDHWEfficiency(1, false, std::nullopt)), 0.7);
    EXPECT_EQ(D(SBEMEffectiveDHWEfficiency(0, false, 0.92L)), 0.92);
    EXPECT_THROW(SBEMEffectiveDHWEfficiency(6, true, std::nullopt), Error);
}

TEST(NCMHotWater, FuelListOfTheGenerator) {
    const SBEMDHWFuelList electric = FillDHWFuelList(4);
    EXPECT_TRUE(electric.options.empty());
    EXPECT_EQ(electric.defaultFuel, 0);

    const SBEMDHWFuelList boiler = FillDHWFuelList(0);
    ASSERT_EQ(boiler.options.size(), 7u); // fuels 0-5 and 8
    EXPECT_EQ(boiler.options.back(), (NCMOption{"Waste heat", 8}));
    const SBEMDHWFuelList heatPump = FillDHWFuelList(5);
    ASSERT_EQ(heatPump.options.size(), 6u); // 0-3, 6, 7
    EXPECT_EQ(heatPump.options[4], (NCMOption{"Grid supplied electricity", 6}));

    EXPECT_TRUE(FillDHWFuelList(6).options.empty());
}
