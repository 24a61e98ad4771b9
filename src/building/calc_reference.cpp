/*
 * Picks the reference data for lookups: that of the calculation pass open on this thread if it has
 * one, else RefData(); both list getters go through this choice.
 */
#include "building/calc_reference.h"

#include "building/balance_pass.h"
#include "refdata/ref_data.h"

namespace calv {

const TMeteo *FindCalcStation(const TReferenceView &reference, std::string_view name) {
    return reference.FindStation(name);
}

const TReferenceView &CalcReference() {
    const TCalcPass::TMemo *memo = TCalcPass::Current();
    return memo && memo->Reference ? *memo->Reference : RefData();
}

const TMaterialList *CalcMaterials() {
    return CalcReference().Materials();
}

const TGlazingList *CalcGlazings() {
    return CalcReference().Glazings();
}

} // namespace calv
