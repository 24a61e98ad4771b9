// calvane-cli's calc and check, run in-process on the example projects: the printed table, the
// area-weighted total, projects that are not ready, and files damaged in every way a test can
// think of, none of which may crash or hang the tool.
#include "commands/calc_command.h"
#include "core/element.h"
#include "core/model_list.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <charconv>
#include <clocale>
#include <cmath>
#include <fstream>
#include <limits>
#include <locale>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

namespace calv::test {
namespace {

namespace fs = std::filesystem;

std::vector<std::string> Fields(const std::string &line) {
    std::vector<std::string> out;
    std::stringstream s(line);
    std::string f;
    while (std::getline(s, f, '\t'))
        out.push_back(f);
    return out;
}

std::vector<std::string> Lines(const std::string &text) {
    std::vector<std::string> out;
    std::stringstream s(text);
    std::string l;
    while (std::getline(s, l))
        out.push_back(l);
    return out;
}

class CliCalc : public ::testing::Test {
protected:
    CliCalc() {
        TDataModuleSettings s;
        s.DataFolder = ShippedDataFolder();
        s.UserFolder = (tmp.Path() / "user").string();
        s.UserName = "anna";
        dm = std::make_unique<TdmCalvane>(s, ui);
        installer = std::make_unique<TServicesInstaller>(*dm);
        dm->LoadReferenceData();
    }
    ~CliCalc() override {
        dm.reset();
        installer.reset();
    }
    int Calc(const std::string &file, TCalcOptions options = {}) {
        out.str({});
        err.str({});
        return RunCalc(*dm, file, options, out, err);
    }
    static std::string Example(const std::string &name) {
        return (fs::path(ExamplesFolder()) / name).string();
    }

