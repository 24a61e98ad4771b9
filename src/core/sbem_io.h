#pragma once
// What element kinds call when the building is exported to, or imported from, the input file of
// the UK SBEM engine. The engine link implements both interfaces; the element model only sees
// these abstract operations, so it does not depend on the file handling.
#include "core/toolbox/helpers.h"

#include <array>
#include <span>
#include <string>
#include <string_view>

namespace calv {

class TElement;

// The file's Boolean words.
inline const char *BoolToYesNo(bool value) {
    return value ? "YES" : "NO";
}

// The real numbers of the input file: the shortest general form with at most 15 significant
// digits, "." whatever the locale, plain from 0.00001 up ("0.35", "12", "0.00001"), else with
// an exponent ("1E-6", "1.5E20").
std::string SBEMFloatText(long double value);

// Compass octant of an azimuth in degrees: 0 North, 1 North-East, ... 7 North-West. Both
// roundings take halves to the even neighbour, so 22.5 is North and 67.5 East.
int OrientationIndex(long double azimuth);

// One row of an SBEM lookup list. Code first: the readers match file values against the first
// text, and what a file holds is the reference name, not the name shown to the user.
struct TSBEMRefName {
    std::string_view Code;  // reference name used in the SBEM file
    std::string_view Shown; // name shown to the user
};

// Pairs of codes and shown names, position by position.
template <std::size_t N>
std::array<TSBEMRefName, N> SBEMRefNames(const std::array<std::string_view, N> &codes,
                                         const std::array<std::string_view, N> &shown) {
    std::array<TSBEMRefName, N> pairs{};
    for (std::size_t i = 0; i < N; ++i)
        pairs[i] = {codes[i], shown[i]};
    return pairs;
}

// The name at a stored list position; a position outside the list (a hand-edited file) gives
// the first entry, as an identifier no list holds does.
std::string SBEMNameAt(std::span<const std::string_view> names, int index);

// Through it an element writes its SBEM object(s) (TElement::WriteSBEMObject). None of the
// operations fails.
class TSBEMDataWriterCustom {
public:
    virtual ~TSBEMDataWriterCustom();

    // Registers an opaque construction for the file's construction list (an identical one, or
    // one of the proposed name with the same values, is reused); name receives the name it is
    // registered under ("construction from " + the element's name when none was proposed).
    virtual void AddConstruction(const TElement &element, const std::string &proposedName,
                                 long double uValue, long double capacity1, long double capacity2,
                                 bool metalCladding, std::string &name) = 0;
    // The same for a glazing ("glass from " + the element's name by default).
    virtual void AddGlass(const TElement &element, const std::string &proposedName,
                          long double uValue, long double solarTransmittance,
                          long double lightTransmittance, std::string &name) = 0;
    // The SBEM name of the compass sector of an azimuth in degrees.
    virtual std::string OrientationName(long double azimuth) = 0;
    // A running number, 1 at the first call of an export.
    virtual int NextId() = 0;
    // A project-level key; in double quotes when quoted; an empty value adds nothing.
    virtual void AddProjectProperty(const std::string &key, const std::string &value,
                                    bool quoted) = 0;
    // False when the element is not a building; otherwise keeps the building's resolved SBEM
    // header choices for the file and hands back two of them (weather location and power
    // factor indexes).
    virtual bool ReadBuildingCompliance(const TElement &building, int &first, int &second) = 0;
    // Opens the element's object: its name, "-" + suffix when a suffix is given, and the SBEM
    // object kind of index objectKind. Constructions and glasses are registered before it.
    virtual void BeginObject(int objectKind, const TElement &element,
                             const std::string &suffix) = 0;
    // Opens an object that stands for no element, named by the text alone.
    virtual void BeginNamedObject(int objectKind, const std::string &name) = 0;
    virtual void WriteFloat(const std::string &key, long double value) = 0;
    virtual void WriteInteger(const std::string &key, int value) = 0;
    virtual void WriteBool(const std::string &key, bool value) = 0;
    virtual void WriteString(const std::string &key, const std::string &value, bool quoted) = 0;
    virtual void EndObject() = 0;
};

// Through it the building and the heated zones convert the values of an imported GENERAL or
// ZONE object (TElement::ReadSBEMProperty). key is the SBEM key and text its value as read;
// every conversion that fails adds a message and answers the default.
class TSBEMDataReaderCustom {
public:
    virtual ~TSBEMDataReaderCustom();

    // A line of the import messages shown to the user afterwards.
    virtual void AddMessage(const std::string &text) = 0;
    // 0 for "NO", 1 for "YES", ignoring case.
    virtual int ReadBool(const std::string &key, const std::string &text, int def) = 0;
    // Failure message: "invalid integer value for " + key + " : " + text + ", set to " + def.
    virtual int ReadInteger(const std::string &key, const std::string &text, int def) = 0;
    // Failure message: "invalid float value for " + key + " : " + text + ", set to " + def.
    virtual long double ReadFloat(const std::string &key, const std::string &text,
                                  long double def) = 0;
    // 45 degrees times the index of the compass name; "Horizontal" (any case) sets horizontal
    // and answers the default.
    virtual long double ReadOrientation(const std::string &key, const std::string &text,
                                        long double def, bool &horizontal) = 0;
    // The index of the text among the names ignoring case; otherwise the default and the
    // message "invalid value for " + key + " : " + text.
    virtual int ReadEnum(const std::string &key, const std::string &text, int def,
                         std::span<const std::string_view> names) = 0;
    // name := the matching name, or the one at defaultIndex with ReadEnum's message.
    virtual void ReadEnumName(const std::string &key, const std::string &text, std::string &name,
                              int defaultIndex, std::span<const std::string_view> names) = 0;
    // The same over the codes of the pairs.
    virtual void ReadRefCode(const std::string &key, const std::string &text, std::string &name,
                             int defaultIndex, std::span<const TSBEMRefName> pairs) = 0;
    // The index of the pair whose code matches, or the default with ReadEnum's message.
    virtual int ReadRefIndex(const std::string &key, const std::string &text, int def,
                             std::span<const TSBEMRefName> pairs) = 0;
    // The comma-separated items between the first "{" and the last "}", each trimmed and, with
    // unquote, without its quotes; their number (0 when the braces are missing).
    virtual int ReadList(const std::string &text, TAString &items, bool unquote) = 0;

    // The hot-water system of that name among the building's (a zone's DHW-GENERATOR key);
    // nullptr when none (names compared ignoring case). The importer answers from an index;
    // this walk serves the fakes.
    virtual TElement *FindHotWaterSystem(TElement &building, const std::string &name);

    // Set by an imported HVAC-SYSTEM object whose type is "No Heating or Cooling": the importer
    // clears it before each such object and drops the element made for it when it was set.
    bool DiscardHVAC() const { return Block.DiscardHVAC; }
    void SetDiscardHVAC(bool discard) { Block.DiscardHVAC = discard; }

    // What the keys of the block being read set for the importer, which builds the element once
    // the block is read.
    struct TBlockState {
        int Multiplier = 1;
        long double Area = 0;
        long double Height = 0;
        int ItemType = 0;
        int EnvType = 0;
        long double Orientation = 0;
        bool Horizontal = false;
        std::string ConstructionName;
        bool FlatRoof = false;
        long double Psi = 0;
        long double Length = 0;
        bool DiscardHVAC = false;
        long double ProjectionRatio = 1;
        std::string GlassName;
        int ShadingSystem = 2;
        long double ShadingFactor = 1;
        int DisplayWindow = 0;
    };
    TBlockState Block;
};

} // namespace calv
