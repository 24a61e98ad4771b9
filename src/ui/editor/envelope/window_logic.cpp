#include "ui/editor/envelope/window_logic.h"

#include "core/toolbox/helpers.h"
#include "envelope/envelope.h"
#include "envelope/window.h"
#include "refdata/glazing.h"
#include "ui/editor/envelope/envelope_logic.h"

namespace calv::ui {

TSpacerShown SpacerShown(int spacerClass, long double area) {
    switch (spacerClass) {
    case 1:
        return {true, 25, 2.5L * area};
    case 2:
        return {true, 30, 4 * area};
    case 3:
        return {true, 35, 6 * area};
    default:
        return {};
    }
}

bool WindowComfortIcon(int family, int against, long double meanU) {
    return family != FamilyItalian && OpeningComfortIcon(against, meanU);
}

bool GlazingServes(const TGlazing *glazing, int use) {
    return glazing && (glazing->GlzType & use) != 0;
}

TWindowSheet GatherWindowSheet(const TElemItemWindow &w, const std::string &standardName) {
    using W = TElemItemWindow;
    TWindowSheet s;
    s.GlzName = w.Name();
    if (const TGlazing *g = w.GetGlazing()) {
        s.GlzGg = g->Gg;
        s.GlzGp = g->Gp;
        s.GlzU = g->U;
        s.Norme = standardName;
        s.Producer = g->Supplier;
    }
    s.Crtn_Fraction = w.Get(W::Crtn_Fraction) * 100;
    s.Frm_Fraction = w.Get(W::Frm_Fraction);
    s.Frm_U_Value1 = w.Get(W::Frm_U_Value);
    s.Lenght1 = w.Get(W::Area_B);
    s.UValueLin1 = w.Get(W::U_Value_Lin);
    TShadingParts parts;
    s.Shd_Factor = RoundTo(w.MeanShadedFraction(parts) * 100, 1);
    s.LongGauche = w.Get(W::Shd.LFinLength) * 100;
    s.LongDroite = w.Get(W::Shd.RFinLength) * 100;
    s.DistGauche = w.Get(W::Shd.DeltaLFin) * 100;
    s.DistDroite = w.Get(W::Shd.DeltaRFin) * 100;
    s.LargFene = w.Get(W::Shd.WinWidth) * 100;
    s.Distsur = w.Get(W::Shd.DeltaH) * 100;
    s.Longsur = w.Get(W::Shd.OverhangLength) * 100;
    s.HautFen = w.Get(W::Shd.WinHeight) * 100;
    s.Angle = w.Get(W::Shd.HorizonAngle);
    s.Surface = w.Get(W::Area_B);
    return s;
}

} // namespace calv::ui
