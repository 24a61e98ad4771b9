/*
 * Binds part names to builder functions and appends three table filler makers to the registry it
 * is given; the names are map keys there, so registering one again replaces the earlier builder,
 * while fillers accumulate in call order.
 */
#include "reports/report_packages.h"

#include "reports/east_cantons.h"
#include "reports/italian_report.h"
#include "reports/ticino_form.h"

namespace calv {

void RegisterReportPackages(TReportPartRegistry &registry) {
    registry.Register("frE1Tessin", BuildE1Tessin);
    registry.Register("frE22008", BuildE22008);
    registry.Register("frE1EastCantons", BuildE1EastCantons);
    registry.Register("frFirstCompareItaly2007", BuildFirstCompareItaly2007);
    registry.Register("frRelazionetecnica", BuildRelazioneTecnica);
    registry.Register("frEItalieAnnex", BuildEItalieAnnex);
    registry.Register("frLabel", BuildLabel);
    registry.RegisterTables(MakeTicinoFiller);
    registry.RegisterTables(MakeEastCantonsFiller);
    registry.RegisterTables(MakeItalianFiller);
}

} // namespace calv