    TempFolder tmp{"cli"};
    THeadlessDataModuleUi ui;
    std::unique_ptr<TdmCalvane> dm;
    std::unique_ptr<TServicesInstaller> installer;
    std::ostringstream out, err;
};

TEST_F(CliCalc, ExamplesCalculateUnderEveryStandardButTheUkOne) {
    for (const char *file : {"house.bld", "two_zones.bld"}) {
        for (int norm = 0; norm <= NormItalian; ++norm) {
            TCalcOptions o;
            o.Norm = norm;
            ASSERT_EQ(Calc(Example(file), o), 0) << file << " " << norm << "\n" << err.str();
            const auto lines = Lines(out.str());
            ASSERT_GE(lines.size(), 3u);
            EXPECT_EQ(lines[0], "Zone\tAE [m2]\tQh [MJ/m2]\tLimit [MJ/m2]\tHeating power [W]");
            for (std::size_t i = 1; i < lines.size(); ++i) {
                EXPECT_EQ(lines[i].find("nan"), std::string::npos) << lines[i];
                EXPECT_EQ(lines[i].find(','), std::string::npos) << lines[i];
            }
            // A busy cursor, where one was shown, is off again.
            const auto lastBusy = std::find_if(ui.Log.rbegin(), ui.Log.rend(),
                                               [](auto &l) { return l.rfind("Busy ", 0) == 0; });
            EXPECT_TRUE(lastBusy == ui.Log.rend() || *lastBusy == "Busy off");
        }
    }
    EXPECT_TRUE(ui.Messages.empty()); // nothing shown, nothing asked
}

TEST_F(CliCalc, EachCalcReadsItsOwnFileAfterAnotherStandardWasSet) {
    // --norm changes the open project; the next command must still read the file it names.
    TCalcOptions o;
    o.Norm = 4;
    ASSERT_EQ(Calc(Example("house.bld"), o), 0) << err.str();
    ASSERT_EQ(Calc(Example("two_zones.bld")), 0) << err.str();
    const auto lines = Lines(out.str());
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(Fields(lines[1])[0], "Logement rez");
    EXPECT_EQ(Fields(lines[2])[0], "Logement étage");
}

TEST_F(CliCalc, UkStandardIsRefusedWithAMessage) {
    TCalcOptions o;
    o.Norm = 6;
    EXPECT_NE(Calc(Example("house.bld"), o), 0);
    EXPECT_NE(err.str().find("UK SBEM"), std::string::npos);
    // The command that does run the engine, for the project asked for.
    EXPECT_NE(err.str().find("calvane-cli sbem-run " + Example("house.bld")), std::string::npos)
        << err.str();
    o.Norm = 9;
    EXPECT_NE(Calc(Example("house.bld"), o), 0);
}

TEST_F(CliCalc, TheLimitIsADashWhereTheStandardHasNone) {
    // The limit comes from the standard values: the comparison calculates with the project's
    // own (its limit base is 0, not a limit), the CEN and Italian standards set none here. The
    // proof and the Minergie labels give one.
    struct Case {
        int Norm;
        bool Limit;
    } cases[] = {{0, false}, {1, true}, {2, true}, {3, true}, {4, false}, {5, false}};
    for (const char *file : {"house.bld", "two_zones.bld"})
        for (const Case &c : cases) {
            TCalcOptions o;
            o.Norm = c.Norm;
            ASSERT_EQ(Calc(Example(file), o), 0) << err.str();
            const auto lines = Lines(out.str());
            ASSERT_GE(lines.size(), 3u);
            for (std::size_t i = 1; i < lines.size() && Fields(lines[i]).size() == 5; ++i) {
                const std::string limit = Fields(lines[i])[3];
                EXPECT_EQ(limit == "-", !c.Limit) << file << " " << c.Norm << ": " << lines[i];
                if (c.Limit) {
                    EXPECT_NE(limit, "0.000") << file << " " << c.Norm;
                }
            }
        }
}

// The text the command line printed its figures with before its quick path: the figures of
// every report must keep their bytes.
std::string FixedTextAsBefore(long double value, int decimals) {
    if (!std::isfinite(value))
        return "nan";
    if (std::round(value * std::pow(10.0L, decimals)) == 0)
        value = 0;
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("overflow");
}

TEST(CliFixedText, WritesWhatItWroteBefore) {
    const long double inf = std::numeric_limits<long double>::infinity();
    // Values that round to zero print without a sign; ties go to the even digit; beyond the
    // buffer, "overflow"; nothing finite, "nan".
    const std::pair<long double, const char *> edges[] = {
        {-0.0004L, "0.000"}, {-0.0L, "0.000"},   {0.0004L, "0.000"},   {-0.0006L, "-0.001"},
        {0.125L, "0.125"},   {1.0625L, "1.062"}, {-1.0625L, "-1.062"}, {2.0625L, "2.062"},
        {1e70L, "overflow"}, {inf, "nan"},       {-inf, "nan"},        {std::nanl(""), "nan"},
    };
    for (const auto &[value, text] : edges) {
        EXPECT_EQ(FixedText(value), text);
        EXPECT_EQ(FixedTextAsBefore(value, 3), text);
    }
    EXPECT_EQ(FixedText(0.125L, 2), "0.12");
    EXPECT_EQ(FixedText(-0.4L, 0), "0");
    EXPECT_EQ(FixedText(-0.5L, 0), "-0"); // rounds away from zero to -1 first: keeps its sign
    std::mt19937_64 random(17);
    std::uniform_real_distribution<long double> mantissa(-10, 10);
    std::uniform_int_distribution<int> exponent(-6, 12);
    for (int i = 0; i < 200000; ++i) {
        const long double value = mantissa(random) * std::pow(10.0L, exponent(random));
        const int decimals = static_cast<int>(random() % 7);
        // Figures stored with their decimals, as files hold them, near every tie.
        const long double rounded = std::round(value * 1000) / 1000;
        for (long double v : {value, rounded, rounded + 0.0005L, rounded - 0.0005L})
            ASSERT_EQ(FixedText(v, decimals), FixedTextAsBefore(v, decimals))
                << static_cast<double>(v) << " at " << decimals;
    }
}

TEST_F(CliCalc, HouseZoneLineHoldsItsAreaAndThreeDecimals) {
    ASSERT_EQ(Calc(Example("house.bld")), 0) << err.str();
    const auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 3u);
    const auto zone = Fields(lines[1]);
    ASSERT_EQ(zone.size(), 5u);
    EXPECT_EQ(zone[0], "Logement");
    EXPECT_EQ(zone[1], "150.000"); // 75 + 75 m² of storeys
    for (std::size_t i = 1; i < zone.size(); ++i)
        EXPECT_EQ(zone[i].size() - zone[i].find('.'), 4u) << zone[i];
    EXPECT_GT(std::stod(zone[2]), 0);
    // One zone: the total repeats it.
    EXPECT_EQ(Fields(lines[2]),
              (std::vector<std::string>{"Total", zone[1], zone[2], zone[3], zone[4]}));
}

TEST_F(CliCalc, TotalIsWeightedByReferenceArea) {
    ASSERT_EQ(Calc(Example("two_zones.bld")), 0) << err.str();
    const auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 4u);
    const auto a = Fields(lines[1]), b = Fields(lines[2]), total = Fields(lines[3]);
    const double aeA = std::stod(a[1]), aeB = std::stod(b[1]);
    EXPECT_NEAR(std::stod(total[1]), aeA + aeB, 1e-9);
    EXPECT_NEAR(std::stod(total[2]), (std::stod(a[2]) * aeA + std::stod(b[2]) * aeB) / (aeA + aeB),
                0.001);
    EXPECT_NEAR(std::stod(total[3]), (std::stod(a[3]) * aeA + std::stod(b[3]) * aeB) / (aeA + aeB),
                0.001);
    EXPECT_NEAR(std::stod(total[4]), std::stod(a[4]) + std::stod(b[4]), 0.002);
}

