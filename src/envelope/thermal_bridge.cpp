/*
 * Works out the heat loss of linear and point thermal bridges, checks their inputs, and writes
 * them out for SBEM and as HTML summaries. The shared class asks the concrete kind for a
 * coefficient and an extent; their product in W/K feeds both the mean U and the monthly loss.
 */
#include "envelope/thermal_bridge.h"

#include "core/sbem_io.h"
#include "core/toolbox/helpers.h"
#include "envelope/opaque_item.h"

namespace calv {

long double TElemItemBridgeCalc::MeanU() const {
    // Dividing by the extent gives the coefficient back: ψ 0.1 on 2 bridges of 5 m is 1 W/K over
    // 10 m, so 0.1. A zero extent answers 0 instead of dividing.
    return ExtentGiven() ? TransmissionCoefficient() / Extent() : 0;
}

long double TElemItemBridgeCalc::ReductionFactor(int month) const {
    return EnvelopeReductionFactor(month);
}

long double TElemItemBridgeCalc::HeatLoss(int month, const TElement *zone) const {
    return EnvelopeLoss(month, zone, ReductionFactor(month) * TransmissionCoefficient());
}

bool TElemItemBridgeCalc::CheckSelf(int /*normIndex*/, TMessageList *messages) const {
    bool failed = false;
    const long double coefficient = Coefficient();
    // A slightly negative coefficient is valid: -0.1 passes, while 0 and -0.6 fail.
    AddCheckMessage(CheckedExtent() <= 0 || coefficient < -0.5L || coefficient == 0, failed,
                    messages, "StdLength1",
                    "Pont thermique semi-rempli (manque la longueur ou le coefficient) dans %s");
    return failed;
}

bool TElemItemThermLin::CheckSelf(int normIndex, TMessageList *messages) const {
    bool failed = TElemItemBridgeCalc::CheckSelf(normIndex, messages);
    // Without a message list only the verdict counts, so the first failure ends the check.
    if (failed && !messages)
        return failed;
    AddCheckMessage(Get(NbObjects) < 0, failed, messages, "NbObjectsNegative",
                    "Nombre d'éléments < 0 dans %s");
    return failed;
}

void TElemItemBridgeCalc::WriteSBEMObject(TElement * /*context*/, TSBEMDataWriterCustom &writer,
                                          bool & /*continueWalk*/) const {
    // A point bridge goes out in the same form, with its number of points as the length.
    WriteSBEMBridge(writer, *this, SBEMWallBridgeObject, "", Coefficient(), Extent());
}

std::string TElemItemThermLin::HtmlSummary() const {
    return "<b>" + Translate("U_Value_Lin", "Coeff.linéique ") + " : </b>" +
           RoundToText(Get(U_Value_Lin), 2) + " [W/m.K]<br><b>" + Translate("Length", "Longueur") +
           " : </b>" + RoundToText(Get(Length), 2) + " [-]<br><b>NB : </b>" +
           IntToText(Get(NbObjects)) + " [-]";
}

std::string TElemItemThermPt::HtmlSummary() const {
    return "<b>" + Translate("U_Value_Pt", "Coeff. ponctuel") + " : </b>" +
           RoundToText(Get(U_Value_Pt), 2) + " [W/K]<br><b>" +
           Translate("NbThermalPtBriges", "Nombre de ponts") + " : </b>" +
           RoundToText(Get(NbThermalPtBriges), 2) + " [-]";
}

} // namespace calv
