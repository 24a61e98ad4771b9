#include "refdata/ref_data.h"

#include "refdata/meteo.h"

#include <algorithm>
#include <vector>

namespace calv {

namespace {
const TReferenceData g_none;
// The installed records, the last one answering. An installer may go before one installed
// after it (a data module freed before a test's own lists): it takes out only its own entry.
// Each thread has its own, like the element services.
std::vector<const TReferenceData *> &Installed() {
    thread_local std::vector<const TReferenceData *> installed;
    return installed;
}
} // namespace

const TMeteo *TReferenceData::FindStation(std::string_view name) const {
    return Stations ? Stations->Find(name) : nullptr;
}

const TReferenceData &RefData() {
    const auto &installed = Installed();
    return installed.empty() ? g_none : *installed.back();
}

TRefDataInstaller::TRefDataInstaller(const TReferenceData &data) : m_data(&data) {
    Installed().push_back(m_data);
}

TRefDataInstaller::~TRefDataInstaller() {
    auto &installed = Installed();
    const auto it = std::find(installed.rbegin(), installed.rend(), m_data);
    if (it != installed.rend())
        installed.erase(std::next(it).base());
}

} // namespace calv