TEST_F(CliCalc, MonthsAddTheBalanceOfEveryMonthOfThePeriod) {
    TCalcOptions o;
    o.Months = true;
    ASSERT_EQ(Calc(Example("two_zones.bld"), o), 0);
    const auto lines = Lines(out.str());
    // header, two zones, total, blank line, month header, 12 months × 2 zones
    ASSERT_EQ(lines.size(), 4u + 2u + 24u);
    EXPECT_EQ(Fields(lines[6])[1], "1");
    EXPECT_EQ(Fields(lines[6]).size(), 9u);
}

TEST_F(CliCalc, MinergieShowsTheProofPassAndTheMinergieFigure) {
    TCalcOptions proof, minergie;
    proof.Norm = 1;
    minergie.Norm = 2;
    ASSERT_EQ(Calc(Example("house.bld"), proof), 0);
    const std::string proofTable = out.str();
    ASSERT_EQ(Calc(Example("house.bld"), minergie), 0);
    const auto lines = Lines(out.str());
    ASSERT_EQ(lines.size(), 4u);
    EXPECT_EQ(out.str().rfind(proofTable, 0), 0u);
    EXPECT_EQ(lines[3].rfind("Minergie Qh [MJ/m2]\t", 0), 0u);
}

TEST_F(CliCalc, ProjectThatIsNotReadyPrintsItsMessagesAndFails) {
    // The old sample lacks a thermal bridge's length and the ground data of its slab.
    EXPECT_EQ(Calc(Example("sample.bld")), 1);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("Not ready for calculus"), std::string::npos);
    EXPECT_NE(err.str().find("Dalle sur sol"), std::string::npos);
    std::ostringstream checkOut;
    EXPECT_EQ(RunCheck(*dm, Example("sample.bld"), checkOut, err), 1);
    EXPECT_NE(checkOut.str().find("Dalle sur sol"), std::string::npos);
    EXPECT_EQ(RunCheck(*dm, Example("house.bld"), checkOut, err), 0);
}

TEST_F(CliCalc, UnknownKeysOfAnotherVersionStillCompute) {
    ASSERT_EQ(Calc(Example("house.bld")), 0);
    const std::string expected = out.str();
    std::string text = ReadBytes(Example("house.bld"));
    std::string changed;
    for (const auto &line : Lines(text)) {
        changed += line + "\n";
        if (line.find("BEGIN ") != std::string::npos && line.find("BEGIN {") == std::string::npos)
            changed += "    FutureOption     = 42\n";
    }
    const std::string file = tmp.File("future.bld");
    std::ofstream(file, std::ios::binary) << changed;
    ASSERT_EQ(Calc(file), 0) << err.str();
    EXPECT_EQ(out.str(), expected);
}

TEST_F(CliCalc, MissingTruncatedAndBinaryFilesFailNamingTheFile) {
    const std::string missing = tmp.File("missing.bld");
    EXPECT_EQ(Calc(missing), 1);
    EXPECT_NE(err.str().find("missing.bld"), std::string::npos);

    const std::string text = ReadBytes(Example("house.bld"));
    const std::string truncated = tmp.File("truncated.bld");
    std::ofstream(truncated, std::ios::binary) << text.substr(0, text.size() * 2 / 3);
    EXPECT_EQ(Calc(truncated), 1);
    EXPECT_NE(err.str().find("truncated.bld"), std::string::npos) << err.str();

    const std::string binary = tmp.File("binary.bld");
    std::string noise(4096, '\0');
    std::mt19937 random(7);
    for (char &c : noise)
        c = static_cast<char>(random() & 0xFF);
    std::ofstream(binary, std::ios::binary) << noise;
    EXPECT_EQ(Calc(binary), 1);
    EXPECT_NE(err.str().find("binary.bld"), std::string::npos) << err.str();
}

