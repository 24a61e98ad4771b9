// The UK engine's result files through the reader, against the zones and HVAC systems of the
// sample UK office: the input is the ".sim" file and, the same bytes, the "_sim.csv". Whatever
// it holds, the reader either refuses it with its error or keeps one table at most for each
// element of the building, whose result tables then hold twelve months of each.
#include "core/element.h"
#include "core/services.h"
#include "core/toolbox/error.h"
#include "datamodule/datamodule.h"
#include "datamodule/plain_ui.h"
#include "fuzz_datamodule.h"
#include "sbem/sim_reader.h"

#include <cmath>
#include <set>

using namespace calv;

namespace {

// The project, opened once for every input.
struct TProject {
    TPlainDataModuleUi Ui;
    TdmCalvane Dm{fuzz::Settings(fuzz::ScratchDataFolder("")), Ui};
    TServicesInstaller Installer{Dm};
    TProject() {
        Dm.LoadReferenceData();
        Dm.OpenProject(CALV_SOURCE_DIR "/examples/uk_office.bld", 0);
        if (!Dm.Building())
            std::abort();
    }
};

// Each element once.
void CheckDistinct(const std::vector<TSBEMObjectTable> &list) {
    std::set<const TElement *> seen;
    for (const TSBEMObjectTable &t : list)
        if (!t.Element || !seen.insert(t.Element).second)
            std::abort();
}

// Every figure read is a finite number; the diagrams' sums of them are left out (two figures
// near the largest double add up to infinity, as they would anywhere).
void CheckFinite(const TMemTable &table) {
    for (std::size_t r = 0; r < table.RowCount(); ++r)
        for (std::size_t f = 0; f < table.FieldCount(); ++f) {
            const FieldDef &field = table.Field(f);
            if (field.type == FieldType::Float && field.name != "Qsun" && field.name != "qRejets" &&
                !table.IsNull(r, f) && !std::isfinite(table.AsFloat(r, field.name)))
                std::abort();
        }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    // Never destroyed: at exit the reference library's own statics may already be gone.
    static TProject &project = *new TProject;
    fuzz::WriteScratchFile("results.sim", data, size);
    fuzz::WriteScratchFile("results_sim.csv", data, size);
    TSBEMSimReader reader(*project.Dm.Building());
    try {
        reader.LoadResults((fuzz::ScratchFolder() / "results.inp").string());
    } catch (const Error &) {
        return 0;
    }
    for (const auto *list :
         {&reader.ZoneCooling, &reader.ZoneHeating, &reader.HVACEndUses, &reader.HVACFuels})
        CheckDistinct(*list);
    TSBEMResultTables tables;
    reader.FillAll(tables);
    if (tables.kbmZoneList.RowCount() != reader.ZoneHeating.size() ||
        tables.kbmZoneHeatingLD_H.RowCount() != 12 * reader.ZoneHeating.size() ||
        tables.kbmZoneCoolingLD_C.RowCount() != 12 * reader.ZoneCooling.size() ||
        tables.kbmHVACEndUses.RowCount() != 12 * reader.HVACEndUses.size() ||
        tables.kbmHVACList.RowCount() != reader.HVACFuels.size())
        std::abort();
    for (const TMemTable *t :
         {&tables.kbmZoneHeatingLD_H, &tables.kbmZoneCoolingLD_C, &tables.kbmHVACEndUses,
          &tables.kbmHVACByFuelType, &tables.kbmTotalEndUses, &tables.kbmTotalFuelTypes,
          &tables.kbmSankeyHeating, &tables.kbmSankeyCooling})
        CheckFinite(*t);
    const TSBEMRating &r = tables.Rating;
    // No check, no figure; a figure given is a finite number.
    for (const auto &figure : {r.BER, r.NotionalRate, r.ImprovementFactor, r.LZCBenchmark, r.TER})
        if ((figure && (!r.Present || !std::isfinite(*figure))))
            std::abort();
    if (r.PassCO2 && !r.Present)
        std::abort();
    return 0;
}
