#pragma once
// Synthetic projects for the benchmarks: a building of heated zones, each with its walls, roof
// and floor holding windows, doors and thermal bridges, some elements linked to models of a
// models section, some in the trash, and the glazing, material and weather-station blocks of the
// shipped reference data they use. The text is laid out exactly as the program writes it, so a
// read followed by a write gives it back unchanged. Deterministic for a given seed.
#include "datamodule/project_file.h"

#include <cstdint>
#include <string>

namespace calv {
class TGlazingList;
class TMaterialList;
class TMeteoList;
class TextFileWriter;
} // namespace calv

namespace calv::bench {

inline constexpr std::uint32_t DefaultGeneratorSeed = 20240611;

// The reference lists the generated project draws its glazings, materials and station from; the
// reference blocks are written by these lists, as the program writes them.
struct TGeneratorRefs {
    const TGlazingList &Glazings;
    const TMaterialList &Materials;
    const TMeteoList &Stations;
};

// What was generated.
struct TGeneratedProject {
    int Elements = 0;    // element blocks of the building: the building and its trash included
    int HeatedZones = 0; // zones that hold envelopes
    int OtherZones = 0;  // unheated basements the floors border on
    int Windows = 0;
    int Trashed = 0;     // blocks with status -1 (their children counted in Elements only)
    int ModelLinked = 0; // blocks naming a model
    int Models = 0;
    int HVACSystems = 0; // energy systems of the building, each serving the zones after it
    std::string FirstZoneName;
    std::string LastElementName; // written last: the worst case of a name search
};

// What a generated project holds beyond its zones.
struct TGeneratorOptions {
    // An HVAC system before every few heated zones, named by them as the system serving them:
    // UK SBEM choices of every kind of type (heating only, air, cooled, radiant, split), some
    // with the user's own figures. The standard stays the Swiss one, which the systems pass.
    bool EnergySystems = false;
    // Every wall, roof and floor the same layers of their kind and every window the same, so
    // that the report's construction and window models are a handful; otherwise thicknesses
    // and windows vary, each element its own model.
    bool SharedConstructions = false;
};

// Writes a project of exactly `elements` element blocks (at least 1, the building) to out. The
// heading lines come from info (its clock gives the date). Throws Error when the lists lack a
// window glazing, a material of the constructions used, or any weather station.
TGeneratedProject GenerateProject(TextFileWriter &out, int elements, const TGeneratorRefs &refs,
                                  const TProjectWriteInfo &info,
                                  std::uint32_t seed = DefaultGeneratorSeed,
                                  const TGeneratorOptions &options = {});

} // namespace calv::bench