// A few hundred damaged copies of the house: cut short, bytes changed, lines dropped or
// repeated, numbers replaced by extreme ones. Each run ends with a status; a file cut short
// always fails naming the file.
TEST_F(CliCalc, DamagedCopiesNeverCrashOrHang) {
    const std::string text = ReadBytes(Example("house.bld"));
    const auto lines = Lines(text);
    std::mt19937 random(20261216);
    const std::string file = tmp.File("damaged.bld");
    const char *extremes[] = {"1e308", "-1e308", "0", "-1", "nan", "inf", "999999999999", ""};
    for (int round = 0; round < 300; ++round) {
        std::string damaged;
        const int kind = round % 5;
        if (kind == 0) {
            // Cut before the building block's END: the file is incomplete.
            damaged = text.substr(0, random() % text.rfind("END"));
        } else if (kind == 1) {
            damaged = text;
            for (int i = 0; i < 8; ++i)
                damaged[random() % damaged.size()] = static_cast<char>(random() & 0xFF);
        } else if (kind == 2 || kind == 3) {
            for (const auto &line : lines) {
                const auto r = random() % 40;
                if (kind == 2 && r == 0)
                    continue; // dropped
                damaged += line + "\n";
                if (kind == 2 && r == 1)
                    damaged += line + "\n"; // repeated
            }
            if (kind == 3) {
                damaged.clear();
                for (const auto &line : lines) {
                    const auto eq = line.find('=');
                    if (eq != std::string::npos && random() % 6 == 0)
                        damaged += line.substr(0, eq + 1) + extremes[random() % 8] + "\n";
                    else
                        damaged += line + "\n";
                }
            }
        } else {
            damaged = text;
            const auto at = random() % damaged.size();
            damaged.insert(at, std::string(1 + random() % 64, static_cast<char>(random() & 0xFF)));
        }
        std::ofstream(file, std::ios::binary | std::ios::trunc) << damaged;
        const int status = Calc(file);
        EXPECT_TRUE(status == 0 || status == 1) << round;
        if (status != 0) {
            EXPECT_FALSE(err.str().empty()) << round;
        }
        if (kind == 0) {
            EXPECT_EQ(status, 1) << round;
            EXPECT_NE(err.str().find("damaged.bld"), std::string::npos) << round << err.str();
        }
        if (status == 0) {
            EXPECT_EQ(out.str().find("nan"), std::string::npos) << round;
        }
    }
}

// ---- energy systems ----------------------------------------------------------------------------

const std::string SystemsHeader =
    "HVAC system\tType\tHeat source\tECA\tDate class\tFuel\tHeat recovery\tChiller type\tChiller "
    "power\tChiller ECA\tSEFF table\tSEER table\tAux default [kWh/m2]\tHeat SSEFF\tHeat gen "
    "SEFF\tCool SSEER\tCool gen SEER\tAux energy [kWh/m2]\tSFP [W/(l/s)]\tHeat rec SEFF\tRadiant "
    "eff\tLeakage\tDHW eff\tMultiplier";

// A decimal-comma locale for the C++ streams, and for the C library where the machine has one.
struct CommaPunct : std::numpunct<char> {
    char do_decimal_point() const override { return ','; }
    char do_thousands_sep() const override { return '.'; }
    std::string do_grouping() const override { return "\3"; }
};
class CommaLocale {
public:
    CommaLocale() {
        const char *old = std::setlocale(LC_ALL, nullptr);
        m_old = old ? old : "C";
        const std::string german = test::GermanLocale();
        if (german.empty() || std::setlocale(LC_ALL, german.c_str()) == nullptr)
            ADD_FAILURE() << "no German locale could be made";
        m_global = std::locale::global(std::locale(std::locale::classic(), new CommaPunct));
    }
    ~CommaLocale() {
        std::locale::global(m_global);
        std::setlocale(LC_ALL, m_old.c_str());
    }

private:
    std::string m_old;
    std::locale m_global;
};

