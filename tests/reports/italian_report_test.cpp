// The Italian report: the zone rows with EPi and its limit, the elements tested against their
// limit U, the information rows, the building's indicators on the information sheet, the batch
// file's Italian tables and the parts of the report.
#include "building/balance_pass.h"
#include "building/building.h"
#include "building/heated_zone.h"
#include "building/italian.h"
#include "core/element.h"
#include "datamodule/datamodule.h"
#include "envelope/envelope.h"
#include "reports/batch_file.h"
#include "reports/italian_report.h"
#include "reports/report_compose.h"
#include "reports/report_fill.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>
#include <pugixml.hpp>

#include <cmath>
#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;
using Z = TElemZoneHeated;

TEST(ItalianEfficiency, OfTheGeneratorInPercent) {
    // 75 + 3 log10 Pn [kW]; 100 where Pn is not positive or the formula would not give a
    // positive efficiency (below 10⁻²⁵ kW).
    const std::pair<double, double> cases[] = {{1, 75},     {10, 78}, {100, 81}, {1000, 84},
                                               {0.001, 66}, {0, 100}, {-5, 100}, {1e-30, 100}};
    for (const auto &[power, nu] : cases)
        EXPECT_NEAR(static_cast<double>(ItalianGeneratorEfficiencyPercent(power)), nu, 1e-9)
            << power;
}

class ItalianReport : public ::testing::Test {
protected:
    void Open(const std::string &file) {
        dm->CloseProject(false);
        ASSERT_TRUE(dm->OpenProject(file, 0));
        dm->SetNorm(5);
    }
    static std::string Fixture(const std::string &name) {
        return (fs::path(TestDataFolder()) / "reports" / name).string();
    }
    static std::string Example(const std::string &name) {
        return (fs::path(ExamplesFolder()) / name).string();
    }
    TElemZoneHeated &Zone(std::size_t n) {
        auto &building = dynamic_cast<TElemBuilding &>(*dm->Building());
        return dynamic_cast<TElemZoneHeated &>(*building.HeatedZones().at(n));
    }
    TElement &Element(const std::string &name) {
        return *TElement::FindByName(*dm->Building(), name, false);
    }
    const TReportFill &Fill(TReportOptions options = {}) {
        dm->ReportOptions = options;
        fill = FillReport(ReportProjectOf(*dm), ReportRequestOf(*dm), TReportPartRegistry());
        return *fill;
    }
    const TMemTable &Added(const char *name) {
        const TMemTable *t = fill->Tables.AddedTable(name);
        EXPECT_NE(t, nullptr) << name;
        return *t;
    }

    TReferenceDataModule data{"italian"};
    TdmCalvane *dm = data.Dm.get();
    std::optional<TReportFill> fill;
};

