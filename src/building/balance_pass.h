#pragma once
// One calculation pass: while it lives, the room temperature of a zone in a month and its
// heating power are computed once per standard-values mode, however many envelopes and
// components ask for them, so that a pass costs time linear in the number of elements and every
// element sees the same figure. Opening a pass resets the cached transmission coefficients of the
// whole tree. A pass opened while another is open joins it.
#include "building/results.h"

#include <map>
#include <optional>
#include <tuple>

namespace calv {

class TElement;
class TMeteo;

class TCalcPass {
public:
    // element: any element of the tree to calculate.
    explicit TCalcPass(const TElement &element);
    ~TCalcPass();
    TCalcPass(const TCalcPass &) = delete;
    TCalcPass &operator=(const TCalcPass &) = delete;

    // The memo of the open pass; nullptr when none is open.
    struct TMemo {
        using TRoomKey = std::tuple<const TElement *, int /*month*/, int /*mode*/, bool /*skip*/>;
        using TPowerKey = std::tuple<const TElement *, int /*mode*/>;
        std::map<TRoomKey, long double> RoomTemperatures;
        std::map<TPowerKey, TAHeatingPower> HeatingPowers;
        std::optional<const TMeteo *> Station;
    };
    static TMemo *Current();
    // The building's station, found by lookup once per pass (and at each call outside one).
    template <class Lookup> static const TMeteo *Station(Lookup &&lookup) {
        TMemo *memo = Current();
        if (!memo)
            return lookup();
        if (!memo->Station)
            memo->Station = lookup();
        return *memo->Station;
    }

private:
    TMemo m_memo;
    bool m_outermost;
};

} // namespace calv