TEST_F(CliCalc, UkOfficeSystemsShowTheFiguresOfTheEngineInput) {
    TCalcOptions o;
    o.Systems = true;
    ASSERT_EQ(Calc(Example("uk_office.bld"), o), 0) << err.str();
    const std::string printed = out.str();
    const auto lines = Lines(printed);
    // The zone balance is the engine's: the systems only, the HVAC systems first.
    ASSERT_GE(lines.size(), 4u);
    EXPECT_EQ(lines[0], SystemsHeader);
    EXPECT_EQ(lines[3], "");
    // Radiators: type 0, LTHW boiler (0) in ECA entry 1 before 1998 (date class 1) on natural
    // gas (0), no heat recovery or chiller chosen. Table SEFF 0.65 (combination 0), no cooling,
    // auxiliary 3.26; SSEFF 0.58 x 0.65 / 0.65; no fan, heat recovery or radiant part; leakage
    // 0.15 + 0.06; the boiler's 0.65 for hot water.
    EXPECT_EQ(Fields(lines[1]),
              (std::vector<std::string>{"Radiators", "0",     "0",     "1",     "1",     "0",
                                        "0",         "0",     "0",     "0",     "0.650", "0.000",
                                        "3.260",     "0.580", "0.650", "0.000", "0.000", "3.260",
                                        "0.000",     "0.000", "0.000", "0.210", "0.650", "1"}));
    // Single-duct VAV: the same boiler, an air-cooled chiller (1) of 101 to 500 kW (2) not in
    // the ECA list (1). SEER 2 / 0.8 = 2.5; SSEFF 0.48 x 1.001 / 1.00934 = 0.476; SSEER
    // 1.12 x 2.5 / 2 x 0.999 / 1.00756 = 1.388; auxiliary 35.91 x 1.332 x 1.00856 = 48.242;
    // fan power 3.
    EXPECT_EQ(Fields(lines[2]), (std::vector<std::string>{"Single-duct VAV",
                                                          "10",
                                                          "0",
                                                          "1",
                                                          "1",
                                                          "0",
                                                          "0",
                                                          "1",
                                                          "2",
                                                          "1",
                                                          "0.650",
                                                          "2.500",
                                                          "35.910",
                                                          "0.476",
                                                          "0.650",
                                                          "1.388",
                                                          "2.500",
                                                          "48.242",
                                                          "3.000",
                                                          "0.000",
                                                          "0.000",
                                                          "0.210",
                                                          "0.650",
                                                          "1"}));

    // The figures are annual: the months add nothing; a decimal comma changes nothing.
    o.Months = true;
    ASSERT_EQ(Calc(Example("uk_office.bld"), o), 0);
    EXPECT_EQ(out.str(), printed);
    {
        CommaLocale comma;
        ASSERT_EQ(Calc(Example("uk_office.bld"), o), 0);
    }
    EXPECT_EQ(out.str(), printed);
    // Without the option the standard stays refused.
    EXPECT_EQ(Calc(Example("uk_office.bld")), 1);
    EXPECT_NE(err.str().find("UK SBEM"), std::string::npos);
}

// The lines of the block under the header, up to the next blank line.
std::vector<std::vector<std::string>> Block(const std::vector<std::string> &lines,
                                            const std::string &firstColumn) {
    std::vector<std::vector<std::string>> rows;
    auto it = std::find_if(lines.begin(), lines.end(), [&](const std::string &l) {
        return Fields(l).size() > 1 && Fields(l)[0] == firstColumn;
    });
    if (it == lines.end())
        return rows;
    for (++it; it != lines.end() && !it->empty(); ++it)
        rows.push_back(Fields(*it));
    return rows;
}

TEST_F(CliCalc, UkOfficeHotWaterPhotovoltaicCHPAndWindLines) {
    TCalcOptions o;
    o.Systems = true;
    ASSERT_EQ(Calc(Example("uk_office.bld"), o), 0) << err.str();
    const auto lines = Lines(out.str());
    // A stand-alone water heater from 1998 (0.75) with 0.3 m3 and 15 MJ/month of storage; the
    // kitchens on the radiators' boiler: its gas and its 0.65.
    EXPECT_EQ(Block(lines, "DHW system"),
              (std::vector<std::vector<std::string>>{
                  {"Water heater", "Stand-alone water heater", "Natural gas", "no", "-", "0.750",
                   "0.750", "0.300", "15.000"},
                  {"Kitchens DHW", "Using Central Heating boiler", "Natural gas", "yes",
                   "Radiators", "0.650", "0.650", "0.000", "0.000"}}));
    // No balance runs under the UK standard.
    const auto collectors = Block(lines, "Solar collector");
    ASSERT_EQ(collectors.size(), 1u);
    EXPECT_EQ(collectors[0][0], "Roof collector");
    EXPECT_EQ(collectors[0][7], "-");
    EXPECT_EQ(collectors[0][8], "-");
    // 60 m2 polycrystalline (0.9): 60 x S / 4000 x 130 x 0.9 x f.
    const auto pv = Block(lines, "PV system");
    ASSERT_EQ(pv.size(), 1u);
    ASSERT_EQ(pv[0].size(), 10u);
    EXPECT_EQ(pv[0][5], "Policrystalline silicon");
    EXPECT_EQ(pv[0][6], "0.900");
    EXPECT_NEAR(std::stod(pv[0][9]),
                60 * std::stod(pv[0][8]) / 4000 * 130 * 0.9 * std::stod(pv[0][7]), 0.01);
    EXPECT_EQ(Block(lines, "CHP system"),
              (std::vector<std::vector<std::string>>{
                  {"CHP unit", "Natural gas", "0.400", "0.400", "0.600", "0.500"}}));
    EXPECT_EQ(Block(lines, "Wind generator"),
              (std::vector<std::vector<std::string>>{{"Wind turbine", "1", "6.000", "15.000",
                                                      "6.000", "Suburban or industrial area"}}));
}