TEST_F(ItalianReport, ZoneRowInMegajoulesAndInKilowattHours) {
    Open(Example("house.bld"));
    TElemZoneHeated &zone = Zone(0);
    ASSERT_EQ(zone.Get(Z::DLGTypeBat), 1); // per m²
    long double envelope = 0;
    const double limitMJ = static_cast<double>(ItalianEPiLimit(TCalcPass(zone), zone, envelope));
    // Demand 360 MJ/m², 10 kW: ν = 75 + 3 = 78 %, FEP = 360 / 0.78 = 461.538 MJ/m²; in kWh
    // 100 and 128.205. Hot water 36 MJ/m² (10 kWh/m²) over the default efficiency
    // 0.85 × 0.95 × 0.85 = 0.686375: 52.449 MJ/m², 14.569 kWh/m².
    struct Case {
        bool Kwh;
        double CH, FEP, Qw, Qepw, Limit;
        const char *Dim;
    };
    const Case cases[] = {
        {false, 360, 461.5, 36, 52.4, std::round(limitMJ * 10) / 10, "[MJ/m\u00B2]"},
        {true, 100, 128.2, 10, 14.6, std::round(limitMJ / 3.6 * 10) / 10, "[kWh/m\u00B2]"},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Kwh);
        TMemTable table(ItalianZoneFields());
        long double hotWater = 36;
        const TItalianZoneFigures f =
            AddItalianZoneRow(TCalcPass(zone), table, zone, c.Kwh, 360, 10, hotWater);
        ASSERT_EQ(table.RowCount(), 1u);
        EXPECT_DOUBLE_EQ(table.AsFloat(0, "nu"), 78);
        EXPECT_DOUBLE_EQ(table.AsFloat(0, "CH"), c.CH);
        EXPECT_DOUBLE_EQ(table.AsFloat(0, "FEP"), c.FEP);
        EXPECT_DOUBLE_EQ(table.AsFloat(0, "FEPLimite"), c.Limit);
        EXPECT_DOUBLE_EQ(table.AsFloat(0, "Qw"), c.Qw);
        EXPECT_DOUBLE_EQ(table.AsFloat(0, "Qepw"), c.Qepw);
        EXPECT_EQ(table.AsString(0, "sDim"), c.Dim);
        EXPECT_FALSE(table.AsBoolean(0, "bOK"));
        EXPECT_EQ(table.AsBoolean(0, "bDim"), c.FEP <= c.Limit);
        // The caller's hot water comes back in the report's unit.
        EXPECT_NEAR(static_cast<double>(hotWater), c.Qw, 1e-12);
        EXPECT_FALSE(f.PerVolume);
        // Global primary energy adds the row's figures as stored, each to 0.1: FEP 461.5 +
        // Qepw 52.4 or 128.2 + 14.6, with the zone's storage loss and renewable share per m²
        // rounded likewise (the unrounded terms would give 513.987 or 142.774).
        const double unit = c.Kwh ? 3.6 : 1;
        const auto tenth = [](long double v) {
            return std::round(static_cast<double>(v) * 10) / 10;
        };
        const double qs = tenth(ItalianDHWStorageLossPerArea(zone) / unit);
        const double qfr = tenth(ItalianDHWRenewablePerArea(zone) / unit);
        EXPECT_DOUBLE_EQ(table.AsFloat(0, "Qs"), qs);
        EXPECT_DOUBLE_EQ(table.AsFloat(0, "Qfr"), qfr);
        EXPECT_NEAR(table.AsFloat(0, "PEg"), (c.Kwh ? 142.8 : 513.9) + qs - qfr, 1e-9);
        EXPECT_NEAR(table.AsFloat(0, "PEg"),
                    table.AsFloat(0, "FEP") + table.AsFloat(0, "Qepw") + table.AsFloat(0, "Qs") -
                        table.AsFloat(0, "Qsolar") - table.AsFloat(0, "Qfr"),
                    1e-9);
        EXPECT_TRUE(table.IsNull(0, "idHeatedZone"));
    }
}

TEST_F(ItalianReport, CategoriesWithLimitsPerVolumeAndAPowerOfNothing) {
    Open(Example("house.bld"));
    TElemZoneHeated &zone = Zone(0);
    zone.Set(Z::DLGTypeBat, 5); // "E.3"
    const double area = static_cast<double>(zone.EnergyReferenceArea());
    const double volume = static_cast<double>(zone.GrossVolume());
    ASSERT_GT(volume, 0);
    TMemTable table(ItalianZoneFields());
    long double hotWater = 0;
    // No power: ν 100, the primary energy is the demand; per m³ it is 360 × SRE / V.
    AddItalianZoneRow(TCalcPass(zone), table, zone, false, 360, 0, hotWater);
    EXPECT_DOUBLE_EQ(table.AsFloat(0, "nu"), 100);
    EXPECT_TRUE(table.AsBoolean(0, "bOK"));
    EXPECT_DOUBLE_EQ(table.AsFloat(0, "FEP"), std::round(360 * area / volume * 10) / 10);
    EXPECT_EQ(table.AsString(0, "sDim"), "[MJ/m\u00B3]");
    AddItalianZoneRow(TCalcPass(zone), table, zone, true, 360, 0, hotWater);
    EXPECT_EQ(table.AsString(1, "sDim"), "[kWh/m\u00B3]");
}

