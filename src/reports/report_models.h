#pragma once
// The construction and window models of a report: each distinct opaque construction and each
// distinct window type of the project once, numbered in the order met (M0, M1 ... and F0,
// F1 ...), every element of the element list marked with its model's code.
#include "core/toolbox/helpers.h"
#include "envelope/shading.h"
#include "reports/report_tables.h"

#include <cstddef>
#include <string>
#include <unordered_map>
#include <vector>

namespace calv {

class TElement;
class TElemItemWindow;

// What makes two opaque constructions the same model: the layers, the figures of the element
// and the conditions of its envelope (the element itself for an envelope, the parent envelope
// for a component).
struct TWallSignature {
    std::string ConstructionKey; // material identifiers ";" thicknesses
    long double MeanU = 0;       // bridges included, unrounded
    long double BridgeLength = 0;
    long double BridgePsi = 0;
    int BridgeType = 0;
    long double UValue = 0; // the element's calculated U
    int Against = 0;
    int SurfaceClass = 0;
    long double TempInt = 0, TempExt = 0, HRInt = 0, HRExt = 0;
    int Ventilated = 0;
    int RsiNull = 0;

    // The values joined by ";", reals in the program's general format: the key of the model
    // list, never split again.
    std::string Text() const;
};

// What makes two windows the same model.
struct TWindowSignature {
    std::string GlazingId;
    long double Curtain = 0, Frame = 0, FrameU = 0;
    long double EdgeLength = 0; // rounded to 2 decimals
    long double Psi = 0;
    long double ShadingFactor = 0; // 1 − the twelve-month mean shaded fraction
    long double LFinLength = 0, RFinLength = 0, DeltaLFin = 0, DeltaRFin = 0;
    long double WinWidth = 0, DeltaH = 0, OverhangLength = 0, WinHeight = 0, HorizonAngle = 0;
    long double Horizon = 0, Overhang = 0, Fins = 0; // parts of the mean shaded fraction

    std::string Text() const;
};

// The opaque element's signature; false for an element that is no envelope, door,
// transparent-insulation wall, partial surface or roller-blind box with a calculated
// construction.
bool WallSignatureOf(const TElement &element, TWallSignature &signature);
// The window's signature; false for any other element.
bool WindowSignatureOf(const TElement &element, TWindowSignature &signature);

// The two model lists of one report pass. A signature's text keys a hash map compared without
// regard to case, so finding a model costs the same however many there are.
class TModelLists {
public:
    // The model code of the element ("M3", "F0"), a new model appended when its signature is
    // new; a new wall model writes its layer rows into "ModelWallsCouches". Empty for an element
    // without model.
    std::string ModelCode(const TElement &element, TReportTables &tables);
    // One "ModelsWindow" row per window model; a glazing the reference data lacks gives an
    // empty name and null glazing values.
    void FillWindowModels(TReportTables &tables) const;
    // One "ModelsWall" row per wall model.
    void FillWallModels(TReportTables &tables) const;

    // The window's twelve-month mean shaded fraction and its parts, computed once per pass:
    // the window's model and the orientation table both read them.
    long double WindowShading(const TElemItemWindow &window, TShadingParts &parts);

    std::size_t WallCount() const { return m_walls.size(); }
    std::size_t WindowCount() const { return m_windows.size(); }
    void Clear();

private:
    std::vector<TWallSignature> m_walls;
    std::vector<TWindowSignature> m_windows;
    std::unordered_map<std::string, std::size_t, TextHash, TextEqual> m_wallIndex;
    std::unordered_map<std::string, std::size_t, TextHash, TextEqual> m_windowIndex;
    struct TShading {
        long double Fraction = 0;
        TShadingParts Parts;
    };
    std::unordered_map<const TElemItemWindow *, TShading> m_shadings;
};

} // namespace calv