TEST_F(CliCalc, SolarHouseStorageMonthsSumToItsYear) {
    TCalcOptions o;
    o.Systems = true;
    o.Months = true;
    ASSERT_EQ(Calc(Example("solar_house.bld"), o), 0) << err.str();
    const auto lines = Lines(out.str());
    const auto years = Block(lines, "Solar storage");
    // The yearly lines come first, probable (2) then optimal (1); the month block under its own
    // header.
    ASSERT_GE(years.size(), 2u);
    EXPECT_EQ(years[0][1], "2");
    EXPECT_EQ(years[1][1], "1");
    const auto monthHeader = std::find_if(lines.begin(), lines.end(), [](const std::string &l) {
        return l.rfind("Solar storage\tMode\tMonth", 0) == 0;
    });
    ASSERT_NE(monthHeader, lines.end());
    std::vector<std::vector<std::string>> months;
    for (auto it = monthHeader + 1; it != lines.end() && !it->empty(); ++it)
        months.push_back(Fields(*it));
    ASSERT_EQ(months.size(), 24u);
    // Yearly: demand 7, gains 8, used 9, auxiliary 10, losses 11, change 12, end 13; monthly:
    // demand 3, gains 4, used 5, auxiliary 6, losses 7, change 8, end 9.
    for (std::size_t run = 0; run < 2; ++run) {
        const auto &year = years[run];
        for (const auto &[yearColumn, monthColumn] :
             {std::pair{7, 3}, std::pair{8, 4}, std::pair{9, 5}, std::pair{10, 6}, std::pair{11, 7},
              std::pair{12, 8}}) {
            double sum = 0;
            for (std::size_t m = 0; m < 12; ++m) {
                const auto &month = months[run * 12 + m];
                EXPECT_EQ(month[1], year[1]);
                EXPECT_EQ(month[2], std::to_string(m + 1));
                sum += std::stod(month[static_cast<std::size_t>(monthColumn)]);
            }
            EXPECT_NEAR(sum, std::stod(year[static_cast<std::size_t>(yearColumn)]), 0.007)
                << run << ' ' << yearColumn;
        }
        EXPECT_EQ(months[run * 12 + 11][9], year[13]);
    }
    // The collectors' yearly shares add up to the storage's gains in each mode.
    const auto collectors = Block(lines, "Solar collector");
    ASSERT_EQ(collectors.size(), 2u);
    for (std::size_t run = 0; run < 2; ++run)
        EXPECT_NEAR(std::stod(collectors[0][7 + run]) + std::stod(collectors[1][7 + run]),
                    std::stod(years[run][8]), 0.002);
    // The demand is the zones' monthly heating demand: Qh x AE over the year.
    const auto zone = Fields(lines[1]);
    EXPECT_NEAR(std::stod(years[0][7]), std::stod(zone[1]) * std::stod(zone[2]), 0.1);
}

TEST_F(CliCalc, SolarBalanceRunsOnlyWithSolarHeatingUnderItsStandards) {
    // Without solar heating: one line, no mode, no balance.
    std::string text = ReadBytes(Example("solar_house.bld"));
    const std::string on = "Solar_Heating    = 1";
    ASSERT_NE(text.find(on), std::string::npos);
    text.replace(text.find(on), on.size(), "Solar_Heating    = 0");
    const std::string file = tmp.File("no solar heating.bld");
    std::ofstream(file, std::ios::binary) << text;
    TCalcOptions plain;
    plain.Systems = true;
    ASSERT_EQ(Calc(file, plain), 0) << err.str();
    const auto off = Block(Lines(out.str()), "Solar storage");
    ASSERT_EQ(off.size(), 1u) << out.str();
    EXPECT_EQ(off[0],
              (std::vector<std::string>{"Stock solaire", "-", off[0][2], off[0][3], off[0][4], "-",
                                        "-", "-", "-", "-", "-", "-", "-", "-"}));
    // With it, under the standards whose report runs it.
    for (int norm = 0; norm <= NormItalian; ++norm) {
        TCalcOptions o;
        o.Systems = true;
        o.Norm = norm;
        ASSERT_EQ(Calc(Example("solar_house.bld"), o), 0) << norm << err.str();
        const auto tank = Block(Lines(out.str()), "Solar storage");
        const bool runs = norm == NormSiaComparison || norm == NormCen || norm == NormItalian;
        ASSERT_EQ(tank.size(), runs ? 2u : 1u) << norm;
        EXPECT_EQ(tank[0][1], runs ? "2" : "-") << norm;
        EXPECT_EQ(tank[0][13] == "-", !runs) << norm;
    }
}

