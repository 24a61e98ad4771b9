#include "core/services.h"

#include "element_fixture.h"
#include "support/headless_services.h"

#include <gtest/gtest.h>

namespace calv::test {
namespace {

// A decorator that overrides one service and forwards the rest.
class TCountingServices : public TForwardingServices {
public:
    using TForwardingServices::TForwardingServices;
    void ElementChanged(TElement &) override { ++Changes; }
    int Changes = 0;
};

TEST_F(ElementFixture, ForwardingServicesPassOnWhatADecoratorDoesNotChange) {
    services.Dictionary["manual_building"] = "Gebäude";
    services.NormIndexValue = 4;
    TCountingServices counting(services);
    TServicesInstaller scope(counting);
    TElement &zone = Add(eltElemZoneHeated, *building, "Zone");
    zone.MarkModifiedAndNotify();
    EXPECT_EQ(counting.Changes, 1);
    EXPECT_TRUE(services.Notified(TNotification::Changed).empty());
    // Everything else reaches the inner services.
    EXPECT_EQ(services.Notified(TNotification::Added).back(), &zone);
    EXPECT_EQ(counting.Translate("building", "Bâtiment"), "Gebäude");
    EXPECT_EQ(counting.NormIndex(), 4);
    EXPECT_EQ(counting.Building(), building.get());
    EXPECT_EQ(&counting.Kinds(), &services.Registry);
    EXPECT_EQ(&counting.Ui(), &services.UiServices);
}

} // namespace
} // namespace calv::test
