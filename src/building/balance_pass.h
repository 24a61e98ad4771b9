#pragma once
// One calculation pass: the context of a calculation, filled by its entry point and read by
// every element it asks. An entry point given a request opens it from the request and the
// project: the standard, the period, the station found in the reference data given, the what-if
// record, the zones' modes, the draws and the month names all come from them, never from the
// thread. A pass opened by an element outside any other (a window asking one figure) takes them
// from the project and the data module instead. Its building is the root of the element the
// pass is opened for (not whichever project the installed services hold). While it lives, the
// room temperature of a zone in a month and its heating power are computed once per mode,
// however many envelopes and components ask for them, so that a pass costs time linear in the
// number of elements and every element sees the same figure. A pass opened while another is
// open joins it.
//
// Threads: the open pass belongs to the thread that opened it. Two calculations of two
// different projects may run at the same time on two threads, each opened from its request.
#include "building/calc_request.h"
#include "building/results.h"
#include "core/element.h"
#include "core/override_store.h"

#include <array>
#include <cmath>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <tuple>
#include <unordered_map>
#include <utility>
#include <vector>

namespace calv {

class IZoneEnvelope;
class TElemBuilding;
class TGlazing;
class TMeteo;
class TReferenceView;

// On (the build switch CALV_MEMO_CHECK), every value a pass finds kept is worked out again and
// compared bit for bit: a kept value that differs from what its inputs give stops the program.
#ifdef CALV_MEMO_CHECK
inline constexpr bool MemoCheck = true;
#else
inline constexpr bool MemoCheck = false;
#endif

class TCalcPass {
public:
    // element: any element of the tree to calculate.
    // The constructor and destructor of a joining pass, opened many times a month, are inline.
    explicit TCalcPass(const TElement &element) : m_outermost(s_current == nullptr) {
        if (m_outermost)
            Open(element);
        m_context = s_current;
    }
    // The pass of an entry point given a request: always a pass of its own, which hides any
    // pass open on the thread until it closes. Sets no zone's mode: the entry point does.
    TCalcPass(const TProjectView &project, const TCalcRequest &request);
    ~TCalcPass() {
        if (m_outermost)
            s_current = m_previous;
    }
    TCalcPass(const TCalcPass &) = delete;
    TCalcPass &operator=(const TCalcPass &) = delete;

