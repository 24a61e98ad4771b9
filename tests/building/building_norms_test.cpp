// What the building answers of the standard, the period, its children and its readiness.
#include "building/balance_pass.h"
#include "building_fixture.h"

#include "core/toolbox/error.h"
#include "refdata/ncm.h"

namespace calv::test {
namespace {

using BuildingNorms = BuildingFixture;

TEST_F(BuildingNorms, StandardAndFamily) {
    // Indexed by standard: 0 to 3 share family 0, and 4, 5 and 6 have one each. The loop runs to
    // NormCount, so a new standard needs an entry here.
    const int families[] = {0, 0, 0, 0, 1, 2, 3};
    for (int norm = 0; norm < NormCount; ++norm) {
        SetNorm(norm);
        // 9 is neither a standard nor a family, so an output that NormAndFamily leaves unwritten
        // shows up.
        std::uint8_t n = 9, f = 9;
        building->NormAndFamily(n, f);
        EXPECT_EQ(building->Norm(), norm);
        EXPECT_EQ(building->NormFamily(), families[norm]);
        EXPECT_EQ(n, norm);
        EXPECT_EQ(f, families[norm]);
    }
}

// Standards 1 to 3 are the proofs: they take the station's 482 m and months 1 to 12, whatever the
// building has entered. The others keep the building's own 820 m and its period from October to
// April, which runs over the end of the year, so the first month is greater than the last.
TEST_F(BuildingNorms, ProofUsesTheStationsAltitudeAndTheWholeYear) {
    building->Set(TElemBuilding::Station, std::string("Sion"));
    building->Set(TElemBuilding::Altitude, 820.0L);
    building->Set(TElemBuilding::period_First_Month, 10);
    building->Set(TElemBuilding::period_Last_Month, 4);
    struct Case {
        int norm;
        long double altitude;
        int first, last;
    } cases[] = {
        {0, 820, 10, 4}, {1, 482, 1, 12}, {2, 482, 1, 12}, {3, 482, 1, 12},
        {4, 820, 10, 4}, {5, 820, 10, 4}, {6, 820, 10, 4},
    };
    for (const auto &c : cases) {
        SetNorm(c.norm);
        EXPECT_EQ(building->CalcAltitude(), c.altitude) << c.norm;
        EXPECT_EQ(building->CalcFirstMonth(), c.first) << c.norm;
        EXPECT_EQ(building->CalcLastMonth(), c.last) << c.norm;
    }
}

TEST_F(BuildingNorms, UnknownStationIsACheckMessageNotAFailureOfTheQueries) {
    // With a heated zone present, the station is the only thing left to complain about.
    Add(eltElemZoneHeated, "Z");
    building->Set(TElemBuilding::Station, std::string("Atlantis"));
    SetNorm(1);
    // The proof takes the altitude from the station; an unknown one gives 0 instead of an
    // exception, and the missing station is left for CheckSelf to report.
    EXPECT_EQ(building->CalcAltitude(), 0);
    EXPECT_EQ(TElemBuilding::StationText(), "");
    TMessageList messages;
    // CheckSelf returns true when it finds a problem, and false when the building is ready.
    EXPECT_TRUE(building->CheckSelf(1, &messages));
    EXPECT_EQ(messages, (TMessageList{"Maison : Il n'y a pas de station météo definis"}));
    // Under the UK standard the station plays no part.
    Add(eltElemSysHVAC, "H");
    // The station is still unknown at this point, yet the check passes.
    EXPECT_FALSE(building->CheckSelf(6, nullptr));
}

TEST_F(BuildingNorms, StationTextIsTheCountryOfTheCurrentBuildingsStation) {
    building->Set(TElemBuilding::Station, std::string("Sion"));
    EXPECT_EQ(CurrentBuilding(), building);
    EXPECT_EQ(TElemBuilding::StationText(), "Suisse");
    // Asked of another building, the answer is still the current building's.
    auto other = TElement::CreateRoot(eltElemBuilding, "Autre");
    services.BuildingElement = other.get();
    // The new building keeps the default station Lausanne, which the fixture's list does not hold,
    // so there is no country to give.
    EXPECT_EQ(TElemBuilding::StationText(), "");
    services.BuildingElement = nullptr;
    EXPECT_EQ(CurrentBuilding(), nullptr);
    EXPECT_EQ(TElemBuilding::StationText(), "");
    services.BuildingElement = building;
}

TEST_F(BuildingNorms, ChildKindsFollowTheFamily) {
    const TElementType sia[] = {eltElemZoneHeated,    eltElemZoneRoof,    eltElemZoneSerre,
                                eltElemZoneNotHeated, eltElemZoneDblSkin, eltElemZoneBassment,
                                eltElemZoneOther,     eltElemSolarCaptor, eltElemSolarStock};
    const TElementType sbem[] = {eltElemZoneHeated, eltElemSolarCaptor, eltElemSysHotWater,
                                 eltElemSysHVAC,    eltElemSysPhotoV,   eltElemSysWind,
                                 eltElemSysCHP};
    // Every kind is tried under every standard, so a kind that is missing from a list is proven
    // refused, not just left untested.
    for (int norm = 0; norm < NormCount; ++norm)
        for (int k = 0; k < ElementTypeCount; ++k) {
            const auto kind = static_cast<TElementType>(k);
            // The conditional yields a temporary vector; binding it to a const reference keeps it
            // alive until the end of the loop body.
            const auto &list = norm == NormSbem
                                   ? std::vector<TElementType>(std::begin(sbem), std::end(sbem))
                                   : std::vector<TElementType>(std::begin(sia), std::end(sia));
            const bool expected = std::find(list.begin(), list.end(), kind) != list.end();
            EXPECT_EQ(building->AcceptsChildKind(norm, kind), expected) << norm << " " << k;
        }
    // AcceptsChildKind is told the standard, whereas CanAddChild follows the one the services
    // report, so the test changes it there and not on the building.
    services.NormIndexValue = 6;
    EXPECT_FALSE(building->CanAddChild(eltElemSolarStock));
    EXPECT_TRUE(building->CanAddChild(eltElemSysHVAC));
    services.NormIndexValue = 0;
    EXPECT_FALSE(building->CanAddChild(eltElemSysHotWater));
    // No kind at all is refused too.
    EXPECT_FALSE(building->CanAddChild(std::nullopt));
}

TEST_F(BuildingNorms, OneSolarStorageAndOneChpEvenWhenTheFirstIsInTheTrash) {
    services.NormIndexValue = 0;
    EXPECT_TRUE(building->CanAddChild(eltElemSolarStock));
    TElement &stock = Add(eltElemSolarStock, "Stock");
    EXPECT_FALSE(building->CanAddChild(eltElemSolarStock));
    stock.MoveToTrash();
    // If the move had failed, the next check would pass merely because the storage was still
    // active.
    ASSERT_TRUE(stock.IsInTrash());
    EXPECT_FALSE(building->CanAddChild(eltElemSolarStock));
    EXPECT_TRUE(building->CanAddChild(eltElemSolarCaptor));
    Add(eltElemSolarCaptor, "C1");
    // Collectors have no such limit: a second one may follow the first.
    EXPECT_TRUE(building->CanAddChild(eltElemSolarCaptor));

    services.NormIndexValue = 6;
    EXPECT_TRUE(building->CanAddChild(eltElemSysCHP));
    Add(eltElemSysCHP, "CHP").MoveToTrash();
    EXPECT_FALSE(building->CanAddChild(eltElemSysCHP));
}

TEST_F(BuildingNorms, HeatedZonesAreTheActiveDirectChildrenInOrder) {
    TElement &z1 = Add(eltElemZoneHeated, "Z1");
    Add(eltElemZoneRoof, "Comble");
    TElement &z2 = Add(eltElemZoneHeated, "Z2");
    Add(eltElemZoneHeated, "Z3").MoveToTrash();
    TElement::Create(eltElemZoneHeated, z1, "Z1.1"); // deeper: not the building's
    // The comparison covers the order too, which is the order of creation. Z3 is in the trash and
    // Z1.1 lies one level deeper, so both are missing.
    EXPECT_EQ(building->HeatedZones(), (TElementList{&z1, &z2}));
    // Counting a tree starts from zero at the building.
    TKindCounts counts;
    // Old content in every slot shows whether the count resets the array before adding to it.
    counts.fill(5);
    building->CountKindsInTree(counts);
    EXPECT_EQ(counts[eltElemBuilding], 1);
    // Z1, Z2 and the nested Z1.1. Unlike HeatedZones(), the count goes down the whole tree, but it
    // also passes over the trashed Z3.
    EXPECT_EQ(counts[eltElemZoneHeated], 3);
    EXPECT_EQ(counts[eltElemZoneRoof], 1);
    EXPECT_EQ(counts[eltElemItemWindow], 0);
}

TEST_F(BuildingNorms, ChecksWithAndWithoutAMessageList) {
    building->Set(TElemBuilding::Station, std::string("Sion"));
    // No heated zone: fails under every standard.
    for (int norm = 0; norm < NormCount; ++norm)
        EXPECT_TRUE(building->CheckSelf(norm, nullptr)) << norm;
    // Under the UK standard all three messages when a list is given.
    TMessageList messages;
    building->Set(TElemBuilding::SBEMCompliance, std::string("nothing"));
    // The check goes on after the first problem, so the list receives all three messages, in this
    // order.
    EXPECT_TRUE(building->CheckSelf(6, &messages));
    EXPECT_EQ(messages, (TMessageList{"Maison : Il faut au minimum une zone chauffée",
                                      "Invalid Compliance document in Maison",
                                      "At least one HVAC is needed in Maison"}));

    // Five zones, one more than the limit of four that the Minergie and E1 checks allow.
    for (int i = 1; i <= 5; ++i)
        Add(eltElemZoneHeated, "Z" + std::to_string(i));
    messages.clear();
    EXPECT_TRUE(building->CheckSelf(2, &messages));
    EXPECT_EQ(messages, (TMessageList{"Maison : Minergie permet au maximum 4 zones chauffées"}));
    // The E1 report limits the zones under the SIA family only when it is asked for.
    EXPECT_FALSE(building->CheckSelf(0, nullptr));
    services.ReportE1Value = true;
    messages.clear();
    EXPECT_TRUE(building->CheckSelf(0, &messages));
    EXPECT_EQ(messages,
              (TMessageList{"Maison : Le formulaire E1 permet au maximum 4 zones chauffées"}));
    // The E1 report is still asked for here, but its limit does not reach standard 4, which is
    // outside the SIA family.
    EXPECT_FALSE(building->CheckSelf(4, nullptr));
    // Trashed zones do not count.
    building->GetChild(4)->MoveToTrash();
    // Four active zones remain, and the limit itself is still allowed.
    EXPECT_FALSE(building->CheckSelf(0, nullptr));
    EXPECT_FALSE(building->CheckSelf(3, nullptr));
}

TEST_F(BuildingNorms, UkChecksLookTheIdentifiersUp) {
    Add(eltElemZoneHeated, "Z");
    Add(eltElemSysHVAC, "H");
    // The default identifiers pass, although that of the power factor is "0", which its index
    // query reports as not found. The building type gets no such tolerance below.
    EXPECT_FALSE(building->CheckSelf(6, nullptr));
    // Identifiers are found in any letter case.
    building->Set(TElemBuilding::SBEMBldType, std::string("b034eac3-c774-48dd-86e4-2dfef8d2b7b2"));
    EXPECT_FALSE(building->CheckSelf(6, nullptr));
    building->Set(TElemBuilding::SBEMBldType, std::string("0"));
    TMessageList messages;
    EXPECT_TRUE(building->CheckSelf(6, &messages));
    EXPECT_EQ(messages, (TMessageList{"Invalid building type in Maison"}));
    // Under the other standards the UK identifiers play no part.
    building->Set(TElemBuilding::Station, std::string("Sion"));
    // The building type is still the invalid "0". The station had to be set first, because this
    // standard does need a known one.
    EXPECT_FALSE(building->CheckSelf(4, nullptr));
}

TEST_F(BuildingNorms, MinergiePWeatherValues) {
    building->Set(TElemBuilding::MinergiePWetter,
                  {-8, 10, 20, 30, 40, 50, -12, 11, 21, 31, 41, 51.5L});
    EXPECT_EQ(building->MinergiePWetterValue(0), -8);
    EXPECT_EQ(building->MinergiePWetterValue(11), 51.5L);
    // Valid positions run from 0 to 11. Outside them, or when the list is empty as below, the
    // answer is 0 and not an error, so a caller cannot tell a missing value from a real 0.
    EXPECT_EQ(building->MinergiePWetterValue(12), 0);
    EXPECT_EQ(building->MinergiePWetterValue(-1), 0);
    building->Set(TElemBuilding::MinergiePWetter, {});
    EXPECT_EQ(building->MinergiePWetterValue(0), 0);
}

TEST_F(BuildingNorms, DefaultJunctionPsi) {
    EXPECT_EQ(building->DefaultJunctionPsi(1), 1.15L);
    building->Set(TElemBuilding::SBEMJNCT_WALL_GRND_MCMCRMA, 1);
    // A flag of 1 halves the default: 1.15 / 2 = 0.575.
    EXPECT_EQ(building->DefaultJunctionPsi(1), 0.575L);
    EXPECT_EQ(building->DefaultJunctionPsiText(1), "0.575");
    // A flag of 2 does not halve.
    building->Set(TElemBuilding::SBEMJNCT_WALL_GRND_MCMCRMA, 2);
    EXPECT_EQ(building->DefaultJunctionPsi(1), 1.15L);
    // The wall/wall flag without metal cladding is a real.
    EXPECT_EQ(building->DefaultJunctionPsi(10), 0.09L);
    building->Set(TElemBuilding::SBEMJNCT_WALL_WALLMCRMA, 1.0L);
    // The real flag works like the integer ones: 0.09 / 2 = 0.045.
    EXPECT_EQ(building->DefaultJunctionPsi(10), 0.045L);
    // Each position has its own flag: 6 jamb with metal cladding, 14 jamb without.
    building->Set(TElemBuilding::SBEMJNCT_JAMBMCRMA, 1);
    EXPECT_EQ(building->DefaultJunctionPsi(14), 0.1L);
    // The flag just set belongs to position 14, so the jamb with metal cladding keeps its full
    // value.
    EXPECT_EQ(building->DefaultJunctionPsi(6), 1.27L);
    EXPECT_EQ(building->DefaultJunctionPsi(0), 0.6L);
    // A position without a junction answers 0 instead of failing, be it a gap in the numbering
    // (7), past the end (15) or negative.
    for (int position : {7, 15, -1})
        EXPECT_EQ(building->DefaultJunctionPsi(position), 0) << position;
}

TEST_F(BuildingNorms, UkIdentifiersByTableIndex) {
    // Starts as true, so the first query has to clear it and cannot just leave it alone.
    bool notFound = true;
    EXPECT_EQ(building->GetSBEMComplianceIndex(notFound), 0);
    // Index 0 is a real entry here but also what comes back when nothing is found, as the power
    // factor shows next; only the flag tells the two apart.
    EXPECT_FALSE(notFound);
    // The default "0" of the power factor is no identifier.
    EXPECT_EQ(building->GetSBEMElecPowerFactorIndex(notFound), 0);
    EXPECT_TRUE(notFound);
    building->SetSBEMElecPowerFactorIndex(2, TSet::Modified);
    EXPECT_EQ(building->GetSBEMElecPowerFactorIndex(notFound), 2);
    EXPECT_FALSE(notFound);
    EXPECT_TRUE(building->Modified());
    building->SetSBEMBldTypeIndex(3);
    // The setter takes a table index but stores the identifier found there, so the field holds the
    // same text as one set directly.
    EXPECT_EQ(building->Get(TElemBuilding::SBEMBldType), NCMIdAt(NCMTable::BldType, 3));
    EXPECT_EQ(building->GetSBEMBldTypeIndex(notFound), 3);
    building->SetSBEMWeatherIndex(14);
    EXPECT_EQ(building->Get(TElemBuilding::SBEMWeather), NCMIdAt(NCMTable::Weather, 14));
    EXPECT_THROW(building->SetSBEMBRStageIndex(2), Error);
}

TEST_F(BuildingNorms, ZoneImportReadsTheBlocksOfAnotherBuilding) {
    // The model has to be known to the services before the import, because a zone block names its
    // model by GUID.
    services.Models.push_back(TElement::CreateModel(eltElemZoneHeated, "Logement type"));
    TElement &model = *services.Models.back();
    // The text holds lines of the other building, two zone blocks (one opened in lower case), a
    // line that is no block, the END that closes the building, and a further zone block that must
    // stay unread.
    TLineSource file({"  Name = Autre", "  Station = Bern", "  BEGIN ZHABIT", "    Name = Importée",
                      "  END", "  begin ZHABIT = " + model.Guid(), "    Name = Du modèle", "  END",
                      "  STOCK", "END", "  BEGIN ZHABIT", "  END"});
    LoadChildElements(*building, file);
    // Stops the test here if the count is wrong, as the lines below reach for both children.
    ASSERT_EQ(building->ChildCount(), 2);
    EXPECT_EQ(building->GetChild(0)->Name(), "Importée");
    EXPECT_EQ(building->GetChild(1)->Model(), &model);
    // The building's own lines are not taken, and reading stops at the block's END.
    EXPECT_EQ(building->Get(TElemBuilding::Station), "Lausanne");
    EXPECT_FALSE(file.AtEnd());

    // An unknown keyword fails; what was read before it stays.
    TLineSource bad({"BEGIN ZHABIT", "  Name = Avant", "END", "BEGIN FENETRE", "END", "END"});
    try {
        LoadChildElements(*building, bad);
        // Reached only when no exception came; without it the test would pass silently.
        ADD_FAILURE() << "no error";
    } catch (const Error &e) {
        // Searches for the part that names the keyword, so the message may carry more text around
        // it. The spelling has to match the program's own.
        EXPECT_NE(std::string(e.what()).find("Elément \"FENETRE\" inconu"), std::string::npos)
            << e.what();
    }
    // The two zones of the first import plus "Avant": a failed import does not undo what it has
    // already added.
    EXPECT_EQ(building->ChildCount(), 3);
}

TEST_F(BuildingNorms, TotalHeatingPowerOfABuildingWithoutHeatedZonesIsZero) {
    // The default station is missing from the fixture's list, which would make a zone's heating
    // power throw; without zones the sum is simply 0.
    EXPECT_EQ(building->TotalHeatingPower(TCalcPass(*building)), 0);
}

TEST_F(BuildingNorms, KindIsRegisteredWithItsEditorAndName) {
    EXPECT_EQ(building->ElementType(), eltElemBuilding);
    EXPECT_EQ(building->EditorFormClass(), "TfmBuilding");
    EXPECT_EQ(building->DisplayName(), "Bâtiment");
    EXPECT_EQ(building->Variation.Active, 0);
    // −1 lies outside the standards 0 to 6, so it cannot be mistaken for one of them.
    EXPECT_EQ(building->LegacyDefaultNorm, -1);
}

} // namespace
} // namespace calv::test
