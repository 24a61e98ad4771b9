#pragma once
// The project file (".bld"): the heading lines, copies of the glazings, materials and weather
// station the project uses, its model library and last the building's element block. Free
// functions over the parts the data module owns, so the data module and the command-line tool
// open and save projects the same way.
#include "core/toolbox/helpers.h"
#include "core/toolbox/mem_table.h"
#include "core/toolbox/text_blocks.h"

#include <cstddef>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

namespace calv {

class TElement;
class TGlazingList;
class TGuidRegistry;
class TMaterialList;
class TMeteoList;
class TModelList;
class TextFileWriter;

// The open project and the reference lists, as the data module holds them.
struct TProjectParts {
    TProjectParts(TGlazingList &glazings, TMaterialList &materials, TMeteoList &stations,
                  TModelList &models, std::unique_ptr<TElement> &building, int &fileVersion)
        : Glazings(glazings), Materials(materials), Stations(stations), Models(models),
          Building(building), FileVersion(fileVersion) {}

    TGlazingList &Glazings;
    TMaterialList &Materials;
    TMeteoList &Stations;
    TModelList &Models;
    std::unique_ptr<TElement> &Building;
    int &FileVersion;
    // Optional: the project's GUID registry (replaced by that of the file read), the glazing
    // and material tables kept in step with their lists, and the folder where the material
    // user files are rewritten when a project brings new materials (empty: not rewritten).
    TGuidRegistry *Guids = nullptr;
    TMemTable *GlazingTable = nullptr;
    TMemTable *MaterialTable = nullptr;
    std::string MaterialUserFolder;
};

// What the heading lines say about the program that wrote the file, and when.
struct TProjectWriteInfo {
    std::string ProgramName = "calvane";
    std::string VersionText = ProgramVersionText();
    std::function<TDateTime()> Clock = NowDateTime;
};

// Reads a project file. The blocks may come in any order; a BEGIN line naming no known block is
// skipped; a file without FILE_VERSION line is read as the oldest format. The building, models
// and version are read into fresh objects and swapped in only when the whole file was read;
// then the modified marks are cleared and old material codes converted. The reference blocks
// are merged into their lists (known entries never change) after the file was read. Throws
// Error naming the file and the line; the open project is then unchanged.
void ReadProject(const std::string &fileName, TProjectParts &parts);
// The same over lines held in memory, or a text tokenized; fileName names them in messages.
void ReadProjectLines(const std::vector<std::string> &lines, const std::string &fileName,
                      TProjectParts &parts);
void ReadProjectText(const TBlockText &text, const std::string &fileName, TProjectParts &parts);

// Adds the zones of another project file to the open building: the whole file is first read
// into fresh objects (any fault throws Error and nothing is added), its reference blocks merged,
// then its models appended to the library and the element blocks of its building added as
// children of the open building. Elements whose GUID the open project already holds get new
// ones. Only the added elements are resolved after reading, their references looked up among
// them first; the open project's elements are left as they were. Without an open building the
// file is read as by ReadProject.
void ImportZones(const std::string &fileName, TProjectParts &parts);

// The version a line sets: "FILE_VERSION" (any case) directly followed by one character, then
// an integer (leading blanks allowed), -1 when it is not one; nullopt for any other line.
std::optional<int> FileVersionOfLine(std::string_view trimmedLine);

// The lines of the file, in writing order. Writing the models and the building clears their
// modified marks. Throws Error when there is no building.
void WriteProjectText(TextFileWriter &out, TProjectParts &parts, const TProjectWriteInfo &info);

// The text the file would hold (UTF-8), written to memory: the modified marks of the building
// and the models are left exactly as they were. Throws Error when there is no building.
std::string ProjectSnapshot(TProjectParts &parts, const TProjectWriteInfo &info = {});

// Saves the project: the previous file is copied to the ".bak" name first (failures ignored),
// the new one written under a temporary name and renamed over it. The modified marks of the
// building and the models are cleared only when the file is in place; on failure they are as
// before. False (nothing written) when there is no building.
bool WriteProject(const std::string &fileName, TProjectParts &parts,
                  const TProjectWriteInfo &info = {});

// The file name with its extension replaced by ".bak".
std::string BackupFileName(const std::string &fileName);

} // namespace calv
