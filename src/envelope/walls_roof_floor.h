#pragma once
// The three envelope kinds: a wall (facade), a roof (or ceiling) and a floor. They add no stored
// property; the wall stands upright by default, and walls and floors have a ground model of
// their own. What else differs by kind (accepted components, per-surface losses, checks, labels)
// the envelope answers from its kind.
#include "envelope/envelope.h"

namespace calv {

class TElemEnvRoof : public TKind<TElemEnvRoof, TElemEnveloppe, eltElemEnvRoof> {
public:
    static constexpr PropTable Table{TElemEnveloppe::Table, {}};
};

class TElemEnvWalls : public TKind<TElemEnvWalls, TElemEnveloppe, eltElemEnvWalls> {
public:
    static constexpr PropTable Table{TElemEnveloppe::Table, {}};

    void InitProperties(bool allInherited) override;

protected:
    long double GroundFactor() const override;
};

class TElemEnvFloor : public TKind<TElemEnvFloor, TElemEnveloppe, eltElemEnvFloor> {
public:
    static constexpr PropTable Table{TElemEnveloppe::Table, {}};

protected:
    long double GroundFactor() const override;
};

} // namespace calv
