/*
 * Runs the calculation and the check of a project from the command line and writes the results as
 * tab-separated text. RunCalc opens the project, applies the options to the data module and takes
 * one of two routes: for the SBEM standard it prints the system figures if they were asked for,
 * otherwise it lends the module a report factory and starts the report. The SIA report made by
 * that factory recalculates the zones when told to fill its tables, keeps the result and prints it
 * when told to compose.
 */
#include "datamodule/cli_commands.h"

#include "core/kinds.h"
#include "core/toolbox/error.h"
#include "core/toolbox/helpers.h"
#include "datamodule/datamodule.h"
#include "datamodule/zone_calculation.h"
#include "systems/system_figures.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <iterator>
#include <ostream>
#include <utility>

namespace calv {

// The text goes into a buffer of 64 characters. At three decimals the point and the decimals take
// 4 of them, which leaves 60 for the sign and the integer digits; a longer number gives "overflow"
// instead of a cut one.
std::string FixedText(long double value, int decimals) {
    if (!std::isfinite(value))
        return "nan";
    const long double scale = std::pow(10.0L, decimals);
    // A value that rounds to zero is made plain zero, or its sign would be printed: -0.0004 times
    // 1000 is -0.4, which rounds to -0 and compares equal to 0, so the text is "0.000".
    if (std::round(value * scale) == 0)
        value = 0;
    char buffer[64];
    const auto r =
        std::to_chars(buffer, buffer + sizeof buffer, value, std::chars_format::fixed, decimals);
    return r.ec == std::errc() ? std::string(buffer, r.ptr) : std::string("overflow");
}

// Turns a comma-separated list such as "e1, kwh" into flags. The first unknown name ends the
// parsing with a message in error, and the names read before it are dropped.
std::optional<TReportOptions> ParseReportOptions(std::string_view list, std::string &error) {
    TReportOptions o;
    // These three start off whatever the defaults of the struct, so that a list asks for just the
    // reports it names and a blank list for none of them. The other flags keep their defaults
    // until named.
    o.ReportE1 = o.ReportE2 = o.ExportE2A = false;
    const std::pair<std::string_view, bool TReportOptions::*> names[] = {
        {"e1", &TReportOptions::ReportE1},
        {"e2", &TReportOptions::ReportE2},
        {"e2a", &TReportOptions::ExportE2A},
        {"kwh", &TReportOptions::ComparisonInKWh},
        {"ticino", &TReportOptions::DeclarationTicino},
        {"annexg", &TReportOptions::AnnexG},
        {"italy", &TReportOptions::AnnexItaly},
    };
    if (TrimBlanks(std::string(list)).empty())
        return o;
    std::size_t start = 0;
    // The bound includes list.size(): "e1, kwh" has 7 characters, giving "e1" up to position 2,
    // then "kwh" up to 7, and start becomes 8. An empty name, as after a trailing comma, is looked
    // up like the others and refused.
    while (start <= list.size()) {
        const std::size_t comma = std::min(list.find(',', start), list.size());
        const std::string name = TrimBlanks(std::string(list.substr(start, comma - start)));
        const auto known = std::find_if(std::begin(names), std::end(names),
                                        [&](const auto &n) { return SameText(n.first, name); });
        if (known == std::end(names)) {
            error = "unknown report option \"" + name +
                    "\" (known: e1, e2, e2a, kwh, ticino, annexg, italy)";
            return std::nullopt;
        }
        o.*(known->second) = true;
        start = comma + 1;
    }
    return o;
}

namespace {

// The figures the engine's input file carries, as it carries them.
std::string Figure(long double value) {
    return FixedText(RoundDecimals(3, value));
}

// After other lines the block starts with a blank line.
void PrintSystems(const TElement &building, bool afterOtherLines, std::ostream &out) {
    const std::vector<THVACSystemRow> rows = HVACSystemRows(building);
    if (rows.empty())
        return;
    if (afterOtherLines)
        out << '\n';
    out << "HVAC system\tType\tHeat source\tECA\tDate class\tFuel\tHeat recovery\tChiller "
           "type\tChiller power\tChiller ECA\tSEFF table\tSEER table\tAux default "
           "[kWh/m2]\tHeat SSEFF\tHeat gen SEFF\tCool SSEER\tCool gen SEER\tAux energy "
           "[kWh/m2]\tSFP [W/(l/s)]\tHeat rec SEFF\tRadiant eff\tLeakage\tDHW eff\tMultiplier\n";
    // The values follow the order of the header: name, nine choice indexes, thirteen figures and
    // the multiplier fill its 24 columns. A new column must go into the header and the matching
    // list at the same place.
    for (const THVACSystemRow &r : rows) {
        const THVACChoiceIndexes &c = r.Choices;
        const THVACEfficiencies &f = r.Figures;
        out << r.System->Name();
        for (int index : {c.Type, c.HeatSource, c.HeatSourceECA, c.DateClass, c.Fuel,
                          c.HeatRecovery, c.ChillerType, c.ChillerPower, c.ChillerECA})
            out << '\t' << index;
        for (long double v : {f.SeffTable, f.SeerTable, f.AuxDefault, f.HeatSSEFF, f.HeatGenSEFF,
                              f.CoolSSEER, f.CoolGenSEER, f.AuxEnergy, r.FanPower,
                              r.HeatRecoverySEFF, r.RadiantEfficiency, r.Leakage, r.DHWEfficiency})
            out << '\t' << Figure(v);
        out << '\t' << r.Multiplier << '\n';
    }
}

// The text report of the command line: the tables of the last pass, printed instead of the
// batch result file.
class TTextReport final : public ISiaReportModule {
public:
    TTextReport(TdmCalvane &dm, const TCalcOptions &options, std::ostream &out)
        : m_dm(dm), m_options(options), m_out(out) {}

