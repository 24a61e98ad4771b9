#pragma once
// The reference lists the calculation reads (weather stations, glazings, materials), reached
// like the element services through one installed accessor, so building and envelope code finds
// a station's full record without asking the data module for each figure.
#include <string_view>

namespace calv {

class TMeteo;
class TMeteoList;
class TGlazingList;
class TMaterialList;

struct TReferenceData {
    const TMeteoList *Stations = nullptr;
    const TGlazingList *Glazings = nullptr;
    const TMaterialList *Materials = nullptr;

    // nullptr for an unknown name or when there is no station list: a building may name a
    // station this machine lacks.
    const TMeteo *FindStation(std::string_view name) const;
};

// The lists installed on this thread; a record without lists when none is installed.
const TReferenceData &RefData();

// Installs the lists for its lifetime; the lists installed last answer. When it goes, the lists
// installed before it answer again, also when it goes before an installer made after it.
class TRefDataInstaller {
public:
    explicit TRefDataInstaller(const TReferenceData &data);
    ~TRefDataInstaller();
    TRefDataInstaller(const TRefDataInstaller &) = delete;
    TRefDataInstaller &operator=(const TRefDataInstaller &) = delete;

private:
    const TReferenceData *m_data;
};

} // namespace calv
