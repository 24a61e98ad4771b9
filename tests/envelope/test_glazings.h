#pragma once
// A glazing of the given values added to a list, named alike in every language.
#include "refdata/glazing.h"

#include <memory>
#include <string>

namespace calv::test {

inline TGlazing *AddTestGlazing(TGlazingList &list, const std::string &id, const std::string &name,
                                long double u = 1.1L, long double gg = 0.6L, long double gp = 0,
                                long double tLum = 0.8L) {
    auto g = std::make_unique<TGlazing>(list);
    g->uqId = id;
    g->U = u;
    g->Gg = gg;
    g->Gp = gp;
    g->TLum = tLum;
    for (auto &n : g->Names)
        n = name;
    TGlazing *raw = g.get();
    list.Add(std::move(g));
    return raw;
}

} // namespace calv::test