    // The memo of the open pass; nullptr when none is open.
    struct TMemo {
        // A value by month, -1 to 12, each computed once.
        // The values are read only once known: they are left as they come, so that a pass's
        // room for every element costs no clearing.
        struct TMonthly {
            TMonthly() {}
            std::array<long double, 14> Values;
            std::uint16_t Known = 0;
        };
        // Room temperatures by zone, standard-values mode and intermittent correction.
        struct TRoomKey {
            const TElement *Zone;
            int Mode;
            bool Corrected;
            bool operator==(const TRoomKey &) const = default;
        };
        struct TRoomKeyHash {
            std::size_t operator()(const TRoomKey &k) const {
                return std::hash<const TElement *>()(k.Zone) ^
                       (static_cast<std::size_t>(k.Mode) << 1U) ^ (k.Corrected ? 1U : 0U);
            }
        };
        using TPowerKey = std::tuple<const TElement *, int /*mode*/>;
        std::unordered_map<TRoomKey, TMonthly, TRoomKeyHash> RoomTemperatures;
        std::map<TPowerKey, TAHeatingPower> HeatingPowers;
        // Reduction factor b of an envelope against the ground: the same in every month.
        std::map<const TElement *, long double> GroundFactors;
        // Mean reduction factor b of an envelope or component over the period, asked by the area
        // breakdown and the heating power.
        std::unordered_map<const TElement *, long double> MeanFactors;
        // The temperatures on both sides of an envelope by month as seen from a zone, asked by
        // the envelope and every component under it. Room temperatures depend on the zones'
        // standard-values modes: these are forgotten whenever a mode is set.
        struct TSidesKey {
            const TElement *Envelope;
            const TElement *Zone;
            bool operator==(const TSidesKey &) const = default;
        };
        struct TSidesKeyHash {
            std::size_t operator()(const TSidesKey &k) const {
                return std::hash<const TElement *>()(k.Envelope) ^
                       (std::hash<const TElement *>()(k.Zone) << 1U);
            }
        };
        struct TSides {
            TMonthly Inside, Outside;
        };
        std::unordered_map<TSidesKey, TSides, TSidesKeyHash> EnvelopeSides;
        // The station's irradiation of a plane by azimuth and tilt and month, asked for every
        // glazed component and month though most planes are shared.
        struct TPlaneKey {
            long double Azimuth;
            long double Tilt;
            // Never a NaN; -0 and 0 apart.
            bool operator<(const TPlaneKey &k) const {
                return std::make_tuple(std::signbit(Azimuth), Azimuth, std::signbit(Tilt), Tilt) <
                       std::make_tuple(std::signbit(k.Azimuth), k.Azimuth, std::signbit(k.Tilt),
                                       k.Tilt);
            }
        };
        std::map<TPlaneKey, TMonthly> PlaneIrradiations;
        // The pass's station's vertical irradiations by month (1 to 12) and plane (west, south,
        // north, east), which every plane's irradiation of the month reads.
        struct TVerticalIrradiations {
            TVerticalIrradiations() {}
            std::array<std::array<long double, 4>, 13> Values;
            std::uint16_t Known = 0;
        };
        TVerticalIrradiations VerticalIrradiations;
        // The pass's number, unique in the process: a value an element keeps for a pass is
        // valid while this pass is open.
        std::uint64_t Serial = 0;
        // How many times a zone's standard-values mode was set in the pass: a value kept with
        // this count was worked out in the modes that stand.
        std::uint64_t ModeChanges = 0;
        std::optional<const TMeteo *> Station;
        // The standard in force, read once.
        std::optional<int> Norm;
        // Whether the pass was opened from a request: then everything above and below that the
        // request and the project give is filled when it opens.
        bool FromRequest = false;
        // The reference data the station and the construction's and glazings' records are found
        // in; the thread's lists for a pass not opened from a request.
        const TReferenceView *Reference = nullptr;
        // The names the results carry: the request's list, or none; a pass not opened from a
        // request translates them (TranslateMonthNames).
        const TMonthNameList *RequestMonthNames = nullptr;
        bool TranslateMonthNames = false;
        // The building's altitude for the calculation (the station's or its own), asked by every
        // heated zone in every month for the heat capacity of air.
        std::optional<long double> CalcAltitude;
        // The calculation period as the services give it, first and last month, read once.
        std::optional<std::pair<int, int>> Period;
        // The building's own calculation period under the standard in force, read once.
        std::optional<std::pair<int, int>> BuildingPeriod;
        // The building element (of whatever class stands behind the kind) and the building.
        const TElement *BuildingElement = nullptr;
        const TElemBuilding *Building = nullptr;
        // The building's what-if record when the pass opened.
        TSankeyOveride WhatIf;
        // The standard-values mode of each heated zone the entry point calculates, and the
        // zone last asked for with its answer (asked many times a month, mostly for one zone).
        std::unordered_map<const TElement *, int> ZoneModes;
        const TElement *LastModeZone = nullptr;
        std::optional<int> LastMode;
        // Whether the building follows the Luxembourg rules, read once.
        std::optional<bool> Luxembourg;
        // The translated month names (1 to 12) every zone's results carry, each translated once.
        std::array<std::string, 13> MonthNames{};
        std::uint16_t MonthNamesKnown = 0;

