// Projects holding HVAC systems through the data module: saved and opened again unchanged, a
// system linked to a model, a damaged block, and the SIA 380/4 names in every language.
#include "core/model_list.h"
#include "core/services.h"
#include "core/toolbox/helpers.h"
#include "datamodule/datamodule.h"
#include "support/shipped_datamodule.h"
#include "systems/hvac.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <sstream>

namespace calv::test {
namespace {

namespace fs = std::filesystem;
using H = TElemSysHVAC;

constexpr int LanguageEnglish = 2;

// The file without its date line, which a save writes anew.
std::string WithoutDate(const std::string &text) {
    std::istringstream in(text);
    std::string out;
    for (std::string line; std::getline(in, line);)
        if (line.rfind("WRITEN_DATE=", 0) != 0)
            out += line + "\n";
    return out;
}

class HvacProject : public ::testing::Test {
protected:
    H &System(const std::string &name) {
        auto *h = KindCast<H>(TElement::FindByName(*dm->Building(), name, false));
        EXPECT_NE(h, nullptr) << name;
        return *h;
    }

    TShippedDataModule shipped{"hvacproject", true};
    TempFolder &tmp = shipped.Tmp;
    std::unique_ptr<TdmCalvane> &dm = shipped.Dm;
};

TEST_F(HvacProject, SystemsAndTheirModelSurviveTwoSaves) {
    ASSERT_TRUE(dm->OpenProject(ExamplesFolder() + "/uk_office.bld", 0));
    // A third system linked to a model made from the VAV, with one value of its own.
    H &third = static_cast<H &>(System("Single-duct VAV").Duplicate(*dm->Building()));
    dm->Models().AddModelFrom(third);
    third.Set(H::Multiplier, 2);
    const std::string thirdName = third.Name();
    // Saved, then opened and saved again twice under that name (the file names its own path).
    const std::string file = tmp.File("office.bld");
    ASSERT_TRUE(dm->SaveProject(file));
    ASSERT_TRUE(dm->OpenProject(file, 0));
    ASSERT_TRUE(dm->SaveProject(file));
    const std::string first = ReadBytes(file);
    ASSERT_TRUE(dm->OpenProject(file, 0));
    ASSERT_TRUE(dm->SaveProject(file));
    const std::string second = ReadBytes(file);
    const std::string diff = FirstDifference(WithoutDate(first), WithoutDate(second));
    EXPECT_TRUE(diff.empty()) << diff;

    // The linked system inherits all but its multiplier: "." in its block.
    EXPECT_NE(second.find("    Multiplier       = 2\r\n    SBEMAHUCENLeakage= .\r\n"),
              std::string::npos);
    H &linked = System(thirdName);
    ASSERT_NE(linked.Model(), nullptr);
    EXPECT_EQ(linked.Get(H::Multiplier), 2);
    EXPECT_EQ(linked.GetSBEMChoiceIndexes().ChillerType, 1);
    EXPECT_NEAR(static_cast<double>(
                    linked.ComputeSBEMEfficiencies(linked.GetSBEMChoiceIndexes()).CoolSSEER),
                1.3986 / 1.00756, 1e-12);
    EXPECT_TRUE(dm->CheckMessages().empty());
}

TEST_F(HvacProject, DamagedBlockReadsWithDefaultsAndIsReported) {
    const std::string file = TestDataFolder() + "/projects/hvac_damaged.bld";
    ASSERT_TRUE(dm->OpenProject(file, 0));
    H &h = System("Damaged system");
    bool notFound = false;
    EXPECT_EQ(h.GetBoilerDateIndex(notFound), 0); // 99
    EXPECT_TRUE(notFound);
    EXPECT_EQ(h.Get(H::Multiplier), 1);                                // "two"
    EXPECT_EQ(static_cast<double>(h.Get(H::SBEMHeatEfficiency)), 0.0); // "0,8"
    EXPECT_EQ(static_cast<double>(h.Get(H::SBEMSpecificFanPower)), 0.0);
    EXPECT_EQ(h.GetSIAFuelIndex(notFound), 0); // a distribution kind
    EXPECT_TRUE(notFound);
    EXPECT_NEAR(static_cast<double>(h.GetLeakageFactor()), 0.21, 1e-15); // "Class B", a name

    // The other standards leave the system alone; the UK one reports it.
    const TAString swiss = dm->CheckMessages();
    EXPECT_TRUE(std::none_of(swiss.begin(), swiss.end(), [](const std::string &m) {
        return m.find("Damaged system") != std::string::npos;
    }));
    dm->ApplyLanguage(LanguageEnglish);
    dm->SetNorm(6);
    const TAString uk = dm->CheckMessages();
    for (const char *expected : {
             "Missing HVACType in Damaged system",
             "Missing heat generator in Damaged system", // an air heater on radiators
             "Missing fuel in Damaged system",           // "Oil" is a name
             "Missing Heat ECA list in Damaged system",
             "Heat generator seasonal efficiency <= 0 in Damaged system",
         })
        EXPECT_NE(std::find(uk.begin(), uk.end(), expected), uk.end()) << expected;
    // Its figures are those of the first type's defaults.
    const THVACEfficiencies f = h.ComputeSBEMEfficiencies(h.GetSBEMChoiceIndexes());
    EXPECT_EQ(static_cast<double>(f.SeffTable), 0.5); // an air heater: no entry of type 0
}

TEST_F(HvacProject, SiaNamesAreTranslatedUnderTheirEnumerationNames) {
    struct Case {
        int language;
        const char *carrier;      // SIAFuelElectricity
        const char *distribution; // SIACircHeatIsol20
        const char *collector;    // VideCaptor
    };
    const Case cases[] = {
        {0, "Électricité", "Circulation d'eau chaude ou conduites chauffées, isolation 20 mm",
         "Capteurs sous vide"},
        {1, "Elektrizität", "Warmwasserzirkulation oder beheizte Leitungen, Dämmung 20 mm",
         "Vakuumröhrenkollektoren"},
        {2, "Electricity", "Hot water circulation or heated pipes, 20 mm insulation",
         "Evacuated tube collectors"},
        {3, "Elettricità", "Circolazione di acqua calda o condotte riscaldate, isolamento 20 mm",
         "Collettori sottovuoto"},
    };
    for (const Case &k : cases) {
        dm->ApplyLanguage(k.language);
        TEnumNames carriers, distributions, collectors;
        dm->FillEnumNames(carriers, SIAFuelTypeKeys, SIAFuelNames);
        dm->FillEnumNames(distributions, SIAHeatCirculationKeys, SIAHeatCirculationNames);
        dm->FillEnumNames(collectors, SIASolarCaptorKeys, SIASolarCaptorNames);
        ASSERT_EQ(carriers.size(), 24u);
        EXPECT_EQ(carriers[SIAFuelElectricity].first, k.carrier);
        EXPECT_EQ(carriers[SIAFuelElectricity].second, SIAFuelElectricity);
        EXPECT_EQ(distributions[SIACircHeatIsol20].first, k.distribution);
        EXPECT_EQ(collectors[VideCaptor].first, k.collector);
        // Every carrier has a text of its own in every language.
        for (std::size_t i = 0; i + 1 < carriers.size(); ++i)
            EXPECT_NE(carriers[i].first, carriers[i + 1].first) << k.language << " " << i;
    }
}

} // namespace
} // namespace calv::test
