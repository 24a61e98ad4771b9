// What the printed report says beside its numbers: every head and label carries the unit of the
// value it prints (under the kWh option too), a limit the standard does not have prints "–",
// each value keeps the decimals it holds, totals agree with the calculation at the printed
// decimal, and the orientation heads, the totals and the month names speak the report's
// language. The reports are composed as `calvane-cli report` composes them.
#include "commands/calc_command.h"
#include "commands/report_command.h"
#include "reports/report_document.h"
#include "reports/report_parts.h"
#include "support/report_command.h"
#include "support/shipped_datamodule.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <cmath>
#include <filesystem>
#include <optional>
#include <set>
#include <sstream>
#include <string>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

const char *const Examples[] = {"house", "two_zones", "solar_house", "uk_office"};

bool Contains(const std::string &text, const std::string &part) {
    return text.find(part) != std::string::npos;
}

// The tables and grids of a document in their order, conditional blocks that show included.
struct TBlocks {
    std::vector<const TBlock *> All;
    std::vector<const TTable *> Tables;
    std::vector<const std::vector<std::pair<std::string, std::string>> *> Grids;
};

void Collect(const std::vector<TBlock> &blocks, TBlocks &out) {
    for (const TBlock &b : blocks) {
        if (b.Kind == TBlockKind::Conditional) {
            if (b.Show)
                Collect(b.Children, out);
            continue;
        }
        out.All.push_back(&b);
        if (b.Kind == TBlockKind::Table)
            out.Tables.push_back(&b.Table);
        if (b.Kind == TBlockKind::Grid)
            out.Grids.push_back(&b.Grid);
    }
}

TBlocks BlocksOf(const TReportDocument &doc) {
    TBlocks out;
    for (const TReportPart &p : doc.Parts)
        Collect(p.Blocks, out);
    return out;
}

// The tables that follow the heading starting with `start`, up to the next level-2 heading.
std::vector<const TTable *> TablesOfSection(const TReportDocument &doc, const std::string &start) {
    std::vector<const TTable *> out;
    bool inside = false;
    for (const TBlock *b : BlocksOf(doc).All) {
        if (b->Kind == TBlockKind::Heading && b->Level <= 2)
            inside = b->Text.rfind(start, 0) == 0;
        else if (inside && b->Kind == TBlockKind::Table)
            out.push_back(&b->Table);
    }
    return out;
}

std::optional<double> Number(const std::string &text) {
    if (text.empty())
        return std::nullopt;
    std::size_t used = 0;
    try {
        const double v = std::stod(text, &used);
        if (used != text.size())
            return std::nullopt;
        return v;
    } catch (const std::exception &) {
        return std::nullopt;
    }
}

int Decimals(const std::string &text) {
    const auto dot = text.find('.');
    return dot == std::string::npos ? 0 : static_cast<int>(text.size() - dot - 1);
}

// The column of a table whose head starts with `head`; -1 when none does.
int Column(const TTable &t, const std::string &head) {
    for (std::size_t c = 0; c < t.Columns.size(); ++c)
        if (t.Columns[c].Header.rfind(head, 0) == 0)
            return static_cast<int>(c);
    return -1;
}

const TTableRow *TotalRow(const TTable &t) {
    for (const TTableRow &r : t.Rows)
        if (r.Kind == TRowKind::Total)
            return &r;
    return nullptr;
}

std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> out;
    std::istringstream in(line);
    std::string field;
    while (std::getline(in, field, '\t'))
        out.push_back(field);
    return out;
}

class PrintedReport : public ::testing::Test {
protected:
    static std::string Example(const std::string &name) {
        return (fs::path(ExamplesFolder()) / (name + ".bld")).string();
    }

    // The document `calvane-cli report` composes; by default with the E1 form under the proof,
    // whose parts this program has.
    TReportDocument Compose(const std::string &file, int norm,
                            const std::optional<std::string> &options = std::string("e1"),
                            int language = LanguageFrench) {
        return ReportOfCommand(*dm, file, norm, options, language, data.Tmp.File("report.pdf"));
    }

