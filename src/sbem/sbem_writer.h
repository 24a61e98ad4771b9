#pragma once
// The input file of the UK SBEM engine. The building walks its tree through this writer; the
// writer keeps the project properties, the compliance choices, the distinct constructions and
// glasses and the element objects in memory, and writes the whole file at once.
#include "core/sbem_io.h"
#include "core/toolbox/error.h"
#include "core/toolbox/mem_table.h"

#include <functional>
#include <string>
#include <vector>

namespace calv {

// The object kinds, by the index BeginObject takes.
inline constexpr std::string_view SBEMObjectTypes[18] = {"CHP-GENERATOR",
                                                         "COMPLIANCE",
                                                         "CONSTRUCTION",
                                                         "DHW-GENERATOR",
                                                         "DOOR",
                                                         "DOOR-TM-BRIDGE",
                                                         "GENERAL",
                                                         "GLASS",
                                                         "HVAC-SYSTEM",
                                                         "PVS",
                                                         "SES",
                                                         "SMOKE-VENT",
                                                         "WALL",
                                                         "WALL-TM-BRIDGE",
                                                         "WIND-GENERATOR",
                                                         "WINDOW",
                                                         "WINDOW-TM-BRIDGE",
                                                         "ZONE"};

inline constexpr std::string_view SBEMOrientationNames[8] = {
    "North", "North-East", "East", "South-East", "South", "South-West", "West", "North-West"};

struct TSBEMConstruction {
    std::string Name;
    long double UValue = 0;
    long double Cm = 0;
    long double Cm2 = 0;
    bool MetalCladding = false;
};

struct TSBEMGlass {
    std::string Name;
    long double UValue = 0;
    long double TotalSolarTransmittance = 0;
    long double LightTransmittance = 0;
};

// A text the engine or this program's own import could not read back as written: a control
// character, one Windows-1252 cannot carry, a line longer than the import reads, an empty
// name. Raised while the tree is walked, so nothing is written.
class SBEMTextError : public Error {
public:
    using Error::Error;
};

class TSBEMDataWriter : public TSBEMDataWriterCustom {
public:
    TSBEMDataWriter();

    void AddConstruction(const TElement &element, const std::string &proposedName,
                         long double uValue, long double capacity1, long double capacity2,
                         bool metalCladding, std::string &name) override;
    void AddGlass(const TElement &element, const std::string &proposedName, long double uValue,
                  long double solarTransmittance, long double lightTransmittance,
                  std::string &name) override;
    std::string OrientationName(long double azimuth) override;
    int NextId() override;
    void AddProjectProperty(const std::string &key, const std::string &value, bool quoted) override;
    bool ReadBuildingCompliance(const TElement &building, int &weather, int &powerFactor) override;
    void BeginObject(int objectKind, const TElement &element, const std::string &suffix) override;
    void BeginNamedObject(int objectKind, const std::string &name) override;
    void WriteFloat(const std::string &key, long double value) override;
    void WriteInteger(const std::string &key, int value) override;
    void WriteBool(const std::string &key, bool value) override;
    void WriteString(const std::string &key, const std::string &value, bool quoted) override;
    void EndObject() override;

    // The date of the file's comment line; the machine's local time unless replaced.
    std::function<TDateTime()> Clock = NowDateTime;

    // The whole file as it will be written (UTF-8, CR LF line ends).
    std::string FileText() const;
    // Writes the file through a temporary file in the target folder renamed over the target;
    // returns the name written. Throws Error naming the file when it cannot be written (the old
    // file then stays as it was). fileName must not be empty: DefaultInputFileName gives the
    // usual one.
    std::string SaveToFile(const std::string &fileName);
    const std::string &FileName() const { return m_fileName; }

    const std::vector<TSBEMConstruction> &Constructions() const { return m_constructions; }
    const std::vector<TSBEMGlass> &Glasses() const { return m_glasses; }

private:
    void AppendLine(const std::string &line);
    void AppendProperty(const std::string &key, const std::string &value);
    // Throws SBEMTextError when the text cannot go into the file as it stands.
    void CheckText(const std::string &text, const std::string &what, const std::string &key) const;
    // Throws SBEMTextError for a line longer than the import reads.
    void CheckLine(const std::string &line, const std::string &what, const std::string &key) const;

    std::string m_fileName;
    std::vector<std::pair<std::string, std::string>> m_projectProperties;
    std::vector<TSBEMConstruction> m_constructions;
    std::vector<TSBEMGlass> m_glasses;
    std::string m_objectsText;
    std::string m_objectName;  // of the object being written, for the messages
    std::string m_projectName; // the building's, for the messages on project properties
    int m_complianceType = 0;
    int m_buildingStage = 0;
    int m_s6BuildingType = 0;
    bool m_accreditedConstruction = false;
    bool m_naturalVentilationCredit = false;
    int m_idCounter = 0;
};

// bld/SBEM/<stem>.inp in the user folder, the stem the project file's or, for a project never
// saved, a new GUID.
std::string DefaultInputFileName(const std::string &userFolder, const std::string &projectPath);

// A text in double quotes, inner quotes doubled; an empty text stays empty.
std::string SBEMQuoted(const std::string &text);

} // namespace calv
