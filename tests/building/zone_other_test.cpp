#include "zone_fixture.h"

#include "building/balance_pass.h"

#include "core/toolbox/error.h"

#include <algorithm>

using namespace calv;
using namespace calv::test;

namespace {

class UnheatedZone : public ZoneFixture {
protected:
    UnheatedZone() { SetTemperatures(10); }
    template <class T = TElemZoneRoof> T &AddUnheated(TElementType kind = eltElemZoneRoof) {
        return Add<T>(kind, *building, "Comble");
    }
    // Fixed rates day = night, no occupancy: H_V = rate × area × c_air.
    static void SetFixedRates(TElemZoneOther &zone, long double rate, long double area) {
        zone.Set(TElemZone::Air_Change, 1);
        zone.Set(TElemZone::SAir_Change_Day, rate);
        zone.Set(TElemZone::SAir_Change_Night, rate);
        zone.Set(TElemZone::Occ_People, 0);
        zone.Set(TElemZoneOther::Area_B, area);
    }
    // An unheated roof space of 10 m³/h (H_V = 10 × 1220 / 3600 = 3.38889 W/K) with its roof
    // (H = 10 W/K, b = 0.5: 5 W/K towards outside) over a heated zone's ceiling (H = 20 W/K)
    // pointing to it.
    struct TRoofOverCeiling {
        TElemZoneRoof &Zone;
        TEnvelopeDouble &Roof;
        TEnvelopeDouble &Ceiling;
    };
    TRoofOverCeiling AddRoofOverCeiling() {
        auto &zone = AddUnheated();
        SetFixedRates(zone, 0.2L, 50);
        auto &roof = AddEnvelope(zone, "Toit");
        roof.H = 10;
        roof.B = 0.5L;
        auto &heated = AddHeated();
        auto &ceiling = AddEnvelope(heated, "Plafond");
        ceiling.H = 20;
        ceiling.SetReference(&zone);
        return {zone, roof, ceiling};
    }
};

TEST_F(UnheatedZone, NewZoneTakesItsOwnRateDefaults) {
    auto &zone = AddUnheated();
    EXPECT_EQ(zone.Get(TElemZone::Air_Change), 1);
    EXPECT_EQ(zone.Get(TElemZone::SAir_Change_Day), 0.5L);
    EXPECT_EQ(zone.Get(TElemZone::SAir_Change_Min), 0.5L);
    EXPECT_EQ(zone.Get(TElemZone::Capa_Th), 0);
    EXPECT_EQ(zone.Get(TElemZone::Shielding), 0);
}

TEST_F(UnheatedZone, ZonesOfEachKindKeepTheirOwnDefaultsWhenCreatedInTurn) {
    // Each kind's replaced defaults are parsed once and shared: zones created in turn must not
    // take the other kind's values, nor share a value that one of them changes.
    auto &roof1 = AddUnheated();
    auto &heated1 = Add<TElemZoneHeated>(eltElemZoneHeated, *building, "Chauffée");
    auto &roof2 = AddUnheated();
    auto &heated2 = Add<TElemZoneHeated>(eltElemZoneHeated, *building, "Chauffée 2");
    roof1.Set(TElemZone::SAir_Change_Day, 0.7L);
    heated1.Set(TElemZone::SAir_Change_Day, 0.9L);
    EXPECT_EQ(roof2.Get(TElemZone::SAir_Change_Day), 0.5L);
    EXPECT_EQ(heated2.Get(TElemZone::SAir_Change_Day), 0.3L);
    EXPECT_EQ(roof2.Get(TElemZone::Capa_Th), 0);
    EXPECT_EQ(heated2.Get(TElemZone::Capa_Th), 300);
    EXPECT_EQ(heated2.Get(TElemZone::Int_Temp), 20);
    EXPECT_EQ(roof2.Get(TElemZone::Shielding), 0);
    EXPECT_EQ(heated2.Get(TElemZone::Shielding), 2);
}

TEST_F(UnheatedZone, FixedRatesGiveTheVentilationCoefficient) {
    // Day 0.5 and night 0.5 m³/(h·m²) on 100 m², 8 h of use: q_use = q_off = 50 m³/h;
    // H_V = (50 × 8 + 50 × 16) / 24 × 1220 / 3600 = 50 × 1220 / 3600 = 16.944 W/K.
    for (TElementType kind : {eltElemZoneRoof, eltElemZoneBassment, eltElemZoneSerre,
                              eltElemZoneNotHeated, eltElemZoneDblSkin}) {
        auto &zone = Add<TElemZoneOther>(kind, *building, "Z");
        zone.Set(TElemZone::Air_Change, 1);
        zone.Set(TElemZone::SAir_Change_Day, 0.5L);
        zone.Set(TElemZone::SAir_Change_Night, 0.5L);
        zone.Set(TElemZone::Occ_People, 8);
        zone.Set(TElemZoneOther::Area_B, 100);
        EXPECT_NEAR(zone.VentilationCoefficient(1), 50 * AirCapacity0, 1e-12) << int(kind);
    }
}

TEST_F(UnheatedZone, TemperatureFollowingRateNeverFallsBelowTheMinimum) {
    // January 8 K below the annual mean of 10 °C (July 8 K above keeps the mean):
    // max(0.3, 0.5 − 8/28 = 0.2143) = 0.3 in January; 0.5 + 8/28 = 0.7857 in July.
    SetTemperatures(10);
    station->Te_Mth[1] = 2;
    station->Te_Mth[7] = 18;
    auto &zone = AddUnheated();
    zone.Set(TElemZone::Air_Change, 2);
    zone.Set(TElemZone::SAir_Change_Mean, 0.5L);
    zone.Set(TElemZone::SAir_Change_Min, 0.3L);
    EXPECT_NEAR(zone.VentilationRate(1), 0.3L, 1e-15);
    EXPECT_NEAR(zone.VentilationRate(7), 0.5L + 8.0L / 28, 1e-15);
    // On 40 m², 0 h of use: H_V = 40 × 0.7857 × c_air.
    zone.Set(TElemZoneOther::Area_B, 40);
    zone.Set(TElemZone::Occ_People, 0);
    EXPECT_NEAR(zone.VentilationCoefficient(7), 40 * (0.5L + 8.0L / 28) * AirCapacity0, 1e-12);

    // Without a mean rate, no air at all, whatever the minimum.
    zone.Set(TElemZone::SAir_Change_Mean, 0.00005L);
    EXPECT_EQ(zone.VentilationRate(1), 0);
}

TEST_F(UnheatedZone, SunspaceRateIsAFlowAndIgnoresTheMode) {
    SetTemperatures(10);
    auto &zone = AddUnheated<TElemZoneSerre>(eltElemZoneSerre);
    zone.Set(TElemZoneOther::Area_B, 20);
    zone.Set(TElemZone::SAir_Change_Mean, 0.5L);
    zone.Set(TElemZone::SAir_Change_Min, 0.3L);
    // Fixed mode still: the rate is 20 m² × max(0.3, 0.5 − 0) = 10 m³/h.
    EXPECT_NEAR(zone.VentilationRate(3), 10, 1e-15);
    // The fixed-mode coefficient uses the day and night rates alone, even without a mean rate.
    zone.Set(TElemZone::SAir_Change_Mean, 0);
    zone.Set(TElemZone::SAir_Change_Day, 1);
    zone.Set(TElemZone::SAir_Change_Night, 0.5L);
    zone.Set(TElemZone::Occ_People, 12);
    // (20 × 12 + 10 × 12) / 24 = 15 m³/h.
    EXPECT_NEAR(zone.VentilationCoefficient(3), 15 * AirCapacity0, 1e-12);
    // Monthly mode: the flow itself, (10 × 12 + 10 × 12) / 24 = 10 m³/h.
    zone.Set(TElemZone::Air_Change, 2);
    zone.Set(TElemZone::SAir_Change_Mean, 0.5L);
    EXPECT_NEAR(zone.VentilationCoefficient(3), 10 * AirCapacity0, 1e-12);
}

TEST_F(UnheatedZone, ElectricityGainsTakeTheFactorOfTheNormFamily) {
    // 100 m² × 36.5 MJ/m² × f × 31 / 365 = 310 f MJ in January.
    auto &zone = AddUnheated();
    zone.Set(TElemZoneOther::Area_B, 100);
    zone.Set(TElemZone::El_Cons, 36.5L);
    struct Case {
        int norm;
        long double expected;
    } cases[] = {{0, 248}, {1, 248}, {4, 217}, {5, 217}, {6, 248}};
    for (const auto &c : cases) {
        SetNorm(c.norm);
        EXPECT_NEAR(zone.ElectricityGains(1), c.expected, 1e-12) << c.norm;
    }
    // 2 persons × 10 h × 31 d × 90 W × 0.0036 = 200.88 MJ.
    zone.Set(TElemZone::People, 2);
    zone.Set(TElemZone::Occ_People, 10);
    EXPECT_NEAR(zone.PersonGains(1), 200.88L, 1e-12);
    EXPECT_NEAR(zone.HeatGains(1), 200.88L + 248, 1e-12);
}

TEST_F(UnheatedZone, BFactorWithoutEnvelopesIsOneWithVentilationAndZeroWithout) {
    auto &zone = AddUnheated();
    SetFixedRates(zone, 0.5L, 10);
    EXPECT_EQ(zone.BFactor(1), 1);
    SetFixedRates(zone, 0, 10);
    EXPECT_EQ(zone.BFactor(1), 0);
}

TEST_F(UnheatedZone, BFactorWeighsOwnEnvelopesAgainstReferringOnes) {
    auto [zone, roof, ceiling] = AddRoofOverCeiling();
    // b = (3.38889 + 5) / (3.38889 + 5 + 20) = 0.295499.
    const long double hv = 10 * AirCapacity0;
    EXPECT_NEAR(zone.BFactor(1), (hv + 5) / (hv + 25), 1e-15);
    EXPECT_NEAR(zone.BFactor(1), 0.295499L, 1e-6);

    // Referring envelopes with H = 0 only: b = 1.
    ceiling.H = 0;
    EXPECT_EQ(zone.BFactor(1), 1);
}

// In a calculation pass the envelopes around the zone are found once: the H of those beside it is
// kept for every month, the zone's own are asked their b-weighted H in each month; the next pass
// finds them again.
TEST_F(UnheatedZone, BFactorFindsTheEnvelopesOncePerPass) {
    auto [zone, roof, ceiling] = AddRoofOverCeiling();
    const long double hv = 10 * AirCapacity0;
    {
        TCalcPass pass(*building);
        // (H_V + 5) / (H_V + 5 + 20)
        EXPECT_NEAR(zone.BFactor(1), (hv + 5) / (hv + 25), 1e-15);
        ceiling.H = 0;
        roof.B = 1;
        // February: the roof's 10 W/K now, the 20 W/K beside kept: (H_V + 10) / (H_V + 30).
        EXPECT_NEAR(zone.BFactor(2), (hv + 10) / (hv + 30), 1e-15);
    }
    TCalcPass next(*building);
    EXPECT_EQ(zone.BFactor(2), 1);
}

TEST_F(UnheatedZone, BFactorIsWorkedOutOncePerPass) {
    // b = (H_V + 0.5 × 10) / (H_V + 5 + 20).
    auto [zone, roof, ceiling] = AddRoofOverCeiling();
    const long double hv = 10 * AirCapacity0;
    {
        TCalcPass pass(*building);
        EXPECT_NEAR(zone.BFactor(1), (hv + 5) / (hv + 25), 1e-15);
        // Inputs do not change during a pass: what it read stands.
        ceiling.H = 0;
        EXPECT_NEAR(zone.BFactor(1), (hv + 5) / (hv + 25), 1e-15);
    }
    {
        // The next pass reads them again: referring envelopes with H = 0 only, b = 1; then, with
        // the ceiling back, b = (H_V + 1 × 10) / (H_V + 10 + 20) in another month.
        TCalcPass pass(*building);
        EXPECT_EQ(zone.BFactor(1), 1);
    }
    ceiling.H = 20;
    roof.B = 1;
    TCalcPass pass(*building);
    EXPECT_NEAR(zone.BFactor(2), (hv + 10) / (hv + 30), 1e-15);
}

TEST_F(UnheatedZone, MonthTemperatureBalancesGainsAndBothSides) {
    SetTemperatures(0);
    auto &zone = AddUnheated();
    SetFixedRates(zone, 0.5L, 100); // H_V = 50 × 1220 / 3600 = 16.9444 W/K at T_e = 0 °C
    auto &roof = AddEnvelope(zone, "Toit");
    roof.H = 10; // b 1, 0 °C on the far side
    auto &window = AddWindow(roof, "Lucarne");
    window.Gains = 83.7L; // MJ in January: Φ = 83.7 / (0.0036 × 24 × 31) = 31.25 W
    auto &heated = AddHeated();
    auto &ceiling = AddEnvelope(heated, "Plafond");
    ceiling.Coupling = 20;
    ceiling.Inside = 20; // S_in = 400 W
    auto &ceilingWindow = AddWindow(ceiling, "Verrière");
    ceilingWindow.Gains = 1000; // gains of referring envelopes do not count
    ceiling.SetReference(&zone);
    // T = (31.25 + 400 + 0) / (20 + 16.9444 + 10) = 431.25 / 46.9444 = 9.186391 °C.
    EXPECT_NEAR(zone.MonthTemperature(1), 431.25L / (30 + 50 * AirCapacity0), 1e-12);
    EXPECT_NEAR(zone.MonthTemperature(1), 9.186391L, 1e-6);
}

TEST_F(UnheatedZone, MissingStationGivesACheckMessageAndZerosNotAnException) {
    SetBuilding("Station", "Nowhere");
    auto &zone = AddUnheated();
    zone.Set(TElemZone::Air_Change, 2);
    zone.Set(TElemZoneOther::Area_B, 50);
    zone.Set(TElemZoneOther::Volume_net, 120);
    AddEnvelope(zone, "Toit");
    TMessageList messages;
    EXPECT_NE(building->CheckTree(0, &messages), CheckReady);
    EXPECT_NE(std::find(messages.begin(), messages.end(),
                        "Bâtiment : Il n'y a pas de station météo definis"),
              messages.end());
    EXPECT_EQ(zone.VentilationRate(1), 0);
    EXPECT_EQ(zone.VentilationCoefficient(1), 0);
    EXPECT_NO_THROW(EXPECT_EQ(zone.MonthTemperature(1), 0));
}

TEST_F(UnheatedZone, LegacyAirChangeBecomesARatePerFloorArea) {
    // 1.5 1/h × 120 m³ / 50 m² = 3.6 m³/(h·m²).
    auto &zone = AddUnheated();
    EXPECT_TRUE(zone.ReadProperty("Air_Change_Day", "1.5"));
    EXPECT_TRUE(zone.ReadProperty("AIR_CHANGE_NIGHT", "x")); // unreadable: 0, left alone
    zone.Set(TElemZoneOther::Area_B, 50);
    zone.Set(TElemZoneOther::Volume_net, 120);
    zone.AfterLoadResolve();
    EXPECT_NEAR(zone.Get(TElemZone::SAir_Change_Day), 3.6L, 1e-15);
    EXPECT_EQ(zone.Get(TElemZone::SAir_Change_Night), 0.5L);
    // "air_change" is the current key of the rate mode, not a legacy one.
    EXPECT_TRUE(zone.ReadProperty("air_change", "2"));
    EXPECT_EQ(zone.Get(TElemZone::Air_Change), 2);
}

TEST_F(UnheatedZone, LegacyAreaKeysAndTheFileOnlyArea) {
    auto &zone = AddUnheated();
    EXPECT_TRUE(zone.ReadProperty("area", "12.5"));
    EXPECT_TRUE(zone.ReadProperty("G_AREA", "40"));
    EXPECT_EQ(zone.Get(TElemZoneOther::Area_E), 12.5L);
    EXPECT_EQ(zone.Get(TElemZoneOther::Area_B), 40);
    auto &other = Add<TElemZoneRoof>(eltElemZoneRoof, *building, "Autre");
    zone.CopyValuesTo(other);
    EXPECT_EQ(other.Get(TElemZoneOther::Area_B), 40);
    EXPECT_EQ(other.Get(TElemZoneOther::Area_E), 0); // kept out of copies
}

TEST_F(UnheatedZone, ChecksReportAreaEnvelopeAndVolume) {
    auto &zone = AddUnheated();
    TMessageList messages;
    EXPECT_TRUE(zone.CheckSelf(0, &messages));
    EXPECT_EQ(messages, (TMessageList{"SRE0 <= 0 dans Comble",
                                      "une enveloppe au moins doit être définit dans Comble",
                                      "Volume Net <= 0 dans Comble"}));
    // Without a list the first failure ends the check.
    EXPECT_TRUE(zone.CheckSelf(0, nullptr));

    zone.Set(TElemZoneOther::Area_B, 20);
    zone.Set(TElemZoneOther::Volume_net, 50);
    AddEnvelope(zone, "Toit");
    messages.clear();
    EXPECT_FALSE(zone.CheckSelf(0, &messages));
    EXPECT_TRUE(messages.empty());
}

TEST_F(UnheatedZone, UnderTheUkNormOnlyTheNormIsReported) {
    auto &roof = AddUnheated();
    TMessageList messages;
    EXPECT_TRUE(roof.CheckSelf(6, &messages));
    EXPECT_EQ(messages, TMessageList{"La norme UK SBEM Comparaison ne connait pas les éléments de "
                                     "type Comble non chauffé"});
    // The sunspace checks the norm only: an empty sunspace passes elsewhere.
    auto &sunspace = Add<TElemZoneSerre>(eltElemZoneSerre, *building, "Serre");
    EXPECT_FALSE(sunspace.CheckSelf(0, nullptr));
    EXPECT_TRUE(sunspace.CheckSelf(6, nullptr));
}

TEST_F(UnheatedZone, RelatesToAZoneWithChildrenOutsideIt) {
    auto &zone = AddUnheated();
    auto &heated = AddHeated();
    EXPECT_FALSE(zone.RelatesToZone(heated)); // no child
    AddEnvelope(heated, "Mur");
    EXPECT_TRUE(zone.RelatesToZone(heated));
    AddEnvelope(zone, "Toit");
    EXPECT_FALSE(zone.RelatesToZone(zone)); // every child lies inside it
}

TEST_F(UnheatedZone, KindsAnswerTheirAdjacencyCodes) {
    struct Case {
        TElementType kind;
        int code;
        bool library;
    } cases[] = {
        {eltElemZoneRoof, 83, false},     {eltElemZoneBassment, 83, false},
        {eltElemZoneNotHeated, 83, true}, {eltElemZoneSerre, 81, false},
        {eltElemZoneDblSkin, 82, false},  {eltElemZoneHeated, 8, false},
    };
    for (const auto &c : cases) {
        auto &zone = Add<TElemZone>(c.kind, *building, "Z");
        EXPECT_EQ(zone.AdjacencyCode(), c.code) << int(c.kind);
        EXPECT_EQ(zone.IsLibraryElement(), c.library) << int(c.kind);
    }
}

TEST_F(UnheatedZone, SummaryShowsVolumeAndArea) {
    auto &zone = AddUnheated();
    zone.Set(TElemZoneOther::Volume_net, 120.5L);
    zone.Set(TElemZoneOther::Area_B, 50);
    EXPECT_EQ(zone.HtmlSummary(), "<b>Volume net </b>120.5 [m³]<br><b>Surface brute de plancher : "
                                  "</b>50 [m²]");
}

} // namespace