    // The lines of `calvane-cli calc` up to its "Total", split at the tabs.
    std::vector<std::vector<std::string>> Calc(const std::string &file, int norm) {
        TCalcOptions o;
        o.Norm = norm;
        std::ostringstream out, err;
        EXPECT_EQ(RunCalc(*dm, file, o, out, err), 0) << err.str();
        std::vector<std::vector<std::string>> lines;
        std::istringstream in(out.str());
        std::string line;
        while (std::getline(in, line)) {
            lines.push_back(Fields(line));
            if (lines.back().front() == "Total")
                break;
        }
        return lines;
    }

    TReferenceDataModule data{"units"};
    TdmCalvane *dm = data.Dm.get();
};

// ---- the kWh option ---------------------------------------------------------------------------

// Under the comparison norms the option converts every figure printed under a [kWh…] head or
// label from MJ (÷ 3.6) and leaves every other figure as it is; under the other norms it
// changes nothing.
TEST_F(PrintedReport, KwhHeadsHoldTheMjValueOverThreePointSix) {
    for (const char *example : Examples) {
        for (int norm : {0, 1, 2, 3, 4, 5}) {
            SCOPED_TRACE(std::string(example) + " norm " + std::to_string(norm));
            if (!ReportIsBuilt(norm, "kwh"))
                continue;
            const TReportDocument mj = Compose(Example(example), norm, "");
            const TReportDocument kwh = Compose(Example(example), norm, "kwh");
            if (norm >= 1 && norm <= 3) {
                EXPECT_EQ(DocumentText(kwh), DocumentText(mj));
                continue;
            }
            const TBlocks a = BlocksOf(mj), b = BlocksOf(kwh);
            ASSERT_EQ(a.Tables.size(), b.Tables.size());
            ASSERT_EQ(a.Grids.size(), b.Grids.size());
            int converted = 0;
            // A value in kWh against the same in MJ, each rounded to its printed decimals.
            const auto expectConverted = [&](const std::string &inKwh, const std::string &inMj,
                                             const std::string &where) {
                const auto k = Number(inKwh), m = Number(inMj);
                if (!k || !m) {
                    EXPECT_EQ(inKwh, inMj) << where;
                    return;
                }
                const double tolerance = 0.5 * std::pow(10, -Decimals(inKwh)) +
                                         0.5 * std::pow(10, -Decimals(inMj)) / 3.6 + 1e-9;
                EXPECT_NEAR(*k, *m / 3.6, tolerance) << where << ": " << inKwh << " / " << inMj;
                ++converted;
            };
            for (std::size_t t = 0; t < a.Tables.size(); ++t) {
                const TTable &x = *a.Tables[t], &y = *b.Tables[t];
                ASSERT_EQ(x.Columns.size(), y.Columns.size());
                ASSERT_EQ(x.Rows.size(), y.Rows.size());
                for (std::size_t c = 0; c < y.Columns.size(); ++c) {
                    const std::string &head = y.Columns[c].Header;
                    const bool inKwh = Contains(head, "kWh");
                    if (inKwh) {
                        EXPECT_TRUE(Contains(x.Columns[c].Header, "MJ")) << head;
                    } else {
                        EXPECT_EQ(head, x.Columns[c].Header);
                    }
                    for (std::size_t r = 0; r < y.Rows.size(); ++r) {
                        if (c >= y.Rows[r].Cells.size())
                            continue;
                        if (inKwh) {
                            expectConverted(y.Rows[r].Cells[c], x.Rows[r].Cells[c], head);
                        } else {
                            EXPECT_EQ(y.Rows[r].Cells[c], x.Rows[r].Cells[c]) << head;
                        }
                    }
                }
            }
            for (std::size_t g = 0; g < a.Grids.size(); ++g) {
                ASSERT_EQ(a.Grids[g]->size(), b.Grids[g]->size());
                for (std::size_t l = 0; l < b.Grids[g]->size(); ++l) {
                    const auto &[key, value] = (*b.Grids[g])[l];
                    if (Contains(key, "kWh")) {
                        expectConverted(value, (*a.Grids[g])[l].second, key);
                    } else {
                        EXPECT_EQ(value, (*a.Grids[g])[l].second) << key;
                    }
                }
            }
            EXPECT_GT(converted, 10);
        }
    }
}

