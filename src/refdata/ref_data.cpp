#include "refdata/ref_data.h"

#include "refdata/meteo.h"

namespace calv {

namespace {
const TReferenceData g_none;
const TReferenceData *g_refData = &g_none;
} // namespace

const TMeteo *TReferenceData::FindStation(std::string_view name) const {
    return Stations ? Stations->Find(name) : nullptr;
}

const TReferenceData &RefData() {
    return *g_refData;
}

TRefDataInstaller::TRefDataInstaller(const TReferenceData &data) : m_previous(g_refData) {
    g_refData = &data;
}

TRefDataInstaller::~TRefDataInstaller() {
    g_refData = m_previous;
}

} // namespace calv