    void Translate(TTranslater &) override {}
    void ClearMinergieTables() override { m_minergie.reset(); }
    // Keeps the whole calculation in m_calc for Print and hands back only the total heating
    // demand. A later pass overwrites an earlier one.
    long double FillReportTables(int calculationMode) override {
        m_calc = CalculateHeatedZones(*m_dm.Building(), m_dm.NormIndex(), calculationMode);
        return m_calc.Total().HeatingDemand;
    }
    void WriteMinergieComparison(long double, long double minergieFigure) override {
        m_minergie = minergieFigure;
    }
    // Composing and saving both end in Print, which reads m_calc, so FillReportTables must have
    // run before either.
    void ComposeReport() override { Print(); }
    void SaveCalculusXml(const std::string &) override { Print(); }
    void ShowModelsReport() override {}

private:
    void Line(const TZoneCalculation &z) {
        // A zone without a limit shows a dash, which cannot be taken for a limit of zero.
        m_out << z.Name << '\t' << FixedText(z.ReferenceArea) << '\t' << FixedText(z.HeatingDemand)
              << '\t' << (z.HasLimit ? FixedText(z.Limit) : "-") << '\t'
              << FixedText(z.HeatingPower) << '\n';
    }

    void Print() {
        m_out << "Zone\tAE [m2]\tQh [MJ/m2]\tLimit [MJ/m2]\tHeating power [W]\n";
        for (const TZoneCalculation &z : m_calc.Zones)
            Line(z);
        Line(m_calc.Total());
        if (m_minergie)
            m_out << "Minergie Qh [MJ/m2]\t" << FixedText(*m_minergie) << '\n';
        if (m_options.Months)
            PrintMonths();
        if (m_options.Systems) {
            PrintZoneEnergy();
            PrintSystems(*m_dm.Building(), true, m_out);
        }
    }

    // The final energy of each heated zone, as its post-calculation gives it.
    void PrintZoneEnergy() {
        if (m_calc.Zones.empty())
            return;
        m_out << "\nZone\tEfficiency\tQh [MJ/m2]\tFinal heating [MJ/m2]\tHot water [MJ/m2]\tFinal "
                 "hot water [MJ/m2]\tSystem losses [MJ/m2]\n";
        for (const TZoneCalculation &z : m_calc.Zones) {
            const TDataForPostCalculus &t = z.Result.Totals;
            m_out << z.Name;
            for (long double v : {t.Efficiency, t.QHeating, t.QFinal, t.QHotWater, t.QHotWaterFinal,
                                  t.QSystemLosses})
                m_out << '\t' << Figure(v);
            m_out << '\n';
        }
    }

    void PrintMonths() {
        m_out << "\nZone\tMonth\tTransmission [MJ/m2]\tVentilation [MJ/m2]\tInternal gains "
                 "[MJ/m2]\tSolar gains [MJ/m2]\tTotal gains [MJ/m2]\tUtilisation\tQh [MJ/m2]\n";
        for (const TZoneCalculation &z : m_calc.Zones) {
            const TDataForPostCalculusMonths &m = z.Result.Months;
            // The monthly arrays are indexed by month number, so the index is printed as it is.
            // Months outside the calculated period are left out rather than shown as zero.
            for (std::size_t i = 1; i <= 12; ++i) {
                if (!z.Result.InPeriod[i])
                    continue;
                m_out << z.Name << '\t' << i << '\t' << FixedText(m.MonthTransmission[i]) << '\t'
                      << FixedText(m.MonthVentilation[i]) << '\t' << FixedText(m.MonthInternal[i])
                      << '\t' << FixedText(m.MonthSolar[i]) << '\t' << FixedText(m.MonthGains[i])
                      << '\t' << FixedText(m.MonthUtilisation[i]) << '\t'
                      << FixedText(m.MonthHeating[i]) << '\n';
            }
        }
    }

