#pragma once
// What the window editor decides apart from any widget: what a standard glazing spacer shows,
// when the comfort icon shows, which glazing coming back from the glazing windows is taken,
// and the data of the window's printed sheet.
#include "reports/report_document.h"

#include <string>

namespace calv {
class TElemItemWindow;
class TGlazing;
} // namespace calv

namespace calv::ui {

// A standard spacer (classes 1 to 3) fixes the frame fraction and the edge length it stands
// for; class 0 leaves both to the user's values.
struct TSpacerShown {
    bool Standard = false;
    long double FramePercent = 0; // 25, 30, 35
    long double EdgeLength = 0;   // 2.5, 4, 6 metres per m² of window
};
TSpacerShown SpacerShown(int spacerClass, long double area);

// The comfort icon of a window: outside the Italian standard, in an envelope against outside
// air, an unheated space or a fixed b, with a mean U above 2.401.
bool WindowComfortIcon(int family, int against, long double meanU);

// A glazing picked in the glazing windows is taken only when it serves the wanted use
// (GlzWindow, GlzTranslucentInsulation, GlzCollectorCover).
bool GlazingServes(const TGlazing *glazing, int use);

// The values of the window's printed sheet, as the report shows them: fractions in percent
// where the report says %, the geometry in centimetres.
struct TWindowSheet {
    std::string WindowName;               // the window element's own name: the sheet's title
    std::string GlzName, Norme, Producer; // of the glazing, in the list's language
    long double GlzGg = 0, GlzGp = 0, GlzU = 0;
    long double Crtn_Fraction = 0, Frm_Fraction = 0, Frm_U_Value1 = 0;
    long double Lenght1 = 0; // spacer length per glazed area [m/m²]
    long double UValueLin1 = 0, Shd_Factor = 0;
    long double LongGauche = 0, LongDroite = 0, DistGauche = 0, DistDroite = 0, LargFene = 0;
    long double Distsur = 0, Longsur = 0, HautFen = 0, Angle = 0, Surface = 0;
};
// standardName: the name of the glazing's standard (TGlazingList::NormName). A window
// without glazing gives empty glazing texts and zero glazing values.
TWindowSheet GatherWindowSheet(const TElemItemWindow &window, const std::string &standardName);

// The printed sheet of a window for the report preview: the page lines (in the page's header
// only), the glazing and frame figures, then the side fins with the plan and the overhang and
// horizon with the profile (PNG pictures of 500 × 300 pixels), the captions in the user's language.
struct TWindowSheetPage {
    std::string ProgramLine, FileLine, PrintedAt; // "imprimé le: " and the date and time
    std::string PlanPng, ProfilePng;
};
TReportDocument WindowSheetDocument(const TWindowSheet &sheet, const TWindowSheetPage &page);

} // namespace calv::ui
