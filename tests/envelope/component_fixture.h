#pragma once
// A heated zone kept at 20 °C with a south wall against outside air, 0 °C outside in January,
// the window fixture's glazings, and the component kinds.
#include "window_fixture.h"

#include "building/heated_zone.h"
#include "building/zone_other.h"
#include "envelope/air_collector.h"
#include "envelope/door.h"
#include "envelope/partial_surface.h"
#include "envelope/roller_box.h"
#include "envelope/thermal_bridge.h"
#include "envelope/ti_wall.h"

namespace calv::test {

class ComponentTest : public WindowTest {
protected:
    ComponentTest() : wall(AddWall(*zone)) {
        // Room control without supplement: the room temperature is the set point.
        zone->ReadProperty("Int_Temp", "20");
        zone->ReadProperty("Htg_Reg", "1");
        station->Te_Mth[1] = 0;
        wall.Set(TElemEnveloppe::Orientation, 180.0L);
        wall.Set(TElemEnveloppe::Area_B, 50.0L);
        wall.Set(TElemEnveloppe::U_Value, 0.3L);
    }
    // January loss of a coefficient H × b at 20 K: H × b × 20 × 31 × 0.0864.
    static long double JanuaryLoss(long double reducedH) { return reducedH * 20 * 31 * 0.0864L; }
    // An unheated attic of 50 m² and 100 m³ with a south gable of 20 m² (its first child).
    TElemZoneOther &Attic() {
        auto &attic =
            static_cast<TElemZoneOther &>(TElement::Create(eltElemZoneRoof, *building, "Comble"));
        attic.Set(TElemZoneOther::Area_B, 50.0L);
        attic.Set(TElemZoneOther::Volume_net, 100.0L);
        TElemEnvWalls &gable = AddWall(attic, "Pignon");
        gable.Set(TElemEnveloppe::Area_B, 20.0L);
        gable.Set(TElemEnveloppe::Orientation, 180.0L);
        return attic;
    }
    // South irradiation of January on a vertical wall, MJ/m².
    void SouthIrradiation(long double value) { SetFacades(1, value, 0, 0, 0); }

    TElemEnvWalls &wall;
};

} // namespace calv::test