        // ---- what the pass keeps of each element of its project ------------------------------
        // Elements keep nothing of a calculation: what it works out once is kept here, found by
        // the element's serial number, so that several calculations may read one project at
        // once. An element outside the project (a model) has nothing kept and works its
        // figures out at every ask.
        enum class TKind : std::uint8_t { Other, Envelope, Item, HeatedZone, UnheatedZone };
        // An envelope's inputs that do not change while the pass is open, each read at its first
        // ask (an uncertainty run draws inputs in the order they are read).
        struct TEnvelopeFigures {
            TEnvelopeFigures() {}
            bool InputsRead = false;
            int Against = 0;           // "Against_P"
            int Code = 0;              // AdjacencyCode
            TElement *Owner = nullptr; // OwningZone
            // The reduction factor when the same in every month (all but an unheated zone
            // behind), known once FactorKnown; else by month in Factors.
            bool FactorKnown = false;
            bool MonthlyFactor = false;
            long double Factor = 0;
            TMonthly Factors;
            bool NetAreaKnown = false;
            long double NetArea = 0;
            bool MeanFactorKnown = false;
            long double MeanFactor = 0;
            bool AzimuthKnown = false;
            bool TiltKnown = false;
            long double Azimuth = 0;
            long double Tilt = 0;
            // The pass's row of irradiations of the plane, found at the first ask.
            TMonthly *Irradiations = nullptr;
        };
        // A glazed component's geometric shading (the fraction, then the horizon, overhang and
        // fin factors) and a window's inputs of its solar gains.
        struct TItemFigures {
            TItemFigures() {}
            bool GeometricKnown = false;
            std::array<long double, 4> Geometric;
            bool GainsKnown = false;
            std::array<long double, 12> Gains;
            // A window's glazing record, found by its identifier at the first ask.
            bool GlazingKnown = false;
            const TGlazing *Glazing = nullptr;
        };
        // A heated zone's mean daily outdoor-air volumes of a month, m³ per day.
        struct TDayVolumes {
            long double Day;
            long double Night;
        };
        struct TDayVolumesKept {
            TDayVolumesKept() {}
            std::array<TDayVolumes, 12> Values;
            std::uint16_t Known = 0;
        };
        struct THeatedZoneFigures {
            THeatedZoneFigures() {}
            // By month for each mode of TCalcMode, uncorrected and corrected for intermittent
            // heating (2 × mode + corrected).
            std::array<TMonthly, 8> RoomTemperatures;
            // By month (1 to 12, at 0 to 11) for each mode of TCalcMode.
            std::array<TDayVolumesKept, 4> DayVolumes;
            // The floor areas, the volume and the infiltration flow, each at its place.
            TMonthly Figures;
            // The hot-water demand of the period by mode of TCalcMode, at the places of months 0
            // to 3.
            TMonthly HotWaterDemandPeriods;
            // The zone's collected descendants (CollectDescendants), the same all pass long.
            bool DescendantsKnown = false;
            TElementList Descendants;
        };
        // What an unheated zone's b reads of the envelopes around it that is the same in every
        // month: its own envelopes in their order and the sum of the others' total H.
        struct TUnheatedZoneFigures {
            TUnheatedZoneFigures() {}
            bool CouplingsKnown = false;
            long double HIn = 0;
            std::vector<const IZoneEnvelope *> Inside;
            TMonthly BFactors;
            bool DescendantsKnown = false;
            TElementList Descendants;
        };
        struct TElementFigures {
            const TElement *Element = nullptr;
            TKind Kind = TKind::Other;
            bool HKnown = false;
            std::uint32_t KindIndex = 0; // its place in the kind's list
            long double H = 0;           // TransmissionCoefficient
        };
        std::vector<TElementFigures> Elements;
        std::vector<TEnvelopeFigures> Envelopes;
        std::vector<TItemFigures> Items;
        std::vector<THeatedZoneFigures> HeatedZones;
        std::vector<TUnheatedZoneFigures> UnheatedZones;
        // Serial number - FirstSerial → place in Elements + 1; 0 for none.
        std::uint64_t FirstSerial = 0;
        std::vector<std::uint32_t> BySerial;
        // The envelope and the heated zone whose figures were found last.
        const TElement *LastEnvelope = nullptr;
        TEnvelopeFigures *LastEnvelopeFigures = nullptr;
        const TElement *LastHeatedZone = nullptr;
        THeatedZoneFigures *LastHeatedZoneFigures = nullptr;
        // The unheated zones whose temperature a component's shading is asking for, innermost
        // last.
        std::vector<const TElement *> ZonesInProgress;
        // The room temperature last asked of a zone without the intermittent correction, with
        // the count of mode changes it was worked out under: the envelopes of a zone ask in turn
        // for the same month.
        struct TLastRoomTemperature {
            const TElement *Zone = nullptr;
            int Month = 0;
            std::uint64_t ModeChanges = 0;
            long double Value = 0;
        };
        TLastRoomTemperature LastRoomTemperature;
        // The geometric shadings worked out in the pass, the last few by their inputs: the
        // components of a project mostly share their place and geometry.
        struct TShadingKept {
            std::array<long double, 17> Inputs;
            std::array<long double, 4> Result;
        };
        std::array<TShadingKept, 8> Shadings;
        std::size_t ShadingsUsed = 0;
        std::size_t ShadingsNext = 0;
        std::size_t ShadingsLastFound = 0;
        // Under MemoCheck: a value being worked out again, whose own asks are not checked.
        int Checking = 0;
    };
    static TMemo *Current() { return s_current; }
    // The memo of the calculation this pass is the context of: its own, or the one it joined.
    TMemo &Memo() const { return *m_context; }
    // What the open pass keeps of the element; nullptr outside a pass or for an element outside
    // its project.
    static TMemo::TElementFigures *FiguresOf(const TElement &element) {
        TMemo *memo = s_current;
        if (!memo)
            return nullptr;
        const std::uint64_t at = element.Serial() - memo->FirstSerial;
        if (at >= memo->BySerial.size())
            return nullptr;
        const std::uint32_t place = memo->BySerial[at];
        if (place == 0)
            return nullptr;
        TMemo::TElementFigures &figures = memo->Elements[place - 1];
        return figures.Element == &element ? &figures : nullptr;
    }
    // An envelope is asked many times in a row (its b, its sides, its plane), a zone too: the
    // last one found is kept.
    static TMemo::TEnvelopeFigures *EnvelopeFiguresOf(const TElement &element) {
        return LastFiguresOf(element, TMemo::TKind::Envelope, &TMemo::Envelopes,
                             &TMemo::LastEnvelope, &TMemo::LastEnvelopeFigures);
    }
    static TMemo::TItemFigures *ItemFiguresOf(const TElement &element) {
        TMemo::TElementFigures *f = FiguresOf(element);
        return f && f->Kind == TMemo::TKind::Item ? &s_current->Items[f->KindIndex] : nullptr;
    }
    static TMemo::THeatedZoneFigures *HeatedZoneFiguresOf(const TElement &element) {
        return LastFiguresOf(element, TMemo::TKind::HeatedZone, &TMemo::HeatedZones,
                             &TMemo::LastHeatedZone, &TMemo::LastHeatedZoneFigures);
    }
    static TMemo::TUnheatedZoneFigures *UnheatedZoneFiguresOf(const TElement &element) {
        TMemo::TElementFigures *f = FiguresOf(element);
        return f && f->Kind == TMemo::TKind::UnheatedZone ? &s_current->UnheatedZones[f->KindIndex]
                                                          : nullptr;
    }
    // A zone's collected descendants (CollectDescendants), gathered once per pass: the tree does
    // not change while a pass is open. Outside a pass, or for another element, gathered into
    // scratch.
    static const TElementList &ZoneDescendants(const TElement &zone, TElementList &scratch) {
        TElementList *kept = nullptr;
        bool *known = nullptr;
        if (TMemo::THeatedZoneFigures *heated = HeatedZoneFiguresOf(zone)) {
            kept = &heated->Descendants;
            known = &heated->DescendantsKnown;
        } else if (TMemo::TUnheatedZoneFigures *other = UnheatedZoneFiguresOf(zone)) {
            kept = &other->Descendants;
            known = &other->DescendantsKnown;
        }
        if (!kept) {
            scratch.clear();
            zone.CollectDescendants(scratch);
            return scratch;
        }
        if (!*known) {
            zone.CollectDescendants(*kept);
            *known = true;
        } else if constexpr (MemoCheck) {
            scratch.clear();
            zone.CollectDescendants(scratch);
            if (scratch != *kept)
                KeptValueDiffers();
        }
        return *kept;
    }
    // The element's heat-loss coefficient, worked out once per pass; outside a pass kept in the
    // element's own cache (what an editor shows between two resets).
    template <class Compute>
    static long double KeptH(const TElement &element, long double &cache, Compute &&compute) {
        if (TMemo::TElementFigures *f = FiguresOf(element)) {
            if (!f->HKnown) {
                f->H = compute();
                f->HKnown = true;
            } else {
                Check(f->H, compute);
            }
            return f->H;
        }
        if (s_current)
            return compute();
        if (cache == -1)
            cache = compute();
        return cache;
    }
    // A value kept in a slot of the pass's figures: under MemoCheck worked out again and
    // compared bit for bit; nothing otherwise.
    template <class T, class Compute> static void Check(const T &kept, Compute &&compute) {
        if constexpr (MemoCheck)
            CheckAgain(kept, std::forward<Compute>(compute));
    }
    // The building of the open pass: the root of the element it was opened for when that is a
    // building; nullptr outside a pass or when the root is no building (a model).
    static const TElemBuilding *Building();
    static const TElement *BuildingElement();
    // The what-if record of the open pass; outside a pass, the current building's.
    static TSankeyOveride WhatIf();
    // Sets the standard-values mode of a heated zone for the open pass; nothing outside one.
    static void SetZoneMode(const TElement &zone, int mode);
    // The mode of the zone in the open pass, if its entry point set one.
    static std::optional<int> ZoneMode(const TElement &zone) {
        if (!s_current)
            return std::nullopt;
        if (s_current->LastModeZone == &zone)
            return s_current->LastMode;
        return LookUpZoneMode(zone);
    }
    // The value of key in the open pass's map, computed once; computed each time outside a pass.
    template <class Map, class Compute>
    static typename Map::mapped_type Memoized(Map TMemo::*map, const typename Map::key_type &key,
                                              Compute &&compute) {
        TMemo *memo = Current();
        if (!memo)
            return compute();
        Map &values = memo->*map;
        if (const auto found = values.find(key); found != values.end()) {
            const auto kept = found->second;
            Check(kept, compute);
            return kept;
        }
        const auto value = compute();
        values.emplace(key, value);
        return value;
    }
    // What lookup finds, found once per pass (and at each call outside one): the building's
    // station, the building itself.
    template <class T, class Lookup> static T Once(std::optional<T> TMemo::*slot, Lookup &&lookup) {
        TMemo *memo = Current();
        if (!memo)
            return lookup();
        std::optional<T> &value = memo->*slot;
        if (!value)
            value = lookup();
        return *value;
    }
    // The value of key in month (-1 to 12) in the open pass's monthly map, computed once;
    // computed each time outside a pass or for another month.
    template <class Map, class Compute>
    static long double MemoizedMonthly(Map TMemo::*map, const typename Map::key_type &key,
                                       int month, Compute &&compute) {
        TMemo *memo = Current();
        if (!memo || month < -1 || month > 12)
            return compute();
        return InSlot((memo->*map)[key], month, std::forward<Compute>(compute));
    }
    // The temperature inside (or outside) envelope in month as seen from zone, computed once per
    // pass while no zone's standard-values mode changes; computed each time outside a pass or
    // for another month.
    template <class Compute>
    static long double EnvelopeSide(const TElement &envelope, const TElement *zone, bool inside,
                                    int month, Compute &&compute) {
        TMemo *memo = Current();
        if (!memo || month < -1 || month > 12)
            return compute();
        TMemo::TSides &sides = memo->EnvelopeSides[{&envelope, zone}];
        return InSlot(inside ? sides.Inside : sides.Outside, month, std::forward<Compute>(compute));
    }
    // The irradiation of the plane in month (1 to 12), computed once per pass; computed each
    // time outside a pass.
    template <class Compute>
    static long double PlaneIrradiation(long double azimuth, long double tilt, int month,
                                        Compute &&compute) {
        TMemo *memo = Current();
        if (!memo || month < 1 || month > 12 || std::isnan(azimuth) || std::isnan(tilt))
            return compute();
        return InSlot(memo->PlaneIrradiations[{azimuth, tilt}], month,
                      std::forward<Compute>(compute));
    }
    // The open pass's row of the plane's irradiations by month, for an element that keeps it for
    // the pass (the map's rows stay where they are); nullptr outside a pass or for a NaN.
    static TMemo::TMonthly *PlaneIrradiationRow(long double azimuth, long double tilt) {
        TMemo *memo = Current();
        if (!memo || std::isnan(azimuth) || std::isnan(tilt))
            return nullptr;
        return &memo->PlaneIrradiations[{azimuth, tilt}];
    }
    // The value of month (-1 to 12) in a row of the open pass, computed once.
    template <class Compute>
    static long double InRow(TMemo::TMonthly &row, int month, Compute &&compute) {
        return InSlot(row, month, std::forward<Compute>(compute));
    }
    // Forgets the envelope temperatures of the open pass: a zone's mode has changed.
    static void ForgetEnvelopeSides();
    // The mean reduction factor of element over the services' calculation period, computed once
    // per pass with the period read once.
    static long double MeanReductionFactor(const TElement &element);
    // The services' calculation period, first and last month, read once per pass.
    static std::pair<int, int> Period();
    template <class Lookup> static const TMeteo *Station(Lookup &&lookup) {
        return Once(&TMemo::Station, std::forward<Lookup>(lookup));
    }

private:
    // The value of month (-1 to 12) in slot, computed once.
    template <class Compute>
    static long double InSlot(TMemo::TMonthly &slot, int month, Compute &&compute) {
        const auto index = static_cast<std::size_t>(month + 1);
        const auto bit = static_cast<std::uint16_t>(1U << index);
        if ((slot.Known & bit) == 0) {
            slot.Values[index] = compute();
            slot.Known = static_cast<std::uint16_t>(slot.Known | bit);
        } else {
            Check(slot.Values[index], compute);
        }
        return slot.Values[index];
    }

