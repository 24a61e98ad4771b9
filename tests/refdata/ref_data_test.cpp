#include "refdata/meteo.h"
#include "refdata/ref_data.h"

#include <gtest/gtest.h>

#include <memory>
#include <optional>

namespace calv::test {
namespace {

TEST(RefDataInstaller, TheListsInstalledLastAnswerUntilTheyGo) {
    const TReferenceView *none = &RefData();
    EXPECT_EQ(none->Stations(), nullptr);
    TMeteoList first, second;
    auto station = std::make_unique<TMeteo>();
    station->Latitude = 46.5L;
    first.Add("Lausanne", std::move(station));
    const TReferenceView a{&first, nullptr, nullptr}, b{&second, nullptr, nullptr};
    {
        TRefDataInstaller outer(a);
        EXPECT_EQ(RefData().Stations(), &first);
        ASSERT_NE(RefData().FindStation("lausanne"), nullptr);
        {
            TRefDataInstaller inner(b);
            EXPECT_EQ(RefData().Stations(), &second);
            EXPECT_EQ(RefData().FindStation("Lausanne"), nullptr);
        }
        EXPECT_EQ(RefData().Stations(), &first);
    }
    EXPECT_EQ(RefData().Stations(), nullptr);
}

// A data module may be freed before the lists a test installed after it: the test's lists keep
// answering, and once they go nothing freed is left installed.
TEST(RefDataInstaller, GoingOutOfOrderLeavesNoFreedListsInstalled) {
    TMeteoList first, second;
    const TReferenceView a{&first, nullptr, nullptr}, b{&second, nullptr, nullptr};
    std::optional<TRefDataInstaller> early(std::in_place, a);
    std::optional<TRefDataInstaller> late(std::in_place, b);
    early.reset();
    EXPECT_EQ(RefData().Stations(), &second);
    late.reset();
    EXPECT_EQ(RefData().Stations(), nullptr);
}

} // namespace
} // namespace calv::test
