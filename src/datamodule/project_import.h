#pragma once
// A project built by an importer apart from the open project: the data module installs it whole
// when the import succeeded, or drops it and keeps the open project.
#include "core/element.h"
#include "core/model_list.h"
#include "core/services.h"
#include "core/toolbox/helpers.h"

#include <functional>
#include <memory>
#include <string>
#include <vector>

namespace calv {

class TGlazing;
class TGlazingList;

struct TImportedProject {
    // Declared before what refers to them, so that the building goes first.
    std::vector<std::unique_ptr<TGlazing>> NewGlazings; // planned, not in the list yet
    std::unique_ptr<TModelList> Models = std::make_unique<TModelList>();
    TGuidRegistry Guids;
    std::unique_ptr<TElement> Building;
    TAString Messages;
    bool Ok = false;
    std::string ErrorText;

    TImportedProject();
    ~TImportedProject();
    TImportedProject(TImportedProject &&) noexcept;
};

// Filled by the program and the command-line tool: the data module itself sits below the
// importers.
using TProjectImporter =
    std::function<TImportedProject(const std::string &fileName, const TGlazingList &glazings)>;

} // namespace calv