// ---- the utilisation factor ---------------------------------------------------------------------

// Sections 6 and 7 and the Minergie cover print the gains' utilisation factor under its own
// head, without unit, to two decimals. In a month with heating demand the balance
// Qh = Qt + Qv − η × Qtot gives η = (Qt + Qv − Qh) ÷ Qtot from the row's own printed figures,
// each within 0.05 of its value: η is known to 0.15 ÷ Qtot, plus 0.005 of its own rounding.
TEST_F(PrintedReport, UtilisationFactorHasItsOwnHeadAndTwoDecimals) {
    const TReportDocument doc = Compose(Example("two_zones"), 2);
    const std::string head = "Taux d'utilisation des gains [-]";
    for (const TTable *t : BlocksOf(doc).Tables)
        for (const TTableColumn &c : t->Columns)
            EXPECT_NE(c.Header.rfind("Qg", 0), 0u) << c.Header;
    const auto months = TablesOfSection(doc, "7. ");
    ASSERT_EQ(months.size(), 2u);
    int checked = 0;
    for (const TTable *t : months) {
        const int eta = Column(*t, head);
        ASSERT_GE(eta, 0);
        for (const TTableRow &row : t->Rows) {
            if (row.Kind != TRowKind::Data)
                continue;
            const std::string &cell = row.Cells[static_cast<std::size_t>(eta)];
            EXPECT_EQ(Decimals(cell), 2) << cell;
            const double qt = *Number(row.Cells[1]), qv = *Number(row.Cells[2]);
            const double qtot = *Number(row.Cells[5]), qh = *Number(row.Cells[7]);
            if (qh < 1 || qtot < 1)
                continue;
            EXPECT_NEAR(*Number(cell), (qt + qv - qh) / qtot, 0.15 / qtot + 0.005) << row.Cells[0];
            ++checked;
        }
    }
    EXPECT_GE(checked, 12);
    for (const std::string section : {"6. ", "0. "}) {
        const auto tables = TablesOfSection(doc, section);
        ASSERT_EQ(tables.size(), 1u) << section;
        const int eta = Column(*tables.front(), head);
        ASSERT_GE(eta, 0) << section;
        for (const TTableRow &row : tables.front()->Rows) {
            if (row.Kind == TRowKind::Data) {
                EXPECT_EQ(Decimals(row.Cells[static_cast<std::size_t>(eta)]), 2);
            }
        }
    }
}

// ---- a limit the standard does not have ----------------------------------------------------

TEST_F(PrintedReport, NoLimitPrintsADashWhereTheProofPrintsItsLimit) {
    struct Case {
        int Norm;
        bool Limit;
    };
    for (const Case c : {Case{1, true}, Case{0, false}, Case{4, false}, Case{5, false}}) {
        SCOPED_TRACE(c.Norm);
        if (!ReportIsBuilt(c.Norm, "e1"))
            continue;
        const TReportDocument doc = Compose(Example("two_zones"), c.Norm);
        std::vector<std::string> cells;
        for (const std::string section : {"1. ", "6. "}) {
            const auto tables = TablesOfSection(doc, section);
            ASSERT_FALSE(tables.empty()) << section;
            const int limit = Column(*tables.front(), "Valeur-limite");
            ASSERT_GE(limit, 0) << section;
            for (const TTableRow &row : tables.front()->Rows)
                cells.push_back(row.Cells[static_cast<std::size_t>(limit)]);
        }
        std::string correction;
        for (const auto *grid : BlocksOf(doc).Grids)
            for (const auto &[key, value] : *grid)
                if (key == "Correction de la valeur-limite [%]")
                    correction = value;
        cells.push_back(correction);
        // Two zones and the total in each section, and the correction.
        ASSERT_EQ(cells.size(), 7u);
        for (const std::string &cell : cells) {
            if (c.Limit) {
                EXPECT_TRUE(Number(cell).has_value()) << cell;
            } else {
                EXPECT_EQ(cell, "\u2013");
            }
        }
    }
}

