#pragma once
// The three envelope kinds: a wall (facade), a roof (or ceiling) and a floor. They add no stored
// property; they differ in their default tilt, the components they accept, the per-surface
// losses they answer, their ground reduction factor and their checks.
#include "envelope/envelope.h"

namespace calv {

class TElemEnvRoof : public TKind<TElemEnvRoof, TElemEnveloppe, eltElemEnvRoof> {
public:
    static constexpr PropTable Table{TElemEnveloppe::Table, {}};

    bool AcceptsChildKind(int normIndex, TElementType kind) const override;
    long double RoofLoss(int month, const TElement *zone) const override {
        return HeatLoss(month, zone);
    }
    long double FloorLoss(int month, const TElement *zone) const override {
        return HeatLoss(month, zone);
    }
    bool CheckSelf(int normIndex, TMessageList *messages) override;
};

class TElemEnvWalls : public TKind<TElemEnvWalls, TElemEnveloppe, eltElemEnvWalls> {
public:
    static constexpr PropTable Table{TElemEnveloppe::Table, {}};

    void InitProperties(bool allInherited) override;
    bool AcceptsChildKind(int normIndex, TElementType kind) const override;
    long double WallLoss(int month, const TElement *zone) const override {
        return HeatLoss(month, zone);
    }
    bool CheckSelf(int normIndex, TMessageList *messages) override;

protected:
    long double GroundFactor() const override;
};

class TElemEnvFloor : public TKind<TElemEnvFloor, TElemEnveloppe, eltElemEnvFloor> {
public:
    static constexpr PropTable Table{TElemEnveloppe::Table, {}};

    bool AcceptsChildKind(int normIndex, TElementType kind) const override;
    long double RoofLoss(int month, const TElement *zone) const override {
        return HeatLoss(month, zone);
    }
    long double FloorLoss(int month, const TElement *zone) const override {
        return HeatLoss(month, zone);
    }
    bool CheckSelf(int normIndex, TMessageList *messages) override;

protected:
    long double GroundFactor() const override;
};

} // namespace calv
