/*
 * Gives a roller-blind box its shared default U value, checks its inputs and takes its label from
 * the element that holds it.
 */
#include "envelope/roller_box.h"

namespace calv {

void TElemItemStoreBox::InitProperties(bool allInherited) {
    TElemItemOpaque::InitProperties(allInherited);
    // Static, so the default of 2 is looked up once and the reference serves every later box.
    static const Variant &u = SharedDefault(Variant(2.0L));
    InitSharedProperty(Prop(U_Value), TValueType::Real, u, allInherited);
}

std::string TElemItemStoreBox::NormLabel() const {
    // A box has no heating element: the code of its envelope.
    TElement *parent = Parent();
    return parent ? parent->NormLabel() : std::string();
}

bool TElemItemStoreBox::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = false;
    constexpr int sbemNormIndex = 6;
    // A true result ends the chain and skips CheckConstruction. An area of 0 fails, a count of 0
    // passes.
    if (AddCheckMessage(normIndex == sbemNormIndex && EffectiveCm() <= 0, failed, messages, "Cm",
                        "Cm <= 0 dans %s") ||
        AddCheckMessage(Get(Area_B) <= 0, failed, messages, "StdArea_B", "Surface <= 0 dans %s") ||
        AddCheckMessage(Get(NbObjects) < 0, failed, messages, "NbObjectsNegative",
                        "Nombre d'éléments < 0 dans %s") ||
        CheckBridge(failed, messages))
        return failed;
    CheckConstruction(failed, messages);
    return failed;
}

} // namespace calv