// ---- the Minergie cover and the intermittent block ----------------------------------------------

// Both zones of the example have an outdoor-air rate of 0.30 m³/(h·m²): the column's total, the
// mean weighted by the gross floor areas A1 and A2, (A1 × 0.30 + A2 × 0.30) ÷ (A1 + A2) = 0.30,
// is the mean the cover states above the table.
TEST_F(PrintedReport, MinergieAirRateHasItsUnitAndItsMean) {
    const TReportDocument doc = Compose(Example("two_zones"), 2);
    const auto tables = TablesOfSection(doc, "0. ");
    ASSERT_EQ(tables.size(), 1u);
    const TTable &t = *tables.front();
    const int air = Column(t, "Débit d'air");
    ASSERT_GE(air, 0);
    EXPECT_EQ(t.Columns[static_cast<std::size_t>(air)].Header, "Débit d'air [m³/(h·m²)]");
    const TTableRow *total = TotalRow(t);
    ASSERT_NE(total, nullptr);
    EXPECT_EQ(total->Cells[static_cast<std::size_t>(air)], "0.30");
}

TEST(IntermittentBlock, EachValueWithTheDecimalsItHolds) {
    TReportTables tables;
    tables.Append(TReportTable::Intermittent, {{"ZoneName", std::string("Bureaux")},
                                               {"IntSetBack", true},
                                               {"DayMin", 16.0},
                                               {"WeMin", 14.5},
                                               {"DayTo", 10.0},
                                               {"WeTo", 62.0},
                                               {"DayTemp", 18.34},
                                               {"WeTemp", 17.5},
                                               {"Power", 2.7}});
    TReportTextSource text(nullptr, "test");
    TReportDocument doc;
    TReportContext context{tables, text, doc};
    const TReportPart part = BuildIntermittent(context);
    std::vector<std::pair<std::string, std::string>> lines;
    for (const TBlock &b : part.Blocks)
        if (b.Kind == TBlockKind::Grid)
            lines.insert(lines.end(), b.Grid.begin(), b.Grid.end());
    // The mean temperatures are kept to 2 decimals, the reheat power to 1.
    const std::vector<std::pair<std::string, std::string>> expected = {
        {"Consigne réduite en semaine [°C]", "16.0"},
        {"Consigne réduite le week-end [°C]", "14.5"},
        {"Durée réduite en semaine [h]", "10.0"},
        {"Durée réduite le week-end [h]", "62.0"},
        {"Température moyenne en semaine [°C]", "18.34"},
        {"Température moyenne le week-end [°C]", "17.50"},
        {"Puissance de relance [kW]", "2.7"}};
    EXPECT_EQ(lines, expected);
}

// A zone without intermittent heating has no reduced set-point, period, mean temperature or
// reheat power: each line says so with a dash, never 0.00 °C (the figures of a zone with it:
// IntermittentBlock above).
TEST_F(PrintedReport, FiguresOfIntermittenceThatDoNotApplyPrintADash) {
    for (const char *example : {"house", "two_zones"}) {
        SCOPED_TRACE(example);
        const TReportDocument doc = Compose(Example(example), 4);
        const TReportPart *part = nullptr;
        for (const TReportPart &p : doc.Parts)
            if (p.Name == "frIntermittent")
                part = &p;
        ASSERT_NE(part, nullptr);
        bool none = false;
        int zones = 0;
        for (const TBlock &b : part->Blocks) {
            if (b.Kind == TBlockKind::CheckBox && b.Text == "Pas d'intermittence")
                none = b.Checked;
            if (b.Kind != TBlockKind::Grid)
                continue;
            ASSERT_TRUE(none) << "the examples' zones heat without intermittence";
            ASSERT_EQ(b.Grid.size(), 7u);
            for (const auto &[label, value] : b.Grid)
                EXPECT_EQ(value, "\u2013") << label;
            ++zones;
        }
        EXPECT_GE(zones, 1);
    }
}

