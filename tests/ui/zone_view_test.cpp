// What the zone editors show and compute, without a window.
#include "ui/editor/zone/heated_zone_form.h"
#include "ui/editor/zone/zone_view.h"

#include <gtest/gtest.h>

namespace calv::ui {
namespace {

constexpr std::uint32_t Window = 0xFFFFFF, Cream = 0xFFFBF0, Green = 0xC0DCC0;

// Norms 0..6 (families 0,0,0,0,1,2,3) with and without mechanical ventilation: inputs or the
// standard's labels, colours, comment, hot-water unit, ventilation inputs.
TEST(ZoneUsageView, FollowsTheNormAndTheVentilation) {
    struct Row {
        int norm, family;
        bool user, dayShown, nightShown;
        std::uint32_t input, rate;
        const char *unit;
        bool comment, italian, intermittent, sbem;
    };
    const Row rows[] = {
        {0, 0, true, true, true, Window, Window, "[l/j]", false, false, false, false},
        {1, 0, false, false, false, Cream, Cream, "[MJ/m2]", true, false, false, false},
        // Minergie: the day rate stays an input beside its standard value.
        {2, 0, false, true, false, Green, Window, "[MJ/m2]", true, false, false, false},
        {3, 0, false, true, false, Green, Window, "[MJ/m2]", true, false, false, false},
        {4, 1, true, true, true, Window, Window, "[l/j]", false, false, true, false},
        {5, 2, true, true, true, Window, Window, "[l/j]", false, true, true, false},
        {6, 3, true, true, true, Window, Window, "[l/j]", false, false, false, true},
    };
    for (const Row &r : rows)
        for (int ventilation : {0, 1}) {
            SCOPED_TRACE(::testing::Message()
                         << "norm " << r.norm << " ventilation " << ventilation);
            const TZoneUsageView v = ZoneUsageView(r.norm, r.family, ventilation, 1, 0);
            EXPECT_EQ(v.UserValues, r.user);
            EXPECT_EQ(v.DayRateShown, r.dayShown);
            EXPECT_EQ(v.NightRateShown, r.nightShown);
            EXPECT_EQ(v.MinMeanShown, r.user);
            EXPECT_EQ(v.InputColour, r.input);
            EXPECT_EQ(v.RateColour, r.rate);
            EXPECT_EQ(v.WaterUnit, r.unit);
            EXPECT_EQ(v.StandardComment, r.comment);
            EXPECT_EQ(v.ItalianClass, r.italian);
            EXPECT_EQ(v.IntermittentGroup, r.intermittent);
            EXPECT_EQ(v.SBEMPages, r.sbem);
            // The ventilation group only where the user enters the use; its flows and classes
            // only with a ventilation; the recovery with a ventilation under every norm.
            EXPECT_EQ(v.VentilationGroup, r.user);
            EXPECT_EQ(v.VentilationInputs, r.user && ventilation == 1);
            EXPECT_EQ(v.RecoveryEnabled, ventilation == 1);
            EXPECT_EQ(v.VentOnEnabled, ventilation == 1);
            // Minergie keeps the day rate editable.
            if (r.norm == NormMinergie || r.norm == NormMinergieP) {
                EXPECT_TRUE(v.DayRateEnabled);
            }
        }
}

// Under the user-value norms the fresh-air mode decides which rates are typed.
TEST(ZoneUsageView, FreshAirModeEnablesItsRates) {
    struct Row {
        int airChange;
        bool dayNight, minMean;
    };
    for (const Row r :
         {Row{1, true, false}, Row{2, false, true}, Row{5, false, false}, Row{0, false, false}}) {
        SCOPED_TRACE(r.airChange);
        const TZoneUsageView v = ZoneUsageView(0, 0, 0, r.airChange, 0);
        EXPECT_EQ(v.DayRateEnabled, r.dayNight);
        EXPECT_EQ(v.NightRateEnabled, r.dayNight);
        EXPECT_EQ(v.MinMeanEnabled, r.minMean);
    }
}

// "InterHeating" 0..3 under a user-value norm, and an unknown code.
TEST(ZoneUsageView, IntermittentHeatingShowsWhatTheModeUses) {
    struct Row {
        int inter;
        bool periods, setBack, reduced, reheat;
    };
    const Row rows[] = {
        {0, false, false, false, false},
        {1, true, false, false, true}, // heating off: no set-back temperature
        {2, true, true, true, true},   // reduced power: everything
        {3, true, true, false, true},  // reduced temperature: no reduced power
        {7, false, false, false, false},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(r.inter);
        const TZoneUsageView v = ZoneUsageView(4, 1, 0, 1, r.inter);
        EXPECT_EQ(v.InertiaAndPeriods, r.periods);
        EXPECT_EQ(v.SetBackTemperatures, r.setBack);
        EXPECT_EQ(v.ReducedPower, r.reduced);
        EXPECT_EQ(v.ReheatLines, r.reheat);
    }
    // The fixed norms show no reheat lines whatever the code.
    EXPECT_FALSE(ZoneUsageView(1, 0, 0, 1, 2).ReheatLines);
}

TEST(StandardUseValues, PersonsFromTheFloorAreaAndTheCategory) {
    // Category 1 (habitat collectif): 40 m² per person, so 200 m² give 5 persons; 20 °C, 70 W,
    // electricity factor 0.7 → 70 %, 12 h, 100 MJ/m², 75 MJ/m² hot water, 0.7 m³/(h·m²).
    const TStandardUseValues s = StandardUseValues(1, 1, 200, -1);
    EXPECT_EQ(s.Set, 1);
    EXPECT_TRUE(s.PersonsKnown);
    EXPECT_DOUBLE_EQ(static_cast<double>(s.Persons), 5.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(s.RoomTemperature), 20.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(s.HeatPerPerson), 70.0);
    EXPECT_NEAR(static_cast<double>(s.ElectricityPercent), 70.0, 1e-12);
    EXPECT_DOUBLE_EQ(static_cast<double>(s.PresenceHours), 12.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(s.Electricity), 100.0);
    EXPECT_DOUBLE_EQ(static_cast<double>(s.HotWater), 75.0);
    EXPECT_NEAR(static_cast<double>(s.AirChangeDay), 0.7, 1e-12);
    // Category 2 (habitat individuel), 60 m² per person: 100 / 60 = 1.666… → 1.67.
    EXPECT_NEAR(static_cast<double>(StandardUseValues(2, 2, 100, -1).Persons), 1.67, 1e-12);
    // Without a floor area the persons are unknown.
    EXPECT_FALSE(StandardUseValues(1, 1, 0, -1).PersonsKnown);
    // Luxembourg under the proof: 0.456 → 0.46 for both rates; not under Minergie.
    const TStandardUseValues lux = StandardUseValues(1, 1, 200, 0.456L);
    EXPECT_NEAR(static_cast<double>(lux.AirChangeDay), 0.46, 1e-12);
    EXPECT_NEAR(static_cast<double>(lux.AirChangeNight), 0.46, 1e-12);
    EXPECT_NEAR(static_cast<double>(StandardUseValues(2, 1, 200, 0.456L).AirChangeDay), 0.7, 1e-12);
    // The user-value norms have no standard values.
    for (int norm : {0, 4, 5, 6})
        EXPECT_EQ(StandardUseValues(norm, 1, 200, -1).Set, 0);
}

TEST(LevelFactors, ItalianByHeatCapacityOthersFixed) {
    struct Row {
        int family;
        long double capacity, area, volume;
    };
    const Row rows[] = {
        {2, 299, 0.9L, 0.8L}, {2, 300, 0.85L, 0.75L}, {2, 600, 0.85L, 0.75L}, {2, 601, 0.8L, 0.7L},
        {0, 601, 1, 0.8L},    {1, 100, 1, 0.8L},      {3, 1000, 1, 0.8L},
    };
    for (const Row &r : rows) {
        SCOPED_TRACE(::testing::Message() << r.family << " " << static_cast<double>(r.capacity));
        const TLevelFactors f = LevelFactors(r.family, r.capacity);
        EXPECT_EQ(f.Area, r.area);
        EXPECT_EQ(f.Volume, r.volume);
    }
}

TEST(LevelFactors, InertiaCoefficients) {
    const long double expected[] = {16, 20, 24, 28, 36};
    for (int c = 0; c < 5; ++c)
        EXPECT_EQ(InertiaCoefficient(c), expected[c]);
    EXPECT_EQ(InertiaCoefficient(5), 0);
    EXPECT_EQ(InertiaCoefficient(-1), 0);
}

// The grid's rows as stored: the lists in row order; no row is one storey of 0 × 0.
TEST(StoredLevels, RowsInOrderAndOneEmptyStoreyForNoRow) {
    const TStoredLevels s = StoredLevels({{2.5L, 100}, {0, 0}, {3, 80}});
    EXPECT_EQ(s.Heights, (std::vector<long double>{2.5L, 0, 3}));
    EXPECT_EQ(s.Areas, (std::vector<long double>{100, 0, 80}));
    const TStoredLevels none = StoredLevels({});
    EXPECT_EQ(none.Heights, std::vector<long double>{0});
    EXPECT_EQ(none.Areas, std::vector<long double>{0});
}

// The computed columns: under the Italian family with 650 kJ/(m²K), 100 m² and 3 m give
// SRE 100 × 0.8 = 80 and a net volume of 3 × 100 × 0.7 = 210; 2000 m² gives SRE 1,600.
TEST(LevelsModel, ComputedColumnsAndRefusedTexts) {
    TLevelsModel m;
    m.SetLevels({{3, 100}, {3, 2000}}, LevelFactors(2, 650));
    EXPECT_EQ(m.data(m.index(0, 2), Qt::DisplayRole).toString(), QStringLiteral("80"));
    EXPECT_EQ(m.data(m.index(0, 3), Qt::DisplayRole).toString(), QStringLiteral("210"));
    EXPECT_EQ(m.data(m.index(1, 2), Qt::DisplayRole).toString(), QStringLiteral("1,600"));
    EXPECT_EQ(m.data(m.index(1, 3), Qt::DisplayRole).toString(), QStringLiteral("4,200"));
    EXPECT_FALSE(m.flags(m.index(0, 2)) & Qt::ItemIsEditable);
    int posts = 0;
    QObject::connect(&m, &TLevelsModel::posted, [&] { ++posts; });
    // Not numbers, and storeys no building has (heights of 0 to 10 000 m, areas of 0 to
    // 1 000 000 m²): refused, the cell keeps its value.
    const struct {
        int column;
        const char *text;
    } refused[] = {{0, "abc"}, {0, "1..2"},    {0, "1e999"}, {0, "100000"},
                   {0, "-1"},  {1, "2000000"}, {1, "-5"},    {1, "1,5,0"}};
    for (const auto &r : refused) {
        EXPECT_FALSE(m.setData(m.index(0, r.column), QString::fromLatin1(r.text), Qt::EditRole))
            << r.text;
    }
    EXPECT_EQ(m.Levels()[0].Height, 3);
    EXPECT_EQ(m.Levels()[0].Area, 100);
    EXPECT_EQ(posts, 0);
    // "," is the decimal point as in every field.
    EXPECT_TRUE(m.setData(m.index(0, 0), QStringLiteral("2,7"), Qt::EditRole));
    EXPECT_EQ(m.Levels()[0].Height, 2.7L);
    EXPECT_TRUE(m.setData(m.index(0, 0), QStringLiteral("2.5"), Qt::EditRole));
    EXPECT_EQ(m.Levels()[0].Height, 2.5L);
    EXPECT_TRUE(m.setData(m.index(0, 1), QString(), Qt::EditRole)); // emptied: 0
    EXPECT_EQ(m.Levels()[0].Area, 0);
    EXPECT_EQ(posts, 3);
}

} // namespace
} // namespace calv::ui
