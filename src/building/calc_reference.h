#pragma once
// The one way a calculation reaches reference records (weather stations, materials, glazings):
// always in the reference data it was given with its project, never in lists it finds on the
// thread. Outside a calculation (an editor showing a figure, the readiness check) the reference
// data in force is the one installed on the thread.
#include <string_view>

namespace calv {

class TGlazingList;
class TMaterialList;
class TMeteo;
class TReferenceView;

// The station of that name in the reference data; nullptr for an unknown name or without
// stations.
const TMeteo *FindCalcStation(const TReferenceView &reference, std::string_view name);

// The reference data of the calculation open on this thread; outside one, the thread's lists.
const TReferenceView &CalcReference();
// Its lists; nullptr when it has none.
const TMaterialList *CalcMaterials();
const TGlazingList *CalcGlazings();

} // namespace calv