// Section 1.b lists each zone's storeys, counted from 1, with their areas: the first column
// names the storey, not the zone the table stands under.
TEST_F(PrintedReport, StoreyTableCountsTheZonesStoreys) {
    const TReportDocument doc = Compose(Example("two_zones"), 1);
    const auto tables = TablesOfSection(doc, "1.b ");
    ASSERT_EQ(tables.size(), 2u);
    for (const TTable *t : tables) {
        int storey = 0;
        for (const TTableRow &row : t->Rows) {
            if (row.Kind == TRowKind::Data) {
                EXPECT_EQ(row.Cells[0], std::to_string(++storey));
            }
        }
        EXPECT_GE(storey, 1);
    }
}

// Annex E prints each zone's heat capacity in the unit of section 5, the same figure.
TEST_F(PrintedReport, AnnexHeatCapacityIsSectionFivesFigure) {
    const std::string head = "Capacité thermique [MJ/m²K]";
    for (const char *example : {"house", "two_zones"}) {
        SCOPED_TRACE(example);
        const TReportDocument doc = Compose(Example(example), 5, "italy");
        std::vector<std::vector<std::string>> columns;
        for (const TTable *t : BlocksOf(doc).Tables) {
            const int c = Column(*t, head);
            if (c < 0)
                continue;
            std::vector<std::string> cells;
            for (const TTableRow &row : t->Rows)
                if (row.Kind == TRowKind::Data)
                    cells.push_back(row.Cells[static_cast<std::size_t>(c)]);
            columns.push_back(cells);
        }
        // Section 5's zones one table each, then annex E's table of every zone.
        ASSERT_GE(columns.size(), 2u);
        std::vector<std::string> section5;
        for (std::size_t i = 0; i + 1 < columns.size(); ++i)
            section5.insert(section5.end(), columns[i].begin(), columns[i].end());
        EXPECT_EQ(columns.back(), section5);
        for (const std::string &cell : section5)
            EXPECT_LT(*Number(cell), 10) << cell; // MJ/m²K, not kJ/m²K
    }
}

// ---- totals ------------------------------------------------------------------------------------

// Section 6's totals are the area-weighted means of the zones' unrounded figures, rounded once:
// the building's Qh and limit and ΣAE are calc's "Total" at the printed decimal, each zone's Qh
// is calc's at one decimal, and section 7's sum of the months is the zone's Qh of section 6.
TEST_F(PrintedReport, SectionTotalsAgreeWithTheCalculation) {
    for (const char *example : Examples) {
        for (int norm = 0; norm <= 5; ++norm) {
            SCOPED_TRACE(std::string(example) + " norm " + std::to_string(norm));
            if (!ReportIsBuilt(norm, "e1"))
                continue;
            const auto calc = Calc(Example(example), norm);
            const TReportDocument doc = Compose(Example(example), norm);
            const auto balance = TablesOfSection(doc, "6. ");
            ASSERT_EQ(balance.size(), 1u);
            const TTable &t = *balance.front();
            const int qh = Column(t, "Qh"), limit = Column(t, "Valeur-limite");
            ASSERT_GE(qh, 0);
            ASSERT_EQ(t.Rows.size(), calc.size() - 1);
            for (std::size_t z = 1; z < calc.size(); ++z) {
                const TTableRow &row = t.Rows[z - 1];
                const std::vector<std::string> &line = calc[z];
                EXPECT_EQ(row.Cells[1], NumberText(std::stod(line[1]), 1)) << line[0];
                EXPECT_EQ(row.Cells[static_cast<std::size_t>(qh)],
                          NumberText(std::stod(line[2]), 1))
                    << line[0];
                if (line[3] != "-" && std::stod(line[3]) != 0) {
                    EXPECT_EQ(row.Cells[static_cast<std::size_t>(limit)],
                              NumberText(std::stod(line[3]), 1))
                        << line[0];
                }
            }
            const auto months = TablesOfSection(doc, "7. ");
            ASSERT_EQ(months.size(), calc.size() - 2);
            for (std::size_t z = 0; z < months.size(); ++z) {
                const TTableRow *sum = TotalRow(*months[z]);
                ASSERT_NE(sum, nullptr);
                EXPECT_EQ(sum->Cells[static_cast<std::size_t>(Column(*months[z], "Qh"))],
                          t.Rows[z].Cells[static_cast<std::size_t>(qh)])
                    << t.Rows[z].Cells[0];
            }
        }
    }
}