TEST_F(CliCalc, SolarHouseWithATankWithoutZoneIsNotReady) {
    std::string text = ReadBytes(Example("solar_house.bld"));
    const auto link = text.find("elem_adj", text.find("BEGIN STOCK"));
    ASSERT_NE(link, std::string::npos);
    text.erase(link, text.find('\n', link) - link + 1);
    const std::string against = "Against_P        = 3";
    const auto code = text.find(against, text.find("BEGIN STOCK"));
    ASSERT_NE(code, std::string::npos);
    text.replace(code, against.size(), "Against_P        = 0");
    const std::string file = tmp.File("tank nowhere.bld");
    std::ofstream(file, std::ios::binary) << text;
    TCalcOptions o;
    o.Systems = true;
    EXPECT_EQ(Calc(file, o), 1);
    EXPECT_NE(err.str().find("Stock solaire"), std::string::npos) << err.str();
}

TEST_F(CliCalc, UkSystemsOfAProjectThatIsNotReadyAreNotPrinted) {
    TCalcOptions o;
    o.Systems = true;
    std::string text = ReadBytes(Example("uk_office.bld"));
    const std::string vavType = "91B87947-9E23-4251-98EC-91D07EDEFA23";
    ASSERT_NE(text.find(vavType), std::string::npos);
    text.replace(text.find(vavType), vavType.size(), "no such type");
    const std::string file = tmp.File("office without type.bld");
    std::ofstream(file, std::ios::binary) << text;
    EXPECT_EQ(Calc(file, o), 1);
    EXPECT_TRUE(out.str().empty());
    EXPECT_NE(err.str().find("Single-duct VAV"), std::string::npos) << err.str();
    EXPECT_NE(err.str().find("Not ready for calculus"), std::string::npos);

    const std::string truncated = tmp.File("office cut short.bld");
    std::ofstream(truncated, std::ios::binary) << text.substr(0, text.size() / 2);
    EXPECT_EQ(Calc(truncated, o), 1);
    EXPECT_NE(err.str().find("office cut short.bld"), std::string::npos) << err.str();
}

TEST_F(CliCalc, HouseWithAnHvacSystemCalculatesUnderTheOtherStandards) {
    ASSERT_TRUE(dm->OpenProject(Example("house.bld"), 0));
    // Named by its kind in the user's language ("CVC" in French).
    const std::string name = TElement::CreateDefault(eltElemSysHVAC, *dm->Building()).Name();
    EXPECT_EQ(name, "CVC");
    const std::string file = tmp.File("house with hvac.bld");
    ASSERT_TRUE(dm->SaveProject(file));
    // Without the option the lines are the house's own.
    TCalcOptions plain;
    ASSERT_EQ(Calc(Example("house.bld"), plain), 0);
    const std::string house = out.str();
    ASSERT_EQ(Calc(file, plain), 0);
    EXPECT_EQ(out.str(), house);
    for (int norm = 0; norm <= NormItalian; ++norm) {
        TCalcOptions o;
        o.Norm = norm;
        o.Systems = true;
        ASSERT_EQ(Calc(file, o), 0) << norm << "\n" << err.str();
        const auto lines = Lines(out.str());
        // Zone lines (a Minergie line under the Minergie standards), then the zones' final
        // energy, then the system, each block after a blank line.
        const auto blank = std::find(lines.begin(), lines.end(), std::string());
        ASSERT_EQ(lines.end() - blank, 6) << out.str();
        EXPECT_EQ(blank[1], "Zone\tEfficiency\tQh [MJ/m2]\tFinal heating [MJ/m2]\tHot water "
                            "[MJ/m2]\tFinal hot water [MJ/m2]\tSystem losses [MJ/m2]");
        const auto zone = Fields(lines[1]), energy = Fields(blank[2]);
        ASSERT_EQ(energy.size(), 7u);
        EXPECT_EQ(energy[0], zone[0]);
        EXPECT_EQ(energy[2], zone[2]) << norm; // the same Qh
        // The final energy is a whole number of MJ/m2 and the losses are what it adds.
        EXPECT_EQ(energy[3].substr(energy[3].size() - 4), ".000") << energy[3];
        EXPECT_NEAR(std::stod(energy[6]), std::stod(energy[3]) - std::stod(energy[2]), 0.0015);
        EXPECT_EQ(blank[3], "");
        EXPECT_EQ(blank[4], SystemsHeader);
        EXPECT_EQ(Fields(blank[5]).size(), 24u);
        EXPECT_EQ(Fields(blank[5])[0], name);
    }
}

// ---- importing zones ---------------------------------------------------------------------------

void CollectGuids(const TElement &e, std::vector<std::string> &guids) {
    guids.push_back(e.Guid());
    for (const auto &c : e.Children())
        CollectGuids(*c, guids);
}