    // Opens the outermost pass: its memo becomes the thread's.
    void Open(const TElement &element);
    // A memo for the tree under root, with room kept for each of its elements.
    void MakeMemo(const TElement &root, const TElement *building);
    template <class T, class Compute> static void CheckAgain(const T &kept, Compute &&compute);
    // The element's figures of kind in list, found through the last element asked for.
    template <class T>
    static T *LastFiguresOf(const TElement &element, TMemo::TKind kind, std::vector<T> TMemo::*list,
                            const TElement *TMemo::*lastElement, T *TMemo::*lastFigures) {
        TMemo *memo = s_current;
        if (memo && memo->*lastElement == &element)
            return memo->*lastFigures;
        TMemo::TElementFigures *f = FiguresOf(element);
        if (!f || f->Kind != kind)
            return nullptr;
        memo->*lastElement = &element;
        memo->*lastFigures = &(memo->*list)[f->KindIndex];
        return memo->*lastFigures;
    }
    [[noreturn]] static void KeptValueDiffers();
    static std::optional<int> LookUpZoneMode(const TElement &zone);

    // Each thread calculates its own project: the open pass is the thread's.
    static inline thread_local TMemo *s_current = nullptr;
    // Only the outermost pass holds a memo: a joining pass, opened many times a month, builds
    // none.
    std::unique_ptr<TMemo> m_memo;
    bool m_outermost;
    TMemo *m_previous = nullptr;
    TMemo *m_context = nullptr;
    // The request's draws for every element read while the pass is open.
    std::optional<TDrawSource::TScope> m_draws;
};

// The bits of two kept values: long doubles by their ten value bytes (the padding is not
// compared), records field by field.
bool SameBits(long double a, long double b);
bool SameBits(const TAHeatingPower &a, const TAHeatingPower &b);
// Records found by their identifier: the same record.
template <class T> bool SameBits(const T *a, const T *b) {
    return a == b;
}
template <class T, std::size_t N>
bool SameBits(const std::array<T, N> &a, const std::array<T, N> &b) {
    for (std::size_t i = 0; i < N; ++i)
        if (!SameBits(a[i], b[i]))
            return false;
    return true;
}

template <class T, class Compute> void TCalcPass::CheckAgain(const T &kept, Compute &&compute) {
    TMemo *memo = s_current;
    // What a check works out asks for kept values itself: those are not checked again, so that
    // a check costs one working-out and not one per level.
    if (!memo || memo->Checking > 0)
        return;
    ++memo->Checking;
    struct TDone {
        TMemo *Memo;
        ~TDone() { --Memo->Checking; }
    } done{memo};
    if (!SameBits(static_cast<T>(compute()), kept))
        KeptValueDiffers();
}

} // namespace calv
