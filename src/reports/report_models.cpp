/*
 * Gives windows and opaque elements the codes of their models and writes the model tables.
 * ModelCode reduces an element to a signature, turns that into text and looks the text up in a
 * hash map, so elements with equal text share one number and a new text appends a model.
 * FillWindowModels and FillWallModels write one row per stored model with its list position as
 * idModel, so they belong after the last ModelCode call of a pass. Layer rows are written earlier,
 * as soon as a wall model is new.
 */
#include "reports/report_models.h"

#include "core/element.h"
#include "core/kinds.h"
#include "envelope/door.h"
#include "envelope/envelope.h"
#include "envelope/partial_surface.h"
#include "envelope/roller_box.h"
#include "envelope/shading.h"
#include "envelope/ti_wall.h"
#include "envelope/window.h"
#include "refdata/construction.h"
#include "refdata/glazing.h"
#include "refdata/material.h"
#include "refdata/ref_data.h"

#include <charconv>
#include <cmath>
#include <string_view>

namespace calv {

namespace {

// Narrows the long double figures for the table rows; the signatures keep the wider values.
double D(long double v) {
    return static_cast<double>(v);
}

// A real of a signature: 15 significant digits in the general format, through the double,
// whose conversion is many times faster than the extended one's and holds 15 digits alike.
void AppendReal(std::string &text, long double v) {
    // A whole number under 10^15 is written as its digits alone in that format: the common
    // zero lengths and whole figures skip the general conversion.
    const double d = static_cast<double>(v);
    // The longest text is 22 characters, a sign, 15 digits, a point and an exponent such as e-300,
    // so the conversion cannot run out of room.
    char buffer[32];
    // 20.0 takes the whole-number path and gives "20"; 0.25 takes the general one. Minus zero is
    // kept off the first path because the cast would drop its sign. The 1e15 bound keeps the cast
    // within long long and sends infinities to the general format, as the trunc test does with
    // NaN.
    const auto end =
        d == std::trunc(d) && std::fabs(d) < 1e15 && !(d == 0 && std::signbit(d))
            ? std::to_chars(buffer, buffer + sizeof buffer, static_cast<long long>(d)).ptr
            : std::to_chars(buffer, buffer + sizeof buffer, d, std::chars_format::general, 15).ptr;
    text.append(buffer, end);
}

std::string R(long double v) {
    std::string text;
    AppendReal(text, v);
    return text;
}

// The parts of a signature's text, a ";" before each once the text is not empty.
class TJoined {
public:
    // Room reserved up front spares a typical signature repeated regrowth while its parts are
    // appended.
    TJoined() { m_text.reserve(256); }
    TJoined &operator<<(std::string_view part) {
        Separate();
        m_text += part;
        return *this;
    }
    TJoined &operator<<(long double real) {
        Separate();
        AppendReal(m_text, real);
        return *this;
    }
    TJoined &operator<<(int whole) {
        Separate();
        m_text += std::to_string(whole);
        return *this;
    }
    // Moves the text out, so the object is spent after this call.
    std::string Take() { return std::move(m_text); }

private:
    // Tests the text and not a count of parts: after an empty first part no separator is written,
    // so "" followed by 5 gives "5" and not ";5".
    void Separate() {
        if (!m_text.empty())
            m_text += ';';
    }
    std::string m_text;
};

// What an opaque element's model reads of the element itself: its calculated construction's
// lists and its own linear bridge. Types -1: no kind that carries a model.
struct TLayerLists {
    int Types = -1, Widths = -1;
    bool Calculated = false;
    long double BridgeLength = 0, BridgePsi = 0;
    int BridgeType = 0;
};

// Types and Widths receive field indexes, not the lists themselves; callers read the lists later
// through EffectiveValue. The bridge figures are read here and now.
template <class Kind> TLayerLists ListsOf(const Kind &e) {
    TLayerLists l{Kind::U_Element_Type.Index, Kind::U_Element_Width.Index,
                  e.Get(Kind::U_Element_calculated) != 0};
    // The transparent-insulation wall names its own bridge "Length2" and "U_Value_Lin2".
    if constexpr (requires { Kind::Length2; }) {
        l.BridgeLength = e.Get(Kind::Length2);
        l.BridgePsi = e.Get(Kind::U_Value_Lin2);
    } else {
        l.BridgeLength = e.Get(Kind::Length);
        l.BridgePsi = e.Get(Kind::U_Value_Lin);
    }
    l.BridgeType = e.Get(Kind::Type_ThermalBriges);
    return l;
}

// Tries the kinds in turn and takes the first that matches. Any other element gets the default
// lists, whose Types of -1 makes WallSignatureOf refuse it.
TLayerLists LayerListsOf(const TElement &e) {
    if (const auto *env = KindCast<const TElemEnveloppe>(&e))
        return ListsOf(*env);
    if (const auto *d = KindCast<const TElemItemDoor>(&e))
        return ListsOf(*d);
    if (const auto *t = KindCast<const TElemItemIsolatedWall>(&e))
        return ListsOf(*t);
    if (const auto *s = KindCast<const TElemItemPartSurf>(&e))
        return ListsOf(*s);
    if (const auto *r = KindCast<const TElemItemStoreBox>(&e))
        return ListsOf(*r);
    return {};
}

// Looks one level up at most: a door directly under an envelope gets that envelope, while an
// element whose parent is of another kind, or that has no parent, gets nullptr.
const TElemEnveloppe *EnvelopeOf(const TElement &e) {
    if (const auto *env = KindCast<const TElemEnveloppe>(&e))
        return env;
    return e.Parent() ? KindCast<const TElemEnveloppe>(e.Parent()) : nullptr;
}

// The construction key of the material list's kind (identifiers, ";", the thicknesses joined
// by ":"), the thicknesses written as the signature's other reals.
std::string ConstructionKey(const Variant &identifiers, const Variant &thicknesses) {
    // Without both arrays the key is empty, and the signature then rests on its remaining values
    // alone.
    if (!identifiers.IsArray() || !thicknesses.IsArray())
        return {};
    std::string key = StringArrayToText(identifiers) + ";";
    // A flag is needed because the key already holds the ";" and so is never empty here.
    // Thicknesses 0.02 and 0.16 are appended as "0.02:0.16".
    bool first = true;
    for (const Variant &item : thicknesses.Items()) {
        if (!first)
            key += ':';
        key += R(VariantToFloatDef(item, 0));
        first = false;
    }
    return key;
}

// Takes the conditions from the signature and not from the element, so the layer rows are
// calculated with the very values that tell the models apart.
TConstructionConditions ConditionsOf(const TWallSignature &s) {
    TConstructionConditions c;
    c.ExteriorKind = s.Against;
    c.SurfaceClass = s.SurfaceClass;
    c.TempInt = s.TempInt;
    c.TempExt = s.TempExt;
    c.HRInt = s.HRInt;
    c.HRExt = s.HRExt;
    c.Ventilated = s.Ventilated;
    c.RsiNull = s.RsiNull;
    return c;
}

// The layer rows of a new wall model: interior, boundary layer, each layer, exterior.
void WriteLayerRows(const TElement &element, const TLayerLists &lists, const TWallSignature &s,
                    std::size_t model, TReportTables &tables) {
    // Without a material list the model still exists and keeps its number, but gets no layer rows.
    const TMaterialList *materials = RefData().Materials();
    if (!materials)
        return;
    const Variant types = element.EffectiveValue(lists.Types);
    const Variant widths = element.EffectiveValue(lists.Widths);
    TMaterialsDef def = TMaterialsDef::CreateFromArrays(*materials, types, widths);
    // The model number passed here is the same list position that FillWallModels writes as
    // idModel, which ties the layers to their wall.
    def.FillResultTable(static_cast<std::int64_t>(model), ConditionsOf(s), *materials,
                        tables[TReportTable::ModelWallsCouches]);
}

} // namespace

// Every field takes part. A field added to the struct but not here would let walls that differ
// only in it share one model. Reals that agree to 15 significant digits count as equal.
std::string TWallSignature::Text() const {
    return (TJoined() << ConstructionKey << MeanU << BridgeLength << BridgePsi << BridgeType
                      << UValue << Against << SurfaceClass << TempInt << TempExt << HRInt << HRExt
                      << Ventilated << RsiNull)
        .Take();
}

// As for walls, every field must appear here, and in a fixed order, since the text alone decides
// whether two windows are the same model.
std::string TWindowSignature::Text() const {
    return (TJoined() << GlazingId << Curtain << Frame << FrameU << EdgeLength << Psi
                      << ShadingFactor << LFinLength << RFinLength << DeltaLFin << DeltaRFin
                      << WinWidth << DeltaH << OverhangLength << WinHeight << HorizonAngle
                      << Horizon << Overhang << Fins)
        .Take();
}

bool WallSignatureOf(const TElement &element, TWallSignature &s) {
    const TLayerLists lists = LayerListsOf(element);
    const TElemEnveloppe *env = EnvelopeOf(element);
    // All refusals come before the first write, so on false the caller's signature is unchanged.
    if (lists.Types < 0 || !lists.Calculated || !env)
        return false;
    using E = TElemEnveloppe;
    s.ConstructionKey =
        ConstructionKey(element.EffectiveValue(lists.Types), element.EffectiveValue(lists.Widths));
    s.MeanU = element.MeanU();
    s.BridgeLength = lists.BridgeLength;
    s.BridgePsi = lists.BridgePsi;
    s.BridgeType = lists.BridgeType;
    s.UValue = element.UValue();
    // From here on the values come from the envelope, so a door or roller box is compared under
    // the conditions of the wall that holds it.
    s.Against = env->Get(E::Against_P);
    s.SurfaceClass = env->SurfaceClass();
    s.TempInt = env->Get(E::U_Element_TempInt);
    s.TempExt = env->Get(E::U_Element_TempExt);
    s.HRInt = env->Get(E::U_Element_HRInt);
    s.HRExt = env->Get(E::U_Element_HRExt);
    s.Ventilated = env->Get(E::VentilatedWall);
    s.RsiNull = env->Get(E::RsiNull);
    return true;
}

namespace {

// The window's signature, its mean shaded fraction and parts given.
void FillWindowSignature(const TElemItemWindow *w, long double shaded, const TShadingParts &parts,
                         TWindowSignature &s) {
    using W = TElemItemWindow;
    s.GlazingId = w->GetGlazingId();
    s.Curtain = w->Get(W::Crtn_Fraction);
    s.Frame = w->Get(W::Frm_Fraction);
    s.FrameU = w->Get(W::Frm_U_Value);
    // Rounding before the comparison lets windows with edge lengths of 4.801 and 4.803 share a
    // model, as both become 4.8.
    s.EdgeLength = RoundTo(w->EdgeLength(), 2);
    s.Psi = w->Get(W::U_Value_Lin);
    // Turns the shaded part into the part left unshaded: a mean shaded fraction of 0.25 gives a
    // factor of 0.75.
    s.ShadingFactor = 1 - shaded;
    s.LFinLength = w->Get(W::Shd.LFinLength);
    s.RFinLength = w->Get(W::Shd.RFinLength);
    s.DeltaLFin = w->Get(W::Shd.DeltaLFin);
    s.DeltaRFin = w->Get(W::Shd.DeltaRFin);
    s.WinWidth = w->Get(W::Shd.WinWidth);
    s.DeltaH = w->Get(W::Shd.DeltaH);
    s.OverhangLength = w->Get(W::Shd.OverhangLength);
    s.WinHeight = w->Get(W::Shd.WinHeight);
    s.HorizonAngle = w->Get(W::Shd.HorizonAngle);
    s.Horizon = parts.Horizon;
    s.Overhang = parts.Overhang;
    s.Fins = parts.Fins;
}

} // namespace

bool WindowSignatureOf(const TElement &element, TWindowSignature &s) {
    const auto *w = KindCast<const TElemItemWindow>(&element);
    if (!w)
        return false;
    TShadingParts parts;
    // Computed afresh on each call; ModelCode goes through the cache of WindowShading instead.
    const long double shaded = w->MeanShadedFraction(parts);
    FillWindowSignature(w, shaded, parts, s);
    return true;
}

long double TModelLists::WindowShading(const TElemItemWindow &window, TShadingParts &parts) {
    // The key is the window's address, so an entry holds only while the window exists and its
    // shading inputs stay the same; Clear must come before either changes. One lookup both finds
    // an old entry and makes room for a new one.
    auto [it, added] = m_shadings.try_emplace(&window);
    if (added)
        it->second.Fraction = window.MeanShadedFraction(it->second.Parts);
    parts = it->second.Parts;
    return it->second.Fraction;
}

std::string TModelLists::ModelCode(const TElement &element, TReportTables &tables) {
    if (const auto *w = KindCast<const TElemItemWindow>(&element)) {
        TShadingParts parts;
        const long double shaded = WindowShading(*w, parts);
        TWindowSignature window;
        FillWindowSignature(w, shaded, parts, window);
        // The list size is read before the insertion, so a new model's number is the position
        // push_back then gives it. With two windows stored, a third distinct one gets 2 and the
        // code "F2"; a repeat keeps its old number and adds nothing.
        const auto [it, added] = m_windowIndex.try_emplace(window.Text(), m_windows.size());
        if (added)
            m_windows.push_back(window);
        return "F" + std::to_string(it->second);
    }
    TWallSignature wall;
    if (!WallSignatureOf(element, wall))
        return {};
    const auto [it, added] = m_wallIndex.try_emplace(wall.Text(), m_walls.size());
    // The layer rows are written only for the first element with this signature; writing them for
    // later ones would repeat the layers under the same model number.
    if (added) {
        m_walls.push_back(wall);
        WriteLayerRows(element, LayerListsOf(element), wall, it->second, tables);
    }
    return "M" + std::to_string(it->second);
}

void TModelLists::FillWindowModels(TReportTables &tables) const {
    const TGlazingList *glazings = RefData().Glazings();
    for (std::size_t i = 0; i < m_windows.size(); ++i) {
        const TWindowSignature &w = m_windows[i];
        // Both a missing glazing list and an unknown identifier end in -1, and so in a null
        // glazing.
        const int at = glazings ? glazings->IndexOf(w.GlazingId) : -1;
        const TGlazing *g = at >= 0 ? &glazings->Item(static_cast<std::size_t>(at)) : nullptr;
        TRowValues row{{"idModel", static_cast<std::int64_t>(i)},
                       {"Crtn_Fraction", D(w.Curtain)},
                       {"Frm_Fraction", D(w.Frame)},
                       {"Frm_U_Value1", D(w.FrameU)},
                       {"Lenght1", D(w.EdgeLength)},
                       {"UValueLin1", D(w.Psi)},
                       {"Shd_Factor", D(w.ShadingFactor)},
                       {"LongGauche", D(w.LFinLength)},
                       {"LongDroite", D(w.RFinLength)},
                       {"DistGauche", D(w.DeltaLFin)},
                       {"DistDroite", D(w.DeltaRFin)},
                       {"LargFene", D(w.WinWidth)},
                       {"Distsur", D(w.DeltaH)},
                       {"Longsur", D(w.OverhangLength)},
                       {"HautFen", D(w.WinHeight)},
                       {"Angle", D(w.HorizonAngle)},
                       {"Fs1", D(w.Horizon)},
                       {"Fs2", D(w.Overhang)},
                       {"Fs3", D(w.Fins)}};
        // These columns are added only for a glazing that was found; the row itself is written
        // either way, so each window code has its row.
        if (g) {
            row.emplace_back("GlzName", g->Name());
            row.emplace_back("GlzGg", D(g->Gg));
            row.emplace_back("GlzGp", D(g->Gp));
            row.emplace_back("GlzU", D(g->U));
            row.emplace_back("norme", glazings->NormName(g->idNorme));
            row.emplace_back("producteur", g->Supplier);
        }
        tables.Append(TReportTable::ModelsWindow, row);
    }
}

void TModelLists::FillWallModels(TReportTables &tables) const {
    for (std::size_t i = 0; i < m_walls.size(); ++i) {
        const TWallSignature &w = m_walls[i];
        // Without a bridge of its own the bridge type means nothing.
        const int bridgeType = w.BridgeLength == 0 && w.BridgePsi == 0 ? 0 : w.BridgeType;
        // UValueWith is the mean value with bridges, UValueWithout the element's own. Only a
        // Ventilated value of exactly 1 gives true, though the signature tells all its values
        // apart.
        tables.Append(TReportTable::ModelsWall, {{"idModel", static_cast<std::int64_t>(i)},
                                                 {"UValueWith", D(w.MeanU)},
                                                 {"UValueWithout", D(w.UValue)},
                                                 {"LengthThermal", D(w.BridgeLength)},
                                                 {"UvalueThermal", D(w.BridgePsi)},
                                                 {"TypeThermal", std::int64_t{bridgeType}},
                                                 {"IntT", D(w.TempInt)},
                                                 {"ExtT", D(w.TempExt)},
                                                 {"IntHR", D(w.HRInt)},
                                                 {"ExtHR", D(w.HRExt)},
                                                 {"VentilatedWall", w.Ventilated == 1}});
    }
}

// The maps hold positions in the lists, so lists and maps must be emptied together; numbering then
// starts again at M0 and F0.
void TModelLists::Clear() {
    m_walls.clear();
    m_windows.clear();
    m_wallIndex.clear();
    m_windowIndex.clear();
    m_shadings.clear();
}

} // namespace calv
