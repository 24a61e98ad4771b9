// The roller-blind box: several boxes in one element, the envelope's net area, a count of 0,
// labels, the UK SBEM object and checks, worked by hand.
#include "component_fixture.h"
#include "core/sbem_fakes.h"

#include <cmath>

namespace calv::test {
namespace {

using B = TElemItemStoreBox;

class RollerBox : public ComponentTest {
protected:
    // Three boxes of 0.5 m², U 1, each with a bridge of 1.2 m at 0.1 W/(mK).
    RollerBox() : box(Add<B>(eltElemItemStoreBox, wall, "Caisson")) {
        box.Set(B::Area_B, 0.5L);
        box.Set(B::NbObjects, 3);
        box.Set(B::U_Value, 1.0L);
        box.Set(B::Length, 1.2L);
        box.Set(B::U_Value_Lin, 0.1L);
    }
    B &box;
};

TEST_F(RollerBox, NewBoxDefaults) {
    B &fresh = Add<B>(eltElemItemStoreBox, wall, "Neuf");
    EXPECT_EQ(fresh.Get(B::U_Value), 2);
    EXPECT_EQ(fresh.Get(B::NbObjects), 1);
    EXPECT_EQ(fresh.Get(B::Type_ThermalBriges), 4);
}

TEST_F(RollerBox, EveryBoxCountsOnceInTheEnvelopeAndInItsOwnCoefficient) {
    // H = 1 × 1.5 + 3 × 1.2 × 0.1 = 1.86 W/K; mean U 1.86 / 1.5 = 1.24; editor U 1 + 0.12 / 0.5.
    EXPECT_NEAR(box.TransmissionCoefficient(), 1.86, 1e-12);
    EXPECT_NEAR(box.MeanU(), 1.24, 1e-12);
    EXPECT_NEAR(box.GlobalUValue(), 1.24, 1e-12);
    // The wall of 50 m² leaves out all three boxes: 48.5 m² at 0.3 W/(m²K).
    EXPECT_NEAR(wall.NetArea(), 48.5, 1e-12);
    EXPECT_NEAR(wall.TotalTransmissionCoefficient(), 48.5L * 0.3L + 1.86L, 1e-12);
    EXPECT_NEAR(box.HeatLoss(1, zone), JanuaryLoss(1.86L), 1e-9);
    EXPECT_EQ(box.HeatGains(1), 0);
    EXPECT_EQ(box.HtmlSummary(), "<b>U : </b>1.24 [W/m²K]<br><b>Surface : </b>0.5 [m²]<br><b>NB "
                                 ": </b>3 [-]");
}

TEST_F(RollerBox, ACountOfZeroFromAFileDividesNothing) {
    box.Set(B::NbObjects, 0);
    box.ResetCache();
    EXPECT_EQ(box.TransmissionCoefficient(), 0);
    EXPECT_EQ(box.MeanU(), 0);
    EXPECT_FALSE(std::isnan(box.MeanU()));
    EXPECT_NEAR(wall.NetArea(), 50, 1e-12);
}

TEST_F(RollerBox, TheWhatIfUDoesNotReachBoxes) {
    Building().Variation.Active = 1;
    Building().Variation.VarWallsU = 0.2L;
    EXPECT_EQ(box.UValue(), 1);
}

TEST_F(RollerBox, LabelsFollowTheEnvelope) {
    EXPECT_EQ(box.NormLabel(), "B1");
    B &onRoof = Add<B>(eltElemItemStoreBox, AddRoof(*zone), "Toit");
    EXPECT_EQ(onRoof.NormLabel(), "A1");
}

TEST_F(RollerBox, SbemWallOfOneBox) {
    TRecordingSBEMWriter writer;
    bool go = true;
    box.WriteSBEMObject(nullptr, writer, go);
    EXPECT_EQ(writer.Log,
              (std::vector<std::string>{
                  "BEGIN 12 Caisson", "  TYPE = Exterior", "  TYPE-ENV = Wall", "  AREA = 0.5",
                  "  ORIENTATION = AZ180", "CONSTRUCTION construction from Caisson U=1 C1=50 C2=50",
                  "  CONSTRUCTION = \"construction from Caisson\"", "  MULTIPLIER = 1", "END",
                  "BEGIN 13 Caisson-TM", "  PSI = 0.1", "  L = 1.2", "  MULTIPLIER = 1", "END"}));
}

TEST_F(RollerBox, Checks) {
    box.Set(B::Area_B, 0.0L);
    box.Set(B::U_Value_Lin, 0.0L);
    box.Set(B::U_Value, 0.0L);
    TMessageList messages;
    EXPECT_TRUE(box.CheckSelf(0, &messages));
    ASSERT_EQ(messages.size(), 3u);
    EXPECT_NE(messages[0].find("Surface <= 0"), std::string::npos);
    EXPECT_NE(messages[1].find("Pont thermique semi-rempli"), std::string::npos);
    EXPECT_NE(messages[2].find("Coefficient U fixe"), std::string::npos);
    EXPECT_TRUE(box.CheckSelf(0, nullptr)); // stops at the first
}

} // namespace
} // namespace calv::test
