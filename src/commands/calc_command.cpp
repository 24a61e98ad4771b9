/*
 * Opens a project, checks or calculates it, and writes the result as tab-separated tables. RunCalc
 * loads the file through PrepareProject and OpenForCommand, then either prints the systems'
 * figures alone for an SBEM norm, or fills the report figures and gives them to TCalcTable. The
 * zone table is gathered in a string while the system blocks go straight to the stream, so the
 * order of the writes matters. A project that cannot be opened or calculated is reported on err
 * with a nonzero status.
 */
#include "commands/calc_command.h"

#include "building/building.h"
#include "core/kinds.h"
#include "core/toolbox/error.h"
#include "core/toolbox/fixed_number.h"
#include "core/toolbox/helpers.h"
#include "core/toolbox/physics.h"
#include "core/toolbox/text_file.h"
#include "datamodule/datamodule.h"
#include "datamodule/report_figures.h"
#include "datamodule/zone_calculation.h"
#include "refdata/ncm.h"
#include "systems/hot_water.h"
#include "systems/solar.h"
#include "systems/system_figures.h"
#include "systems/uk_systems.h"

#include <algorithm>
#include <charconv>
#include <cmath>
#include <filesystem>
#include <iterator>
#include <ostream>
#include <utility>

namespace calv {

namespace {

// FixedText's bytes, written into buffer.
std::string_view FixedView(char (&buffer)[64], long double value, int decimals) {
    // Infinities give "nan" as well, so a column holds one word for every value that is not
    // finite.
    if (!std::isfinite(value))
        return "nan";
    // The scale serves only the zero test below. With 3 decimals, -0.0004 becomes -0.4, which is
    // under a half in size, so the value is replaced by a plain 0 and no minus sign appears in
    // front of zeros.
    const long double scale = decimals >= 0 && decimals <= QuickFixedMaxDecimals
                                  ? PowerOfTen(decimals)
                                  : std::pow(10.0L, decimals);
    // What std::round(value * scale) == 0 tells, without the call.
    if (std::fabs(value * scale) < 0.5L)
        value = 0;
    // The returned view points into the caller's buffer and must not outlive it. When FixedChars
    // reports an error, the word "overflow" is given in place of a partial number.
    const auto r = FixedChars(buffer, buffer + sizeof buffer, value, decimals);
    return r.ec == std::errc() ? std::string_view(buffer, static_cast<std::size_t>(r.ptr - buffer))
                               : std::string_view("overflow");
}

// A tab and the figure with three decimals, at the end of text.
void AppendFigure(std::string &text, long double value) {
    char buffer[64];
    text += '\t';
    text += FixedView(buffer, value, 3);
}

} // namespace

std::string FixedText(long double value, int decimals) {
    char buffer[64];
    // The text is copied here because the view points into the local buffer, which ends with this
    // function.
    return std::string(FixedView(buffer, value, decimals));
}

// Turns a comma-separated list into options. E1, E2 and E2A start switched off and come on only
// when named, while the other options keep the value TReportOptions gives them unless the list
// names them. An unknown name fills error and gives nullopt, so no half-read set of options gets
// out.
std::optional<TReportOptions> ParseReportOptions(std::string_view list, std::string &error) {
    TReportOptions o;
    o.ReportE1 = o.ReportE2 = o.ExportE2A = false;
    // Each name is paired with a pointer to the member it switches on, so one loop serves them
    // all. A name added here must also be added to the list of known names in the error text
    // below.
    const std::pair<std::string_view, bool TReportOptions::*> names[] = {
        {"e1", &TReportOptions::ReportE1},
        {"e2", &TReportOptions::ReportE2},
        {"e2a", &TReportOptions::ExportE2A},
        {"kwh", &TReportOptions::ComparisonInKWh},
        {"ticino", &TReportOptions::DeclarationTicino},
        {"annexg", &TReportOptions::AnnexG},
        {"italy", &TReportOptions::AnnexItaly},
    };
    // A blank list is valid. Without this return the loop would read it as one empty name and
    // refuse it.
    if (TrimBlanks(std::string(list)).empty())
        return o;
    std::size_t start = 0;
    // For "e1, kwh" the first comma is at 2, giving "e1" and a new start of 3; no further comma is
    // found, so the end, 7, is used, giving "kwh" after trimming, and start becomes 8, which ends
    // the loop. Because start may equal the size, a trailing comma as in "e1," yields an empty
    // last name, which is refused as unknown.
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
    // The value is rounded to three decimals before it is formatted. AppendFigure has no such
    // step, so exchanging one for the other could change printed digits.
    return FixedText(RoundDecimals(3, value));
}

// Starts a block: a blank line after other lines, then the header.
void BlockHeader(bool &afterOtherLines, std::ostream &out, const char *header) {
    // The flag is the caller's and is shared by successive blocks: the first block of an empty
    // output gets no blank line, and from then on each header is preceded by one.
    if (afterOtherLines)
        out << '\n';
    afterOtherLines = true;
    out << header << '\n';
}

// Collects the direct children of kind T in their stored order; deeper descendants are not
// searched. The pointers do not own the elements and hold only while the building keeps them.
template <class T> std::vector<const T *> ChildrenOf(const TElement &building) {
    std::vector<const T *> list;
    for (const auto &c : building.Children())
        if (const auto *e = KindCast<const T>(c.get()))
            list.push_back(e);
    return list;
}

// The index must lie inside names, because it is used without a range check; a negative one would
// become a huge subscript through the cast. PrintCHP therefore asks HasValidFuel first.
std::string NameAt(std::span<const std::string_view> names, int index) {
    return std::string(names[static_cast<std::size_t>(index)]);
}

void PrintHVAC(const TElement &building, bool &afterOtherLines, std::ostream &out) {
    const std::vector<THVACSystemRow> rows = HVACSystemRows(building);
    // Returning before BlockHeader leaves the flag untouched, so an absent block causes neither a
    // header nor a stray blank line. The other block printers leave early in the same way.
    if (rows.empty())
        return;
    BlockHeader(afterOtherLines, out,
                "HVAC system\tType\tHeat source\tECA\tDate class\tFuel\tHeat "
                "recovery\tChiller type\tChiller power\tChiller ECA\tSEFF table\tSEER "
                "table\tAux default [kWh/m2]\tHeat SSEFF\tHeat gen SEFF\tCool SSEER\tCool gen "
                "SEER\tAux energy [kWh/m2]\tSFP [W/(l/s)]\tHeat rec SEFF\tRadiant "
                "eff\tLeakage\tDHW eff\tMultiplier");
    // Each row has 24 columns: the name, nine choice indexes, thirteen figures and the multiplier.
    // The order in the two braced lists must follow the header, since nothing else ties a value to
    // its column.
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

void PrintHotWater(const TElement &building, bool &afterOtherLines, std::ostream &out) {
    using W = TElemSysHotWater;
    const auto systems = ChildrenOf<W>(building);
    if (systems.empty())
        return;
    BlockHeader(afterOtherLines, out,
                "DHW system\tGenerator\tFuel\tUses boiler\tHVAC system\tTable "
                "efficiency\tEfficiency\tStorage volume [m3]\tStorage loss [MJ/month]");
    for (const W *w : systems) {
        bool notFound = false;
        const bool boiler = w->Get(W::SBEMDHWChoice) != 0;
        // hvac is null for a system with its own generator and also when GetHVAC finds none. In
        // the second case the row still says that the boiler is used, but the fuel is the hot
        // water system's own and the HVAC column shows a dash.
        const TElemSysHVAC *hvac = boiler ? w->GetHVAC() : nullptr;
        // What the object carries: the boiler's fuel for a system on the central boiler.
        const int fuel = hvac ? hvac->GetFuelIndex(notFound) : w->GetFuelIndex(notFound);
        out << w->Name() << '\t'
            << (boiler ? std::string("Using Central Heating boiler")
                       : NameAt(SBEMDHWGeneratorNames, w->GetDHWGeneratorIndex(notFound)))
            << '\t' << NameAt(SBEMFuelNames, fuel) << '\t' << (boiler ? "yes" : "no") << '\t'
            << (hvac ? hvac->Name() : "-") << '\t' << Figure(w->GetEffectiveDHWEfficiency(true))
            << '\t' << Figure(w->CarriedEfficiency()) << '\t' << Figure(w->Get(W::Volume_net))
            << '\t' << Figure(w->Get(W::SBEMDHWStorageLos)) << '\n';
    }
}

// The solar balance in both modes (probable, then optimal), when the reports would run it.
struct TSolarRuns {
    // Points into the building and is null when it has no tank. It is set even when Years stays
    // empty, so that PrintStorage can still show the tank's own data.
    const TElemSolarStock *Tank = nullptr;
    std::vector<TSolarYear> Years; // empty when the balance does not run
};

// A zone calculation the solar balance runs on: the project and the request it was asked with,
// its monthly sums.
struct TCalculated {
    // All three are references, so the project, the request and the sums must outlive this object.
    // Print builds it on the stack just for its call to PrintSystems.
    const TProjectView &Project;
    const TCalcRequest &Request;
    const TMonthlySums &Sums;
};

TSolarRuns RunSolar(const TElement &building, int normIndex, const TCalculated *calculated) {
    TSolarRuns runs;
    runs.Tank = SolarStorageOf(building);
    const auto *b = KindCast<const TElemBuilding>(&building);
    // The balance needs a tank, a real building element, a finished zone calculation and a norm
    // for which SolarBalanceRuns agrees. If one is lacking, the result has no years and the gains
    // print as dashes.
    if (!runs.Tank || !b || !calculated || !SolarBalanceRuns(*b, normIndex))
        return runs;
    const std::array<long double, 12> &demand = calculated->Sums[SumHeatingDemand];
    // The order is relied on later: PrintCollectors reads Years[0] as the probable mode and
    // Years[1] as the optimal one, so swapping them would put the gains under the wrong headers.
    // Both runs use the same monthly demand.
    for (int mode : {SolarModeProbable, SolarModeOptimal})
        runs.Years.push_back(
            RunSolarBalance(calculated->Project, calculated->Request, *runs.Tank, demand, mode));
    return runs;
}

long double ShareOf(const TSolarMonth &month, const TElemSolarCaptor *collector) {
    for (const auto &[c, share] : month.CollectorShares)
        if (c == collector)
            return share;
    // A collector without an entry in this month adds nothing to its yearly sum.
    return 0;
}

void PrintCollectors(const TElement &building, const TSolarRuns &runs, bool months,
                     bool &afterOtherLines, std::ostream &out) {
    using C = TElemSolarCaptor;
    const auto collectors = ChildrenOf<C>(building);
    if (collectors.empty())
        return;
    const TMeteo *station = BuildingStation(building);
    const auto *b = KindCast<const TElemBuilding>(&building);
    const int family = b ? b->NormFamily() : 0;
    // Sums one collector's share over the months of one run. It indexes Years directly, so it may
    // be called only when the balance has run; both uses below test for empty years first.
    const auto yearGains = [&](const C *c, std::size_t run) {
        long double sum = 0;
        for (const TSolarMonth &m : runs.Years[run].Months)
            sum += ShareOf(m, c);
        return Figure(sum);
    };
    BlockHeader(afterOtherLines, out,
                "Solar collector\tArea [m2]\tFrame fraction\tOrientation [deg]\tIncline "
                "[deg]\tMean shaded fraction\tIrradiation [MJ/m2]\tGains probable [MJ]\tGains "
                "optimal [MJ]");
    for (const C *c : collectors) {
        // The two sums end differently: the shaded fraction is divided by 12 to give a plain mean
        // of the months, while the irradiation stays a yearly total. Six months at 0.2 and six at
        // 0.4 add up to 3.6 and print as 0.300.
        long double shaded = 0, irradiation = 0;
        for (int m = 1; m <= 12; ++m) {
            shaded += c->ShadedFractionAt(station, family, m);
            irradiation += c->PlaneIrradiationAt(station, m);
        }
        out << c->Name() << '\t' << Figure(c->Get(C::Area_B)) << '\t'
            << Figure(c->Get(C::Frm_Fraction)) << '\t' << Figure(c->Get(C::Orientation)) << '\t'
            << Figure(c->Get(C::Incline)) << '\t' << Figure(shaded / 12) << '\t'
            << Figure(irradiation) << '\t' << (runs.Years.empty() ? "-" : yearGains(c, 0)) << '\t'
            << (runs.Years.empty() ? "-" : yearGains(c, 1)) << '\n';
    }
    if (!months)
        return;
    BlockHeader(afterOtherLines, out,
                "Solar collector\tMonth\tShaded fraction\tIrradiation [MJ/m2]\tGains probable "
                "[MJ]\tGains optimal [MJ]");
    for (const C *c : collectors)
        for (int m = 1; m <= 12; ++m) {
            // The collector's methods count months from 1, the solar year's array from 0: month 1
            // reads entry 0 and month 12 entry 11.
            const std::size_t i = static_cast<std::size_t>(m - 1);
            out << c->Name() << '\t' << m << '\t' << Figure(c->ShadedFractionAt(station, family, m))
                << '\t' << Figure(c->PlaneIrradiationAt(station, m));
            for (std::size_t run : {std::size_t{0}, std::size_t{1}})
                out << '\t'
                    << (runs.Years.empty() ? "-" : Figure(ShareOf(runs.Years[run].Months[i], c)));
            out << '\n';
        }
}

void PrintStorage(const TSolarRuns &runs, bool months, bool &afterOtherLines, std::ostream &out) {
    using S = TElemSolarStock;
    const S *t = runs.Tank;
    if (!t)
        return;
    BlockHeader(afterOtherLines, out,
                "Solar storage\tMode\tUA [W/K]\tOuter diameter [m]\tCapacity [MJ/K]\tQmax "
                "[MJ]\tStart energy [MJ]\tDemand [MJ]\tCollector gains [MJ]\tSolar used "
                "[MJ]\tAuxiliary [MJ]\tLosses [MJ]\tStorage change [MJ]\tEnd temperature [C]");
    // Used as two calls in a row: the first writes the tank's name, and the function it returns
    // writes the mode and the three figures that do not depend on the balance.
    const auto tankColumns = [&] {
        out << t->Name();
        return [&](const std::string &mode) {
            out << '\t' << mode << '\t' << Figure(t->TransmissionCoefficient()) << '\t'
                << Figure(t->OuterDiameter()) << '\t' << Figure(t->Capacity());
        };
    };
    // Without a balance the tank still gets one row, with a dash as its mode. The nine dashes
    // stand for the columns from Qmax to the end temperature, so the row keeps its 14 columns. No
    // month block follows, since there are no months to show.
    if (runs.Years.empty()) {
        tankColumns()("-");
        for (int i = 0; i < 9; ++i)
            out << "\t-";
        out << '\n';
        return;
    }
    for (const TSolarYear &y : runs.Years) {
        tankColumns()(std::to_string(y.Mode));
        for (long double v : {y.Qmax, y.StartEnergy, y.Demand, y.CollectorGains, y.SolarUsed,
                              y.Auxiliary, y.Losses, y.StorageChange, y.EndTemperature})
            out << '\t' << Figure(v);
        out << '\n';
    }
    if (!months)
        return;
    BlockHeader(afterOtherLines, out,
                "Solar storage\tMode\tMonth\tDemand [MJ]\tCollector gains [MJ]\tSolar used "
                "[MJ]\tAuxiliary [MJ]\tLosses [MJ]\tStorage change [MJ]\tEnd temperature "
                "[C]\tStored energy [MJ]");
    // One row per mode and month, hence 24 rows when both modes have run, with all months of the
    // first mode before those of the second.
    for (const TSolarYear &y : runs.Years)
        for (std::size_t i = 0; i < 12; ++i) {
            // The month's auxiliary energy is not read from a member but derived below as demand
            // less solar used: a demand of 500 with 180 from the sun gives 320.
            const TSolarMonth &m = y.Months[i];
            out << t->Name() << '\t' << y.Mode << '\t' << i + 1;
            for (long double v : {m.Demand, m.CollectorGains, m.SolarUsed, m.Demand - m.SolarUsed,
                                  m.Losses, m.StorageChange, m.EndTemperature, m.StoredEnergy})
                out << '\t' << Figure(v);
            out << '\n';
        }
}

void PrintPhotovoltaics(const TElement &building, bool &afterOtherLines, std::ostream &out) {
    using P = TElemSysPhotoV;
    const auto fields = ChildrenOf<P>(building);
    if (fields.empty())
        return;
    const TMeteo *station = BuildingStation(building);
    BlockHeader(afterOtherLines, out,
                "PV system\tArea [m2]\tMultiplier\tOrientation [deg]\tIncline [deg]\tCell "
                "type\tCell factor\tOrientation factor\tIrradiation S45 [MJ/m2]\tProduction "
                "[kWh]");
    // The station is the same for every field. When it is null the irradiation column shows a
    // dash, because SouthIrradiation45 takes a reference; AnnualProductionAt is given the pointer
    // as it is, null included.
    for (const P *p : fields) {
        bool notFound = false;
        out << p->Name() << '\t' << Figure(p->Get(P::Area_B)) << '\t' << p->Get(P::Multiplier)
            << '\t' << Figure(p->Get(P::Orientation)) << '\t' << Figure(p->Get(P::Incline)) << '\t'
            << NameAt(SBEMPVTypeNames, p->GetPVTypeIndex(notFound)) << '\t'
            << Figure(p->CellFactor()) << '\t'
            << Figure(SolarOrientationFactor(p->Get(P::Orientation), p->Get(P::Incline))) << '\t'
            << (station ? Figure(P::SouthIrradiation45(*station)) : "-") << '\t'
            << Figure(p->AnnualProductionAt(station)) << '\n';
    }
}

void PrintCHP(const TElement &building, bool &afterOtherLines, std::ostream &out) {
    using H = TElemSysCHP;
    const auto systems = ChildrenOf<H>(building);
    if (systems.empty())
        return;
    BlockHeader(afterOtherLines, out,
                "CHP system\tFuel\tThermal efficiency\tHeat share\tDHW share\tHeat/power ratio");
    // The fuel name is looked up only after HasValidFuel agrees, since the stored number is used
    // directly as an index. Otherwise the column shows a dash and the other figures are printed as
    // usual.
    for (const H *h : systems)
        out << h->Name() << '\t'
            << (h->HasValidFuel() ? NameAt(SBEMFuelNames, h->Get(H::SBEMCHPFuel)) : "-") << '\t'
            << Figure(h->Get(H::SBEMCHPEfficiency)) << '\t'
            << Figure(h->Get(H::SBEMCHPHeatSupplier)) << '\t'
            << Figure(h->Get(H::SBEMCHPDHWSupplied)) << '\t' << Figure(h->Get(H::SBEMCHPHPRatio))
            << '\n';
}

void PrintWind(const TElement &building, bool &afterOtherLines, std::ostream &out) {
    using Wd = TElemSysWind;
    const auto generators = ChildrenOf<Wd>(building);
    if (generators.empty())
        return;
    BlockHeader(afterOtherLines, out,
                "Wind generator\tMultiplier\tDiameter [m]\tHub height [m]\tPower [kW]\tTerrain");
    for (const Wd *w : generators) {
        bool notFound = false;
        out << w->Name() << '\t' << w->Get(Wd::Multiplier) << '\t'
            << Figure(w->Get(Wd::SBEMWindDiameter)) << '\t' << Figure(w->Get(Wd::SBEMWindHub))
            << '\t' << Figure(w->Get(Wd::SBEMWindPower)) << '\t'
            << NameAt(SBEMWindTerrainNames, w->GetTerrainIndex(notFound)) << '\n';
    }
}

// The energy systems' blocks; calculated: the zone calculation shown, none without one.
// The month blocks come with a zone calculation only: without one the figures are annual.
void PrintSystems(const TElement &building, int normIndex, const TCalculated *calculated,
                  bool months, bool afterOtherLines, std::ostream &out) {
    // calculated is tested as a pointer here, so a null one switches the months off for both the
    // collector and the storage block.
    months = months && calculated;
    PrintHVAC(building, afterOtherLines, out);
    PrintHotWater(building, afterOtherLines, out);
    // The balance is run once and its result is shared by the next two blocks, so that their gains
    // come from the same years.
    const TSolarRuns runs = RunSolar(building, normIndex, calculated);
    PrintCollectors(building, runs, months, afterOtherLines, out);
    PrintStorage(runs, months, afterOtherLines, out);
    PrintPhotovoltaics(building, afterOtherLines, out);
    PrintCHP(building, afterOtherLines, out);
    PrintWind(building, afterOtherLines, out);
}

// The calc table: one line per heated zone of the pass the report shows and a total, the
// Minergie pass's demand, and the blocks the options ask for.
class TCalcTable {
public:
    // Everything passed in is kept by reference and must live as long as the table. RunCalc uses a
    // temporary table inside one statement, which meets this.
    TCalcTable(const TProjectView &project, const TCalcRequest &request,
               const TCalcOptions &options, std::ostream &out)
        : m_project(project), m_request(request), m_options(options), m_out(out) {}

    void Print(const TReportFigures &figures) {
        const TBuildingCalculation &shown = figures.Shown();
        // Emptied first, so that a second Print on the same table would not repeat the earlier
        // lines.
        m_text.clear();
        m_text += "Zone\tAE [m2]\tQh [MJ/m2]\tLimit [MJ/m2]\tHeating power [W]\n";
        for (const TZoneCalculation &z : shown.Zones)
            Line(z);
        // The total goes through the same function as the zones, so its row has the same columns
        // and the same dash when it has no limit.
        Line(shown.Total());
        if (const auto minergie = figures.MinergieDemand()) {
            m_text += "Minergie Qh [MJ/m2]";
            AppendFigure(m_text, *minergie);
            m_text += '\n';
        }
        if (m_options.Months)
            PrintMonths(shown);
        // The gathered text must reach the stream before the blocks below, which write to m_out
        // directly; moved after them, the zone table would appear last. PrintSystems is told that
        // other lines came before it, so its first block starts with a blank line.
        m_out.write(m_text.data(), static_cast<std::streamsize>(m_text.size()));
        if (m_options.Systems) {
            PrintZoneEnergy(shown);
            const TCalculated calculated{m_project, m_request, shown.Sums};
            PrintSystems(m_project.Building, m_request.Norm, &calculated, m_options.Months, true,
                         m_out);
        }
    }

private:
    // The lines are put together in one text and written at once: a stream's insertions per
    // field cost more than the figures.
    void Line(const TZoneCalculation &z) {
        m_text += z.Name;
        AppendFigure(m_text, z.ReferenceArea);
        AppendFigure(m_text, z.HeatingDemand);
        // The dash keeps the column in place, so the heating power stays under its own header.
        if (z.HasLimit)
            AppendFigure(m_text, z.Limit);
        else
            m_text += "\t-";
        AppendFigure(m_text, z.HeatingPower);
        m_text += '\n';
    }

    // The final energy of each heated zone, as its post-calculation gives it.
    void PrintZoneEnergy(const TBuildingCalculation &shown) {
        // Without zones neither the header nor its leading blank line is written.
        if (shown.Zones.empty())
            return;
        m_out << "\nZone\tEfficiency\tQh [MJ/m2]\tFinal heating [MJ/m2]\tHot water [MJ/m2]\tFinal "
                 "hot water [MJ/m2]\tSystem losses [MJ/m2]\n";
        for (const TZoneCalculation &z : shown.Zones) {
            const TDataForPostCalculus &t = z.Result.Totals;
            m_out << z.Name;
            for (long double v : {t.Efficiency, t.QHeating, t.QFinal, t.QHotWater, t.QHotWaterFinal,
                                  t.QSystemLosses})
                m_out << '\t' << Figure(v);
            m_out << '\n';
        }
    }

    void PrintMonths(const TBuildingCalculation &shown) {
        m_text += "\nZone\tMonth\tTransmission [MJ/m2]\tVentilation [MJ/m2]\tInternal gains "
                  "[MJ/m2]\tSolar gains [MJ/m2]\tTotal gains [MJ/m2]\tUtilisation\tQh [MJ/m2]\n";
        for (const TZoneCalculation &z : shown.Zones) {
            const TDataForPostCalculusMonths &m = z.Result.Months;
            for (std::size_t i = 1; i <= 12; ++i) {
                // The month arrays are read from index 1 to 12, with entry 0 left out. Months
                // outside the zone's period are skipped and not printed as zeros, so zones can
                // have different numbers of rows.
                if (!z.Result.InPeriod[i])
                    continue;
                m_text += z.Name;
                m_text += '\t';
                // to_chars writes no terminating null, so the text is appended up to the end
                // pointer it returns. Two digits are the most needed here, and four characters
                // hold them.
                char month[4];
                m_text.append(month, std::to_chars(month, month + sizeof month, i).ptr);
                for (long double v :
                     {m.MonthTransmission[i], m.MonthVentilation[i], m.MonthInternal[i],
                      m.MonthSolar[i], m.MonthGains[i], m.MonthUtilisation[i], m.MonthHeating[i]})
                    AppendFigure(m_text, v);
                m_text += '\n';
            }
        }
    }

    const TProjectView &m_project;
    const TCalcRequest &m_request;
    const TCalcOptions &m_options;
    std::ostream &m_out;
    std::string m_text; // the lines before they are written
};

void PrintMessages(const TAString &messages, std::ostream &out) {
    for (const auto &m : messages)
        out << m << '\n';
}

} // namespace

bool OpenForCommand(TdmCalvane &dm, const std::string &fileName, std::ostream &err) {
    try {
        // The commands never save: a project left open by an earlier command (its standard set
        // by --norm) is dropped, not offered for saving, so the file asked for is the one read.
        dm.CloseProject(false);
        // A file that is not there is said in the command's language, not the reader's.
        std::error_code error;
        // The file test comes first and stops the condition, so OpenProject is not called for a
        // folder or a missing path. The error_code form makes a failing test count as "not a
        // regular file" without throwing.
        if (!std::filesystem::is_regular_file(fileName, error) || !dm.OpenProject(fileName, 0)) {
            err << "calvane-cli: \"" << fileName << "\" "
                << dm.CommandMessage("BatchNotOpened", "n'a pas pu être ouvert",
                                     "could not be opened")
                << '\n';
            return false;
        }
    } catch (const std::exception &e) {
        err << "calvane-cli: " << e.what() << '\n';
        return false;
    }
    // A project can open and still hold no building. Stopping here lets later code, such as the
    // SBEM branch of RunCalc, dereference dm.Building() without testing it again.
    if (!dm.Building()) {
        err << "calvane-cli: "
            << dm.CommandMessage("CliNoBuilding", "aucun bâtiment dans", "no building in") << " \""
            << fileName << "\"\n";
        return false;
    }
    return true;
}

// An empty result means that the command may go on; a value is the exit status to return at once,
// 1 for a project that could not be opened and 2 for a norm outside the table.
std::optional<int> PrepareProject(TdmCalvane &dm, const std::string &fileName,
                                  const TCalcOptions &options, std::ostream &err) {
    if (!OpenForCommand(dm, fileName, err))
        return 1;
    dm.ReportOptions = options.Report;
    if (options.Norm) {
        // Only the range is tested here; RunCalc hands the norm itself to OpenNormContext
        // afterwards. Counting starts at 0, so the highest number named in the message is
        // NormCount - 1.
        if (!NormInTable(*options.Norm)) {
            err << "calvane-cli: "
                << dm.CommandMessage("CliNormRange", "--norm prend une norme de 0 à",
                                     "--norm takes a standard from 0 to")
                << ' ' << NormCount - 1 << '\n';
            return 2;
        }
    }
    return std::nullopt;
}

void PrintCheckMessages(TdmCalvane &dm, std::ostream &err) {
    PrintMessages(dm.CheckMessages(), err);
}

int RunCalc(TdmCalvane &dm, const std::string &fileName, const TCalcOptions &options,
            std::ostream &out, std::ostream &err) {
    if (const auto status = PrepareProject(dm, fileName, options, err))
        return *status;
    // Opened before dm is asked for its readiness and its norm, and kept in a variable so that it
    // lasts until the function returns. As an unnamed temporary it would end at once, before the
    // calculation.
    const std::unique_ptr<TCalcPass> context = OpenNormContext(dm, options.Norm);
    const std::string notReady = dm.NotReadyMessage();
    // An SBEM norm never reaches the zone calculation below. Without --systems the command stops
    // and names the one that runs the engine; with it, a ready project prints its systems' blocks
    // and gives 0.
    if (IsSbemNorm(dm.NormIndex())) {
        if (!options.Systems) {
            err << "calvane-cli: " << fileName
                << ": the UK SBEM standard is calculated by its external engine: run it with "
                   "\"calvane-cli sbem-run "
                << fileName << " FOLDER\" (or ask calc for the systems' figures with --systems)\n";
            return 1;
        }
        // The engine is not run: the figures its input file would carry.
        if (!dm.IsReadyForCalculus(false)) {
            PrintMessages(dm.CheckMessages(), err);
            err << "calvane-cli: " << fileName << ": " << notReady << '\n';
            return 1;
        }
        // The null pointer says that no zone calculation exists, so the solar balance is not run
        // and no month blocks appear even if they were asked for. The false lets the first block
        // start without a blank line.
        PrintSystems(*dm.Building(), dm.NormIndex(), nullptr, options.Months, false, out);
        return 0;
    }
    // Holds the reason printed at the end. It stays the readiness message when the project is not
    // ready and is replaced by the exception's text when the calculation fails.
    std::string errorText = notReady;
    if (dm.IsReadyForCalculus(false)) {
        // The months are printed by number: no month names to translate.
        const TCalcRequest request = ReportRequestOf(dm);
        try {
            const TProjectView project = OpenProjectView(dm);
            // The figures are complete before printing starts, so a failure while they are being
            // calculated leaves out without a single line.
            const TReportFigures figures = FillReportFigures(project, request);
            TCalcTable(project, request, options, out).Print(figures);
            return 0;
        } catch (const std::exception &e) {
            errorText = e.what();
        }
    }
    // Reached both by a project that is not ready and by a failed calculation: the check messages
    // come first, then one line with the file and the reason.
    PrintMessages(dm.CheckMessages(), err);
    err << "calvane-cli: " << fileName << ": " << errorText << '\n';
    return 1;
}

int RunCheck(TdmCalvane &dm, const std::string &fileName, std::ostream &out, std::ostream &err,
             const TReportOptions &report) {
    if (!OpenForCommand(dm, fileName, err))
        return 1;
    // Set before the messages are asked for, so that the check runs under the options the caller
    // gave.
    dm.ReportOptions = report;
    const TAString messages = dm.CheckMessages();
    if (messages.empty()) {
        out << "Ready for calculus\n";
        return 0;
    }
    // The messages are what this command was asked for, so they go to out, whereas RunCalc sends
    // the same kind of messages to err. Any message at all gives status 1.
    PrintMessages(messages, out);
    return 1;
}

// Returns true when the output must not be written, after saying so on err; the caller then only
// has to stop. OutputOverInput finds the input that is hit, and its name is printed beside the
// output's.
bool RefusesOutputOverInput(const std::string &output, const std::vector<std::string> &inputs,
                            std::ostream &err, TdmCalvane *dm) {
    const auto input = OutputOverInput(output, inputs);
    if (!input)
        return false;
    // dm may be null, and the English text is then used. RunBatchCommand calls without a module
    // and so gets its refusal in English.
    const auto said = [dm](const char *key, const char *french, const char *english) {
        return dm ? dm->CommandMessage(key, french, english) : std::string(english);
    };
    err << "calvane-cli: " << said("CliOutputIs", "la sortie", "the output") << " \"" << output
        << "\" " << said("CliIsTheInput", "est l'entrée", "is the input") << " \"" << *input
        << "\": " << said("CliNothingWritten", "rien n'est écrit", "nothing written") << '\n';
    return true;
}

} // namespace calv