TEST_F(ItalianReport, ElementsAgainstAnotherHeatedSpaceAreNotTested) {
    Open(Fixture("two_zones.bld"));
    // U 3 exceeds every limit; "Paroi vers bas" and "Plancher sur bas" lie against the other
    // zone.
    for (const char *name : {"Paroi vers bas", "Plancher sur bas", "Mur sud haut"})
        Element(name).Set(TElemEnveloppe::U_Value, 3.0L);
    Fill();
    const TMemTable &tested = Added(ItalianTestTableName);
    ASSERT_EQ(tested.RowCount(), 1u);
    EXPECT_EQ(tested.AsString(0, "NameItem"), "Mur sud haut");
    EXPECT_NEAR(tested.AsFloat(0, "UValue"), 3, 1e-12);
    EXPECT_GT(tested.AsFloat(0, "UValueLimite"), 0);
    EXPECT_LT(tested.AsFloat(0, "UValueLimite"), 3);
    // Against a heated neighbouring building neither: nothing to test, one "OK" row.
    Element("Mur sud haut").Set(TElemEnveloppe::Against_P, 4);
    Fill();
    const TMemTable &none = Added(ItalianTestTableName);
    ASSERT_EQ(none.RowCount(), 1u);
    EXPECT_EQ(none.AsString(0, "NameItem"), "OK");
    EXPECT_TRUE(none.IsNull(0, "UValue"));
}

TEST_F(ItalianReport, TwoZonesTwoEqualInformationRowsAndTheBuildingsIndicators) {
    Open(Fixture("two_zones.bld"));
    // Both zones residential ("E.1 (1)"): their limits per m².
    Zone(0).Set(Z::DLGTypeBat, 1);
    Zone(1).Set(Z::DLGTypeBat, 1);
    dm->Building()->Set(TElemBuilding::UNIPotUtile, 24.0L);
    dm->Building()->Set(TElemBuilding::UNIEdificio2, 1);
    dm->Building()->Set(TElemBuilding::UNITipo, std::string(200, 't'));
    Fill();
    const TMemTable &info = Added(ItalianInfoTableName);
    ASSERT_EQ(info.RowCount(), 2u);
    for (std::size_t f = 0; f < info.FieldCount(); ++f)
        EXPECT_EQ(info.AsString(0, f), info.AsString(1, f)) << info.Field(f).name;
    EXPECT_TRUE(info.AsBoolean(0, "UNIEdificio2"));
    EXPECT_FALSE(info.AsBoolean(0, "UNIEdificio1"));
    EXPECT_EQ(info.AsString(0, "UNITipo").size(), 200u); // a text is never cut
    // 75 + 3 log10 24 = 75 + 3 × 1.3802112 = 79.140634; at 30 %: 75 + 3 log10 7.2 =
    // 75 + 3 × 0.8573325 = 77.571997.
    EXPECT_NEAR(info.AsFloat(0, "UNIRend100"), 79.140634, 1e-6);
    EXPECT_NEAR(info.AsFloat(0, "UNIRend30"), 77.571997, 1e-6);

    // Both zones per m²: the sheet's EPi is their SRE-weighted mean; per m³ the limit times
    // ΣSRE over the summed gross volume.
    const TMemTable &zones = Added(ItalianZoneTableName);
    ASSERT_EQ(zones.RowCount(), 2u);
    const TMemTable &sheet = fill->Tables[TReportTable::InformationSheet];
    double area = 0, fep = 0, limit = 0, volume = 0;
    for (std::size_t z = 0; z < 2; ++z) {
        area += zones.AsFloat(z, "SRE");
        fep += zones.AsFloat(z, "SRE") * zones.AsFloat(z, "FEP");
        limit += zones.AsFloat(z, "SRE") * zones.AsFloat(z, "FEPLimite");
        volume += static_cast<double>(Zone(z).GrossVolume());
    }
    EXPECT_NEAR(sheet.AsFloat(0, "FEP"), std::round(fep / area * 10) / 10, 1e-9);
    EXPECT_NEAR(sheet.AsFloat(0, "FEPLimite"), std::round(limit / area * 10) / 10, 1e-9);
    EXPECT_NEAR(sheet.AsFloat(0, "VolumeBrut"), volume, 1e-9);
    EXPECT_NEAR(sheet.AsFloat(0, "FEPLimiteVol"),
                std::round(sheet.AsFloat(0, "FEPLimite") * area / volume * 10) / 10, 1e-9);

    // The second zone per m³ ("E.3"): its row's EPi times V / SRE is its share per m².
    Zone(1).Set(Z::DLGTypeBat, 5);
    Fill();
    const TMemTable &mixed = Added(ItalianZoneTableName);
    ASSERT_TRUE(mixed.AsBoolean(1, "bOK"));
    const double v1 = static_cast<double>(Zone(1).GrossVolume());
    const double perArea =
        mixed.AsFloat(0, "SRE") * mixed.AsFloat(0, "FEP") + mixed.AsFloat(1, "FEP") * v1;
    EXPECT_NEAR(fill->Tables[TReportTable::InformationSheet].AsFloat(0, "FEP"),
                std::round(perArea / area * 10) / 10, 1e-9);
}