    TdmCalvane &m_dm;
    const TCalcOptions &m_options;
    std::ostream &m_out;
    TBuildingCalculation m_calc;
    std::optional<long double> m_minergie;
};

// Offers the text report for SIA and null for the other kinds. It keeps references to the options
// and the stream, which must outlive it.
class TTextReportFactory final : public IReportModuleFactory {
public:
    TTextReportFactory(TdmCalvane &dm, const TCalcOptions &options, std::ostream &out)
        : m_dm(dm), m_options(options), m_out(out) {}
    std::unique_ptr<ISiaReportModule> CreateSiaReport() override {
        return std::make_unique<TTextReport>(m_dm, m_options, m_out);
    }
    std::unique_ptr<IReportModule> CreateItalianReport() override { return nullptr; }
    std::unique_ptr<IReportModule> CreateTicinoReport() override { return nullptr; }
    std::unique_ptr<IReportModule> CreateAnnexGReport() override { return nullptr; }
    std::unique_ptr<ISbemReportModule> CreateSbemReport() override { return nullptr; }

private:
    TdmCalvane &m_dm;
    const TCalcOptions &m_options;
    std::ostream &m_out;
};

void PrintMessages(const TAString &messages, std::ostream &out) {
    for (const auto &m : messages)
        out << m << '\n';
}

// Opens the project; false (with the message) when it cannot be read.
bool Open(TdmCalvane &dm, const std::string &fileName, std::ostream &err) {
    try {
        dm.OpenProject(fileName, 0);
    } catch (const std::exception &e) {
        err << "calvane-cli: " << e.what() << '\n';
        return false;
    }
    if (!dm.Building()) {
        err << "calvane-cli: no building in \"" << fileName << "\"\n";
        return false;
    }
    return true;
}

} // namespace

// Returns 0 on success, 1 when the project cannot be opened, is not ready or fails to calculate,
// and 2 when the standard asked for is out of range.
int RunCalc(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
            std::ostream &out, std::ostream &err) {
    if (!Open(dm, fileName, err))
        return 1;
    dm.ReportOptions = options.Report;
    if (options.Norm) {
        if (!NormInTable(*options.Norm)) {
            err << "calvane-cli: --norm takes a standard from 0 to " << NormCount - 1 << '\n';
            return 2;
        }
        // Comes after opening, as the standard is written into the open building, and before the
        // SBEM test below, which must see the replacement. Nothing here saves the project file.
        dm.SetNorm(*options.Norm);
    }
    if (IsSbemNorm(dm.NormIndex())) {
        if (!options.Systems) {
            err << "calvane-cli: " << fileName
                << ": the UK SBEM standard is calculated by its external engine, which this tool "
                   "does not run\n";
            return 1;
        }
        // The engine is not run: the figures its input file would carry.
        if (!dm.IsReadyForCalculus(false)) {
            PrintMessages(dm.CheckMessages(), err);
            err << "calvane-cli: " << fileName << ": Not ready for calculus\n";
            return 1;
        }
        PrintSystems(*dm.Building(), false, out);
        return 0;
    }
    TTextReportFactory factory(dm, options, out);
    // The module is given the address of a local object, so it is taken back below. Turning the
    // exception into text lets that line run after a failed report as well.
    dm.SetReportModuleFactory(&factory);
    std::string errorText;
    try {
        dm.PreviewReport(true, errorText);
    } catch (const std::exception &e) {
        errorText = e.what();
    }
    dm.SetReportModuleFactory(nullptr);
    if (errorText.empty())
        return 0;
    PrintMessages(dm.CheckMessages(), err);
    err << "calvane-cli: " << fileName << ": " << errorText << '\n';
    return 1;
}

int RunCheck(TdmCalvane &dm, const std::string &fileName, std::ostream &out, std::ostream &err,
             const TReportOptions &report) {
    if (!Open(dm, fileName, err))
        return 1;
    dm.ReportOptions = report;
    // The messages are the result of this command, so they go to out; RunCalc prints them to err
    // as the reason of a failure.
    const TAString messages = dm.CheckMessages();
    if (messages.empty()) {
        out << "Ready for calculus\n";
        return 0;
    }
    PrintMessages(messages, out);
    return 1;
}

} // namespace calv
