// Update catalogues as the wizard reads them once their signature held, and as the packager
// reads its own before adding to it. Whatever they hold, reading fails with an error or gives a
// catalogue that is written out and read back with the same entries, and every package it lists
// lies in the catalogue's own folder.
#include "core/toolbox/error.h"
#include "fuzz_support.h"
#include "update/upgrades_xml.h"

using namespace calv;

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t *data, std::size_t size) {
    const std::string file = fuzz::WriteScratchFile("calvane-upgrades.xml", data, size);
    TUpgradesXML catalogue;
    try {
        catalogue = TUpgradesXML::FromFile(file);
    } catch (const Error &) {
        return 0;
    }
    const int count = catalogue.Count();
    for (int i = 0; i < count; ++i) {
        try {
            const TUpgradeInfo u = catalogue.GetUpgrade(i);
            if (!IsPlainPackageName(u.Name))
                std::abort();
        } catch (const Error &) {
        }
        catalogue.GetInfos(i);
    }
    for (int language = -1; language <= 4; ++language) {
        try {
            for (const TUpgradeInfo2 &item :
                 catalogue.ListUpgrades(language % 2 == 0, language > 1, language, 5, 2, 1410))
                if (!IsPlainPackageName(item.Upgrade.Name))
                    std::abort();
        } catch (const Error &) {
        }
    }
    // What the packager would save reads back with as many entries.
    try {
        if (TUpgradesXML::FromText(catalogue.Text()).Count() != count)
            std::abort();
    } catch (const Error &) {
        std::abort();
    }
    return 0;
}
