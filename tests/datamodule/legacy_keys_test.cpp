// The reader looks a key up in the kind's table before it offers it to the kind's reader of
// older keys: that order reads the same as the other way round only while no kind claims a key
// of its own table as a legacy key. Checked over every registered kind.
#include "core/element.h"
#include "core/kinds.h"
#include "datamodule/datamodule.h"
#include "support/headless_datamodule_ui.h"
#include "support/test_support.h"

#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

namespace calv::test {
namespace {

TEST(ElementIo, LegacyKeysAreNoDeclaredKeys) {
    TempFolder tmp{"legacy-keys"};
    THeadlessDataModuleUi ui;
    TDataModuleSettings s;
    s.DataFolder = ShippedDataFolder();
    s.UserFolder = (tmp.Path() / "user").string();
    s.UserName = "anna";
    s.OverrideSeed = 1;
    auto dm = std::make_unique<TdmCalvane>(s, ui);
    {
        TServicesInstaller installer(*dm);
        dm->LoadReferenceData();
        std::vector<std::string> claimed;
        int kinds = 0;
        for (int k = 0; k < ElementTypeCount; ++k) {
            const auto kind = static_cast<TElementType>(k);
            if (!dm->KindRegistry().IsRegistered(kind))
                continue;
            ++kinds;
            const PropTable &table = dm->Kinds().NewObject(kind)->Props();
            for (int i = 0; i < table.Count(); ++i)
                table_check::ForEachKey(table.At(i), [&](std::string_view key) {
                    // A fresh element per key: a claimed key may change the element.
                    auto probe = TElement::CreateRoot(kind, "probe");
                    for (const char *text : {"1", "_ext", "1, 12", ""})
                        if (probe->ReadLegacyProperty(std::string(key), text)) {
                            claimed.push_back(std::string(KindInfo(kind).ClassName) + ": " +
                                              std::string(key));
                            break;
                        }
                });
            // The editor's state, in every block's header, is not handed to the legacy readers.
            auto probe = TElement::CreateRoot(kind, "probe");
            for (const char *key : {"WindowState", "WINDOWSTATE", "windowstate"})
                for (const char *text : {"1", "-1", ""})
                    if (probe->ReadLegacyProperty(key, text))
                        claimed.push_back(std::string(KindInfo(kind).ClassName) + ": " + key);
        }
        EXPECT_GT(kinds, 20);
        EXPECT_EQ(claimed, std::vector<std::string>{});
    }
}

} // namespace
} // namespace calv::test