TEST_F(ItalianReport, BatchFileEndsWithTheThreeItalianTables) {
    Open(Example("house.bld"));
    Fill();
    pugi::xml_document xml;
    ASSERT_TRUE(xml.load_string(CalculusXmlText(fill->Tables).c_str()));
    std::vector<std::string> names;
    for (pugi::xml_node ta : xml.child("CalvaneCalculus").children("ta"))
        names.push_back(ta.attribute("name").value());
    ASSERT_EQ(names.size(), 27u);
    EXPECT_EQ(names[23], "E1");
    EXPECT_EQ(std::vector<std::string>(names.begin() + 24, names.end()),
              (std::vector<std::string>{"ItalieTestElement", "Italie", "ItalieInfo"}));
    // No Italian table under another standard.
    dm->SetNorm(4);
    Fill();
    EXPECT_EQ(fill->Tables.AddedTable(ItalianZoneTableName), nullptr);
}

TEST_F(ItalianReport, ReportOpensWithTheItalianCoverAndEndsWithItsAnnexes) {
    Open(Example("two_zones.bld"));
    TReportOptions italy;
    italy.AnnexItaly = true;
    Fill(italy);
    const TReportDocument doc =
        ComposeReportDocument(fill->Tables, ComposeChoiceOf(*dm, fill->Request),
                              ComposeTextsOf(*dm), TReportPartRegistry());
    std::vector<std::string> names;
    for (const TReportPart &p : doc.Parts)
        names.push_back(p.Name);
    ASSERT_GE(names.size(), 6u);
    EXPECT_EQ(names.front(), "frFirstCompareItaly2007");
    EXPECT_EQ(
        std::vector<std::string>(names.end() - 4, names.end()),
        (std::vector<std::string>{"frRelazionetecnica", "frEItalieAnnex", "frModels", "frLabel"}));
    // The cover: each zone's EPi beside its limit and the verdict.
    const std::string text = DocumentText(doc);
    const TMemTable &zones = Added(ItalianZoneTableName);
    for (std::size_t z = 0; z < zones.RowCount(); ++z) {
        const std::string fepThenLimit = "\t" + NumberText(zones.AsFloat(z, "FEP"), 1) + "\t" +
                                         NumberText(zones.AsFloat(z, "FEPLimite"), 1) + "\t";
        EXPECT_NE(text.find(zones.AsString(z, "ZoneName")), std::string::npos);
        EXPECT_NE(text.find(fepThenLimit), std::string::npos) << fepThenLimit;
    }
    // With the models of the annex.
    EXPECT_FALSE(fill->Tables[TReportTable::ModelsWindow].Empty());
}

} // namespace
} // namespace calv::test