// ---- the language of the heads and the month names --------------------------------------------

TEST_F(PrintedReport, OrientationHeadsTotalsAndMonthsInTheReportsLanguage) {
    struct Case {
        int Language;
        std::vector<std::string> Heads;
        std::string Legend;
        std::vector<std::string> Months;
    };
    const Case cases[] = {
        {LanguageFrench,
         {"T", "N", "NE", "E", "SE", "S", "SO", "O", "NO", "P", "Total"},
         "T: toit, plafond; P: plancher",
         {"Janvier", "Février", "Décembre"}},
        {LanguageGerman,
         {"D", "N", "NO", "O", "SO", "S", "SW", "W", "NW", "B", "Total"},
         "D: Dach, Decke; B: Boden",
         {"Januar", "Februar", "Dezember"}},
        {LanguageEnglish,
         {"R", "N", "NE", "E", "SE", "S", "SW", "W", "NW", "F", "Total"},
         "R: roof, ceiling; F: floor",
         {"January", "February", "December"}},
        {LanguageItalian,
         {"T", "N", "NE", "E", "SE", "S", "SO", "O", "NO", "P", "Totale"},
         "T: tetto, soffitto; P: pavimento",
         {"Gennaio", "Febbraio", "Dicembre"}},
    };
    for (const Case &c : cases) {
        SCOPED_TRACE(c.Language);
        const TReportDocument doc = Compose(Example("solar_house"), 0, "", c.Language);
        const auto orientation = TablesOfSection(doc, "3. ");
        ASSERT_EQ(orientation.size(), 1u);
        std::vector<std::string> heads;
        for (std::size_t i = 1; i < orientation.front()->Columns.size(); ++i)
            heads.push_back(orientation.front()->Columns[i].Header);
        EXPECT_EQ(heads, c.Heads);
        const std::string text = DocumentText(doc);
        EXPECT_TRUE(Contains(text, "\n" + c.Legend + "\n")) << c.Legend;
        // The totals rows of every table say the same word as the head.
        for (const TTable *t : BlocksOf(doc).Tables) {
            if (const TTableRow *total = TotalRow(*t)) {
                EXPECT_EQ(total->Cells.front(), c.Heads.back());
            }
        }
        // Both monthly tables of the active solar heating name the months.
        int tables = 0;
        for (const TTable *t : BlocksOf(doc).Tables) {
            if (t->Rows.size() != 13 || t->Columns.size() != 12)
                continue;
            ++tables;
            EXPECT_EQ(t->Rows[0].Cells[0], c.Months[0]);
            EXPECT_EQ(t->Rows[1].Cells[0], c.Months[1]);
            EXPECT_EQ(t->Rows[11].Cells[0], c.Months[2]);
        }
        EXPECT_EQ(tables, 2);
    }
}

