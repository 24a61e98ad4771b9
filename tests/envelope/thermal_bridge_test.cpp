// Linear and point thermal bridges: coefficient, mean U, losses, checks, summaries, the UK SBEM
// object, worked by hand.
#include "component_fixture.h"
#include "core/sbem_fakes.h"

namespace calv::test {
namespace {

using L = TElemItemThermLin;
using Pt = TElemItemThermPt;

class Bridge : public ComponentTest {
protected:
    // Each call hangs a further bridge on the envelope, so a test reads the reference it got back,
    // not the envelope's children.
    L &Linear(TElement &envelope, long double length, int count, long double psi) {
        L &b = Add<L>(eltElemItemThermLin, envelope, "Balcon");
        b.Set(L::Length, length);
        b.Set(L::NbObjects, count);
        b.Set(L::U_Value_Lin, psi);
        return b;
    }
};

TEST_F(Bridge, LinearBridge) {
    L &b = Linear(wall, 2, 3, 0.2L);
    // H = 2 × 3 × 0.2 = 1.2 W/K, mean 1.2 / 6 = 0.2; January 0.0864 × 1.2 × 31 × 20 = 64.2816.
    EXPECT_NEAR(b.TransmissionCoefficient(), 1.2, 1e-12);
    // The mean is H spread over the total length, 2 × 3 = 6 m, so it gives psi back; no area
    // enters.
    EXPECT_NEAR(b.MeanU(), 0.2, 1e-12);
    EXPECT_NEAR(b.HeatLoss(1, zone), 64.2816, 1e-9);
    EXPECT_NEAR(b.WallLoss(1, zone), 64.2816, 1e-9);
    EXPECT_EQ(b.HeatGains(1), 0);
    TRecordingSBEMWriter writer;
    bool go = true;
    b.WriteSBEMObject(nullptr, writer, go);
    // The count is already folded into L, 2 × 3 = 6, so MULTIPLIER stays 1; a 3 there would count
    // the bridge three times over.
    EXPECT_EQ(writer.Log, (std::vector<std::string>{"BEGIN 13 Balcon", "  PSI = 0.2", "  L = 6",
                                                    "  MULTIPLIER = 1", "END"}));
    // Under a floor it is filed as a floor's.
    L &f = Linear(AddFloor(*zone), 2, 3, 0.2L);
    EXPECT_EQ(f.HeatLoss(1, zone), f.FloorLoss(1, zone));
    EXPECT_EQ(f.WallLoss(1, zone), 0);
    EXPECT_EQ(f.RoofLoss(1, zone), 0);
}

TEST_F(Bridge, CoefficientCheckBounds) {
    struct Case {
        long double length, psi;
        bool fails;
    };
    // CheckSelf returns true for a fault. The lower bound itself passes, −0.5 but not −0.51, while
    // a psi or a length of exactly zero fails.
    for (const Case c : {Case{1, -0.5L, false}, Case{1, -0.51L, true}, Case{1, 0, true},
                         Case{0, 0.2L, true}, Case{1, 0.2L, false}}) {
        L &b = Linear(wall, c.length, 1, c.psi);
        EXPECT_EQ(b.CheckSelf(0, nullptr), c.fails) << c.length << " " << c.psi;
    }
}

TEST_F(Bridge, PointBridge) {
    Pt &p = Add<Pt>(eltElemItemThermPt, wall, "Consoles");
    EXPECT_TRUE(p.CheckSelf(0, nullptr)); // a new one is not filled in
    EXPECT_EQ(p.MeanU(), 0);
    p.Set(Pt::NbThermalPtBriges, 4);
    p.Set(Pt::U_Value_Pt, 0.3L);
    // Were this count used, H would be 7 × 4 × 0.3 = 8.4 instead of 4 × 0.3 = 1.2.
    p.Set(Pt::NbObjects, 7); // does not count
    EXPECT_NEAR(p.TransmissionCoefficient(), 1.2, 1e-12);
    EXPECT_NEAR(p.MeanU(), 0.3, 1e-12);
    EXPECT_FALSE(p.CheckSelf(0, nullptr));
    TRecordingSBEMWriter writer;
    bool go = true;
    p.WriteSBEMObject(nullptr, writer, go);
    // The number of bridges stands where a linear bridge writes its length, so PSI × L is still H:
    // 0.3 × 4 = 1.2.
    EXPECT_EQ(writer.Log, (std::vector<std::string>{"BEGIN 13 Consoles", "  PSI = 0.3", "  L = 4",
                                                    "  MULTIPLIER = 1", "END"}));
    EXPECT_EQ(p.HtmlSummary(), "<b>Coeff. ponctuel : </b>0.3 [W/K]<br><b>Nombre de ponts : "
                               "</b>4 [-]");
}

TEST_F(Bridge, ModelsKeepTheirCoefficientOnly) {
    services.Models.push_back(TElement::CreateModel(eltElemItemThermLin, "Balcon type"));
    auto &model = static_cast<L &>(*services.Models.back());
    model.Set(L::Length, 2.0L);
    model.Set(L::U_Value_Lin, 0.5L);
    // 2 × 0.5 with the count left at its initial value: the coefficient needs no envelope. The
    // loss does, and stays zero even with a zone passed in.
    EXPECT_EQ(model.TransmissionCoefficient(), 1);
    EXPECT_EQ(model.HeatLoss(1, zone), 0);
    EXPECT_EQ(model.ReductionFactor(1), 0);
}

TEST_F(Bridge, SummaryRoundsHalfAwayFromZero) {
    // 0.125 is exact in binary, so this is a true tie; rounding half to even would print 0.12.
    L &b = Linear(wall, 2, 3, 0.125L);
    EXPECT_EQ(b.HtmlSummary(), "<b>Coeff.linéique  : </b>0.13 [W/m.K]<br><b>Longueur : </b>2 "
                               "[-]<br><b>NB : </b>3 [-]");
}

TEST_F(Bridge, TheBaseKindComputesNothing) {
    TElement &base = TElement::Create(eltElemItemThermBridge, wall, "Ancien");
    // With an area given, the zeros below do not come from a missing size.
    base.ReadProperty("Area_B", "3");
    EXPECT_EQ(base.TransmissionCoefficient(), 0);
    EXPECT_EQ(base.HeatLoss(1, zone), 0);
}

} // namespace
} // namespace calv::test
