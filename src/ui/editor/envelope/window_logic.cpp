/*
 * Holds the window editor's decisions as free functions that keep no state between calls. The
 * printed sheet is made in two steps. The first reads the window element into a plain struct and
 * converts units; the second lays that struct out as report blocks with translated captions and
 * never touches the element. A change of unit therefore belongs in the first step, and a change of
 * caption, decimals or order in the second.
 */
#include "ui/editor/envelope/window_logic.h"

#include "core/toolbox/helpers.h"
#include "envelope/envelope.h"
#include "envelope/window.h"
#include "refdata/glazing.h"
#include "ui/editor/envelope/envelope_logic.h"

namespace calv::ui {

// For class 2 and an area of 1.5, the result is 30 percent and 4 × 1.5 = 6 metres. Another class
// number gives Standard = false with zero figures, so test Standard before using them.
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

// The family is tested first, so an Italian window gets no icon whatever its U value.
bool WindowComfortIcon(int family, int against, long double meanU) {
    return family != FamilyItalian && OpeningComfortIcon(against, meanU);
}

// GlzType is a set of bits, and one bit in common with the wanted use is enough: type 3 serves use
// 2, since 3 & 2 is 2. No glazing, or a use of 0, gives false.
bool GlazingServes(const TGlazing *glazing, int use) {
    return glazing && (glazing->GlzType & use) != 0;
}

TWindowSheet GatherWindowSheet(const TElemItemWindow &w, const std::string &standardName) {
    using W = TElemItemWindow;
    TWindowSheet s;
    s.WindowName = w.Name();
    // Without glazing the standard's name stays empty too, even when the caller passes one.
    if (const TGlazing *g = w.GetGlazing()) {
        s.GlzName = g->Name();
        s.GlzGg = g->Gg;
        s.GlzGp = g->Gp;
        s.GlzU = g->U;
        s.Norme = standardName;
        s.Producer = g->Supplier;
    }
    // The curtain share is scaled to percent, but the frame share stays a fraction because its
    // caption carries no % sign: 0.25 prints as 0.25.
    s.Crtn_Fraction = w.Get(W::Crtn_Fraction) * 100;
    s.Frm_Fraction = w.Get(W::Frm_Fraction);
    s.Frm_U_Value1 = w.Get(W::Frm_U_Value);
    // The edge length of one window over its area: a standard class gives its own ratio.
    const long double area = w.Get(W::Area_B);
    const long double nb = w.Get(W::NbObjects);
    // An edge length of 12 with an area of 2 and a count of 3 gives 12 / (2 × 3) = 2. A zero area
    // or count gives 0 instead of a division by zero.
    s.Lenght1 = area > 0 && nb > 0 ? w.EdgeLength() / (area * nb) : 0;
    s.UValueLin1 = w.Get(W::U_Value_Lin);
    // The call needs somewhere to put the parts; only the returned mean goes on the sheet.
    TShadingParts parts;
    s.Shd_Factor = RoundTo(w.MeanShadedFraction(parts) * 100, 1);
    // Lengths go from metres to centimetres, so 1.2 becomes 120; the horizon angle below keeps its
    // own unit.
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

TReportDocument WindowSheetDocument(const TWindowSheet &s, const TWindowSheetPage &page) {
    // Captions are looked up under the key with "WinSheet" in front, so "Fins" becomes
    // "WinSheetFins"; the French text goes along with it.
    const auto tr = [](const char *key, const char *french) {
        return TElement::Translate(std::string("WinSheet") + key, french);
    };
    const auto number = [](long double v, int decimals) {
        return NumberText(static_cast<double>(v), decimals);
    };
    TReportDocument doc;
    doc.Name = s.WindowName;
    doc.ProgramLine = page.ProgramLine;
    doc.FileLine = page.FileLine;
    doc.DateText = page.PrintedAt;
    // The program, date and file lines are the page header's.
    TReportPart part{"frWindowReport", {}};
    // Blocks print in the order they are pushed, so each picture must directly follow the grid of
    // figures it illustrates.
    part.Blocks.push_back(Heading(s.WindowName));
    part.Blocks.push_back(Grid({
        {tr("GlzName", "Nom vitrage"), s.GlzName},
        {tr("Norme", "Norme"), s.Norme},
        {tr("Producer", "Fabricant"), s.Producer},
        {"Gg", number(s.GlzGg, 2)},
        {"Gp", number(s.GlzGp, 2)},
        {tr("GlzU", "U [W/m²K]"), number(s.GlzU, 2)},
        {tr("FrmFraction", "Fraction cadre"), number(s.Frm_Fraction, 2)},
        {tr("FrmU", "Coeff. U cadre [W/m²K]"), number(s.Frm_U_Value1, 2)},
        {tr("Curtain", "Facteur de voilage [%]"), number(s.Crtn_Fraction, 1)},
    }));
    part.Blocks.push_back(Heading(tr("Spacer", "Intercalaire du vitrage"), 2));
    part.Blocks.push_back(Grid({
        {tr("SpacerLength", "Longueur [m] / surface vitre [m²]"), number(s.Lenght1, 2)},
        {tr("SpacerPsi", "Coeff. linéique psi [W/mK]"), number(s.UValueLin1, 3)},
        {tr("Shading", "Facteur d'ombrage [%]"), number(s.Shd_Factor, 1)},
    }));
    part.Blocks.push_back(Heading(tr("Fins", "Ecrans latéraux"), 2));
    part.Blocks.push_back(Grid({
        {tr("LongGauche", "Long. gauche [cm]"), number(s.LongGauche, 1)},
        {tr("DistGauche", "Dist. gauche [cm]"), number(s.DistGauche, 1)},
        {tr("LongDroite", "Long. droite [cm]"), number(s.LongDroite, 1)},
        {tr("DistDroite", "Dist. droite [cm]"), number(s.DistDroite, 1)},
        {tr("LargFene", "Larg. fenêtre [cm]"), number(s.LargFene, 1)},
    }));
    part.Blocks.push_back(Image(page.PlanPng, 500, 300, 0.6));
    part.Blocks.push_back(Heading(tr("Overhang", "Surplomb et horizon"), 2));
    part.Blocks.push_back(Grid({
        {tr("Longsur", "Long. surplomb [cm]"), number(s.Longsur, 1)},
        {tr("Distsur", "Distance surplomb [cm]"), number(s.Distsur, 1)},
        {tr("HautFen", "Hauteur fenêtre [cm]"), number(s.HautFen, 1)},
        {tr("Angle", "Angle de l'horizon [°]"), number(s.Angle, 1)},
    }));
    part.Blocks.push_back(Image(page.ProfilePng, 500, 300, 0.6));
    // The part is moved into the document, so add further blocks before this line.
    doc.Parts.push_back(std::move(part));
    return doc;
}

} // namespace calv::ui