// ---- the HTML file --------------------------------------------------------------------------

// A browser repeats a table's header rows on every printed page when they are marked as such.
// ---- every number with its unit -------------------------------------------------------------

// Heads and labels of figures without a unit: counts and ordinals. Ratios and factors are not
// here: their heads say [-].
const char *const Dimensionless[] = {
    "#",     // a layer's place in its wall
    "Etage", // a storey's place in its zone
    "Nombre",
    "N°",
    "Comptage de la chaleur : nombre d'appareils",
    "Corps de chauffe : nombre d'appareils",
    "Régulateurs climatiques : nombre d'appareils",
    "Régulation de la température ambiante : nombre d'appareils",
    "Niveaux de programmation de la température sur 24 h",
    "Numero di utenti",
};

bool HasUnit(const std::string &head) {
    return Contains(head, "[") && Contains(head, "]");
}

bool DeclaredDimensionless(const std::string &head) {
    for (const char *d : Dimensionless)
        if (head == d)
            return true;
    return false;
}

// Every part of every report the program prints: each number in a table has its unit in its
// column's head or in its row's label (the groups of section 3), each form line whose value is a
// number in its label, or the head or label is declared dimensionless above.
TEST_F(PrintedReport, EveryPrintedNumberHasItsUnitOrIsDimensionless) {
    struct Config {
        int Norm;
        const char *Options;
    };
    const Config configs[] = {{1, "e1,e2,e2a,ticino,annexg"},
                              {0, ""},
                              {0, "kwh"},
                              {2, ""},
                              {3, ""},
                              {4, ""},
                              {5, "italy"}};
    std::set<std::string> missing;
    for (const char *example : Examples) {
        for (const Config &c : configs) {
            SCOPED_TRACE(std::string(example) + " norm " + std::to_string(c.Norm));
            if (!ReportIsBuilt(c.Norm, c.Options))
                continue;
            const TReportDocument doc = Compose(Example(example), c.Norm, c.Options);
            const TBlocks blocks = BlocksOf(doc);
            for (const TTable *t : blocks.Tables)
                for (std::size_t col = 0; col < t->Columns.size(); ++col) {
                    const std::string &head = t->Columns[col].Header;
                    if (HasUnit(head) || DeclaredDimensionless(head))
                        continue;
                    for (const TTableRow &row : t->Rows)
                        if (row.Kind == TRowKind::Data && col < row.Cells.size() &&
                            Number(row.Cells[col]) && !HasUnit(row.Cells.front())) {
                            missing.insert(head + " (" + row.Cells[col] + ")");
                            break;
                        }
                }
            for (const auto *grid : blocks.Grids)
                for (const auto &[label, value] : *grid)
                    if (Number(value) && !HasUnit(label) && !DeclaredDimensionless(label))
                        missing.insert(label + " = " + value);
        }
    }
    std::string list;
    for (const std::string &m : missing)
        list += m + "\n";
    EXPECT_TRUE(missing.empty()) << list;
}

TEST(ReportHtml, HeaderRowsAreMarkedAsTheTablesHead) {
    TTable table;
    table.Columns = {{"Zone", TAlign::Left, 1}, {"Qh [MJ/m²]", TAlign::Right, 1}};
    table.Rows.push_back({TRowKind::Data, {"A", "1.0"}});
    table.Rows.push_back({TRowKind::Total, {"Total", "1.0"}});
    TReportDocument doc;
    doc.Parts.push_back({"p", {TableBlock(table)}});
    const std::string html = DocumentHtml(doc);
    const auto head = html.find("<thead><tr><th");
    ASSERT_NE(head, std::string::npos) << html;
    const auto endHead = html.find("</thead>");
    EXPECT_LT(html.find("Qh [MJ/m²]"), endHead);
    EXPECT_GT(html.find(">A<"), endHead);
    EXPECT_GT(html.find("<b>Total</b>"), endHead);
}

} // namespace
} // namespace calv::test