TEST_F(CliCalc, ImportedZonesJoinTheBuildingWithUniqueGuidsAndStillCalculate) {
    ASSERT_TRUE(dm->OpenProject(Example("house.bld"), 0));
    const std::size_t before = dm->Building()->Children().size();
    dm->ImportZones(Example("two_zones.bld"));
    dm->ImportZones(Example("house.bld")); // every GUID of it is taken already
    const auto &children = dm->Building()->Children();
    ASSERT_EQ(children.size(), before + 2 + before);
    EXPECT_EQ(children[before]->Name(), "Logement rez");
    std::vector<std::string> guids;
    CollectGuids(*dm->Building(), guids);
    std::sort(guids.begin(), guids.end());
    EXPECT_EQ(std::adjacent_find(guids.begin(), guids.end()), guids.end());
    EXPECT_TRUE(dm->ProjectModified());
    EXPECT_TRUE(dm->IsReadyForCalculus(false))
        << (dm->CheckMessages().empty() ? std::string() : dm->CheckMessages().front());
}

// The window of the fixture project and its model.
constexpr const char *WindowModelGuid = "7D3C2B1A-0F9E-4D8C-B7A6-958473625140";

const TElement &FirstWindowOf(const TElement &zone) {
    // Zone > first wall > its first child, the window linked to the model.
    return *zone.Children().at(0)->Children().at(0);
}

TEST_F(CliCalc, ImportedElementsFollowTheirModelWhoseGuidWasTaken) {
    const std::string fixture = TestDataFolder() + "/projects/roundtrip.bld";
    ASSERT_TRUE(dm->OpenProject(fixture, 0));
    TElement *own = dm->Models().FindModelByGuid(WindowModelGuid);
    ASSERT_NE(own, nullptr);
    const std::string fileModelName = own->Name();
    // The open project's model is another one now; only its GUID is the file's.
    own->Rename("Fenêtre du projet");
    const std::size_t before = dm->Building()->Children().size();

    dm->ImportZones(fixture);

    const TElement &ownWindow = FirstWindowOf(*dm->Building()->Children().at(0));
    const TElement &imported = FirstWindowOf(*dm->Building()->Children().at(before));
    EXPECT_EQ(ownWindow.Model(), own);
    const TElement *model = imported.Model();
    ASSERT_NE(model, nullptr);
    EXPECT_NE(model, own);
    EXPECT_EQ(model->Name(), fileModelName);
    EXPECT_FALSE(SameText(model->Guid(), WindowModelGuid));
    EXPECT_EQ(dm->Models().FindModelByGuid(model->Guid()), model);
    // Saved and read back, each window names its own model.
    const std::string saved = tmp.File("merged.bld");
    ASSERT_TRUE(dm->SaveProject(saved));
    ASSERT_TRUE(dm->OpenProject(saved, 0));
    EXPECT_EQ(FirstWindowOf(*dm->Building()->Children().at(0)).Model()->Name(),
              "Fenêtre du projet");
    EXPECT_EQ(FirstWindowOf(*dm->Building()->Children().at(before)).Model()->Name(), fileModelName);
}

TEST_F(CliCalc, ImportedElementsFindModelsWrittenAfterTheBuilding) {
    const auto lines = SplitLines(ReadBytes(TestDataFolder() + "/projects/roundtrip.bld"));
    const auto modelsAt = std::find(lines.begin(), lines.end(), "BEGIN MODELS");
    const auto buildingAt = std::find(lines.begin(), lines.end(), "BEGIN BUILDING");
    ASSERT_TRUE(modelsAt < buildingAt);
    std::string bytes;
    for (auto it = lines.begin(); it != modelsAt; ++it)
        bytes += *it + "\r\n";
    for (auto it = buildingAt; it != lines.end(); ++it)
        bytes += *it + "\r\n";
    for (auto it = modelsAt; it != buildingAt; ++it)
        bytes += *it + "\r\n";
    const std::string file = tmp.File("models_last.bld");
    std::ofstream(file, std::ios::binary) << bytes;
    ASSERT_TRUE(dm->OpenProject(Example("house.bld"), 0));
    ASSERT_EQ(dm->Models().Count(), 0);
    const std::size_t before = dm->Building()->Children().size();

    dm->ImportZones(file);

    const TElement *model = FirstWindowOf(*dm->Building()->Children().at(before)).Model();
    ASSERT_NE(model, nullptr);
    EXPECT_TRUE(SameText(model->Guid(), WindowModelGuid));
}

TEST_F(CliCalc, ImportOfADamagedFileAddsNothing) {
    ASSERT_TRUE(dm->OpenProject(Example("house.bld"), 0));
    const std::size_t before = dm->Building()->Children().size();
    const std::string text = ReadBytes(Example("two_zones.bld"));
    const std::string cut = tmp.File("cut.bld");
    std::ofstream(cut, std::ios::binary) << text.substr(0, text.rfind("END") - 40);
    EXPECT_THROW(dm->ImportZones(cut), Error);
    EXPECT_EQ(dm->Building()->Children().size(), before);
}

} // namespace
} // namespace calv::test
